/*
 * Checks, measures and places what the printer's marks are made of: colours, description texts and
 * the line ends of cut and fold marks. The functions keep no state and take what they need from
 * sheet_mark_settings or plain arguments. For a sheet's job description, sheet_job_description
 * finds the anchor with job_text_height, fills the text through expand_placeholders and hands both
 * to job_description, which writes the content text. Lengths stay in the settings' unit until that
 * anchor is turned into points.
 */
#include "pdf/imposition/sheet_marks.h"

#include <cmath>

#include "pdf/cmyk.h"
#include "pdf/content.h"
#include "pdf/number_text.h"
#include "pdf/text_utils.h"
#include "pdf/toolkit.h"
#include "pdf/units.h"
#include "pdf/winansi.h"

namespace qv {
namespace {

// Replaces the first occurrence of `placeholder` (lower case) in any letter case.
void replace_first(std::string& text, const std::string& placeholder, const std::string& value)
{
    // The position is found in the lowered copy but used on the original, which relies on lowering
    // keeping every byte in its place.
    const auto at = ascii_lower(text).find(placeholder);
    if (at != std::string::npos)
        text.replace(at, placeholder.size(), value);
}

std::optional<std::string> color_problem(const std::string& color, const char* field)
{
    if (parse_cmyk(color))
        return std::nullopt;
    return std::string(field) + " \"" + color + "\" is not a colour: use None or four numbers from 0 to 1.";
}

} // namespace

std::optional<std::string> check_mark_colors(const sheet_mark_settings& s)
{
    if (auto problem = color_problem(s.cut_mark_color, "Cut Mark Color"))
        return problem;
    return color_problem(s.job_color, "Job ID Color");
}

bool draws_color(const std::string& color)
{
    const auto parsed = parse_cmyk(color);
    return parsed && !parsed->none;
}

std::string expand_placeholders(const std::string& text, const sheet_mark_settings& s, long side, long sides,
                                bool with_pageof)
{
    std::string out = text;
    replace_first(out, "[filename]", s.file_name);
    // When this is skipped, "[pageof]" stays in the text as typed; the "[page]" search cannot
    // match it because of the closing bracket.
    if (with_pageof)
        replace_first(out, "[pageof]", std::to_string(side) + " of " + std::to_string(sides));
    replace_first(out, "[page]", std::to_string(side));
    replace_first(out, "[date]", s.date_text);
    return out;
}

double mark_text_width(const std::string& winansi, double size, const font_metrics& metrics)
{
    double sum = 0;
    // Read as unsigned, since codes above 127 could otherwise turn negative before the width
    // lookup.
    for (const unsigned char c : winansi)
        sum += metrics.width(c);
    // Widths are thousandths of the font size: a sum of 5000 at size 10 is 50 points, taken
    // through millimetres for the shared rounding.
    const double mm = (size / 72) * ((sum / 1000) * 25.4);
    return number_value(mm_to_points_text(mm));
}

double job_text_height(double size, const font_metrics& metrics, const std::string& unit)
{
    const double total = metrics.ascent + metrics.descent;
    // Metrics that add up to nothing give a share of 0 instead of a division by zero, leaving just
    // the 1 mm.
    const double share = total > 0 ? metrics.ascent / total : 0;
    const double mm = share * size / 72 * 25.4 + 1;
    return number_value(parse_length(plain_number_text(mm) + "mm", unit));
}

std::string font_size_text(const std::string& size_field) { return rounded_number_text(number_value(size_field)); }

std::string job_description(const std::string& text, const std::string& size_field, double x, double y)
{
    if (text.empty())
        return {};
    // Colour, font and spacing are set inside "q"/"Q", so they neither depend on earlier marks nor
    // leak into later ones. The text becomes WinAnsi before it is escaped, so the escapes fit the
    // bytes actually written.
    return "q " + translate_matrix(x, y) + " " + rotation_matrix(-90) + "\r" + "1 1 1 1 k BT /Tpage " +
           font_size_text(size_field) + " Tf 0 Tc 0 Tw 0 0 Td (" + escape_literal(to_winansi(text)) +
           ")Tj ET Q\r";
}

std::string sheet_job_description(const sheet_mark_settings& s, long side, long sides, bool with_pageof)
{
    if (s.job_desc.empty())
        return {};
    const double h = job_text_height(number_value(s.job_desc_size), s.metrics, s.unit);
    // With a sheet of 320 mm, plm 20 and h 3.77, the baseline stands at 303.77 mm.
    const double x = number_value(unit_to_points_text(s.osx - s.plm + h, s.unit));
    // The 2 mm are brought into the sheet's unit first, because pbm may be in inches or
    // centimetres.
    const double y = number_value(unit_to_points_text(s.pbm + number_value(parse_length("2mm", s.unit)), s.unit));
    return job_description(expand_placeholders(s.job_desc, s, side, sides, with_pageof), s.job_desc_size, x, y);
}

// On the right side of a cell 90 wide, an offset of 3 and a length of 5 run from x = 93 to 98; on
// the left, from -3 to -8.
mark_segment cut_mark_at(cell_side side, double w, double h, double at, double o, double l)
{
    switch (side) {
    case cell_side::left: return {-o, at, -(o + l), at};
    case cell_side::right: return {w + o, at, w + o + l, at};
    case cell_side::bottom: return {at, -o, at, -(o + l)};
    case cell_side::top: return {at, h + o, at, h + o + l};
    }
    return {};
}

std::array<mark_segment, 2> cut_mark_pair(cell_side side, double w, double h, double b, double o, double l)
{
    const bool across = side == cell_side::bottom || side == cell_side::top;
    // With w = 91 and b = 3, the bottom marks stand at x = 3 and x = 88.
    return {cut_mark_at(side, w, h, b, o, l), cut_mark_at(side, w, h, (across ? w : h) - b, o, l)};
}

} // namespace qv
