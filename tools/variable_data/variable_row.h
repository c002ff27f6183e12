#pragma once
// The row table of the variable-data tool: one row of eleven text cells per
// item stamped on every page (a text, a JPEG picture or a barcode). Cells hold
// what was typed, as UTF-8; what a cell means depends on the row's type.
// No widget here: the window edits rows, the writer reads them.
#include <array>
#include <string>
#include <string_view>

namespace qv::variable {

// The columns of a row. Columns 5, 6 and 9 mean other things in other rows:
// Kern / Width, Leading / Height, Size / Radius.
enum column : int {
    col_type = 0,
    col_x = 1,       // millimetres; blank centres, negative counts from the right edge
    col_y = 2,       // millimetres; blank centres, negative counts from the top edge
    col_align = 3,   // "Left", "Centre", "Right"; pictures two letters such as "LB"
    col_angle = 4,   // degrees
    col_kern = 5,    // text: millimetres and an optional "L", "C" or "R"
    col_width = 5,   // pictures and barcodes: millimetres
    col_leading = 6, // text: millimetres from one line to the next
    col_height = 6,  // pictures and barcodes: millimetres
    col_text = 7,    // the template; "|" separates lines
    col_font = 8,    // "1" to "8"
    col_size = 9,    // text: points, optionally "+" and a growth per character; barcodes: digit size
    col_radius = 9,  // pictures: corner radius in millimetres
    col_color = 10,  // colour spec
};
inline constexpr int column_count = 11;

// The seven types, in the order the type popup offers them.
inline constexpr std::array<std::string_view, 7> row_type_names = {
    "Text", "Jpeg", "Code 128", "EAN 13", "UPC A", "Code 39", "Code i25"};

enum class row_kind { text, picture, barcode, unknown };
enum class symbology { none, code_128, ean_13, upc_a, code_39, interleaved_2_of_5 };

// What a Type cell names (letter case ignored); a text that is none of the
// seven types is `unknown` (a window treats it as a barcode row).
row_kind kind_of_type(std::string_view type);
// The barcode a Type cell names; `none` for text, pictures and unknown types.
symbology symbology_of_type(std::string_view type);

struct variable_row {
    std::array<std::string, column_count> cells;

    std::string& operator[](int c) { return cells[static_cast<std::size_t>(c)]; }
    const std::string& operator[](int c) const { return cells[static_cast<std::size_t>(c)]; }
    row_kind kind() const { return kind_of_type(cells[col_type]); }
    symbology code() const { return symbology_of_type(cells[col_type]); }

    friend bool operator==(const variable_row&, const variable_row&) = default;
};

// The Size cell that an EAN 13 or UPC A row derives from its Width cell: the
// width in points (two decimals) over the 95 modules, times 7 and 1.35,
// rounded to a whole number ("30" gives "8", "20" gives "6", "" gives "0").
std::string digits_size_text(std::string_view width_cell);

// Which edge an item stands against after its X (or a picture's Y) cell was
// edited: the index of the alignment popup (Left / Centre / Right, for Y
// Bottom / Centre / Top). A blank cell centres; a negative value or "-0"
// counts from the right (top) edge; anything else, text included, from the
// left (bottom).
enum class edge_alignment { low = 0, centre = 1, high = 2 };
edge_alignment alignment_after_edit(std::string_view position_cell);

} // namespace qv::variable
