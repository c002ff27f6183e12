/*
 * Checks the PDF drawing operators that the content functions return as text, mostly by exact
 * comparison, so blanks, carriage returns and the number of decimals all count. The tests build on
 * each other's pieces: the circle path reappears inside the register mark, and the register mark
 * opens the colour bar. The unit preference is shared state in qv::settings(), so tests that
 * change it reset the settings when they finish. The colour bar is also taken apart again, to
 * count its patches and compare their colours.
 */
#include <gtest/gtest.h>

#include <vector>

#include "pdf/content.h"
#include "pdf/settings.h"

namespace {

// Counts matches that do not overlap, as each search resumes after the last match. `what` must not
// be empty, or the search would never advance.
int count_of(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// The fill colours of the patches of one side, in drawing order.
std::vector<std::string> patch_colours(const std::string& side)
{
    // Each patch is written on one line as its colour, two blanks and the rectangle. The search
    // text begins with those two blanks, so the slice from the last carriage return up to the
    // match is the colour alone, such as "1 0 0 0 k".
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t at = side.find("  -5.67 -5.67 11.34 11.34 re f", start); at != std::string::npos;
         at = side.find("  -5.67 -5.67 11.34 11.34 re f", start)) {
        const std::size_t line = side.rfind('\r', at);
        out.push_back(side.substr(line == std::string::npos ? 0 : line + 1, at - (line == std::string::npos ? 0 : line + 1)));
        start = at + 1;
    }
    return out;
}

const std::string circle_8_5 = "1 0 0 1 -4.250 -4.250 cm\r"
                               "0 4.250 m\r"
                               "0 6.597 1.903 8.500 4.250 8.500 c\r"
                               "6.597 8.500 8.500 6.597 8.500 4.250 c\r"
                               "8.500 1.903 6.597 0 4.250 0 c\r"
                               "1.903 0 0 1.903 0 4.250 c ";

} // namespace

TEST(Content, SineAndCosine)
{
    // Results are rounded to four decimals, so the cosine of 30 degrees, 0.86602..., is expected
    // as 0.866.
    EXPECT_DOUBLE_EQ(qv::sin_degrees(30), 0.5);
    EXPECT_DOUBLE_EQ(qv::cos_degrees(30), 0.866);
    EXPECT_DOUBLE_EQ(qv::sin_degrees(45), 0.7071);
    EXPECT_DOUBLE_EQ(qv::cos_degrees(45), 0.7071);
    EXPECT_DOUBLE_EQ(qv::sin_degrees(90), 1);
    EXPECT_EQ(qv::cos_degrees(90), 0); // about 1.3 millionths before rounding
}

TEST(Content, Matrices)
{
    // Positive angles turn clockwise: 90 takes (x, y) to (y, -x). The placement then shifts the
    // turned page back into the positive quadrant, so for 612 by 792 at 90 the point (x, y) lands
    // on (y, 612 - x), and at 270 on (792 - y, x). At 0 the placement writes nothing.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {qv::rotation_matrix(0), "1 0 0 1 0 0 cm "},
        {qv::rotation_matrix(45), "0.7071 -0.7071 0.7071 0.7071 0 0 cm "},
        {qv::rotation_matrix(90), "0 -1 1 0 0 0 cm "},
        {qv::rotation_matrix(180), "-1 0 0 -1 0 0 cm "},
        {qv::rotation_matrix(270), "0 1 -1 0 0 0 cm "},
        {qv::rotation_matrix(-90), "0 1 -1 0 0 0 cm "},
        {qv::translate_matrix(100, -4.25), "1 0 0 1 100.00 -4.25 cm "},
        {qv::translate_matrix(0, 0), "1 0 0 1 0.00 0.00 cm "},
        {qv::translate_matrix(-12.5, 3.1), "1 0 0 1 -12.50 3.10 cm "},
        {qv::placement_matrix(612, 792, 0), ""},
        {qv::placement_matrix(612, 792, 45), "0.7071 -0.7071 0.7071 0.7071 0 0 cm "},
        {qv::placement_matrix(612, 792, 90), "1 0 0 1 0.000 612.000 cm 0 -1 1 0 0 0 cm "},
        {qv::placement_matrix(612, 792, 180), "1 0 0 1 612.000 792.000 cm -1 0 0 -1 0 0 cm "},
        {qv::placement_matrix(612, 792, 270), "1 0 0 1 792.000 0.000 cm 0 1 -1 0 0 0 cm "},
        {qv::placement_matrix(595.276, 841.89, -90), "1 0 0 1 841.890 0.000 cm 0 1 -1 0 0 0 cm "},
        {qv::placement_matrix(612, 792, -180), "-1 0 0 -1 0 0 cm "},
        {qv::placement_matrix(612, 792, 360), "1 0 0 1 0 0 cm "},
    };
    for (const auto& [got, want] : cases)
        EXPECT_EQ(got, want);
}

TEST(Content, LinesInPointsAndInEachUnit)
{
    EXPECT_EQ(qv::stroke_line(0, 0, 10.5, -3), "0 0 m 10.5 -3 l s ");
    EXPECT_EQ(qv::stroke_line(1.25, 700, 0.001, 2), "1.25 700 m 0.001 2 l s ");
    // stroke_line_units takes its unit from the shared settings, not from an argument, so they are
    // reset before the loop and again after it, to keep the last unit from reaching later tests.
    qv::reset_settings();
    const std::vector<std::pair<std::string, std::string>> units = {
        {"mm", "2.83 0 m 5.67 -1.42 l s "},
        {"in", "72 0 m 144 -36 l s "},
        {"cm", "28.35 0 m 56.69 -14.17 l s "},
    };
    for (const auto& [unit, want] : units) {
        qv::settings().pref_unit = unit;
        EXPECT_EQ(qv::stroke_line_units(1, 0, 2, -0.5), want) << unit;
    }
    qv::reset_settings();
}

TEST(Content, CirclePath)
{
    EXPECT_EQ(qv::circle_path(0, 0, 8.5), circle_8_5);
    // The third argument is the diameter: 20 around (100, 50) moves the origin to (90, 40) and
    // gives a radius of 10.
    EXPECT_EQ(qv::circle_path(100, 50, 20), "1 0 0 1 90.000 40.000 cm\r"
                                            "0 10.000 m\r"
                                            "0 15.523 4.477 20.000 10.000 20.000 c\r"
                                            "15.523 20.000 20.000 15.523 20.000 10.000 c\r"
                                            "20.000 4.477 15.523 0 10.000 0 c\r"
                                            "4.477 0 0 4.477 0 10.000 c ");
}

TEST(Content, RegisterMark)
{
    qv::reset_settings();
    // The circle stands in its own q and Q because its path starts with a matrix, which would
    // otherwise shift the two cross lines. The turn comes before all of this, so the whole mark
    // turns together.
    const std::string target_tail = "q 1 1 1 1 K .25 w " + circle_8_5 + " s Q\r" +
                                    "1 1 1 1 K .25 w -11.34 0 m 11.34 0 l s\r" + ".25 w 0 -5.67 m 0 5.67 l s\r";
    EXPECT_EQ(qv::register_mark(100, 200, 0),
              "q 1 0 0 1 100.00 200.00 cm " + target_tail + "1 0 0 1 14.17 0.00 cm \r Q\r");
    EXPECT_EQ(qv::register_mark(100, 200, 90),
              "q 1 0 0 1 100.00 200.00 cm  0 -1 1 0 0 0 cm  " + target_tail + "1 0 0 1 14.17 0.00 cm \r Q\r");
}

TEST(Content, MarksIgnoreAndKeepTheUnit)
{
    // The marks are first drawn under mm and must come out the same under the other units, even an
    // empty one. The preference must also read the same after each call.
    qv::reset_settings();
    qv::settings().pref_unit = "mm";
    const std::string mark = qv::register_mark(30, 40, 90);
    const std::string bar = qv::color_bar(300, 40, 0, 200);
    for (const char* unit : {"in", "cm", "mm", "", "pt"}) {
        qv::settings().pref_unit = unit;
        EXPECT_EQ(qv::register_mark(30, 40, 90), mark) << unit;
        EXPECT_EQ(qv::color_bar(300, 40, 0, 200), bar) << unit;
        EXPECT_EQ(qv::settings().pref_unit, unit);
    }
    qv::reset_settings();
}

TEST(Content, ColorBarShape)
{
    // A length of 0 still gives one patch on each side.
    const std::string bar = qv::color_bar(100, 200, 0, 0);
    const std::string patch_right = "1 0 0 0 k  -5.67 -5.67 11.34 11.34 re f 1 0 0 1 11.34 0.00 cm \r";
    const std::string patch_left = "1 0 0 0 k  -5.67 -5.67 11.34 11.34 re f 1 0 0 1 -11.34 0.00 cm \r";
    // The last Q closes the q that the register mark opens, since each side already closes its
    // own.
    const std::string sides = "q 1 0 0 1 19.84 0.00 cm \r" + patch_right + " Q\r" + "q 1 0 0 1 -19.84 0.00 cm \r" +
                              patch_left + " Q\r" + " Q\r";
    // The bar must begin exactly as the register mark does, up to where the sides take over; the
    // balance check below then shows that no q is left open.
    EXPECT_EQ(bar, qv::register_mark(100, 200, 0).substr(0, bar.size() - sides.size()) + sides);
    EXPECT_EQ(count_of(bar, "q "), count_of(bar, " Q"));
    // The turn is written once, ahead of the mark, and the patches on both sides inherit it.
    EXPECT_EQ(count_of(qv::color_bar(0, 0, 30, 500), "cm  0.866 -0.5 0.5 0.866 0 0 cm  q"), 1);
}

TEST(Content, ColorBarPatchCounts)
{
    const double step = 11.34;
    const double first = 19.84;
    struct row {
        double length;
        std::size_t per_side;
    };
    // Patch n, counted from 0, is centred 19.84 + 11.34 n from the middle. A side ends with the
    // first patch beyond half the length: for 150 the fifth is at 65.20 and the sixth at 76.54,
    // past 75. A new cycle of six begins only if its first patch falls within half: the
    // thirteenth, at 155.92, is outside 150 but inside 160.
    const std::vector<row> rows = {
        {0, 1},
        {-50, 1},
        {39, 1},                                     // shorter than twice 7 mm
        {150, 6},                                    // the sixth patch lies beyond 75 and ends the side
        {280, 12},                                   // a cycle of full colours and one of tints
        {300, 12},                                   // a third cycle is not begun
        {320, 14},                                   // the third cycle starts again with cyan and magenta
        {2 * (first + step), 3},                     // a patch exactly at half the length goes on
        {2 * (first + step + step + step + step + step), 6}, // ... but starts no new cycle
    };
    const std::vector<std::string> full = {"1 0 0 0 k", "0 1 0 0 k", ".65 .57 .50 0 k",
                                           "0 0 0 .7 k", "0 0 1 0 k", "0 0 0 1 k"};
    const std::vector<std::string> tint = {".5 0 0 0 k", "0 .5 0 0 k", ".27 .20 .18 0 k",
                                           "0 0 0 .3 k", "0 0 .5 0 k", "0 0 0 .5 k"};
    for (const auto& r : rows) {
        const std::string bar = qv::color_bar(0, 0, 0, r.length);
        // The left side's opening matrix is where the bar is cut in two; without the check that it
        // was found, substr would throw.
        const std::size_t left = bar.find("q 1 0 0 1 -19.84 0.00 cm \r");
        ASSERT_NE(left, std::string::npos);
        const auto right_colours = patch_colours(bar.substr(0, left));
        const auto left_colours = patch_colours(bar.substr(left));
        EXPECT_EQ(right_colours.size(), r.per_side) << r.length;
        EXPECT_EQ(left_colours, right_colours) << r.length; // mirrored colour for colour, cyan first
        // Six full colours alternate with six tints: patch 7 is tint[1], and patch 13 is full[1]
        // again.
        for (std::size_t i = 0; i < right_colours.size(); ++i)
            EXPECT_EQ(right_colours[i], ((i / 6) % 2 ? tint : full)[i % 6]) << r.length << " patch " << i;
        EXPECT_EQ(bar.substr(bar.size() - 6), " Q\r Q\r");
    }
}
