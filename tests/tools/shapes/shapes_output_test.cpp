// The shapes writer and its run: the output document byte for byte, the
// placement of the shape on each page, the chosen pages, the content of a
// page in every mode, what the outputs show, and the messages of a run.
#include <gtest/gtest.h>

#include <filesystem>

#include "pdf/number_text.h"
#include "pdf/settings.h"
#include "pdf/toolkit.h"
#include "shapes_fixtures.h"
#include "support/content_check.h"
#include "support/output_frame.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"
#include "support/recording_dialogs.h"
#include "support/render.h"

namespace {

namespace fs = std::filesystem;
using qv::shapes::shape_settings;
using shapestest::red_box;
using shapestest::write_shapes;
using shapestest::written;

// Each test starts from the shapes settings and hands back the program's own defaults, so a
// setting changed in a body, such as open_when_done, does not reach the next test. gtest builds
// the members before SetUp and destroys them after TearDown, so rec is there for every message a
// run gives.
struct ShapesOutput : ::testing::Test {
    void SetUp() override { shapestest::reset_settings(); }
    void TearDown() override { qv::reset_settings(); }
    qvtest::temp_dir dir;
    qvtest::recording_dialogs rec;
};

// The data of the content stream of output page `page` (from 1).
std::string page_content(const written& out, int page)
{
    // The streams are taken in file order, so the index stands for the page only while each output
    // page has one plain content stream, in page order. A page out of range gives a text that no
    // expected content equals, so the comparison fails readably instead of reading past the
    // vector.
    const auto streams = qvtest::plain_streams(out.bytes);
    return page >= 1 && static_cast<std::size_t>(page) <= streams.size() ? streams[static_cast<std::size_t>(page - 1)]
                                                                         : std::string("(no stream)");
}

// Expected numbering: the new page tree is 24, then form and content stream alternate for the
// three pages (25 and 26, 27 and 28, 29 and 30). The page objects themselves stay at 3, 7 and 11,
// so whatever refers to an input page still finds it. Any change in the order of allocation shows
// up here first.
TEST_F(ShapesOutput, TheNumbersAndTableOfTheExample)
{
    const std::string input = dir.file("in.pdf");
    shapestest::twenty_objects().write(input);
    shape_settings f = shapestest::box_at_200_300();
    f.sindex = qv::shapes::selected_pages;
    f.pg_no = "";
    const written out = write_shapes(input, f);
    ASSERT_TRUE(out.ok);

    // The new page tree comes first, right after the 9-byte header; its kids
    // are the input pages' numbers, which the new pages take.
    const std::string tree = "24 0 obj\r<</Type /Pages /Count 3 /Kids [\r3 0 R 7 0 R 11 0 R]>>\rendobj\r";
    EXPECT_EQ(out.bytes.substr(9, tree.size()), tree);
    const long pages[] = {3, 7, 11};
    for (long i = 0; i < 3; ++i) {
        const std::string object = qvtest::written_object(out.bytes, pages[i]);
        EXPECT_EQ(qv::dict_value(object, "Type"), "/Page") << pages[i];
        EXPECT_EQ(qv::dict_value(object, "Parent"), "24 0 R") << pages[i];
        // The content streams are 26, 28 and 30, each one above the form of the same page.
        EXPECT_NE(object.find("/Contents [" + std::to_string(26 + 2 * i) + " 0 R ]>>"), std::string::npos) << object;
    }
    // The input pages' drawings are forms under fresh numbers; their content streams are gone.
    for (long form : {25, 27, 29})
        EXPECT_EQ(qv::dict_value(qvtest::written_object(out.bytes, form), "Subtype"), "/Form") << form;
    // An object that is not in the output reads as an empty text, so this checks that the numbers
    // 4, 8 and 12 are no longer written.
    for (long stream : {4, 8, 12})
        EXPECT_EQ(qvtest::written_object(out.bytes, stream), "") << stream;
    // The reserved numbers stay free; no shading without stops.
    const std::size_t table = out.bytes.find("xref\r0 31\n");
    ASSERT_NE(table, std::string::npos);
    // The table head, "xref\r" and "0 31\n", is 10 bytes and each entry is 20, so entry n starts
    // at 10 + 20 * n: entry 21 lies 430 bytes after the start of the table.
    for (int n : {21, 22, 23})
        EXPECT_EQ(out.bytes.substr(table + 10 + 20 * n, 20), "0000000000 00000 f \r") << n;
    EXPECT_NE(out.bytes.find("trailer\r<</Size 31 /Root 1 0 R>>\r"), std::string::npos);
    EXPECT_EQ(out.bytes.find("/Shading"), std::string::npos);
    // An empty page list chooses no page: each stream is the form and the state, 16 bytes for /P29.
    EXPECT_EQ(qvtest::written_object(out.bytes, 30),
              "30 0 obj\r<</Length 16>>\rstream\r\n/P29 Do\r/qiv gs\r\rendstream\rendobj");
    EXPECT_EQ(page_content(out, 1), "/P25 Do\r/qiv gs\r");

    const std::string catalog = qvtest::written_object(out.bytes, 1);
    EXPECT_EQ(qv::dict_value(catalog, "Pages"), "24 0 R");
    EXPECT_EQ(qv::dict_value(catalog, "PageLabels"), "18 0 R");
    EXPECT_TRUE(qvtest::output_frame_ok(out.bytes));
    EXPECT_QPDF_OK(out.path);
    EXPECT_TRUE(rec.messages.empty());
}

// The whole text of page 2 is compared, so the order of the resource entries and the two decimals
// of the opacities count too. /qiv holds the chosen opacities, stroke 100 as /CA 1.00 and fill 50
// as /ca 0.50. /qivn is always full, for a page drawn after the shape, which must not take on the
// shape's opacity.
TEST_F(ShapesOutput, PageObjectWithStatesAndShading)
{
    const std::string input = dir.file("in.pdf");
    shapestest::twenty_objects().write(input);
    shape_settings f = shapestest::box_at_200_300();
    f.stroke_col = "0 0 0 1";
    f.stroke_opacity = "100";
    f.fill_opacity = "50";
    // Two stops need one shading and two more objects: they take 31 to 33, and the trailer's size,
    // one above the highest number, becomes 34.
    f.gradient_box = {{"0 0 0 1", ""}, {"0 1 1 0", ""}};
    f.linear = true;
    const written out = write_shapes(input, f);
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(qvtest::written_object(out.bytes, 7),
              "7 0 obj\r<</Type /Page /Parent 24 0 R /MediaBox [0 0 400.000 600.000] /Resources <</XObject <</P27 27 0 R "
              ">>/Shading<</Shqiv 31 0 R>>/ExtGState <</qivn <</CA 1.00 /ca 1.00>> /qiv <</CA 1.00 /ca 0.50>>>>>> "
              "/Contents [28 0 R ]>>\rendobj");
    // The shading and its functions follow the last page.
    EXPECT_NE(qvtest::written_object(out.bytes, 31).find("/ShadingType 2>>"), std::string::npos);
    EXPECT_NE(qvtest::written_object(out.bytes, 33).find("/C0[0 0 0 1]/C1[0 1 1 0]"), std::string::npos);
    EXPECT_NE(out.bytes.find("<</Size 34 /Root 1 0 R>>"), std::string::npos);
    EXPECT_QPDF_OK(out.path);
}

// The fields are percentages cut to the range 0 to 100 and written as a fraction with two
// decimals: 150 gives 1.00, -5 gives 0.00, and 12.345 gives 0.12. A blank field means full
// opacity, but a text that is no number, such as abc, counts as 0.
TEST_F(ShapesOutput, OpacitiesAreClampedAndAMissingOneIsFull)
{
    const std::string input = dir.file("in.pdf");
    qvtest::pdf_builder::simple(1).write(input);
    const struct {
        const char* stroke;
        const char* fill;
        const char* state;
    } cases[] = {
        {"150", "-5", "/CA 1.00 /ca 0.00"},
        {"", "abc", "/CA 1.00 /ca 0.00"},
        {"35", "12.345", "/CA 0.35 /ca 0.12"},
    };
    for (const auto& c : cases) {
        shape_settings f = shapestest::box_at_200_300();
        f.stroke_opacity = c.stroke;
        f.fill_opacity = c.fill;
        const written out = write_shapes(input, f);
        ASSERT_TRUE(out.ok);
        // The space after the name matters: "/qiv <<" cannot match the entry of /qivn, which holds
        // full opacities whatever the fields say.
        EXPECT_NE(out.bytes.find(std::string("/qiv <<") + c.state + ">>"), std::string::npos) << c.stroke << " " << c.fill;
    }
}

// Leaving out the bookmarks must take both the catalog's entry and the item object, while the rest
// of the catalog stays. With them kept, the item's destination needs no rewriting, because page 2
// is still object 7.
TEST_F(ShapesOutput, CatalogAndOutlinesWithAndWithoutBookmarks)
{
    const std::string input = dir.file("in.pdf");
    shapestest::twenty_objects().write(input);
    for (bool ignore : {false, true}) {
        shape_settings f = shapestest::box_at_200_300();
        f.ignore_bookmarks = ignore;
        const written out = write_shapes(input, f);
        ASSERT_TRUE(out.ok);
        const std::string catalog = qvtest::written_object(out.bytes, 1);
        // The pages keep their content and numbers: the structure tree stays true, and stays.
        EXPECT_EQ(qv::dict_value(catalog, "StructTreeRoot"), "17 0 R") << ignore;
        EXPECT_EQ(qv::dict_value(catalog, "Outlines"), ignore ? "" : "15 0 R");
        // The item is copied as it stands: it leads to page 2, whose number
        // the new page took. Without the outline nothing names it: it is left out.
        EXPECT_EQ(qv::dict_value(qvtest::written_object(out.bytes, 16), "Dest"), ignore ? "" : "[7 0 R /Fit]");
        EXPECT_EQ(qvtest::written_object(out.bytes, 16).empty(), ignore);
        EXPECT_EQ(qvtest::outline_targets(out.path).size(), ignore ? 0u : 2u);
        if (!ignore) {
            EXPECT_NE(qvtest::outline_targets(out.path).front().find("2"), std::string::npos);
        }
        EXPECT_QPDF_OK(out.path);
    }
}

// A document with no pages is no error: the run succeeds and writes an empty page tree. The input
// uses the numbers 1 and 2, so the new tree is object 3 and the trailer's size is 4.
TEST_F(ShapesOutput, ADocumentWithoutPages)
{
    const std::string input = dir.file("none.pdf");
    qvtest::pdf_builder b;
    b.object(1, "<</Type /Catalog /Pages 2 0 R>>");
    b.object(2, "<</Type /Pages /Kids [] /Count 0>>");
    b.write(input);
    const written out = write_shapes(input, shapestest::box_at_200_300());
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(qvtest::written_object(out.bytes, 3), "3 0 obj\r<</Type /Pages /Count 0 /Kids [\r]>>\rendobj");
    EXPECT_NE(out.bytes.find("<</Size 4 /Root 1 0 R>>"), std::string::npos);
    EXPECT_QPDF_OK(out.path);
}

// One page of height 0 refuses the whole input, although page 1 could be drawn on. The message
// names the page, counted from 1.
TEST_F(ShapesOutput, APageWithoutSizeRefusesItsInput)
{
    const std::string input = dir.file("flat.pdf");
    qvtest::pdf_builder b;
    b.object(1, "<</Type /Catalog /Pages 2 0 R>>");
    b.object(2, "<</Type /Pages /Kids [3 0 R 4 0 R] /Count 2>>");
    b.object(3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 300]>>");
    b.object(4, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 0]>>");
    b.write(input);
    // An output of an earlier run under the same name: a refused input must leave its bytes as
    // they were.
    qvtest::write_file(dir.file("flat_shapes.pdf"), "older");
    const written out = write_shapes(input, shapestest::box_at_200_300());
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Page 2 has no page size."});
    EXPECT_EQ(qvtest::read_file(dir.file("flat_shapes.pdf")), "older");
    // The exact list of names also shows that no half-written or temporary file is left in the
    // folder.
    EXPECT_EQ(qvtest::folder_names(dir.path()), (std::vector<std::string>{"flat.pdf", "flat_shapes.pdf"}));
}

// ---------------------------------------------------------------------------
// Placement on a 595.276 x 841.89 page

TEST_F(ShapesOutput, FieldsResolveAgainstThePage)
{
    const struct {
        const char* what;
        long kind;
        const char* x1;
        const char* y1;
        const char* x2;
        const char* y2;
        const char* expected; // x1 y1 x2 y2
    } cases[] = {
        {"blank fields are the centre", qv::shapes::line_kind, "", "", "", "", "297.638 420.945 297.638 420.945"},
        {"millimetres to points; negative from the far edge", qv::shapes::line_kind, "10", "-10", "-10", "-10",
         "28.35 813.54 566.926 813.54"},
        {"a negative zero is the far edge, a zero the near one", qv::shapes::line_kind, "-0.00", "0", "abc", "-abc",
         "595.276 0 0 841.89"},
        {"a box's far-edge width runs from its centre", qv::shapes::box_kind, "100", "", "-10", "50",
         "283.46 420.945 283.466 141.73"},
        {"a circle's far-edge size is the page less it", qv::shapes::circle_kind, "100", "", "-10", "",
         "283.46 420.945 566.926 420.945"},
    };
    for (const auto& c : cases) {
        shape_settings f;
        f.lbc = c.kind;
        f.p_x1 = c.x1;
        f.p_y1 = c.y1;
        f.p_x2 = c.x2;
        f.p_y2 = c.y2;
        // For a box or circle, x1 y1 is the centre and x2 y2 the size. A box of width -10 centred
        // at 283.46 gets 566.926 - 283.46 = 283.466, whereas a circle's -10 stays 566.926, with no
        // centre taken off.
        const auto at = qv::shapes::place_shape(f, 595.276, 841.89);
        EXPECT_EQ(qv::rounded_number_text(at.x1) + " " + qv::rounded_number_text(at.y1) + " " +
                      qv::rounded_number_text(at.x2) + " " + qv::rounded_number_text(at.y2),
                  c.expected)
            << c.what;
    }
}

// In the corner and repeat fields a minus sign is a plain sign and not a distance from the far
// edge: -5 gives -14.17. The corner value is the control point distance of a curve standing in for
// a quarter circle, 14.17 * 0.5523 = 7.826091.
TEST_F(ShapesOutput, CornerRepeatsAndColourOperators)
{
    shape_settings f;
    f.p_r = "5";
    f.r_x = "25.4";
    f.r_y = "-5";
    f.stroke_col = "0 1 1 0";
    auto plan = qv::shapes::plan_shapes(f);
    // The plan is empty when a field is refused, so it has to be tested before it is dereferenced.
    ASSERT_TRUE(plan);
    EXPECT_EQ(qv::rounded_number_text(plan->p_r), "14.17");
    EXPECT_EQ(qv::rounded_number_text(plan->corner), "7.826091");
    EXPECT_EQ(plan->step, "1 0 0 1 72 -14.17 cm");
    EXPECT_EQ(plan->paint.stroke_op, "0 1 1 0 K");
    EXPECT_EQ(plan->paint.fill_op, "");

    f.p_r = "-5";
    // The count is cut, not rounded: 2.9 gives 2 repeats.
    f.r_n = "2.9";
    EXPECT_EQ(qv::rounded_number_text(qv::shapes::plan_shapes(f)->p_r), "-14.17");
    EXPECT_EQ(qv::shapes::plan_shapes(f)->repeats, 2);

    // A colour is None or four numbers; anything else stops the run.
    f.fill_col = "0 0 0 1 k 0 0 612 792 re f";
    // The colour's text becomes part of a content stream. Here four good numbers are followed by
    // operators that would fill a whole rectangle of their own, so a good beginning is not enough:
    // the whole field must fit.
    EXPECT_FALSE(qv::shapes::plan_shapes(f));
    EXPECT_EQ(rec.messages, std::vector<std::string>{"The fill colour must be None or four numbers from 0 to 1."});
}

// Odd, even and all ignore the page list, as the 9 beside even_pages shows. In a list, pages past
// the last are dropped without a message: 2,4-6,9 on 5 pages chooses 2, 4 and 5. A fraction is
// cut, so 2.7 chooses page 2, and the word Even works as a list.
TEST_F(ShapesOutput, PageSelection)
{
    const struct {
        long sindex;
        const char* list;
        long count;
        const char* chosen; // '1' for a page with the shape
    } cases[] = {
        {qv::shapes::odd_pages, "", 5, "10101"},
        {qv::shapes::even_pages, "9", 5, "01010"},
        {qv::shapes::all_pages, "", 3, "111"},
        {qv::shapes::selected_pages, "2,4-6,9", 5, "01011"},
        {qv::shapes::selected_pages, "", 3, "000"},
        {qv::shapes::selected_pages, "Even", 4, "0101"},
        {qv::shapes::selected_pages, "2.7, 0,-1", 3, "110"},
    };
    for (const auto& c : cases) {
        shape_settings f;
        f.sindex = c.sindex;
        f.pg_no = c.list;
        std::string chosen;
        for (bool page : qv::shapes::page_selection(f, c.count))
            chosen += page ? '1' : '0';
        EXPECT_EQ(chosen, c.chosen) << c.sindex << " " << c.list;
    }
}

// ---------------------------------------------------------------------------
// The content of a page that gets the shape

struct content_case {
    const char* what;
    // A plain function pointer, so the lambdas of the table may not capture anything. Each gets
    // the settings of the basic box and changes only what its case is about.
    void (*change)(shape_settings&);
    const char* expected;
};
// gtest finds this by the type of the parameter and prints the case's name in its messages;
// without it a failing case would be shown as raw bytes.
void PrintTo(const content_case& c, std::ostream* out) { *out << c.what; }

namespace content {
// TEST_P needs a fixture with a parameter, and the nested namespace lets it share the name of the
// outer one. The prefix Modes makes the suite Modes/ShapesOutput, so gtest does not meet two
// fixture classes in one suite.
class ShapesOutput : public ::testing::TestWithParam<content_case> {};

TEST_P(ShapesOutput, HeadCopiesAndTail)
{
    // This fixture has no SetUp, so the reset, the folder and the recorder that the outer fixture
    // provides are made here, before the writer runs.
    shapestest::reset_settings();
    qvtest::temp_dir dir;
    qvtest::recording_dialogs rec;
    const std::string input = dir.file("one.pdf");
    qvtest::pdf_builder::simple(1).write(input);
    shape_settings f = shapestest::box_at_200_300();
    GetParam().change(f);
    const written out = write_shapes(input, f);
    // A refused run has its reason in the recorder; the first message is shown with the failure.
    ASSERT_TRUE(out.ok) << (rec.messages.empty() ? "" : rec.messages.front());
    const std::string content = page_content(out, 1);
    EXPECT_EQ(content, GetParam().expected);
    EXPECT_TRUE(qvtest::content_grammar_ok(content));
    EXPECT_QPDF_OK(out.path);
}

// A content has three parts: the head (page form, opacity state, width, dash and colours), the
// copies of the path, and the tail. The basic box is centred on 200 300 with size 100 by 50, so
// its lower left corner is 200 - 50 = 150 and 300 - 25 = 275. The painting operator follows the
// colours: f for fill only, S for stroke only, n for neither. The width is written as given, in
// points, without conversion from millimetres.
const content_case content_cases[] = {
    {"a filled box", [](shape_settings&) {}, "/P7 Do\r/qiv gs\r0 w 0 0 0 1 k \r150 275 100 50 re  f\r"},
    {"a line stroked open, dashed", [](shape_settings& f) {
         f.lbc = qv::shapes::line_kind;
         // 105.8333 millimetres come to 299.9999 points, which round to 300, so the line runs from
         // 200 300 to 300 300.
         f.p_x2 = "105.8333";
         f.p_y2 = "105.8333";
         f.stroke_col = "0 0 0 1";
         f.fill_col = "None";
         f.p_t = "0.25";
         f.dash = true;
     },
     "/P7 Do\r/qiv gs\r0.25 w [2 2] 0 d 0 0 0 1 K \r200 300 m 300 300 l S\r"},
    {"no colour: unpainted, no width", [](shape_settings& f) {
         // The word None is taken in lower case too. With nothing to paint, the width and colours
         // are left out and only the line's end remains.
         f.fill_col = "none";
         f.p_t = "";
     },
     "/P7 Do\r/qiv gs\r\r150 275 100 50 re  n\r"},
    {"a width that is no plain number", [](shape_settings& f) { f.p_t = "1.5pt"; },
     "/P7 Do\r/qiv gs\r1.5 w 0 0 0 1 k \r150 275 100 50 re  f\r"},
    {"a negative width", [](shape_settings& f) { f.p_t = "-2"; },
     "/P7 Do\r/qiv gs\r0 w 0 0 0 1 k \r150 275 100 50 re  f\r"},
    {"back ground draws the page after the shape", [](shape_settings& f) { f.back_ground = true; },
     "/qiv gs\r0 w 0 0 0 1 k \r150 275 100 50 re  f\r/qivn gs /P7 Do\r"},
    {"clip mask: the open path clips the page", [](shape_settings& f) { f.clip = true; },
     "/qiv gs\r0 w 0 0 0 1 k \r150 275 100 50 re W n\r/qivn gs /P7 Do\r"},
    {"clip mask is one copy whatever the count", [](shape_settings& f) {
         // The clip must still hold when the page form is drawn after it, so there is no q and Q
         // around the path. More copies would only narrow the clip to where they overlap, hence a
         // single one.
         f.clip = true;
         f.r_n = "2";
     },
     "/qiv gs\r0 w 0 0 0 1 k \r150 275 100 50 re W n\r/qivn gs /P7 Do\r"},
    {"two repeats ten millimetres apart", [](shape_settings& f) {
         // The count is of extra copies: 2 gives three boxes. Each is followed by a step of 28.35
         // points, and the steps add up because cm changes the current matrix. The q and Q around
         // them undo the sum, including the step after the last copy.
         f.r_n = "2";
         f.r_x = "10";
     },
     "q \r/P7 Do\r/qiv gs\r0 w 0 0 0 1 k \r"
     "150 275 100 50 re  f\r1 0 0 1 28.35 0 cm\r150 275 100 50 re  f\r1 0 0 1 28.35 0 cm\r"
     "150 275 100 50 re  f\r1 0 0 1 28.35 0 cm\r\rQ\r"},
    {"repeats under back ground", [](shape_settings& f) {
         // Q must come before the page form here, or the page would be drawn shifted by the steps.
         // With no distance given the step is 0 0, and both copies lie on the same spot.
         f.r_n = "1";
         f.back_ground = true;
     },
     "q \r/qiv gs\r0 w 0 0 0 1 k \r150 275 100 50 re  f\r1 0 0 1 0 0 cm\r150 275 100 50 re  f\r1 0 0 1 0 0 cm\r"
     "\rQ\r/qivn gs /P7 Do\r"},
    {"a negative count draws no copy", [](shape_settings& f) { f.r_n = "-1"; },
     "/P7 Do\r/qiv gs\r0 w 0 0 0 1 k \r"},
};
INSTANTIATE_TEST_SUITE_P(Modes, ShapesOutput, testing::ValuesIn(content_cases));
} // namespace content

// ---------------------------------------------------------------------------
// Every mode on turned and cropped pages, plain and from object streams

// The checks every output of the sweep gets.
void expect_sound(const written& out, const std::string& what)
{
    // Three separate looks at the same output: the file structure, a full rendering, and the
    // operators of each plain stream. They are EXPECT checks, so one failure does not hide the
    // others.
    EXPECT_QPDF_OK(out.path);
    EXPECT_EQ(qvtest::render_errors(out.path), "") << what;
    for (const auto& content : qvtest::plain_streams(out.bytes))
        EXPECT_TRUE(qvtest::content_grammar_ok(content)) << what << ":\n" << content;
}

// The sweep covers 2 kinds, 4 colour pairs and 3 modes, 24 outputs in all. Mode 0 is the plain
// shape, 1 the back ground and 2 the clip mask.
TEST_F(ShapesOutput, EveryModeGivesSoundPagesOfTheInputSizes)
{
    const std::string plain = dir.file("bands.pdf");
    shapestest::band_pages().write(plain);
    const char* colours[][2] = {{"0 0 0 1", "None"}, {"None", "0 1 1 0"}, {"0 0 0 1", "0 1 1 0"}, {"None", "None"}};
    int variant = 0;
    for (long kind : {qv::shapes::line_kind, qv::shapes::box_kind}) {
        for (const auto& colour : colours) {
            for (int mode = 0; mode < 3; ++mode) {
                shape_settings f;
                f.lbc = kind;
                f.p_x2 = "20";
                f.p_y2 = "30";
                f.stroke_col = colour[0];
                f.fill_col = colour[1];
                f.back_ground = mode == 1;
                f.clip = mode == 2;
                // The dash changes with every output. Three modes to a colour pair is an odd
                // number, so each mode comes up both ways: mode 0 is undashed with the first pair
                // (variant 1) and dashed with the second (variant 4).
                f.dash = ++variant % 2 == 0;
                const written out = write_shapes(plain, f);
                const std::string what = "kind " + std::to_string(kind) + " " + colour[0] + "/" + colour[1] +
                                         " mode " + std::to_string(mode);
                // Messages pile up over the sweep, so the last one belongs to the output that
                // failed.
                ASSERT_TRUE(out.ok) << what << (rec.messages.empty() ? "" : ": " + rec.messages.back());
                expect_sound(out, what);
            }
        }
    }

    // The same pages read from object streams: what is drawn does not depend
    // on how the input stores its objects, so each mode once.
    const std::string packed = dir.file("packed.pdf");
    ASSERT_TRUE(qvtest::qpdf_convert(plain, packed, "--object-streams=generate"));
    for (int mode = 0; mode < 3; ++mode) {
        shape_settings f = shapestest::box_at_200_300();
        f.back_ground = mode == 1;
        f.clip = mode == 2;
        const written out = write_shapes(packed, f);
        ASSERT_TRUE(out.ok) << mode;
        expect_sound(out, "packed, mode " + std::to_string(mode));
        // The sizes are read from the output by an outside tool, and the text searched for repeats
        // its column spacing. Page 2 must stay 300 by 200, as drawing the shape may not alter a
        // page's boxes.
        const auto sizes = qvtest::run_command("pdfinfo -f 1 -l 3 " + qvtest::shell_quote(out.path)).output;
        for (const char* size : {"Page    1 size:  200 x 300 pts", "Page    2 size:  300 x 200 pts",
                                 "Page    3 size:  200 x 300 pts"})
            EXPECT_NE(sizes.find(size), std::string::npos) << sizes;
    }
    EXPECT_TRUE(rec.messages.empty());
}

// ---------------------------------------------------------------------------
// What the outputs show (pages rendered at 72 dots per inch: a pixel a point)

qvtest::gray_image render(const written& out, int page, int dpi = 72)
{
    // ASSERT checks work only in functions that return nothing, so a failed run is noted here and
    // the rendering is tried all the same.
    EXPECT_TRUE(out.ok);
    return qvtest::render_page(out.path, page, dpi);
}

std::string band_input(const qvtest::temp_dir& dir)
{
    const std::string input = dir.file("bands.pdf");
    shapestest::band_pages().write(input);
    return input;
}

// Pure red weighs 0.299 in gray: 0.299 * 255 is about 76. The band is half of 255, rounded to 128.
constexpr int red = 76;   // 0 1 1 0 in gray
constexpr int band = 128; // 0.5 g
// The tolerance must keep the two shades apart: red takes 62 to 90 and the band 114 to 142.
constexpr int near = 14;

// The probes are in points with y counted upward from the bottom of the page. On a page of 200 by
// 300 the box sits around 100 150, with the band reaching out below and beside it, and the paper
// above it stays white.
TEST_F(ShapesOutput, RedBoxOnOddPagesOnly)
{
    const std::string input = band_input(dir);
    shape_settings f = red_box();
    f.sindex = qv::shapes::odd_pages;
    const written out = write_shapes(input, f);
    const auto first = render(out, 1);
    EXPECT_NEAR(qvtest::gray_at(first, 100, 150, 72), red, near);
    EXPECT_NEAR(qvtest::gray_at(first, 100, 125, 72), band, near); // band below the box
    EXPECT_NEAR(qvtest::gray_at(first, 60, 150, 72), band, near);  // band beside it
    EXPECT_LT(qvtest::gray_at(first, 10, 10, 72), 40);             // the corner mark
    EXPECT_GT(qvtest::gray_at(first, 100, 250, 72), 240);
    // The page seen through a crop box off the origin gets it at its own centre.
    const auto third = render(out, 3);
    EXPECT_NEAR(qvtest::gray_at(third, 100, 150, 72), red, near);
    EXPECT_LT(qvtest::gray_at(third, 10, 10, 72), 40);
    // The turned even page shows just what it showed before.
    EXPECT_TRUE(qvtest::pages_render_alike(out.path, 2, input, 2, 36));
}

TEST_F(ShapesOutput, HalfFillOpacityLiesBetweenRedAndTheBand)
{
    const std::string input = band_input(dir);
    shape_settings f = red_box();
    f.fill_opacity = "50";
    const auto page = render(write_shapes(input, f), 1);
    // The middle shade is (76 + 128) / 2 = 102. The tolerance takes 88 to 116, which leaves out
    // both pure red and the bare band.
    EXPECT_NEAR(qvtest::gray_at(page, 100, 150, 72), (red + band) / 2, near);
}

TEST_F(ShapesOutput, ClipMaskShowsThePageOnlyInsideTheBox)
{
    const std::string input = band_input(dir);
    shape_settings f = red_box();
    f.clip = true;
    const auto page = render(write_shapes(input, f), 1);
    EXPECT_NEAR(qvtest::gray_at(page, 100, 150, 72), band, near); // the page, not red
    EXPECT_GT(qvtest::gray_at(page, 60, 150, 72), 240);           // the band outside is gone
    EXPECT_GT(qvtest::gray_at(page, 10, 10, 72), 240);            // and so is the mark
}

TEST_F(ShapesOutput, BackGroundDrawsThePageOverTheShape)
{
    const std::string input = band_input(dir);
    shape_settings f = red_box();
    // 300 millimetres are about 850 points, more than the page in both directions, so red fills
    // all of it and shows wherever the page itself paints nothing.
    f.p_x2 = "300";
    f.p_y2 = "300";
    f.back_ground = true;
    const auto page = render(write_shapes(input, f), 1);
    EXPECT_NEAR(qvtest::gray_at(page, 100, 250, 72), red, near);
    EXPECT_NEAR(qvtest::gray_at(page, 100, 150, 72), band, near);
    EXPECT_LT(qvtest::gray_at(page, 10, 10, 72), 40);
}

TEST_F(ShapesOutput, ADashedLineAlternates)
{
    const std::string input = band_input(dir);
    shape_settings f;
    f.p_x1 = "5";
    f.p_y1 = "88.19"; // 250 points
    f.p_x2 = "-5";
    f.p_y2 = "88.19";
    f.p_t = "3";
    f.dash = true;
    // At 144 dots per inch a point is two pixels, so the steps of half a point below look at one
    // pixel each, 80 in all.
    const auto page = render(write_shapes(input, f), 1, 144);
    int dark = 0;
    int light = 0;
    for (double x = 40; x < 80; x += 0.5) {
        const int shade = qvtest::gray_at(page, x, 250, 144);
        // Shades from 80 to 200 are the blurred ends of the dashes and count for neither side.
        dark += shade < 80;
        light += shade > 200;
    }
    EXPECT_GT(dark, 20);
    EXPECT_GT(light, 20);
}

// ---------------------------------------------------------------------------
// Messages of a run over several inputs

TEST_F(ShapesOutput, OneInputNamesItsOutput)
{
    const std::string input = dir.file("plan.pdf");
    qvtest::pdf_builder::simple(2).write(input);
    qv::shapes::shapes_writer w;
    w.fields = shapestest::box_at_200_300();
    qv::shapes::run_shapes(w, {input});
    EXPECT_EQ(rec.messages, std::vector<std::string>{"plan_shapes.pdf file created."});
    EXPECT_QPDF_OK(dir.file("plan_shapes.pdf"));
}

// The count is of outputs written, not of inputs given, and it comes only when the last input
// succeeds. The same bad file in second place therefore leaves a report of 2, and in last place
// leaves only its own message.
TEST_F(ShapesOutput, TheReportCountsTheOutputsWritten)
{
    const std::string a = dir.file("a.pdf");
    const std::string b = dir.file("b.pdf");
    const std::string c = dir.file("c.pdf");
    qvtest::pdf_builder::simple(1).write(a);
    qvtest::pdf_builder::simple(2).write(c);
    const struct {
        const char* what;
        const char* b_bytes;
        std::vector<std::string> inputs;
        std::vector<std::string> messages;
    } cases[] = {
        {"all three", nullptr, {a, b, c}, {"Shapes added to 3 files."}},
        {"the second is no PDF", "plain text", {a, b, c}, {"Not a valid PDF.", "Shapes added to 2 files."}},
        {"the last is no PDF: no report", "plain text", {a, c, b}, {"Not a valid PDF."}},
        {"an input gone since it was chosen", "", {a, dir.file("gone.pdf"), c},
         {"Cannot open gone.pdf.", "Shapes added to 2 files."}},
    };
    for (const auto& k : cases) {
        // The pointer is tested, not the text: a null pointer makes b a good document of three
        // pages, while an empty text writes an empty file. The last case does not use b as an
        // input.
        if (k.b_bytes)
            qvtest::write_file(b, k.b_bytes);
        else
            qvtest::pdf_builder::simple(3).write(b);
        // The recorder lives through all the cases, so what the case before left must go first.
        rec.messages.clear();
        rec.opened_documents.clear();
        qv::settings().open_when_done = true;
        qv::shapes::shapes_writer w;
        w.fields = shapestest::box_at_200_300();
        qv::shapes::run_shapes(w, k.inputs);
        EXPECT_EQ(rec.messages, k.messages) << k.what;
        // The last output written is opened, also when a later input failed.
        EXPECT_EQ(rec.opened_documents, std::vector<std::string>{dir.file("c_shapes.pdf")}) << k.what;
        EXPECT_QPDF_OK(dir.file("a_shapes.pdf"));
        EXPECT_QPDF_OK(dir.file("c_shapes.pdf"));
        // Only the first case writes this output; for the others there is nothing to delete, and
        // fs::remove then just returns false.
        fs::remove(dir.file("b_shapes.pdf"));
    }
}

TEST_F(ShapesOutput, ATargetThatCannotBeReplacedStaysAndTheRunGoesOn)
{
    const std::string plan = dir.file("plan.pdf");
    const std::string next = dir.file("next.pdf");
    qvtest::pdf_builder::simple(1).write(plan);
    qvtest::pdf_builder::simple(1).write(next);
    // A folder with a file in it takes the output's name. The file matters, because an empty
    // folder could simply be deleted to make room.
    fs::create_directory(dir.file("plan_shapes.pdf"));
    qvtest::write_file(dir.file("plan_shapes.pdf/keep.txt"), "kept");
    qv::shapes::shapes_writer w;
    w.fields = shapestest::box_at_200_300();
    qv::shapes::run_shapes(w, {plan, next});
    // The failure belongs to the first input alone: the second is still written, and since it is
    // the last, the report follows with a count of 1.
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"Unable to delete existing plan_shapes.pdf\rI/O Error Code : 21",
                                                      "Shapes added to 1 files."}));
    EXPECT_EQ(qvtest::read_file(dir.file("plan_shapes.pdf/keep.txt")), "kept");
    // Here plan_shapes.pdf is still the folder, and no temporary file of the failed output remains
    // beside it.
    EXPECT_EQ(qvtest::folder_names(dir.path()),
              (std::vector<std::string>{"next.pdf", "next_shapes.pdf", "plan.pdf", "plan_shapes.pdf"}));
}

} // namespace
