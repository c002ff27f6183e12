// Work-and-tumble and work-and-turn outputs: the sheet count, the page
// objects and slots, where the pages stand and how they are turned, the cut
// marks and centre line, and the refusals.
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

class MultiUpTumble : public ups_run_test {
protected:
    MultiUpTumble()
    {
        settings.auto_rotate = false;
        settings.sheet_centre = true;
    }
    void method(bool tumble)
    {
        settings.tumble = tumble;
        settings.turn = !tumble;
    }
    // Ten pages of w x h mm in distinct greys with a dark band along the top.
    std::string greys(const std::string& name, int pages, double w, double h)
    {
        std::vector<std::string> contents;
        for (int k = 0; k < pages; ++k)
            contents.push_back(banded(mm(w), mm(h), shade(k)));
        document(contents, mm(w), mm(h)).write(dir.file(name));
        return dir.file(name);
    }
    static double shade(int k) { return 0.35 + 0.05 * k; }
};

TEST_F(MultiUpTumble, SheetCountFollowsThePairsASheetHolds)
{
    settings.cut_marks = false;
    struct {
        bool tumble;
        const char* columns;
        const char* rows;
        int pages;
        const char* kids;
    } cases[] = {
        {false, "2", "2", 10, "[\r36 0 R 38 0 R 40 0 R]"}, // U = 4
        {true, "2", "4", 8, "[\r30 0 R]"},                  // U = 8
        {false, "4", "4", 2, "[\r12 0 R]"},                 // U = 16
    };
    for (const auto& c : cases) {
        method(c.tumble);
        settings.columns = c.columns;
        settings.rows = c.rows;
        const std::string bytes = impose(input("a.pdf", c.pages, mm(40), mm(40)));
        // Table entries 0 to 2 + 2 pages, one reserved number a page, three font objects.
        const long root = 2 + 2 * c.pages + c.pages + 3;
        EXPECT_NE(qvtest::written_object(bytes, root).find(c.kids), std::string::npos) << qvtest::written_object(bytes, root);
        EXPECT_QPDF_OK(dir.file("a_ups.pdf"));
    }
}

TEST_F(MultiUpTumble, PageObjectListsEveryFormOnceInSlotOrder)
{
    // Pages 12, 18, 24 and 30 and a last table entry of 33: font 37, page tree 40.
    qvtest::pdf_builder b;
    b.object(1, "<</Type /Catalog /Pages 2 0 R>>");
    b.object(2, "<</Type /Pages /Kids [12 0 R 18 0 R 24 0 R 30 0 R] /Count 4>>");
    for (int n : {12, 18, 24, 30}) {
        b.object(n, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents " + std::to_string(n + 1) + " 0 R>>");
        b.stream(n + 1, "", head_square(100, 100));
    }
    b.object(33, "null");
    b.write(dir.file("a.pdf"));
    method(true);
    settings.sh_wd = "450";
    settings.sh_ht = "320";
    settings.prt_ht = "300"; // a print area on the sheet
    settings.columns = settings.rows = "2";
    std::string bytes = impose(dir.file("a.pdf"));
    EXPECT_EQ(qvtest::written_object(bytes, 41), "41 0 obj\r<</Type /Page /Parent 40 0 R /MediaBox [0 0 1275.59 907.09] "
                                      "/Resources <</Font <</Tpage 37 0 R>> /XObject <</P12 12 0 R /P24 24 0 R "
                                      "/P18 18 0 R /P30 30 0 R >>>> /Contents [42 0 R ]>>\rendobj");
    // Four pairs' places for two pairs: they repeat, each form listed once.
    settings.rows = "4";
    bytes = impose(dir.file("a.pdf"));
    EXPECT_EQ(count_of(qvtest::written_object(bytes, 41), "/P12 12 0 R"), 1);
    EXPECT_EQ(count_of(stream_data(bytes, 42), "/P12 Do"), 2);
    EXPECT_QPDF_OK(dir.file("a_ups.pdf"));
    const auto check = qvtest::qpdf_check(dir.file("a_ups.pdf"));
    EXPECT_EQ(check.output.find("duplicate"), std::string::npos) << check.output;
}

bool ends_with(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The order of the forms a sheet draws, "-" for a blank slot.
std::vector<std::string> drawn(const std::string& content)
{
    std::vector<std::string> order;
    for (const auto& m : qvtest::byte_matches(content, "q (?:[^\r]*?/P([0-9]+) Do\r)?Q\r"))
        order.push_back(m[0].empty() ? "-" : m[0]);
    return order;
}

TEST_F(MultiUpTumble, BacksLieOppositeTheirFronts)
{
    settings.cut_marks = false;
    settings.sheet_centre = false;
    // Page k (from 1) is object 1 + 2k.
    method(true);
    settings.columns = "2";
    settings.rows = "4";
    auto contents = sheet_contents(impose(input("a.pdf", 8, mm(40), mm(40))));
    ASSERT_EQ(contents.size(), 1u);
    // Rows from the bottom: 1 3 | 5 7 | 6 8 | 2 4.
    EXPECT_EQ(drawn(contents[0]), (std::vector<std::string>{"3", "7", "11", "15", "13", "17", "5", "9"}));

    method(false);
    settings.columns = "4";
    settings.rows = "2";
    contents = sheet_contents(impose(dir.file("a.pdf")));
    // Rows: 1 3 4 2 / 5 7 8 6.
    EXPECT_EQ(drawn(contents[0]), (std::vector<std::string>{"3", "7", "9", "5", "11", "15", "17", "13"}));

    // Ten pages: the second sheet holds pair 9 and 10, repeated or alone.
    input("b.pdf", 10, mm(40), mm(40));
    contents = sheet_contents(impose(dir.file("b.pdf")));
    ASSERT_EQ(contents.size(), 2u);
    EXPECT_EQ(drawn(contents[1]), (std::vector<std::string>{"19", "19", "21", "21", "19", "19", "21", "21"}));
    settings.fill_blanks = true;
    contents = sheet_contents(impose(dir.file("b.pdf")));
    EXPECT_EQ(drawn(contents[1]), (std::vector<std::string>{"19", "-", "-", "21", "-", "-", "-", "-"}));
    EXPECT_NE(contents[1].find("q Q\r"), std::string::npos);
}

TEST_F(MultiUpTumble, A4PlacesFollowTheWorkedExamples)
{
    settings.cut_marks = false;
    settings.sheet_centre = false;
    const std::string a4 = input("a.pdf", 8, 595.2756, 841.8898);
    settings.xg = "5";
    settings.yg = "6";
    settings.c_margin = "12";
    settings.left_margin = "10";

    // Tumble, 2 x 4, the grid 20 mm up: rows at 56.69, 915.59, 1791.50, 2650.40.
    method(true);
    settings.columns = "2";
    settings.rows = "4";
    settings.sh_ht = "1252";
    settings.sh_wd = "460"; // two columns of A4 stand on the sheet
    std::string content = sheet_contents(impose(a4))[0];
    for (const char* at : {"1 0 0 1 28.35 56.69 cm /P3 Do", "1 0 0 1 637.80 915.59 cm /P15 Do",
                           "1 0 0 1 623.63 2633.39 cm -1 0 0 -1 0 0 cm /P13 Do",
                           "1 0 0 1 1233.08 3492.29 cm -1 0 0 -1 0 0 cm /P9 Do"})
        EXPECT_NE(content.find(at), std::string::npos) << at;

    // Turn, 4 x 2: columns at 28.35, 637.80, 1267.10, 1876.55; the half turn
    // of the right half under orientation.
    method(false);
    settings.columns = "4";
    settings.rows = "2";
    settings.sh_wd = "900"; // four columns of A4 stand on the sheet
    settings.sh_ht = "640";
    settings.orientation = true;
    content = sheet_contents(impose(a4))[0];
    for (const char* at : {"q 1 0 0 1 28.35 56.69 cm /P3 Do", "q 1 0 0 1 637.80 56.69 cm /P7 Do",
                           "q 1 0 0 1 1862.38 898.58 cm -1 0 0 -1 0 0 cm  /P9 Do",
                           "q 1 0 0 1 2471.83 898.58 cm -1 0 0 -1 0 0 cm  /P5 Do"})
        EXPECT_NE(content.find(at), std::string::npos) << at;

    // Every mark group starts where its cell's page was drawn.
    settings.orientation = false;
    settings.cut_marks = true;
    content = sheet_contents(impose(a4))[0];
    std::vector<std::string> pages, groups;
    for (const auto& m : qvtest::byte_matches(content, "q 1 0 0 1 ([-0-9.]+ [-0-9.]+) cm (/P|\r)"))
        (m[1] == "/P" ? pages : groups).push_back(m[0]);
    EXPECT_EQ(pages.size(), 8u);
    EXPECT_EQ(pages, groups);

    // The rotated layout (640 x 450 print area): clockwise on the left
    // half, anticlockwise on the right, clockwise throughout under orientation.
    settings.cut_marks = false;
    settings.columns = settings.rows = "";
    settings.xg = settings.yg = "0";
    settings.prt_wd = "640";
    settings.sh_ht = "460";
    content = sheet_contents(impose(a4))[0];
    EXPECT_EQ(content.rfind("q 1 0 0 1 28.35 651.97 cm 0 -1 1 0 0 0 cm /P3 Do\rQ\r", 0), 0u);
    EXPECT_EQ(count_of(content, "0 -1 1 0 0 0 cm /P"), 2);
    EXPECT_EQ(count_of(content, "0 1 -1 0 0 0 cm /P"), 2);
    EXPECT_EQ(rec.messages.back(), "a_ups.pdf file created with 2 columns and 2 rows.");
    settings.orientation = true;
    content = sheet_contents(impose(a4))[0];
    EXPECT_EQ(count_of(content, "0 -1 1 0 0 0 cm /P"), 4);
}

TEST_F(MultiUpTumble, MarksAndCentreLineInInches)
{
    settings.unit = "in";
    settings.bleed = "0.125";
    settings.bleed_offset = "0.125";
    settings.bleed_length = "0.25";
    settings.inner = true;
    settings.sheet_centre = false;
    method(false);
    settings.columns = "2";
    settings.rows = "1";
    settings.c_margin = "0";
    settings.left_margin = "-0.25"; // plus the mark room of 0.375
    settings.sh_wd = settings.prt_wd = "20";
    settings.sh_ht = settings.prt_ht = "30";
    settings.top_margin = "18.875";
    const std::string content = sheet_contents(impose(input("a.pdf", 2, 612, 792)))[0];
    const std::string group = "q 1 0 0 1 9.00 9.00 cm \r0 0 0 1 K\r-9 9 m -27 9 l s \r-9 783 m -27 783 l s \r"
                              "621 9 m 639 9 l s \r621 783 m 639 783 l s \r9 -9 m 9 -27 l s \r603 -9 m 603 -27 l s \r"
                              "9 801 m 9 819 l s \r603 801 m 603 819 l s \rQ\r";
    EXPECT_NE(content.find(group), std::string::npos) << content;
    EXPECT_TRUE(qvtest::content_grammar_ok(content));

    // The centre line over a 12 x 13.5 in sheet, tumble across, turn up.
    settings = start_settings();
    settings.unit = "in";
    settings.auto_rotate = false;
    settings.sheet_centre = true;
    settings.sh_wd = settings.prt_wd = "12";
    settings.sh_ht = settings.prt_ht = "13.5";
    const std::string small = input("b.pdf", 2, 72, 72);
    method(true);
    std::string sheet = sheet_contents(impose(small))[0];
    EXPECT_TRUE(ends_with(sheet, "Q\rq 0 0 0 1 K\r0 486 m 864 486 l s  Q\r"));
    method(false);
    sheet = sheet_contents(impose(small))[0];
    EXPECT_TRUE(ends_with(sheet, "Q\rq 0 0 0 1 K\r432 0 m 432 972 l s  Q\r"));
    EXPECT_TRUE(qvtest::content_grammar_ok(sheet));
    settings.cut_mark_color = "None";
    sheet = sheet_contents(impose(small))[0];
    EXPECT_EQ(sheet.find(" l s "), std::string::npos);
    EXPECT_EQ(sheet.find(" K\r"), std::string::npos);
}

TEST_F(MultiUpTumble, JobLineStandsBesideTheGrid)
{
    method(false);
    settings.cut_marks = false;
    settings.job_desc = "JOB";
    settings.columns = "2";
    settings.rows = "1";
    settings.c_margin = "0";
    settings.left_margin = "20";
    settings.sh_wd = "700";
    settings.sh_ht = "500";
    settings.top_margin = "444.6";
    const std::string content = sheet_contents(impose(input("a.pdf", 2, 72, 72)))[0];
    EXPECT_EQ(content.rfind("q 1 0 0 1 1938.25 90.71 cm  0 1 -1 0 0 0 cm \r", 0), 0u) << content.substr(0, 60);
    EXPECT_TRUE(qvtest::content_grammar_ok(content));
}

TEST_F(MultiUpTumble, SheetThatHoldsNoPairOrPagesThatCannotBeLaidOutAreRefused)
{
    method(false);
    const std::string a4 = input("a.pdf", 2, 595.2756, 841.8898);
    const std::string small = input("b.pdf", 2);
    qvtest::write_file(dir.file("a_ups.pdf"), "older output");
    run({a4, small});
    EXPECT_EQ(rec.messages,
              (std::vector<std::string>{"Warning ! Sheet size is small. Delete output file.", "1 files imposed."}));
    EXPECT_EQ(qvtest::read_file(dir.file("a_ups.pdf")), "older output");

    rec.messages.clear();
    settings.xg = "-1000";
    run({small});
    EXPECT_EQ(rec.messages, std::vector<std::string>{
                                "Cannot impose b.pdf: a page has no size, or a gutter is as large as a page."});

    rec.messages.clear();
    settings.xg = "";
    run({input("c.pdf", 3), small});
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Number of pages in c.pdf is not even."});

    rec.messages.clear();
    qvtest::pdf_builder flat = document({head_square(10, 10), head_square(10, 10)}, 10, 10);
    flat.object(3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 0 0] /Contents 4 0 R>>");
    flat.write(dir.file("d.pdf"));
    run({dir.file("d.pdf")});
    EXPECT_EQ(rec.messages, std::vector<std::string>{
                                "Cannot impose d.pdf: a page has no size, or a gutter is as large as a page."});
}

// Renders of ten pages in distinct greys with a band along their tops.
// Without "inner" only the grid's outer edges are marked: in a 4 x 2 work-and-
// tumble grid each corner copy gets two pairs (its side and its end of the
// sheet) and every other copy one, and no mark stands inside the grid.
TEST_F(MultiUpTumble, FourByTwoGridIsMarkedOnItsOuterEdgesOnly)
{
    method(true);
    settings.sheet_centre = false;
    const std::string bytes = impose(input("a", 2, mm(75), mm(200)));
    const std::vector<qvtest::shown_sheet> sheets = qvtest::shown_sheets(bytes);
    ASSERT_EQ(sheets.size(), 1u) << testing::PrintToString(rec.messages);
    const auto& copies = sheets[0].copies;
    ASSERT_EQ(copies.size(), 8u);
    double left = 1e9, bottom = 1e9, right = -1e9, top = -1e9;
    for (const qvtest::shown_copy& c : copies) {
        left = std::min(left, c.left);
        bottom = std::min(bottom, c.bottom);
        right = std::max(right, c.right);
        top = std::max(top, c.top);
    }
    int lefts = 0, rights = 0, belows = 0, aboves = 0;
    // A pair beside a copy is drawn across, one below or above it upwards.
    for (const qvtest::shown_line& l : sheets[0].lines) {
        const bool across = std::abs(l.y1 - l.y2) < 0.01;
        if (across && std::max(l.x1, l.x2) <= left + 0.01)
            ++lefts;
        else if (across && std::min(l.x1, l.x2) >= right - 0.01)
            ++rights;
        else if (!across && std::max(l.y1, l.y2) <= bottom + 0.01)
            ++belows;
        else if (!across && std::min(l.y1, l.y2) >= top - 0.01)
            ++aboves;
        else
            ADD_FAILURE() << "a mark inside the grid at " << l.x1 << " " << l.y1;
    }
    // Two corner copies a side, four copies an end, a pair each.
    EXPECT_EQ(lefts, 4);
    EXPECT_EQ(rights, 4);
    EXPECT_EQ(belows, 8);
    EXPECT_EQ(aboves, 8);
}

class MultiUpTumbleRender : public MultiUpTumble {
protected:
    static constexpr int dpi = 24;
    // Page k (from 0) fills the cell (x, y, w, h) mm, its band along the
    // cell's edge `band` ("top", "bottom", "left", "right").
    ::testing::AssertionResult page_at(const qvtest::gray_image& image, int k, double x, double y, double w,
                                       double h, const std::string& band)
    {
        const int grey = qvtest::gray_at(image, mm(x + w / 2), mm(y + h / 2), dpi);
        const int want = static_cast<int>(std::lround(255 * shade(k)));
        const double inset = (band == "top" || band == "bottom" ? h : w) / 16;
        const double bx = band == "left" ? x + inset : band == "right" ? x + w - inset : x + w / 2;
        const double by = band == "bottom" ? y + inset : band == "top" ? y + h - inset : y + h / 2;
        const int dark = qvtest::gray_at(image, mm(bx), mm(by), dpi);
        if (std::abs(grey - want) <= 6 && dark < 50)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "page " << k + 1 << " at " << x << ", " << y << ": grey " << grey
                                             << " for " << want << ", band " << band << " " << dark;
    }
};

TEST_F(MultiUpTumbleRender, EveryPageStandsInItsCellTheWayItsHalfTurnsIt)
{
    settings.cut_marks = false;
    settings.sheet_centre = false;
    settings.c_margin = ""; // each half centred on its half of the sheet
    const std::string in = greys("a.pdf", 10, 50, 70);
    method(true);
    settings.columns = "2";
    settings.rows = "4";
    impose(in);
    const std::string out = dir.file("a_ups.pdf");
    EXPECT_QPDF_OK(out);
    auto info = qvtest::pdfinfo(out);
    EXPECT_EQ(info.at("Pages"), "2");
    EXPECT_EQ(info.at("Page size").substr(0, 20), "907.09 x 1346.46 pts");
    EXPECT_EQ(qvtest::render_errors(out), "");
    // Rows 48.75 and 118.75 mm up hold the fronts, 286.25 and 356.25 the backs, head down.
    auto image = qvtest::render_page(out, 1, dpi);
    const double rows_y[] = {48.75, 118.75, 286.25, 356.25};
    const int pages[4][2] = {{0, 2}, {4, 6}, {5, 7}, {1, 3}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_TRUE(page_at(image, pages[r][c], 110 + 50 * c, rows_y[r], 50, 70, r < 2 ? "top" : "bottom"));

    // Turn, 4 x 2: every page upright, each back in its front's row at the mirrored column.
    method(false);
    settings.columns = "4";
    settings.rows = "2";
    impose(in);
    EXPECT_EQ(qvtest::pdfinfo(out).at("Pages"), "2");
    image = qvtest::render_page(out, 1, dpi);
    const double columns_x[] = {30, 80, 190, 240};
    const int turn_pages[2][4] = {{0, 2, 3, 1}, {4, 6, 7, 5}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_TRUE(page_at(image, turn_pages[r][c], columns_x[c], 167.5 + 70 * r, 50, 70, "top"));

    // Rotated turn (70 x 50 pages, 6 x 6 cells of 50 x 70): heads face the centre line.
    greys("b.pdf", 10, 70, 50);
    settings.columns = settings.rows = "";
    settings.cut_marks = true; // the mark room makes the rotated cells hold more
    impose(dir.file("b.pdf"));
    EXPECT_EQ(rec.messages.back(), "b_ups.pdf file created with 6 columns and 6 rows.");
    image = qvtest::render_page(dir.file("b_ups.pdf"), 1, dpi);
    const double cells_x[] = {5, 55, 105, 165, 215, 265};
    const int row1[] = {0, 2, 4, 5, 3, 1};
    for (int c = 0; c < 6; ++c)
        EXPECT_TRUE(page_at(image, row1[c], cells_x[c], 27.5, 50, 70, c < 3 ? "right" : "left")) << c;
}

} // namespace
