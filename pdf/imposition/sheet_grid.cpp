/*
 * Works out how many copies of a page one sheet side takes and where each stands. fit_step_repeat
 * counts the upright grid, goes over to the quarter-turned one if that holds more, lets fit_strips
 * fill the free room of a mixed layout that stayed upright, and places the result on the sheet. It
 * does not call grid_has_room itself, so unusable sizes have to be turned away beforehand.
 * walk_cells then turns counts and a starting corner, given in points, into cell positions.
 */
#include "pdf/imposition/sheet_grid.h"

#include <cmath>

#include "pdf/imposition/count_fit.h"

namespace qv {
namespace {

// The isfinite test is there for infinity; NaN would already fail the comparison.
bool positive(double v) { return std::isfinite(v) && v > 0; }

} // namespace

bool grid_has_room(double up_width, double up_height, const grid_settings& g)
{
    if (!positive(up_width) || !positive(up_height))
        return false;
    // A negative gutter passes while the step stays above zero: a copy 50 wide may have a gutter
    // of -10 (step 40) but not -50 (step 0).
    if (!positive(up_width + g.gutter_x) || !positive(up_height + g.gutter_y))
        return false;
    // Turned copies (the alternative grid and the strips) step by the other side.
    if ((g.auto_rotate || g.mixed) && (!positive(up_height + g.gutter_x) || !positive(up_width + g.gutter_y)))
        return false;
    return true;
}

strip_layout fit_strips(double up_width, double up_height, long columns, long rows, const grid_settings& g)
{
    const double w = up_width;
    const double h = up_height;
    // The grid has one gutter fewer than it has columns: 450 - 4 * 90 - 3 * 5 leaves 75.
    const double free_width = g.print_width - columns * w - (columns - 1) * g.gutter_x;
    const double free_height = g.print_height - rows * h - (rows - 1) * g.gutter_y;

    strip_layout s;
    // A strip column takes a turned copy and the gutter before it.
    s.a_columns = count_fit(free_width, h, g.gutter_x, 0, 0);
    if (s.a_columns > 0) {
        s.a_rows = count_fit(g.print_height, w, g.gutter_y, 2 * g.allowance);
        s.a_count = s.a_columns * s.a_rows;
    }
    s.b_rows = count_fit(free_height, w, g.gutter_y, 0, 0);
    if (s.b_rows > 0) {
        s.b_columns = count_fit(g.print_width, h, g.gutter_x, 2 * g.allowance);
        s.b_count = s.b_columns * s.b_rows;
    }
    if (s.a_count > 0 && s.b_count > 0) {
        if (s.a_count >= s.b_count)
            s.b_columns = s.b_rows = s.b_count = 0;
        else
            s.a_columns = s.a_rows = s.a_count = 0;
    }
    // A strip can have room for columns and still get no rows, so its count decides, and the
    // leftover number is cleared to keep an empty strip all zeros.
    if (s.a_count == 0)
        s.a_columns = s.a_rows = 0;
    else
        s.a_width = s.a_columns * (h + g.gutter_x);
    if (s.b_count == 0)
        s.b_columns = s.b_rows = 0;
    else
        s.b_height = s.b_rows * (w + g.gutter_y);
    return s;
}

step_repeat_layout fit_step_repeat(double up_width, double up_height, const grid_settings& g)
{
    step_repeat_layout l;
    l.up_width = up_width;
    l.up_height = up_height;
    const double room = 2 * g.allowance;
    l.columns = count_fit(g.print_width, up_width, g.gutter_x, room);
    l.rows = count_fit(g.print_height, up_height, g.gutter_y, room);
    if (g.auto_rotate) {
        l.turned_columns = count_fit(g.print_width, up_height, g.gutter_x, room);
        l.turned_rows = count_fit(g.print_height, up_width, g.gutter_y, room);
        // Strictly less, so a tie such as 12 against 12 keeps the copies upright and still allows
        // strips.
        if (l.columns * l.rows < l.turned_columns * l.turned_rows) {
            l.up_width = up_height;
            l.up_height = up_width;
            l.columns = l.turned_columns;
            l.rows = l.turned_rows;
            l.copies_turned = true;
        }
    }
    if (g.mixed && !l.copies_turned)
        l.strips = fit_strips(l.up_width, l.up_height, l.columns, l.rows, g);
    l.total = l.columns * l.rows + l.strips.a_count + l.strips.b_count;

    const double grid_width = l.columns * l.up_width + (l.columns - 1) * g.gutter_x;
    const double grid_height = l.rows * l.up_height + (l.rows - 1) * g.gutter_y;
    // Without a left margin the grid and strip A are centred as one block: a sheet of 320 with a
    // grid of 200 and a strip of 60 starts at 30.
    l.x_offset = g.left_margin ? *g.left_margin : (g.sheet_width - grid_width - l.strips.a_width) / 2;
    // A given top margin runs from the sheet's top edge down to the main grid, while the offset
    // counts from the bottom: 450 - 400 - 20 gives 30.
    l.y_offset = g.top_margin ? g.sheet_height - grid_height - *g.top_margin
                              : (g.sheet_height - grid_height - l.strips.b_height) / 2;
    return l;
}

std::vector<grid_cell> walk_cells(const cell_walk& w)
{
    std::vector<grid_cell> cells;
    if (w.rows <= 0 || w.columns <= 0)
        return cells;
    cells.reserve(static_cast<std::size_t>(w.rows * w.columns));
    double y = w.y0;
    for (long r = 1; r <= w.rows; ++r) {
        double x = w.x0;
        for (long c = 1; c <= w.columns; ++c) {
            cells.push_back({r, c, x, y});
            // Size and gutter are added in two steps; adding their sum instead could round
            // differently and shift corners that other passes must match.
            x += w.cell_width;
            x += c == w.centre_after_column ? w.centre_x : w.gutter_x;
        }
        y += w.cell_height;
        y += r == w.centre_after_row ? w.centre_y : w.gutter_y;
    }
    return cells;
}

} // namespace qv
