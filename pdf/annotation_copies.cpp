#include "pdf/annotation_copies.h"

#include <algorithm>
#include <array>

#include "pdf/lexer.h"
#include "pdf/number_text.h"
#include "pdf/toolkit.h"

namespace qv {
namespace {

constexpr char cr = '\r';

std::string reference_to(long n) { return integer_text(n) + " 0 R"; }

// The keys that describe a field rather than its widget annotation.
constexpr std::array<std::string_view, 18> field_keys = {"/FT", "/T",  "/TU", "/TM", "/Ff",  "/V",
                                                         "/DV", "/DA", "/Q",  "/DS", "/RV",  "/Opt",
                                                         "/TI", "/I",  "/MaxLen", "/Lock", "/SV", "/Parent"};

} // namespace

annotation_copies::annotation_copies(long page, std::vector<item> items) : page_(page), items_(std::move(items))
{
    for (const item& i : items_)
        copies_.push_back(cut(i.dictionary, i.number));
}

void annotation_copies::set_dictionary(std::size_t k, const std::string& dictionary)
{
    copies_[k] = cut(dictionary, items_[k].number);
}

annotation_copies::cut_text annotation_copies::cut(const std::string& dictionary, long self) const
{
    // Every copy names its page, also where the original named none.
    const std::string body = dict_set_value(dictionary, "P", " 0 0 R");
    std::vector<std::pair<pdf_span, long>> places;
    pdf_span own_page;
    if (const auto page = find_own_dict_entry(body, "P")) {
        own_page = page->value;
        places.push_back({own_page, -1});
    }
    std::vector<pdf_span> where;
    const std::vector<pdf_reference> references = references_in(body, &where);
    for (std::size_t r = 0; r < references.size(); ++r) {
        if (where[r].begin >= own_page.begin && where[r].begin < own_page.end)
            continue;
        const long n = references[r].number;
        if (n == page_) {
            places.push_back({where[r], -1}); // a link to the page itself leads to the copy
            continue;
        }
        const auto other = std::find_if(items_.begin(), items_.end(), [n](const item& i) { return i.number == n; });
        // An annotation never names itself: a widget split from its field
        // names the field, which keeps the widget's old number.
        if (n > 0 && other != items_.end() && n != self)
            places.push_back({where[r], static_cast<long>(other - items_.begin())});
    }
    std::sort(places.begin(), places.end(), [](const auto& a, const auto& b) { return a.first.begin < b.first.begin; });
    cut_text copy;
    std::size_t from = 0;
    for (const auto& [span, slot] : places) {
        copy.pieces.push_back(body.substr(from, span.begin - from));
        copy.places.push_back(slot);
        from = span.end;
    }
    copy.pieces.push_back(body.substr(from));
    return copy;
}

std::string annotation_copies::object(std::size_t k, long page, long first) const
{
    const cut_text& copy = copies_[k];
    const long number = first + static_cast<long>(k);
    std::string text = integer_text(number) + " 0 obj" + cr + copy.pieces.front();
    for (std::size_t p = 0; p < copy.places.size(); ++p) {
        const long slot = copy.places[p];
        text += reference_to(slot < 0 ? page : first + slot);
        text += copy.pieces[p + 1];
    }
    return text + cr + "endobj";
}

std::string annotation_copies::array(long first) const
{
    std::string annots = "[";
    for (std::size_t k = 0; k < copies_.size(); ++k)
        annots += reference_to(first + static_cast<long>(k)) + " ";
    return annots + "]";
}

std::vector<annotation_copies::item> annotation_items(std::string_view array,
                                                      const std::function<std::string(long)>& dictionary_of)
{
    std::vector<annotation_copies::item> items;
    const std::string list = trim_white(std::string(array));
    if (list.empty() || list.front() != '[')
        return items;
    pdf_lexer lexer(list, 1);
    while (true) {
        const pdf_span value = next_value(lexer);
        if (value.empty())
            break;
        const std::string text = list.substr(value.begin, value.end - value.begin);
        annotation_copies::item item;
        item.listed = text;
        if (const auto reference = single_reference(text)) {
            item.number = reference->number;
            item.dictionary = trim_white(dictionary_of(reference->number));
        } else {
            item.dictionary = text;
        }
        // A null, or what is no dictionary, is no annotation.
        if (item.dictionary.compare(0, 2, "<<") == 0)
            items.push_back(std::move(item));
    }
    return items;
}

split_field split_own_field(const std::string& widget, long field_number)
{
    split_field split;
    std::string annotation = widget;
    const pdf_span dict = own_value(widget);
    for (const pdf_value_pair& pair : value_pairs(widget, dict.begin)) {
        const std::string_view key = std::string_view(widget).substr(pair.name.begin, pair.name.end - pair.name.begin);
        if (pair.key.kind != pdf_token_kind::name ||
            std::find(field_keys.begin(), field_keys.end(), key) == field_keys.end())
            continue;
        split.field += std::string(key) + " " + widget.substr(pair.value.begin, pair.value.end - pair.value.begin) + " ";
        annotation = dict_remove_key(annotation, std::string(key.substr(1)));
    }
    split.widget = dict_set_value(annotation, "Parent", " " + reference_to(field_number));
    return split;
}

bool is_widget(const std::string& dictionary)
{
    return equals_ignoring_case(dict_value(dictionary, "Subtype"), "/Widget");
}

} // namespace qv
