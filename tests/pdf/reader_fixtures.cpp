/*
 * Gives the reader tests a five-page nested document, page boxes read back through the pdfinfo
 * command, and short ways to run the reader on bytes held in memory. The drivers store the bytes
 * in the reader's state themselves, so no file is opened; the index-only form also needs the
 * offset of the section to start from. pdfinfo_pages parses the command's lines into boxes, and
 * expected_box reduces them to one rectangle to compare with the reader's.
 */
#include "reader_fixtures.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "pdf/filters.h"
#include "pdf/toolkit.h"
#include "support/pdf_check.h"

namespace qvtest {

pdf_builder tree_document()
{
    pdf_builder b;
    b.object(1, "<</Type /Catalog /Pages 2 0 R>>");
    b.object(2, "<</Type /Pages /Kids [3 0 R 10 0 R] /Count 5 /MediaBox [0 0 612 792] "
                "/Resources <</ProcSet [/PDF]>> /Rotate 0>>");
    // /CropBox and /Rotate sit on this middle node: page 4 inherits both, page 5 inherits the crop
    // but sets its own rotation.
    b.object(3, "<</Type /Pages /Parent 2 0 R /Kids [4 0 R\r\n5 0 R] /Count 2 /CropBox [10 10 600 780] /Rotate 90>>");
    b.object(4, "<</Type /Page /Parent 3 0 R /Contents 20 0 R>>");
    b.object(5, "<</Type /Page /Parent 3 0 R /Contents [20 0 R 21 0 R] /Rotate 180 /MediaBox [0 0 650 800] "
                "/Resources 30 0 R>>");
    b.object(10, "<</Type /Pages /Parent 2 0 R /Kids [11 0 R 12 0 R 13 0 R] /Count 3 "
                 "/Resources <</Font <</F1 31 0 R>>>>>>");
    b.object(11, "<</Type /Page /Parent 10 0 R /Contents 22 0 R /BleedBox [5 5 590 770]>>");
    b.object(12, "<</Type /Page /Parent 10 0 R /MediaBox 23 0 R>>");
    b.object(13, "<</Type /Page /Parent 10 0 R /Contents 20 0 R /Rotate 270 /MediaBox [10 20 622 812]>>");
    b.stream(20, "", "0 0 m 100 100 l S");
    b.stream(21, "", "1 0 0 rg 0 0 50 50 re f");
    b.object(22, "[20 0 R 21 0 R]");
    b.object(23, "[0 0 842 595]");
    b.object(30, "<</Font <</F1 31 0 R>>>>");
    b.object(31, "<</Type /Font /Subtype /Type1 /BaseFont /Helvetica>>");
    return b;
}

std::vector<pdfinfo_page> pdfinfo_pages(const std::string& path, int pages)
{
    // A page pdfinfo says nothing of stays all zero. The count must not be negative, as it becomes
    // the vector's size.
    std::vector<pdfinfo_page> out(static_cast<std::size_t>(pages), pdfinfo_page{});
    const auto r = run_command("pdfinfo -box -f 1 -l " + std::to_string(pages) + " " + shell_quote(path));
    std::size_t start = 0;
    while (start < r.output.size()) {
        std::size_t end = r.output.find('\n', start);
        if (end == std::string::npos)
            end = r.output.size();
        const std::vector<std::string> f = qv::fields(r.output.substr(start, end - start));
        start = end + 1;
        // A rotation line has four fields (Page 1 rot: 90), a box line seven, its numbers at
        // positions 3 to 6.
        if (f.size() < 4 || f[0] != "Page")
            continue;
        const long page = qv::integer_value(f[1]);
        if (page < 1 || page > pages)
            continue;
        pdfinfo_page& p = out[static_cast<std::size_t>(page - 1)];
        double* box = f[2] == "MediaBox:" ? p.media : f[2] == "CropBox:" ? p.crop : f[2] == "BleedBox:" ? p.bleed : nullptr;
        if (box && f.size() >= 7)
            for (int i = 0; i < 4; ++i)
                box[i] = qv::number_value(f[static_cast<std::size_t>(3 + i)]);
        if (f[2] == "rot:")
            p.rotation = static_cast<int>(qv::integer_value(f[3]));
    }
    return out;
}

std::vector<double> expected_box(const pdfinfo_page& p)
{
    // The boxes are intersected: media 0 0 612 792 with crop and bleed 10 10 600 780 gives 10 10
    // 600 780, and a quarter turn makes that 10 10 780 600.
    const double x1 = std::max({p.crop[0], p.bleed[0], p.media[0]});
    const double y1 = std::max({p.crop[1], p.bleed[1], p.media[1]});
    const double x2 = std::min({p.crop[2], p.bleed[2], p.media[2]});
    const double y2 = std::min({p.crop[3], p.bleed[3], p.media[3]});
    if (p.rotation == 90 || p.rotation == 270)
        return {y1, x1, y2, x2};
    return {x1, y1, x2, y2};
}

bool reading::analyze(const std::string& bytes)
{
    reader.state.mb = bytes;
    return reader.analyze();
}

bool reading::index(const std::string& bytes, long offset)
{
    reader.state.mb = bytes;
    reader.state.xref_start = offset;
    const bool ok = reader.get_xref_stream();
    // get_object files a length under the object's index position, so the list needs one slot per
    // entry.
    reader.state.object_length.assign(reader.state.object_nos.size(), 0);
    return ok;
}

void reading::read_everything(const std::string& bytes)
{
    if (!analyze(bytes))
        return;
    const std::vector<long> numbers = reader.state.object_nos;
    for (const long n : numbers)
        reader.get_object(n);
}

} // namespace qvtest
