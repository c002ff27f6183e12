/*
 * Builds small two-page PDFs as byte strings, each around one awkward arrangement of
 * cross-reference data, stream lengths or filter parameters. The helpers make the page
 * dictionaries, marks and words; the builders number the objects themselves, so each reference in
 * a string must match the number an object is added under. Files whose cross-reference section is
 * spelled out go through raw_pdf, where objects are added first, their offsets are read back into
 * rows, and the section comes last. The others leave the table to pdf_builder.
 */
#include "support/wild_files.h"

#include <numeric>
#include <vector>

#include "pdf/filters.h"
#include "pdf/toolkit.h"
#include "support/encoders.h"
#include "support/page_fixtures.h"
#include "support/pdf_builder.h"
#include "support/raw_pdf.h"

namespace qvtest {
namespace {

// Marks that differ in every corner, and a square at a place of page k's own.
std::string marks_stream(int k)
{
    // The square moves 40 units right for each page: x is 20 for k = 0 and 60 for k = 1, so
    // swapped pages can be told apart.
    return page_marks(0, 0, 200, 300) + "\n0 g " + std::to_string(20 + 40 * k) + " 130 30 30 re f";
}

std::string stream_body(const std::string& data)
{
    // /Length counts the data alone; the line break before endstream is not part of it.
    return "<</Length " + std::to_string(data.size()) + ">>\nstream\n" + data + "\nendstream";
}

// A page that shows its marks and a word in Helvetica (/F1 of its resources).
std::string text_page(long parent, long contents, long resources)
{
    return "<</Type /Page /Parent " + std::to_string(parent) + " 0 R /MediaBox [0 0 200 300] /Contents " +
           std::to_string(contents) + " 0 R /Resources " + std::to_string(resources) + " 0 R>>";
}
const char* const helvetica = "<</Type /Font /Subtype /Type1 /BaseFont /Helvetica>>";
std::string font_resources(long font) { return "<</Font <</F1 " + std::to_string(font) + " 0 R>>>>"; }
std::string marks_and_word(int k, const std::string& word)
{
    // The baseline rises 30 units a page, 200 for k = 0 and 230 for k = 1, which keeps the word
    // above the square, whose top is at 160.
    return marks_stream(k) + "\nBT /F1 18 Tf 30 " + std::to_string(200 + 30 * k) + " Td (" + word + ") Tj ET";
}

// The data with blanks after it up to whole rows of `row` bytes.
std::string rows_of(std::string data, std::size_t row)
{
    // The outer remainder keeps data that already fills its rows unchanged. With rows of 16, 35
    // bytes get 13 blanks and 48 get none. Blanks are white space in a content stream, so the
    // drawing stays the same.
    data.append((row - data.size() % row) % row, ' ');
    return data;
}

} // namespace

std::string wild_length_in_object_stream()
{
    // A reader that looks for endstream instead of resolving /Length stops inside the comment and
    // loses the word and the square after it.
    const std::string data = marks_stream(0) + "\n% the word endstream in a comment\n" +
                             "BT /F1 18 Tf 30 220 Td (Afterwards) Tj ET\n0 g 120 220 40 40 re f";
    raw_pdf f = pdf_start("%PDF-1.5");
    f.add(3, text_page(2, 4, 9));
    f.add(4, "<</Length 7 0 R>>\nstream\n" + data + "\nendstream");
    f.add(5, text_page(2, 6, 9));
    f.add(6, stream_body(marks_and_word(1, "Second")));
    // The order here fixes each object's index within stream 10, which the type 2 rows below
    // repeat: object 7, the length, is third and so has index 2.
    f.add(10, object_stream_object({{1, "<</Type /Catalog /Pages 2 0 R>>"},
                                    {2, "<</Type /Pages /Kids [3 0 R 5 0 R] /Count 2>>"},
                                    {7, std::to_string(data.size())},
                                    {8, helvetica},
                                    {9, font_resources(8)}}));
    // Taken before the cross-reference stream is added, since its own row, number 11, must hold
    // the offset where it will begin.
    const long at = static_cast<long>(f.bytes.size());
    const std::vector<xref_row> rows = {{0, 0, 65535},       {2, 10, 0},          {2, 10, 1},
                                        {1, f.offset[3], 0}, {1, f.offset[4], 0}, {1, f.offset[5], 0},
                                        {1, f.offset[6], 0}, {2, 10, 2},          {2, 10, 3},
                                        {2, 10, 4},          {1, f.offset[10], 0}, {1, at, 0}};
    f.add_xref_stream(11, xref_stream_object(rows, "1 2 1", nullptr, "/Size 12 /Root 1 0 R"));
    return f.bytes;
}

std::string wild_predicted_sections(int predictor, int tag)
{
    // Section i covers numbers from 100 * i: its first entry is free, 100 * i + 1 is an object of
    // the document and 100 * i + 2 the section's own stream.
    auto number = [](int i) { return 100L * i + 1; };
    auto ref = [&](int i) { return std::to_string(number(i)) + " 0 R"; };
    raw_pdf f = pdf_start("%PDF-1.5");
    f.add(number(0), "<</Type /Catalog /Pages " + ref(1) + ">>");
    f.add(number(1), "<</Type /Pages /Kids [" + ref(2) + " " + ref(4) + "] /Count 2>>");
    f.add(number(2), text_page(number(1), number(3), number(7)));
    f.add(number(3), stream_body(marks_and_word(0, "First")));
    f.add(number(4), text_page(number(1), number(5), number(7)));
    f.add(number(5), stream_body(marks_and_word(1, "Second")));
    f.add(number(6), helvetica);
    f.add(number(7), font_resources(number(6)));
    // Whole predictor rows: a count of entries whose bytes the columns divide.
    const long columns_of[] = {0, 5, 11, 55};
    // Sections come in pairs that share a column count, the even one with 4-byte entries and the
    // odd one with 6-byte entries.
    auto columns = [&](int i) { return columns_of[i / 2]; };
    // Dividing by the common divisor gives the fewest entries that fill whole rows. For 5 columns
    // and 4-byte entries that is 5 entries, 20 bytes or 4 rows; for 55 columns and 6-byte entries,
    // 55 entries, 330 bytes or 6 rows.
    auto count = [&](int i) { return columns(i) == 0 ? 3 : columns(i) / std::gcd(columns(i), i % 2 ? 6L : 4L); };
    // The last section reaches the highest number, 700 + 55 - 1 = 754, so every section states a
    // /Size of 755.
    const std::string size = std::to_string(700 + count(7));
    long prev = -1;
    for (int i = 0; i < 8; ++i) {
        const long at = static_cast<long>(f.bytes.size());
        std::vector<xref_row> rows;
        for (long k = 0; k < count(i); ++k) {
            if (k == 1)
                rows.push_back({1, f.offset[number(i)], 0});
            else if (k == 2)
                rows.push_back({1, at, 0});
            else
                rows.push_back({0, 0, i == 0 && k == 0 ? 65535 : 0});
        }
        predictor_form form;
        form.predictor = predictor;
        form.columns = columns(i);
        form.tags = {tag};
        std::string extra = "/Size " + size + " /Root " + ref(0) + " /Index [" + std::to_string(100 * i) + " " +
                            std::to_string(count(i)) + "]";
        // The first section written has no /Prev and ends the chain. It alone lists the catalog,
        // so a reader must get through all eight sections to open the file.
        if (prev >= 0)
            extra += " /Prev " + std::to_string(prev);
        prev = f.add_xref_stream(100 * i + 2, xref_stream_object(rows, i % 2 ? "1 3 2" : "1 2 1", &form, extra));
    }
    return f.bytes;
}

std::string wild_hybrid_reference(long shift)
{
    raw_pdf f = pdf_start("%PDF-1.5");
    f.add(1, "<</Type /Catalog /Pages 2 0 R>>");
    f.add(2, "<</Type /Pages /Kids [3 0 R 5 0 R] /Count 2>>");
    f.add(4, stream_body(marks_and_word(0, "Hybrid")));
    f.add(6, stream_body(marks_and_word(1, "Second")));
    f.add(7, helvetica);
    f.add(10, font_resources(7));
    f.add(8, object_stream_object({{3, text_page(2, 4, 10)}, {5, text_page(2, 6, 10)}}));
    const long at = static_cast<long>(f.bytes.size());
    // The rows follow /Index [3 1 5 1 8 2]: objects 3 and 5 inside stream 8, then 8 and 9
    // themselves. The shift touches only the row for 9, while /XRefStm keeps the true offset, so
    // the stream can still be found when its own row is wrong.
    const std::vector<xref_row> rows = {{2, 8, 0}, {2, 8, 1}, {1, f.offset[8], 0}, {1, at + shift, 0}};
    f.add(9, xref_stream_object(rows, "1 2 1", nullptr, "/Size 11 /Index [3 1 5 1 8 2]"));
    // Numbers 3, 5 and 9 are left out of the table, so a reader that ignores /XRefStm finds
    // neither page.
    f.add_table(f.table_of({1, 2, 4, 6, 7, 8, 10}), "<</Size 11 /Root 1 0 R /XRefStm " + std::to_string(at) + ">>");
    return f.bytes;
}

std::string wild_content_under_predictors()
{
    predictor_form png;
    png.predictor = 15;
    png.colors = 2;
    png.columns = 8;
    // Between them the tags use all five PNG row filters, 0 to 4.
    png.tags = {0, 1, 2, 3, 4, 4, 3, 1};
    predictor_form tiff;
    tiff.predictor = 2;
    tiff.colors = 3;
    tiff.columns = 5;
    pdf_builder b;
    b.object(1, "<</Type /Catalog /Pages 2 0 R>>");
    b.object(2, "<</Type /Pages /Kids [3 0 R 5 0 R] /Count 2>>");
    b.object(3, text_page(2, 4, 8));
    // These parameters must agree with the form given to predicted() and with the padding: 2
    // colours by 8 columns make 16-byte rows, and on page 2, 3 by 5 make 15.
    b.stream(4, "/Filter /FlateDecode /DecodeParms <</Predictor 15 /Colors 2 /Columns 8>>",
             qv::flate_encode(predicted(rows_of(marks_and_word(0, "Rows"), 16), png)));
    b.object(5, text_page(2, 6, 8));
    b.stream(6, "/Filter [/FlateDecode] /DecodeParms [<</Predictor 2 /Colors 3 /Columns 5 /BitsPerComponent 8>>]",
             qv::flate_encode(predicted(rows_of(marks_and_word(1, "Samples"), 15), tiff)));
    b.object(7, helvetica);
    b.object(8, font_resources(7));
    return b.build();
}

std::string wild_held_predictor_parms(int predictor, const std::string& held)
{
    predictor_form first;
    first.predictor = predictor;
    first.colors = predictor == 2 ? 3 : 2;
    first.columns = 8;
    first.tags = {0, 1, 2, 3, 4, 4, 3, 1};
    predictor_form second;
    second.predictor = 2;
    second.colors = 3;
    second.columns = 5;
    // Any name but "Columns" gets the predictor's number, so `held` has to be "Columns" or
    // "Predictor"; "Colors" would put a wrong count in object 9.
    const std::string value = held == "Columns" ? "8" : std::to_string(predictor);
    std::string parms = "<</Predictor " + std::to_string(predictor) + " /Colors " + std::to_string(first.colors) +
                        " /Columns 8>>";
    // The direct value gives way to a reference to object 9. A reader that takes the 9 for the
    // value itself sees 9 columns instead of 8 and undoes the rows wrongly.
    parms = qv::dict_set_value(parms, held, " 9 0 R");
    pdf_builder b;
    b.object(1, "<</Type /Catalog /Pages 2 0 R>>");
    b.object(2, "<</Type /Pages /Kids [3 0 R 5 0 R] /Count 2>>");
    b.object(3, text_page(2, 4, 8));
    b.stream(4, "/Filter /FlateDecode /DecodeParms " + parms,
             qv::flate_encode(predicted(rows_of(marks_and_word(0, "Held"), 8 * static_cast<std::size_t>(first.colors)),
                                        first)));
    b.object(5, text_page(2, 6, 8));
    // Two steps of references lead to each value: 10 to the array, then 12 to the filter's name;
    // 11 to the array, then 13 to the parameters.
    b.stream(6, "/Filter 10 0 R /DecodeParms 11 0 R",
             qv::flate_encode(predicted(rows_of(marks_and_word(1, "Parameters"), 15), second)));
    b.object(7, helvetica);
    b.object(8, font_resources(7));
    b.object(9, value);
    b.object(10, "[12 0 R]");
    b.object(11, "[13 0 R]");
    b.object(12, "/FlateDecode");
    b.object(13, "<</Predictor 2 /Colors 3 /Columns 5 /BitsPerComponent 8>>");
    return b.build();
}

std::string wild_missing_decode_parms()
{
    pdf_builder b;
    b.object(1, "<</Type /Catalog /Pages 2 0 R>>");
    b.object(2, "<</Type /Pages /Kids [3 0 R 5 0 R] /Count 2>>");
    b.object(3, text_page(2, 4, 8));
    // Numbers 19 and 20 are never added. Null parameters mean no predictor, so the data are
    // compressed without going through predicted().
    b.stream(4, "/Filter /FlateDecode /DecodeParms 19 0 R", qv::flate_encode(marks_and_word(0, "Missing")));
    b.object(5, text_page(2, 6, 8));
    b.stream(6, "/Filter [/FlateDecode] /DecodeParms [20 0 R]", qv::flate_encode(marks_and_word(1, "Parameters")));
    b.object(7, helvetica);
    b.object(8, font_resources(7));
    return b.build();
}

std::string wild_reused_xref_stream_number()
{
    raw_pdf f = pdf_start("%PDF-1.5");
    f.add(1, "<</Type /Catalog /Pages 2 0 R>>");
    f.add(2, "<</Type /Pages /Kids [3 0 R 5 0 R] /Count 2>>");
    f.add(3, text_page(2, 4, 8));
    f.add(4, stream_body(marks_and_word(0, "Reused")));
    f.add(5, text_page(2, 6, 8));
    f.add(6, stream_body(marks_and_word(1, "Number")));
    f.add(8, font_resources(9));
    f.add(9, helvetica);
    const long first = static_cast<long>(f.bytes.size());
    std::vector<xref_row> rows = {{0, 0, 65535}};
    // These rows are built before the update adds 3 and 5 again, so they hold the places of the
    // older copies. Row 7 is the stream's own.
    for (long n = 1; n <= 9; ++n)
        rows.push_back(n == 7 ? xref_row{1, first, 0} : xref_row{1, f.offset[n], 0});
    f.add_xref_stream(7, xref_stream_object(rows, "1 2 1", nullptr, "/Size 10 /Root 1 0 R"));
    // The update: the pages name resources under the number the stream above had.
    f.add(3, text_page(2, 4, 7));
    f.add(5, text_page(2, 6, 7));
    f.add(7, font_resources(9));
    const long second = static_cast<long>(f.bytes.size());
    // Offsets are read after the second adds, so they are those of the update's objects. Its row
    // for 7 must win over the older section's, or the pages' resources resolve to a
    // cross-reference stream and the font is lost.
    const std::vector<xref_row> update = {{1, f.offset[3], 0}, {1, f.offset[5], 0}, {1, f.offset[7], 0}, {1, second, 0}};
    f.add_xref_stream(10, xref_stream_object(update, "1 2 1", nullptr,
                                             "/Size 11 /Root 1 0 R /Index [3 1 5 1 7 1 10 1] /Prev " +
                                                 std::to_string(first)));
    return f.bytes;
}

std::string wild_page_naming_xref_stream()
{
    raw_pdf f = pdf_start("%PDF-1.5");
    f.add(1, "<</Type /Catalog /Pages 2 0 R>>");
    f.add(2, "<</Type /Pages /Kids [3 0 R 5 0 R] /Count 2>>");
    // Spelled out because text_page has no room for the extra key. Object 7 has an ordinary in-use
    // row below, so the reference resolves to a real stream.
    f.add(3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] /Contents 4 0 R /Resources 8 0 R /QVIndex 7 0 R>>");
    f.add(4, stream_body(marks_and_word(0, "Named")));
    f.add(5, text_page(2, 6, 8));
    f.add(6, stream_body(marks_and_word(1, "Index")));
    f.add(8, font_resources(9));
    f.add(9, helvetica);
    const long at = static_cast<long>(f.bytes.size());
    std::vector<xref_row> rows = {{0, 0, 65535}};
    for (long n = 1; n <= 9; ++n)
        rows.push_back(n == 7 ? xref_row{1, at, 0} : xref_row{1, f.offset[n], 0});
    f.add_xref_stream(7, xref_stream_object(rows, "1 2 1", nullptr, "/Size 10 /Root 1 0 R"));
    return f.bytes;
}

} // namespace qvtest
