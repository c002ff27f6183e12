// Cases planted for the check of the suite runner (skip_report_check.cmake):
// never an entry of the real run, whose summary they would fail.
#include <cstdlib>

#include <gtest/gtest.h>

namespace {

TEST(AllSkipped, First) { GTEST_SKIP() << "planted skip"; }
TEST(AllSkipped, Second) { GTEST_SKIP() << "planted skip"; }

TEST(SomeSkipped, Passes) { EXPECT_EQ(1 + 1, 2); }
TEST(SomeSkipped, Skips) { GTEST_SKIP() << "planted skip"; }

TEST(SkipBesideFailure, Skips) { GTEST_SKIP() << "planted skip"; }
TEST(SkipBesideFailure, Fails) { ADD_FAILURE() << "planted failure"; }

// A case that ends the program with a passing status: the case after it never runs.
TEST(EndsEarly, Exits) { std::exit(0); }
TEST(EndsEarly, NeverRuns) { EXPECT_EQ(1 + 1, 2); }

} // namespace
