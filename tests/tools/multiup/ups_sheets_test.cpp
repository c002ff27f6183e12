// Step-and-repeat outputs: numbering of the page tree and the sheets, the
// grid choices the record sees, the copies and their cut marks as written and
// as rendered, inputs of every kind, and the run over several files.
#include <filesystem>

#include <gtest/gtest.h>

#include "pdf/number_text.h"
#include "pdf/settings.h"
#include "pdf/toolkit.h"
#include "support/output_frame.h"
#include "support/pdf_check.h"
#include "support/pdf_update.h"
#include "support/recording_dialogs.h"
#include "support/render.h"
#include "ups_fixtures.h"

namespace {

namespace fs = std::filesystem;
using namespace upstest;
using qv::multiup::ups_settings;

// The default test page in points, 226.77 x 155.91, as input() makes it when no size is given.
const double w80 = mm(80);
const double h55 = mm(55);

class MultiUpSheets : public ups_run_test {};

// The exact object numbers and bytes are the point here: the new objects must come after the
// highest number of the input, not after its last page. The contents of the three pages are
// objects 6, 8 and 10, and only the filler lifts the maximum to 34.
TEST_F(MultiUpSheets, PageTreeAndSheetsAreNumberedAfterTheMarkFont)
{
    // Pages 5, 7 and 9 and a last table entry of 34: the font takes 37 to
    // 39, the page tree 40, the sheets 41 to 46.
    document(std::vector<std::string>(3, head_square(72, 72)), 72, 72, 5, 34).write(dir.file("a.pdf"));
    // The sizes below are read in inches, so the 10 x 12 sheet becomes the 720 x 864 MediaBox
    // expected further down.
    settings.unit = "in";
    settings.sh_wd = "10";
    settings.sh_ht = "12";
    settings.prt_wd = "9";
    settings.prt_ht = "11";
    const std::string bytes = impose(dir.file("a.pdf"));
    ASSERT_FALSE(bytes.empty()) << ::testing::PrintToString(rec.messages);

    EXPECT_EQ(qvtest::written_object(bytes, 40), "40 0 obj\r<</Type /Pages /Count 3 /Kids [\r41 0 R 43 0 R 45 0 R]>>\rendobj");
    // A sheet names the input's page object 5 directly as the XObject P5, so the page keeps its
    // number in the output.
    EXPECT_EQ(qvtest::written_object(bytes, 41), "41 0 obj\r<</Type /Page /Parent 40 0 R /MediaBox [0 0 720 864] /Resources "
                                      "<</Font <</Tpage 37 0 R>> /XObject <</P5 5 0 R >>>> /Contents [42 0 R ]>>\r"
                                      "endobj");
    // The catalog stays object 1 but must point to the new page tree instead of the input's.
    EXPECT_NE(qvtest::written_object(bytes, 1).find("/Pages 40 0 R"), std::string::npos);
    std::size_t last = 0;
    for (long n = 40; n <= 46; ++n) {
        // The leading return keeps a search for 40 from matching inside a longer number such as
        // 140. Each object must also start further into the file than the one before it.
        const std::size_t at = bytes.find("\r" + std::to_string(n) + " 0 obj");
        ASSERT_NE(at, std::string::npos) << n;
        EXPECT_GT(at, last) << n;
        last = at;
    }
    EXPECT_TRUE(qvtest::output_frame_ok(bytes));
    EXPECT_QPDF_OK(qv::output_path(dir.file("a.pdf"), qv::ups_suffix));
}

// Upright, 80 x 55 mm gives 3 x 8 = 24 copies; turned, it gives 5 x 5 = 25, so auto_rotate picks
// the turned grid. The run writes its decision back into the settings record, which is why the
// test reads the same object it passed in.
TEST_F(MultiUpSheets, TurnedGridUnticksTheMixedLayoutAndIsReported)
{
    settings.auto_rotate = true;
    settings.mixed = true;
    settings.back_side_enabled = true;
    settings.cut_marks = false;
    impose(input("a.pdf", 1));
    EXPECT_FALSE(settings.mixed);
    EXPECT_FALSE(settings.back_side);
    EXPECT_FALSE(settings.back_side_enabled);
    // Three fields are checked, yet the view is told just once.
    EXPECT_EQ(view.changes, 1);
    EXPECT_EQ(rec.messages, std::vector<std::string>{"a_ups.pdf file created with 5 columns and 5 rows."});
}

TEST_F(MultiUpSheets, PagesWithoutSizeOrCancelledByAGutterAreRefused)
{
    const std::string good = input("b.pdf", 1);
    qvtest::pdf_builder flat = document({head_square(10, 10)}, 10, 10);
    // Gives page object 3 again with an empty box, so the file is still readable and only the page
    // size is at fault.
    flat.object(3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 0 0] /Contents 4 0 R>>");
    flat.write(dir.file("a.pdf"));
    // Stands where the output would go, to show that a refusal comes before the existing file is
    // touched.
    qvtest::write_file(dir.file("a_ups.pdf"), "older output");
    run({dir.file("a.pdf"), good});
    EXPECT_EQ(rec.messages, (std::vector<std::string>{
                                "Cannot impose a.pdf: a page has no size, or a gutter is as large as a page.",
                                "1 files imposed."}));
    EXPECT_EQ(qvtest::read_file(dir.file("a_ups.pdf")), "older output");

    rec.messages.clear();
    // A gutter of -80 mm cancels the 80 mm page width, so the step from one column to the next
    // would be 0. With no file imposed, no count message follows either.
    settings.xg = "-80";
    run({good});
    EXPECT_EQ(rec.messages, std::vector<std::string>{
                                "Cannot impose b.pdf: a page has no size, or a gutter is as large as a page."});
}

// Unlike a page without size, this stops the whole run: b.pdf would fit the sheet but gets no
// output. The sheet is set to 200 x 250 mm, smaller than the 210 x 297 page in both directions.
TEST_F(MultiUpSheets, PageLargerThanBothSheetSidesEndsTheRun)
{
    settings.sh_wd = "200";
    settings.sh_ht = "250";
    run({input("a.pdf", 1, mm(210), mm(297)), input("b.pdf", 1)});
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Page size exceeds print size.\rPage size : 210x297\r"
                                                     "Sheet size : 200x250"});
    EXPECT_FALSE(fs::exists(dir.file("a_ups.pdf")));
    EXPECT_FALSE(fs::exists(dir.file("b_ups.pdf")));
}

// The cut marks of an 80 x 55 mm grid of 3 x 8 copies.
struct marks_case {
    // Shown by PrintTo as the parameter's text when a case fails.
    const char* what;
    // Applied after auto_rotate is switched off, so a case changes only what it is about. A plain
    // function pointer, so the lambdas cannot capture anything.
    void (*change)(ups_settings&);
    // Counted on top of the 24 "Q" lines that close the copies themselves.
    long groups;     // "Q" lines
    long colours;    // colour lines
    long lines;      // mark lines
    const char* part; // a piece of the content, "" for none
};
// Found by GoogleTest through argument-dependent lookup; without it the struct would be printed as
// raw bytes.
void PrintTo(const marks_case& c, std::ostream* out) { *out << c.what; }

class MultiUpSheetsMarks : public MultiUpSheets, public testing::WithParamInterface<marks_case> {};

// Checks the counts over the whole sheet and one literal piece of it. The piece is the group of
// the bottom left copy, whose origin is 40 and 17.5 mm, or 113.39 and 49.61 points.
TEST_P(MultiUpSheetsMarks, EveryCopyHasItsGroupAndTheOuterEdgesTheirPairs)
{
    const auto& c = GetParam();
    settings.auto_rotate = false;
    c.change(settings);
    const auto contents = sheet_contents(impose(input("a.pdf", 1)));
    ASSERT_EQ(contents.size(), 1u) << ::testing::PrintToString(rec.messages);
    const std::string& content = contents[0];
    EXPECT_EQ(count_of(content, " Do\r"), 24);
    EXPECT_EQ(count_of(content, "\rQ\r"), 24 + c.groups);
    EXPECT_EQ(count_of(content, " K\r"), c.colours);
    EXPECT_EQ(count_of(content, " l s \r"), c.lines);
    EXPECT_NE(content.find(c.part), std::string::npos);
    EXPECT_TRUE(qvtest::content_grammar_ok(content));
}

// Marks run from 1 to 2 mm outside a copy, hence 2.83 to 5.67 points. On the outer edges each of 8
// rows has a pair at the left and at the right and each of 3 columns a pair below and above: 4 *
// (8 + 3) = 44 lines. With inner, each of 24 copies has four pairs: 8 * 24 = 192.
INSTANTIATE_TEST_SUITE_P(
    Cases, MultiUpSheetsMarks,
    testing::Values(
        marks_case{"outer edges: 4 (rows + columns) lines", [](ups_settings&) {}, 24, 24, 4 * (8 + 3),
                   "q 1 0 0 1 113.39 49.61 cm \r0 0 0 1 K\r-2.83 0 m -5.67 0 l s \r"
                   "-2.83 155.91 m -5.67 155.91 l s \r0 -2.83 m 0 -5.67 l s \r226.77 -2.83 m 226.77 -5.67 l s \rQ\r"},
        marks_case{"inner: every pair of every copy",
                   [](ups_settings& s) { s.inner = true; }, 24, 24, 8 * 3 * 8,
                   "q 1 0 0 1 113.39 49.61 cm \r0 0 0 1 K\r-2.83 0 m -5.67 0 l s \r"
                   "-2.83 155.91 m -5.67 155.91 l s \r229.61 0 m 232.44 0 l s \r229.61 155.91 m 232.44 155.91 l s \r"
                   "0 -2.83 m 0 -5.67 l s \r226.77 -2.83 m 226.77 -5.67 l s \r0 158.74 m 0 161.57 l s \r"
                   "226.77 158.74 m 226.77 161.57 l s \rQ\r"},
        marks_case{"marks off: the group keeps its opening and its end",
                   [](ups_settings& s) { s.cut_marks = false; }, 24, 0, 0, "q 1 0 0 1 113.39 49.61 cm \rQ\r"},
        marks_case{"colour None: no colour line and no mark",
                   [](ups_settings& s) {
                       // Inner is ticked as well, so the colour alone must suppress even the
                       // fullest set of marks.
                       s.cut_mark_color = "None";
                       s.inner = true;
                   },
                   24, 0, 0, "q 1 0 0 1 113.39 49.61 cm \rQ\r"}));

// Renders of the head-square page: each copy's square shows where its head is.
class MultiUpSheetsRender : public MultiUpSheets {
protected:
    // At 20 dpi the square of an 80 x 55 mm page is still about 11 pixels wide, so the sample at
    // its middle lies about 5 pixels from an edge.
    static constexpr int dpi = 20;
};

// The settings carry over from step to step, and every impose replaces the same a_ups.pdf, so the
// page has to be rendered again after each one.
TEST_F(MultiUpSheetsRender, CopiesStandInTheirCellsTheWayTheLayoutTurnsThem)
{
    settings.auto_rotate = false;
    settings.cut_marks = false;
    // The second page matters only for the front and back step at the end.
    const std::string a = input("a.pdf", 2);
    impose(a);
    const std::string out = dir.file("a_ups.pdf");
    EXPECT_QPDF_OK(out);
    auto image = qvtest::render_page(out, 1, dpi);
    // Stops here if rendering failed, before pixels of an empty image are read.
    ASSERT_GT(image.width, 0);
    // 3 x 8 upright copies from (40, 17.5) mm.
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_TRUE(head_at(image, dpi, mm(40 + 80 * c), mm(17.5 + 55 * r), w80, h55, "tl"))
                << "upright row " << r << " column " << c;

    // Head to head with three rows: the middle row stands on its head.
    settings.head = true;
    // 170 mm holds three rows of 55 (165) but not four (220).
    settings.prt_ht = "170";
    impose(a);
    image = qvtest::render_page(out, 1, dpi);
    // The rows are centred on the sheet's height of 475 mm, so the lowest one starts at 155.
    const double y0 = (475 - 165) / 2.0;
    for (int r = 0; r < 3; ++r)
        EXPECT_TRUE(head_at(image, dpi, mm(40), mm(y0 + 55 * r), w80, h55, r == 1 ? "br" : "tl")) << "row " << r;

    // Turned 5 x 5 with head: odd columns clockwise (head corner top right),
    // even ones anticlockwise (bottom left).
    settings.auto_rotate = true;
    // Back to a height where the turned 5 x 5 grid fits: 275 x 400 mm centred on 320 x 475 starts
    // at 22.5 and 37.5.
    settings.prt_ht = "450";
    impose(a);
    image = qvtest::render_page(out, 1, dpi);
    for (int c = 0; c < 5; ++c)
        EXPECT_TRUE(head_at(image, dpi, mm(22.5 + 55 * c), mm(37.5), h55, w80, c % 2 == 0 ? "tr" : "bl"))
            << "column " << c;

    // Front and back without head: page 2's sheet turns the other way.
    settings.head = false;
    // Head is off by now, so the opposite turn on sheet 2 can only come from this setting. One
    // cell per sheet is enough to tell the direction.
    settings.front_back = true;
    impose(a);
    EXPECT_TRUE(head_at(qvtest::render_page(out, 1, dpi), dpi, mm(22.5), mm(37.5), h55, w80, "tr"));
    EXPECT_TRUE(head_at(qvtest::render_page(out, 2, dpi), dpi, mm(22.5), mm(37.5), h55, w80, "bl"));
}

// Inputs of every kind the reader takes.
class MultiUpSheetsInputs : public MultiUpSheets, public testing::WithParamInterface<const char*> {
protected:
    // Writes a two-page input of the given kind to dir/<kind>.pdf and returns its path.
    std::string make(const std::string& kind)
    {
        const std::string path = dir.file(kind + ".pdf");
        const std::string plain = dir.file("plain.tmp");
        const auto pages = std::vector<std::string>(2, head_square(w80, h55));
        if (kind == "classic") {
            document(pages, w80, h55).write(path);
        } else if (kind == "incremental") {
            // The appended update redefines object 5, the second page, with a 200 x 100 box, so a
            // reader has to follow the newer table entry.
            qvtest::write_file(path, qvtest::append_update(document(pages, w80, h55).build(),
                                                           {{5, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] "
                                                                "/Contents 6 0 R>>"}}));
        } else if (kind == "objstm" || kind == "linearized") {
            // qpdf rewrites the plain file into the wanted form; the .tmp name keeps it apart from
            // the real input.
            document(pages, w80, h55).write(plain);
            qvtest::qpdf_convert(plain, path, kind == "objstm" ? "--object-streams=generate" : "--linearize");
        } else {
            // A nested tree: the box inherited from the root, a page turned by 90.
            qvtest::pdf_builder b;
            // The outlines entry is there so that the test can see it dropped from the output's
            // catalog.
            b.object(1, "<</Type /Catalog /Pages 2 0 R /Outlines 9 0 R>>");
            b.object(2, "<</Type /Pages /Kids [3 0 R 5 0 R] /Count 2 /MediaBox [0 0 " +
                            qv::plain_number_text(w80) + " " + qv::plain_number_text(h55) + "]>>");
            b.object(3, "<</Type /Page /Parent 2 0 R /Contents 4 0 R>>");
            b.stream(4, "", head_square(w80, h55));
            b.object(5, "<</Type /Pages /Parent 2 0 R /Kids [6 0 R] /Count 1>>");
            // Takes its box from object 2 through the node in between, and shares content 4 with
            // the first page.
            b.object(6, "<</Type /Page /Parent 5 0 R /Rotate 90 /Contents 4 0 R>>");
            b.object(9, "<</Type /Outlines /Count 0>>");
            b.write(path);
        }
        return path;
    }
};

// The same checks hold for every kind because each input has two pages and the default sheet size
// applies.
TEST_P(MultiUpSheetsInputs, EveryKindGivesASoundOutputOfOneSheetPerPage)
{
    const std::string in = make(GetParam());
    const std::string bytes = impose(in);
    const std::string out = qv::output_path(in, qv::ups_suffix);
    ASSERT_FALSE(bytes.empty()) << ::testing::PrintToString(rec.messages);
    EXPECT_QPDF_OK(out);
    for (const std::string& content : sheet_contents(bytes))
        EXPECT_TRUE(qvtest::content_grammar_ok(content));
    const auto info = qvtest::pdfinfo(out);
    EXPECT_EQ(info.at("Pages"), "2");
    // 320 x 475 mm in points. The first 20 characters leave out a paper name that pdfinfo may add
    // after them.
    EXPECT_EQ(info.at("Page size").substr(0, 20), "907.09 x 1346.46 pts");
    const auto fonts = qvtest::run_command("pdffonts " + qvtest::shell_quote(out));
    // The input pages use no font, so one listed here was added by the tool.
    EXPECT_NE(fonts.output.find("TrueType"), std::string::npos) << fonts.output;
    EXPECT_NE(fonts.output.find(" yes "), std::string::npos) << fonts.output;

    // Searches backwards for the last trailer, then follows Root and Pages as sheet_contents does.
    const std::string trailer = bytes.substr(bytes.find("<<", bytes.rfind("trailer")));
    const std::string catalog = qvtest::written_object(bytes, qv::integer_value(qv::dict_value(trailer, "Root")));
    const long root = qv::integer_value(qv::dict_value(catalog, "Pages"));
    // Only the nested kind has outlines to lose; for the others this holds from the start.
    EXPECT_EQ(catalog.find("/Outlines"), std::string::npos);
    EXPECT_NE(qvtest::written_object(bytes, root).find("/Type /Pages /Count 2"), std::string::npos);

    EXPECT_EQ(qvtest::render_errors(out), "");
}

// Each name is both the file name and the choice of branch in make(). "nested" falls into the
// final else, as would any name not handled there, so a new kind needs its own branch.
INSTANTIATE_TEST_SUITE_P(Kinds, MultiUpSheetsInputs,
                         testing::Values("classic", "incremental", "objstm", "linearized", "nested"));

TEST_F(MultiUpSheets, RunImposesFilesInOrderAndCountsTheOutputs)
{
    const std::string a = input("a.pdf", 1);
    const std::string b = input("b.pdf", 2);
    run({a, b});
    EXPECT_EQ(rec.messages, std::vector<std::string>{"2 files imposed."});
    // The name is cleared before, between and after the files, hence the empty entries.
    EXPECT_EQ(view.names, (std::vector<std::string>{"", "a.pdf", "", "b.pdf", ""}));
    EXPECT_EQ(view.captions.back(), qv::multiup::idle_caption);
    // Only the presence of each stage is checked, not its order or how often it is shown.
    for (const char* caption : {"Reading PDF", "Writing objects", "Creating Ups", "Writing Cross Reference Table"})
        EXPECT_NE(std::find(view.captions.begin(), view.captions.end(), caption), view.captions.end()) << caption;
    EXPECT_EQ(qvtest::pdfinfo(dir.file("b_ups.pdf")).at("Pages"), "2");

    rec.messages.clear();
    // An unreadable file in the middle is reported and skipped; b.pdf after it is still imposed
    // and counted.
    qvtest::write_file(dir.file("c.pdf"), "not a PDF at all");
    run({a, dir.file("c.pdf"), b});
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"Not a valid PDF.", "2 files imposed."}));

    // An input that is another input's output is never written over.
    rec.messages.clear();
    const std::string older = qvtest::read_file(dir.file("a_ups.pdf"));
    // The output of a.pdf would be a_ups.pdf, which is also the second input.
    run({a, dir.file("a_ups.pdf")});
    EXPECT_EQ(qvtest::read_file(dir.file("a_ups.pdf")), older);
    EXPECT_EQ(rec.messages.front(), "a_ups.pdf is an input file of this run and is not overwritten.");
    // A page as large as the sheet leaves no room for a copy: refused, not written empty.
    EXPECT_EQ(rec.messages.back(), "Cannot impose a_ups.pdf: Sheet size is small.");
    EXPECT_FALSE(fs::exists(dir.file("a_ups_ups.pdf")));
}

TEST_F(MultiUpSheets, OutputThatCannotBeWrittenLeavesNothingAndEndsTheRun)
{
    // A folder in place of the output cannot be replaced by a file, which makes the write fail
    // without touching permissions.
    fs::create_directory(dir.file("a_ups.pdf"));
    run({input("a.pdf", 1), input("b.pdf", 1)});
    ASSERT_EQ(rec.messages.size(), 1u);
    // rfind with position 0 tests for a prefix, so the rest of the message is left open.
    EXPECT_EQ(rec.messages[0].rfind("Unable to delete existing a_ups.pdf", 0), 0u);
    // The listing shows that no partial file remains and that b.pdf was not imposed after the
    // failure.
    EXPECT_EQ(qvtest::folder_names(dir.path()), (std::vector<std::string>{"a.pdf", "a_ups.pdf", "b.pdf"}));
    EXPECT_EQ(view.captions.back(), qv::multiup::idle_caption);
}

// The page tree is well formed but empty, so the refusal comes from imposing and not from reading,
// and the next file still gets its turn.
TEST_F(MultiUpSheets, DocumentWithoutPagesIsRefusedAndTheRunGoesOn)
{
    qvtest::pdf_builder empty;
    empty.object(1, "<</Type /Catalog /Pages 2 0 R>>");
    empty.object(2, "<</Type /Pages /Kids [] /Count 0>>");
    empty.write(dir.file("a.pdf"));
    run({dir.file("a.pdf"), input("b.pdf", 1)});
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"Cannot impose a file without pages.", "1 files imposed."}));
}

} // namespace

namespace {

// Damaged inputs the reader's fuzzing found: each is refused with a message
// or imposed by every sheet writer to a file no worse than the input (damage
// inside a copied page stays as the input has it).
TEST_F(MultiUpSheets, DamagedInputsAreRefusedOrImposedSoundly)
{
    const fs::path folder = fs::path(QV_SOURCE_DIR) / "tests/pdf/fuzz_regressions";
    const std::string in = dir.file("in.pdf");
    // Takes whatever files the folder holds, so a new regression input is covered without a change
    // here; .md files are skipped.
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().extension() == ".md")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        fs::copy_file(entry.path(), in, fs::copy_options::overwrite_existing);
        // The input's own qpdf exit code is the yardstick for each output made from it.
        const int input_state = qvtest::qpdf_check(in).exit_code;
        for (int method = 0; method < 3; ++method) {
            // A run can change the record, as the turned grid does, so each method starts from
            // fresh settings.
            settings = start_settings();
            // Method 0 is the turned or upright grid, 1 the mixed layout with its back side, and 2
            // the grid with turn set.
            settings.mixed = settings.back_side = method == 1;
            settings.auto_rotate = method != 1;
            settings.turn = method == 2;
            // Outputs have the same names for every input and method; one left over would be
            // judged against the wrong input.
            fs::remove(dir.file("in_ups.pdf"));
            fs::remove(dir.file("in_back_ups.pdf"));
            run({in});
            // A missing output is accepted, since a refused input writes none, and the back side
            // file is looked for after every method.
            for (const char* out : {"in_ups.pdf", "in_back_ups.pdf"})
                if (fs::exists(dir.file(out)))
                    EXPECT_QPDF_NO_WORSE(dir.file(out), input_state);
        }
    }
}

} // namespace
