#pragma once
// An array's items, read one by one: what a writer takes from a list such as
// /Fields, /Kids, /Annots, /Contents or a layer list, as the array lists
// them. A reference inside a dictionary written in place as an item is part
// of that item, never an item of the array.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/lexer.h"

namespace qv {

// The items of the array the text begins with (after blanks and comments),
// each as written: a dictionary or array written in place is one item, a
// reference "n g R" one item. None when the text begins with no array; an
// array without its closing bracket runs to the end of the text.
std::vector<std::string_view> array_items(std::string_view array);

// Calls `each` with those items in order, without a list of them (a flat
// page tree's root lists every page).
template <typename Each>
void each_array_item(std::string_view array, Each each)
{
    pdf_lexer lexer(array);
    if (lexer.next().kind != pdf_token_kind::array_open)
        return;
    while (true) {
        const pdf_span item = next_value(lexer);
        if (item.empty())
            return;
        each(array.substr(item.begin, item.end - item.begin));
    }
}

// The items that are references, in order.
std::vector<pdf_reference> array_references(std::string_view array);

// A reference met by each_value_reference: the object it names and where it
// stands. `names_object` is false for a signed generation ("2 -1 R"), read
// whole as one item but naming no object.
struct placed_reference {
    pdf_reference reference;
    pdf_span where;
    bool names_object = true;
};

// Calls `each` with the references of a value's text from `from` on, in
// order, read as array_items reads an array's items and at every depth: each
// item of an array and each value of a dictionary that is "n g R", nested or
// not. What a string, comment or name holds is none. The reading stops at
// the text's end or at the keyword "stream", whose data are no value.
void each_value_reference(std::string_view text, std::size_t from,
                          const std::function<void(const placed_reference&)>& each);

// An array of the items: "[a b c]", "[]" for none.
std::string array_text(const std::vector<std::string>& items);

} // namespace qv
