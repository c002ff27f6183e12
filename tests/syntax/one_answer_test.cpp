// Inputs an object of which cannot be found or read: every tool gives the one
// answer of the reader's analysis (engine_oracle.h, OneAnswer). Where the
// object is truly absent from the file, no reading of it can mend that: the
// analysis refuses, and no tool writes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engines/engine_oracle.h"
#include "pdf/writer.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"
#include "support/raw_pdf.h"
#include "support/recording_dialogs.h"

namespace {

using qvtest::pdf_builder;

// Two pages with words: pages 3 and 5, their content 4 and 6, the font 7.
std::string two_pages() { return pdf_builder::boxes({"0 0 300 400", "0 0 300 400"}).build(); }

// The object's text blanked where it stands: the table still lists it, the file no longer holds it.
std::string without_object(std::string pdf, long number)
{
    const std::size_t at = pdf.find("\n" + std::to_string(number) + " 0 obj") + 1;
    const std::size_t end = pdf.find("endobj", at) + 6;
    return pdf.replace(at, end - at, std::string(end - at, ' '));
}

// Page 2's content, as the tester met it: listed, but not in the file.
std::string content_not_in_file() { return without_object(two_pages(), 6); }

// The only page of a document, listed but not in the file.
std::string only_page_not_in_file() { return without_object(pdf_builder::simple(1, 200, 300).build(), 3); }

// Page 2 names a content stream the table does not list.
std::string content_unlisted()
{
    return pdf_builder::boxes({"0 0 300 400", "0 0 300 400"})
        .object(5, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Contents 9 0 R /Resources <</Font <</F1 7 0 R>>>>>>")
        .build();
}

// The catalog the trailer names is nowhere in the file.
std::string catalog_not_in_file() { return without_object(two_pages(), 1); }

// The font's entry leads two bytes into its header: no object begins there.
std::string font_entry_misses() { return qvtest::with_shifted_entry(two_pages(), 7, 2); }

// Catalog 1, objects 2 to 4 listed as the first three of object stream 5,
// which holds `packed`, and cross-reference stream 6.
std::string catalog_and_object_stream(const std::vector<std::pair<long, std::string>>& packed)
{
    qvtest::raw_pdf f = qvtest::pdf_start("%PDF-1.5");
    f.add(1, "<</Type /Catalog /Pages 2 0 R>>");
    f.add(5, qvtest::object_stream_object(packed));
    f.add_xref_stream(6, qvtest::xref_stream_object({{0, 0, 65535},
                                                     {1, f.offset[1], 0},
                                                     {2, 5, 0},
                                                     {2, 5, 1},
                                                     {2, 5, 2},
                                                     {1, f.offset[5], 0},
                                                     {1, static_cast<long>(f.bytes.size()), 0}},
                                                    "1 4 2", false, "/Size 7 /Root 1 0 R"));
    return f.bytes;
}

// A page's content listed as object 1 of an object stream that holds only the page tree.
std::string content_missing_from_its_object_stream()
{
    return catalog_and_object_stream(
        {{2, "<</Type /Pages /Kids [3 0 R] /Count 1>>"},
         {3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] /Contents 4 0 R /Resources <<>>>>"}});
}

// The page tree's second kid, packed in an object stream with the tree and
// the first page, is an array: a page that cannot be read.
std::string kid_in_an_object_stream_no_dictionary()
{
    return catalog_and_object_stream({{2, "<</Type /Pages /Kids [3 0 R 4 0 R] /Count 2>>"},
                                      {3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] /Resources <<>>>>"},
                                      {4, "[0 0 200 300]"}});
}

// The object stream's /First three bytes too far: every object in it is misread.
std::string object_stream_first_off()
{
    qvtest::temp_dir dir;
    qvtest::write_file(dir.file("plain.pdf"), two_pages());
    if (!qvtest::qpdf_convert(dir.file("plain.pdf"), dir.file("packed.pdf"), "--object-streams=generate"))
        return {};
    std::string pdf = qvtest::read_file(dir.file("packed.pdf"));
    const std::size_t at = pdf.find("/First ") + 7;
    std::size_t end = at;
    while (pdf[end] >= '0' && pdf[end] <= '9')
        ++end;
    const std::string first = std::to_string(std::stol(pdf.substr(at, end - at)) + 3);
    if (first.size() != end - at)
        return {};
    return pdf.replace(at, end - at, first);
}

// The file cut in the middle of a table line: no trailer, no startxref.
std::string table_cut_mid_line()
{
    const std::string pdf = two_pages();
    return pdf.substr(0, pdf.rfind("xref\n") + 5 + 4 + 20 * 3 + 9);
}

// A page tree whose /Type entries are not what their places make them: qpdf
// reads each object by its place (a node has /Kids) and warns.
std::string root_node_type_misspelt()
{
    return pdf_builder::boxes({"0 0 300 400", "0 0 300 400"})
        .object(2, "<</Typ /Pages /Kids [3 0 R 5 0 R] /Count 2>>")
        .build();
}

std::string node_below_the_root_typed_as_a_page()
{
    pdf_builder b = pdf_builder::boxes({"0 0 300 400", "0 0 300 400"});
    b.object(2, "<</Type /Pages /Kids [8 0 R] /Count 2>>");
    b.object(8, "<</Type /Page /Parent 2 0 R /Kids [3 0 R 5 0 R] /Count 2>>");
    for (const int page : {3, 5})
        b.object(page, "<</Type /Page /Parent 8 0 R /MediaBox [0 0 300 400] /Contents " + std::to_string(page + 1) +
                           " 0 R /Resources <</Font <</F1 7 0 R>>>>>>");
    return b.build();
}

std::string page_without_type()
{
    return pdf_builder::boxes({"0 0 300 400", "0 0 300 400"})
        .object(5, "<</Parent 2 0 R /MediaBox [0 0 300 400] /Contents 6 0 R /Resources <</Font <</F1 7 0 R>>>>>>")
        .build();
}

// Page 2's content holds a stray ")" qpdf warns about; content is copied
// byte for byte, so each output draws the same warning and nothing more.
std::string content_qpdf_warns_about()
{
    return pdf_builder::boxes({"0 0 300 400", "0 0 300 400"})
        .stream(6, "", "BT /F1 12 Tf 20 300 Td (second) Tj ET ) 0 0 1 rg")
        .build();
}

struct answer_case {
    const char* what;
    std::string (*build)();
    // What is truly absent is what the document cannot be without (its only
    // page, its catalog): no reading finds it, and every tool refuses.
    bool refused;
};
void PrintTo(const answer_case& c, std::ostream* out) { *out << c.what; }

class OneAnswer : public testing::TestWithParam<answer_case> {
protected:
    qvtest::temp_dir dir;
    qvtest::recording_dialogs dialogs;
};

TEST_P(OneAnswer, EveryToolRefusesWithTheAnalysisOrEveryToolWrites)
{
    const std::string bytes = GetParam().build();
    ASSERT_FALSE(bytes.empty());
    const std::string input = qvtest::written_fixture(dir, "in.pdf", bytes, "one_answer_");
    const std::string partner = dir.file("partner.pdf");
    pdf_builder::simple(1, 150, 150).write(partner);
    if (GetParam().refused) {
        qv::pdf_writer writer;
        ASSERT_TRUE(writer.read_input(input));
        EXPECT_FALSE(writer.analyze());
        EXPECT_FALSE(dialogs.messages.empty());
    }
    EXPECT_EQ(qvtest::one_answer_broken(input, partner), "");
}

const answer_case answer_cases[] = {
    {"a sound file", two_pages, false},
    // Content the file does not hold is null, as PDF reads it: the page is blank.
    {"page 2's content listed but not in the file", content_not_in_file, false},
    {"page 2's content not listed", content_unlisted, false},
    {"the only page listed but not in the file", only_page_not_in_file, true},
    {"the catalog listed but not in the file", catalog_not_in_file, true},
    {"a content stream missing from the object stream its entry names", content_missing_from_its_object_stream,
     false},
    {"a kid in an object stream that is no dictionary", kid_in_an_object_stream_no_dictionary, true},
    {"the font's entry two bytes into its header", font_entry_misses, false},
    {"an object stream's /First three bytes off", object_stream_first_off, false},
    {"a table cut in the middle of a line", table_cut_mid_line, false},
    // Every tool writes the tree as qpdf reads it, so no output draws the warning.
    {"the root node's /Type misspelt", root_node_type_misspelt, false},
    {"a node below the root typed as a page", node_below_the_root_typed_as_a_page, false},
    {"a page without /Type", page_without_type, false},
    {"page content qpdf warns about", content_qpdf_warns_about, false},
};

INSTANTIATE_TEST_SUITE_P(Table, OneAnswer, testing::ValuesIn(answer_cases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// An output's qpdf warnings pass only where the input's own content or
// tokens draw them: a warning about anything else is the writer's fault.
TEST(OneAnswerRule, OutputWarningsPassOnlyWhereTheInputDrawsThem)
{
    const std::string content_warning = "WARNING: in.pdf: page object 5 0 stream 6 0 (content, offset 44): unexpected )\n";
    const std::string output_content = "WARNING: out.pdf: page object 9 0 stream 10 0 (content, offset 44): unexpected )\n";
    const std::string output_object = "WARNING: out.pdf (object 3 0, offset 120): expected endobj\n";
    const struct {
        const char* what;
        std::string output, input;
        bool passes;
    } cases[] = {
        {"the same content warning", output_content, content_warning, true},
        {"a content warning and one about an object", output_content + output_object, content_warning, false},
        {"a content warning the input does not draw", output_content, "", false},
        {"an object warning, the input warned about content", output_object, content_warning, false},
        {"tokens qpdf cannot read in the input", output_object,
         "WARNING: in.pdf (object 3 0, offset 90): unknown token while reading object; treating as string\n", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qvtest::warned_as_its_input(c.output, c.input), c.passes) << c.what;
}

// A file without its %PDF header whose bytes name no document is no PDF to
// any tool: the one message, and nothing written, however its end misleads.
std::string without_header(std::string pdf) { return pdf.substr(pdf.find('\n') + 1); }
// Objects without a catalog, then the given end.
std::string no_document(const std::string& end)
{
    return "1 0 obj\n<</Type /Pages /Kids [] /Count 0>>\nendobj\n" + end;
}

TEST(OneAnswerHeaderless, NoDocumentIsNoPdfToEveryTool)
{
    const std::string sound = two_pages();
    const std::string before_table = without_header(sound.substr(0, sound.rfind("xref\n")));
    const std::string table = std::to_string(no_document("").size());
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"no startxref", no_document("")},
        {"a start past the end", no_document("startxref\n999999\n%%EOF\n")},
        {"a start that is no number", no_document("startxref\nabc\n%%EOF\n")},
        {"a start into the file at no section", no_document("startxref\n10\n%%EOF\n")},
        {"a start at the first byte", no_document("startxref\n0\n%%EOF\n")},
        {"a table whose /Prev names itself, and no catalog",
         no_document("xref\n0 1\n0000000000 65535 f \ntrailer\n<</Size 2 /Root 9 0 R /Prev " + table + ">>\nstartxref\n" +
                     table + "\n%%EOF\n")},
        {"a sound file's objects with the catalog blanked and no table",
         without_object(before_table, 1) + "startxref\n7\n%%EOF\n"},
    };
    qvtest::temp_dir dir;
    const std::string partner = dir.file("partner.pdf");
    pdf_builder::simple(1, 150, 150).write(partner);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string input = dir.file("in.pdf");
        qvtest::write_file(input, c.bytes);
        qvtest::recording_dialogs dialogs;
        qv::pdf_writer writer;
        ASSERT_TRUE(writer.read_input(input));
        EXPECT_FALSE(writer.analyze());
        EXPECT_EQ(dialogs.messages, std::vector<std::string>{"Not a valid PDF."});
        EXPECT_EQ(qvtest::one_answer_broken(input, partner), "");
    }
}

} // namespace
