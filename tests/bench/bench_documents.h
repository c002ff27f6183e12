#pragma once
// Generated input documents for the timing programs.
#include <string>
#include <utility>
#include <vector>

#include "pdf/number_text.h"

namespace qvbench {

// A classic file of numbered objects, written in order: each object's
// offset is noted, and finish() adds the cross-reference table and trailer.
class numbered_objects {
public:
    explicit numbered_objects(long last) : offsets_(static_cast<std::size_t>(last + 1), 0) {}
    void add(long number, const std::string& body)
    {
        offsets_[static_cast<std::size_t>(number)] = static_cast<long>(out_.size());
        out_ += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
    }
    std::string finish()
    {
        const long xref = static_cast<long>(out_.size());
        out_ += "xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f \n";
        for (std::size_t n = 1; n < offsets_.size(); ++n) {
            std::string digits = std::to_string(offsets_[n]);
            out_ += std::string(10 - digits.size(), '0') + digits + " 00000 n \n";
        }
        out_ += "trailer\n<</Size " + std::to_string(offsets_.size()) + " /Root 1 0 R>>\nstartxref\n" +
                std::to_string(xref) + "\n%%EOF\n";
        return std::move(out_);
    }

private:
    std::string out_ = "%PDF-1.4\n";
    std::vector<long> offsets_;
};

// A document of `pages` pages of width x height points, each with its own
// content stream: catalog 1, page tree 2, page i as object 3 + 2i and its
// content as 4 + 2i.
inline std::string generated_document(long pages, double width = 612, double height = 792)
{
    numbered_objects out(2 + 2 * pages);
    out.add(1, "<</Type /Catalog /Pages 2 0 R>>");
    std::string kids;
    for (long i = 0; i < pages; ++i)
        kids += std::to_string(3 + 2 * i) + " 0 R ";
    out.add(2, "<</Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " /MediaBox [0 0 " +
                   qv::plain_number_text(width) + " " + qv::plain_number_text(height) + "]>>");
    for (long i = 0; i < pages; ++i) {
        const long page = 3 + 2 * i;
        out.add(page, "<</Type /Page /Parent 2 0 R /Contents " + std::to_string(page + 1) + " 0 R /Resources <<>>>>");
        const std::string data = "0 0 1 rg 10 10 " + std::to_string(100 + i % 400) + " 100 re f";
        out.add(page + 1, "<</Length " + std::to_string(data.size()) + ">>\nstream\n" + data + "\nendstream");
    }
    return out.finish();
}

// A one-page form whose field "grp" holds `kids` text fields (k0, k1 ...)
// as its kids, each a widget of the page, which /AcroForm /Fields lists
// after "grp" as well, as some writers do: catalog 1, page tree 2, page 3,
// its content 4, the font 5, "grp" 6 and its kids from 7 on.
inline std::string generated_form(long kids)
{
    numbered_objects out(6 + kids);
    std::string listed;
    for (long k = 0; k < kids; ++k)
        listed += std::to_string(7 + k) + " 0 R ";
    out.add(1, "<</Type /Catalog /Pages 2 0 R /AcroForm <</Fields [6 0 R " + listed +
                   "] /DA (/Helv 10 Tf 0 g) /DR <</Font <</Helv 5 0 R>>>>>>>>");
    out.add(2, "<</Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 612 792]>>");
    out.add(3, "<</Type /Page /Parent 2 0 R /Contents 4 0 R /Resources <<>> /Annots [" + listed + "]>>");
    const std::string data = "0 0 1 rg 10 10 100 100 re f";
    out.add(4, "<</Length " + std::to_string(data.size()) + ">>\nstream\n" + data + "\nendstream");
    out.add(5, "<</Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding>>");
    out.add(6, "<</FT /Tx /T (grp) /Kids [" + listed + "]>>");
    for (long k = 0; k < kids; ++k) {
        const long x = 10 + (k % 50) * 11, y = 10 + (k / 50) % 70 * 11;
        out.add(7 + k, "<</Type /Annot /Subtype /Widget /Parent 6 0 R /T (k" + std::to_string(k) + ") /P 3 0 R /Rect [" +
                           std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x + 10) + " " +
                           std::to_string(y + 10) + "]>>");
    }
    return out.finish();
}

} // namespace qvbench
