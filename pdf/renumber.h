#pragma once
// Renumbering one object's text for an output that joins several inputs: its
// own number and every indirect reference in its dictionary part are
// replaced, strings, comments and stream data are left byte for byte.
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// Gives the new number of input object n; a negative result means the input
// does not hold n, and the reference becomes null.
class number_map {
public:
    virtual ~number_map() = default;
    virtual long new_number(long n) = 0;
};

// The object text ("N G obj ... endobj") under `number`: the header becomes
// "number 0 obj", each reference "n g R" before the stream keyword becomes
// "m 0 R" with m = map.new_number(n), or "null" (so does one with a negative
// generation, which names no object). Every object of the combined
// document gets a fresh number, so all generations become 0 and stay
// consistent with the references. Nothing when the text has no object header.
std::optional<std::string> renumber_object(std::string_view object, long number, number_map& map);

// renumber_object's result up to where the object's bytes stay as they are
// (its stream keyword on, or its end); `rest` gets the offset in `object`
// from which they are copied unchanged. The data of a large stream is then
// written from where it lies, never copied into a string.
std::optional<std::string> renumbered_head(std::string_view object, long number, number_map& map, std::size_t& rest);

// A value's text (no object header) with each reference renumbered so.
std::string renumber_value(const std::string& value, number_map& map);

} // namespace qv
