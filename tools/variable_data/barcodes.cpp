/*
 * Turns a typed value into barcode drawing operators for a PDF content stream. check_barcode_value
 * refuses a bad value with a message or returns it in normal form: check digit added, letters in
 * capitals, digits made even in number. build_module_string expects that form and spells the
 * symbol as a string of "1" bar and "0" space modules, which write_barcode_line strokes as one
 * vertical line per "1" before it adds the readable text. The later two do not check the value
 * again, so the check has to come first.
 */
#include "tools/variable_data/barcodes.h"

#include <algorithm>
#include <cmath>

#include "pdf/content.h"
#include "pdf/number_text.h"
#include "pdf/toolkit.h"
#include "pdf/units.h"
#include "pdf/winansi.h"
#include "tools/variable_data/barcode_tables.h"
#include "tools/variable_data/text_rows.h"

namespace qv::variable {
namespace {

constexpr char cr = '\r';

std::string num(double x) { return rounded_number_text(x); }

// True for an empty text too, so an empty line passes as Interleaved 2 of 5, while check_ean has
// already refused it by its length.
bool all_digits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Anything but a digit reads as 0, which keeps every table index made from it within 0 to 9.
int digit(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

// A message shows at most this much of the value it refuses.
constexpr std::size_t shown_value = 200;

barcode_value refused(std::string_view line, const char* what)
{
    const std::string shown =
        line.size() > shown_value ? std::string(line.substr(0, shown_value)) + "..." : std::string(line);
    return {false, {}, shown + what};
}

// A symbol of more characters than this is no symbol a scanner reads.
constexpr std::size_t most_symbol_characters = 80;

barcode_value check_ean(std::string_view line, bool upc)
{
    const std::size_t n = line.size();
    // The shorter length is a number typed without its check digit, the longer one includes it.
    const bool length_ok = upc ? n == 11 || n == 12 : n == 12 || n == 13;
    if (!length_ok || !all_digits(line))
        return refused(line, upc ? " is an invalid UPC-A Number" : " is an invalid EAN 13 Number");
    // A UPC-A number is handled as an EAN-13 number with a leading 0, so both kinds come out as 13
    // digits. For example 03600029145 becomes 003600029145 and then gains its check digit 2.
    std::string value = upc ? "0" + std::string(line) : std::string(line);
    const char check = ean_check_digit(value);
    if (value.size() == 12)
        value += check;
    else if (value.back() != check)
        return {false, {}, "Invalid check digit"};
    return {true, value, {}};
}

// Where a character stands in the Code 39 table; -1 for none.
int code39_position(char c)
{
    for (std::size_t i = 0; i < c39_string.size(); ++i)
        if (c39_string[i][0] == c)
            return static_cast<int>(i);
    return -1;
}

// The offset of the symbol for its alignment: Left 0, Centre -W/2, Right -W, none W.
double symbol_offset(int align_index, double width)
{
    switch (align_index) {
    case 0: return 0;
    case 1: return -width / 2;
    case 2: return -width;
    default: return width;
    }
}

// Width of a run of WinAnsi bytes at size z in points, two decimals.
double text_points(const font_metrics& metrics, std::string_view bytes, double z)
{
    double sum = 0;
    for (const char c : bytes)
        sum += metrics.width(static_cast<unsigned char>(c));
    // Widths are in thousandths of the size, and the way through millimetres cancels out: a sum of
    // 2780 at size 10 gives 27.8 points.
    return number_value(mm_to_points_text(z / 72 * sum / 1000 * 25.4));
}

// Needs all 13 digits of the checked value and a metrics pointer that is set. Each digit_line
// opens its own text object, whose matrix starts afresh, so x counts from the origin left by the
// last move; the moves add up.
void write_ean_digits(std::string& content, const row_settings& row, const std::string& value, double m)
{
    const bool upc = row.code == symbology::upc_a;
    const std::string head = "BT /Fpage" + row.font + " " + num(row.size) + " Tf 0 Tc 0 Tw ";
    const auto digit_line = [&](double x, std::string_view text) {
        content += head + num(x) + " 0 Td (" + escape_literal(text) + ")Tj ET";
        content += cr;
    };
    const auto move = [&](double modules) {
        content += "1 0 0 1 " + num(modules * m) + " 0 cm";
        content += cr;
    };
    const font_metrics& metrics = *row.metrics;
    const char lead = value[upc ? 1 : 0];
    // The factor 1.2 leaves a gap between the leading digit and the first bar: a 556 wide digit at
    // size 10 starts 6.67 points left of the symbol and is 5.56 wide.
    const double lead_width = number_value(
        mm_to_points_text(row.size / 72 * (metrics.width(static_cast<unsigned char>(lead)) * 1.2) / 1000 * 25.4));
    move(3);
    digit_line(-(3 * m + lead_width), std::string_view(&lead, 1));
    if (upc) {
        const std::string_view left = std::string_view(value).substr(2, 5);
        const std::string_view right = std::string_view(value).substr(7, 5);
        // Places count from the end of the left guard, 3 modules in. The left half covers modules
        // 0 to 42, centre 21; the right half follows the 5 module centre guard and covers 47 to
        // 89, centre 68; the symbol ends at 92, where the check digit goes.
        digit_line(21 * m - text_points(metrics, left, row.size) / 2, left);
        digit_line(68 * m - text_points(metrics, right, row.size) / 2, right);
        digit_line(92 * m, std::string_view(value).substr(12, 1));
        return;
    }
    for (int i = 1; i <= 6; ++i) {
        digit_line(0, std::string_view(value).substr(static_cast<std::size_t>(i), 1));
        move(7);
    }
    move(5);
    for (int i = 7; i <= 12; ++i) {
        digit_line(0, std::string_view(value).substr(static_cast<std::size_t>(i), 1));
        if (i < 12)
            move(7);
    }
}

} // namespace

// Weights 1 and 3 alternate from the left over the first 12 digits, so a 13th is ignored. For
// 400638133393 the sum is 89 and the digit 1; the outer remainder turns 10 into 0 when the sum is
// a multiple of ten.
char ean_check_digit(std::string_view digits)
{
    int sum = 0;
    for (std::size_t i = 0; i < 12 && i < digits.size(); ++i)
        sum += digit(digits[i]) * (i % 2 == 0 ? 1 : 3);
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

barcode_value check_barcode_value(symbology code, std::string_view line)
{
    switch (code) {
    case symbology::ean_13: return check_ean(line, false);
    case symbology::upc_a: return check_ean(line, true);
    case symbology::code_39: {
        if (line.size() > most_symbol_characters)
            return refused(line, " is too long for Code 39 (at most 80 characters)");
        std::string value(line);
        for (char& c : value) {
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
            const int at = code39_position(c);
            // Entry 43 is "*", the start and stop character, so it cannot stand inside a value.
            if (at < 0 || at == 43)
                return refused(line, " is an invalid Code 39 value");
        }
        return {true, value, {}};
    }
    case symbology::code_128:
        if (line.size() > most_symbol_characters)
            return refused(line, " is too long for Code 128 (at most 80 characters)");
        // Bytes above 127 are refused whether char is signed or not: they compare either below 32
        // or above 126.
        for (const char c : line)
            if (c < 32 || c > 126)
                return refused(line, " is an invalid Code 128 value");
        return {true, std::string(line), {}};
    case symbology::interleaved_2_of_5:
        if (line.size() > most_symbol_characters)
            return refused(line, " is too long for Interleaved 2 of 5 (at most 80 digits)");
        if (!all_digits(line))
            return refused(line, " is an invalid Interleaved 2 of 5 value");
        // Digits are encoded in pairs, so an odd count gets a leading 0: 123 becomes 0123.
        return {true, line.size() % 2 == 1 ? "0" + std::string(line) : std::string(line), {}};
    case symbology::none: break;
    }
    return {false, {}, {}};
}

std::string build_module_string(symbology code, std::string_view value)
{
    std::string modules;
    switch (code) {
    case symbology::code_39: {
        const std::string_view star = c39_code[43];
        // The extra "0" is the narrow gap between characters; the last star has none, so n
        // characters take 13 * (n + 2) - 1 modules.
        modules.append(star).append("0");
        for (const char c : value) {
            const int at = code39_position(c);
            modules.append(c39_code[static_cast<std::size_t>(std::max(at, 0))]).append("0");
        }
        modules.append(star);
        break;
    }
    case symbology::code_128: {
        modules = c128_code[104];
        // The sum starts with the value of Start B and adds each character's value times its
        // position from 1. For "A", value 33, it is 137, and 137 % 103 gives check symbol 34.
        long sum = 104;
        long position = 1;
        for (const char c : value) {
            const int v = std::clamp(static_cast<unsigned char>(c) - 32, 0, 105);
            sum += position++ * v;
            modules.append(c128_code[static_cast<std::size_t>(v)]);
        }
        modules.append(c128_code[static_cast<std::size_t>(sum % 103)]).append("1100011101011");
        break;
    }
    case symbology::interleaved_2_of_5:
        modules = "1010";
        for (std::size_t i = 0; i < value.size(); i += 2) {
            // The first digit of a pair sets the five bars and the second the five spaces between
            // them, a wide element taking two modules.
            const std::string_view bars = ci25_string[static_cast<std::size_t>(digit(value[i]))];
            const std::string_view spaces =
                ci25_string[static_cast<std::size_t>(i + 1 < value.size() ? digit(value[i + 1]) : 0)];
            for (std::size_t j = 0; j < 5; ++j) {
                modules += bars[j] == 'W' ? "11" : "1";
                modules += spaces[j] == 'W' ? "00" : "0";
            }
        }
        modules += "1101";
        break;
    case symbology::ean_13:
    case symbology::upc_a: {
        if (value.size() < 13)
            break;
        // The first digit has no bars of its own: it shows only in the choice of set A or B for
        // the next six. The whole symbol is 3 + 42 + 5 + 42 + 3 = 95 modules.
        const std::string_view parity = e13_parity[static_cast<std::size_t>(digit(value[0]))];
        modules = "101";
        for (std::size_t i = 0; i < 6; ++i) {
            const auto d = static_cast<std::size_t>(digit(value[1 + i]));
            modules.append(parity[i] == 'o' ? e13o_string[d] : e13e_string[d]);
        }
        modules += "01010";
        for (std::size_t i = 0; i < 6; ++i)
            modules.append(e13r_string[static_cast<std::size_t>(digit(value[7 + i]))]);
        modules += "101";
        break;
    }
    case symbology::none: break;
    }
    return modules;
}

void write_barcode_line(std::string& content, const row_settings& row, const std::string& value, double x, double y,
                        bool swap_left_right)
{
    const line_measure line = measure_line(row, value, swap_left_right);
    const double offset = symbol_offset(line.align_index, row.symbol_width);
    write_line_frame(content, row, x, y);

    const std::string modules = build_module_string(row.code, value);
    // The width is read back from its written text so that line width and bar places agree. A
    // symbol 100 points wide with 95 modules gets 1.053 per module; an empty module string gives 0
    // instead of a division by zero.
    const std::string module_width =
        fixed_number_text(modules.empty() ? 0 : row.symbol_width / static_cast<double>(modules.size()), 3);
    const double m = number_value(module_width);
    content += "1 0 0 1 " + num(offset - m / 2) + " 0 cm";
    content += cr;
    content += module_width + " w";
    content += cr;

    const bool ean = row.code == symbology::ean_13 || row.code == symbology::upc_a;
    // The stroke colour governs the bars and the fill colour the text, so either can be None
    // without losing the other.
    if (!row.stroke.none) {
        const double guard = row.size * 0.3;
        for (std::size_t k = 1; k <= modules.size(); ++k) {
            // m has three decimals: so has every module's place.
            const double module_x = round_to(static_cast<double>(k - 1) * m, 3);
            if (modules[k - 1] == '1') {
                // In EAN and UPC symbols the guard bars, modules 1-3, 46-50 and 93-95, reach lower
                // than the digit bars, which leave room for the numbers. At size 10 they end at 3
                // and 9 points.
                double foot = 0;
                if (ean)
                    foot = k <= 3 || (k >= 46 && k <= 50) || k >= 93 ? guard : 3 * guard;
                content += stroke_line(module_x, foot, module_x, row.symbol_height);
                content += cr;
            }
        }
    }
    if (ean) {
        if (!row.fill.none)
            write_ean_digits(content, row, value, m);
        // Restores the graphics state, so the translations made for this symbol do not shift what
        // is drawn next.
        content += "Q";
        content += cr;
        return;
    }
    // The readable line, centred under the symbol, one size below the bars' foot.
    if (row.fill.none) {
        content += "Q";
        content += cr;
        return;
    }
    // The m / 2 cancels the half module taken off in the translation ahead of the bars.
    write_readable_line(content, row, line, m / 2 + row.symbol_width / 2 - line.line_width / 2);
}

} // namespace qv::variable
