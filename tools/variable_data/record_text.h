#pragma once
// A cell template expanded for one produced page: "[name]" takes the field of
// that name from the page's data record, "[$auto]" the page's numbering text.
// Nothing is escaped here: values stay raw until they are written.
#include <string>
#include <string_view>
#include <vector>

namespace qv::variable {

// The template with every bracketed name replaced, scanned from the left.
// "$auto" (any case) gives `auto_text`; another name gives the record's field
// (fields separated by TAB) at the position of the first entry of `head` equal
// to it (case ignored), or nothing when `head` lacks it or the record has no
// such field. A "[" without a "]" after it is kept as text with the rest.
std::string get_text(std::string_view cell, std::string_view record, std::string_view auto_text,
                     const std::vector<std::string>& head);

// Field k (from 1) of a TAB-separated record; "" when it has fewer fields.
std::string_view record_field(std::string_view record, std::size_t k);

} // namespace qv::variable
