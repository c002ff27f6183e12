// The blank-pages writer and its run: the new page-tree root byte for byte,
// the blank pages, pages that keep what they inherited, every kind of input,
// and the messages of a run over several inputs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "pdf/number_text.h"
#include "pdf/settings.h"
#include "pdf/toolkit.h"
#include "support/output_frame.h"
#include "support/page_fixtures.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"
#include "support/pdf_update.h"
#include "support/recording_dialogs.h"
#include "support/render.h"
#include "tools/blank/blank_pages.h"

namespace {

namespace fs = std::filesystem;

struct blank_pages : ::testing::Test {
    void SetUp() override { qv::reset_settings(); }
    void TearDown() override { qv::reset_settings(); }
    qvtest::temp_dir dir;
    qvtest::recording_dialogs rec;
};

// Pages 3, 7 and 11 of 595 x 842 points; the highest object number is 20.
qvtest::pdf_builder three_pages(const std::string& first_page_extra = "")
{
    qvtest::pdf_builder b;
    b.object(1, "<</Type /Catalog /Pages 2 0 R /Outlines 15 0 R /PageLabels 16 0 R /StructTreeRoot 17 0 R>>");
    b.object(2, "<</Type /Pages /Kids [3 0 R 7 0 R 11 0 R] /Count 3>>");
    const int pages[] = {3, 7, 11};
    for (int page : pages) {
        b.object(page, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents " + std::to_string(page + 1) +
                           " 0 R" + (page == 3 ? first_page_extra : std::string()) + ">>");
        b.stream(page + 1, "", "0 g 100 100 " + std::to_string(page * 10) + " 200 re f");
    }
    b.object(15, "<</Type /Outlines /Count 0>>");
    b.object(16, "<</Nums [0 <</S /D>>]>>");
    b.object(17, "<</Type /StructTreeRoot>>");
    b.object(20, "(filler)");
    return b;
}

// The text of object n in the output, from its header through "endobj".
std::string output_object(const std::string& bytes, long n)
{
    const std::string header = "\r" + std::to_string(n) + " 0 obj";
    std::size_t at = bytes.find(header);
    while (at != std::string::npos && at + header.size() < bytes.size() && bytes[at + header.size()] != '\r' &&
           bytes[at + header.size()] != '\n')
        at = bytes.find(header, at + 1);
    if (at == std::string::npos)
        return {};
    const std::size_t end = bytes.find("endobj", at);
    return bytes.substr(at + 1, end + 6 - at - 1);
}

struct written {
    bool ok = false;
    std::string path;
    std::string bytes;
};

written write_blanks(const std::string& input, const qv::blank_pages_settings& fields)
{
    qv::blank_pages_writer w;
    w.fields = fields;
    qv::output_run run({input});
    written out;
    out.ok = w.read_input(input) && w.analyze() && w.write_pdf(run);
    out.path = qv::output_path(input, qv::blank_suffix);
    if (out.ok)
        out.bytes = qvtest::read_file(out.path);
    return out;
}

qv::blank_pages_settings with(std::initializer_list<std::pair<std::string, std::string>> values)
{
    qv::blank_pages_settings f;
    for (const auto& [name, value] : values) {
        if (name == "fblanks") f.fblanks = value;
        if (name == "lblanks") f.lblanks = value;
        if (name == "ablanks") f.ablanks = value;
        if (name == "pg_after") f.pg_after = value;
        if (name == "vblanks") f.vblanks = value;
        if (name == "vpage") f.vpage = value;
    }
    return f;
}

TEST_F(blank_pages, TheWrittenTailOfTheExample)
{
    const std::string input = dir.file("in.pdf");
    three_pages().write(input);
    const written out = write_blanks(input, with({{"fblanks", "1"}}));
    ASSERT_TRUE(out.ok);
    const std::size_t tail = out.bytes.find("\r21 0 obj\r");
    ASSERT_NE(tail, std::string::npos);
    EXPECT_EQ(out.bytes.substr(tail + 1, out.bytes.find("xref", tail) - tail - 1),
              "21 0 obj\r<</Type /Pages /Count 4 /Kids [\r22 0 R 3 0 R 7 0 R 11 0 R ]>>\rendobj\r"
              "22 0 obj\r<</Type /Page /Parent 21 0 R /MediaBox [0 0 595 842] /Contents []>>\rendobj\r");
    EXPECT_NE(out.bytes.find("<</Size 23 /Root 1 0 R>>"), std::string::npos);

    // The catalog points at the new root and keeps all but its structure tree;
    // every page hangs under the new root.
    const std::string catalog = output_object(out.bytes, 1);
    EXPECT_EQ(qv::dict_value(catalog, "Pages"), "21 0 R");
    EXPECT_EQ(qv::dict_value(catalog, "Outlines"), "15 0 R");
    EXPECT_EQ(qv::dict_value(catalog, "PageLabels"), "16 0 R");
    EXPECT_EQ(qv::dict_value(catalog, "StructTreeRoot"), "");
    for (long page : {3, 7, 11})
        EXPECT_EQ(qv::dict_value(output_object(out.bytes, page), "Parent"), "21 0 R") << page;
    EXPECT_TRUE(qvtest::output_frame_ok(out.bytes));
    EXPECT_QPDF_OK(out.path);
    EXPECT_EQ(qvtest::pdfinfo(out.path)["Pages"], "4");
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(blank_pages, KidsLinesOfEveryMode)
{
    const std::string input = dir.file("in.pdf");
    three_pages().write(input);
    const struct {
        qv::blank_pages_settings fields;
        std::string kids; // after "/Kids [" CR, up to "]>>"
        long count;
    } cases[] = {
        {with({}), "3 0 R 7 0 R 11 0 R ", 3},
        {with({{"fblanks", "2"}}), "22 0 R 23 0 R 3 0 R 7 0 R 11 0 R ", 5},
        {with({{"lblanks", "1"}}), "3 0 R 7 0 R 11 0 R 22 0 R ", 4},
        {with({{"ablanks", "1"}, {"pg_after", "2"}}), "3 0 R 7 0 R 22 0 R  11 0 R ", 4},
        {with({{"ablanks", "1"}, {"pg_after", "3,1"}}), "3 0 R 22 0 R 7 0 R 11 0 R 23 0 R ", 5},
        {with({{"ablanks", "1"}, {"pg_after", "0"}}), "22 0 R  3 0 R  7 0 R  11 0 R ", 4},
        {with({{"ablanks", "1"}, {"pg_after", "2,"}}), "22 0 R 3 0 R 7 0 R 23 0 R  11 0 R ", 5},
        {with({{"ablanks", "2"}, {"pg_after", "3"}}), "3 0 R 7 0 R 11 0 R 22 0 R 23 0 R ", 5},
        {with({{"ablanks", "1"}}), " 3 0 R  7 0 R  11 0 R ", 3},
        {with({{"vblanks", "1"}, {"vpage", "2"}}), "3 0 R 7 0 R 22 0 R 11 0 R ", 4},
        {with({{"vblanks", "1"}, {"vpage", "1"}}), "3 0 R 22 0 R 7 0 R 23 0 R 11 0 R 24 0 R ", 6},
        {with({{"vblanks", "2"}, {"vpage", "5"}}), "3 0 R 7 0 R 11 0 R ", 3},
        {with({{"fblanks", "1"}, {"lblanks", "1"}, {"ablanks", "1"}, {"pg_after", "1"}}),
         "22 0 R 3 0 R 23 0 R  7 0 R  11 0 R 24 0 R ", 6},
        // Whole numbers within range: fractions cut, negatives 0, pages beyond the end clamped.
        {with({{"fblanks", "1.7"}, {"lblanks", "-2"}}), "22 0 R 3 0 R 7 0 R 11 0 R ", 4},
        {with({{"ablanks", "1"}, {"pg_after", "9"}}), "3 0 R 7 0 R 11 0 R 22 0 R ", 4},
        {with({{"ablanks", "-1"}, {"pg_after", "2"}}), "3 0 R 7 0 R 11 0 R ", 3},
        {with({{"ablanks", "1"}, {"pg_after", "1.9,-4"}}), "22 0 R 3 0 R 23 0 R  7 0 R  11 0 R ", 5},
        {with({{"vblanks", "1.5"}, {"vpage", "0"}}), "3 0 R 22 0 R 7 0 R 23 0 R 11 0 R 24 0 R ", 6},
        {with({{"vblanks", "1"}, {"vpage", "2.9"}}), "3 0 R 7 0 R 22 0 R 11 0 R ", 4},
    };
    for (const auto& c : cases) {
        fs::remove(qv::output_path(input, qv::blank_suffix));
        const written out = write_blanks(input, c.fields);
        const long blanks = c.count - 3;
        // A plan that adds no page writes nothing.
        if (blanks == 0) {
            EXPECT_FALSE(out.ok) << c.kids;
            EXPECT_FALSE(fs::exists(out.path)) << c.kids;
            continue;
        }
        ASSERT_TRUE(out.ok);
        EXPECT_EQ(output_object(out.bytes, 21), "21 0 obj\r<</Type /Pages /Count " + std::to_string(c.count) +
                                                    " /Kids [\r" + c.kids + "]>>\rendobj")
            << c.kids;
        for (long b = 22; b < 22 + blanks; ++b)
            EXPECT_NE(output_object(out.bytes, b).find("/Type /Page /Parent 21 0 R"), std::string::npos) << b;
        EXPECT_EQ(output_object(out.bytes, 22 + blanks), "");
        EXPECT_NE(out.bytes.find("<</Size " + std::to_string(22 + blanks) + " /Root 1 0 R>>"), std::string::npos);
        EXPECT_QPDF_OK(out.path);
        EXPECT_EQ(qvtest::pdfinfo(out.path)["Pages"], std::to_string(c.count)) << c.kids;
    }
}

TEST_F(blank_pages, NineKidsToALineOutsideTheEveryPagesMode)
{
    const std::string input = dir.file("twenty.pdf");
    qvtest::pdf_builder::simple(20).write(input);
    // The pages of pdf_builder::simple are 3, 5, 7, ...; the highest number is 42.
    auto page = [](int i) { return std::to_string(3 + 2 * (i - 1)) + " 0 R "; };
    auto pages = [&](int from, int to) {
        std::string s;
        for (int i = from; i <= to; ++i)
            s += page(i);
        return s;
    };
    auto extra = [&](int from, int to) {
        std::string s;
        for (int i = from; i <= to; ++i)
            s += " " + page(i);
        return s;
    };
    const struct {
        qv::blank_pages_settings fields;
        std::string kids;
    } cases[] = {
        {with({{"lblanks", "1"}}), pages(1, 9) + "\r" + pages(10, 18) + "\r" + pages(19, 20) + "44 0 R "},
        // After the last listed page the line break takes the place of the extra blank.
        {with({{"ablanks", "1"}, {"pg_after", "0"}}),
         "44 0 R " + extra(1, 8) + "\r" + page(9) + extra(10, 17) + "\r" + page(18) + extra(19, 20)},
        {with({{"fblanks", "9"}}), [&] {
             std::string s;
             for (int b = 44; b <= 52; ++b)
                 s += std::to_string(b) + " 0 R ";
             return s + "\r" + pages(1, 9) + "\r" + pages(10, 18) + "\r" + pages(19, 20);
         }()},
        {with({{"vblanks", "1"}, {"vpage", "1"}}), [&] {
             std::string s;
             for (int i = 1; i <= 20; ++i)
                 s += page(i) + std::to_string(43 + i) + " 0 R ";
             return s;
         }()},
    };
    for (const auto& c : cases) {
        const written out = write_blanks(input, c.fields);
        ASSERT_TRUE(out.ok);
        const std::string root = output_object(out.bytes, 43);
        const std::size_t open = root.find("/Kids [\r");
        ASSERT_NE(open, std::string::npos);
        EXPECT_EQ(root.substr(open + 8, root.size() - open - 8 - 10), c.kids);
        EXPECT_QPDF_OK(out.path);
    }
}

TEST_F(blank_pages, BlankPagesTakeTheFirstPagesBoxAndOwnRotation)
{
    const struct {
        std::string tree_extra; // on the root page-tree node
        std::string page_extra; // on the first page
        std::string dictionary; // of every blank page
    } cases[] = {
        {"", " /Rotate 90", "<</Type /Page /Parent 21 0 R /MediaBox [0 0 595 842] /Contents [] /Rotate 90>>"},
        // A rotation the first page only inherits is not taken over.
        {" /Rotate 90", "", "<</Type /Page /Parent 21 0 R /MediaBox [0 0 595 842] /Contents []>>"},
        // The box is the common part of crop, bleed and media box, unrotated.
        {"", " /CropBox [10 20 500 800] /BleedBox [5 25 590 840] /Rotate 270",
         "<</Type /Page /Parent 21 0 R /MediaBox [10 25 500 800] /Contents [] /Rotate 270>>"},
    };
    for (const auto& c : cases) {
        const std::string input = dir.file("rot.pdf");
        auto b = three_pages(c.page_extra);
        b.object(2, "<</Type /Pages /Kids [3 0 R 7 0 R 11 0 R] /Count 3" + c.tree_extra + ">>");
        b.write(input);
        const written out = write_blanks(input, with({{"lblanks", "1"}}));
        ASSERT_TRUE(out.ok);
        EXPECT_EQ(output_object(out.bytes, 22), "22 0 obj\r" + c.dictionary + "\rendobj");
        EXPECT_QPDF_OK(out.path);
    }
}

// Pages that take their boxes, resources and rotation from their page-tree
// nodes, drawing through a form the inherited resources name.
qvtest::pdf_builder inherited_document()
{
    qvtest::pdf_builder b;
    b.object(1, "<</Type /Catalog /Pages 2 0 R>>");
    b.object(2, "<</Type /Pages /Kids [3 0 R 6 0 R] /Count 4 /MediaBox [0 0 300 400] /Resources 10 0 R "
                "/Rotate 90>>");
    b.object(3, "<</Type /Pages /Parent 2 0 R /Kids [4 0 R 5 0 R] /Count 2 /CropBox [10 20 290 380]>>");
    b.object(4, "<</Type /Page /Parent 3 0 R /Contents 20 0 R>>");
    b.object(5, "<</Type /Page /Parent 3 0 R /Contents 21 0 R /Rotate 0>>");
    b.object(6, "<</Type /Pages /Parent 2 0 R /Kids [7 0 R 8 0 R] /Count 2 /CropBox [10 20 290 380] "
                "/Resources <</XObject <</X1 11 0 R>>>>>>");
    b.object(7, "<</Type /Page /Parent 6 0 R /Contents 20 0 R /Rotate 180>>");
    b.object(8, "<</Type /Page /Parent 6 0 R /Contents 21 0 R /MediaBox [0 0 300 400]>>");
    b.object(10, "<</XObject <</X1 11 0 R>>>>");
    b.stream(11, "/Type /XObject /Subtype /Form /BBox [0 0 300 400]", qvtest::page_marks(0, 0, 300, 400));
    b.stream(20, "", "q /X1 Do Q");
    b.stream(21, "", "q 0.5 g 30 40 50 60 re f /X1 Do Q");
    return b;
}

TEST_F(blank_pages, MovedPagesKeepWhatTheyInherited)
{
    const std::string input = dir.file("inherited.pdf");
    inherited_document().write(input);
    const written out = write_blanks(input, with({{"fblanks", "1"}}));
    ASSERT_TRUE(out.ok);
    // Copied into the page only where it has no value of its own.
    EXPECT_EQ(output_object(out.bytes, 4),
              "4 0 obj\n<</Rotate 90/Resources 10 0 R/CropBox [10 20 290 380]/MediaBox [0 0 300 400]/Type /Page "
              "/Parent 22 0 R/Contents 20 0 R>>\nendobj");
    EXPECT_EQ(qv::dict_value(output_object(out.bytes, 5), "Rotate"), "0");
    EXPECT_EQ(qv::dict_value(output_object(out.bytes, 7), "Resources"), "<</XObject <</X1 11 0 R>>>>");
    EXPECT_EQ(qv::dict_value(output_object(out.bytes, 7), "Rotate"), "180");
    EXPECT_QPDF_OK(out.path);
    for (int p = 1; p <= 4; ++p)
        EXPECT_TRUE(qvtest::pages_render_alike(input, p, out.path, p + 1)) << "page " << p;
}

// Renders page 1 white and every later page like the input page before it.
void expect_one_blank_first(const std::string& input, const std::string& output, int pages)
{
    EXPECT_QPDF_OK(output);
    EXPECT_EQ(qvtest::pdfinfo(output)["Pages"], std::to_string(pages + 1));
    const qvtest::gray_image blank = qvtest::render_page(output, 1);
    ASSERT_FALSE(blank.pixels.empty());
    EXPECT_TRUE(std::all_of(blank.pixels.begin(), blank.pixels.end(), [](unsigned char p) { return p == 255; }));
    for (int p = 1; p <= pages; ++p)
        EXPECT_TRUE(qvtest::pages_render_alike(input, p, output, p + 1)) << input << " page " << p;
}

TEST_F(blank_pages, EveryKindOfInputGetsABlankFirstPage)
{
    const std::string classic = dir.file("classic.pdf");
    inherited_document().write(classic);

    const std::string incremental = dir.file("incremental.pdf");
    const std::string redrawn = "q 0 g 100 100 80 80 re f /X1 Do Q";
    qvtest::write_file(incremental, qvtest::append_update(qvtest::read_file(classic),
                                                          {{20, "<</Length " + std::to_string(redrawn.size()) +
                                                                    ">>\nstream\n" + redrawn + "\nendstream"}}));

    const std::string compressed = dir.file("objstm.pdf");
    ASSERT_TRUE(qvtest::qpdf_convert(classic, compressed, "--object-streams=generate"));
    ASSERT_NE(qvtest::read_file(compressed).find("/ObjStm"), std::string::npos);

    const std::string compressed_update = dir.file("objstm_linearized.pdf");
    ASSERT_TRUE(qvtest::qpdf_convert(incremental, compressed_update, "--object-streams=generate --linearize"));

    const std::string plain = dir.file("plain.pdf");
    qvtest::pdf_builder::simple(3, 200, 300).write(plain);

    for (const auto& input : {classic, incremental, compressed, compressed_update, plain}) {
        const written out = write_blanks(input, with({{"fblanks", "1"}}));
        ASSERT_TRUE(out.ok) << input;
        expect_one_blank_first(input, out.path, input == plain ? 3 : 4);
    }
    EXPECT_FALSE(qvtest::pages_render_alike(classic, 1, incremental, 1));
    EXPECT_TRUE(rec.messages.empty());
}

// The three pages with a picture of more than 64 KB as object 21, which
// goes to the output from where it lies in the input.
qvtest::pdf_builder three_pages_with_picture()
{
    std::string pixels(2 * 65536 + 7, '\0');
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<char>((i * 11 + i / 4096) & 0xff);
    qvtest::pdf_builder b = three_pages(" /Resources <</XObject <</Im0 21 0 R>>>>");
    b.stream(21, "/Type /XObject /Subtype /Image /Width 363 /Height 361 /ColorSpace /DeviceGray /BitsPerComponent 8",
             pixels);
    return b;
}

TEST_F(blank_pages, ObjectsAreCopiedByteForByteFromEveryKindOfInput)
{
    const std::string classic = dir.file("classic.pdf");
    three_pages_with_picture().write(classic);
    const std::string packed = dir.file("packed.pdf");
    ASSERT_TRUE(qvtest::qpdf_convert(classic, packed, "--object-streams=generate --compress-streams=n"));
    for (const std::string& input : {classic, packed}) {
        SCOPED_TRACE(input);
        const std::string in = qvtest::read_file(input);
        const written out = write_blanks(input, with({{"vblanks", "1"}, {"vpage", "2"}}));
        ASSERT_TRUE(out.ok);
        // The picture as it stands in the input, under the number it has there.
        const std::size_t image = in.find("/Subtype /Image");
        ASSERT_NE(image, std::string::npos);
        const std::size_t picture = in.rfind('\n', in.rfind(" obj", image)) + 1;
        const std::string picture_text = in.substr(picture, in.find("endobj", picture) + 6 - picture);
        EXPECT_EQ(output_object(out.bytes, std::stol(picture_text)), picture_text);
        EXPECT_QPDF_OK(out.path);
        EXPECT_EQ(qvtest::pdfinfo(out.path)["Pages"], "4");
    }
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(blank_pages, AnInputCutShortBeforeItsObjectsAreCopiedWritesNothing)
{
    const std::string input = dir.file("doc.pdf");
    const std::string bytes = three_pages_with_picture().build();
    qvtest::write_file(input, bytes);
    qv::blank_pages_writer w;
    w.fields = with({{"fblanks", "1"}});
    qv::output_run run({input});
    ASSERT_TRUE(w.read_input(input) && w.analyze());
    ASSERT_TRUE(w.state.mb.mapped());
    // Another program truncates the input inside the picture's data.
    ASSERT_EQ(::truncate(input.c_str(), static_cast<off_t>(bytes.find("21 0 obj") + 5000)), 0);
    EXPECT_FALSE(w.write_pdf(run));
    EXPECT_NE(std::find(rec.messages.begin(), rec.messages.end(), "Cannot read doc.pdf."), rec.messages.end())
        << testing::PrintToString(rec.messages);
    EXPECT_EQ(qvtest::folder_names(dir.path()), std::vector<std::string>{"doc.pdf"});
    w.blank();
    qv::forget_cut_short_inputs();
}

// ---------------------------------------------------------------------------
// The run

struct recording_progress : qv::reader_progress {
    std::vector<std::string> shown; // file names as "file:...", captions as they are
    void file_name(const std::string& name) override { shown.push_back("file:" + name); }
    void caption(const std::string& text) override { shown.push_back(text); }
};

TEST_F(blank_pages, RunOverOneInput)
{
    const std::string input = dir.file("Report.pdf");
    three_pages().write(input);
    recording_progress progress;
    qv::blank_pages_writer w(&progress);
    w.fields = with({{"lblanks", "2"}});
    int resets = 0;
    qv::run_blank_pages(w, {input}, [&] { ++resets; });
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Report_blank.pdf file created with blank pages."});
    EXPECT_EQ(progress.shown,
              (std::vector<std::string>{"file:", "file:Report.pdf", "Reading PDF", "Analyzing PDF",
                                        "Reading Page details", "Writing Objects", "Writing Blank pages",
                                        "Writing Cross Reference Table", "Add Blank Pages", "file:"}));
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(qvtest::pdfinfo(dir.file("Report_blank.pdf"))["Pages"], "5");
    EXPECT_TRUE(rec.opened_documents.empty());
    // The input is untouched.
    EXPECT_EQ(qvtest::read_file(input), three_pages().build());
}

TEST_F(blank_pages, RunOverThreeInputsWithAnEncryptedSecond)
{
    const std::string a = dir.file("a.pdf");
    const std::string b = dir.file("b.pdf");
    const std::string c = dir.file("c.pdf");
    three_pages().write(a);
    three_pages().write(dir.file("plain_b.pdf"));
    ASSERT_TRUE(qvtest::qpdf_convert(dir.file("plain_b.pdf"), b, "--encrypt user owner 256 --"));
    qvtest::pdf_builder::simple(2).write(c);
    qv::settings().open_when_done = true;
    qv::blank_pages_writer w;
    w.fields = with({{"fblanks", "1"}});
    qv::run_blank_pages(w, {a, b, c});
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"Cannot process this PDF file. It is encrypted.",
                                                      "2 files created with blank pages."}));
    EXPECT_TRUE(fs::exists(dir.file("a_blank.pdf")));
    EXPECT_FALSE(fs::exists(dir.file("b_blank.pdf")));
    EXPECT_QPDF_OK(dir.file("c_blank.pdf"));
    EXPECT_EQ(rec.opened_documents, std::vector<std::string>{dir.file("c_blank.pdf")});
}

TEST_F(blank_pages, RefusedInputsAndNoReportWhenTheLastIsRefused)
{
    const std::string a = dir.file("a.pdf");
    const std::string sizes = dir.file("sizes.pdf");
    const std::string empty = dir.file("empty.pdf");
    const std::string text = dir.file("text.pdf");
    three_pages().write(a);
    // Pages that differ in size; one turned page of the same size is no difference.
    auto mixed = three_pages();
    mixed.object(7, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Rotate 90 /Contents 8 0 R>>");
    mixed.write(dir.file("turned.pdf"));
    mixed.object(11, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 842 595] /Contents 12 0 R>>");
    mixed.write(sizes);
    qvtest::pdf_builder none;
    none.object(1, "<</Type /Catalog /Pages 2 0 R>>").object(2, "<</Type /Pages /Kids [] /Count 0>>");
    none.write(empty);
    qvtest::write_file(text, "plain text, not a PDF");
    qv::settings().open_when_done = true;

    qv::blank_pages_writer w;
    w.fields = with({{"vblanks", "1"}});
    qv::run_blank_pages(w, {a, dir.file("turned.pdf"), text, empty, sizes});
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"Not a valid PDF.", "Cannot add blank pages to a file without pages.",
                                                      "Cannot add blank pages to a file with different page sizes."}));
    EXPECT_QPDF_OK(dir.file("a_blank.pdf"));
    EXPECT_EQ(qvtest::pdfinfo(dir.file("turned_blank.pdf"))["Pages"], "6");
    EXPECT_FALSE(fs::exists(dir.file("text_blank.pdf")));
    EXPECT_FALSE(fs::exists(dir.file("empty_blank.pdf")));
    EXPECT_FALSE(fs::exists(dir.file("sizes_blank.pdf")));
    // The last output this run wrote is opened.
    EXPECT_EQ(rec.opened_documents, std::vector<std::string>{dir.file("turned_blank.pdf")});
}

TEST_F(blank_pages, CountsBeyondWhatAFileHoldsAreRefused)
{
    const std::string input = dir.file("in.pdf");
    three_pages().write(input);
    qv::blank_pages_writer w;
    w.fields = with({{"fblanks", "1e12"}});
    qv::run_blank_pages(w, {input});
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Cannot add so many blank pages to in.pdf."});
    EXPECT_FALSE(fs::exists(dir.file("in_blank.pdf")));
}

} // namespace
