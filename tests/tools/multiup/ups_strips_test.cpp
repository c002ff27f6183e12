// Mixed layouts and job descriptions: the strips of turned copies beside and
// above the grid with their cut marks, and the job line of every sheet.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "pdf/number_text.h"
#include "pdf/toolkit.h"
#include "support/pdf_check.h"
#include "support/qt/byte_matches.h"
#include "support/shown_copies.h"
#include "ups_fixtures.h"

namespace {

using namespace upstest;
using qv::multiup::ups_settings;

class MultiUpStrips : public ups_run_test {
protected:
    MultiUpStrips()
    {
        settings.mixed = true;
        settings.auto_rotate = false;
    }
    // The content of the first sheet of a one-page document of w x h mm
    // whose page is object 5.
    std::string first_sheet(double w, double h)
    {
        document({head_square(mm(w), mm(h))}, mm(w), mm(h), 5).write(dir.file("a.pdf"));
        const auto contents = sheet_contents(impose(dir.file("a.pdf")));
        return contents.empty() ? std::string() : contents[0];
    }
    // The mark group that opens with `opening` (up to its "Q" line).
    static std::string group(const std::string& content, const std::string& opening, std::size_t nth = 0)
    {
        std::size_t at = content.find(opening);
        for (; nth > 0 && at != std::string::npos; --nth)
            at = content.find(opening, at + 1);
        if (at == std::string::npos)
            return {};
        return content.substr(at, content.find("Q\r", at) + 2 - at);
    }
};

TEST_F(MultiUpStrips, TurnedCopiesStartOneGutterFromTheGridAndAreCentred)
{
    settings.cut_marks = false;
    // 80 x 55: strip A of one column right of the grid, heads pointing left.
    std::string content = first_sheet(80, 55);
    EXPECT_EQ(count_of(content, " Do\r"), 29);
    EXPECT_NE(content.find("q 1 0 0 1 871.65 106.30 cm 0 1 -1 0 0 0 cm /P5 Do\rQ\r"), std::string::npos);
    EXPECT_EQ(rec.messages.back(), "a_ups.pdf file created with 29 cards.");
    // 50 x 80: strip B of one row above it, heads pointing right.
    content = first_sheet(50, 80);
    EXPECT_EQ(count_of(content, " Do\r"), 33);
    EXPECT_NE(content.find("q 1 0 0 1 113.39 1311.02 cm 0 -1 1 0 0 0 cm /P5 Do\rQ\r"), std::string::npos);
}

TEST_F(MultiUpStrips, EachSheetFitsItsOwnStrip)
{
    qvtest::pdf_builder b = document({head_square(mm(80), mm(55)), head_square(mm(100), mm(55))}, mm(80), mm(55));
    b.object(5, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 " + qv::plain_number_text(mm(100)) + " " +
                    qv::plain_number_text(mm(55)) + "] /Contents 6 0 R>>");
    b.write(dir.file("a.pdf"));
    const auto contents = sheet_contents(impose(dir.file("a.pdf")));
    ASSERT_EQ(contents.size(), 2u);
    EXPECT_EQ(count_of(contents[0], " Do\r"), 29);
    EXPECT_EQ(count_of(contents[1], " Do\r"), 24);
}

TEST_F(MultiUpStrips, StripsAreFramedOnTheirOuterEdgesOnly)
{
    // Print height 120: a 3 x 2 grid of 80 x 55 and strip A of one copy.
    settings.prt_ht = "120";
    std::string content = first_sheet(80, 55);
    ASSERT_EQ(count_of(content, " Do\r"), 7) << ::testing::PrintToString(rec.messages);
    const std::string a = group(content, "cm 0 1 -1 0 0 0 cm \r");
    // Below, above and right of the turned copy: left, right and bottom of its own frame.
    EXPECT_EQ(a, "cm 0 1 -1 0 0 0 cm \r0 0 0 1 K\r-2.83 0 m -5.67 0 l s \r-2.83 155.91 m -5.67 155.91 l s \r"
                 "229.61 0 m 232.44 0 l s \r229.61 155.91 m 232.44 155.91 l s \r0 -2.83 m 0 -5.67 l s \r"
                 "226.77 -2.83 m 226.77 -5.67 l s \rQ\r");
    // The grid's last column has no right pair beside the strip: only its bottom pair in row 1.
    const std::string last_column = "q 1 0 0 1 [0-9.]+ [0-9.]+ cm \r0 0 0 1 K\r((?:[^\r]* l s \r)*)Q\r";
    std::vector<long> lines;
    for (const auto& m : qvtest::byte_matches(content, last_column))
        lines.push_back(count_of(m[0], " l s "));
    EXPECT_EQ(lines, (std::vector<long>{4, 2, 2, 4, 2, 2}));

    // Print width 120: a 2 x 5 grid of 50 x 80 and strip B of one copy.
    settings.prt_ht = "450";
    settings.prt_wd = "120";
    content = first_sheet(50, 80);
    ASSERT_EQ(count_of(content, " Do\r"), 11);
    const std::string b = group(content, "cm 0 -1 1 0 0 0 cm \r");
    // Above, left and right of the turned copy: left, bottom and top of its own frame.
    EXPECT_EQ(count_of(b, " l s "), 6);
    EXPECT_NE(b.find("\r-2.83 0 m -5.67 0 l s \r"), std::string::npos);      // left
    EXPECT_NE(b.find("\r0 -2.83 m 0 -5.67 l s \r"), std::string::npos);      // bottom
    EXPECT_NE(b.find("\r0 229.61 m 0 232.44 l s \r"), std::string::npos);    // top
    EXPECT_EQ(b.find("\r144.57 0 m 147.4 0 l s \r"), std::string::npos);    // no right
    lines.clear();
    for (const auto& m : qvtest::byte_matches(content, last_column))
        lines.push_back(count_of(m[0], " l s "));
    EXPECT_EQ(lines, (std::vector<long>{4, 4, 2, 2, 2, 2, 2, 2, 2, 2})); // the top row has no top pair

    settings.inner = true;
    content = first_sheet(50, 80);
    EXPECT_EQ(count_of(content, " l s \r"), 8 * 11);
    EXPECT_TRUE(qvtest::content_grammar_ok(content));
}

class MultiUpStripsRender : public MultiUpStrips {
protected:
    static constexpr int dpi = 20;
};

TEST_F(MultiUpStripsRender, StripCopiesLieInTheirBoxesHeadsTowardsTheGrid)
{
    settings.cut_marks = false;
    const double w = mm(80), h = mm(55);
    input("a.pdf", 1);
    impose(dir.file("a.pdf"));
    auto image = qvtest::render_page(dir.file("a_ups.pdf"), 1, dpi);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_TRUE(head_at(image, dpi, mm(12.5 + 80 * c), mm(17.5 + 55 * r), w, h, "tl"));
    // Strip A: boxes 55 wide and 80 high from (252.5, 37.5) mm, heads pointing left.
    for (int r = 0; r < 5; ++r)
        EXPECT_TRUE(head_at(image, dpi, mm(252.5), mm(37.5 + 80 * r), h, w, "bl")) << "strip A row " << r;

    input("b.pdf", 1, mm(50), mm(80));
    impose(dir.file("b.pdf"));
    image = qvtest::render_page(dir.file("b_ups.pdf"), 1, dpi);
    for (int c = 0; c < 6; ++c)
        EXPECT_TRUE(head_at(image, dpi, mm(10 + 50 * c), mm(12.5), mm(50), mm(80), "tl"));
    // Strip B: boxes 80 wide and 50 high from (40, 412.5) mm, heads pointing right.
    for (int c = 0; c < 3; ++c)
        EXPECT_TRUE(head_at(image, dpi, mm(40 + 80 * c), mm(412.5), mm(80), mm(50), "tr")) << "strip B column " << c;
}

TEST_F(MultiUpStripsRender, BothStripsFittingKeepTheLargerWithoutOverlap)
{
    settings.sh_wd = "360";
    settings.sh_ht = "460";
    settings.prt_wd = "352";
    settings.prt_ht = "452";
    settings.cut_marks = true;
    const double s = mm(50);
    input("a.pdf", 1, s, s);
    impose(dir.file("a.pdf"));
    EXPECT_EQ(rec.messages.back(), "a_ups.pdf file created with 56 cards.");
    const auto image = qvtest::render_page(dir.file("a_ups.pdf"), 1, dpi);
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 6; ++c)
            EXPECT_TRUE(head_at(image, dpi, mm(5 + 50 * c), mm(30 + 50 * r), s, s, "tl"));
        // Strip A, one column, eight rows, centred on the sheet's height.
        EXPECT_TRUE(head_at(image, dpi, mm(305), mm(30 + 50 * r), s, s, "bl")) << "strip A row " << r;
    }
    // Nothing stands above the grid where strip B would have met strip A.
    EXPECT_GT(qvtest::gray_at(image, mm(30), mm(445), dpi), 240);
}

// The job line: where it stands for each unit and size.
struct job_case {
    const char* what;
    const char* unit;
    const char* size;
    const char* opening;
};
void PrintTo(const job_case& c, std::ostream* out) { *out << c.what; }

class MultiUpStripsJob : public MultiUpStrips, public testing::WithParamInterface<job_case> {};

TEST_P(MultiUpStripsJob, StandsJustRightOfTheImposedAreaReadingUpwards)
{
    const auto& c = GetParam();
    settings.cut_marks = false;
    settings.job_desc = "JOB";
    settings.job_desc_size = c.size;
    if (std::string(c.unit) == "in") {
        settings.unit = "in";
        settings.sh_wd = "12.60";
        settings.sh_ht = "18.70";
        settings.prt_wd = "12.40";
        settings.prt_ht = "17.72";
    }
    const std::string content = first_sheet(80, 55);
    EXPECT_EQ(content.substr(0, std::string(c.opening).size()), c.opening);
    EXPECT_TRUE(qvtest::content_grammar_ok(content));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MultiUpStripsJob,
    testing::Values(
        job_case{"size 10 in millimetres", "mm", "10",
                 "q 1 0 0 1 882.34 55.28 cm  0 1 -1 0 0 0 cm \r1 1 1 1 k BT /Tpage 10 Tf 0 Tc 0 Tw 0 0 Td (JOB)Tj ET Q\r"
                 "q "},
        job_case{"size 12: 4.32 mm from the area", "mm", "12", "q 1 0 0 1 883.90 55.28 cm  0 1 -1 0 0 0 cm \r"},
        job_case{"no size: 1 mm from the area, Tf of its number", "mm", "",
                 "q 1 0 0 1 874.49 55.28 cm  0 1 -1 0 0 0 cm \r1 1 1 1 k BT /Tpage 0 Tf "},
        job_case{"inches: 0.15 from the area, 0.08 up", "in", "10", "q 1 0 0 1 882.72 54.00 cm  0 1 -1 0 0 0 cm \r"}));

TEST_F(MultiUpStrips, JobDescriptionFillsItsPlaceholdersPerSheet)
{
    settings.cut_marks = false;
    settings.job_desc = "[filename] p[PAGE] [date] [page] [pageof]";
    const std::string in = input("in.pdf", 3);
    impose(in);
    const std::string out = dir.file("in_ups.pdf");
    EXPECT_QPDF_OK(out);
    const auto text = qvtest::run_command("pdftotext -f 3 -l 3 " + qvtest::shell_quote(out) + " -");
    EXPECT_NE(text.output.find("in.pdf p3 05-03-2026 [page] [pageof]"), std::string::npos) << text.output;

    // The words stand right of the imposed area (307.5 mm from the left
    // edge) and read upwards: each box is taller than wide.
    const auto boxes = qvtest::run_command("pdftotext -bbox -f 1 -l 1 " + qvtest::shell_quote(out) + " -");
    const auto words = qvtest::byte_matches(
        boxes.output, "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">in.pdf<");
    ASSERT_FALSE(words.empty()) << boxes.output;
    const std::vector<std::string>& m = words.front();
    const double x_min = std::stod(m[0]), y_min = std::stod(m[1]), x_max = std::stod(m[2]), y_max = std::stod(m[3]);
    EXPECT_GT(x_min, mm(307.5) - 0.5);
    EXPECT_LT(x_max, mm(320));
    EXPECT_GT(y_max - y_min, 2 * (x_max - x_min));
}

TEST_F(MultiUpStrips, JobDescriptionTextCannotBreakTheContent)
{
    settings.job_desc = "Job (1) \\ x [filename]";
    const std::string in = dir.file("proof).pdf");
    document({head_square(mm(80), mm(55))}, mm(80), mm(55)).write(in);
    impose(in);
    const std::string out = dir.file("proof)_ups.pdf");
    EXPECT_QPDF_OK(out);
    EXPECT_EQ(qvtest::render_errors(out), "");
    const auto text = qvtest::run_command("pdftotext " + qvtest::shell_quote(out) + " -");
    EXPECT_NE(text.output.find("Job (1) \\ x proof).pdf"), std::string::npos) << text.output;
    const auto fonts = qvtest::run_command("pdffonts " + qvtest::shell_quote(out));
    EXPECT_NE(fonts.output.find("TrueType"), std::string::npos) << fonts.output;
}

} // namespace

namespace {

using namespace upstest;

// Without "inner", a strip of turned copies is marked only on its outer
// edges: a front strip A and the back side strip that stands behind it.
struct strip_marks_case {
    const char* what;
    bool back;
};
void PrintTo(const strip_marks_case& c, std::ostream* os) { *os << c.what; }

class MultiUpStripMarks : public ups_run_test, public testing::WithParamInterface<strip_marks_case> {};

TEST_P(MultiUpStripMarks, AFiveRowStripIsMarkedBelowItsFirstRowAndAboveItsLastOnly)
{
    settings.mixed = true;
    settings.auto_rotate = false;
    settings.back_side = settings.back_side_enabled = GetParam().back;
    // 80 x 55 copies, gutters 6: a 3 x 7 grid and beside it a strip of one
    // column of five turned copies.
    settings.xg = "6";
    settings.yg = "6";
    const std::string bytes =
        impose(input("a", 1), GetParam().back ? qv::back_ups_suffix : nullptr);
    const std::vector<qvtest::shown_sheet> sheets = qvtest::shown_sheets(bytes);
    ASSERT_EQ(sheets.size(), 1u) << testing::PrintToString(rec.messages);
    std::vector<qvtest::shown_copy> strip;
    for (const qvtest::shown_copy& c : sheets[0].copies)
        if (std::abs(c.right - c.left - mm(55)) < 0.1 && std::abs(c.top - c.bottom - mm(80)) < 0.1)
            strip.push_back(c);
    ASSERT_EQ(strip.size(), 5u);
    std::sort(strip.begin(), strip.end(), [](const auto& a, const auto& b) { return a.bottom < b.bottom; });
    const double left = strip[0].left - 0.01;
    const double right = strip[0].right + 0.01;
    int below = 0, above = 0;
    for (const qvtest::shown_line& l : sheets[0].lines) {
        if (std::min(l.x1, l.x2) < left || std::max(l.x1, l.x2) > right)
            continue;
        if (std::max(l.y1, l.y2) <= strip.front().bottom + 0.01)
            ++below;
        else if (std::min(l.y1, l.y2) >= strip.back().top - 0.01)
            ++above;
        else
            ADD_FAILURE() << "a mark across the strip at y " << l.y1;
    }
    EXPECT_EQ(below, 2);
    EXPECT_EQ(above, 2);
}

INSTANTIATE_TEST_SUITE_P(Strips, MultiUpStripMarks,
                         testing::Values(strip_marks_case{"front strip A", false},
                                         strip_marks_case{"back side strip", true}));

} // namespace
