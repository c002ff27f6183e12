/*
 * Checks how many cells of one size fit in a length once gutters and a fixed room are taken off,
 * with one table of inputs and expected counts. INSTANTIATE_TEST_SUITE_P hands its rows to a
 * single test body, which passes the fields to count_fit in order and compares the result exactly.
 * A new rule therefore needs a new row, not new code, and the row's text names the case that
 * failed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pdf/imposition/count_fit.h"

namespace {

struct count_case {
    const char* what;
    double length, size, gutter, fixed;
    // Gutters the cells go without: 3 columns with 2 missing have one gutter, so 3 * 85 + 3 + 14 =
    // 272 fits in 315, while a fourth column does not.
    int missing_gutters;
    // 0, a negative value or NaN makes count_fit search; a request such as 2.7 is cut to 2 without
    // looking at the length.
    double requested;
    long count;
};

void PrintTo(const count_case& c, std::ostream* os) { *os << c.what; }

class CountFit : public testing::TestWithParam<count_case> {};

TEST_P(CountFit, LargestCountThatFitsNeverBelowZero)
{
    const auto& c = GetParam();
    EXPECT_EQ(qv::count_fit(c.length, c.size, c.gutter, c.fixed, c.missing_gutters, c.requested), c.count);
}

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

// A gutter of -1000 must not raise the count: 315 holds 3 cells of 80, as it would with no gutter.
INSTANTIATE_TEST_SUITE_P(
    Cases, CountFit,
    testing::Values(
        count_case{"3 cards of 85.6 across 315", 315, 85.6, 0, 0, 1, 0, 3},
        count_case{"8 rows of 55 down 450", 450, 55, 0, 0, 1, 0, 8},
        count_case{"mark room takes the eighth row", 440, 55, 0, 2, 1, 0, 7},
        count_case{"equality fits", 450, 90, 0, 0, 1, 0, 5},
        count_case{"work and turn: 3 columns of 85 with 3 mm gutters and a 10 centre margin", 315, 85, 3, 14, 2, 0, 3},
        count_case{"a requested count is taken without a test", 100, 60, 0, 0, 1, 4, 4},
        count_case{"a fractional request is made whole", 100, 60, 0, 0, 1, 2.7, 2},
        count_case{"a negative request searches", 315, 85.6, 0, 0, 1, -2, 3},
        count_case{"nothing fits", 50, 85.6, 0, 0, 1, 0, 0},
        count_case{"marks alone exceed the length", 100, 10, 0, 500, 1, 0, 0},
        count_case{"a size of 0", 100, 0, 0, 0, 1, 0, 0},
        count_case{"a negative size", 100, -5, 0, 0, 1, 0, 0},
        count_case{"a gutter that cancels the size stops at the cap", 100, 1e-9, -1e-9, 0, 1, 0, qv::max_grid_count},
        count_case{"a huge negative gutter", 315, 80, -1000, 0, 1, 0, 3},
        count_case{"an endless length", inf, 10, 0, 0, 1, 0, 0},
        count_case{"a NaN size", 100, nan, 0, 0, 1, 0, 0},
        count_case{"a NaN request searches", 315, 85.6, 0, 0, 1, nan, 3},
        count_case{"a huge request is capped", 100, 10, 0, 0, 1, 1e30, qv::max_grid_count},
        count_case{"a tiny size with a gutter is capped quickly", 1e12, 1e-3, 1, 0, 1, 0, qv::max_grid_count}));

} // namespace
