// The frame of the sheet sides: numbering, page objects, the order of the
// sections around the cards, the grip adjustment; and a whole document with
// every mark, checked where each mark lands.
#include <gtest/gtest.h>

#include "pdf/imposition/printer_marks.h"
#include "pdf/imposition/sheet_sides.h"
#include "support/color_render.h"
#include "support/marked_sheets.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"
#include "pdf/toolkit.h"

namespace {

using qv::sheet_mark_settings;

// Settings that the tests below start from and then change. Lengths are in millimetres: the 320 x
// 475 sheet comes out as a page of 907.09 x 1346.46 points, since 320 * 72 / 25.4 = 907.09.
sheet_mark_settings sheet_320_by_475()
{
    sheet_mark_settings s;
    s.osx = 320;
    s.osy = 475;
    s.plm = 60;
    s.pbm = 20;
    s.ocol = 2;
    s.orow = 2;
    s.pw = 85.6;
    s.ph = 54;
    s.twd = 85.6;
    s.tht = 54;
    s.bll = 5;
    s.blo = 2;
    s.msp = 7;
    s.metrics = qv::read_font_metrics(qv::font_dict_opensans_bold, qv::font_descriptor_opensans_bold);
    // Parentheses delimit strings in PDF, so this name has to be escaped when it is written; the
    // document test reads it back whole.
    s.file_name = "job (1).pdf";
    s.date_text = "05-03-2024";
    return s;
}

// Every mark on, on a 420 x 600 plate with offset 40 and gripper 10.
sheet_mark_settings every_mark()
{
    auto s = sheet_320_by_475();
    s.plate = true;
    // The plate is 100 mm wider than the sheet, which stands in its middle: (420 - 320) / 2 = 50
    // mm from the left. With the offset of 40 mm from below, this gives the 141.73 and 113.39
    // points that the document test uses.
    s.pl_x = 420;
    s.pl_y = 600;
    s.pl_o = 40;
    s.pl_g = 10;
    s.side_lay = s.sheet_outline = s.r_mark = s.top_strip = s.sheet_centre = s.opa = s.inner = true;
    s.fold_h = 1;
    s.job_color = "0 1 1 0";
    // The words in brackets are filled in for each side: on the second side this reads "Plate 2 of
    // 05-03-2024".
    s.plate_desc = "Plate [page] of [date]";
    s.job_desc = "[filename] Café \\ [pageof]";
    return s;
}

// The card size in points, equal to the 85.6 x 54 mm of the settings: 85.6 * 72 / 25.4 = 242.65.
qvtest::test_cards card_grid()
{
    qvtest::test_cards cards;
    cards.card_w = 242.65;
    cards.card_h = 153.07;
    return cards;
}

// Records the slots it is asked to draw, marking where they stand.
struct recording_cards : qv::slot_writer {
    std::vector<long> begun;
    std::vector<std::pair<long, long>> slots;
    void begin_side(const qv::sheet_side& side, const sheet_mark_settings&) override { begun.push_back(side.number); }
    void write_slot(const qv::sheet_side&, long slot, long form, const sheet_mark_settings&,
                    std::string& content) override
    {
        slots.emplace_back(slot, form);
        // The marker shows in the finished content where the cards stand among the marks.
        content += "<slot " + std::to_string(slot) + ">\r";
    }
};

// Object 41, the number after last_obj, is kept for the page tree: the pages name it as their
// parent, but it is not written here. Each side then takes two numbers, first its page and then
// its content stream, so two sides use 42 to 45.
TEST(SheetMarks, SidesAreNumberedAfterTheirPageTree)
{
    qvtest::temp_dir dir;
    qv::output_run run;
    qv::pdf_output_state out;
    ASSERT_TRUE(out.open_output_at(dir.file("sides.pdf"), run));
    auto s = sheet_320_by_475();
    s.plm = 10;
    qv::sheet_sides_job job;
    job.ipage = {{12, 15, 0, 0}, {16}};
    job.stacks = 4;
    job.last_obj = 40;
    job.font_object = 37;
    recording_cards cards;
    qv::write_sheet_sides(out, s, job, cards);
    EXPECT_EQ(out.obj_no, (std::vector<std::uint32_t>{0, 42, 43, 44, 45}));
    // A side with fewer items than slots gets empty slots.
    EXPECT_EQ(cards.slots, (std::vector<std::pair<long, long>>{{1, 12}, {2, 15}, {3, 0}, {4, 0}, {1, 16}, {2, 0},
                                                               {3, 0}, {4, 0}}));
    EXPECT_EQ(cards.begun, (std::vector<long>{1, 2}));
    ASSERT_TRUE(out.write_xref_table("1 0 R"));
    const auto bytes = qvtest::read_file(dir.file("sides.pdf"));
    // Blank slots leave no trace in the resources: of 12, 15, 0, 0 only P12 and P15 are listed.
    EXPECT_NE(bytes.find("42 0 obj\r<</Type /Page /Parent 41 0 R /MediaBox [0 0 907.09 1346.46] /Resources <</Font "
                         "<</Tpage 37 0 R>> /XObject <</P12 12 0 R /P15 15 0 R >>>> /Contents [43 0 R ]>>\rendobj\r"),
              std::string::npos);
    EXPECT_NE(bytes.find("44 0 obj\r<</Type /Page /Parent 41 0 R"), std::string::npos);
    EXPECT_NE(bytes.find("/Contents [45 0 R ]>>"), std::string::npos);
    // The content stream ends with its own CR before "endstream", not counted.
    const auto stream = bytes.find("43 0 obj\r<</Length ");
    ASSERT_NE(stream, std::string::npos);
    // 19 is the length of the text searched for above, so the number starts there; stol stops at
    // the first character that is no digit.
    const long length = std::stol(bytes.substr(stream + 19));
    const auto data = bytes.find("stream\r\n", stream) + 8;
    // The 11 bytes are a CR, the nine letters and a CR. If /Length counted the CR before
    // "endstream", the comparison would start one byte late and fail.
    EXPECT_EQ(bytes.compare(data + static_cast<std::size_t>(length), 11, "\rendstream\r"), 0);
}

// write_sheet_sides changes the caller's settings: pbm goes from 20 to 17 when there is a plate
// and no OPA marks, and stays at 20 in the other two cases.
TEST(SheetMarks, GripAdjustmentWithAPlateAndNoOpaMarks)
{
    qvtest::temp_dir dir;
    qv::output_run run;
    recording_cards cards;
    qv::sheet_sides_job job;
    job.ipage = {{2}};
    job.stacks = 1;
    struct grip_case {
        bool plate, opa;
        double pbm;
    };
    for (const auto& c : {grip_case{true, false, 17}, grip_case{true, true, 20}, grip_case{false, false, 20}}) {
        qv::pdf_output_state out;
        ASSERT_TRUE(out.open_output_at(dir.file("grip.pdf"), run));
        // Each case starts from fresh settings, because the call below may change pbm in them.
        auto s = every_mark();
        s.plate = c.plate;
        s.opa = c.opa;
        qv::write_sheet_sides(out, s, job, cards);
        EXPECT_EQ(s.pbm, c.pbm) << "plate " << c.plate << ", opa " << c.opa;
        out.abandon();
    }
}

TEST(SheetMarks, SectionsStandInTheirFixedOrder)
{
    auto s = every_mark();
    s.pbm = 17;
    const std::vector<long> slots{2, 3};
    recording_cards cards;
    const auto content = qv::sheet_side_content(s, {0, 1, 2, slots}, 2, cards);
    // The expected pieces come from the sections' own functions and the same settings, so this
    // proves the order of the sections and not what each one draws. The order matters because
    // later PDF content paints over earlier content: the centre marks and the OPA marks follow the
    // cards and so end up on top of them.
    const std::string pieces[] = {qv::job_color_block(s),
                                  qv::plate_placement(s),
                                  qv::sheet_outline_mark(s),
                                  qv::side_lay_marks(s),
                                  qv::plate_description(s, 1, 2),
                                  qv::color_patches(s),
                                  qv::side_register_marks(s),
                                  qv::top_color_strip(s),
                                  qv::sheet_job_description(s, 1, 2),
                                  "<slot 1>\r<slot 2>\r",
                                  qv::sheet_centre_marks(s),
                                  qv::draw_opa(s, 320, 475)};
    std::string expected;
    for (const auto& piece : pieces) {
        // An empty piece would join without a trace, and its place in the order would go untested.
        EXPECT_FALSE(piece.empty());
        expected += piece;
    }
    EXPECT_EQ(content, expected);

    // Without a plate the plate block goes; the rest stays.
    s.plate = false;
    const auto plain = qv::sheet_side_content(s, {0, 1, 2, slots}, 2, cards);
    EXPECT_EQ(plain.find(qv::plate_placement(s)), std::string::npos);
    EXPECT_EQ(plain.find("(C)Tj"), std::string::npos);
    EXPECT_EQ(plain.substr(0, qv::job_color_block(s).size()), qv::job_color_block(s));
}

struct balance_case {
    const char* what;
    void (*change)(sheet_mark_settings&, qvtest::test_cards&);
};
// GoogleTest calls this to name the case in its messages; without it the bytes of the struct would
// be printed.
void PrintTo(const balance_case& c, std::ostream* os) { *os << c.what; }

class SheetMarksBalance : public testing::TestWithParam<balance_case> {};

// q saves the graphics state and Q restores it. A missing Q would let a colour or a transformation
// of one section leak into the next, and a missing q would restore the state too early.
TEST_P(SheetMarksBalance, SavesAndRestoresBalanceAndNoneIsNeverWritten)
{
    auto s = every_mark();
    auto cards = card_grid();
    GetParam().change(s, cards);
    // Three items for four slots, with a blank in the middle: this covers both a written 0 and a
    // slot past the end of the list.
    const std::vector<long> slots{2, 0, 3};
    for (long index = 0; index < 2; ++index) {
        const auto content = qv::sheet_side_content(s, {index, index + 1, 2, slots}, 4, cards);
        EXPECT_TRUE(qvtest::q_balanced(content)) << content;
        // A colour of None has no operands to write; as a bare word in a content stream it would
        // be read as an unknown operator.
        EXPECT_EQ(content.find("None"), std::string::npos);
        EXPECT_EQ(content.find("none"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    SheetMarks, SheetMarksBalance,
    testing::Values(
        balance_case{"grid with every mark", [](sheet_mark_settings&, qvtest::test_cards&) {}},
        balance_case{"manual layout",
                     [](sheet_mark_settings&, qvtest::test_cards& c) {
                         c.manual = true;
                         c.manual_at = {{10, 10}, {100, 10}, {10, 100}, {100, 100}};
                     }},
        balance_case{"marks off",
                     [](sheet_mark_settings& s, qvtest::test_cards&) {
                         s.plate = s.side_lay = s.sheet_outline = s.r_mark = s.top_strip = s.sheet_centre = s.opa =
                             s.cut_marks = false;
                         s.job_desc = "";
                     }},
        balance_case{"colours None",
                     [](sheet_mark_settings& s, qvtest::test_cards&) {
                         s.cut_mark_color = "None";
                         s.job_color = "NONE";
                     }}));

TEST(SheetMarks, DocumentWithEveryMarkShowsEachWhereItBelongs)
{
    qvtest::temp_dir dir;
    const std::string path = dir.file("marked.pdf");
    auto s = every_mark();
    auto cards = card_grid();
    // The five cards are forms 2 to 6. The first side is full; the second holds form 6 and three
    // blanks, and it is the one whose text is read below.
    ASSERT_TRUE(qvtest::write_marked_sheets(path, s, 5, {{2, 3, 4, 5}, {6, 0, 0, 0}}, 4, cards));
    EXPECT_QPDF_OK(path);
    const auto info = qvtest::run_command("pdfinfo -box " + qvtest::shell_quote(path));
    const auto media = info.output.find("MediaBox:");
    ASSERT_NE(media, std::string::npos) << info.output;
    // The 9 skips "MediaBox:". With a plate the page has the size of the plate, 420 x 600 mm, and
    // not that of the sheet.
    EXPECT_EQ(qv::fields(info.output.substr(media + 9, info.output.find('\n', media) - media - 9)),
              (std::vector<std::string>{"0.00", "0.00", "1190.55", "1700.79"}));
    const auto fonts = qvtest::run_command("pdffonts " + qvtest::shell_quote(path));
    EXPECT_NE(fonts.output.find("TrueType"), std::string::npos) << fonts.output;
    const auto text = qvtest::run_command("pdftotext -f 2 -l 2 " + qvtest::shell_quote(path) + " -");
    EXPECT_NE(text.output.find("job (1).pdf Café \\ 2 of 2"), std::string::npos) << text.output;
    EXPECT_NE(text.output.find("Plate 2 of 05-03-2024"), std::string::npos) << text.output;

    const auto page = qvtest::render_for_probes(path, 1, 108);
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(page.errors, "");
    // The sheet stands 141.73, 113.39 points into the plate; `on_sheet` takes millimetres.
    const double ox = 141.73, oy = 113.39, mm = 72 / 25.4;
    // Turns millimetres on the sheet into points on the plate: (145, 1.5) becomes 141.73 + 411.02
    // = 552.75 across and 113.39 + 4.25 = 117.64 up.
    auto at = [&](double x_mm, double y_mm) { return page.at(ox + x_mm * mm, oy + y_mm * mm); };
    EXPECT_TRUE(qvtest::looks_cyan(at(145, 1.5)));
    EXPECT_TRUE(qvtest::looks_magenta(at(155, 1.5)));
    EXPECT_TRUE(qvtest::looks_yellow(at(165, 1.5)));
    EXPECT_TRUE(qvtest::looks_black(at(175, 1.5)));
    // OPA: a black disc in a white ring, lower left (14.17, 43.94 points on the sheet).
    EXPECT_TRUE(qvtest::looks_black(page.at(ox + 14.17, oy + 43.94)));
    EXPECT_TRUE(qvtest::looks_white(page.at(ox + 14.17 + 8.5, oy + 43.94)));
    // Cut marks below the first card (grid at 60, 20: OPA marks keep it off
    // the gripper): on its left trim line from 18 down to 13 mm.
    EXPECT_LT(page.darkest_near(ox + 60 * mm, oy + 15.5 * mm, 1), 100);
    EXPECT_GT(page.darkest_near(ox + 50 * mm, oy + 15.5 * mm, 1), 200); // nothing beside it
    // The card's own text keeps the default black after the white patch letters.
    EXPECT_LT(page.darkest_near(ox + 60 * mm + 14, oy + 20 * mm + 18, 4), 60);
    // 204 is 0.8 of 255; the tolerance of 3 absorbs rounding in the rendering.
    EXPECT_NEAR(at(60 + 40, 20 + 40).r, 204, 3); // its light grey
}

} // namespace
