#pragma once
// The variable-data settings file: a first line "variable_data", then one
// settings line holding the row table and the numbering, font, colour and
// page controls. Values round-trip exactly: what the line format reserves is
// written as a brace group of two hexadecimal digits ("{7C}" for "|"), which
// the reader turns back after splitting, with any other group of two
// hexadecimal digits ("{09}" a TAB); brace groups of anything else are dropped.
// Messages about a settings file go through the dialog service.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/variable_data/variable_row.h"

namespace qv::variable {

inline constexpr std::string_view script_tool_name = "variable_data";

// What the window writes, in the window's terms.
struct script_values {
    std::vector<variable_row> rows;
    std::string num_start;
    std::string digits;
    std::string prefix_text;
    std::string suffix_text;
    long font_name = 0;           // popup indexes
    long text_color_picker = 0;
    std::string text_col;
    std::string fill_opacity;
    long stroke_color_picker = 0;
    std::string stroke_col;
    std::string stroke_width;
    std::array<bool, 4> odd_even{}; // Odd, Even, All, Selected
    std::string pg_no;
    bool of_pages = false;
    bool first_page = false;
    std::string stroke_opacity;
    std::string pg_qty;
};

// The settings line (no line end): variable_box, num_start ... stroke_width,
// odd_even, pg_no, then of_pages, first_page, stroke_opacity and pg_qty.
std::string write_settings_line(const script_values& values);

// One item of a read line: the key in small letters, the decoded value; the
// row table's item also carries its rows (cells past the eleventh dropped).
struct script_item {
    std::string key;
    std::string value;
    std::vector<variable_row> rows;
};

// The items of a settings line in line order (empty items left out).
std::vector<script_item> read_settings_line(std::string_view line);

// True when a value or a row cell of the items is longer than 64 KB (the
// bound of outside text, see data_file.h).
bool holds_oversized_value(const std::vector<script_item>& items);

// The settings file's text: "variable_data", the settings line, line ends.
std::string settings_file_text(const script_values& values);

// Puts the settings file in place whole at `path` (see file_replacing.h);
// false after the message that names the file and the error.
bool save_settings_file(const std::string& path, const script_values& values);

// The settings line of the file at `path` ("" when it has none). Nothing, and
// no message, when it is no regular file that opens; nothing after a message
// when its first line (a byte-order mark aside) is not "variable_data" in any
// letter case, or when a value is longer than 64 KB.
std::optional<std::string> read_settings_file(const std::string& path);

// The page button (0 Odd, 1 Even, 2 All, 3 Selected) an odd_even value
// chooses: the last of its first four parts that reads 1. Nothing when no
// part does, for one button of the four is always chosen.
std::optional<std::size_t> chosen_page_button(const std::string& value);

} // namespace qv::variable
