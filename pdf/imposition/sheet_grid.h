#pragma once
// The grid of a step-and-repeat sheet side (front or back): how many copies
// of a page fit the print area, upright or given a quarter turn, the strips
// of turned copies a mixed layout adds beside and above the grid, and where
// the grid lies on the sheet; and the walk over a grid's cells that copies
// and their mark groups share. Pure arithmetic: lengths in the caller's unit,
// counts through count_fit.
#include <optional>
#include <vector>

namespace qv {

struct grid_settings {
    double sheet_width = 0, sheet_height = 0; // osx, osy
    double print_width = 0, print_height = 0; // opx, opy
    double gutter_x = 0, gutter_y = 0;        // ogx, ogy
    double allowance = 0;                     // mark room at each edge of the grid
    std::optional<double> left_margin;        // empty: centred across the sheet
    std::optional<double> top_margin;         // empty: centred up the sheet
    bool auto_rotate = false;                 // try quarter-turned copies too
    bool mixed = false;                       // fill the free room with strips
};

// Strip A stands right of the main grid, strip B above it; both hold copies
// given a quarter turn. A strip without copies has all its numbers 0.
struct strip_layout {
    long a_columns = 0, a_rows = 0, a_count = 0;
    double a_width = 0; // room strip A takes beside the grid, a gutter per column
    long b_columns = 0, b_rows = 0, b_count = 0;
    double b_height = 0; // room strip B takes above the grid, a gutter per row
};

struct step_repeat_layout {
    double up_width = 0, up_height = 0; // one copy's cell, exchanged when turned
    long columns = 0, rows = 0;         // the main grid
    long turned_columns = 0, turned_rows = 0; // the quarter-turned alternative, when tried
    bool copies_turned = false; // the turned grid held more: a mixed layout must be dropped
    strip_layout strips;
    double x_offset = 0, y_offset = 0; // the grid's lower-left corner on the sheet
    long total = 0;                    // copies on the sheet, strips included
};

// False when a copy of this size cannot be laid out: no width or height, or
// a gutter that cancels a copy's size in a direction the layout steps in.
bool grid_has_room(double up_width, double up_height, const grid_settings& g);

// The layout of one sheet for a copy of up_width by up_height.
step_repeat_layout fit_step_repeat(double up_width, double up_height, const grid_settings& g);

// The strips of a mixed layout beside and above an upright grid of
// `columns` by `rows` copies. When both would hold copies they would meet in
// the corner: the one with more copies is kept (strip A on a tie).
strip_layout fit_strips(double up_width, double up_height, long columns, long rows, const grid_settings& g);

// A walk over a grid's cells in points: rows from the first up, columns from
// the first across, each position the running sum of the steps before it, so
// that every pass over the same grid (copies, then their mark groups) reaches
// exactly the same corners. A step is the cell's size and then the gutter;
// negative values walk left or down. A centre margin can stand in place of
// the gutter after one column and after one row (0: none).
struct cell_walk {
    double x0 = 0, y0 = 0;
    double cell_width = 0, cell_height = 0;
    double gutter_x = 0, gutter_y = 0;
    long columns = 0, rows = 0;
    long centre_after_column = 0;
    double centre_x = 0;
    long centre_after_row = 0;
    double centre_y = 0;
};

struct grid_cell {
    long row = 0, column = 0; // from 1
    double x = 0, y = 0;
};

std::vector<grid_cell> walk_cells(const cell_walk& w);

} // namespace qv
