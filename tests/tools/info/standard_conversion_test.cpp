#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

#include "info_fixtures.h"
#include "pdf/settings.h"
#include "support/pdf_builder.h"
#include "support/pdf_update.h"
#include "support/pdf_check.h"
#include "support/recording_dialogs.h"
#include "support/render.h"
#include "tools/info/info_reader.h"

namespace {

using infotest::packed_object;
using infotest::plain_object;
using strings = std::vector<std::string>;

std::string entry(long offset, const char* tail) { return std::string(10 - std::to_string(offset).size(), '0') + std::to_string(offset) + tail + "\r"; }

class StandardConversion : public ::testing::Test {
protected:
    void SetUp() override
    {
        qv::reset_settings();
        qv::settings().pref_unit = "mm";
    }
    void TearDown() override { qv::reset_settings(); }

    // Analyses the file and converts it; the output's bytes, or "" when nothing was written.
    std::string convert(const std::string& path)
    {
        qv::output_run run({path});
        EXPECT_TRUE(reader.read_input(path));
        EXPECT_TRUE(reader.analyze());
        EXPECT_TRUE(reader.newest_is_stream);
        if (!reader.write_pdf(run))
            return {};
        EXPECT_EQ(reader.output.pdf_out, qv::output_path(path, "_std.pdf"));
        return qvtest::read_file(reader.output.pdf_out);
    }
    std::string convert_bytes(const std::string& bytes, const std::string& name = "doc.pdf")
    {
        const std::string path = dir.file(name);
        qvtest::write_file(path, bytes);
        return convert(path);
    }
    // The table, trailer and end, from the offset that startxref names.
    static std::string table_of(const std::string& out)
    {
        const std::size_t sx = out.rfind("startxref\r");
        return out.substr(std::stoul(out.substr(sx + 10)));
    }
    static long offset_of(const std::string& out, long number)
    {
        return static_cast<long>(out.find("\r" + std::to_string(number) + " 0 obj") + 1);
    }

    qvtest::recording_dialogs dialogs;
    qvtest::temp_dir dir;
    qv::info_reader reader;
};

TEST_F(StandardConversion, SubsectionTables)
{
    const std::string catalog = "<</Type /Catalog /Pages 2 0 R>>";
    const struct {
        const char* name;
        infotest::xref_stream_document document;
        std::string subsections; // the table with every entry written as "<n>" for object n's offset
    } cases[] = {
        {"numbers without gaps",
         {"%PDF-1.5", {{1, catalog}}, {{2, "<</Type /Pages /Kids [3 0 R] /Count 1>>"}, {3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 72 72]>>"}}, {}, 4, 5, 1, ""},
         "0 4\r<0><1><2><3>"},
        {"numbers 0, 1, 2 and 5",
         {"%PDF-1.5", {{1, catalog}, {2, "<</Type /Pages /Kids [5 0 R] /Count 1>>"}}, {{5, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 72 72]>>"}}, {}, 6, 7, 1, ""},
         "0 3\r<0><1><2>5 1\r<5>"},
        {"numbers 0, 3 and 4",
         {"%PDF-1.7", {{3, "<</Type /Catalog /Pages 4 0 R>>"}}, {{4, "<</Type /Pages /Kids [] /Count 0>>"}}, {}, 2, 1, 3, ""},
         "0 1\r<0>3 2\r<3><4>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = convert_bytes(c.document.build());
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out.substr(0, 9), c.document.header + "\r");
        std::string expected = "xref\r";
        long highest = 0;
        for (std::size_t i = 0; i < c.subsections.size(); ++i) {
            if (c.subsections[i] != '<') {
                expected += c.subsections[i];
                continue;
            }
            const std::size_t close = c.subsections.find('>', i);
            const long n = std::stol(c.subsections.substr(i + 1, close - i - 1));
            expected += n == 0 ? entry(0, " 65535 f ") : entry(offset_of(out, n), " 00000 n ");
            highest = std::max(highest, n);
            i = close;
        }
        const long xref = static_cast<long>(out.size() - table_of(out).size());
        expected += "trailer\r<</Size " + std::to_string(highest + 1) + " /Root " +
                    std::to_string(c.document.root) + " 0 R>>\rstartxref\r" + std::to_string(xref) + "\r%%EOF";
        EXPECT_EQ(table_of(out), expected);
        // The first object right after the header line; no object stream, no cross-reference stream.
        EXPECT_EQ(out.find(" 0 obj"), 10u);
        EXPECT_EQ(out.find("/ObjStm"), std::string::npos);
        EXPECT_EQ(out.find("/XRef"), std::string::npos);
        EXPECT_QPDF_OK(reader.output.pdf_out);
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(StandardConversion, ObjectsKeepTheirTextAndGeneration)
{
    infotest::xref_stream_document d;
    d.plain = {{1, "<</Type /Catalog /Pages 2 0 R>>"},
               {2, "<</Type /Pages /Kids [3 0 R] /Count 1>>"},
               {7, "<</Producer (old)>>", 2}};
    d.packed = {{3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 72 72] /Info 7 2 R>>"}};
    d.stream_number = 4;
    d.xref_number = 5;
    d.trailer_extra = "/Info 7 2 R /ID [<01><02>]";
    const std::string out = convert_bytes(d.build());
    ASSERT_FALSE(out.empty());
    // Plain objects byte for byte, the packed one as a plain object of generation 0.
    EXPECT_NE(out.find("\r1 0 obj\n<</Type /Catalog /Pages 2 0 R>>\nendobj\r"), std::string::npos);
    EXPECT_NE(out.find("\r7 2 obj\n<</Producer (old)>>\nendobj\r"), std::string::npos);
    EXPECT_NE(out.find("\r3 0 obj\r<</Type /Page /Parent 2 0 R /MediaBox [0 0 72 72] /Info 7 2 R>>\n\rendobj\r"),
              std::string::npos);
    const std::string table = table_of(out);
    const std::size_t seven = table.find("7 1\r");
    ASSERT_NE(seven, std::string::npos);
    EXPECT_EQ(table.substr(seven + 4, 20), entry(static_cast<long>(out.find("\r7 2 obj") + 1), " 00002 n "));
    EXPECT_NE(table.find("<</Size 8 /Root 1 0 R>>\r"), std::string::npos);
    EXPECT_EQ(out.substr(out.size() - 5), "%%EOF");
    EXPECT_QPDF_OK(reader.output.pdf_out);
    EXPECT_EQ(qvtest::pdfinfo(reader.output.pdf_out)["Pages"], "1");

    // The reader state is left as it was: converting again gives the same file.
    qv::output_run again({reader.state.pdf_in});
    ASSERT_TRUE(reader.write_pdf(again));
    EXPECT_EQ(qvtest::read_file(reader.output.pdf_out), out);
}

TEST_F(StandardConversion, UpdatesFreedAndReplacedObjects)
{
    // A classic document updated with a stream section: page 3 replaced, object 5 freed.
    qvtest::pdf_builder base = infotest::page_document({"/MediaBox [0 0 72 72]"});
    base.object(5, "<</Old true>>");
    const std::string updated = infotest::append_stream_update(
        base.build(), {{3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 144 72]>>"}}, {5}, 6, 1);
    const std::string out = convert_bytes(updated);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.find("/Old"), std::string::npos);
    EXPECT_NE(out.find("/MediaBox [0 0 144 72]"), std::string::npos);
    EXPECT_EQ(out.find("/MediaBox [0 0 72 72]"), std::string::npos);
    EXPECT_EQ(table_of(out).substr(0, 9), "xref\r0 4\r");
    EXPECT_EQ(out.find("/Prev"), std::string::npos);
    EXPECT_QPDF_OK(reader.output.pdf_out);
    EXPECT_EQ(qvtest::pdfinfo(reader.output.pdf_out)["Page size"], "144 x 72 pts");
}

TEST_F(StandardConversion, RealDocumentWithObjectStreams)
{
    const std::string classic = dir.file("classic.pdf");
    const std::string packed = dir.file("book.pdf");
    qvtest::pdf_builder::simple(400, 595.28, 841.89).write(classic);
    ASSERT_TRUE(qvtest::qpdf_convert(classic, packed, "--object-streams=generate"));
    const std::string in = qvtest::read_file(packed);
    const std::string out = convert(packed);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.substr(0, out.find('\r')), in.substr(0, in.find_first_of("\r\n")));
    EXPECT_QPDF_OK(reader.output.pdf_out);
    auto before = qvtest::pdfinfo(packed);
    auto after = qvtest::pdfinfo(reader.output.pdf_out);
    EXPECT_EQ(after["Pages"], "400");
    EXPECT_EQ(after["Pages"], before["Pages"]);
    EXPECT_EQ(after["Page size"], before["Page size"]);
    for (int page : {1, 200, 400})
        EXPECT_TRUE(qvtest::pages_render_alike(packed, page, reader.output.pdf_out, page));
    const auto xref = qvtest::run_command("qpdf --show-xref " + qvtest::shell_quote(reader.output.pdf_out));
    EXPECT_EQ(xref.exit_code, 0);
    EXPECT_EQ(xref.output.find(": compressed"), std::string::npos);
    EXPECT_NE(xref.output.find("uncompressed"), std::string::npos);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(StandardConversion, ReplacesAnEarlierOutput)
{
    infotest::xref_stream_document d;
    d.plain = {{1, "<</Type /Catalog /Pages 2 0 R>>"}, {2, "<</Type /Pages /Kids [] /Count 0>>"}};
    d.xref_number = 3;
    qvtest::write_file(dir.file("doc_std.pdf"), "older output");
    const std::string out = convert_bytes(d.build());
    EXPECT_EQ(qvtest::read_file(dir.file("doc_std.pdf")), out);
    EXPECT_TRUE(dialogs.messages.empty());
    // Nothing is left beside the output but the two files.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator{}), 2);
}

// An entry that leads to no object of its stream: the data do not hold
// together, the index is rebuilt from the file (as MuPDF's repair does), and
// an object the file nowhere holds is no object: the catalog's reference to it
// reads as null. The document is converted, whole, with its catalog.
TEST_F(StandardConversion, ObjectMissingFromItsStreamThatTheDocumentNamesReadsAsNull)
{
    infotest::xref_stream_document d;
    d.plain = {{1, "<</Type /Catalog /Pages 2 0 R /PageLabels 6 0 R>>"}};
    d.packed = {{2, "<</Type /Pages /Kids [] /Count 0>>"}};
    d.lost = {6};
    d.stream_number = 4;
    d.xref_number = 5;
    qvtest::write_file(dir.file("doc_std.pdf"), "older output");
    const std::string out = convert_bytes(d.build());
    EXPECT_TRUE(dialogs.messages.empty()) << testing::PrintToString(dialogs.messages);
    EXPECT_QPDF_OK(dir.file("doc_std.pdf"));
    EXPECT_NE(qvtest::run_command("qpdf --show-object=trailer " + qvtest::shell_quote(dir.file("doc_std.pdf")))
                  .output.find("/Root 1 0 R"),
              std::string::npos);
    EXPECT_NE(out.find("/PageLabels 6 0 R"), std::string::npos);
    EXPECT_EQ(out.find("6 0 obj"), std::string::npos);
}

TEST_F(StandardConversion, ObjectMissingFromItsStreamThatNothingNamesIsLeftOut)
{
    // A stale entry no output needs; the cross-reference stream is not copied either.
    infotest::xref_stream_document d;
    d.plain = {{1, "<</Type /Catalog /Pages 2 0 R>>"}};
    d.packed = {{2, "<</Type /Pages /Kids [] /Count 0>>"}};
    d.lost = {6};
    d.stream_number = 4;
    d.xref_number = 5;
    const std::string out = convert_bytes(d.build());
    EXPECT_TRUE(dialogs.messages.empty()) << testing::PrintToString(dialogs.messages);
    EXPECT_QPDF_OK(dir.file("doc_std.pdf"));
    EXPECT_NE(out.find("2 0 obj"), std::string::npos);
    EXPECT_EQ(out.find("6 0 obj"), std::string::npos);
    EXPECT_EQ(out.find("5 0 obj"), std::string::npos);
}

TEST_F(StandardConversion, ObjectCutShortWritesNothing)
{
    // A catalog cut short inside its object stream: copied as it stands it
    // would run on into the next object and leave no /Root to find.
    infotest::xref_stream_document d;
    d.plain = {{2, "<</Type /Pages /Kids [] /Count 0>>"}};
    d.packed = {{1, "<< /Pages 2 0 R /Type /Catalog"}};
    d.stream_number = 4;
    d.xref_number = 5;
    qvtest::write_file(dir.file("doc_std.pdf"), "older output");
    EXPECT_EQ(convert_bytes(d.build()), "");
    EXPECT_EQ(dialogs.messages,
              (strings{"Object 1 cannot be read.", "Standard version doc_std.pdf not created."}));
    EXPECT_EQ(qvtest::read_file(dir.file("doc_std.pdf")), "older output");
}

namespace {

// A stream-xref document with a picture of more than 64 KB (object 4, whose
// data goes to the output file to file) and `packed` small objects in an
// object stream from number 10 on.
infotest::xref_stream_document picture_document(long packed)
{
    std::string pixels(3 * 65536 + 11, '\0');
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<char>((i * 13 + i / 4096) & 0xff);
    infotest::xref_stream_document d;
    d.plain = {{1, "<</Type /Catalog /Pages 2 0 R>>"},
               {2, "<</Type /Pages /Kids [3 0 R] /Count 1>>"},
               {3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 72 72] /Resources <</XObject <</Im0 4 0 R>>>>>>"},
               {4, "<</Type /XObject /Subtype /Image /Width 443 /Height 444 /ColorSpace /DeviceGray "
                   "/BitsPerComponent 8 /Length " + std::to_string(pixels.size()) + ">>\nstream\n" + pixels +
                       "\nendstream"}};
    for (long n = 10; n < 10 + packed; ++n)
        d.packed.push_back({n, "<</N " + std::to_string(n) + ">>"});
    d.stream_number = 5;
    d.xref_number = 6;
    return d;
}

} // namespace

TEST_F(StandardConversion, LargeObjectsAndLongTablesArriveWhole)
{
    // The picture goes to the output from where it lies in the input, and a
    // table of more than 64 KB goes out in pieces: every entry must still
    // name its own object and the picture must arrive byte for byte.
    const infotest::xref_stream_document d = picture_document(4000);
    const std::string input = d.build();
    const std::string out = convert_bytes(input);
    ASSERT_FALSE(out.empty());
    const std::size_t picture = input.find("4 0 obj\n");
    const std::string picture_text = input.substr(picture, input.find("endobj", picture) + 6 - picture);
    EXPECT_NE(out.find("\r" + picture_text + "\r"), std::string::npos);

    const std::string table = table_of(out);
    ASSERT_GT(table.size(), std::size_t{1} << 16);
    std::size_t at = table.find('\r') + 1;
    long checked = 0;
    while (table.compare(at, 7, "trailer") != 0) {
        const std::size_t line_end = table.find('\r', at);
        ASSERT_NE(line_end, std::string::npos);
        const long first = std::stol(table.substr(at, line_end - at));
        const long count = std::stol(table.substr(table.find(' ', at) + 1));
        at = line_end + 1;
        for (long n = first; n < first + count; ++n, at += 20) {
            const long offset = std::stol(table.substr(at, 10));
            if (n != 0) {
                EXPECT_EQ(out.compare(static_cast<std::size_t>(offset), std::to_string(n).size() + 6,
                                      std::to_string(n) + " 0 obj"), 0) << "object " << n;
            }
            ++checked;
        }
    }
    EXPECT_EQ(checked, 4000 + 5); // 0, the four plain objects and the packed ones
    EXPECT_QPDF_OK(reader.output.pdf_out);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(StandardConversion, InputCutShortBeforeItsObjectsAreCopiedWritesNothing)
{
    // Another program truncates the mapped input after the analysis: what
    // the conversion would copy from it is gone.
    const std::string path = dir.file("doc.pdf");
    const std::string input = picture_document(3).build();
    qvtest::write_file(path, input);
    qvtest::write_file(dir.file("doc_std.pdf"), "older output");
    ASSERT_TRUE(reader.read_input(path));
    ASSERT_TRUE(reader.state.mb.mapped());
    ASSERT_TRUE(reader.analyze());
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(input.find("stream\n") + 4096)), 0);
    qv::output_run run({path});
    EXPECT_FALSE(reader.write_pdf(run));
    EXPECT_NE(std::find(dialogs.messages.begin(), dialogs.messages.end(), "Cannot read doc.pdf."),
              dialogs.messages.end()) << testing::PrintToString(dialogs.messages);
    EXPECT_EQ(qvtest::read_file(dir.file("doc_std.pdf")), "older output");
    EXPECT_EQ(qvtest::folder_names(dir.path()), (strings{"doc.pdf", "doc_std.pdf"}));
    reader.blank();
    qv::forget_cut_short_inputs();
}

TEST_F(StandardConversion, OutputThatCannotBeReplaced)
{
    infotest::xref_stream_document d;
    d.plain = {{1, "<</Type /Catalog /Pages 2 0 R>>"}, {2, "<</Type /Pages /Kids [] /Count 0>>"}};
    d.xref_number = 3;
    std::filesystem::create_directory(dir.file("doc_std.pdf"));
    EXPECT_EQ(convert_bytes(d.build()), "");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].rfind("Unable to delete existing doc_std.pdf\rI/O Error Code : ", 0), 0u);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("doc_std.pdf")));
}

} // namespace
