/*
 * Turns the window's values into one line of key~value items joined by "|" and back again, and
 * keeps that line in a small text file under a name line. Writing escapes the reserved characters
 * first and then adds the separators; reading splits at the separators first and decodes the
 * pieces afterwards, so a separator typed into a value survives the trip. The row table nests two
 * more levels inside its own value, "#" between rows and "^" between cells. No state is kept
 * between calls.
 */
#include "tools/variable_data/settings_script.h"

#include <algorithm>
#include <filesystem>

#include "pdf/dialogs.h"
#include "pdf/file_replacing.h"
#include "pdf/number_text.h"
#include "pdf/settings_line.h"
#include "pdf/text_utils.h"
#include "pdf/toolkit.h"
#include "tools/variable_data/data_file.h"

namespace qv::variable {
namespace {

constexpr char hex_digits[] = "0123456789ABCDEF";

// The high half of the byte comes first: "|" is 0x7C and gives "{7C}".
void append_escape(std::string& out, char c)
{
    // A plain char may be signed, and a byte above 0x7F would then index hex_digits with a
    // negative number.
    const auto byte = static_cast<unsigned char>(c);
    out += '{';
    out += hex_digits[byte >> 4];
    out += hex_digits[byte & 15];
    out += '}';
}

// The characters every value reserves, and in row cells "#" and "^" too.
std::string encode(std::string_view text, bool cell)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Braces are escaped too, so that a "{" in the written line starts one of these groups and
        // nothing else. CR and LF have to go because the settings must stay on one line of the
        // file.
        const bool reserved = c == '|' || c == '~' || c == '{' || c == '}' || c == '\r' || c == '\n' ||
                              (cell && (c == '#' || c == '^'));
        if (reserved)
            append_escape(out, c);
        else
            out += c;
    }
    return out;
}

// An empty cell is written as "*", so a cell whose whole text is "*" needs its escape to stay
// apart from it; a "*" inside longer text is left alone. In the text column "A_B|C" becomes
// "A{5F}B_C".
std::string encode_cell(const std::string& cell, int column)
{
    if (cell.empty())
        return "*";
    if (cell == "*")
        return "{2A}";
    if (column != col_text)
        return encode(cell, true);
    // A "_" typed in the text stays one; "|" (a line break) is written as "_".
    std::string out;
    for (const char c : cell) {
        if (c == '_')
            out += "{5F}";
        else if (c == '|')
            out += '_';
        else
            out += encode(std::string_view(&c, 1), true);
    }
    return out;
}

int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Every group of two hexadecimal digits back to its byte, the escapes and
// any other ("{09}" a TAB, which a barcode row then refuses with a message
// rather than losing it); a group of anything else is dropped, and so is a "{"
// with no "}" after it.
std::string decode(std::string_view text)
{
    // One pass over the text, and what it puts out is not scanned again: "{7B}7C}" gives the four
    // characters "{7C}", not "|".
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        const std::size_t close = text.find('}', i + 1);
        if (close == std::string_view::npos) {
            ++i;
            continue;
        }
        // A closing brace three places on means exactly two characters between, as in "{7C}" with
        // its braces at 0 and 3. With another length the whole group is skipped below, an inner
        // "{" included.
        if (close == i + 3) {
            const int high = hex_value(text[i + 1]);
            const int low = hex_value(text[i + 2]);
            if (high >= 0 && low >= 0)
                out += static_cast<char>(high * 16 + low);
        }
        i = close + 1;
    }
    return out;
}

std::vector<variable_row> decode_rows(std::string_view value)
{
    std::vector<variable_row> rows;
    // A table without rows is written as an empty value and has to come back as no rows, not as
    // one blank row.
    if (value.empty())
        return rows;
    for (const std::string& part : split_text(std::string(value), '#')) {
        variable_row row;
        const std::vector<std::string> cells = split_text(part, '^');
        // A row with fewer cells than columns leaves the remaining ones as the new variable_row
        // has them.
        for (std::size_t k = 0; k < cells.size() && k < static_cast<std::size_t>(column_count); ++k) {
            const int column = static_cast<int>(k);
            std::string cell = cells[k];
            if (cell == "*")
                continue;
            // This has to come before decode: "A{5F}B_C" turns into "A{5F}B|C" here and then into
            // "A_B|C". The other way round, the typed "_" would become a line break as well.
            if (column == col_text)
                for (char& c : cell)
                    if (c == '_')
                        c = '|';
            row[column] = decode(cell);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void add_item(std::string& line, std::string_view key, const std::string& value, bool last = false)
{
    line += key;
    line += '~';
    line += encode(value, false);
    if (!last)
        line += '|';
}

} // namespace

std::string write_settings_line(const script_values& v)
{
    // The table is put in without add_item, for its cells are encoded already; a second pass would
    // turn their "{7C}" into "{7B}7C{7D}".
    std::string line = "variable_box~";
    for (std::size_t r = 0; r < v.rows.size(); ++r) {
        if (r > 0)
            line += '#';
        for (int c = 0; c < column_count; ++c) {
            if (c > 0)
                line += '^';
            line += encode_cell(v.rows[r][c], c);
        }
    }
    line += '|';
    add_item(line, "num_start", v.num_start);
    add_item(line, "digits", v.digits);
    add_item(line, "prefix_text", v.prefix_text);
    add_item(line, "suffix_text", v.suffix_text);
    add_item(line, "font_name", integer_text(v.font_name));
    add_item(line, "text_color_picker", integer_text(v.text_color_picker));
    add_item(line, "text_col", v.text_col);
    add_item(line, "fill_opacity", v.fill_opacity);
    add_item(line, "stroke_color_picker", integer_text(v.stroke_color_picker));
    add_item(line, "stroke_col", v.stroke_col);
    add_item(line, "stroke_width", v.stroke_width);
    // Four flags joined by commas, so All alone gives "0,0,1,0", the form chosen_page_button reads
    // back.
    std::string members;
    for (std::size_t k = 0; k < v.odd_even.size(); ++k)
        members += (k > 0 ? "," : "") + bool_to_digit(v.odd_even[k]);
    add_item(line, "odd_even", members);
    add_item(line, "pg_no", v.pg_no);
    add_item(line, "of_pages", bool_to_digit(v.of_pages));
    add_item(line, "first_page", bool_to_digit(v.first_page));
    add_item(line, "stroke_opacity", v.stroke_opacity);
    add_item(line, "pg_qty", v.pg_qty, true);
    return line;
}

std::vector<script_item> read_settings_line(std::string_view line)
{
    std::vector<script_item> items;
    for (settings_item& raw : split_settings_line(line)) {
        if (raw.key.empty() && raw.value.empty())
            continue;
        script_item item;
        item.key = ascii_lower(decode(raw.key));
        // The table's value goes on undecoded, since decoding it before decode_rows has split it
        // would let an escaped "#" or "^" cut a cell in two. The item's own value stays empty.
        if (item.key == "variable_box")
            item.rows = decode_rows(raw.value);
        else
            item.value = decode(raw.value);
        items.push_back(std::move(item));
    }
    return items;
}

bool holds_oversized_value(const std::vector<script_item>& items)
{
    for (const script_item& item : items) {
        // Sizes are in bytes after decoding, and a value of exactly most_field_bytes still passes.
        if (item.value.size() > most_field_bytes)
            return true;
        for (const variable_row& row : item.rows)
            for (const std::string& cell : row.cells)
                if (cell.size() > most_field_bytes)
                    return true;
    }
    return false;
}

std::string settings_file_text(const script_values& values)
{
    return std::string(script_tool_name) + "\n" + write_settings_line(values) + "\n";
}

bool save_settings_file(const std::string& path, const script_values& values)
{
    const int code = write_file_replacing(path, {settings_file_text(values)});
    if (code != 0)
        show_message("Unable to save " + path + "\nI/O Error Code : " + integer_text(code));
    return code == 0;
}

std::optional<std::string> read_settings_file(const std::string& path)
{
    std::error_code ec;
    std::string bytes;
    // The error_code overload keeps a path that cannot be examined from throwing; it counts as no
    // regular file.
    if (!std::filesystem::is_regular_file(path, ec) || !read_whole_file(path, bytes))
        return std::nullopt;
    std::vector<std::string> lines = split_lines(bytes);
    // The mark has to go before the name is compared, or a file saved with one would be refused.
    if (lines.front().compare(0, 3, "\xEF\xBB\xBF") == 0)
        lines.front().erase(0, 3);
    if (!equals_ignoring_case(lines.front(), script_tool_name)) {
        show_message("Invalid file.");
        return std::nullopt;
    }
    // A file with just the name line gives an empty string, which the caller can tell from the
    // nullopt of a refused file.
    std::string line = lines.size() > 1 ? lines[1] : std::string();
    // The items are parsed here just to measure them; the caller gets the line itself, still
    // encoded.
    if (holds_oversized_value(read_settings_line(line))) {
        show_message(std::filesystem::path(path).filename().string() + " line 2 holds a value longer than 64 KB.");
        return std::nullopt;
    }
    return line;
}

std::optional<std::size_t> chosen_page_button(const std::string& value)
{
    const std::vector<std::string> parts = split_text(value, ',');
    // Walks down from the fourth part, or from the last when there are fewer, so "1,0,1,0" gives
    // 2. The test lowers p before the body uses it, which lets an unsigned index reach 0 and stop.
    for (std::size_t p = std::min<std::size_t>(parts.size(), 4); p-- > 0;)
        if (digit_to_bool(parts[p]))
            return p;
    return std::nullopt;
}

} // namespace qv::variable
