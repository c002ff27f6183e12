#include "tools/idcards/idcard_writer.h"


#include "pdf/dialogs.h"
#include "pdf/imposition/sheet_objects.h"
#include "pdf/imposition/sheet_sides.h"
#include "pdf/number_text.h"
#include "pdf/toolkit.h"
#include "pdf/units.h"
#include "tools/idcards/idcard_cards.h"

namespace qv::idcards {

void idcard_view::settings_changed(const idcard_settings&) {}

idcard_writer::idcard_writer(idcard_settings& s, idcard_view* view) : pdf_writer(view), settings(s), view_(view) {}

sheet_mark_settings idcard_writer::mark_settings() const
{
    sheet_mark_settings m = mark_settings_of(settings);
    const id_card_layout& l = layout;
    m.osx = l.osx;
    m.osy = l.osy;
    m.plm = l.plm;
    m.pbm = l.pbm;
    m.msp = l.msp;
    m.ocol = l.ocol;
    m.orow = l.orow;
    m.pw = l.pw;
    m.ph = l.ph;
    m.ogy = l.ogy;
    m.bl = l.bl;
    m.bll = l.bll;
    m.blo = l.blo;
    m.twd = l.twd;
    m.tht = l.tht;
    m.file_name = file_name_of(state.pdf_in);
    m.date_text = date_text ? date_text() : std::string();
    return m;
}

bool idcard_writer::write_pdf(output_run& run)
{
    return write_document(run, layout_rules::current, &idcard_writer::write_pages);
}

bool idcard_writer::write_pdf_old(output_run& run)
{
    return write_document(run, layout_rules::earlier, &idcard_writer::write_pages_old);
}

bool idcard_writer::write_document(output_run& run, layout_rules rules, sheet_writer sheets)
{
    auto& s = state;
    if (s.pages.empty() || s.page_dim.empty()) {
        show_message("Cannot impose a file without pages.");
        return false;
    }
    if (auto refusal = check_mark_colors(mark_settings_of(settings))) {
        show_message(*refusal);
        return false;
    }

    // Layout and card order come before the output is opened: a refusal or
    // a declined question leaves nothing behind.
    const std::string sheet_before = settings.sh_wd + ' ' + settings.sh_ht + ' ' + settings.prt_wd + ' ' + settings.prt_ht;
    layout_result laid = lay_out_cards(settings, s.page_dim.front(), rules);
    if (view_ && sheet_before != settings.sh_wd + ' ' + settings.sh_ht + ' ' + settings.prt_wd + ' ' + settings.prt_ht)
        view_->settings_changed(settings);
    if (!laid.layout) {
        show_message(laid.refusal);
        return false;
    }
    layout = std::move(*laid.layout);

    std::vector<long> pages;
    pages.reserve(s.pages.size());
    for (std::size_t i = 0; i < s.pages.size(); ++i)
        pages.push_back(s.pages.number(i));
    order = order_cards(pages, layout.orow, layout.ocol,
                        {settings.duplex, settings.repeat, settings.repeat && settings.page_wise, settings.cut_stack});
    if (order.declined) {
        if (rules == layout_rules::earlier)
            mess = blanks_refusal(order.blank_no);
        else
            show_message(blanks_refusal(order.blank_no));
        return false;
    }

    // Every card on its sheet, in a cell of its own, every page placed.
    if (const std::string fault = placement_fault(rules); !fault.empty()) {
        show_message("Cannot impose " + file_name_of(s.pdf_in) + ": " + fault);
        return false;
    }

    // Pages that cannot be read would be lost; the added objects need numbers the format allows.
    if (const std::string refusal = output_refusal(4 * static_cast<long>(state.pages.size()) + 100000, "the imposition");
        !refusal.empty()) {
        show_message(refusal);
        return false;
    }
    if (!open_output(single_suffix, run))
        return false;
    page_form_copy rule;
    // Pages become forms on sheets: the catalog names the sheets' page tree
    // and keeps neither the outline, the structure tree nor a destination.
    catalog_rule = {.pages = s.last_obj + 4, .outline = false, .structure = false, .destinations = false};
    // The output's index is made once for the copy and the sides after it
    // (a page and its content a side), not grown by half while the sides are written.
    output.reserve_rows(s.object_nos.size() + 64 + 2 * order.ipage.size());
    // The sheets place every page's form.
    if (!copy_objects(rule, {.pages = true}, "Writing Objects")) {
        output.abandon();
        return false;
    }
    // A page whose form could not be written leaves its slots empty.
    {
        const std::vector<long> written = written_forms(output, [this](long n) { return page_position(n) >= 0; });
        for (long& form : order.ipage.all())
            if (form != 0 && !holds_form(written, form))
                form = 0;
    }

    font_object = write_font(output, s.last_obj);
    progress().caption("Writing Page Arrangements");
    write_impose_object(sheets);
    if (!write_xref_table())
        return false;
    mess = "Single Copy " + file_name_of(output.pdf_out) + " file created.";
    return true;
}

void idcard_writer::write_impose_object(sheet_writer sheets)
{
    write_sheet_tree(output, state.last_obj + 1, static_cast<long>(order.ipage.size()), state.last_obj + 2);
    (this->*sheets)();
}

void idcard_writer::report_sides(layout_rules rules, const std::function<void(const placed_sheet&)>& side) const
{
    // A page listed twice is its first listing's.
    number_positions page_of;
    for (std::size_t i = 0; i < state.pages.size(); ++i)
        page_of.insert(state.pages.number(i), static_cast<long>(i), state.pages.size());
    const auto index = [&page_of](long form) { return static_cast<std::size_t>(page_of.find(form)); };
    for (std::size_t k = 0; k < order.ipage.size(); ++k)
        side(side_copies(layout, order.ipage[k], static_cast<long>(k), settings.duplex, settings.hor_ver,
                         settings.unit, rules, index));
}

std::string idcard_writer::placement_fault(layout_rules rules) const
{
    // A sheet smaller than the print area it holds is no sheet to print.
    if (layout.osx < layout.opx || layout.osy < layout.opy)
        return sheet_too_small;
    placed_copies_check check(state.pages.size(), overlap_allowance(settings.unit));
    report_sides(rules, [&check](const placed_sheet& side) { check.add_sheet(side); });
    return check.finish();
}

sheet_sides_job idcard_writer::sides_job() const
{
    // Without the sides' slot lists, which the writers lend it.
    sheet_sides_job job;
    job.stacks = layout.stacks;
    job.last_obj = state.last_obj;
    job.font_object = font_object;
    return job;
}

void idcard_writer::write_pages()
{
    sheet_mark_settings marks = mark_settings();
    card_slots cards(layout, settings.duplex, settings.hor_ver, layout.page_width, layout.page_height);
    sheet_sides_job job = sides_job();
    // The slot lists are lent to the job, not copied: one per sheet of a long run.
    job.ipage = std::move(order.ipage);
    write_sheet_sides(output, marks, job, cards);
    order.ipage = std::move(job.ipage);
}

void idcard_writer::write_pages_old()
{
    sheet_mark_settings marks = mark_settings();
    earlier_card_slots cards(layout, settings.duplex, settings.hor_ver, layout.page_width, layout.page_height);
    sheet_sides_job job = sides_job();
    job.sections.job_color_block = false;
    job.sections.centre_marks = false;
    job.sections.with_pageof = false;
    job.sections.rotate90 = layout.pmode != "P";
    // The strip spans the sheet less twice the left margin, each in points on its own.
    const auto A = [&](double length) { return number_value(unit_to_points_abs_text(length, marks.unit)); };
    job.sections.strip_length = A(layout.osx) - A(layout.plm) - A(layout.plm);
    job.ipage = std::move(order.ipage);
    write_sheet_sides(output, marks, job, cards);
    order.ipage = std::move(job.ipage);
}

} // namespace qv::idcards
