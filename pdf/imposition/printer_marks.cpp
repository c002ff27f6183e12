/*
 * Writes the marks printed around and between imposed pages as PDF content operators: cut and
 * register marks, colour bars and patches, side-lay scales, plate text and corner discs. The
 * public functions read one settings structure, keep no state and return text for the caller to
 * join into a content stream. Lengths in the settings are in the user's unit and pass through
 * `points` on their way out, except in the side-lay scales, which work in millimetres throughout.
 * Several pieces rely on the colour, line width or matrix already in force, so their place in the
 * stream matters.
 */
#include "pdf/imposition/printer_marks.h"

#include <cmath>

#include "pdf/content.h"
#include "pdf/number_text.h"
#include "pdf/toolkit.h"
#include "pdf/units.h"
#include "pdf/winansi.h"

namespace qv {
namespace {

// Fold panels are bounded so that a typed count can never make a slot endless.
constexpr double max_panels = 1000;

// Point text of a length in the settings' unit, with its sign and without.
struct points {
    std::string unit;
    std::string text(double v) const { return unit_to_points_text(v, unit); }
    std::string abs_text(double v) const { return unit_to_points_abs_text(v, unit); }
    // Goes through the written text and back, so that sums start from the same figure a direct
    // write of the length would show.
    double value(double v) const { return number_value(text(v)); }
    double abs_value(double v) const { return number_value(abs_text(v)); }
    // A length typed in millimetres, in the unit with two decimals.
    double typed_mm(const char* mm) const { return number_value(parse_length(mm, unit)); }
};

// One gutter fewer than rows: 3 rows of 50 with gutters of 4 give 158.
double grid_height(const sheet_mark_settings& s)
{
    return static_cast<double>(s.orow) * s.ph + static_cast<double>(s.orow - 1) * s.ogy;
}

// Folds divide a side into one panel more: 2 folds give 3 panels, and 2.7 also gives 3. The
// negated test sends NaN and negative counts to 1 before the cast, which could not represent NaN.
long panels(double folds)
{
    const double n = std::floor(folds + 1);
    if (!(n >= 1))
        return 1;
    return static_cast<long>(n > max_panels ? max_panels : n);
}

std::string mark_line(const points& pt, const mark_segment& m)
{
    return pt.text(m.x1) + " " + pt.text(m.y1) + " m " + pt.text(m.x2) + " " + pt.text(m.y2) + " l s\r";
}

// One label of a side-lay scale, centred on c (mm) with its baseline at b (mm).
std::string scale_label(const std::string& label, double c, double b, const sheet_mark_settings& s)
{
    const points mm{"mm"};
    // The width is measured in points at size 5, so the centre is converted to points before half
    // the width comes off. The label is written unescaped, which holds for the digits and decimal
    // point passed here.
    const double x = mm.value(c) - mark_text_width(label, 5, s.metrics) / 2;
    return "BT /Tpage 5 Tf 0 Tc 0 Tw " + rounded_number_text(x) + " " + mm.text(b) + " Td (" + label + ")Tj ET ";
}

// One side-lay scale in millimetres: `inner` is its inner end, `dir` -1 for
// the left edge and +1 for the right, ticks from `first` onwards.
std::string side_lay_scale(const sheet_mark_settings& s, double g, double inner, double outer, double first,
                           double dir)
{
    const points mm{"mm"};
    auto line = [&](double x1, double y1, double x2, double y2) {
        return mm.text(x1) + " " + mm.text(y1) + " m " + mm.text(x2) + " " + mm.text(y2) + " l s ";
    };
    // A diagonal and a level line cross the scale; whole steps are ticked upwards from the level
    // line at g + 30, half steps downwards, with even steps longer.
    std::string out = line(inner, g + 5, outer, g + 55) + line(inner, g + 30, outer, g + 30);
    // Nine ticks fit the 8 mm scale; the bound also ends the walk for a sheet
    // width that no step of 1 can pass.
    for (int k = 0; k <= 9; ++k) {
        const double p = first + dir * k;
        // Written as a negation so that a NaN position also ends the loop. On the left edge p runs
        // 4, 3 ... -4, and k = 9 would give -5, past the outer end.
        if (dir > 0 ? !(p <= outer) : !(p >= outer))
            break;
        const bool even = k % 2 == 0;
        out += line(p, g + 30, p, g + (even ? 55 : 50));
        out += line(p + dir * 0.5, g + 30, p + dir * 0.5, g + (even ? 5 : 10));
    }
    // Labels count millimetres outwards from `first`. On the left, 4 stands at x = 0, the sheet's
    // edge; on a sheet 210 wide the right scale starts at 206, so 4 stands at 210.
    for (int v = 0; v <= 8; v += 4) {
        const double p = first + dir * v;
        if (dir > 0 ? !(p <= outer) : !(p >= outer))
            break;
        out += scale_label(std::to_string(v), p, g + 56, s);
        out += scale_label(fixed_number_text(v + 0.5, 1), p + dir * 0.5, g + 3, s);
    }
    return out;
}

std::string disc(double x, double y, double diameter)
{
    return "q " + translate_matrix(x, y) + " " + circle_path(0, 0, diameter) + " f Q\r";
}

} // namespace

std::string job_color_block(const sheet_mark_settings& s)
{
    if (!draws_color(s.job_color))
        return {};
    const points pt{s.unit};
    const double five = mm_to_unit(5, s.unit);
    // The block lies just inside the sheet's right edge. On a plate the sheet is centred: with a
    // plate of 1000, a sheet of 700 and five = 5, x = 1000 - 150 - 5 = 845, and the sheet ends at
    // 850. Since x and y already include the sheet's offset, the block must be drawn outside the
    // plate_placement matrix.
    const double x = s.plate ? s.pl_x - (s.pl_x - s.osx) / 2 - five : s.osx - five;
    const double y = s.plate ? s.pl_o : 0;
    return "q " + s.job_color + " k " + pt.abs_text(x) + " " + pt.abs_text(y) + " " + pt.abs_text(five) + " " +
           pt.abs_text(s.osy) + " re f Q\r";
}

// Moves the origin to the sheet's lower-left corner, centred across the plate: 1000 and 700 give
// 150. No q is written, so the shift holds until the enclosing Q.
std::string plate_placement(const sheet_mark_settings& s)
{
    const points pt{s.unit};
    return translate_matrix(pt.abs_value(s.pl_x - s.osx) / 2, pt.abs_value(s.pl_o)) + "\r";
}

std::string sheet_outline_mark(const sheet_mark_settings& s)
{
    if (!s.sheet_outline)
        return {};
    const points pt{s.unit};
    return "0 0 " + pt.abs_text(s.osx) + " " + pt.abs_text(s.osy) + " re s\r";
}

std::string side_lay_marks(const sheet_mark_settings& s)
{
    if (!s.plate || !s.side_lay)
        return {};
    const double g = unit_to_mm(s.pl_g, s.unit);
    const double w = unit_to_mm(s.osx, s.unit);
    // Each scale straddles a sheet edge by 4 mm to either side, so x = 0 must be the sheet's left
    // edge here. Truncating the right start keeps its ticks on whole millimetres: a width of 210.5
    // starts them at 206.
    return "q .5 w " + side_lay_scale(s, g, 4, -4, 4, -1) + side_lay_scale(s, g, w - 4, w + 4, std::trunc(w - 4), 1) +
           "Q\r";
}

std::string plate_description(const sheet_mark_settings& s, long side, long sides, bool with_pageof)
{
    if (!s.plate || s.plate_desc.empty())
        return {};
    const points pt{s.unit};
    // Placeholders are expanded first, then the text is converted and measured; escaping waits
    // until it is written, as added backslashes would widen the measured text and push it off
    // centre.
    const std::string text = to_winansi(expand_placeholders(s.plate_desc, s, side, sides, with_pageof));
    const double w = mark_text_width(text, number_value(s.plate_desc_size), s.metrics);
    const double x = pt.abs_value(s.osx / 2) - w / 2;
    // The baseline lies below the sheet's bottom edge, half of pl_o down. All four inks are at
    // full, so the text shows on every process colour separation.
    return "q\r1 1 1 1 k BT /Tpage " + font_size_text(s.plate_desc_size) + " Tf 0 Tc 0 Tw " + rounded_number_text(x) +
           " " + pt.text(s.pl_o / -2) + " Td (" + escape_literal(text) + ")Tj ET\rQ\r";
}

std::string color_patches(const sheet_mark_settings& s)
{
    if (!s.plate)
        return {};
    const points pt{s.unit};
    const double c = s.osx / 2;
    const std::string y = mm_to_points_fixed(-8);
    const std::string size = mm_to_points_text(10);
    struct patch {
        const char* fill;
        double left;
        double letter_start;
        const char* letter;
    };
    // Four patches 10 mm wide stand side by side about the sheet's centre: with c = 350 mm they
    // start at 330, 340, 350 and 360. Letter starts are set by hand, not measured, so another font
    // or size needs new offsets.
    const patch patches[] = {
        {"1 0 0 0 k ", c - pt.typed_mm("20mm"), c - pt.typed_mm("20mm"), "C"},
        {"0 1 0 0 k ", c - pt.typed_mm("10mm"), c - pt.typed_mm("11mm"), "M"},
        {"0 0 1 0 k ", c, c + pt.typed_mm("1mm"), "Y"},
        {"0 0 0 1 k ", c + pt.typed_mm("10mm"), c + pt.typed_mm("10mm"), "K"},
    };
    std::string out = "q\r";
    for (const auto& p : patches) {
        out += p.fill + pt.text(p.left) + " " + y + " " + size + " " + size + " re f\r";
        out += "0 0 0 0 k BT /Tpage 36 Tf " + pt.text(p.letter_start) + " " + y + " Td (" + p.letter + ")Tj ET\r";
    }
    return out + "Q\r";
}

std::string side_register_marks(const sheet_mark_settings& s)
{
    if (!s.r_mark)
        return {};
    const points pt{s.unit};
    const double centre = s.pbm + grid_height(s) / 2;
    const double three = pt.typed_mm("3mm");
    // The same margin plm serves both sides: a sheet of 700 mm with plm 20 gets marks at 683 and
    // 17, each 3 mm outside the grid at half its height.
    return register_mark(pt.value(s.osx - s.plm + three), pt.value(centre), 90) +
           register_mark(pt.value(s.plm - three), pt.abs_value(centre), 90);
}

std::string top_color_strip(const sheet_mark_settings& s, std::optional<double> length)
{
    if (!s.top_strip)
        return {};
    const points pt{s.unit};
    const double x = pt.value(s.osx / 2);
    const double y = pt.value(s.pbm + grid_height(s)) + number_value(mm_to_points_text(3));
    // A given `length` is used as points, unlike the settings; without one the bar spans the sheet
    // less plm on both sides.
    return color_bar(x, y, 0, length.value_or(pt.abs_value(s.osx - s.plm - s.plm))) + "\r";
}

std::string grid_slot_marks(const sheet_mark_settings& s, long row, long column)
{
    std::string out;
    if (s.cut_marks && draws_color(s.cut_mark_color)) {
        const points pt{s.unit};
        const long across = panels(s.fold_h);
        const long up = panels(s.fold_v);
        out += s.cut_mark_color + " K\r";
        auto group = [&](cell_side side, bool outside, long count, double trimmed) {
            // Sides facing a neighbouring slot get marks only when `inner` is set. Rows count from
            // 1 at the bottom, columns from 1 at the left.
            if (!outside && !s.inner)
                return;
            for (const auto& m : cut_mark_pair(side, s.pw, s.ph, s.bl, s.blo, s.bll))
                out += mark_line(pt, m);
            for (long k = 1; k < count; ++k) {
                // Fold marks divide the trimmed length, then skip the bleed, since positions start
                // at the untrimmed edge: 200 in 4 panels with bleed 3 gives 53, 103 and 153.
                const double at = (static_cast<double>(k) / static_cast<double>(count)) * trimmed + s.bl;
                out += mark_line(pt, cut_mark_at(side, s.pw, s.ph, at, s.blo, s.bll));
            }
        };
        group(cell_side::bottom, row == 1, across, s.twd);
        group(cell_side::top, row == s.orow, across, s.twd);
        group(cell_side::left, column == 1, up, s.tht);
        group(cell_side::right, column == s.ocol, up, s.tht);
    }
    // This Q closes a q the caller must have opened, and it is written even when no marks are
    // drawn, so the caller's pair stays balanced.
    return out + " Q\r";
}

// Here w and h are already points, unlike pw and ph in grid_slot_marks: the bleed values are
// converted first and the resulting segments are written without conversion.
std::string print_cut_marks(const sheet_mark_settings& s, double w, double h)
{
    if (!s.cut_marks)
        return {};
    const points pt{s.unit};
    const double b = pt.abs_value(s.bl);
    const double l = pt.abs_value(s.bll);
    const double o = pt.value(s.blo);
    const auto bottom = cut_mark_pair(cell_side::bottom, w, h, b, o, l);
    const auto left = cut_mark_pair(cell_side::left, w, h, b, o, l);
    const auto right = cut_mark_pair(cell_side::right, w, h, b, o, l);
    const auto top = cut_mark_pair(cell_side::top, w, h, b, o, l);
    std::string out;
    for (const auto& m : {bottom[0], left[0], bottom[1], right[0], left[1], top[0], right[1], top[1]})
        out += rounded_number_text(m.x1) + " " + rounded_number_text(m.y1) + " m " + rounded_number_text(m.x2) + " " +
               rounded_number_text(m.y2) + " l S ";
    return out;
}

std::string sheet_centre_marks(const sheet_mark_settings& s)
{
    if (!s.sheet_centre || !draws_color(s.cut_mark_color))
        return {};
    std::string out = "q " + s.cut_mark_color + " K\r";
    // Lines fall between equal shares of the sheet, ignoring margins and gutters: 2 rows on a
    // height of 500 give one line at 250, a single row none.
    for (long i = 1; i < s.orow; ++i) {
        const double y = static_cast<double>(i) * (s.osy / static_cast<double>(s.orow));
        out += stroke_line_units(0, y, s.osx, y, s.unit) + "\r";
    }
    for (long i = 1; i < s.ocol; ++i) {
        const double x = static_cast<double>(i) * (s.osx / static_cast<double>(s.ocol));
        out += stroke_line_units(x, 0, x, s.osy, s.unit) + "\r";
    }
    return out + " Q\r";
}

std::string draw_opa(const sheet_mark_settings& s, double w, double h)
{
    const points pt{s.unit};
    const double width = pt.abs_value(w);
    const double height = pt.abs_value(h);
    const double side = pt.abs_value(s.s_margin);
    const double top = pt.abs_value(s.t_margin);
    const double white = pt.abs_value(s.w_margin);
    const double d = number_value(mm_to_points_text(4));
    const double r = d / 2;
    // The top margin runs along the longer side, so the two swap between portrait and landscape; a
    // square counts as landscape.
    const double x = width < height ? side : top;
    const double y = width < height ? top : side;
    // Margins reach to the black disc's edge, so its radius is added to get the centre.
    const double left = x + r;
    const double right = width - (x + r);
    const double bottom = y + r;
    const double upper = height - (y + r);
    auto four = [&](double diameter) {
        return disc(left, bottom, diameter) + disc(right, bottom, diameter) + disc(left, upper, diameter) +
               disc(right, upper, diameter);
    };
    std::string out;
    if (white > 0)
        out += "0 0 0 0 k\r" + four(d + 2 * white);
    return out + "0 0 0 1 k\r" + four(d);
}

} // namespace qv
