/*
 * Builds the PDF objects for the sides of a card sheet. write_sheet_sides settles the page size
 * once, then emits for each side a page object followed by its content stream. sheet_side_content
 * makes the text of that stream: it strings the marks together and hands each slot to the caller's
 * slot_writer, which appends to the same string.
 */
#include "pdf/imposition/sheet_sides.h"

#include <algorithm>
#include <ostream>

#include "pdf/imposition/printer_marks.h"
#include "pdf/imposition/sheet_objects.h"
#include "pdf/toolkit.h"
#include "pdf/units.h"

namespace qv {
namespace {

// Slots count from 1, the span from 0. A slot past the end gives 0, so a job may have more stacks
// than the lists are wide.
long form_in_slot(std::span<const long> slots, long slot)
{
    return slot >= 1 && slot <= static_cast<long>(slots.size()) ? slots[static_cast<std::size_t>(slot - 1)] : 0;
}

} // namespace

side_slots::side_slots(const std::vector<std::vector<long>>& sides)
{
    for (const std::vector<long>& side : sides)
        width_ = std::max(width_, side.size());
    // The zeros laid down first pad the shorter sides: {5, 6, 7} and {8} give width 3 and the
    // block 5 6 7 8 0 0.
    forms_.assign(sides.size() * width_, 0);
    for (std::size_t i = 0; i < sides.size(); ++i)
        std::copy(sides[i].begin(), sides[i].end(), forms_.begin() + static_cast<std::ptrdiff_t>(i * width_));
}

bool operator==(const side_slots& slots, const std::vector<std::vector<long>>& sides)
{
    if (slots.size() != sides.size())
        return false;
    for (std::size_t i = 0; i < sides.size(); ++i) {
        const std::span<const long> side = slots[i];
        // A slot missing from either list reads as 0, so {5} equals {5, 0} but not {5, 6}.
        for (std::size_t k = 0; k < std::max(side.size(), sides[i].size()); ++k)
            if ((k < side.size() ? side[k] : 0) != (k < sides[i].size() ? sides[i][k] : 0))
                return false;
    }
    return true;
}

void PrintTo(const side_slots& slots, std::ostream* out)
{
    *out << '{';
    for (std::size_t i = 0; i < slots.size(); ++i) {
        *out << (i ? ", {" : "{");
        for (std::size_t k = 0; k < slots[i].size(); ++k)
            *out << (k ? ", " : "") << slots[i][k];
        *out << '}';
    }
    *out << '}';
}

std::string sheet_side_content(const sheet_mark_settings& s, const sheet_side& side, long stacks, slot_writer& cards,
                               const sheet_sections& sections)
{
    std::string content = sections.job_color_block ? job_color_block(s) : std::string();
    if (s.plate) {
        content += plate_placement(s);
        content += sheet_outline_mark(s);
        content += side_lay_marks(s);
        content += plate_description(s, side.number, side.sides, sections.with_pageof);
        content += color_patches(s);
    }
    content += side_register_marks(s);
    content += top_color_strip(s, sections.strip_length);
    content += sheet_job_description(s, side.number, side.sides, sections.with_pageof);
    cards.begin_side(side, s);
    // Empty slots are passed on too, with form 0, so the writer meets each position.
    for (long j = 1; j <= stacks; ++j)
        cards.write_slot(side, j, form_in_slot(side.slot_forms, j), s, content);
    // Appended after the cards, so these marks paint over them where they overlap.
    if (sections.centre_marks)
        content += sheet_centre_marks(s);
    if (s.opa)
        content += draw_opa(s, s.osx, s.osy);
    return content;
}

void write_sheet_sides(pdf_output_state& out, sheet_mark_settings& s, const sheet_sides_job& job, slot_writer& cards)
{
    // Has to precede the loop, as the content of each side is built from s.
    if (s.plate && !s.opa)
        s.pbm = s.pl_g + s.msp;
    const double width = number_value(unit_to_points_abs_text(s.plate ? s.pl_x : s.osx, s.unit));
    const double height = number_value(unit_to_points_abs_text(s.plate ? s.pl_y : s.osy, s.unit));
    // With last_obj 10 the page tree is 11, the first side takes 12 and 13, the second 14 and 15.
    long next = job.last_obj + 2;
    const long sides = static_cast<long>(job.ipage.size());
    out.reserve_rows(2 * job.ipage.size()); // a page and its content a side
    for (long i = 0; i < sides; ++i) {
        const std::span<const long> slots = job.ipage[static_cast<std::size_t>(i)];
        sheet_page page;
        page.number = next;
        page.parent = job.last_obj + 1;
        page.width = width;
        page.height = height;
        page.font_object = job.font_object;
        page.rotate90 = job.sections.rotate90;
        for (long j = 1; j <= job.stacks; ++j)
            page.forms.push_back(form_in_slot(slots, j));
        page.contents = next + 1;
        out.put_object(next, sheet_page_object(page));
        const sheet_side side{i, i + 1, sides, slots};
        out.put_object(next + 1, sheet_content_object(next + 1, sheet_side_content(s, side, job.stacks, cards, job.sections), false));
        next += 2;
    }
}

} // namespace qv
