/*
 * Writes small imposed documents for checking printer's marks, and checks that a content stream's
 * graphics states pair up. test_cards is the slot writer handed to the sheet-side code: begin_side
 * sets a cursor to the first grid place and each write_slot call draws there and moves it on, so
 * slots must come in order. write_marked_sheets fixes the object numbers first, because the
 * catalog and page tree refer to objects written later.
 */
#include "support/marked_sheets.h"

#include <sstream>

#include "pdf/content.h"
#include "pdf/imposition/printer_marks.h"
#include "pdf/imposition/sheet_objects.h"
#include "pdf/number_text.h"
#include "pdf/output.h"
#include "pdf/units.h"

namespace qvtest {

void test_cards::begin_side(const qv::sheet_side&, const qv::sheet_mark_settings& s)
{
    x_ = s.plm;
    y_ = s.pbm;
    column_ = 1;
    row_ = 1;
}

void test_cards::write_slot(const qv::sheet_side&, long slot, long form, const qv::sheet_mark_settings& s,
                            std::string& content)
{
    // Slots count from 1. A manual slot beyond the end of manual_at makes at() throw.
    const double x = manual ? manual_at.at(static_cast<std::size_t>(slot - 1)).first : x_;
    const double y = manual ? manual_at.at(static_cast<std::size_t>(slot - 1)).second : y_;
    // Two states are opened: the outer holds the shift to the slot's corner, the inner only the
    // card. In the grid only the inner is closed before the marks are added, so they start from
    // the shifted origin.
    content += "q 1 0 0 1 " + qv::unit_to_points_text(x, s.unit) + " " + qv::unit_to_points_text(y, s.unit) +
               " cm q \r";
    // Form 0 is an empty slot: nothing is drawn, yet its marks are still written and the cursor
    // still moves.
    const std::string draw = form > 0 ? "/P" + std::to_string(form) + " Do" : "";
    if (manual) {
        if (form > 0)
            content += draw + "\r";
        content += qv::print_cut_marks(s, card_w, card_h) + " Q\r Q\r";
        return;
    }
    content += form > 0 ? draw + " Q\r" : "Q\r";
    content += qv::grid_slot_marks(s, row_, column_);
    // With ocol 2, the first slot moves the cursor right and the second takes it back to the left
    // margin, one row up.
    if (++column_ <= s.ocol) {
        x_ = x_ + s.pw + gutter_x;
    } else {
        column_ = 1;
        x_ = s.plm;
        ++row_;
        y_ = y_ + s.ph + s.ogy;
    }
}

bool write_marked_sheets(const std::string& path, qv::sheet_mark_settings& s, int cards,
                         const std::vector<std::vector<long>>& ipage, long stacks, test_cards& cards_writer)
{
    qv::output_run run;
    qv::pdf_output_state out;
    if (!out.open_output_at(path, run))
        return false;
    // With 3 cards the forms are 2 to 4, the font 5, the tree 9, and the sides' pages 10, 12 and
    // so on, two numbers to a side.
    long last_obj = cards + 2;
    const long font = last_obj;
    const long tree = font + 4;
    out.put_object(1, "1 0 obj\r<</Type /Catalog /Pages " + std::to_string(tree) + " 0 R>>\rendobj");
    const std::string w = qv::rounded_number_text(cards_writer.card_w);
    const std::string h = qv::rounded_number_text(cards_writer.card_h);
    const std::string drawing = "q 0.8 g 0 0 " + w + " " + h + " re f Q BT /Tpage 24 Tf 10 10 Td (ID)Tj ET";
    for (int n = 2; n < cards + 2; ++n)
        out.put_object(n, std::to_string(n) + " 0 obj\r<</Type /XObject /Subtype /Form /BBox [0 0 " + w + " " + h +
                              "] /Resources <</Font <</Tpage " + std::to_string(font) + " 0 R>>>> /Length " +
                              std::to_string(drawing.size()) + ">>\rstream\r\n" + drawing + "\rendstream\rendobj");
    qv::write_font(out, last_obj);
    std::string kids;
    for (std::size_t i = 0; i < ipage.size(); ++i)
        kids += (i ? " " : "") + std::to_string(tree + 1 + 2 * static_cast<long>(i)) + " 0 R";
    out.put_object(tree, std::to_string(tree) + " 0 obj\r<</Type /Pages /Count " + std::to_string(ipage.size()) +
                             " /Kids [" + kids + "]>>\rendobj");
    qv::sheet_sides_job job;
    job.ipage = qv::side_slots(ipage);
    job.stacks = stacks;
    job.last_obj = last_obj;
    job.font_object = font;
    qv::write_sheet_sides(out, s, job, cards_writer);
    return out.write_xref_table("1 0 R");
}

// The depth may not drop below zero on the way, so "q Q Q q" fails although its counts agree.
// Tokens are split at white space only.
bool q_balanced(const std::string& content)
{
    std::istringstream in(content);
    std::string token;
    long depth = 0;
    while (in >> token) {
        if (token == "q")
            ++depth;
        else if (token == "Q" && --depth < 0)
            return false;
    }
    return depth == 0;
}

} // namespace qvtest
