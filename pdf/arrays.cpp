#include "pdf/arrays.h"

namespace qv {

std::vector<std::string_view> array_items(std::string_view array)
{
    std::vector<std::string_view> items;
    each_array_item(array, [&](std::string_view item) { items.push_back(item); });
    return items;
}

std::vector<pdf_reference> array_references(std::string_view array)
{
    std::vector<pdf_reference> references;
    pdf_lexer lexer(array);
    if (lexer.next().kind != pdf_token_kind::array_open)
        return references;
    while (true) {
        pdf_token first;
        const pdf_span item = next_value(lexer, &first);
        if (item.empty())
            break;
        // A reference is one item that begins with its number and goes on
        // past it; a lone number ends with its token.
        if (first.kind != pdf_token_kind::number || item.end == first.end)
            continue;
        pdf_span where;
        if (const auto one = first_reference(array.substr(item.begin, item.end - item.begin), &where); one && where.begin == 0)
            references.push_back(*one);
    }
    return references;
}

void each_value_reference(std::string_view text, std::size_t from,
                          const std::function<void(const placed_reference&)>& each)
{
    pdf_lexer lexer(text, from);
    while (true) {
        const pdf_token t = lexer.next();
        if (t.kind == pdf_token_kind::end || lexer.is_keyword(t, "stream"))
            return;
        // Brackets are stepped into, so an item at any depth is read as
        // next_value reads it.
        pdf_token generation;
        if (const auto reference = reference_after(lexer, t, &generation))
            each({*reference, {t.begin, lexer.position()}, lexer.is_whole_number(generation)});
    }
}

std::string array_text(const std::vector<std::string>& items)
{
    std::string text = "[";
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (k > 0)
            text += ' ';
        text += items[k];
    }
    return text + "]";
}

} // namespace qv
