// The placed-copy rule on reported sheets: what passes at the sheet's edges
// and between neighbours, and what refuses.
#include <cmath>

#include <gtest/gtest.h>

#include "pdf/imposition/placed_copies.h"

namespace {

using qv::placed_copy;
using qv::placed_sheet;

struct rule_case {
    const char* what;
    placed_sheet sheet;
    std::size_t pages;
    // "" when the rule holds. A literal, not a std::string: GCC 12 at -O2
    // takes the copies of a case built before a throwing string for unset.
    const char* fault;
};
void PrintTo(const rule_case& c, std::ostream* os) { *os << c.what; }

class PlacedCopyRule : public testing::TestWithParam<rule_case> {};

TEST_P(PlacedCopyRule, HoldsOnlyForCopiesOnTheSheetInCellsOfTheirOwn)
{
    qv::placed_copies_check check(GetParam().pages);
    check.add_sheet(GetParam().sheet);
    EXPECT_EQ(check.finish(), std::string(GetParam().fault));
}

const char* const small = qv::sheet_too_small;
const char* const overlap = "Copies would overlap on the sheet.";

const rule_case rule_cases[] = {
    {"two copies edge to edge filling the sheet", {100, 50, {{0, 0, 50, 50, 0}, {50, 0, 100, 50, 1}}}, 2, ""},
    {"rounding drift past the edge is allowed", {100, 50, {{-0.4, 0, 50, 50.4, 0}}}, 1, ""},
    {"a copy a point past the right edge", {100, 50, {{51, 0, 101, 50, 0}}}, 1, small},
    {"a copy below the sheet", {100, 50, {{0, -10, 50, 40, 0}}}, 1, small},
    {"a sheet 0 wide", {0, 50, {{0, 0, 0, 50, 0}}}, 1, small},
    {"a sheet without a place", {100, 50, {}}, 1, small},
    {"a sheet of blank places only", {100, 50, {}, 4}, 0, ""},
    {"neighbours sharing a hundredth of a point", {100, 50, {{0, 0, 50.01, 50, 0}, {50, 0, 100, 50, 0}}}, 1, ""},
    {"neighbours sharing a point", {100, 50, {{0, 0, 51, 50, 0}, {50, 0, 100, 50, 0}}}, 1, overlap},
    {"one copy inside another", {100, 100, {{0, 0, 100, 100, 0}, {10, 10, 20, 20, 1}}}, 2, overlap},
    {"copies over each other in one column", {100, 300, {{0, 0, 10, 100, 0}, {0, 99, 10, 199, 0}}}, 1, overlap},
    {"a copy of no size", {100, 50, {{10, 10, 10, 20, 0}}}, 1, small},
    {"a copy of infinite size", {100, 50, {{0, 0, HUGE_VAL, 20, 0}}}, 1, small},
    {"a page never placed", {100, 50, {{0, 0, 50, 50, 0}}}, 2, "Page 2 would not be placed."},
};
INSTANTIATE_TEST_SUITE_P(Sheets, PlacedCopyRule, testing::ValuesIn(rule_cases));

// A quarter turn as rotation_matrix writes it keeps the copy's box where the
// writers' translations put it.
TEST(PlacedCopyBox, TurnsAsTheWritersTurn)
{
    const placed_copy clockwise = qv::turned_copy(10, 10 + 30, 90, 30, 20, 0); // upright 30 x 20
    EXPECT_DOUBLE_EQ(clockwise.left, 10);
    EXPECT_DOUBLE_EQ(clockwise.right, 30);
    EXPECT_DOUBLE_EQ(clockwise.bottom, 10);
    EXPECT_DOUBLE_EQ(clockwise.top, 40);
    const placed_copy half = qv::turned_copy(10 + 30, 10 + 20, 180, 30, 20, 0);
    EXPECT_DOUBLE_EQ(half.left, 10);
    EXPECT_DOUBLE_EQ(half.top, 30);
    const placed_copy anticlockwise = qv::turned_copy(10 + 20, 10, 270, 30, 20, 0);
    EXPECT_DOUBLE_EQ(anticlockwise.left, 10);
    EXPECT_DOUBLE_EQ(anticlockwise.top, 40);
    const placed_copy cut = qv::trimmed(anticlockwise, 2);
    EXPECT_DOUBLE_EQ(cut.left, 12);
    EXPECT_DOUBLE_EQ(cut.top, 38);
}

} // namespace
