// The card grid, the manual layout and the card order of the ID-card tool.
#include <gtest/gtest.h>

#include "support/recording_dialogs.h"
#include "tools/idcards/idcard_layout.h"
#include "tools/idcards/idcard_order.h"

namespace {

using qv::idcards::id_card_layout;
using qv::idcards::idcard_settings;

// 85.60 x 54.00 mm.
constexpr const char* id_card_box = "0 0 242.65 153.07";

// The settings are taken by reference because lay_out_cards writes sheet and print sizes back into
// them, and some tests read those texts afterwards. On a refusal the expectation fails with the
// refusal text and value_or hands out a default layout, so the calling test goes on without
// touching an empty optional.
id_card_layout laid_out(idcard_settings& s, const char* box = id_card_box)
{
    auto result = qv::idcards::lay_out_cards(s, box);
    EXPECT_TRUE(result.layout) << result.refusal;
    return result.layout.value_or(id_card_layout{});
}

// Points are turned into the unit at 72 to the inch and rounded to two decimals: 242.65 / 72 *
// 25.4 = 85.6015 gives 85.60, and 153.07 / 72 = 2.12597 gives 2.13. Without the rounding the exact
// comparisons could not hold.
TEST(IdCardLayout, CardIsMeasuredOnTheFirstPageInTheUnit)
{
    idcard_settings s;
    auto l = laid_out(s);
    EXPECT_DOUBLE_EQ(l.card_wd, 85.60);
    EXPECT_DOUBLE_EQ(l.card_ht, 54.00);
    s.unit = "in";
    // Sizes are read in the chosen unit, so the sheet is retyped together with it: 12.6 x 18.7 in
    // is about 320 x 475 mm.
    s.sh_wd = "12.6";
    s.sh_ht = "18.7";
    l = laid_out(s);
    EXPECT_DOUBLE_EQ(l.card_wd, 3.37);
    EXPECT_DOUBLE_EQ(l.card_ht, 2.13);
}

// Each side is the sum of cards, gutters and two margins: 3 * 85.6 + 2 * 5 + 2 * 10 = 286.8 wide
// and 8 * 54 + 7 * 4 + 2 * 12 = 484 high. The left margin serves for the right one as well, and
// the top one for the bottom.
TEST(IdCardLayout, AutoSheetSizeRewritesTheSheetAndPrintTexts)
{
    idcard_settings s;
    s.auto_size = true;
    s.columns = "3";
    s.rows = "8";
    s.left_margin = "10";
    s.top_margin = "12";
    s.xg = "5";
    s.yg = "4";
    // Typing a count unticks "Rotate" in the window.
    s.auto_rotate = false;
    auto l = laid_out(s);
    EXPECT_EQ(s.sh_wd, "286.80");
    EXPECT_EQ(s.prt_wd, "286.80");
    EXPECT_EQ(s.sh_ht, "484.00");
    EXPECT_EQ(s.prt_ht, "484.00");
    EXPECT_DOUBLE_EQ(l.osx, 286.80);
    EXPECT_EQ(l.ocol, 3);
    EXPECT_EQ(l.orow, 8);

    // "Rotate" ticked again turns every card: the sheet holds 3 columns of
    // 54 wide cards and 8 rows of 85.6 high ones, the margins all round.
    s.auto_rotate = true;
    // The sizes written by the first call do not limit the second: they are computed afresh from
    // the counts, now 3 * 54 + 10 + 20 = 192 and 8 * 85.6 + 28 + 24 = 736.8.
    l = laid_out(s);
    EXPECT_EQ(s.sh_wd, "192.00");
    EXPECT_EQ(s.prt_wd, "192.00");
    EXPECT_EQ(s.sh_ht, "736.80");
    EXPECT_EQ(s.prt_ht, "736.80");
    EXPECT_EQ(l.pmode, "L");
    EXPECT_DOUBLE_EQ(l.plm, 10);
    EXPECT_NEAR(l.pbm, 12, 1e-9);
    // Left margin, cards, gutters and an equal right margin use up the whole width: 10 + 162 + 10
    // + 10 = 192.
    EXPECT_NEAR(l.plm + 3 * l.pw + 2 * l.ogx + 10, l.osx, 1e-9);

    // A manual layout places its own items: the sheet stays sized for upright cards.
    s.layout = "R P3";
    // "Rotate" is still ticked at this point, yet the width goes back to that of three upright
    // cards.
    laid_out(s);
    EXPECT_EQ(s.sh_wd, "286.80");
}

// Only a row count is given, so the height alone sets the scale, and width and height grow by the
// same factor.
TEST(IdCardLayout, FitToPageScalesTheCardToFillTheRows)
{
    idcard_settings s;
    s.rows = "5";
    s.fit_page = true;
    s.auto_rotate = false;
    const auto l = laid_out(s);
    // 450 mm of print height for 5 cards of 54 mm: 90 mm each.
    EXPECT_NEAR(l.card_ht, 90, 1e-9);
    EXPECT_NEAR(l.fit_scale, 90.0 / 54.0, 1e-12);
    EXPECT_EQ(l.scale_str, " 1.66666666666667 0 0 1.66666666666667 0 0 cm ");
    // pg_width holds the scaled width in points, about 404.42, while page_width keeps the width of
    // the page itself.
    EXPECT_NEAR(l.pg_width, 242.65 * 90.0 / 54.0, 1e-9);
    EXPECT_DOUBLE_EQ(l.page_width, 242.65);
}

struct grid_case {
    const char* what;
    // A plain function pointer, so the lambdas of the table cannot capture anything. Each is
    // applied to freshly made settings, which leaves all defaults it does not touch in force.
    void (*change)(idcard_settings&);
    const char* pmode;
    long ocol, orow;
    double plm, pbm, ogx;
};
// googletest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of its
// type. It makes a failing case show its description.
void PrintTo(const grid_case& c, std::ostream* os) { *os << c.what; }

class IdCardGrid : public testing::TestWithParam<grid_case> {};

TEST_P(IdCardGrid, CountsTurnsAndCentresTheGrid)
{
    idcard_settings s;
    GetParam().change(s);
    const auto l = laid_out(s);
    EXPECT_EQ(l.pmode, GetParam().pmode);
    EXPECT_EQ(l.ocol, GetParam().ocol);
    EXPECT_EQ(l.orow, GetParam().orow);
    EXPECT_EQ(l.stacks, l.ocol * l.orow);
    EXPECT_NEAR(l.plm, GetParam().plm, 1e-9);
    EXPECT_NEAR(l.pbm, GetParam().pbm, 1e-9);
    EXPECT_NEAR(l.ogx, GetParam().ogx, 1e-9);
    // A turned card lies with its height across the sheet, so pw is 54 for L and 85.6 for P. twd
    // is that width less bl on both sides.
    EXPECT_DOUBLE_EQ(l.pw, l.pmode == "P" ? l.card_wd : l.card_ht);
    EXPECT_DOUBLE_EQ(l.twd, l.pw - 2 * l.bl);
}

// Unless a case changes it, the sheet is 320 x 475. Turned, 5 * 54 = 270 leaves 50 across and 5 *
// 85.6 = 428 leaves 47 upwards, hence margins of 25 and 23.5. Centring in cells gives cells of 64
// x 95, so 5 beside each card and 10 between two of them. Equal margins share the 50 among 4
// gutters and 2 margins, 50 / 6 each. The turned grid wins the first case with 25 cards against
// 24.
INSTANTIATE_TEST_SUITE_P(
    IdCardLayout, IdCardGrid,
    testing::Values(
        grid_case{"the turned grid holds more: 5 x 5 against 3 x 8", [](idcard_settings&) {}, "L", 5, 5, 25, 23.5, 0},
        grid_case{"each card centred in its own cell",
                  [](idcard_settings& s) { s.centre_page = true; }, "L", 5, 5, 5, (95 - 85.6) / 2, 10},
        grid_case{"margins equal to the gutters",
                  [](idcard_settings& s) { s.equal_margins = true; }, "L", 5, 5, 50.0 / 6, (475 - 428.0) / 6,
                  50.0 / 6},
        grid_case{"without Auto Rotate the upright grid stays",
                  [](idcard_settings& s) { s.auto_rotate = false; }, "P", 3, 8, (320 - 256.8) / 2, 21.5, 0},
        grid_case{"a given column count turns every card, rows counted for the turned card",
                  [](idcard_settings& s) { s.columns = "2"; }, "L", 2, 5, (320 - 108) / 2.0,
                  (475 - 5 * 85.6) / 2, 0},
        grid_case{"a given row count turns every card, columns counted for the turned card",
                  [](idcard_settings& s) { s.rows = "3"; }, "L", 5, 3, (320 - 5 * 54.0) / 2,
                  (475 - 3 * 85.6) / 2, 0},
        grid_case{"typed margins: the top one measured down from the top edge",
                  [](idcard_settings& s) {
                      s.auto_rotate = false;
                      s.left_margin = "7";
                      // pbm is counted from the bottom edge, so the typed top margin reaches it
                      // indirectly: 8 * 54 = 432 mm of cards and 11 above them leave 32 below.
                      s.top_margin = "11";
                  },
                  "P", 3, 8, 7, 475 - 432 - 11.0, 0},
        grid_case{"a margin of blanks is a margin of 0, not a blank one",
                  [](idcard_settings& s) {
                      s.auto_rotate = false;
                      // An empty left margin would centre the columns at 31.6; a blank is text and
                      // reads as 0. The top margin is left alone, so the rows stay centred at
                      // 21.5.
                      s.left_margin = " ";
                  },
                  "P", 3, 8, 0, 21.5, 0},
        grid_case{"an upright and a turned grid holding as many keep P",
                  [](idcard_settings& s) {
                      // Upright, a second row would need 108 mm; turned, a second column would
                      // need the same. With one card each way the tie goes to the upright grid.
                      s.sh_wd = s.prt_wd = "100";
                      s.sh_ht = s.prt_ht = "100";
                  },
                  "P", 1, 1, 7.2, 23, 0},
        grid_case{"the turned column count is lowered until it fits",
                  [](idcard_settings& s) {
                      // 6 turned columns of 54 need 324 + 2 x 2 of mark room.
                      s.prt_wd = "325";
                      // The grid is centred on the sheet and not on the print area: (330 - 270) /
                      // 2 = 30, where the print width would give 27.5.
                      s.sh_wd = "330";
                  },
                  "L", 5, 5, 30, 23.5, 0}));

struct room_case {
    const char* what;
    const char* unit;
    void (*change)(idcard_settings&);
    // Both values are expected in the unit of the case, so the same 5 mm reads 5, 0.5 or, rounded,
    // 0.2.
    double ssp, tsp;
};
void PrintTo(const room_case& c, std::ostream* os) { *os << c.what; }

class IdCardMarkRoom : public testing::TestWithParam<room_case> {};

TEST_P(IdCardMarkRoom, KeepsRoomForTheMarksInTheUnit)
{
    idcard_settings s;
    s.unit = GetParam().unit;
    s.sh_wd = s.prt_wd = "100";
    s.sh_ht = s.prt_ht = "100";
    // Cut marks need room of their own in both directions, which could hide the room of the mark
    // under test. A case that wants them turns them on again.
    s.cut_marks = false;
    GetParam().change(s);
    // 200 points are 70.56 mm, which leaves 29.44 of a 100 mm side. That is more than twice the
    // largest room in the table, 10.5, so no case is refused for want of space.
    const auto l = laid_out(s, "0 0 200 200");
    EXPECT_NEAR(l.ssp, GetParam().ssp, 1e-9);
    EXPECT_NEAR(l.tsp, GetParam().tsp, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    IdCardLayout, IdCardMarkRoom,
    testing::Values(room_case{"register mark, millimetres", "mm", [](idcard_settings& s) { s.r_mark = true; }, 5, 0},
                    room_case{"colour strip, centimetres", "cm", [](idcard_settings& s) { s.top_strip = true; }, 0, 0.5},
                    room_case{"both, inches", "in",
                              [](idcard_settings& s) {
                                  s.r_mark = true;
                                  s.top_strip = true;
                              },
                              0.2, 0.2},
                    room_case{"OPA marks with a white margin of 2 mm", "mm",
                              [](idcard_settings& s) { s.opa = true; }, 0, 10.5},
                    room_case{"OPA marks with a white margin of 0.2 cm", "cm",
                              [](idcard_settings& s) {
                                  s.opa = true;
                                  // The white margin is read in the unit too: 0.2 cm equals the 2
                                  // mm of the case before, and 1.05 cm its 10.5 mm.
                                  s.w_margin = "0.2";
                              },
                              0, 1.05},
                    room_case{"cut marks larger than the register room win", "mm",
                              [](idcard_settings& s) {
                                  // Rooms are not added together: cut marks of length 6 need 7,
                                  // the register mark needs 5, and the larger one counts. tsp
                                  // becomes 7 as well, although no strip is on.
                                  s.cut_marks = true;
                                  s.bleed_length = "6";
                                  s.r_mark = true;
                              },
                              7, 7}));

struct refusal_case {
    const char* what;
    void (*change)(idcard_settings&);
    const char* box;
    std::string message;
};
void PrintTo(const refusal_case& c, std::ostream* os) { *os << c.what; }

class IdCardRefusal : public testing::TestWithParam<refusal_case> {};

// lay_out_cards is called directly because laid_out reports a refusal as a failure. A refused
// result holds no layout, only the message.
TEST_P(IdCardRefusal, RefusesWithItsMessage)
{
    idcard_settings s;
    GetParam().change(s);
    const auto result = qv::idcards::lay_out_cards(s, GetParam().box);
    EXPECT_FALSE(result.layout);
    EXPECT_EQ(result.refusal, GetParam().message);
}

// The plate of 330 x 480 takes the default sheet of 320 x 475, so a case using this preset is
// refused only for what it changes afterwards.
void plate_preset(idcard_settings& s)
{
    s.plate_names = "Plate A";
    s.pl_x = 330;
    s.pl_y = 480;
}

INSTANTIATE_TEST_SUITE_P(
    IdCardLayout, IdCardRefusal,
    testing::Values(
        refusal_case{"a sheet larger than the plate",
                     [](idcard_settings& s) {
                         plate_preset(s);
                         // 500 is over the plate's 480 while the width still fits: one side too
                         // long is enough.
                         s.sh_ht = "500";
                     },
                     id_card_box, "Sheet size exceeds Plate size."},
        refusal_case{"a card that fits the print area neither way",
                     [](idcard_settings& s) {
                         plate_preset(s);
                         // Upright the card is 85.6 wide and turned it is 85.6 high, so neither
                         // way goes into 80 x 80. The sheet itself still fits the plate.
                         s.prt_wd = "80";
                         s.prt_ht = "80";
                     },
                     id_card_box, "Page size exceeds print area size."},
        refusal_case{"a card longer than both sides of the sheet",
                     [](idcard_settings& s) {
                         // 85.6 is longer than 80 and than 60, so a turn does not help. The
                         // message prints sizes without trailing zeros, 54 and not 54.00.
                         s.sh_wd = "80";
                         s.sh_ht = "60";
                     },
                     id_card_box, "Page size exceeds print size.\rPage size : 85.6x54\rSheet size : 80x60"},
        refusal_case{"the plate checks come first",
                     [](idcard_settings& s) {
                         plate_preset(s);
                         s.sh_wd = "400";
                         s.sh_ht = "60";
                     },
                     id_card_box, "Sheet size exceeds Plate size."},
        refusal_case{"a card of no size", [](idcard_settings&) {}, "0 0 0 153", qv::idcards::no_card_fits},
        refusal_case{"a card box given upside down and too small to measure", [](idcard_settings&) {}, "0 0 0.001 -5",
                     qv::idcards::no_card_fits},
        refusal_case{"Fit to Page without a count",
                     [](idcard_settings& s) { s.fit_page = true; }, id_card_box, qv::idcards::no_card_fits},
        refusal_case{"Fit to Page whose margins eat the print area",
                     [](idcard_settings& s) {
                         s.fit_page = true;
                         s.rows = "2";
                         s.top_margin = "300";
                     },
                     id_card_box, qv::idcards::no_card_fits},
        refusal_case{"mark room larger than the print area",
                     [](idcard_settings& s) { s.bleed_length = "400"; }, id_card_box, qv::idcards::no_card_fits},
        refusal_case{"a manual layout of the direction letter alone",
                     [](idcard_settings& s) { s.layout = "C"; }, id_card_box, qv::idcards::no_card_fits},
        refusal_case{"a manual layout whose items hold no cards",
                     [](idcard_settings& s) { s.layout = "R P0 L0 P-3"; }, id_card_box, qv::idcards::no_card_fits},
        refusal_case{"a manual item too large to list",
                     [](idcard_settings& s) { s.layout = "R P99999999999"; }, id_card_box,
                     qv::idcards::too_many_cards},
        refusal_case{"counts whose product no side can hold",
                     [](idcard_settings& s) {
                         // The product is 3,600,000,000, more than a 32-bit long can hold, so the
                         // counts have to be refused rather than multiplied into a slot count of
                         // that type.
                         s.columns = "60000";
                         s.rows = "60000";
                     },
                     id_card_box, qv::idcards::too_many_cards}));

// On a print area of 60 x 90 the card fits only when turned, as 54 x 85.6. A plate width of 1
// would refuse the 320 mm sheet if it were looked at, so a layout here shows that the name NONE
// switches the plate checks off.
TEST(IdCardLayout, PlateChecksAreSkippedWithoutAPlateAndATurnedCardPasses)
{
    idcard_settings s;
    s.prt_wd = "60";
    s.prt_ht = "90";
    s.pl_x = 1; // a plate loaded earlier, now "None"
    s.plate_names = "NONE";
    EXPECT_TRUE(qv::idcards::lay_out_cards(s, id_card_box).layout);
    // With a real plate name the checks run: the sheet is within 330 x 480, and the print area has
    // to accept the turned card.
    plate_preset(s);
    EXPECT_TRUE(qv::idcards::lay_out_cards(s, id_card_box).layout);
}

// Manual layouts: slots (x, y, turn) on a 320 x 475 sheet, card 85.6 x 54.
struct manual_case {
    const char* what;
    const char* text;
    const char* gutter;
    // Slots are listed item by item as typed, with y growing upwards from the lower edge and the
    // turn in degrees.
    std::vector<std::array<double, 3>> slots;
};
void PrintTo(const manual_case& c, std::ostream* os) { *os << c.what; }

class IdCardManual : public testing::TestWithParam<manual_case> {};

TEST_P(IdCardManual, PlacesTheTypedSlotsCentredOnTheSheet)
{
    idcard_settings s;
    s.layout = GetParam().text;
    s.xg = s.yg = GetParam().gutter;
    // The back lists are filled only for duplex, and the loop below compares them too.
    s.duplex = true;
    const auto l = laid_out(s);
    const auto& want = GetParam().slots;
    // This check is fatal because the loop indexes the layout's lists by the expected count.
    ASSERT_EQ(l.stacks, static_cast<long>(want.size()));
    // A manual layout presents itself as a single row of all its slots in mode P; the turn of each
    // card is kept in mla instead.
    EXPECT_EQ(l.ocol, l.stacks);
    EXPECT_EQ(l.orow, 1);
    EXPECT_EQ(l.pmode, "P");
    for (std::size_t k = 0; k < want.size(); ++k) {
        EXPECT_NEAR(l.mlx[k], want[k][0], 0.01) << "slot " << k + 1;
        EXPECT_NEAR(l.mly[k], want[k][1], 0.01) << "slot " << k + 1;
        EXPECT_EQ(l.mla[k], want[k][2]) << "slot " << k + 1;
        // The back lists hold the same places and turns in reverse order: of 6 slots, front entry
        // 0 comes back as entry 5.
        const std::size_t back = want.size() - 1 - k;
        EXPECT_EQ(l.mlxb[back], l.mlx[k]);
        EXPECT_EQ(l.mlyb[back], l.mly[k]);
        EXPECT_EQ(l.mlab[back], l.mla[k]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    IdCardLayout, IdCardManual,
    testing::Values(
        manual_case{"columns of turned and upright cards", "C L4 P2", "0",
                    {{90.2, 66.3, 90}, {90.2, 151.9, 90}, {90.2, 237.5, 90}, {90.2, 323.1, 90},
                     {144.2, 183.5, 0}, {144.2, 237.5, 0}}},
        manual_case{"rows with gutters", "R P2 L1", "5", {{71.9, 165.2, 0}, {162.5, 165.2, 0}, {133, 224.2, 90}}},
        manual_case{"lower-case letters, blanks and tabs", "  c\tl4 \r\n p2 ", "0",
                    {{90.2, 66.3, 90}, {90.2, 151.9, 90}, {90.2, 237.5, 90}, {90.2, 323.1, 90},
                     {144.2, 183.5, 0}, {144.2, 237.5, 0}}},
        // P is taken as the direction: the item "3" holds no card but takes a
        // turned card's height.
        manual_case{"a text without a direction letter", "P3 P3", "0",
                    {{31.6, 253.3, 0}, {117.2, 253.3, 0}, {202.8, 253.3, 0}}}));

TEST(IdCardLayout, ManualBackListsOnlyWithDuplexAndBlankTextIsAGrid)
{
    idcard_settings s;
    s.layout = "R P2";
    s.duplex = false;
    auto l = laid_out(s);
    EXPECT_EQ(l.mlx.size(), 2u);
    EXPECT_TRUE(l.mlxb.empty());
    // Blanks, tabs and line ends alone count as no manual text, so the automatic grid returns with
    // its 5 x 5 turned cards.
    s.layout = " \t\r\n ";
    l = laid_out(s);
    EXPECT_FALSE(l.manual());
    EXPECT_EQ(l.stacks, 25);
}

// Card order: pages 1..m on sides of rows x columns.
struct order_case {
    const char* what;
    long pages, orow, ocol;
    qv::idcards::card_order_options options;
    std::vector<std::string> questions;
    // One list for each sheet side, its slots row by row; 0 stands for a slot without a card.
    std::vector<std::vector<long>> sides;
};
void PrintTo(const order_case& c, std::ostream* os) { *os << c.what; }

class IdCardOrder : public testing::TestWithParam<order_case> {};

TEST_P(IdCardOrder, FillsTheSidesInCutAndStackOrder)
{
    // order_cards is not handed the dialogs, so the recorder must exist before the call to catch
    // its questions. The one prepared yes stays unused in cases that ask nothing.
    qvtest::recording_dialogs dialogs;
    dialogs.answers = {true};
    std::vector<long> pages;
    for (long p = 1; p <= GetParam().pages; ++p)
        pages.push_back(p);
    const auto order = qv::idcards::order_cards(pages, GetParam().orow, GetParam().ocol, GetParam().options);
    EXPECT_EQ(dialogs.questions, GetParam().questions);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_FALSE(order.declined);
    EXPECT_EQ(order.ipage, GetParam().sides);
    EXPECT_EQ(order.nsheets, static_cast<long>(GetParam().sides.size()));
}

// The four flags are, in order: duplex, repeat, page-wise, cut and stack.
constexpr qv::idcards::card_order_options plain{false, false, false, true};
constexpr qv::idcards::card_order_options duplex{true, false, false, true};
constexpr qv::idcards::card_order_options repeat{false, true, false, true};
constexpr qv::idcards::card_order_options page_wise{false, true, true, true};
constexpr qv::idcards::card_order_options repeat_duplex{true, true, false, true};
constexpr qv::idcards::card_order_options running{false, false, false, false};

// In cut and stack order, neighbouring slots differ by the number of sheets, so each cut pile is
// in sequence: 10 pages need 3 sides, and side 1 takes 1, 4, 7, 10. In duplex, 8 pages on 2 slots
// need 2 sheets; the fronts 1 and 5 get the backs 6 and 2, reversed so that 2 lies behind 1.
// Page-wise repeat gives each of 3 pages 8 / 3 = 2 slots and fills the last two from page 1 again.
INSTANTIATE_TEST_SUITE_P(
    IdCardLayout, IdCardOrder,
    testing::Values(
        order_case{"10 pages on 2 x 2: two blanks", 10, 2, 2, plain, {"Add 2 blanks at end and proceed ?"},
                   {{1, 4, 7, 10}, {2, 5, 8, 0}, {3, 6, 9, 0}}},
        order_case{"12 pages fill three sides", 12, 2, 2, plain, {}, {{1, 4, 7, 10}, {2, 5, 8, 11}, {3, 6, 9, 12}}},
        order_case{"duplex backs reversed row by row", 8, 1, 2, duplex, {}, {{1, 5}, {6, 2}, {3, 7}, {8, 4}}},
        order_case{"a single side in document order", 4, 2, 2, plain, {}, {{1, 2, 3, 4}}},
        order_case{"repeat", 3, 1, 8, repeat, {"Repeat pages to fill 5 blanks ?"}, {{1, 2, 3, 1, 2, 3, 1, 2}}},
        order_case{"page-wise repeat", 3, 1, 8, page_wise, {"Repeat pages to fill 5 blanks ?"},
                   {{1, 1, 2, 2, 3, 3, 1, 2}}},
        order_case{"repeat with duplex", 6, 1, 4, repeat_duplex, {"Repeat pages to fill 2 blanks ?"},
                   {{1, 3, 5, 1}, {2, 6, 4, 2}}},
        order_case{"repeat of more pages than slots: one blank, still plural", 7, 1, 4, repeat,
                   {"Repeat pages to fill 1 blanks ?"}, {{1, 2, 3, 4}}},
        order_case{"repeat of whole sheets asks nothing", 8, 1, 4, repeat, {}, {{1, 2, 3, 4}}},
        order_case{"page-wise with more pages than slots", 3, 1, 2, page_wise, {"Repeat pages to fill 1 blanks ?"},
                   {{1, 2}}},
        order_case{"duplex repeat of an odd count leaves the last back empty", 3, 1, 2, repeat_duplex,
                   {"Repeat pages to fill 1 blanks ?"}, {{1, 3}, {0, 2}}},
        order_case{"page-wise duplex repeat of an odd count", 3, 1, 4,
                   qv::idcards::card_order_options{true, true, true, true}, {"Repeat pages to fill 5 blanks ?"},
                   {{1, 1, 3, 3}, {0, 0, 2, 2}}},
        order_case{"running order without cut and stack", 6, 1, 2, running, {}, {{1, 2}, {3, 4}, {5, 6}}}));

// A no is reported through declined and blank_no only; the sides stay empty and no message is
// shown, so the wording is left to the caller, with blanks_refusal supplying it.
TEST(IdCardLayout, DecliningTheBlanksQuestionListsNothingAndShowsNothing)
{
    qvtest::recording_dialogs dialogs;
    dialogs.answers = {false};
    const auto order = qv::idcards::order_cards({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 2, 2, plain);
    EXPECT_TRUE(order.declined);
    EXPECT_EQ(order.blank_no, 2);
    EXPECT_TRUE(order.ipage.empty());
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(qv::idcards::blanks_refusal(order.blank_no), "Please add 2 blanks.");
}

} // namespace
