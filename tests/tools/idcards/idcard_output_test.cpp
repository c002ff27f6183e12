// The ID-card output document: its objects and numbers, the cards on the
// sheet sides as they render, and what a refused input leaves.
#include <gtest/gtest.h>

#include <cmath>

#include "pdf/imposition/sheet_marks.h"
#include "pdf/number_text.h"
#include "pdf/settings.h"
#include "pdf/toolkit.h"
#include "pdf/units.h"
#include "card_fixtures.h"
#include "support/color_render.h"
#include "support/marked_sheets.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"
#include "support/recording_dialogs.h"
#include "tools/idcards/idcard_cards.h"
#include "tools/idcards/idcard_writer.h"

namespace {

using qv::idcards::idcard_settings;
using qv::idcards::idcard_writer;

using cardtest::grey_cards;
using cardtest::impose;
using cardtest::pt;
using cardtest::table_kinds;

// writer is built from settings, so settings must be declared first. The tests change settings
// after that and expect the next impose to follow, so both have to stay tied to the same object.
class IdCardOutput : public testing::Test {
protected:
    // The filter list is shared by the whole process; setting it here keeps a test independent of
    // what ran before it.
    IdCardOutput() { qv::settings().supported_filters = qv::start_filters; }

    qvtest::temp_dir dir;
    qvtest::recording_dialogs dialogs;
    idcard_settings settings;
    idcard_writer writer{settings};
};

TEST_F(IdCardOutput, NumbersTheFontTreeAndSidesAfterTheInput)
{
    qvtest::pdf_builder b;
    // The catalog carries an outline, a structure tree and a form dictionary so that the checks
    // below can tell which of them the new catalog keeps.
    b.object(1, "<</Type /Catalog /Pages 2 0 R /Outlines 7 0 R /StructTreeRoot <</Type /StructTreeRoot>> "
                "/AcroForm <</Fields []>>>>");
    b.object(2, "<</Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3>>");
    for (int p = 3; p <= 5; ++p)
        b.object(p, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 242.65 153.07] /Contents 6 0 R /Resources <<>>>>");
    // All three pages use this one stream, which lets the test see that it is not carried over as
    // an object of its own.
    b.stream(6, "", "0.5 g 10 10 100 100 re f");
    b.object(7, "<</Type /Outlines /Count 0>>");
    const std::string in = dir.file("cards.pdf");
    b.write(in);
    // The input's bytes are kept to prove after the run that it was only read.
    const std::string before = qvtest::read_file(in);
    settings.columns = "2";
    settings.rows = "1";
    settings.auto_rotate = false;
    settings.duplex = false;
    // Three pages on sides of 2 slots need 2 sides, so one of 4 slots stays blank and the question
    // has to be answered with yes.
    dialogs.answers = {true};
    ASSERT_TRUE(impose(writer, in));
    EXPECT_EQ(dialogs.questions, std::vector<std::string>{"Add 1 blanks at end and proceed ?"});
    EXPECT_EQ(writer.mess, "Single Copy cards_single.pdf file created.");
    const std::string out = dir.file("cards_single.pdf");
    EXPECT_QPDF_OK(out);
    EXPECT_EQ(qvtest::read_file(in), before);

    const std::string bytes = qvtest::read_file(out);
    // New objects are numbered above the input's highest number, 7. The font starts at 10, the
    // page tree is 14, and the two sides are 15 and 17.
    EXPECT_EQ(writer.font_object, 10);
    const std::vector<std::string> kinds = table_kinds(bytes);
    // Numbers 0 to 18 make 19 entries. The check is fatal because the loops below index up to 18.
    ASSERT_EQ(kinds.size(), 19u);
    // The input's page tree and outline, which the new catalog no longer
    // names, are left out with the shared content stream.
    for (int n : {2, 6, 7, 8, 9, 13})
        EXPECT_EQ(kinds[n], "f") << n;
    for (int n : {1, 3, 4, 5, 10, 11, 12, 14, 15, 16, 17, 18})
        EXPECT_EQ(kinds[n], "n") << n;
    EXPECT_NE(bytes.find("14 0 obj\r<</Type /Pages /Count 2 /Kids [\r15 0 R 17 0 R]>>\rendobj\r"), std::string::npos);
    // The search starts at the last "trailer" and ends at the first ">>", which yields the whole
    // dictionary as long as it holds no nested one. The comparison thus also shows that no further
    // key is written.
    const std::string trailer = bytes.substr(bytes.find("<<", bytes.rfind("trailer")));
    EXPECT_EQ(trailer.substr(0, trailer.find(">>") + 2), "<</Size 19 /Root 1 0 R>>");
    const std::string catalog = bytes.substr(bytes.find("1 0 obj"), bytes.find("endobj", bytes.find("1 0 obj")) -
                                                                         bytes.find("1 0 obj"));
    EXPECT_NE(catalog.find("/Pages 14 0 R"), std::string::npos);
    EXPECT_NE(catalog.find("/AcroForm"), std::string::npos);
    EXPECT_EQ(catalog.find("/Outlines"), std::string::npos);
    EXPECT_EQ(catalog.find("/StructTreeRoot"), std::string::npos);
    // The pages are forms; their shared content stream is not copied.
    EXPECT_NE(bytes.find("3 0 obj\r<</Type /XObject /Subtype /Form"), std::string::npos);
    // The leading carriage return keeps "16 0 obj", which does exist, from matching.
    EXPECT_EQ(bytes.find("\r6 0 obj"), std::string::npos);
    EXPECT_EQ(qvtest::pdfinfo(out)["Pages"], "2");
}

// With object streams, qpdf packs objects such as pages into compressed streams, so they cannot be
// found as plain text in the file. The output has to be as sound as from an ordinary input.
TEST_F(IdCardOutput, ObjectStreamInputGivesASoundOutput)
{
    const std::string plain = dir.file("plain.pdf");
    grey_cards(4, 200, 120).write(plain);
    const std::string packed = dir.file("packed.pdf");
    ASSERT_TRUE(qvtest::qpdf_convert(plain, packed, "--object-streams=generate"));
    settings.columns = settings.rows = "2";
    settings.auto_rotate = false;
    settings.duplex = false;
    ASSERT_TRUE(impose(writer, packed)) << testing::PrintToString(dialogs.messages);
    const std::string out = dir.file("packed_single.pdf");
    EXPECT_QPDF_OK(out);
    const auto r = qvtest::render_for_probes(out, 1);
    ASSERT_FALSE(r.empty());
    // The probes are the centres of the first and last card: half a card of 200 x 120 points from
    // the grid's corner, and one and a half cards. Four pages fill one side in document order, so
    // page 1 is at the bottom left and 4 at the top right.
    EXPECT_EQ(cardtest::page_at(r, pt(89.44) + 100, pt(195.17) + 60, 4), 1);
    EXPECT_EQ(cardtest::page_at(r, pt(89.44) + 300, pt(195.17) + 180, 4), 4);
}

TEST_F(IdCardOutput, TenCardsOnTwoByTwoInCutAndStackOrderWithCutMarks)
{
    const std::string in = dir.file("ten.pdf");
    grey_cards(10, 200, 120).write(in);
    settings.columns = settings.rows = "2";
    settings.auto_rotate = false;
    settings.duplex = false;
    settings.bleed_length = "5";
    settings.bleed_offset = "2";
    dialogs.answers = {true};
    ASSERT_TRUE(impose(writer, in));
    const std::string out = dir.file("ten_single.pdf");
    EXPECT_QPDF_OK(out);
    auto info = qvtest::pdfinfo(out);
    EXPECT_EQ(info["Pages"], "3");
    // 320 x 475 mm at 72 / 25.4 points each is 907.09 x 1346.46.
    EXPECT_EQ(info["Page size"], "907.09 x 1346.46 pts");

    // Card 70.56 x 42.33 mm, centred: the grid starts at 89.44, 195.17 mm.
    const double x0 = pt(89.44);
    // Centring uses the sheet: (320 - 2 * 70.56) / 2 = 89.44 and (475 - 2 * 42.33) / 2 = 195.17.
    const double y0 = pt(195.17);
    // Twelve slots hold ten pages, so the last slots of sides 2 and 3 are blank and are expected
    // as 0.
    const int want[3][4] = {{1, 4, 7, 10}, {2, 5, 8, 0}, {3, 6, 9, 0}};
    for (int side = 0; side < 3; ++side) {
        const auto r = qvtest::render_for_probes(out, side + 1);
        ASSERT_FALSE(r.empty());
        for (int slot = 0; slot < 4; ++slot) {
            // The remainder gives the column and the integer quotient the row, counted from the
            // bottom: slot 3 is at column 1, row 1, the top right.
            const double x = x0 + 200 * (slot % 2) + 100;
            const double y = y0 + 120 * (slot / 2) + 60;
            EXPECT_EQ(cardtest::page_at(r, x, y, 10), want[side][slot]) << "side " << side + 1 << " slot " << slot + 1;
        }
        // The marks are probed on the first side only; the other sides are checked for their
        // cards.
        if (side > 0)
            continue;
        // Each side's content must close every saved graphics state, or a shift or turn would
        // carry on into what is drawn next.
        for (const std::string& content : cardtest::side_contents(qvtest::read_file(out)))
            EXPECT_TRUE(qvtest::q_balanced(content));
        // Cut marks continue the outer trim lines, 2 to 7 mm outside the grid;
        // none stands between the cards.
        const double mid = pt(4.5);
        EXPECT_LT(r.darkest_near(x0, y0 - mid, 1.5), 100);          // below the bottom-left corner
        EXPECT_LT(r.darkest_near(x0 + 400, y0 + 240 + mid, 1.5), 100); // above the top-right corner
        EXPECT_LT(r.darkest_near(x0 - mid, y0 + 120, 1.5), 100);    // left of the row line
        EXPECT_GT(r.darkest_near(x0 - mid, y0 + 60, 1.5), 200);     // none beside a card's middle
        // 10 mm is past the mark's end at 2 + 5 = 7, so the place must be light even at the column
        // line.
        EXPECT_GT(r.darkest_near(x0 + 200, y0 + 240 + pt(10), 1.5), 200); // none beyond the mark's length
    }
}

TEST_F(IdCardOutput, TurnedGridTurnsEveryCardAQuarterClockwise)
{
    const std::string in = dir.file("turned.pdf");
    grey_cards(4, 200, 120).write(in);
    settings.columns = settings.rows = "2";
    settings.duplex = false; // Auto Rotate with given counts turns every card
    ASSERT_TRUE(impose(writer, in));
    // The coordinates below hold only for a turned grid, so the test stops here if the cards stand
    // upright.
    ASSERT_EQ(writer.layout.pmode, "L");
    const std::string out = dir.file("turned_single.pdf");
    EXPECT_QPDF_OK(out);
    const auto r = qvtest::render_for_probes(out, 1);
    ASSERT_FALSE(r.empty());
    // Slot 1 is 120 wide and 200 high at (117.67, 166.94) mm: the card's
    // top-left square now stands in the slot's top-right corner.
    const double x = pt(117.67);
    const double y = pt(166.94);
    EXPECT_TRUE(qvtest::looks_black(r.at(x + 110, y + 190)));
    EXPECT_EQ(cardtest::page_at(r, x + 10, y + 190, 4), 1);
    EXPECT_EQ(cardtest::page_at(r, x + 110, y + 10, 4), 1);
    // The centre of slot 2, one slot width of 120 further right.
    EXPECT_EQ(cardtest::page_at(r, x + 120 + 60, y + 100, 4), 2);
}

struct duplex_case {
    const char* what;
    void (*change)(idcard_settings&);
};
void PrintTo(const duplex_case& c, std::ostream* os) { *os << c.what; }

// The fixture already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class IdCardDuplex : public IdCardOutput, public testing::WithParamInterface<duplex_case> {};

// Every back card lies behind its front: at the front slot's place mirrored
// across the sheet's vertical centre line, showing the next page.
TEST_P(IdCardDuplex, BacksLieBehindTheirFronts)
{
    const std::string in = dir.file("duplex.pdf");
    // Every case has 4 slots on a side, so 8 pages fill one front and one back without a blanks
    // question.
    grey_cards(8, 200, 120).write(in);
    settings.duplex = true;
    settings.auto_rotate = false;
    // Applied after the common values, so a case can switch auto_rotate on again.
    GetParam().change(settings);
    ASSERT_TRUE(impose(writer, in)) << (dialogs.messages.empty() ? "" : dialogs.messages.back());
    const std::string out = dir.file("duplex_single.pdf");
    EXPECT_QPDF_OK(out);
    const double sheet_w = pt(320);
    int fronts_seen = 0;
    // Sides come in pairs, the front at an even index and its back right after it.
    for (int side = 0; side + 1 < static_cast<int>(writer.order.ipage.size()); side += 2) {
        const auto front = qvtest::render_for_probes(out, side + 1);
        const auto back = qvtest::render_for_probes(out, side + 2);
        ASSERT_FALSE(front.empty());
        ASSERT_FALSE(back.empty());
        // A scan in steps of 10 points needs no slot positions, so one loop serves grids and
        // manual layouts alike.
        for (double x = 10; x < sheet_w; x += 10)
            for (double y = 10; y < pt(475); y += 10) {
                const int p = cardtest::page_at(front, x, y, 8);
                // The back's own corner square may stand behind a grey point.
                if (p == 0 || p % 2 == 0 || qvtest::looks_black(back.at(sheet_w - x, y)))
                    continue;
                ++fronts_seen;
                // A sheet turned over its vertical axis brings x to sheet_w - x, and page p must
                // have p + 1 behind it.
                EXPECT_EQ(cardtest::page_at(back, sheet_w - x, y, 8), p + 1) << "side " << side + 1 << " at " << x << " " << y;
            }
    }
    // Without this count the test would pass even if the scan had skipped every point.
    EXPECT_GT(fronts_seen, 100);
}

INSTANTIATE_TEST_SUITE_P(
    IdCardOutput, IdCardDuplex,
    testing::Values(duplex_case{"a 2 x 2 grid, horizontal",
                                [](idcard_settings& s) { s.columns = s.rows = "2"; }},
                    duplex_case{"a grid of turned cards",
                                [](idcard_settings& s) {
                                    s.columns = s.rows = "2";
                                    s.auto_rotate = true;
                                }},
                    duplex_case{"a manual layout of upright and turned cards",
                                [](idcard_settings& s) { s.layout = "R P2 L2"; }},
                    duplex_case{"a manual layout, vertical text direction",
                                [](idcard_settings& s) {
                                    s.layout = "C P1 L1 P2";
                                    s.hor_ver = qv::idcards::text_direction::vertical;
                                }}));

TEST_F(IdCardOutput, RefusedInputsLeaveAnEarlierOutputAsItWas)
{
    const std::string in = dir.file("cards.pdf");
    grey_cards(10, 200, 120).write(in);
    const std::string out = dir.file("cards_single.pdf");
    // A file already stands under the output name, so an overwritten or deleted output would show.
    qvtest::write_file(out, "earlier output");
    settings.columns = settings.rows = "2";
    settings.duplex = false;
    dialogs.answers = {false};
    EXPECT_FALSE(impose(writer, in));
    EXPECT_EQ(dialogs.messages, std::vector<std::string>{"Please add 2 blanks."});
    settings.sh_wd = "10";
    settings.sh_ht = "10";
    EXPECT_FALSE(impose(writer, in));
    // The defaults are assigned into the same object, so the writer sees them and only the colour
    // is left to refuse.
    settings = idcard_settings{};
    settings.cut_mark_color = "red";
    EXPECT_FALSE(impose(writer, in));
    EXPECT_EQ(dialogs.messages.size(), 3u);
    EXPECT_EQ(qvtest::read_file(out), "earlier output");
    // Exactly these two names may remain, so a refused run must not leave a partial or temporary
    // file behind either.
    EXPECT_EQ(qvtest::folder_names(dir.path()), (std::vector<std::string>{"cards.pdf", "cards_single.pdf"}));
}

// An empty page tree has to be refused with a message before any output file is made.
TEST_F(IdCardOutput, ADocumentWithoutPagesIsRefused)
{
    qvtest::pdf_builder b;
    b.object(1, "<</Type /Catalog /Pages 2 0 R>>");
    b.object(2, "<</Type /Pages /Kids [] /Count 0>>");
    const std::string in = dir.file("empty.pdf");
    b.write(in);
    EXPECT_FALSE(impose(writer, in));
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.messages.back(), "Cannot impose a file without pages.");
    EXPECT_EQ(qvtest::folder_names(dir.path()), std::vector<std::string>{"empty.pdf"});
}

// The card text of one slot at 10, 20 mm holding form 12, cut marks off.
struct card_text_case {
    const char* what;
    std::string pmode;
    bool manual;
    long form;
    std::string text;
};
void PrintTo(const card_text_case& c, std::ostream* os) { *os << c.what; }

class IdCardSlotText : public testing::TestWithParam<card_text_case> {};

TEST_P(IdCardSlotText, WritesTheSlotByteForByte)
{
    qv::idcards::id_card_layout l;
    l.pmode = GetParam().pmode;
    // 243 is deliberately a little off the 242.65 points of an 85.6 mm card, so the expected texts
    // reveal which width a turn uses: a grid card shifts by pg_width, a manual one by card_wd.
    l.pg_width = 243;
    l.pg_height = 153;
    l.card_wd = 85.6;
    l.card_ht = 54;
    l.ocol = 2;
    if (GetParam().manual) {
        // A layout type together with one entry in each list makes this a manual layout whose only
        // card is turned by 90 degrees.
        l.lay_type = "R";
        l.mlx = {10};
        l.mly = {20};
        l.mla = {90};
    }
    qv::sheet_mark_settings s;
    s.plm = 10;
    s.pbm = 20;
    s.cut_marks = false;
    qv::idcards::card_slots cards(l, false, qv::idcards::text_direction::horizontal, 243, 153);
    const std::vector<long> slots{GetParam().form};
    const qv::sheet_side side{0, 1, 1, slots};
    std::string content;
    cards.begin_side(side, s);
    cards.write_slot(side, 1, GetParam().form, s, content);
    EXPECT_EQ(content, GetParam().text);
}

// 10 and 20 mm become 28.35 and 56.69 points. The matrix 0 -1 1 0 turns clockwise and sends the
// card below its corner, so it is first moved up by its width. An empty slot keeps its q and Q
// pairs but draws no form.
INSTANTIATE_TEST_SUITE_P(
    IdCardOutput, IdCardSlotText,
    testing::Values(
        card_text_case{"an upright grid card", "P", false, 12, "q 1 0 0 1 28.35 56.69 cm q \r/P12 Do Q\r Q\r"},
        card_text_case{"a turned grid card", "L", false, 12,
                       "q 1 0 0 1 28.35 56.69 cm q 1 0 0 1 0.000 243.000 cm 0 -1 1 0 0 0 cm \r/P12 Do Q\r Q\r"},
        card_text_case{"an empty grid slot", "P", false, 0, "q 1 0 0 1 28.35 56.69 cm q \rQ\r Q\r"},
        card_text_case{"a turned manual card", "P", true, 12,
                       "q 1 0 0 1 28.35 56.69 cm q \r1 0 0 1 0.000 242.650 cm 0 -1 1 0 0 0 cm /P12 Do\r Q\r Q\r"},
        card_text_case{"an empty manual slot", "P", true, 0, "q 1 0 0 1 28.35 56.69 cm q \r Q\r Q\r"}));

struct turn_case {
    bool duplex;
    // Counted from 0, so in duplex the odd indices are the backs; without duplex an odd index is
    // just another front.
    long side_index;
    qv::idcards::text_direction direction;
    const char* pmode;
    int turn;
};
void PrintTo(const turn_case& c, std::ostream* os)
{
    *os << (c.duplex ? "duplex" : "simplex") << " side " << c.side_index << " "
        << (c.direction == qv::idcards::text_direction::vertical ? "vertical " : "horizontal ") << c.pmode;
}

class IdCardSideTurn : public testing::TestWithParam<turn_case> {};

TEST_P(IdCardSideTurn, TurnsBackCardsByTheTextDirection)
{
    const auto& c = GetParam();
    EXPECT_EQ(qv::idcards::side_turn(c.duplex, c.side_index, c.direction, c.pmode), c.turn);
}

constexpr auto hor = qv::idcards::text_direction::horizontal;
constexpr auto ver = qv::idcards::text_direction::vertical;

// Fronts give 0 for P and 90 for L. A back gets another half turn in one mode only: with
// horizontal text the turned cards go from 90 to 270, with vertical text the upright ones from 0
// to 180.
INSTANTIATE_TEST_SUITE_P(IdCardOutput, IdCardSideTurn,
                         testing::Values(turn_case{false, 1, ver, "P", 0}, turn_case{false, 1, ver, "L", 90},
                                         turn_case{true, 2, ver, "P", 0}, turn_case{true, 0, hor, "L", 90},
                                         turn_case{true, 1, hor, "P", 0}, turn_case{true, 1, hor, "L", 270},
                                         turn_case{true, 3, ver, "P", 180}, turn_case{true, 1, ver, "L", 90}));

} // namespace
