// What the blank tools refuse and what they keep whole: typed page sizes
// within what readers open, a run that would add no page, a page whose
// content the file does not hold, and reference forms a reader accepts that a
// copy must not break.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "pdf/lexer.h"
#include "pdf/settings.h"
#include "pdf/toolkit.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"
#include "support/recording_dialogs.h"
#include "tools/blank/blank_document.h"
#include "tools/blank/blank_pages.h"

namespace {

namespace fs = std::filesystem;

class blank_refusals : public testing::Test {
protected:
    void SetUp() override { qv::reset_settings(); }
    void TearDown() override { qv::reset_settings(); }
    qvtest::temp_dir dir;
    qvtest::recording_dialogs rec;
};

// ---------------------------------------------------------------------------
// BLANK PDF: a size outside 3 to 14,400 points is refused before the save dialog.

struct size_case {
    const char* what;
    const char* width;
    const char* height;
    const char* message; // "" when the document is written
};
void PrintTo(const size_case& c, std::ostream* out) { *out << c.what; }

class BlankDocumentSizes : public blank_refusals, public testing::WithParamInterface<size_case> {};

TEST_P(BlankDocumentSizes, AreWithinWhatReadersOpen)
{
    const size_case& c = GetParam();
    const std::string path = dir.file("Untitled.pdf");
    rec.save_results.push_back(path);
    qv::blank_document_settings fields;
    fields.page_width = c.width;
    fields.page_height = c.height;
    fields.page_nos = "2";
    qv::pdf_writer w;
    qv::run_blank_document(w, fields);
    if (*c.message) {
        EXPECT_EQ(rec.messages, std::vector<std::string>{c.message});
        EXPECT_EQ(rec.save_results.size(), 1u); // the dialog was never shown
        EXPECT_FALSE(fs::exists(path));
        return;
    }
    EXPECT_EQ(rec.messages, std::vector<std::string>{"PDF Untitled.pdf file created."});
    EXPECT_QPDF_OK(path);
    EXPECT_EQ(qvtest::pdfinfo(path)["Pages"], "2");
}

const size_case size_cases[] = {
    {"9,999 mm is beyond what readers open", "9999", "100", "Width must be a number from 1.06 to 5080.00 mm."},
    {"1e308 by 1e308", "1e308", "1e308", "Width must be a number from 1.06 to 5080.00 mm."},
    {"1e300 high", "100", "1e300", "Height must be a number from 1.06 to 5080.00 mm."},
    {"1e20 wide", "1e20", "100", "Width must be a number from 1.06 to 5080.00 mm."},
    {"letters", "abc", "100", "Width must be a number from 1.06 to 5080.00 mm."},
    {"a number followed by letters", "100", "50x", "Height must be a number from 1.06 to 5080.00 mm."},
    {"an empty width", "", "100", "Width must be a number from 1.06 to 5080.00 mm."},
    {"inf", "inf", "100", "Width must be a number from 1.06 to 5080.00 mm."},
    {"nan", "100", "nan", "Height must be a number from 1.06 to 5080.00 mm."},
    {"1 mm is below 3 points", "1", "100", "Width must be a number from 1.06 to 5080.00 mm."},
    {"the least size", "1.06", "100", ""},
    {"the largest size", "5080", "5080.00", ""},
    {"an exponent within the bounds", "2.1e2", "297", ""},
    {"blanks around the number", " 210 ", "297", ""},
};

INSTANTIATE_TEST_SUITE_P(Table, BlankDocumentSizes, testing::ValuesIn(size_cases),
                         [](const auto& info) { return std::to_string(info.index); });

// ---------------------------------------------------------------------------
// ADD BLANKS: a run that would add no page says so and writes nothing; an
// older output of that name stays as it was.

// Three pages of 595 x 842 points: catalog 1, tree 2, pages 3, 5, 7.
qvtest::pdf_builder three_pages() { return qvtest::pdf_builder::simple(3, 595, 842); }

struct no_page_case {
    const char* what;
    qv::blank_pages_settings fields;
};
void PrintTo(const no_page_case& c, std::ostream* out) { *out << c.what; }

class BlankPagesAddingNothing : public blank_refusals, public testing::WithParamInterface<no_page_case> {};

TEST_P(BlankPagesAddingNothing, SayItAndWriteNothing)
{
    const std::string input = dir.file("in.pdf");
    three_pages().write(input);
    const std::string out = dir.file("in_blank.pdf");
    qvtest::write_file(out, "older output");
    qv::blank_pages_writer w;
    w.fields = GetParam().fields;
    qv::run_blank_pages(w, {input});
    EXPECT_EQ(rec.messages, std::vector<std::string>{"No blank pages to add to in.pdf: nothing was written."});
    EXPECT_EQ(qvtest::read_file(out), "older output");
    EXPECT_EQ(qvtest::folder_names(dir.path()), (std::vector<std::string>{"in.pdf", "in_blank.pdf"}));
}

qv::blank_pages_settings every_field(const std::string& text)
{
    return {text, text, text, text, text, text};
}

const no_page_case no_page_cases[] = {
    {"every field empty", {}},
    {"letters in every field", every_field("abc")},
    {"letters in the first row", {"none", "", "", "", "", ""}},
    {"a zero and a negative count", {"0", "-2", "", "", "", ""}},
    {"pages after an empty list", {"", "", "2", "", "", ""}},
    {"a count of blanks after no listed page", {"", "", "abc", "1,2", "", ""}},
    {"every five pages of a three-page document", {"", "", "", "", "2", "5"}},
    {"a fraction below one", {"0.5", "", "", "", "", ""}},
};

INSTANTIATE_TEST_SUITE_P(Table, BlankPagesAddingNothing, testing::ValuesIn(no_page_cases),
                         [](const auto& info) { return std::to_string(info.index); });

// ---------------------------------------------------------------------------
// ADD BLANKS over reference forms a reader accepts: the output is written
// whole, every page where it was, and qpdf reads it cleanly.

struct reference_case {
    const char* what;
    std::map<int, std::string> objects; // replaced in three_pages()
    std::string expect_absent;          // text the output must not hold
};
void PrintTo(const reference_case& c, std::ostream* out) { *out << c.what; }

class BlankPagesReferenceForms : public blank_refusals, public testing::WithParamInterface<reference_case> {};

// The text of object n in a written output, from its header through "endobj".
std::string output_object(const std::string& bytes, long n)
{
    const std::size_t at = bytes.find("\r" + std::to_string(n) + " 0 obj");
    return at == std::string::npos ? std::string() : bytes.substr(at + 1, bytes.find("endobj", at) - at);
}

TEST_P(BlankPagesReferenceForms, AreCopiedWhole)
{
    qvtest::pdf_builder b = three_pages();
    for (const auto& [number, body] : GetParam().objects)
        b.object(number, body);
    const std::string input = dir.file("in.pdf");
    b.write(input);
    qv::blank_pages_writer w;
    w.fields.lblanks = "1";
    qv::run_blank_pages(w, {input});
    const std::string out = dir.file("in_blank.pdf");
    EXPECT_EQ(rec.messages, std::vector<std::string>{"in_blank.pdf file created with blank pages."});
    // qpdf reads the output as it reads the input (a missing item of a
    // contents array is a warning in both).
    const qvtest::command_result checked = qvtest::qpdf_check(out);
    EXPECT_EQ(checked.exit_code, qvtest::qpdf_check(input).exit_code) << checked.output;
    EXPECT_EQ(qvtest::pdfinfo(out)["Pages"], "4");
    const std::string bytes = qvtest::read_file(out);
    if (!GetParam().expect_absent.empty()) {
        EXPECT_EQ(bytes.find(GetParam().expect_absent), std::string::npos);
    }
    // Every page hangs under the new root, and neither the root nor the blank
    // page takes a number that a page, or its contents array, names.
    const long root = qv::integer_value(qv::dict_value(output_object(bytes, 1), "Pages"));
    const long added[] = {root, root + 1};
    for (const int page : {3, 5, 7}) {
        const std::string text = output_object(bytes, page);
        EXPECT_EQ(qv::dict_value(text, "Parent"), std::to_string(root) + " 0 R") << page;
        std::vector<qv::pdf_reference> named = qv::references_in(qv::dict_remove_key(text, "Parent"));
        for (const qv::pdf_reference& r : qv::references_in(qv::dict_value(text, "Contents"))) {
            const std::string body = qv::object_body(output_object(bytes, r.number));
            if (!body.empty() && body.front() == '[') {
                const auto items = qv::references_in(body);
                named.insert(named.end(), items.begin(), items.end());
            }
        }
        for (const qv::pdf_reference& r : named)
            for (const long n : added)
                EXPECT_NE(r.number, n) << "page " << page;
    }
}

const reference_case reference_cases[] = {
    {"a parent with a negative generation",
     {{5, "<</Type /Page /Parent 2 -1 R /MediaBox [0 0 595 842] /Contents 6 0 R>>"}},
     "-1 R"},
    {"a glued parent with a negative generation",
     {{5, "<</Type /Page /Parent 2 -1 R/MediaBox [0 0 595 842]/Contents 6 0 R>>"}},
     "-1 R"},
    {"a thumbnail the file does not hold, one above its highest object",
     {{7, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 8 0 R /Thumb 9 0 R>>"}},
     ""},
    {"contents in an array object, a thumbnail above the highest object",
     {{7, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 9 0 R /Thumb 10 0 R>>"}, {9, "[8 0 R]"}},
     ""},
};

INSTANTIATE_TEST_SUITE_P(Table, BlankPagesReferenceForms, testing::ValuesIn(reference_cases),
                         [](const auto& info) { return std::to_string(info.index); });

// ---------------------------------------------------------------------------
// ADD BLANKS over a page whose content the file does not hold: PDF reads the
// reference as null, so the page is written, counted and shown without that
// content (as qpdf and MuPDF show it), and the rest of the document is whole.

struct missing_content_case {
    const char* what;
    std::map<int, std::string> objects; // replaced in three_pages()
    int marks;                          // the marks page 3 still draws
};
void PrintTo(const missing_content_case& c, std::ostream* out) { *out << c.what; }

class BlankPagesMissingContent : public blank_refusals, public testing::WithParamInterface<missing_content_case> {};

TEST_P(BlankPagesMissingContent, IsNullAndThePageIsWritten)
{
    qvtest::pdf_builder b = three_pages();
    for (const auto& [number, body] : GetParam().objects)
        b.object(number, body);
    const std::string input = dir.file("in.pdf");
    b.write(input);
    qvtest::write_file(dir.file("in_blank.pdf"), "older output");
    qv::blank_pages_writer w;
    w.fields.lblanks = "1";
    qv::run_blank_pages(w, {input});
    EXPECT_EQ(rec.messages, std::vector<std::string>{"in_blank.pdf file created with blank pages."});
    const std::string out = dir.file("in_blank.pdf");
    EXPECT_QPDF_OK(out);
    // The three pages and the blank after page 1; page 3 draws what it has.
    EXPECT_EQ(qvtest::pdfinfo(out)["Pages"], "4");
    const qvtest::command_result drawn = qvtest::run_command(
        "{ qpdf --qdf --object-streams=disable " + qvtest::shell_quote(out) + " - | grep -ac ' re f'; }");
    EXPECT_EQ(qv::integer_value(drawn.output), 2 + GetParam().marks) << drawn.output;
}

const missing_content_case missing_content_cases[] = {
    {"contents the file does not hold",
     {{7, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 9 0 R>>"}},
     0},
    {"contents in an array, one item the file does not hold",
     {{7, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents [8 0 R 10 0 R]>>"}},
     1},
    {"a contents array object naming a stream the file does not hold",
     {{7, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 9 0 R>>"}, {9, "[8 0 R 11 0 R]"}},
     1},
};

INSTANTIATE_TEST_SUITE_P(Table, BlankPagesMissingContent, testing::ValuesIn(missing_content_cases),
                         [](const auto& info) { return std::to_string(info.index); });

} // namespace
