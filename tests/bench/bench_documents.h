#pragma once
// Generated input documents for the timing programs.
#include <string>
#include <vector>

#include "pdf/number_text.h"

namespace qvbench {

// A document of `pages` pages of width x height points, each with its own
// content stream: catalog 1, page tree 2, page i as object 3 + 2i and its
// content as 4 + 2i.
inline std::string generated_document(long pages, double width = 612, double height = 792)
{
    std::string out = "%PDF-1.4\n";
    std::vector<long> offsets(static_cast<std::size_t>(3 + 2 * pages), 0);
    auto add = [&](long number, const std::string& body) {
        offsets[static_cast<std::size_t>(number)] = static_cast<long>(out.size());
        out += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
    };
    add(1, "<</Type /Catalog /Pages 2 0 R>>");
    std::string kids;
    for (long i = 0; i < pages; ++i)
        kids += std::to_string(3 + 2 * i) + " 0 R ";
    add(2, "<</Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " /MediaBox [0 0 " +
               qv::plain_number_text(width) + " " + qv::plain_number_text(height) + "]>>");
    for (long i = 0; i < pages; ++i) {
        const long page = 3 + 2 * i;
        add(page, "<</Type /Page /Parent 2 0 R /Contents " + std::to_string(page + 1) + " 0 R /Resources <<>>>>");
        const std::string data = "0 0 1 rg 10 10 " + std::to_string(100 + i % 400) + " 100 re f";
        add(page + 1, "<</Length " + std::to_string(data.size()) + ">>\nstream\n" + data + "\nendstream");
    }
    const long xref = static_cast<long>(out.size());
    out += "xref\n0 " + std::to_string(offsets.size()) + "\n0000000000 65535 f \n";
    for (std::size_t n = 1; n < offsets.size(); ++n) {
        std::string digits = std::to_string(offsets[n]);
        out += std::string(10 - digits.size(), '0') + digits + " 00000 n \n";
    }
    out += "trailer\n<</Size " + std::to_string(offsets.size()) + " /Root 1 0 R>>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return out;
}

} // namespace qvbench
