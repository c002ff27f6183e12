// The earlier ID-card writer: its layout (the sheet described turned), its
// checks, its sides drawn by the earlier card placement, and the documents
// it writes.
#include <gtest/gtest.h>

#include "card_fixtures.h"
#include "pdf/imposition/sheet_marks.h"
#include "pdf/settings.h"
#include "pdf/toolkit.h"
#include "support/marked_sheets.h"
#include "support/pdf_check.h"
#include "support/recording_dialogs.h"
#include "tools/idcards/idcard_cards.h"

namespace {

using cardtest::pt;
using qv::idcards::id_card_layout;
using qv::idcards::idcard_settings;
using qv::idcards::layout_rules;

// 80 x 50 mm.
constexpr const char* card_box = "0 0 226.77 141.73";

// Lays out a card by the earlier rules. A refusal is recorded as a failure with its text and an
// empty layout is returned, so the caller's checks go on without touching an empty optional. The
// settings come by reference because an automatic sheet size is written back into them.
id_card_layout earlier_layout(idcard_settings& s, const char* box = card_box)
{
    auto result = qv::idcards::lay_out_cards(s, box, layout_rules::earlier);
    EXPECT_TRUE(result.layout) << result.refusal;
    return result.layout.value_or(id_card_layout{});
}

TEST(SupersededIdCard, AutoSheetSizeAndFitToPage)
{
    idcard_settings s;
    s.plate_names = "";
    s.auto_size = true;
    s.columns = "3";
    s.rows = "5";
    s.left_margin = "10";
    s.top_margin = "12";
    s.xg = "4";
    s.yg = "3";
    s.auto_rotate = false;
    earlier_layout(s);
    // Cards, gaps and both margins add up: 3 * 80 + 2 * 4 + 2 * 10 = 268 wide and 5 * 50 + 4 * 3 +
    // 2 * 12 = 286 high. The print area gets the size of the sheet.
    EXPECT_EQ(s.sh_wd, "268.00");
    EXPECT_EQ(s.prt_wd, "268.00");
    EXPECT_EQ(s.sh_ht, "286.00");
    EXPECT_EQ(s.prt_ht, "286.00");
    // With "Rotate" the earlier layout turns the sheet; its size holds the turned grid.
    s.auto_rotate = true;
    earlier_layout(s);
    // The card now counts as 50 x 80 in the same 3 x 5 grid: 3 * 50 + 8 + 20 = 178 and 5 * 80 + 12
    // + 24 = 436. The sizes the first call left in the settings are replaced.
    EXPECT_EQ(s.sh_wd, "178.00");
    EXPECT_EQ(s.sh_ht, "436.00");

    idcard_settings f;
    f.plate_names = "";
    f.fit_page = true;
    f.rows = "2";
    f.prt_ht = "150";
    const auto l = earlier_layout(f);
    // Two rows on a height of 150 leave 75 for a card 50 high, a scale of 1.5. The width follows
    // with 80 * 1.5 = 120, so the card keeps its proportions.
    EXPECT_DOUBLE_EQ(l.fit_scale, 1.5);
    EXPECT_DOUBLE_EQ(l.card_wd, 120);
    EXPECT_DOUBLE_EQ(l.card_ht, 75);
    EXPECT_EQ(l.scale_str, " 1.5 0 0 1.5 0 0 cm ");
}

struct space_case {
    const char* what;
    const char* unit;
    void (*change)(idcard_settings&);
    // Expected values of the layout fields of the same names, in the unit of the case.
    double msp, ssp, tsp;
};
// GoogleTest finds this overload through the argument's type and uses it in failure listings, so
// it has to stay in the namespace of the struct.
void PrintTo(const space_case& c, std::ostream* os) { *os << c.what; }

class SupersededSpaces : public testing::TestWithParam<space_case> {};

TEST_P(SupersededSpaces, KeepsRoomForTheMarks)
{
    idcard_settings s;
    s.plate_names = "";
    s.unit = GetParam().unit;
    // A sheet of 100 units holds the card of 100 points (35.3 mm) in millimetres and in
    // centimetres alike, so no case is refused for its size.
    s.sh_wd = s.prt_wd = s.sh_ht = s.prt_ht = "100";
    GetParam().change(s);
    const auto l = earlier_layout(s, "0 0 100 100");
    EXPECT_NEAR(l.msp, GetParam().msp, 1e-9);
    EXPECT_NEAR(l.ssp, GetParam().ssp, 1e-9);
    EXPECT_NEAR(l.tsp, GetParam().tsp, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    SupersededIdCard, SupersededSpaces,
    testing::Values(space_case{"the window's start values", "mm", [](idcard_settings&) {}, 2, 2, 2},
                    space_case{"register mark without cut marks", "mm",
                               [](idcard_settings& s) {
                                   // Without cut marks msp and tsp drop from 2 to 0, and the
                                   // register mark alone asks for 5 in ssp.
                                   s.cut_marks = false;
                                   s.r_mark = true;
                               },
                               0, 5, 0},
                    space_case{"a cut-mark room above the minimum stays", "mm",
                               [](idcard_settings& s) {
                                   // The cut marks take 4 + 3 = 7, and this stays the value of the
                                   // three spaces although the top strip is switched on as well.
                                   s.bleed_length = "4";
                                   s.bleed_offset = "3";
                                   s.top_strip = true;
                               },
                               7, 7, 7},
                    space_case{"colour strip and OPA marks in centimetres", "cm",
                               [](idcard_settings& s) {
                                   // Lengths are in centimetres here, so the expected 1.05 means
                                   // 10.5 mm. The strip and the OPA marks affect tsp and leave msp
                                   // and ssp at 0.
                                   s.cut_marks = false;
                                   s.top_strip = true;
                                   s.opa = true;
                               },
                               0, 0, 1.05}));

// The expected grid in the layout's own terms: osx and osy are the sheet's sides, plm and pbm the
// room left of and below the cards, ogx and ogy the gaps between them. With pmode "L" these values
// describe the turned sheet, not the upright one in the settings.
struct grid_case {
    const char* what;
    void (*change)(idcard_settings&);
    const char* pmode;
    long ocol, orow;
    double osx, osy, plm, pbm, ogx, ogy;
};
void PrintTo(const grid_case& c, std::ostream* os) { *os << c.what; }

class SupersededGrid : public testing::TestWithParam<grid_case> {};

TEST_P(SupersededGrid, DescribesATurnedGridAsTheSheetTurned)
{
    idcard_settings s;
    s.plate_names = "";
    GetParam().change(s);
    const auto l = earlier_layout(s);
    const auto& want = GetParam();
    EXPECT_EQ(l.pmode, want.pmode);
    EXPECT_EQ(l.ocol, want.ocol);
    EXPECT_EQ(l.orow, want.orow);
    EXPECT_EQ(l.stacks, l.ocol * l.orow);
    EXPECT_DOUBLE_EQ(l.osx, want.osx);
    EXPECT_DOUBLE_EQ(l.osy, want.osy);
    // Margins share what the cards leave free: (475 - 5 * 80) / 2 = 37.5 and (320 - 6 * 50) / 2 =
    // 10 for the plain turned grid. Centred cards get cells 475 / 5 = 95 wide, so 7.5 on either
    // side and 15 between neighbours. Equal margins cut the free 75 into six parts of 12.5.
    EXPECT_NEAR(l.plm, want.plm, 0.005);
    EXPECT_NEAR(l.pbm, want.pbm, 0.005);
    EXPECT_NEAR(l.ogx, want.ogx, 0.005);
    EXPECT_NEAR(l.ogy, want.ogy, 0.005);
    // The cards stay upright on the sheet.
    EXPECT_DOUBLE_EQ(l.pw, 80);
    // 141.73 points are 49.999 mm, so the exact 50 also shows that the card's size is rounded
    // before it is used.
    EXPECT_DOUBLE_EQ(l.ph, 50);
}

INSTANTIATE_TEST_SUITE_P(
    SupersededIdCard, SupersededGrid,
    testing::Values(
        grid_case{"turned: 6 x 5 beats 3 x 8, described 5 x 6 on a 475 x 320 sheet", [](idcard_settings&) {}, "L", 5,
                  6, 475, 320, 37.5, 10, 0, 0},
        grid_case{"each card centred in its cell", [](idcard_settings& s) { s.centre_page = true; }, "L", 5, 6, 475,
                  320, 7.5, (320.0 / 6 - 50) / 2, 15, 320.0 / 6 - 50},
        grid_case{"equal margins", [](idcard_settings& s) { s.equal_margins = true; }, "L", 5, 6, 475, 320, 12.5,
                  20.0 / 7, 12.5, 20.0 / 7},
        grid_case{"without Auto Rotate", [](idcard_settings& s) { s.auto_rotate = false; }, "P", 3, 8, 320, 475, 40,
                  37.5, 0, 0},
        grid_case{"two columns typed: turned, rows counted for the turned card, 5 x 2 after the exchange",
                  [](idcard_settings& s) { s.columns = "2"; }, "L", 5, 2, 475, 320, (475 - 400.0) / 2, 110, 0, 0},
        grid_case{"typed margins exchange with the sheet",
                  [](idcard_settings& s) {
                      // The 4 typed for the left of the upright sheet becomes the top margin of
                      // the turned one, which leaves 320 - 300 - 4 = 16 below the cards. The empty
                      // top margin centres the other direction: (475 - 400) / 2 = 37.5.
                      s.left_margin = "4";
                      s.top_margin = "";
                  },
                  "L", 5, 6, 475, 320, 37.5, 320 - 300 - 4.0, 0, 0}));

TEST(SupersededIdCard, SquareCardKeepsTheSheetUpright)
{
    idcard_settings s;
    s.plate_names = "";
    // A 50 x 50 card gives the same grid both ways. Turning gains nothing, and a tie must leave
    // the sheet upright.
    const auto l = earlier_layout(s, "0 0 141.73 141.73");
    EXPECT_EQ(l.pmode, "P");
}

// A slot is x, y and angle, listed in the order in which the layout text names the cards.
struct manual_case {
    const char* what;
    const char* text;
    std::vector<std::array<double, 3>> slots;
    double plm, pbm;
};
void PrintTo(const manual_case& c, std::ostream* os) { *os << c.what; }

class SupersededManual : public testing::TestWithParam<manual_case> {};

TEST_P(SupersededManual, PlacesTheItemsOnTheUprightSheet)
{
    idcard_settings s;
    s.plate_names = "";
    s.sh_wd = s.prt_wd = s.sh_ht = s.prt_ht = "100";
    s.xg = s.yg = "5";
    // The text is a direction letter followed by items. With C each item is a column, with R a
    // row; P2 means two upright cards and L1 one card turned by 90.
    s.layout = GetParam().text;
    const auto l = earlier_layout(s, "0 0 56.69 85.04"); // 20 x 30 mm
    ASSERT_EQ(l.mlx.size(), GetParam().slots.size());
    for (std::size_t k = 0; k < l.mlx.size(); ++k) {
        // For "C P2 L1" the columns take 20 + 5 + 30 = 55 of the 100, so they start at 22.5 and
        // 47.5. The two upright cards take 30 + 5 + 30 = 65 in height and start at 17.5 and 52.5;
        // the turned card is 20 high and starts at 40.
        EXPECT_NEAR(l.mlx[k], GetParam().slots[k][0], 0.01);
        EXPECT_NEAR(l.mly[k], GetParam().slots[k][1], 0.01);
        EXPECT_EQ(l.mla[k], GetParam().slots[k][2]);
    }
    // Here plm and pbm are no margins: they stand one card and one gap past the last slot, 47.5 +
    // 30 + 5 = 82.5 and 40 + 20 + 5 = 65 for the columns.
    EXPECT_NEAR(l.plm, GetParam().plm, 0.01);
    EXPECT_NEAR(l.pbm, GetParam().pbm, 0.01);
    EXPECT_EQ(l.pmode, "P");
}

INSTANTIATE_TEST_SUITE_P(SupersededIdCard, SupersededManual,
                         testing::Values(manual_case{"columns", "C P2 L1", {{22.5, 17.5, 0}, {22.5, 52.5, 0}, {47.5, 40, 90}},
                                                     82.5, 65},
                                         manual_case{"rows", "R P2 L1", {{27.5, 22.5, 0}, {52.5, 22.5, 0}, {35, 57.5, 90}},
                                                     70, 82.5},
                                         manual_case{"no blank after the direction letter", "CP2 L1",
                                                     {{22.5, 17.5, 0}, {22.5, 52.5, 0}, {47.5, 40, 90}}, 82.5, 65}));

class SupersededOutput : public testing::Test {
protected:
    // The filter list lives outside the fixture, so it is set before each test's writer runs.
    SupersededOutput() { qv::settings().supported_filters = {"FlateDecode"}; }

    // The earlier writer over `pages` grey 80 x 50 mm cards in fixture.pdf.
    bool write(int pages)
    {
        // The input is written anew under the same name on each call, so a test may call this more
        // than once.
        cardtest::grey_cards(pages, 226.77, 141.73).write(in);
        return cardtest::impose(writer, in, true);
    }

    qvtest::temp_dir dir;
    qvtest::recording_dialogs dialogs;
    // Declared before the writer, which is built on it. Tests change these settings after the
    // writer exists and rely on the change taking effect in the next write.
    idcard_settings settings;
    qv::idcards::idcard_writer writer{settings};
    std::string in = dir.file("fixture.pdf");
    // The writer is never handed this name. It forms it from the input's, so the two have to
    // match.
    std::string out = dir.file("fixture_single.pdf");
};

struct check_case {
    const char* what;
    void (*change)(idcard_settings&);
    std::string message; // "" when the document is written
};
void PrintTo(const check_case& c, std::ostream* os) { *os << c.what; }

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class SupersededChecks : public SupersededOutput, public testing::WithParamInterface<check_case> {};

TEST_P(SupersededChecks, RefusesBeforeWritingAnything)
{
    // One card on a one-sided 1 x 1 grid fills its side, so no question about blanks comes up
    // before the check under test.
    settings.duplex = false;
    settings.columns = settings.rows = "1";
    GetParam().change(settings);
    const bool written = write(1);
    if (GetParam().message.empty()) {
        EXPECT_TRUE(written) << testing::PrintToString(dialogs.messages);
        EXPECT_QPDF_OK(out);
        return;
    }
    EXPECT_FALSE(written);
    // Exactly one message is expected, and the input alone in the folder: a refusal leaves neither
    // an output nor a temporary file behind.
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{GetParam().message});
    EXPECT_EQ(qvtest::folder_names(dir.path()), std::vector<std::string>{"fixture.pdf"});
}

INSTANTIATE_TEST_SUITE_P(
    SupersededIdCard, SupersededChecks,
    testing::Values(
        check_case{"\"None\" while no plate was ever loaded", [](idcard_settings&) {}, "Sheet size exceeds Plate size."},
        check_case{"an empty popup text skips the plate and print-area tests",
                   [](idcard_settings& s) {
                       // The card is 80 wide and the print area 60. The next case is refused for
                       // the same area because its plate name is not emptied.
                       s.plate_names = "";
                       s.prt_wd = "60";
                       s.prt_ht = "100";
                   },
                   ""},
        check_case{"a card that fits the print area only turned",
                   [](idcard_settings& s) {
                       // A 500 x 500 plate holds the 320 x 475 sheet, so the check goes on to the
                       // print area: 80 does not fit into 60, but the turned card of 50 x 80 fits
                       // 60 x 100.
                       s.pl_x = s.pl_y = 500;
                       s.prt_wd = "60";
                       s.prt_ht = "100";
                   },
                   qv::idcards::rotate_the_job},
        check_case{"a card that fits the print area neither way",
                   [](idcard_settings& s) {
                       // The long side of 80 exceeds 70 in either direction, so the message does
                       // not suggest turning.
                       s.pl_x = s.pl_y = 500;
                       s.prt_wd = "70";
                       s.prt_ht = "70";
                   },
                   "Page size exceeds print area size."},
        check_case{"a card longer than both sides of the sheet",
                   [](idcard_settings& s) {
                       // An empty plate name skips the plate and print-area tests but not this
                       // one: the card is still compared with the sheet itself.
                       s.plate_names = "";
                       s.sh_wd = "70";
                       s.sh_ht = "40";
                   },
                   "Page size exceeds print size.\rPage size : 80x50\rSheet size : 70x40"},
        check_case{"a manual layout without cards",
                   [](idcard_settings& s) {
                       s.plate_names = "";
                       // A direction letter without items yields no slots.
                       s.layout = "C";
                   },
                   qv::idcards::no_card_fits}));

TEST_F(SupersededOutput, DecliningTheBlanksSetsTheMessageAndShowsNothing)
{
    settings.plate_names = "";
    settings.duplex = false;
    settings.columns = settings.rows = "2";
    settings.auto_rotate = false;
    // Ten cards on sides of four need three sides with 12 slots, so 2 blanks are missing. The
    // answer is queued beforehand because the question comes up during the write.
    dialogs.answers = {false};
    EXPECT_FALSE(write(10));
    EXPECT_EQ(dialogs.questions, std::vector<std::string>{"Add 2 blanks at end and proceed ?"});
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(writer.mess, "Please add 2 blanks.");
    EXPECT_EQ(qvtest::folder_names(dir.path()), std::vector<std::string>{"fixture.pdf"});

    dialogs.answers = {true};
    ASSERT_TRUE(write(10));
    // Entries are page object numbers, 3 + 2i for page i from 0, and 0 is a blank. Three sides
    // make stacks three deep, so neighbouring slots are three pages apart: side 1 holds pages 1,
    // 4, 7 and 10, objects 3, 9, 15 and 21. The blanks fall at the end of the last stack.
    EXPECT_EQ(writer.order.ipage, (std::vector<std::vector<long>>{{3, 9, 15, 21}, {5, 11, 17, 0}, {7, 13, 19, 0}}));
}

// The turned sheet: 30 upright cards on a page of 475 x 320 mm shown turned.
TEST_F(SupersededOutput, TurnedSheetCarriesThirtyUprightCardsInCutAndStackOrder)
{
    settings.plate_names = "";
    settings.duplex = false;
    settings.job_desc = "Job [page] [pageof]";
    ASSERT_TRUE(write(30));
    EXPECT_EQ(writer.mess, "Single Copy fixture_single.pdf file created.");
    ASSERT_EQ(writer.layout.pmode, "L");
    EXPECT_QPDF_OK(out);
    auto info = qvtest::pdfinfo(out);
    // The page itself is the described 475 x 320 mm, 475 * 72 / 25.4 = 1346.46 points wide. Its
    // rotation makes a viewer show it as the upright 320 x 475 sheet.
    EXPECT_EQ(info["Page rot"], "90");
    EXPECT_EQ(info["Page size"], "1346.46 x 907.09 pts");
    const std::string bytes = qvtest::read_file(out);
    EXPECT_NE(bytes.find("/Rotate 90 /Resources <</Font <</Tpage "), std::string::npos);
    EXPECT_NE(bytes.find("(Job 1 [pageof])Tj ET Q\r"), std::string::npos);
    for (const std::string& content : cardtest::side_contents(bytes))
        EXPECT_TRUE(qvtest::q_balanced(content));

    const auto r = qvtest::render_for_probes(out, 1);
    ASSERT_FALSE(r.empty());
    const double width = pt(475);
    // Thirty cards fill the single side, so slot p holds page p. Slots run left to right and then
    // upwards from the lower left: p = 7 is column 1, row 1, counted from 0, with its centre at
    // (157.5, 85) mm, shown at (85, 317.5).
    for (int p = 1; p <= 30; ++p) {
        const double x = pt(37.5 + 80 * ((p - 1) % 5) + 40);
        const double y = pt(10 + 50 * ((p - 1) / 5) + 25);
        // Shown turned a quarter clockwise: the sheet's (x, y) stands at (y, width - x).
        EXPECT_EQ(cardtest::page_at(r, y, width - x, 30), p) << "slot " << p;
        // Near the slot's corners the card is still its own: cards do not overlap.
        EXPECT_EQ(cardtest::page_at(r, y + pt(23), width - x - pt(30), 30), p) << "slot " << p;
        // This probe lies 2 mm inside the card's lower left corner, the one before it 2 mm below
        // the top edge and 10 mm from the right. Both keep clear of the black square at the top
        // left, for which page_at would return 0.
        EXPECT_EQ(cardtest::page_at(r, y - pt(23), width - x + pt(38), 30), p) << "slot " << p;
    }
}

// The page counts fill the sides exactly, so no blanks are asked for: 8 pages make two sides of
// four, 16 make four. Fronts and backs are counted alike in sides.
struct document_case {
    const char* what;
    void (*change)(idcard_settings&);
    int pages;
    long sides;
};
void PrintTo(const document_case& c, std::ostream* os) { *os << c.what; }

class SupersededDocuments : public SupersededOutput, public testing::WithParamInterface<document_case> {};

TEST_P(SupersededDocuments, WritesSoundDocuments)
{
    settings.plate_names = "";
    settings.job_desc = "[filename] [page] [date]";
    // Applied after the common settings, so that a case can override them, as the plate case does
    // with plate_names.
    GetParam().change(settings);
    ASSERT_TRUE(write(GetParam().pages)) << testing::PrintToString(dialogs.messages);
    EXPECT_QPDF_OK(out);
    const std::string bytes = qvtest::read_file(out);
    const long sides = GetParam().sides;
    ASSERT_EQ(static_cast<long>(writer.order.ipage.size()), sides);
    // Input objects 1 .. 2 + 2 pages, then L = highest + pages.
    const long L = 2 + 2 * GetParam().pages + GetParam().pages;
    const std::vector<std::string> kinds = cardtest::table_kinds(bytes);
    // Each side adds two objects. With 24 pages and one side L is 74, so the table has 74 + 5 + 2
    // = 81 entries and that of object 77 is free.
    EXPECT_EQ(static_cast<long>(kinds.size()), L + 5 + 2 * sides);
    // The count above is a non-fatal check, so the index is tested again before it is used.
    if (static_cast<long>(kinds.size()) > L + 3) {
        EXPECT_EQ(kinds[static_cast<std::size_t>(L + 3)], "f");
    }
    auto info = qvtest::pdfinfo(out);
    EXPECT_EQ(info["Page rot"], writer.layout.pmode == "L" ? "90" : "0");
    const std::vector<std::string> contents = cardtest::side_contents(bytes);
    EXPECT_EQ(static_cast<long>(contents.size()), sides);
    for (const std::string& content : contents) {
        EXPECT_TRUE(qvtest::q_balanced(content));
        // No job colour block, looked for as the block is written.
        EXPECT_EQ(content.find("q " + settings.job_color + " k "), std::string::npos);
    }
}

// The block the earlier sides leave out is the one the current sides write:
// the search above looks for the real thing.
TEST_F(SupersededOutput, CurrentSidesWriteTheJobColourBlockTheEarlierOnesLeaveOut)
{
    settings.plate_names = "";
    settings.duplex = false;
    settings.job_color_picker = "Cyan";
    settings.job_color = "1 0 0 0";
    settings.columns = settings.rows = "1"; // a card a side: no blanks to add
    cardtest::grey_cards(4, 226.77, 141.73).write(in);
    ASSERT_TRUE(cardtest::impose(writer, in, false)) << testing::PrintToString(dialogs.messages);
    for (const std::string& content : cardtest::side_contents(qvtest::read_file(out)))
        EXPECT_NE(content.find("q 1 0 0 0 k "), std::string::npos);
    // The earlier writer saves under the same name and replaces the output checked above, so the
    // first loop has to run before this call.
    ASSERT_TRUE(write(4)) << testing::PrintToString(dialogs.messages);
    for (const std::string& content : cardtest::side_contents(qvtest::read_file(out)))
        EXPECT_EQ(content.find("q 1 0 0 0 k "), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    SupersededIdCard, SupersededDocuments,
    testing::Values(
        document_case{"upright grid",
                      [](idcard_settings& s) {
                          s.auto_rotate = false;
                          s.duplex = false;
                      },
                      24, 1},
        document_case{"turned sheet", [](idcard_settings& s) { s.duplex = false; }, 30, 1},
        document_case{"a job colour chosen",
                      [](idcard_settings& s) {
                          s.duplex = false;
                          s.job_color_picker = "Magenta";
                          s.job_color = "0 1 0 0";
                      },
                      30, 1},
        document_case{"a plate with its marks",
                      [](idcard_settings& s) {
                          // The 380 x 535 plate is larger than the 320 x 475 sheet on both sides,
                          // so the plate test that a named plate brings back is passed.
                          s.plate_names = "Plate";
                          s.pl_x = 380;
                          s.pl_y = 535;
                          s.pl_o = 10;
                          s.pl_g = 12;
                          s.plate_desc = "Plate [page] of [pageof]";
                          s.sheet_outline = true;
                          s.r_mark = true;
                          s.top_strip = true;
                          s.auto_rotate = false;
                          s.duplex = false;
                      },
                      24, 1},
        document_case{"manual layout, duplex, vertical",
                      [](idcard_settings& s) {
                          s.layout = "R P2 L2";
                          s.hor_ver = qv::idcards::text_direction::vertical;
                      },
                      8, 2},
        document_case{"duplex grid with folds, inner marks and OPA marks",
                      [](idcard_settings& s) {
                          s.columns = s.rows = "2";
                          s.auto_rotate = false;
                          s.inner = true;
                          s.fold_h = "1";
                          s.opa = true;
                          s.fit_page = false;
                      },
                      16, 4}));

// One slot of the earlier placement: corner 1 x 2 in, form 12.
struct slot_case {
    const char* what;
    void (*change)(id_card_layout&, qv::sheet_mark_settings&);
    long side_index;
    qv::idcards::text_direction direction;
    // The number after /P in the text; 0 is an empty slot, for which the graphics state is opened
    // and closed without a Do.
    long form;
    std::string text;
};
void PrintTo(const slot_case& c, std::ostream* os) { *os << c.what; }

class SupersededSlot : public testing::TestWithParam<slot_case> {};

TEST_P(SupersededSlot, WritesTheSlotByteForByte)
{
    id_card_layout l;
    // 3 x 2 inches is the page box of 216 x 144 points passed to the constructor below. At 72
    // points to the inch the corner (1, 2) is written as 72 144.
    l.card_wd = 3;
    l.card_ht = 2;
    l.ocol = 2;
    l.orow = 2;
    qv::sheet_mark_settings s;
    s.unit = "in";
    s.plm = 1;
    s.pbm = 2;
    s.osx = 10;
    s.cut_marks = false;
    GetParam().change(l, s);
    qv::idcards::earlier_card_slots cards(l, true, GetParam().direction, 216, 144);
    const std::vector<long> slots{GetParam().form};
    const qv::sheet_side side{GetParam().side_index, GetParam().side_index + 1, 2, slots};
    std::string content;
    // begin_side is not given content, so the text compared below comes from write_slot alone.
    cards.begin_side(side, s);
    cards.write_slot(side, 1, GetParam().form, s, content);
    // A half turn draws to the left of and below its origin. A back under Vertical therefore
    // starts from the slot's far corner, 72 + 216 = 288 and 144 + 144 = 288, and the card stays in
    // its slot.
    EXPECT_EQ(content, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    SupersededIdCard, SupersededSlot,
    testing::Values(
        slot_case{"a grid card", [](id_card_layout&, qv::sheet_mark_settings&) {}, 0, qv::idcards::text_direction::vertical,
                  12, "q 1 0 0 1 72 144 cm \r/P12 Do\r Q\r"},
        slot_case{"a corner left of the sheet loses its sign",
                  [](id_card_layout&, qv::sheet_mark_settings& s) { s.plm = -1; }, 0,
                  qv::idcards::text_direction::horizontal, 12, "q 1 0 0 1 72 144 cm \r/P12 Do\r Q\r"},
        slot_case{"a back under Vertical turns about the page box",
                  [](id_card_layout&, qv::sheet_mark_settings&) {}, 1, qv::idcards::text_direction::vertical, 0,
                  "q 1 0 0 1 288 288 cm -1 0 0 -1 0 0 cm \r Q\r"},
        slot_case{"Fit to Page scales the card",
                  [](id_card_layout& l, qv::sheet_mark_settings&) { l.scale_str = " 0.5 0 0 0.5 0 0 cm "; }, 0,
                  qv::idcards::text_direction::horizontal, 12, "q 1 0 0 1 72 144 cm \r 0.5 0 0 0.5 0 0 cm /P12 Do\r Q\r"},
        slot_case{"a turned manual card on a back, mirrored and turned 270",
                  [](id_card_layout& l, qv::sheet_mark_settings&) {
                      // The back mirrors the slot across the 10 in sheet: turned, the card is 2 in
                      // wide, so its corner is at 10 - 1 - 2 = 7 in, 504 points. The quarter turn
                      // draws to the left of its origin, and the shift by 144 brings the card back
                      // into the slot.
                      l.lay_type = "R";
                      l.mlxb = {1};
                      l.mlyb = {2};
                      l.mlab = {90};
                  },
                  1, qv::idcards::text_direction::horizontal, 12,
                  "q 1 0 0 1 504 144 cm \r1 0 0 1 144.000 0.000 cm 0 1 -1 0 0 0 cm /P12 Do\r Q\r"},
        // Its half turn keeps it in its own slot, 2 in wide and 3 in high.
        slot_case{"the same under Vertical, half turned in its slot",
                  [](id_card_layout& l, qv::sheet_mark_settings&) {
                      // From the mirrored corner 504 144 the half turn's origin moves to the
                      // opposite one, 504 + 144 = 648 and 144 + 216 = 360. The sides added are
                      // those of the turned card, not of the page box.
                      l.lay_type = "R";
                      l.mlxb = {1};
                      l.mlyb = {2};
                      l.mlab = {90};
                  },
                  1, qv::idcards::text_direction::vertical, 12,
                  "q 1 0 0 1 648 360 cm -1 0 0 -1 0 0 cm \r1 0 0 1 144.000 0.000 cm 0 1 -1 0 0 0 cm /P12 Do\r Q\r"},
        slot_case{"grid marks inside the card's state, in points",
                  [](id_card_layout& l, qv::sheet_mark_settings& s) {
                      s.unit = "mm";
                      s.plm = s.pbm = 0;
                      s.cut_marks = true;
                      // The trim edges lie at 3 and 3 + 54 = 57 mm across, 8.5 and 161.57 points,
                      // and at 3 and 3 + 34 = 37 mm upwards, 8.5 and 104.88. Marks begin blo = 1
                      // mm outside the card and are bll = 5 mm long, from -2.83 to -17.01. The
                      // fold mark stands at half of 60 mm, 85.04. An empty slot still gets its
                      // marks.
                      s.pw = 60;
                      s.ph = 40;
                      s.bl = 3;
                      s.blo = 1;
                      s.bll = 5;
                      s.twd = 54;
                      s.tht = 34;
                      s.fold_h = 1;
                      s.ocol = 3;
                      s.orow = 2;
                      // Slot 1 is the lower left of the 3 x 2 grid, so its marks lie below and to
                      // the left, with none towards its neighbours. The column count is set in
                      // both structures so that they describe the same grid.
                      l.ocol = 3;
                  },
                  0, qv::idcards::text_direction::horizontal, 0,
                  "q 1 0 0 1 0 0 cm \r0 0 0 1 K\r8.5 -2.83 m 8.5 -17.01 l s\r161.57 -2.83 m 161.57 -17.01 l s\r"
                  "85.04 -2.83 m 85.04 -17.01 l s\r-2.83 8.5 m -17.01 8.5 l s\r-2.83 104.88 m -17.01 104.88 l s\r Q\r"}));

} // namespace
