/*
 * Writes the PDF operators that draw one measured line of text and, for a gradient row, paint a
 * shading through its letters. write_line_frame opens a saved graphics state with "q", then places
 * and turns it; one call of write_text_line or write_readable_line must follow, since they hold
 * the matching "Q". The text takes one of three forms, and the size it ends with goes on to the
 * gradient, which is scaled by it. The functions append to the content string they are given and
 * keep nothing themselves.
 */
#include "tools/variable_data/text_rows.h"

#include "pdf/content.h"
#include "pdf/number_text.h"
#include "pdf/toolkit.h"
#include "pdf/winansi.h"

namespace qv::variable {
namespace {

constexpr char cr = '\r';

std::string num(double x) { return rounded_number_text(x); }

std::string literal(char c) { return "(" + escape_literal(std::string_view(&c, 1)) + ")"; }

// One string per character: growing sizes, and at a fixed pitch when kerned.
// Returns the size after the last character.
double write_characters(std::string& content, const row_settings& row, const std::string& bytes, bool kerned)
{
    const font_metrics& metrics = *row.metrics;
    content += "BT";
    content += cr;
    double added = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        // The previous character's advance at the size it was drawn in; `added` has already grown
        // for this one, hence the step taken off. With size 10 and step 2, the third character has
        // 4 added and measures the second at 12.
        const double p =
            i == 0 ? 0 : get_char_points(metrics, static_cast<unsigned char>(bytes[i - 1]), row.size + added - row.size_step);
        double x = p;
        if (kerned) {
            const double w = get_char_points(metrics, c, row.size + added);
            // Centres stand char_pitch apart: with the previous character 6 wide, this one 4 and a
            // pitch of 10, x is 3 + 10 - 2 = 11, and the centres lie at 3 and 13. The first
            // character starts at, centres on or ends at the origin.
            if (i > 0)
                x = p / 2 + row.char_pitch - w / 2;
            else
                x = row.char_align == 0 ? 0 : row.char_align == 1 ? -w / 2 : -w;
        }
        // Td counts from the start of the previous string, not from its end, so x has to hold the
        // whole advance.
        content += "/Fpage" + row.font + " " + num(row.size + added) + " Tf 0 Tc 0 Tw " + row.render_mode + " " +
                   num(x) + " 0 Td " + literal(static_cast<char>(c)) + "Tj";
        content += cr;
        added += row.size_step;
    }
    content += "ET";
    content += cr;
    // The step is added after the last character as well: three characters from 10 in steps of 2
    // are drawn at 10, 12 and 14, and 16 is returned.
    return row.size + added;
}

// The shading painted through the letters just drawn in a clipping mode.
void write_gradient(std::string& content, const row_settings& row, double z, double width)
{
    const font_metrics& metrics = *row.metrics;
    const long height = static_cast<long>(metrics.ascent + metrics.descent);
    // The descent's share of the size, by which the shading is lowered: ascent 750 and descent 250
    // at z 12 give 3.
    const double h = height != 0 ? metrics.descent / static_cast<double>(height) * z : 0;
    // An empty line or a size of 0 leaves nothing to paint (and a singular matrix).
    if (width == 0 || z == 0)
        return;
    const std::string grad = " cm BX /Grad" + integer_text(row.index) + " sh EX";
    const std::string lower = "1 0 0 1 0 " + num(-h) + " cm ";
    std::string line;
    if (row.colours.lin_val) {
        // The matrices lay the shading's x axis left to right over the width at 0, upwards over z
        // at 90, right to left at 180 and downwards at 270. Another angle paints nothing.
        const double angle = number_value(row.colours.angrad);
        if (angle == 0)
            line = lower + num(width) + " 0 0 " + num(-width) + " 0 " + num(z / 2) + grad;
        else if (angle == 90)
            line = lower + " 0 " + num(z) + " " + num(z) + " 0 " + num(width / 2) + " 0" + grad;
        else if (angle == 180)
            line = lower + num(-width) + " 0 0 " + num(-width) + " " + num(width) + " 0" + grad;
        else if (angle == 270)
            line = lower + " 0 " + num(-z) + " " + num(-width / 2) + " 0 " + num(width / 2) + " " + num(z) + grad;
        else
            return;
    } else {
        // A blank radius means half the line's width; a typed one is used as it is.
        const double radius = trim_white(row.colours.angrad).empty() ? width / 2 : number_value(row.colours.angrad);
        line = "1 0 0 1 " + num(width / 2) + " -0 cm " + num(radius) + " 0 0 " + num(radius) + " 0 0" + grad;
    }
    content += cr;
    content += line;
    content += cr;
}

} // namespace

void write_line_frame(std::string& content, const row_settings& row, double x, double y)
{
    // The colour operators stand before the "q", so the closing "Q" does not undo them.
    content += row.fill_op + " " + row.stroke_op;
    content += cr;
    content += "q 1 0 0 1 " + num(x) + " " + num(y) + " cm";
    content += cr;
    // The turn follows the move, so the line turns about (x, y) and not about the old origin.
    if (row.angle != 0) {
        const double c = cos_degrees(row.angle);
        const double s = sin_degrees(row.angle);
        content += num(c) + " " + num(s) + " " + num(-s) + " " + num(c) + " 0 0 cm";
        content += cr;
    }
}

namespace {

// The line itself in its plain, growing or kerned form; the size after its last character.
double write_line_text(std::string& content, const row_settings& row, const line_measure& line)
{
    // The fixed pitch wins over a growing size, but write_characters applies the size step in that
    // form too.
    if (row.char_pitch != 0) {
        if (row.char_align == 1 || row.char_align == 2) {
            content += "1 0 0 1 " + num(row.char_align == 1 ? row.char_pitch / 2 : row.char_pitch) + " 0 cm";
            content += cr;
        }
        return write_characters(content, row, line.bytes, true);
    }
    if (row.size_step != 0)
        return write_characters(content, row, line.bytes, false);
    content += "BT /Fpage" + row.font + " " + num(row.size) + " Tf 0 Tc 0 Tw " + row.render_mode + " 0 0 Td (" +
               escape_literal(line.bytes) + ")Tj ET";
    content += cr;
    return row.size;
}

} // namespace

void write_text_line(std::string& content, const row_settings& row, const line_measure& line)
{
    // There is nothing to draw, yet the frame is open and needs its "Q". The negated test also
    // catches a size that is not a number.
    if (!(row.size > 0)) {
        content += "Q";
        content += cr;
        return;
    }
    content += "1 0 0 1 " + num(line.offset) + " 0 cm";
    content += cr;
    const double z = write_line_text(content, row, line);
    // This has to come before the "Q", which would drop the clip the letters have set.
    if (row.gradient && row.shading > 0)
        write_gradient(content, row, z, line.grad_width);
    content += "Q";
    content += cr;
}

void write_readable_line(std::string& content, const row_settings& row, const line_measure& line, double shift)
{
    if (row.size > 0) {
        content += "1 0 0 1 " + num(shift) + " " + num(-row.size) + " cm";
        content += cr;
        write_line_text(content, row, line);
    }
    content += "Q";
    content += cr;
}

} // namespace qv::variable
