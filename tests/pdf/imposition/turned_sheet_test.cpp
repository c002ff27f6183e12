// Work-and-tumble and work-and-turn sheets: counts, the rotated alternative,
// the grid's place round the centre margin, and which page goes in which slot.
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

#include "pdf/imposition/turned_sheet.h"

namespace {

using qv::turned_method;
using qv::turned_settings;

// Millimetres: sheet 320 x 475, print 315 x 450, marks 1 + 1, gutters 0.
turned_settings start_sheet()
{
    turned_settings s;
    s.sheet_width = 320;
    s.sheet_height = 475;
    s.print_width = 315;
    s.print_height = 450;
    s.allowance = s.side_allowance = s.top_allowance = 2;
    return s;
}

// The settings are taken by value, so a change made for one case stays out of the others.
turned_settings with(turned_settings s, void (*change)(turned_settings&))
{
    change(s);
    return s;
}

struct grid_case {
    const char* what;
    turned_method method;
    double w, h;
    turned_settings s;
    long columns, rows;
    bool rotated;
};
void PrintTo(const grid_case& c, std::ostream* out) { *out << c.what; }

class MultiUpTumbleGrid : public testing::TestWithParam<grid_case> {};

// Each front needs its back on the same sheet, so a turn sheet needs an even number of columns and
// a tumble sheet an even number of rows; an odd one is dropped.
TEST_P(MultiUpTumbleGrid, CountsPairsAndTakesTheRotatedGridOnlyWhenItHoldsMore)
{
    const auto& c = GetParam();
    const auto l = qv::fit_turned_sheet(c.method, c.w, c.h, c.s);
    EXPECT_EQ(l.columns, c.columns);
    EXPECT_EQ(l.rows, c.rows);
    EXPECT_EQ(l.rotated, c.rotated);
    EXPECT_EQ(l.ups() % 2, 0);
}

// In the first case 315 / 85 gives three columns, made even to two, and 450 / 55 gives eight rows:
// 16 ups. Rotated, 315 / 55 gives five columns, made even to four, and 450 / 85 gives five rows:
// 20 ups, so the rotated grid is taken. A4 gives no ups either way, and a tie keeps the upright
// grid.
INSTANTIATE_TEST_SUITE_P(
    Cases, MultiUpTumbleGrid,
    testing::Values(
        grid_case{"85 x 55 turn: the turned 4 x 5 over 2 x 8", turned_method::turn, 85, 55, start_sheet(), 4, 5,
                  true},
        grid_case{"85 x 55 tumble: 3 x 8", turned_method::tumble, 85, 55, start_sheet(), 3, 8, false},
        grid_case{"A4 turn: one column either way, made even to none", turned_method::turn, 210, 297,
                  start_sheet(), 0, 1, false},
        grid_case{"148 x 210, two columns asked: the turned 2 x 3", turned_method::turn, 148, 210,
                  with(start_sheet(), [](turned_settings& s) { s.columns_requested = 2; }), 2, 3, true},
        grid_case{"three columns asked give two", turned_method::turn, 85, 55,
                  with(start_sheet(),
                       [](turned_settings& s) {
                           s.columns_requested = 3;
                           // A height of 60 holds one row of 55 and none of 85, so the rotated
                           // grid cannot win and the column count alone is tested.
                           s.print_height = 60;
                       }),
                  2, 1, false},
        grid_case{"five rows asked give four", turned_method::tumble, 85, 55,
                  with(start_sheet(), [](turned_settings& s) { s.rows_requested = 5; }), 3, 4, false},
        grid_case{"a centre margin takes the second pair of columns", turned_method::turn, 60, 55,
                  with(start_sheet(),
                       [](turned_settings& s) {
                           s.allowance = s.side_allowance = s.top_allowance = 0;
                           s.print_width = 245; // four fit without the margin
                           s.print_height = 58;
                           // 245 - 10 leaves 235, which is room for three columns of 60, made even
                           // to two.
                           s.centre_margin = 10;
                       }),
                  2, 1, false},
        grid_case{"640 x 450 with A4 takes the rotated 2 x 2", turned_method::turn, 210, 297,
                  with(start_sheet(),
                       [](turned_settings& s) {
                           s.allowance = s.side_allowance = s.top_allowance = 0;
                           s.print_width = 640;
                           // Rotated, 2 * 297 + 8 = 602 fits in 640 and 2 * 210 + 5 = 425 fits in
                           // 450. Upright there is room for one row of 297, so the rotated grid
                           // holds twice as many.
                           s.gutter_x = 5;
                           s.gutter_y = 8;
                       }),
                  2, 2, true}));

// A gutter belongs to a side of the page and turns with it: the 8 between rows of upright pages
// stands between columns once the pages are rotated.
TEST(MultiUpTumbleGrid, RotatedCellsExchangeSizesAndGutters)
{
    auto s = start_sheet();
    s.allowance = s.side_allowance = s.top_allowance = 0;
    s.print_width = 640;
    s.gutter_x = 5;
    s.gutter_y = 8;
    const auto l = qv::fit_turned_sheet(turned_method::turn, 210, 297, s);
    EXPECT_EQ(l.up_w, 297);
    EXPECT_EQ(l.up_h, 210);
    EXPECT_EQ(l.gutter_x, 8);
    EXPECT_EQ(l.gutter_y, 5);
}

TEST(MultiUpTumbleRoom, NoSizeOrACancellingGutterIsRefused)
{
    auto s = start_sheet();
    EXPECT_TRUE(qv::turned_sheet_has_room(turned_method::tumble, 85, 55, s));
    EXPECT_FALSE(qv::turned_sheet_has_room(turned_method::turn, 0, 0, s));
    // A cell of 85 with this gutter would advance by a negative step, from which no count of
    // columns can be made.
    s.gutter_x = -1000;
    EXPECT_FALSE(qv::turned_sheet_has_room(turned_method::tumble, 85, 55, s));
    s.gutter_x = 0;
    s.gutter_y = -60; // cancels a rotated cell's width only
    EXPECT_FALSE(qv::turned_sheet_has_room(turned_method::turn, 85, 55, s));
}

TEST(MultiUpTumbleOffsets, CentreMarginAndMarginsPlaceTheHalves)
{
    // Tumble, nothing typed: a quarter of the free height below, half between, a quarter above.
    const auto tumble = qv::fit_turned_sheet(turned_method::tumble, 85, 55, start_sheet());
    // The free height is 475 - 440 = 35, taken from the sheet and not from the print height of
    // 450. The grid starts at 8.75, and 17.5 lies between its halves. The equal quarters above and
    // below make the grid fall on itself when the sheet is tumbled.
    const double free_y = 475 - 8 * 55; // no gutters
    EXPECT_DOUBLE_EQ(tumble.grid_bottom, free_y / 4);
    EXPECT_DOUBLE_EQ(tumble.centre_margin, free_y / 2);
    EXPECT_DOUBLE_EQ(tumble.grid_left, (320 - 3 * 85) / 2.0);

    // A typed top margin leaves a tumble grid centred.
    auto topped = start_sheet();
    topped.top_margin = 30;
    EXPECT_DOUBLE_EQ(qv::fit_turned_sheet(turned_method::tumble, 85, 55, topped).grid_bottom, tumble.grid_bottom);

    // Turn: a typed left margin adds the mark room, then gives half to the centre.
    auto left = start_sheet();
    left.left_margin = 10;
    left.allowance = 5;
    const auto turn = qv::fit_turned_sheet(turned_method::turn, 85, 55, left);
    // (10 + 5) / 2 = 7.5 stays at the edge; the same amount from each half meets in the middle and
    // makes the 15 below.
    EXPECT_DOUBLE_EQ(turn.grid_left, 7.5);
    EXPECT_DOUBLE_EQ(turn.centre_margin, 15);
    left.centre_margin = 4;
    // With a typed centre margin nothing is shared out, so the left edge keeps the whole 10 + 5.
    EXPECT_DOUBLE_EQ(qv::fit_turned_sheet(turned_method::turn, 85, 55, left).grid_left, 15);

    // Pages centred in cells of their own: the gutter becomes twice the offset.
    auto cells = start_sheet();
    cells.sheet_width = 100;
    cells.print_width = 100;
    cells.allowance = cells.side_allowance = cells.top_allowance = 0;
    cells.centre_page = true;
    const auto centred = qv::fit_turned_sheet(turned_method::tumble, 40, 55, cells);
    // Each cell is 100 / 2 = 50 wide, so a page of 40 stands 5 in from both sides of it, and two
    // neighbouring offsets make a gutter of 10.
    ASSERT_EQ(centred.columns, 2);
    EXPECT_DOUBLE_EQ(centred.grid_left, 5);
    EXPECT_DOUBLE_EQ(centred.gutter_x, 10);
}

struct slot_case {
    const char* what;
    turned_method method;
    long columns, rows;
    long pages;
    // An index into the page list, counted from 0: with 8 the sheet starts at page 9.
    std::size_t first;
    // When the pages run out, false repeats the last pair in the slots left over and true puts 0
    // there.
    bool fill_blanks;
    std::vector<long> front, back;
};
void PrintTo(const slot_case& c, std::ostream* out) { *out << c.what; }

class MultiUpTumbleSlots : public testing::TestWithParam<slot_case> {};

TEST_P(MultiUpTumbleSlots, EveryBackLiesOppositeItsFront)
{
    const auto& c = GetParam();
    qv::turned_sheet_layout l;
    l.columns = c.columns;
    l.rows = c.rows;
    std::vector<long> numbers(static_cast<std::size_t>(c.pages));
    // The pages run from 1 and are taken in pairs, so odd numbers are fronts and even numbers are
    // their backs.
    std::iota(numbers.begin(), numbers.end(), 1);
    const auto slots = qv::fill_turned_slots(c.method, l, numbers, c.first, c.fill_blanks);
    EXPECT_EQ(slots.front, c.front);
    EXPECT_EQ(slots.back, c.back);
}

// Tumbling brings the top row onto the bottom one, so the back of 1 stands in the top row and the
// backs read 6 8, then 2 4. Turning brings the last column onto the first, so a row reads 1 3 4 2.
// Blanks are mirrored too: with 9 alone on the front, the tumble backs are 0 0 10 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, MultiUpTumbleSlots,
    testing::Values(
        // Drawn bottom row up: 1 3 | 5 7 | 6 8 | 2 4.
        slot_case{"tumble 2 x 4 on 8 pages", turned_method::tumble, 2, 4, 8, 0, false, {1, 3, 5, 7}, {6, 8, 2, 4}},
        // Drawn row by row: 1 3 4 2 / 5 7 8 6.
        slot_case{"turn 4 x 2 on 8 pages", turned_method::turn, 4, 2, 8, 0, false, {1, 3, 5, 7}, {4, 2, 8, 6}},
        slot_case{"the last sheet repeats its pair", turned_method::tumble, 2, 4, 10, 8, false, {9, 9, 9, 9},
                  {10, 10, 10, 10}},
        slot_case{"the last sheet leaves blanks, mirrored", turned_method::tumble, 2, 4, 10, 8, true, {9, 0, 0, 0},
                  {0, 0, 10, 0}},
        slot_case{"turn blanks keep each row's mirror", turned_method::turn, 4, 2, 10, 8, true, {9, 0, 0, 0},
                  {0, 10, 0, 0}},
        slot_case{"one row per half: backs in front order", turned_method::tumble, 2, 2, 4, 0, false, {1, 3},
                  {2, 4}}));

} // namespace
