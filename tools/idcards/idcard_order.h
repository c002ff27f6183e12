#pragma once
// Which page goes into which slot of which sheet side: the last sheet is
// completed (with empty slots, or by repeating pages) after asking the user,
// the sides are counted, the slots take their pages in cut-and-stack order,
// and duplex backs are mirrored so each back lies behind its front.
#include <string>
#include <vector>

#include "pdf/imposition/sheet_sides.h"

namespace qv::idcards {

struct card_order_options {
    bool duplex = false;
    bool repeat = false;
    bool page_wise = false;
    bool cut_stack = true;
};

struct card_order {
    // One slot list per side, side 1 first: the page object's number of each
    // slot, row 1 first and within a row column 1 first; 0 for an empty slot.
    side_slots ipage;
    long nsheets = 0;
    long blank_no = 0;     // slots the last sheet lacked
    bool declined = false; // the user answered "No": nothing is to be written
};

// The question asked when the last sheet lacks `blank_no` slots.
std::string blanks_question(long blank_no, bool repeat);
// The message of a declined question.
std::string blanks_refusal(long blank_no);

// Orders `pages` (page object numbers, document order) on sides of `orow`
// rows of `ocol` slots (stacks = orow * ocol, above 0). The question goes
// through ask_yes_no; a "No" gives `declined` and no lists, and shows nothing.
card_order order_cards(const std::vector<long>& pages, long orow, long ocol, const card_order_options& o);

} // namespace qv::idcards
