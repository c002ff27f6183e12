/*
 * Turns the document's page list into slot lists, one for each sheet side. An input that does not
 * fill its last sheet leads to a question first, and a "No" returns before any list is made. The
 * pages are then padded with zeros or replaced by one sheet of repeated units, so their count is a
 * multiple of the slots on a side. One loop places them, whichever way they were filled.
 */
#include "tools/idcards/idcard_order.h"

#include <algorithm>

#include "pdf/text_utils.h"
#include "pdf/number_text.h"

namespace qv::idcards {
namespace {

// A sheet filled by repeating the document's units (a page, or with duplex a
// front and its back). An odd duplex document leaves its last back empty.
std::vector<long> repeated_sheet(const std::vector<long>& c, long stacks, const card_order_options& o)
{
    const std::size_t m = c.size();
    const std::size_t per_unit = o.duplex ? 2 : 1;
    const std::size_t units = (m + per_unit - 1) / per_unit;
    const auto at = [&](std::size_t j) { return j < m ? c[j] : 0L; };
    std::vector<long> pages;
    pages.reserve(static_cast<std::size_t>(stacks) * per_unit);
    const auto append_unit = [&](std::size_t unit) {
        for (std::size_t k = 0; k < per_unit; ++k)
            pages.push_back(at(unit * per_unit + k));
    };
    const std::size_t slots = static_cast<std::size_t>(stacks);
    if (!o.page_wise) {
        for (std::size_t placed = 0, unit = 0; placed < slots; ++placed) {
            append_unit(unit);
            if (++unit >= units)
                unit = 0;
        }
        return pages;
    }
    const std::size_t copies = units ? slots / units : 0;
    std::size_t placed = 0;
    for (std::size_t unit = 0; unit < units && copies; ++unit)
        for (std::size_t k = 0; k < copies; ++k, ++placed)
            append_unit(unit);
    // Slots left over after the equal shares go to the first units again: 10 slots for 4 units
    // give 2 copies each, then units 0 and 1 once more. The modulo needs units above 0, which
    // order_cards ensures by returning early on empty input.
    for (std::size_t unit = 0; placed < slots; ++placed, unit = (unit + 1) % units)
        append_unit(unit);
    return pages;
}

} // namespace

std::string blanks_question(long blank_no, bool repeat)
{
    return repeat ? "Repeat pages to fill " + integer_text(blank_no) + " blanks ?"
                  : "Add " + integer_text(blank_no) + " blanks at end and proceed ?";
}

std::string blanks_refusal(long blank_no) { return "Please add " + integer_text(blank_no) + " blanks."; }

card_order order_cards(const std::vector<long>& input, long orow, long ocol, const card_order_options& o)
{
    card_order result;
    const long stacks = orow * ocol;
    if (stacks <= 0 || input.empty())
        return result;
    const long slots = o.duplex ? 2 * stacks : stacks;
    // With duplex and 4 slots a side, a sheet has 8 slots, so 10 pages give r = 2 and 6 blanks.
    const long r = static_cast<long>(input.size() % static_cast<std::size_t>(slots));
    if (r > 0) {
        result.blank_no = slots - r;
        if (!ask_yes_no(blanks_question(result.blank_no, o.repeat))) {
            result.declined = true;
            return result;
        }
    }
    std::vector<long> pages;
    if (o.repeat) {
        pages = repeated_sheet(input, stacks, o);
    } else {
        pages = input;
        pages.insert(pages.end(), static_cast<std::size_t>(result.blank_no), 0L);
    }
    // Counts sides, so a duplex sheet adds two. The division is exact because both branches above
    // fill whole sides.
    result.nsheets = static_cast<long>(pages.size()) / stacks;
    const long sides = result.nsheets;
    long n = 0;
    result.ipage = side_slots(static_cast<std::size_t>(sides), static_cast<std::size_t>(stacks));
    for (long i = 1; i <= sides; ++i) {
        const std::span<long> side = result.ipage[static_cast<std::size_t>(i - 1)];
        for (long row = 0; row < orow; ++row) {
            const auto row_start = side.begin() + row * ocol;
            for (long column = 1; column <= ocol; ++column) {
                const long p = row * ocol + column;
                ++n;
                // With 8 pages and 2 slots a side there are 4 sides: side 1 takes pages 1 and 5,
                // side 2 pages 2 and 6, so each slot's pile runs through consecutive pages.
                const long position = o.cut_stack ? i + (p - 1) * sides : n;
                row_start[column - 1] = pages[static_cast<std::size_t>(position - 1)];
            }
            if (o.duplex && i % 2 == 0)
                std::reverse(row_start, row_start + ocol);
        }
    }
    return result;
}

} // namespace qv::idcards
