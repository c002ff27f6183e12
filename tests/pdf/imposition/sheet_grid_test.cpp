// The step-and-repeat grid: counts, the quarter-turned alternative, the strips
// of a mixed layout, where the grid lies, and the walk copies and marks share.
#include <optional>

#include <gtest/gtest.h>

#include "pdf/imposition/sheet_grid.h"

namespace {

using qv::grid_settings;

// Millimetres: sheet 320 x 475, print 315 x 450, gutters 0, no mark room.
grid_settings start_sheet()
{
    // The print area is smaller than the sheet on purpose: counts come from 315 x 450, but
    // centring uses 320 x 475, so a mix-up of the two shows in the offsets.
    grid_settings g;
    g.sheet_width = 320;
    g.sheet_height = 475;
    g.print_width = 315;
    g.print_height = 450;
    return g;
}

struct fit_case {
    const char* what;
    double w, h;
    grid_settings g;
    long columns, rows;
    // True when the copies of the main grid are turned; a strip of turned copies beside an upright
    // grid leaves it false.
    bool turned;
    long a_columns, a_rows, b_columns, b_rows, total;
    double x_offset, y_offset;
};
void PrintTo(const fit_case& c, std::ostream* out) { *out << c.what; }

// Takes the settings by value, so a case can alter its own copy inside the initializer list while
// the starting sheet stays as it was.
grid_settings with(grid_settings g, void (*change)(grid_settings&))
{
    change(g);
    return g;
}

// Shared by both suites, so the plain cases also check that no strip appears when mixed is off.
void expect_layout(const fit_case& c)
{
    const auto l = qv::fit_step_repeat(c.w, c.h, c.g);
    EXPECT_EQ(l.columns, c.columns);
    EXPECT_EQ(l.rows, c.rows);
    EXPECT_EQ(l.copies_turned, c.turned);
    EXPECT_EQ(l.strips.a_columns, c.a_columns);
    EXPECT_EQ(l.strips.a_rows, c.a_rows);
    EXPECT_EQ(l.strips.b_columns, c.b_columns);
    EXPECT_EQ(l.strips.b_rows, c.b_rows);
    EXPECT_EQ(l.total, c.total);
    // The expected offsets are written as short decimals, so the comparison tolerates the last
    // bits of the division but no real shift.
    EXPECT_DOUBLE_EQ(l.x_offset, c.x_offset);
    EXPECT_DOUBLE_EQ(l.y_offset, c.y_offset);
    // A turned layout has to hand back swapped cell sizes, because later steps place copies by
    // them: 80 x 55 becomes 55 wide and 80 high.
    if (c.turned) {
        EXPECT_EQ(l.up_width, c.h);
        EXPECT_EQ(l.up_height, c.w);
    }
}

class MultiUpSheetsFit : public testing::TestWithParam<fit_case> {};
TEST_P(MultiUpSheetsFit, CountsTurnsAndOffsets) { expect_layout(GetParam()); }

class MultiUpStripsFit : public testing::TestWithParam<fit_case> {};
TEST_P(MultiUpStripsFit, StripsFillTheRoomTheGridLeaves) { expect_layout(GetParam()); }

// Upright, 315 holds 3 of 80 and 450 holds 8 of 55: 24 copies, centred at (320 - 240) / 2 = 40 and
// (475 - 440) / 2 = 17.5. Turned, 5 by 5 gives 25 and wins; on a tie, as with the square page,
// upright stays. With a top margin of 10, y is 475 - 10 - 440 = 25.
INSTANTIATE_TEST_SUITE_P(
    Cases, MultiUpSheetsFit,
    testing::Values(
        fit_case{"80 x 55 upright", 80, 55, start_sheet(), 3, 8, false, 0, 0, 0, 0, 24, 40, 17.5},
        fit_case{"80 x 55 turned holds more", 80, 55,
                 with(start_sheet(), [](grid_settings& g) { g.auto_rotate = true; }), 5, 5, true, 0, 0, 0, 0, 25,
                 22.5, 37.5},
        fit_case{"a square page stays upright", 50, 50,
                 with(start_sheet(), [](grid_settings& g) { g.auto_rotate = true; }), 6, 9, false, 0, 0, 0, 0, 54,
                 10, 12.5},
        fit_case{"a height filled exactly keeps its rows", 80, 55,
                 with(start_sheet(), [](grid_settings& g) { g.print_height = 440; }), 3, 8, false, 0, 0, 0, 0, 24,
                 40, 17.5},
        fit_case{"mark room takes the eighth row", 80, 55,
                 with(start_sheet(),
                      [](grid_settings& g) {
                          g.print_height = 440;
                          // The allowance counts at both ends: 8 * 55 + 2 * 2 = 444 exceeds 440.
                          // Seven rows take 385, which moves the centred offset to (475 - 385) / 2
                          // = 45.
                          g.allowance = 2;
                      }),
                 3, 7, false, 0, 0, 0, 0, 21, 40, 45},
        fit_case{"a left margin of 0 is a margin, not centring", 80, 55,
                 with(start_sheet(), [](grid_settings& g) { g.left_margin = 0; }), 3, 8, false, 0, 0, 0, 0, 24, 0,
                 17.5},
        fit_case{"a top margin hangs the grid from the top", 80, 55,
                 with(start_sheet(), [](grid_settings& g) { g.top_margin = 10; }), 3, 8, false, 0, 0, 0, 0, 24, 40,
                 25},
        fit_case{"a page larger than the print area gives no copy", 400, 55, start_sheet(), 0, 8, false, 0, 0, 0,
                 0, 0, 160, 17.5}));

// Strips hold turned copies in the room left over. For 80 x 55 the grid leaves 75 mm of width,
// enough for one column of 55 with 450 / 80 = 5 rows, so 24 + 5 = 29. Grid and strip are centred
// together: (320 - 240 - 55) / 2 = 12.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, MultiUpStripsFit,
    testing::Values(
        fit_case{"mixed 80 x 55: strip A beside the grid", 80, 55,
                 with(start_sheet(), [](grid_settings& g) { g.mixed = true; }), 3, 8, false, 1, 5, 0, 0, 29, 12.5,
                 17.5},
        fit_case{"mixed 50 x 80: strip B above the grid", 50, 80,
                 with(start_sheet(), [](grid_settings& g) { g.mixed = true; }), 6, 5, false, 0, 0, 3, 1, 33, 10,
                 12.5},
        fit_case{"a top margin does not move with strip B", 50, 80,
                 with(start_sheet(),
                      [](grid_settings& g) {
                          g.mixed = true;
                          g.top_margin = 10;
                      }),
                 6, 5, false, 0, 0, 3, 1, 33, 10, 65},
        fit_case{"mixed, a page too wide for strip A", 100, 55,
                 with(start_sheet(), [](grid_settings& g) { g.mixed = true; }), 3, 8, false, 0, 0, 0, 0, 24, 10,
                 17.5},
        fit_case{"free width of one turned copy and a gutter gives one column", 80, 55,
                 with(start_sheet(),
                      [](grid_settings& g) {
                          g.mixed = true;
                          g.gutter_x = 5;
                          // Leaves exactly 60 beside the grid: the gutter of 5 that parts the
                          // strip from it and one turned copy of 55. The offset is then (320 - 250
                          // - 60) / 2 = 5.
                          g.print_width = 3 * 80 + 2 * 5 + 55 + 5;
                      }),
                 3, 8, false, 1, 5, 0, 0, 29, 5, 17.5},
        fit_case{"both strips fit: the larger, strip A, is kept", 50, 50,
                 with(start_sheet(),
                      [](grid_settings& g) {
                          g.sheet_width = 360;
                          g.sheet_height = 460;
                          g.print_width = 352;
                          g.print_height = 452;
                          // Seven columns would need 350 + 4 = 354 against 352, so 6 remain with
                          // 52 mm to spare. Strip A adds 8 copies where strip B would add 6,
                          // giving 48 + 8 = 56; the next case swaps the two directions.
                          g.allowance = 2;
                          g.mixed = true;
                      }),
                 6, 8, false, 1, 8, 0, 0, 56, 5, 30},
        fit_case{"both strips fit: the larger, strip B, is kept", 50, 50,
                 with(start_sheet(),
                      [](grid_settings& g) {
                          g.sheet_width = 460;
                          g.sheet_height = 360;
                          g.print_width = 452;
                          g.print_height = 352;
                          g.allowance = 2;
                          g.mixed = true;
                      }),
                 8, 6, false, 0, 0, 8, 1, 56, 30, 5}));

TEST(MultiUpSheetsRoom, NoSizeOrACancellingGutterIsRefused)
{
    grid_settings g = start_sheet();
    EXPECT_TRUE(qv::grid_has_room(80, 55, g));
    // A cell without a positive size gives the fit nothing to count by, so it is refused before
    // any layout is tried.
    EXPECT_FALSE(qv::grid_has_room(0, 0, g));
    EXPECT_FALSE(qv::grid_has_room(80, -55, g));
    // Cell plus gutter is 80 - 80 = 0, so a walk would put one copy on top of another.
    g.gutter_x = -80;
    EXPECT_FALSE(qv::grid_has_room(80, 55, g));
    // A turned copy steps by its height: -55 only matters when turned copies are tried.
    g.gutter_x = -55;
    EXPECT_TRUE(qv::grid_has_room(80, 55, g));
    // Mixed layouts try turned copies, whose step across is 55 - 55 = 0, so a gutter accepted a
    // moment ago is refused now.
    g.mixed = true;
    EXPECT_FALSE(qv::grid_has_room(80, 55, g));
}

TEST(MultiUpSheetsWalk, PositionsAreRunningSumsWithAnOptionalCentreMargin)
{
    // The rows of an A4 work-and-tumble grid: 20 mm up, cells of 297 mm,
    // a 6 mm gutter and a 12 mm centre margin after row 2 (all in points).
    qv::cell_walk w;
    w.x0 = 28.35;
    w.y0 = 56.69;
    w.cell_width = 595.28;
    w.gutter_x = 14.17;
    w.cell_height = 841.89;
    w.gutter_y = 17.01;
    w.columns = 2;
    w.rows = 4;
    w.centre_after_row = 2;
    // The centre margin stands in place of the gutter: row 3 starts at 915.59 + 841.89 + 34.02 =
    // 1791.50, without another 17.01.
    w.centre_y = 34.02;
    const auto cells = qv::walk_cells(w);
    // Stops the test here if the count is wrong, since cells are indexed directly below.
    ASSERT_EQ(cells.size(), 8u);
    const double rows_y[] = {56.69, 915.59, 1791.50, 2650.40};
    for (const auto& cell : cells) {
        // Rows and columns are numbered from 1, hence the - 1. The tolerance covers what adding
        // steps one after another loses against the decimal literals.
        EXPECT_NEAR(cell.y, rows_y[cell.row - 1], 1e-9) << cell.row;
        EXPECT_NEAR(cell.x, cell.column == 1 ? 28.35 : 637.80, 1e-9);
    }
    // Callers that number their slots by position depend on this order: the second cell is the
    // second column of row 1.
    EXPECT_EQ(cells[1].row, 1); // rows outside, columns inside
    EXPECT_EQ(cells[1].column, 2);

    // Mirrored: negative steps walk left from the first column.
    w.cell_width = -100;
    w.gutter_x = -10;
    // 0 names no row, so the centre margin is switched off although centre_y keeps its value.
    w.centre_after_row = 0;
    const auto mirrored = qv::walk_cells(w);
    EXPECT_NEAR(mirrored[1].x, 28.35 - 110, 1e-9);

    // No rows must give an empty walk rather than a first cell.
    w.rows = 0;
    EXPECT_TRUE(qv::walk_cells(w).empty());
}

} // namespace
