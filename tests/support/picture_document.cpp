/*
 * Writes a PDF straight to disk while counting its bytes, so the cross-reference data can come
 * last, built from offsets noted on the way. The document's own objects pass through add, which
 * records where each starts, and all text goes through put, which keeps the count. The chosen form
 * then decides whether a stream, a table or both close the file.
 */
#include "support/picture_document.h"

#include <fstream>
#include <vector>

#include "support/raw_pdf.h"

namespace qvtest {

const char* xref_form_name(xref_form form)
{
    switch (form) {
    case xref_form::table: return "classic table";
    case xref_form::stream: return "cross-reference stream";
    case xref_form::hybrid: return "hybrid";
    }
    return "";
}

bool write_picture_document(const std::string& path, int pages, long side, xref_form form, int width, int height)
{
    const std::string picture(static_cast<std::size_t>(side * side * 3), '\x7f');
    // Binary mode keeps the bytes written equal to the bytes counted; a translated newline would
    // shift the later offsets.
    std::ofstream out(path, std::ios::binary);
    // Only the offsets are kept: the tables are written from them.
    raw_pdf places;
    long at = 0;
    auto put = [&](const std::string& text) {
        out << text;
        at += static_cast<long>(text.size());
    };
    auto add = [&](long number, const std::string& head, const std::string* data) {
        places.offset[number] = at;
        put(std::to_string(number) + " 0 obj\n" + head + (data ? "\nstream\n" : ""));
        if (data)
            put(*data);
        put(data ? "\nendstream\nendobj\n" : "\nendobj\n");
    };
    put("%PDF-1.5\n");
    add(1, "<</Type /Catalog /Pages 2 0 R>>", nullptr);
    std::string kids;
    // Objects come in threes: with two pages, the page objects are 3 and 6, their contents 4 and
    // 7, their pictures 5 and 8.
    for (int i = 0; i < pages; ++i)
        kids += std::to_string(3 + 3 * i) + " 0 R ";
    add(2,
        "<</Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " /MediaBox [0 0 " +
            std::to_string(width) + " " + std::to_string(height) + "]>>",
        nullptr);
    // At the default 612 x 792 the picture is a 612-point square raised by (792 - 612) / 2 = 90,
    // which centres it vertically.
    const std::string draw = "q " + std::to_string(width) + " 0 0 " + std::to_string(width) + " 0 " +
                             std::to_string((height - width) / 2) + " cm /Im0 Do Q";
    for (int i = 0; i < pages; ++i) {
        const long page = 3 + 3 * i;
        add(page,
            "<</Type /Page /Parent 2 0 R /Contents " + std::to_string(page + 1) + " 0 R /Resources <</XObject <</Im0 " +
                std::to_string(page + 2) + " 0 R>>>>>>",
            nullptr);
        add(page + 1, "<</Length " + std::to_string(draw.size()) + ">>", &draw);
        add(page + 2,
            "<</Type /XObject /Subtype /Image /Width " + std::to_string(side) + " /Height " + std::to_string(side) +
                " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Length " + std::to_string(picture.size()) + ">>",
            &picture);
    }
    const long last = 2 + 3L * pages;
    std::vector<long> numbers;
    for (long n = 1; n <= last; ++n)
        numbers.push_back(n);
    // Object 0, the objects, and the cross-reference stream where there is one.
    const long size = last + (form == xref_form::table ? 1 : 2);
    long stream_at = -1;
    if (form != xref_form::table) {
        stream_at = at;
        std::vector<xref_row> rows = {{0, 0, 65535}};
        for (long n = 1; n <= last; ++n)
            rows.push_back({1, places.offset[n], 0});
        // The stream lists itself too, as number last + 1, at the offset noted before it was
        // written.
        rows.push_back({1, stream_at, 0});
        put(std::to_string(last + 1) + " 0 obj\n" +
            xref_stream_object(rows, "1 4 2", nullptr, "/Size " + std::to_string(size) + " /Root 1 0 R") +
            "\nendobj\n");
        if (form == xref_form::stream) {
            put("startxref\n" + std::to_string(stream_at) + "\n%%EOF\n");
            return static_cast<bool>(out.flush());
        }
    }
    const long table_at = at;
    std::string trailer = "<</Size " + std::to_string(size) + " /Root 1 0 R";
    // The table of a hybrid file stops at object last, though /Size also counts the stream.
    if (form == xref_form::hybrid)
        trailer += " /XRefStm " + std::to_string(stream_at);
    put("xref\n" + places.table_of(numbers) + "trailer\n" + trailer + ">>\nstartxref\n" + std::to_string(table_at) +
        "\n%%EOF\n");
    // A failed open or write leaves the stream in a failed state, so one test at the end covers
    // the whole run.
    return static_cast<bool>(out.flush());
}

} // namespace qvtest
