#include "pdf/imposition/sheet_sides.h"

#include "pdf/imposition/printer_marks.h"
#include "pdf/imposition/sheet_objects.h"
#include "pdf/toolkit.h"
#include "pdf/units.h"

namespace qv {
namespace {

long form_in_slot(const std::vector<long>& slots, long slot)
{
    return slot >= 1 && slot <= static_cast<long>(slots.size()) ? slots[static_cast<std::size_t>(slot - 1)] : 0;
}

} // namespace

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
    for (long j = 1; j <= stacks; ++j)
        cards.write_slot(side, j, form_in_slot(*side.slot_forms, j), s, content);
    if (sections.centre_marks)
        content += sheet_centre_marks(s);
    if (s.opa)
        content += draw_opa(s, s.osx, s.osy);
    return content;
}

void write_sheet_sides(pdf_output_state& out, sheet_mark_settings& s, const sheet_sides_job& job, slot_writer& cards)
{
    if (s.plate && !s.opa)
        s.pbm = s.pl_g + s.msp;
    const double width = number_value(unit_to_points_abs_text(s.plate ? s.pl_x : s.osx, s.unit));
    const double height = number_value(unit_to_points_abs_text(s.plate ? s.pl_y : s.osy, s.unit));
    long next = job.last_obj + 2;
    const long sides = static_cast<long>(job.ipage.size());
    out.reserve_rows(2 * job.ipage.size()); // a page and its content a side
    for (long i = 0; i < sides; ++i) {
        const auto& slots = job.ipage[static_cast<std::size_t>(i)];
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
        const sheet_side side{i, i + 1, sides, &slots};
        out.put_object(next + 1, sheet_content_object(next + 1, sheet_side_content(s, side, job.stacks, cards, job.sections), false));
        next += 2;
    }
}

} // namespace qv
