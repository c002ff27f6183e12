#pragma once
// Bounds of the values a user types or a settings file supplies. Every length
// is a finite number that PDF readers open: a page or sheet 3 to 14,400
// points, a margin, gutter, bleed, offset or position within plus or minus
// 14,400 points, a text size 0 to 1,000 points, a count within its bound. A
// run checks its record once, when the record is filled, and refuses before
// anything is read or written, so no typed number beyond these reaches a file.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

inline constexpr double least_size_points = 3;
inline constexpr double most_length_points = 14400;
inline constexpr double most_text_points = 1000;

enum class value_kind {
    size,      // a page, sheet or print size, in the window's unit
    position,  // a margin, gutter, bleed, offset or position, in the window's unit
    text_size, // a text or description size, in points
    count,     // a count from 0 up to `most`
};

struct typed_value {
    std::string name; // the field as its window labels it
    std::string text; // as typed
    value_kind kind = value_kind::position;
    bool empty_allowed = false; // an empty field means something of its own (centre, as many as fit)
    long most = 0;              // the largest count
};

// The number of a text that is one decimal number and nothing else (blanks
// around it aside, an exponent allowed); nothing for letters, an empty text,
// "inf", "nan" or a number that overflows.
std::optional<double> typed_number(std::string_view text);

// A length in `unit` ("mm", "in" or "cm") as points; 0 for an unknown unit.
double typed_length_points(double length, const std::string& unit);

// The message for the first value that is not a number within its bounds
// ("Bleed must be a number from -5080.00 to 5080.00 mm."), the bounds shown
// in `unit` (lengths) or points (text sizes); nothing when every value holds.
std::optional<std::string> typed_value_refusal(const std::vector<typed_value>& values, const std::string& unit);

// That message for one value, whatever its text: for a value a caller reads
// more leniently but still bounds.
std::string typed_value_message(const typed_value& value, const std::string& unit);

} // namespace qv
