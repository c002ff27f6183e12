/*
 * Turns a row's typed cells into numbers and PDF operators, then into positions and line widths on
 * a page. read_row_settings comes first and refuses a row whose type, font, colours or size growth
 * cannot be used. prepare_row_state combines the settings with a page to get the value's lines and
 * the start point. measure_line then takes one of those lines with the state's swap_left_right
 * flag, so that alignment follows the mirrored page. Lengths pass through mm_points or
 * mm_to_points_text, which keeps them at two decimals.
 */
#include "tools/variable_data/row_state.h"

#include <algorithm>
#include <cmath>

#include "pdf/number_text.h"
#include "pdf/shape_content.h"
#include "pdf/toolkit.h"
#include "pdf/typed_values.h"
#include "pdf/units.h"
#include "pdf/winansi.h"
#include "tools/variable_data/record_text.h"
#include "tools/variable_data/variable_fonts.h"

namespace qv::variable {
namespace {

constexpr std::string_view align_names[] = {"Left", "Centre", "Right"};

// NaN and infinity become 0, so they cannot spread through later sums or reach the page content.
double finite(double x) { return std::isfinite(x) ? x : 0; }

// A cell's millimetres as points, two decimals.
double mm_points(std::string_view cell) { return finite(number_value(mm_to_points_text(finite(number_value(cell))))); }

// An opacity in per cent as a fraction from 0 to 1; an empty field is opaque.
double opacity_of(const std::string& percent)
{
    // A blank field has to be caught before the number is read, or it could not be told from a
    // typed 0. Otherwise "40" gives 0.4, "250" gives 1 and "-5" gives 0.
    if (trim_white(percent).empty())
        return 1;
    return std::clamp(finite(number_value(percent)) / 100, 0.0, 1.0);
}

std::string colour_operator(const cmyk_colour& colour, const char* op)
{
    return colour.none ? std::string() : cmyk_numbers_text(colour) + " " + op;
}

// Fills in the colours, opacities and stroke width, and returns false when the Color cell cannot
// be used. It needs s.kind to be set already, because a gradient is accepted on text rows only.
bool read_colours(row_settings& s, const variable_row& row)
{
    s.colours = parse_colour_spec(row[col_color]);
    const colour_spec& spec = s.colours;
    if (spec.gradient) {
        // Only text is painted through a shading.
        if (s.kind != row_kind::text || check_gradient_stops(gradient_stops(spec)) != gradient_error::none)
            return false;
        const auto stroke = parse_cmyk(spec.scol);
        if (!stroke)
            return false;
        s.stroke = *stroke;
        // Two or more stops need a shading and leave the fill at "None"; a single stop becomes a
        // plain fill, so the later code treats the row as an ungraded one. The dereference relies
        // on the stop check above.
        if (spec.gbc.size() >= 2)
            s.gradient = true;
        else if (spec.gbc.size() == 1)
            s.fill = *parse_cmyk(spec.gbc[0]); // one stop fills with its colour
        s.fill_opacity = s.stroke_opacity = 1;
    } else {
        const auto fill = parse_cmyk(spec.tcol);
        const auto stroke = parse_cmyk(spec.scol);
        if (!fill || !stroke)
            return false;
        s.fill = *fill;
        s.stroke = *stroke;
        s.fill_opacity = opacity_of(spec.fopa);
        s.stroke_opacity = opacity_of(spec.sopa);
    }
    s.stroke_width = std::max(0.0, finite(number_value(spec.swidth)));
    // Numbers past these bounds would reach the content as text that readers cannot take.
    if (s.stroke_width > most_text_points)
        return false;
    // The angle matters only for a real gradient without lin_val, so other rows are not refused
    // because of it.
    if (s.gradient && !spec.lin_val && std::fabs(number_value(spec.angrad)) > most_length_points)
        return false;
    return true;
}

// Splits the Kern cell into a pitch and an optional closing letter: "2.5R" gives char_align 2 and
// a pitch of 7.09 points. Another closing character that is not a digit is dropped and leaves the
// centre alignment. read_colours must have run before, since the operators are built from its
// results.
void read_text_settings(row_settings& s, const variable_row& row)
{
    std::string kern = row[col_kern];
    s.char_align = 1;
    if (!kern.empty()) {
        const char last = kern.back();
        if (last < '0' || last > '9') {
            if (last == 'L' || last == 'l')
                s.char_align = 0;
            else if (last == 'R' || last == 'r')
                s.char_align = 2;
            kern.pop_back();
        }
    }
    s.char_pitch = mm_points(kern);

    s.fill_op = s.gradient ? std::string() : colour_operator(s.fill, "k");
    s.stroke_op = colour_operator(s.stroke, "K");
    const std::string w = rounded_number_text(s.stroke_width) + " w ";
    // Modes 5 and 7 add the glyphs to the clipping path, which lets a shading show through the
    // text; 0, 1 and 2 fill, stroke or do both, and 3 draws nothing. The line width is written
    // only in modes that stroke.
    if (s.gradient)
        s.render_mode = s.stroke.none ? "7 Tr " : "5 Tr " + w;
    else if (!s.fill.none)
        s.render_mode = s.stroke.none ? "0 Tr " : "2 Tr " + w;
    else
        s.render_mode = s.stroke.none ? "3 Tr " : "1 Tr " + w;
}

} // namespace

std::optional<row_settings> read_row_settings(const variable_row& row, long index, std::string& error)
{
    const std::string row_name = "Row " + integer_text(index + 1);
    row_settings s;
    s.index = index;
    s.kind = row.kind();
    s.code = row.code();
    if (s.kind == row_kind::unknown) {
        error = row_name + " has an invalid Type cell.";
        return std::nullopt;
    }
    const std::string& font = row[col_font];
    // Exactly one digit from 1 to 8 passes, which keeps the metrics number computed below in
    // range.
    if (font.size() != 1 || font[0] < '1' || font[0] > '8') {
        error = row_name + " has an invalid Font cell.";
        return std::nullopt;
    }
    s.font = font;
    s.metrics = variable_font_metrics(font[0] - '0');
    if (!read_colours(s, row)) {
        error = row_name + " has an invalid Color cell.";
        return std::nullopt;
    }

    // Positions stay as text because prepare_row_state treats blank, "0" and "-0" differently, and
    // a number would lose that.
    s.tp_x = row[col_x];
    s.tp_y = row[col_y];
    // Text that matches none of the three names, such as a picture row's "LB", leaves -1.
    s.align_index = -1;
    for (int i = 0; i < 3; ++i)
        if (equals_ignoring_case(row[col_align], align_names[i]))
            s.align_index = i;
    s.angle = finite(number_value(row[col_angle]));
    s.lead = std::fabs(mm_points(row[col_leading]));
    s.symbol_width = mm_points(row[col_width]);
    s.symbol_height = mm_points(row[col_height]);
    const std::string& size = row[col_size];
    // "10+0.5" means size 10 growing by 0.5, so the characters stand at 10, 10.5, 11 and so on.
    // Anything after a second "+" is ignored.
    const std::size_t plus = size.find('+');
    s.size = finite(number_value(std::string_view(size).substr(0, plus)));
    if (plus != std::string::npos) {
        const std::string_view rest = std::string_view(size).substr(plus + 1);
        s.size_step = finite(number_value(rest.substr(0, rest.find('+'))));
        // The growth may be negative; either way it is bounded as a size is.
        if (std::fabs(s.size_step) > most_text_points) {
            error = typed_value_message({row_name + " Size", size, value_kind::text_size}, "mm");
            return std::nullopt;
        }
    }
    s.text = row[col_text];
    if (s.kind == row_kind::text)
        read_text_settings(s, row);
    if (s.kind == row_kind::barcode) {
        // The stroke colour paints the bars, the fill colour the readable digits.
        s.fill_op = s.fill.none ? std::string() : cmyk_numbers_text(s.fill) + " k ";
        s.stroke_op = s.stroke.none ? std::string() : cmyk_numbers_text(s.stroke) + " K ";
    }
    return s;
}

row_draw_state prepare_row_state(const row_settings& row, const page_context& page)
{
    const variable_job& job = page.job;
    row_draw_state state;

    std::string value;
    if (row.text.empty()) {
        value = page.page.numbering;
    } else {
        // A record number that is negative or past the data gives an empty record, so field names
        // beyond the first find nothing and numbering still works.
        const std::string_view record =
            page.page.record >= 0 && static_cast<std::size_t>(page.page.record) < job.filedata.size()
                ? std::string_view(job.filedata[static_cast<std::size_t>(page.page.record)])
                : std::string_view();
        value = get_text(row.text, record, page.page.numbering, job.head);
    }
    // The split comes after expansion, so a "|" inside a record's field also breaks the line.
    // "A||B" gives three lines, and an empty value still gives one empty line.
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = value.find('|', start);
        state.text_lines.push_back(value.substr(start, bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }

    // Positions: blank centres, a negative value or "-0" counts from the right
    // (top) edge; on mirrored pages the two edges swap.
    const bool across_width = mirrors_across_width(job.pg_no);
    const bool across_height = mirrors_across_height(job.pg_no);
    // Works out both the normal and the mirrored position. With an extent of 600 points, "10"
    // gives pos 28.35 and, where the axis mirrors, mirror 571.65; "-10" gives the same two values
    // swapped. "0" needs its own test because its negated value is not below 0, yet its mirror
    // must be the far edge, 600.
    const auto place = [](const std::string& cell, double extent, bool mirrors, double& pos, double& mirror) {
        pos = mm_points(cell);
        mirror = -pos;
        if (cell.empty()) {
            pos = mirror = extent / 2;
            return;
        }
        if (number_value(cell) < 0 || cell == "-0")
            pos = extent + pos;
        if (mirrors && (mirror < 0 || cell == "0"))
            mirror = extent + mirror;
    };
    double pos_x, mirror_x, pos_y, mirror_y;
    place(row.tp_x, page.pg_width, across_width, pos_x, mirror_x);
    place(row.tp_y, page.pg_height, across_height, pos_y, mirror_y);
    state.draw_x = page.page.mirrored && across_width ? mirror_x : pos_x;
    state.draw_y = page.page.mirrored && across_height ? mirror_y : pos_y;
    state.swap_left_right = page.page.mirrored && across_width;
    return state;
}

double get_char_points(const font_metrics& metrics, unsigned char c, double z)
{
    // Widths are in thousandths of the text size: a width of 500 at size 10 gives 5 points.
    return finite(number_value(mm_to_points_text(z / 72 * (metrics.width(c) / 1000 * 25.4))));
}

line_measure measure_line(const row_settings& row, std::string_view line, bool swap_left_right)
{
    line_measure m;
    m.bytes = to_winansi(line);
    const font_metrics& metrics = *row.metrics;
    // With a constant size the widths are summed and rounded once. With a growing size each
    // character is rounded by itself, the first at the base size: three widths of 500 at size 10
    // and step 1 give 5 + 5.5 + 6 = 16.5 points.
    if (row.size_step == 0) {
        double sum = 0;
        for (const char c : m.bytes)
            sum += metrics.width(static_cast<unsigned char>(c));
        m.line_width = finite(number_value(mm_to_points_text(row.size / 72 * sum / 1000 * 25.4)));
    } else {
        double added = 0;
        for (const char c : m.bytes) {
            m.line_width += get_char_points(metrics, static_cast<unsigned char>(c), row.size + added);
            added += row.size_step;
        }
    }
    // A fixed pitch replaces the measured width, so four characters at 7.09 take 28.36 points. The
    // count is of converted bytes, not of the UTF-8 input, and grad_width must be taken after this
    // step.
    if (row.char_pitch > 0)
        m.line_width = static_cast<double>(m.bytes.size()) * row.char_pitch;
    m.grad_width = m.line_width;

    m.align_index = row.align_index;
    // 2 minus the index exchanges left and right; centre needs no change, and -1 is left out
    // because it would turn into 3.
    if (swap_left_right && m.align_index != 1 && m.align_index != -1)
        m.align_index = 2 - m.align_index;
    // The offset moves the line relative to its point: a width of 40 gives 0 for left, -20 for
    // centre and -40 for right.
    switch (m.align_index) {
    case 0: m.offset = 0; break;
    case 1: m.offset = -m.line_width / 2; break;
    case 2: m.offset = -m.line_width; break;
    default: m.offset = m.line_width; break;
    }
    return m;
}

} // namespace qv::variable
