/*
 * Builds the small PDFs and the job row that the variable-data tests feed to the writer, and cuts
 * single objects out of what it writes. Object numbers are fixed by hand, because the tests name
 * them again when they check an output. The functions share no state and can be called in any
 * order.
 */
#include "writer_fixtures.h"

#include <string>

namespace vdtest {

qvtest::pdf_builder three_pages(bool outline)
{
    qvtest::pdf_builder b;
    const std::string extra = outline ? " /Outlines 30 0 R /Names <</Dests 40 0 R>>" : "";
    b.object(1, "<</Type /Catalog /Pages 2 0 R /StructTreeRoot 17 0 R" + extra + ">>");
    b.object(2, "<</Type /Pages /Kids [3 0 R 5 0 R 7 0 R] /Count 3 /MediaBox [0 0 595 842]>>");
    for (int p = 0; p < 3; ++p) {
        // Pages take odd numbers and their contents the next even one: p = 1 gives page 5, content
        // 6 and a bar at x = 250.
        const int page = 3 + 2 * p;
        const std::string annots = outline && p == 0 ? " /Annots [20 0 R 21 0 R]" : "";
        b.object(page, "<</Type /Page /Parent 2 0 R /Contents " + std::to_string(page + 1) + " 0 R" + annots + ">>");
        b.stream(page + 1, "", "0 g " + std::to_string(100 + 150 * p) + " 600 80 200 re f");
    }
    b.object(17, "<</Type /StructTreeRoot>>");
    if (outline) {
        b.object(20, "<</Type /Annot /Subtype /Link /Rect [0 0 100 100] /Dest [7 0 R /XYZ 0 842 0]>>");
        b.object(21, "<</A <</S /GoTo /D [5 0 R /Fit]>> /Type /Annot /Subtype /Link /Rect [100 0 200 100]>>");
        b.object(30, "<</Type /Outlines /First 31 0 R /Last 33 0 R /Count 3>>");
        b.object(31, "<</Title (One) /Parent 30 0 R /Next 32 0 R /Dest [3 0 R /Fit]>>");
        // Goes through the name (two) in object 40; the other items use a direct /Dest or a /GoTo
        // action, so three ways of naming a target are covered.
        b.object(32, "<</Title (Two) /Parent 30 0 R /Prev 31 0 R /Next 33 0 R /Dest (two)>>");
        b.object(33, "<</Title (Three) /Parent 30 0 R /Prev 32 0 R /A <</S /GoTo /D [7 0 R /Fit]>>>>");
        b.object(40, "<</Names [(two) 41 0 R]>>");
        b.object(41, "<</D [5 0 R /Fit]>>");
    }
    return b;
}

qvtest::pdf_builder one_page(int highest, double width, double height)
{
    qvtest::pdf_builder b;
    b.object(1, "<</Type /Catalog /Pages 2 0 R>>");
    b.object(2, "<</Type /Pages /Kids [3 0 R] /Count 1>>");
    b.object(3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(width) + " " + std::to_string(height) +
                    "] /Contents 4 0 R>>");
    b.stream(4, "", "");
    // Nothing refers to the filler; it only raises the highest number in use.
    if (highest > 4)
        b.object(highest, "(filler)");
    return b;
}

qv::variable::variable_row text_row(const std::string& text, const std::string& x, const std::string& y,
                                    const std::string& align, const std::string& size, const std::string& font,
                                    const std::string& colour)
{
    qv::variable::variable_row row;
    // The cells go in column order, with font before size, while the parameters have size first.
    row.cells = {"Text", x, y, align, "0", "", "5", text, font, size, colour};
    return row;
}

std::string output_object(const std::string& bytes, long n)
{
    const std::string header = std::to_string(n) + " 0 obj";
    for (std::size_t at = bytes.find(header); at != std::string::npos; at = bytes.find(header, at + 1)) {
        const std::size_t after = at + header.size();
        // Searching for 1 0 obj also hits the tail of 11 0 obj, so a hit counts only after a line
        // end and before a delimiter.
        if (at == 0 || (bytes[at - 1] != '\r' && bytes[at - 1] != '\n') || after >= bytes.size() ||
            (bytes[after] != '\r' && bytes[after] != '\n' && bytes[after] != ' ' && bytes[after] != '<'))
            continue;
        const std::size_t end = bytes.find("endobj", after);
        return end == std::string::npos ? std::string() : bytes.substr(at, end + 6 - at);
    }
    return {};
}

} // namespace vdtest
