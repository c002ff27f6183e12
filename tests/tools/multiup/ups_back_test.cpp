// Back sides of mixed layouts: the back sheet's objects, where its copies
// lie and which cut marks they carry, and that every back copy, with the
// sheet turned over, lies behind its front copy with its head on the same edge.
#include <gtest/gtest.h>

#include "pdf/number_text.h"
#include "pdf/toolkit.h"
#include "support/pdf_check.h"
#include "ups_fixtures.h"

namespace {

using namespace upstest;
using qv::multiup::back_place;

class MultiUpBack : public ups_run_test {
protected:
    MultiUpBack()
    {
        settings.mixed = true;
        settings.back_side = true;
        settings.back_side_enabled = true;
        settings.auto_rotate = false;
    }
    // The first back sheet's content for a one-page document of w x h mm whose page is object 5.
    std::string back_sheet(double w, double h)
    {
        document({banded(mm(w), mm(h), 0.8)}, mm(w), mm(h), 5).write(dir.file("a.pdf"));
        const auto contents = sheet_contents(impose(dir.file("a.pdf"), qv::back_ups_suffix));
        return contents.empty() ? std::string() : contents[0];
    }
};

TEST_F(MultiUpBack, OnePageGivesOneSheetOfTwoObjectsAfterTheFont)
{
    settings.cut_marks = false;
    document({banded(mm(80), mm(55), 0.8)}, mm(80), mm(55), 5).write(dir.file("in.pdf"));
    const std::string bytes = impose(dir.file("in.pdf"), qv::back_ups_suffix);
    ASSERT_FALSE(bytes.empty()) << ::testing::PrintToString(rec.messages);
    EXPECT_EQ(rec.messages, std::vector<std::string>{"in_back_ups.pdf file created with 29 cards."});
    // The input's last entry is 6 and one number per page is reserved: the font is 7 to 9.
    const long root = 10;
    EXPECT_EQ(qvtest::written_object(bytes, root), "10 0 obj\r<</Type /Pages /Count 1 /Kids [\r11 0 R]>>\rendobj");
    EXPECT_NE(qvtest::written_object(bytes, 11).find("/Parent 10 0 R"), std::string::npos);
    EXPECT_NE(qvtest::written_object(bytes, 12).find("stream"), std::string::npos);
    EXPECT_EQ(qvtest::written_object(bytes, 13), "");
    EXPECT_EQ(stream_data(bytes, 12).rfind("q 1 0 0 1 644.89 49.61 cm /P5 Do\r", 0), 0u);
    const std::string out = dir.file("in_back_ups.pdf");
    EXPECT_QPDF_OK(out);
    EXPECT_EQ(qvtest::render_errors(out), "");
}

TEST_F(MultiUpBack, MarksStandInsideEachCopysGroup)
{
    // A single copy, no strips: all four pairs, in the order left, right, bottom, top.
    settings.sh_wd = settings.prt_wd = "100";
    settings.sh_ht = settings.prt_ht = "70";
    settings.inner = false;
    std::string content = back_sheet(80, 55);
    EXPECT_EQ(content, "q 1 0 0 1 28.34 21.26 cm /P5 Do\r0 0 0 1 K\r-2.83 0 m -5.67 0 l s \r"
                       "-2.83 155.91 m -5.67 155.91 l s \r229.61 0 m 232.44 0 l s \r229.61 155.91 m 232.44 155.91 l s \r"
                       "0 -2.83 m 0 -5.67 l s \r226.77 -2.83 m 226.77 -5.67 l s \r0 158.74 m 0 161.57 l s \r"
                       "226.77 158.74 m 226.77 161.57 l s \rQ\r");
    settings.cut_marks = false;
    EXPECT_EQ(back_sheet(80, 55), "q 1 0 0 1 28.34 21.26 cm /P5 Do\rQ\r");
    settings.cut_marks = true;
    settings.cut_mark_color = "None";
    EXPECT_EQ(back_sheet(80, 55), "q 1 0 0 1 28.34 21.26 cm /P5 Do\rQ\r");

    // Inner marks: eight lines a copy, main grid and strips alike.
    settings = start_settings();
    settings.mixed = settings.back_side = settings.back_side_enabled = true;
    settings.auto_rotate = false;
    settings.inner = true;
    content = back_sheet(80, 55);
    EXPECT_EQ(count_of(content, " l s \r"), 8 * 29);
    EXPECT_TRUE(qvtest::content_grammar_ok(content));
}

// Which pairs a back copy gets without inner marks, in its own frame.
struct sides_case {
    const char* what;
    back_place place;
    long row, column, rows, columns;
    long side_strip, upper_strip; // copies in the strips
    std::array<bool, 4> sides;    // left, right, bottom, top
};
void PrintTo(const sides_case& c, std::ostream* out) { *out << c.what; }

class MultiUpBackSides : public testing::TestWithParam<sides_case> {};

TEST_P(MultiUpBackSides, OuterEdgesMirrorTheFront)
{
    const auto& c = GetParam();
    qv::strip_layout strips;
    strips.a_count = c.side_strip;
    strips.b_count = c.upper_strip;
    EXPECT_EQ(qv::multiup::back_cut_sides(c.place, c.row, c.column, c.rows, c.columns, strips), c.sides);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MultiUpBackSides,
    testing::Values(
        sides_case{"a lone copy without strips: all four", back_place::main_grid, 1, 1, 1, 1, 0, 0,
                   {true, true, true, true}},
        sides_case{"the leftmost column beside a side strip: no left pair", back_place::main_grid, 1, 3, 1, 3, 5, 0,
                   {false, false, true, true}},
        sides_case{"the top row below an upper strip: no top pair", back_place::main_grid, 2, 1, 2, 1, 0, 3,
                   {true, true, false, false}},
        sides_case{"a 1 x 1 side strip: above, below and left of it", back_place::side_strip, 1, 1, 1, 1, 1, 0,
                   {true, true, true, false}},
        sides_case{"a 1 x 1 upper strip: above, right and left of it", back_place::upper_strip, 1, 1, 1, 1, 0, 1,
                   {false, true, true, true}}));

TEST_F(MultiUpBack, StripsKeepTheirPlacesBesideTheMirroredGrid)
{
    settings.cut_marks = false;
    // A 100 x 60 page with 5 mm gutters: a side strip of four rows, centred
    // on the sheet's height (30 mm up), one gutter left of the grid.
    settings.sh_wd = "400";
    settings.prt_wd = "380";
    settings.xg = settings.yg = "5";
    const std::string content = back_sheet(100, 60);
    EXPECT_NE(content.find("q 1 0 0 1 35.45 368.50 cm 0 -1 1 0 0 0 cm /P5 Do\r"), std::string::npos) << content;

    // A left margin of 0 puts column 1 against the sheet's right edge.
    settings = start_settings();
    settings.mixed = settings.back_side = settings.back_side_enabled = true;
    settings.cut_marks = false;
    settings.left_margin = "0";
    EXPECT_EQ(back_sheet(80, 55).rfind("q 1 0 0 1 680.32 49.61 cm /P5 Do\r", 0), 0u);
}

TEST_F(MultiUpBack, JobDescriptionStandsBesideTheGrid)
{
    settings.cut_marks = false;
    settings.job_desc = "JOB";
    EXPECT_EQ(back_sheet(80, 55).rfind("q 1 0 0 1 882.34 55.28 cm  0 1 -1 0 0 0 cm \r", 0), 0u);
}

// Registration: the back, mirrored left to right, shows what the front shows.
struct registration_case {
    const char* what;
    double w, h; // page, mm
    const char* sh_wd;
    const char* sh_ht;
    const char* prt_wd;
    const char* prt_ht;
    bool marks;
    long cards; // on each side
};
void PrintTo(const registration_case& c, std::ostream* out) { *out << c.what; }

class MultiUpBackRegistration : public MultiUpBack, public testing::WithParamInterface<registration_case> {};

// Three shades: paper, the page's grey, its dark band.
int shade_class(int grey) { return grey > 235 ? 0 : grey > 110 ? 1 : 2; }

TEST_P(MultiUpBackRegistration, EveryBackLiesBehindItsFrontHeadOnTheSameEdge)
{
    const auto& c = GetParam();
    settings.cut_marks = c.marks;
    settings.sh_wd = c.sh_wd;
    settings.sh_ht = c.sh_ht;
    settings.prt_wd = c.prt_wd;
    settings.prt_ht = c.prt_ht;
    const std::string in = dir.file("a.pdf");
    document({banded(mm(c.w), mm(c.h), 0.7)}, mm(c.w), mm(c.h)).write(in);
    impose(in, qv::back_ups_suffix);
    settings.back_side = false;
    impose(in);
    const std::string cards = " file created with " + std::to_string(c.cards) + " cards.";
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"a_back_ups.pdf" + cards, "a_ups.pdf" + cards}));

    const int dpi = 24;
    const auto front = qvtest::render_page(dir.file("a_ups.pdf"), 1, dpi);
    const auto back = qvtest::render_page(dir.file("a_back_ups.pdf"), 1, dpi);
    ASSERT_GT(front.width, 0);
    ASSERT_EQ(front.width, back.width);
    ASSERT_EQ(front.height, back.height);
    auto at = [](const qvtest::gray_image& image, int x, int y) {
        return shade_class(image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                                        static_cast<std::size_t>(x)]);
    };
    // Every pixel of each side has its shade within one pixel of the same
    // place of the other side, mirrored.
    long misses = 0;
    long inked = 0;
    for (int y = 1; y + 1 < front.height; ++y) {
        for (int x = 1; x + 1 < front.width; ++x) {
            const int mx = front.width - 1 - x;
            inked += at(front, x, y) != 0;
            bool found_front = false;
            bool found_back = false;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    found_front = found_front || at(back, mx + dx, y + dy) == at(front, x, y);
                    found_back = found_back || at(front, x + dx, y + dy) == at(back, mx, y);
                }
            }
            misses += !found_front + !found_back;
        }
    }
    EXPECT_GT(inked, front.width * front.height / 4);
    EXPECT_LT(misses, front.width * front.height / 1000) << misses << " pixels out of place";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MultiUpBackRegistration,
    testing::Values(
        registration_case{"no strips", 100, 100, "320.00", "475.00", "315.00", "450.00", false, 12},
        registration_case{"a side strip", 80, 55, "320.00", "475.00", "315.00", "450.00", false, 29},
        registration_case{"an upper strip", 50, 80, "320.00", "475.00", "315.00", "450.00", false, 33},
        registration_case{"both strips fit: the side strip is kept", 50, 50, "360", "460", "352", "452", true, 56}));

} // namespace
