#pragma once
// The grid of a work-and-tumble or work-and-turn sheet: page pairs on two
// halves round a centre margin, fronts on the first half and their backs at
// the mirrored places of the second (tumble: lower and upper half; turn: left
// and right half, or quarter-turned cells when they hold more). Pure
// arithmetic: lengths in the caller's unit, counts through count_fit.
#include <optional>
#include <vector>

namespace qv {

enum class turned_method { tumble, turn };

struct turned_settings {
    double sheet_width = 0, sheet_height = 0;
    double print_width = 0, print_height = 0;
    double gutter_x = 0, gutter_y = 0;
    double allowance = 0;      // cut-mark room at each edge (A)
    double side_allowance = 0; // at the left and right edges (B: A, or more for a side mark)
    double top_allowance = 0;  // at the top edge (C: A, or more for a colour strip)
    std::optional<double> centre_margin; // empty: derived from the free room
    std::optional<double> left_margin;   // empty: centred
    std::optional<double> top_margin;    // empty: centred
    bool centre_page = false;            // every page centred in a cell of its own
    double columns_requested = 0;        // 0 or below: as many as fit
    double rows_requested = 0;
};

struct turned_sheet_layout {
    double up_w = 0, up_h = 0;         // one cell, exchanged in the rotated layout
    double gutter_x = 0, gutter_y = 0; // exchanged when rotated, widened when pages are centred
    long columns = 0, rows = 0;        // tumble: rows even; turn: columns even
    long turned_columns = 0, turned_rows = 0; // the rotated alternative (turn only)
    bool rotated = false;                     // cells hold pages given a quarter turn
    double centre_margin = 0;
    double grid_left = 0, grid_bottom = 0; // the grid's lower-left corner on the sheet
    long ups() const { return columns * rows; }
};

// False when a page of this size cannot be laid out: no width or height, or
// a gutter that cancels a page's size in a direction the grid steps in.
bool turned_sheet_has_room(turned_method method, double up_w, double up_h, const turned_settings& s);

// The layout of a sheet for pages of up_w by up_h. ups() is 0 when the sheet
// holds no pair.
turned_sheet_layout fit_turned_sheet(turned_method method, double up_w, double up_h, const turned_settings& s);

// The pages of one sheet, slot by slot, as object numbers (0 for a blank
// slot). `front` holds the first page of each pair in the order the first
// half is drawn; `back` the partners in the order the second half is drawn,
// each opposite its front. Pairs are taken from page index `first` on; at the
// end of the document, or at page index `end` where the sheet's share ends,
// the sheet's own pairs repeat, or the slots stay blank with `fill_blanks`.
struct turned_slots {
    std::vector<long> front;
    std::vector<long> back;
};
turned_slots fill_turned_slots(turned_method method, const turned_sheet_layout& layout,
                               const std::vector<long>& page_numbers, std::size_t first, bool fill_blanks,
                               std::size_t end = static_cast<std::size_t>(-1));

} // namespace qv
