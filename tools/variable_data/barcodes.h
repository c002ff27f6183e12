#pragma once
// Barcode rows: a line's value checked for its symbology, encoded as modules
// from the symbol tables, and drawn as one stroked line per dark module, with
// the readable digits (EAN-13, UPC-A) or line (the others) under the bars.
#include <string>
#include <string_view>

#include "tools/variable_data/row_state.h"

namespace qv::variable {

// A line's value as the symbology encodes it, or the message that refuses it.
struct barcode_value {
    bool valid = false;
    std::string value;   // EAN-13 and UPC-A: 13 digits with the check digit; Code 39 in capitals; I25 of even length
    std::string message; // when not valid
};

// Checks one line: EAN 13 12 or 13 digits, UPC A 11 or 12 (then a leading 0),
// the check digit added or compared; Code 39 its 43 data characters (small
// letters taken as capitals); Code 128 the characters of codes 32 to 126;
// Interleaved 2 of 5 digits, with a leading 0 when their number is odd. Code
// 39, Code 128 and Interleaved 2 of 5 take at most 80 characters. A message
// shows at most 200 characters of the value.
barcode_value check_barcode_value(symbology code, std::string_view line);

// The EAN-13 check digit of the first twelve digits.
char ean_check_digit(std::string_view digits);

// The modules of a checked value: "1" a bar module, "0" a space module.
// Code 39 13n + 25, Code 128 11n + 35, Interleaved 2 of 5 7n + 8, EAN 95.
std::string build_module_string(symbology code, std::string_view value);

// One symbol in its line frame at (x, y): the bars in the stroke colour, then
// the readable digits or line in the fill colour, then the "Q" of the frame.
void write_barcode_line(std::string& content, const row_settings& row, const std::string& value, double x, double y,
                        bool swap_left_right);

} // namespace qv::variable
