#pragma once
// What the row table's buttons and clicks make of rows, apart from the
// controls: the window reads its controls into row_controls, and writes the
// cells these give back into the table. No widget here.
#include <array>
#include <string>
#include <string_view>

#include "tools/variable_data/colour_spec.h"
#include "tools/variable_data/variable_row.h"

namespace qv::variable {

// The kind the window gives a Type cell: a text that is none of the seven
// types is a barcode row there.
row_kind shown_kind(std::string_view type);

// The headings over the table for a row of the kind. Pictures and barcodes
// read Width and Height, pictures also Radius and Outline; a barcode row
// clicked in the table (not one just added by a button) reads "Bar Code Color".
std::array<std::string_view, column_count> row_headings(row_kind kind, bool from_button);

// True for the types whose Size cell follows their Width cell (EAN 13 and
// UPC A, see digits_size_text).
bool size_follows_width(std::string_view type);

// What the window's controls hold for a new row.
struct row_controls {
    std::string font;          // the font popup's number, "1" to "8"
    std::string align;         // the horizontal alignment popup's text ("Left")
    std::string picture_align; // the first letters of both alignment popups ("LB")
    colour_spec colours;       // the colour controls, in the plain form
    std::string gradient;      // the gradient editor's spec; "" when it holds no stop
};

// The cells a new row of the type starts with, its Color cell empty.
variable_row new_row(const std::string& type, const row_controls& controls);

// The row "++" adds. A text row copies the current row's place, text, size
// and colour; a picture row all of it but its type, its text left empty.
// Without a current row (`current` null) a text row takes the gradient in
// hand, else the plain colours, and a picture row fills nothing. A barcode row
// starts black on black. Colours not copied keep the controls' stroke width
// and opacities.
variable_row copied_row(const std::string& type, const variable_row* current, const row_controls& controls);

// A barcode row's Color cell after a click on it: the plain form with the
// fill and stroke colours given; its stroke width and opacities stay.
std::string clicked_barcode_colour(std::string_view cell, const std::string& fill, const std::string& stroke);

} // namespace qv::variable
