#include "tools/combine/renumber.h"

#include "pdf/lexer.h"

namespace qv::combine {

std::optional<std::string> renumbered_head(std::string_view object, long number, number_map& map, std::size_t& rest)
{
    const std::optional<pdf_object_header> header = read_object_header(object);
    if (!header)
        return std::nullopt;
    std::string out = std::to_string(number) + " 0 obj";
    std::size_t copied = header->end;
    pdf_lexer lexer(object, header->end);
    pdf_token older;
    pdf_token old;
    while (true) {
        const pdf_token t = lexer.next();
        if (t.kind == pdf_token_kind::end || lexer.is_keyword(t, "stream"))
            break; // the stream keyword and its data stay as they are
        if (lexer.is_keyword(t, "R") && lexer.is_whole_number(older) && lexer.is_whole_number(old)) {
            out.append(object, copied, older.begin - copied);
            const long m = map.new_number(lexer.whole_value(older));
            out += m < 0 ? std::string("null") : std::to_string(m) + " 0 R";
            copied = t.end;
            old = older = pdf_token{};
            continue;
        }
        older = old;
        old = t;
    }
    rest = copied;
    return out;
}

std::optional<std::string> renumber_object(std::string_view object, long number, number_map& map)
{
    std::size_t rest = 0;
    std::optional<std::string> out = renumbered_head(object, number, map, rest);
    if (out)
        out->append(object.substr(rest));
    return out;
}

} // namespace qv::combine
