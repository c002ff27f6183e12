// The shared pieces of every sheet side: description text, its measuring and
// placement, cut-mark segments, and the page, content and font objects.
#include <gtest/gtest.h>

#include "pdf/fonts.h"
#include "pdf/imposition/sheet_marks.h"
#include "pdf/imposition/sheet_objects.h"
#include "pdf/output.h"
#include "pdf/toolkit.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"

namespace {

using qv::sheet_mark_settings;

// Loads the same built-in font that write_font is expected to embed, so widths measured here match
// the glyphs drawn.
qv::font_metrics mark_font()
{
    return qv::read_font_metrics(qv::font_dict_opensans_bold, qv::font_descriptor_opensans_bold);
}

struct width_case {
    const char* what;
    std::string bytes;
    double size;
    double points;
};
void PrintTo(const width_case& c, std::ostream* os) { *os << c.what; }

class SheetMarksWidth : public testing::TestWithParam<width_case> {};

TEST_P(SheetMarksWidth, MeasuresWinAnsiBytesInTheMarkFont)
{
    // Widths come back rounded to hundredths of a point: 71.96 / 36 is not a whole number of
    // thousandths of an em, the unit of the font's table. Marks centred by this width inherit the
    // rounding.
    EXPECT_DOUBLE_EQ(qv::mark_text_width(GetParam().bytes, GetParam().size, mark_font()), GetParam().points);
}

INSTANTIATE_TEST_SUITE_P(SheetMarks, SheetMarksWidth,
                         testing::Values(width_case{"scale label 0", "0", 5, 2.86},
                                         width_case{"scale label 0.5", "0.5", 5, 7.14},
                                         width_case{"ABC at 36 points", "ABC", 36, 71.96},
                                         width_case{"nothing", "", 36, 0},
                                         width_case{"a size of 0", "ABC", 0, 0}));

TEST(SheetMarks, WidthNeverReadsPastTheTable)
{
    qv::font_metrics short_table;
    short_table.first_char = 65;
    // Entry i belongs to byte first_char + i, so the bytes this table covers are 65 and 66.
    short_table.widths = {1000, 500}; // A and B only
    // A and B make 1.5 ems, 108 points at 72 points; "@" below the table and
    // "C" and 0xE9 beyond it measure as "?", which this table lacks too.
    EXPECT_DOUBLE_EQ(qv::mark_text_width("@ABC\xE9", 72, short_table), 108);
}

struct placeholder_case {
    const char* what;
    const char* text;
    const char* file_name;
    long side, sides;
    // False leaves "[pageof]" as typed, while "[page]" is still replaced.
    bool with_pageof;
    const char* expected;
};
void PrintTo(const placeholder_case& c, std::ostream* os) { *os << c.what; }

class SheetMarksPlaceholders : public testing::TestWithParam<placeholder_case> {};

TEST_P(SheetMarksPlaceholders, ReplaceTheFirstOccurrenceOfEachInOrder)
{
    const auto& c = GetParam();
    sheet_mark_settings s;
    s.file_name = c.file_name;
    // A fixed date keeps the expected texts independent of the day the test runs.
    s.date_text = "05-03-2024";
    EXPECT_EQ(qv::expand_placeholders(c.text, s, c.side, c.sides, c.with_pageof), c.expected);
}

// The rows fix the order of the replacements: the name goes in before the date, so a "[date]"
// inside the name can be filled. Just the first occurrence is replaced, so a typed "[date]" in
// front uses up the date and the one in the name stays.
INSTANTIATE_TEST_SUITE_P(
    SheetMarks, SheetMarksPlaceholders,
    testing::Values(
        placeholder_case{"a second [page] stays", "[page]/[page]", "a.pdf", 2, 8, true, "2/[page]"},
        placeholder_case{"capitals count", "[PAGE] [Date]", "a.pdf", 2, 8, true, "2 05-03-2024"},
        placeholder_case{"page of pages", "Side [pageof]", "a.pdf", 3, 8, true, "Side 3 of 8"},
        placeholder_case{"page of pages and page together", "[page] [pageof]", "a.pdf", 3, 8, true, "3 3 of 8"},
        placeholder_case{"without [pageof], it stays as typed", "Side [pageof] [page]", "a.pdf", 3, 8, false,
                         "Side [pageof] 3"},
        placeholder_case{"a file name holding [date] gets the date", "[filename]", "job [date].pdf", 1, 1, true,
                         "job 05-03-2024.pdf"},
        placeholder_case{"a typed [date] before the name takes the date first", "[date] [filename]",
                         "job [date].pdf", 1, 1, true, "05-03-2024 job [date].pdf"},
        placeholder_case{"letters outside ASCII stay", "Café [page]", "a.pdf", 4, 4, true, "Café 4"}));

sheet_mark_settings idcard_sheet()
{
    sheet_mark_settings s;
    s.osx = 320;
    s.osy = 475;
    s.plm = 10;
    s.pbm = 10;
    s.metrics = mark_font();
    // The parentheses in the name matter for the escaping test, since they delimit strings in PDF.
    s.file_name = "job (1).pdf";
    s.date_text = "05-03-2024";
    return s;
}

TEST(SheetMarks, JobDescriptionBesideTheGrid)
{
    auto s = idcard_sheet();
    s.job_desc = "ABC";
    // x is the right margin line plus the text height, 320 - 10 + 3.77 = 313.77 mm or 889.43
    // points; y is 2 mm above the bottom margin. The second matrix turns the text a quarter
    // anticlockwise, so it reads upwards and its height extends to the left.
    EXPECT_EQ(qv::sheet_job_description(s, 1, 2),
              "q 1 0 0 1 889.43 34.02 cm  0 1 -1 0 0 0 cm \r"
              "1 1 1 1 k BT /Tpage 10 Tf 0 Tc 0 Tw 0 0 Td (ABC)Tj ET Q\r");

    // The same sheet in inches: 0.15 in beside the grid, 0.08 in above it.
    s.unit = "in";
    s.osx = 12.6;
    s.plm = 0.4;
    s.pbm = 0.4;
    EXPECT_DOUBLE_EQ(qv::job_text_height(10, s.metrics, "in"), 0.15);
    // 12.6 - 0.4 + 0.15 = 12.35 in is 889.20 points, and 0.4 + 0.08 = 0.48 in is 34.56. Rounding
    // in inches makes this differ slightly from the millimetre result.
    EXPECT_EQ(qv::sheet_job_description(s, 1, 2).substr(0, 32), "q 1 0 0 1 889.20 34.56 cm  0 1 -");

    s.job_desc = "";
    EXPECT_EQ(qv::sheet_job_description(s, 1, 2), "");
}

TEST(SheetMarks, DescriptionTextIsWinAnsiEscapedAndItsSizeANumber)
{
    // "[filename]" brings in parentheses, the typed text a backslash and an
    // accented letter; the size field's text is written as its number.
    auto s = idcard_sheet();
    s.job_desc = "[filename] Café \\ [pageof]";
    s.job_desc_size = "12abc";
    // Escaping has to follow the replacement of placeholders: the parentheses arrive with the file
    // name, and a stray one would end the string early. The é shrinks from two UTF-8 bytes to the
    // single byte 0xE9.
    const auto text = qv::sheet_job_description(s, 2, 3);
    EXPECT_NE(text.find("/Tpage 12 Tf 0 Tc 0 Tw 0 0 Td (job \\(1\\).pdf Caf\xE9 \\\\ 2 of 3)Tj ET Q\r"),
              std::string::npos)
        << text;
    // An empty size must still become a number, because Tf needs an operand in the content stream.
    EXPECT_EQ(qv::font_size_text(""), "0");
    EXPECT_EQ(qv::font_size_text("7.50"), "7.5");
    EXPECT_DOUBLE_EQ(qv::job_text_height(0, s.metrics, "mm"), 1); // no size: 1 mm
    EXPECT_DOUBLE_EQ(qv::job_text_height(10, qv::font_metrics{}, "mm"), 1); // no metrics: no division by 0
}

TEST(SheetMarks, CutMarkPairsRunOutwardFromEachSide)
{
    // Cell 10 x 20, bleed 1, offset 2, length 3.
    using qv::cell_side;
    struct expected_pair {
        cell_side side;
        qv::mark_segment first, second;
    };
    // Left marks run from x = -2 to -2 - 3 = -5, at y = 1 and at 20 - 1 = 19, one bleed in from
    // either end. Right marks start at 10 + 2 = 12. The start point comes first, so a swapped
    // direction fails too.
    const expected_pair pairs[] = {
        {cell_side::left, {-2, 1, -5, 1}, {-2, 19, -5, 19}},
        {cell_side::right, {12, 1, 15, 1}, {12, 19, 15, 19}},
        {cell_side::bottom, {1, -2, 1, -5}, {9, -2, 9, -5}},
        {cell_side::top, {1, 22, 1, 25}, {9, 22, 9, 25}},
    };
    for (const auto& p : pairs) {
        const auto pair = qv::cut_mark_pair(p.side, 10, 20, 1, 2, 3);
        for (int i = 0; i < 2; ++i) {
            const auto& want = i == 0 ? p.first : p.second;
            SCOPED_TRACE(testing::Message() << "side " << static_cast<int>(p.side) << " mark " << i + 1);
            EXPECT_EQ(pair[i].x1, want.x1);
            EXPECT_EQ(pair[i].y1, want.y1);
            EXPECT_EQ(pair[i].x2, want.x2);
            EXPECT_EQ(pair[i].y2, want.y2);
        }
    }
    // A negative offset starts the marks inside the cell.
    const auto inside = qv::cut_mark_at(cell_side::right, 10, 20, 5, -1, 3);
    EXPECT_EQ(inside.x1, 9);
    EXPECT_EQ(inside.x2, 12);
}

TEST(SheetMarks, MarkColoursAreNoneOrFourInkValues)
{
    EXPECT_TRUE(qv::draws_color("0 0 0 1"));
    // A colour is written into the content as it stands, with its operator behind it. Text that
    // brings an operator or a line break of its own would run as drawing commands, so it counts as
    // no colour.
    for (const char* nothing : {"None", " NONE ", "0 0 0 1 K", "", "0 0 0 1\rBT"})
        EXPECT_FALSE(qv::draws_color(nothing)) << nothing;

    sheet_mark_settings s;
    EXPECT_FALSE(qv::check_mark_colors(s));
    s.cut_mark_color = "Red";
    // value_or turns a missing message into an empty string, so the comparison fails instead of
    // reading an empty optional.
    EXPECT_EQ(qv::check_mark_colors(s).value_or(""),
              "Cut Mark Color \"Red\" is not a colour: use None or four numbers from 0 to 1.");
    // "NONE" passes in any case of letters, which lets the check go on to the job colour.
    s.cut_mark_color = "NONE";
    s.job_color = "0 0 0 1 k 0 0 m";
    EXPECT_EQ(qv::check_mark_colors(s).value_or("").substr(0, 13), "Job ID Color ");
}

TEST(SheetMarks, PageObjectNamesEachFormOnce)
{
    qv::sheet_page page;
    page.number = 42;
    page.parent = 41;
    page.width = 907.09;
    page.height = 1346.46;
    page.font_object = 37;
    // A form is named after its object number, so a content stream can refer to it as /P12 without
    // a lookup. The zeros are empty slots and add no entry.
    page.forms = {12, 15, 0, 0};
    page.contents = 43;
    EXPECT_EQ(qv::sheet_page_object(page),
              "42 0 obj\r<</Type /Page /Parent 41 0 R /MediaBox [0 0 907.09 1346.46] /Resources <</Font <</Tpage "
              "37 0 R>> /XObject <</P12 12 0 R /P15 15 0 R >>>> /Contents [43 0 R ]>>\rendobj");

    // Repeated forms are listed once, in the order of their first slot; a
    // turned sheet says so before its resources; empty sides list nothing.
    page.forms = {15, 12, 15, 12};
    page.rotate90 = true;
    const auto turned = qv::sheet_page_object(page);
    EXPECT_NE(turned.find("1346.46] /Rotate 90 /Resources"), std::string::npos);
    EXPECT_NE(turned.find("/XObject <</P15 15 0 R /P12 12 0 R >>>>"), std::string::npos);
    page.forms = {0, 0};
    EXPECT_NE(qv::sheet_page_object(page).find("/XObject <<>>>> /Contents [43 0 R ]>>"), std::string::npos);
}

TEST(SheetMarks, ContentObjectCountsBytesAndEndsItsLastLine)
{
    // "é" is two bytes of UTF-8 here: /Length counts bytes.
    EXPECT_EQ(qv::sheet_content_object(43, "q Q é", false),
              "43 0 obj\r<</Length 6>>\rstream\r\nq Q é\rendstream\rendobj");
    // With true, the content already ends its line, so its own \r is counted and nothing is added.
    // Empty content follows the same path and leaves no blank line.
    EXPECT_EQ(qv::sheet_content_object(7, "q Q\r", true), "7 0 obj\r<</Length 4>>\rstream\r\nq Q\rendstream\rendobj");
    EXPECT_EQ(qv::sheet_content_object(7, "", true), "7 0 obj\r<</Length 0>>\rstream\r\nendstream\rendobj");
}

TEST(SheetMarks, FontObjectsFollowOneAnother)
{
    qvtest::temp_dir dir;
    qv::output_run run;
    qv::pdf_output_state out;
    ASSERT_TRUE(out.open_output_at(dir.file("font.pdf"), run));
    out.put_object(1, "1 0 obj\r<</Type /Catalog /Pages 2 0 R>>\rendobj");
    // Enters as the first free object number and leaves as the next one: the font takes 57, its
    // descriptor 58 and the font file 59. The return value is the number pages refer to.
    long last_obj = 57;
    EXPECT_EQ(qv::write_font(out, last_obj), 57);
    EXPECT_EQ(last_obj, 60);
    // Row 0 stands for the table's free entry, so object 57 is at index 2. obj_loc runs parallel
    // to obj_no and is read by the same index.
    ASSERT_EQ(out.obj_no, (std::vector<std::uint32_t>{0, 1, 57, 58, 59}));
    const auto at = static_cast<std::size_t>(out.obj_loc[2]);
    // A page that uses the font makes the file complete for qpdf.
    out.put_object(2, "2 0 obj\r<</Type /Pages /Kids [3 0 R] /Count 1>>\rendobj");
    // The copy has to be taken before write_xref_table; afterwards an index no longer tells which
    // object was written when. Index 5 is object 2, written straight after the font file, so its
    // offset marks where the font ends.
    const std::vector<long> written_at = out.obj_loc; // in writing order: the table sorts the rows
    const auto font_end = static_cast<std::size_t>(written_at[5]);
    out.put_object(3, "3 0 obj\r<</Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources <</Font <</Tpage "
                      "57 0 R>>>> /Contents 4 0 R>>\rendobj");
    out.put_object(4, qv::sheet_content_object(4, "BT /Tpage 12 Tf 10 10 Td (Ab)Tj ET\r", true));
    ASSERT_TRUE(out.write_xref_table("1 0 R"));

    const auto bytes = qvtest::read_file(dir.file("font.pdf"));
    // Each font object follows the one before it, nothing between them.
    for (std::size_t i = 2; i < 6; ++i)
        EXPECT_EQ(bytes.compare(static_cast<std::size_t>(written_at[i]) - 7, 7, "endobj\r"), 0) << "row " << i;
    EXPECT_EQ(bytes.compare(at, 9, "57 0 obj\r"), 0);
    EXPECT_NE(bytes.find("/FontDescriptor 58 0 R", at), std::string::npos);
    EXPECT_NE(bytes.find("/FontFile2 59 0 R", at), std::string::npos);
    // 17 is the length of the compared text. Ending right at the next object shows that the font
    // stream is closed with no stray bytes after it.
    EXPECT_EQ(bytes.compare(font_end - 17, 17, "endstream\rendobj\r"), 0);
    EXPECT_QPDF_OK(dir.file("font.pdf"));
    const auto fonts = qvtest::run_command("pdffonts " + qvtest::shell_quote(dir.file("font.pdf")));
    // Searching for the bare name skips anything pdffonts may print before it, so the fields count
    // from the name: type is 1, encoding 2 and embedded 3.
    const auto row = fonts.output.find("OpenSans-Bold");
    ASSERT_NE(row, std::string::npos) << fonts.output;
    const auto columns = qv::fields(fonts.output.substr(row, fonts.output.find('\n', row) - row));
    ASSERT_GE(columns.size(), 4u);
    EXPECT_EQ(columns[1], "TrueType");
    EXPECT_EQ(columns[3], "yes") << fonts.output; // embedded
}

struct tree_case {
    const char* what;
    long sheets;
};
void PrintTo(const tree_case& c, std::ostream* os) { *os << c.what; }

class SheetTree : public testing::TestWithParam<tree_case> {};

// The tree goes out in pieces: every reference stands once, one blank apart,
// also where one piece ends and the next begins.
TEST_P(SheetTree, ListsEverySheetOnceInOrder)
{
    const long sheets = GetParam().sheets;
    qvtest::temp_dir dir;
    qv::output_run run;
    qv::pdf_output_state out;
    ASSERT_TRUE(out.open_output_at(dir.file("tree.pdf"), run));
    out.put_object(1, "1 0 obj\r<</Type /Catalog /Pages 2 0 R>>\rendobj");
    // Object 2 is the tree and 3 the first page. Page numbers go up in steps of 2, which leaves a
    // number free behind each page.
    qv::write_sheet_tree(out, 2, sheets, 3);
    // Has to be read before the pages are written, as put_object adds its own offsets behind this
    // one.
    const auto at = static_cast<std::size_t>(out.obj_loc.back());
    for (long k = 0; k < sheets; ++k) {
        const std::string n = std::to_string(3 + 2 * k);
        // The pages have to exist for qpdf to accept the tree; 20000 sheets end at object 3 + 2 *
        // 19999 = 40001.
        out.put_object(3 + 2 * k, n + " 0 obj\r<</Type /Page /Parent 2 0 R /MediaBox [0 0 10 10]>>\rendobj");
    }
    ASSERT_TRUE(out.write_xref_table("1 0 R"));

    std::string kids;
    for (long k = 0; k < sheets; ++k)
        kids += (k ? " " : "") + std::to_string(3 + 2 * k) + " 0 R";
    // The whole list is compared byte for byte, so a doubled or missing blank where two pieces
    // meet is caught wherever the pieces happen to end.
    const std::string tree = "2 0 obj\r<</Type /Pages /Count " + std::to_string(sheets) + " /Kids [\r" + kids + "]>>\rendobj\r";
    const auto bytes = qvtest::read_file(dir.file("tree.pdf"));
    // The failure message is cut to 200 bytes, since the longest list would fill the log.
    EXPECT_EQ(bytes.compare(at, tree.size(), tree), 0) << bytes.substr(at, 200);
    EXPECT_QPDF_OK(dir.file("tree.pdf"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, SheetTree,
                         testing::Values(tree_case{"one sheet", 1}, tree_case{"a few sheets", 3},
                                         tree_case{"a list of several pieces", 20000}));

} // namespace
