/*
 * Writes a complete small PDF as one string, noting where each object starts so that the
 * cross-reference table and startxref can point back to it.
 */
#include "support/high_numbers.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace qvtest {

// The number big must be above 3, as 1 to 3 are taken. With 100000 the second subsection reads
// "100000 1" and /Size is 100001.
std::string document_with_high_number(long big, const std::string& content)
{
    const std::vector<std::pair<long, std::string>> objects = {
        {1, "<</Type /Catalog /Pages 2 0 R>>"},
        {2, "<</Type /Pages /Kids [3 0 R] /Count 1>>"},
        {3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] /Contents " + std::to_string(big) +
                " 0 R /Resources <<>>>>"},
        {big, "<</Length " + std::to_string(content.size()) + ">>\nstream\n" + content + "\nendstream"},
    };
    std::string out = "%PDF-1.4\n";
    std::vector<long> offsets;
    for (const auto& [n, body] : objects) {
        // Taken before the object is appended, so it points at the object's number: 9 for the
        // first, just past the header line, and 56 for the second.
        offsets.push_back(static_cast<long>(out.size()));
        out += std::to_string(n) + " 0 obj\n" + body + "\nendobj\n";
    }
    auto entry = [](long offset, const char* tail) {
        char line[24];
        std::snprintf(line, sizeof line, "%010ld %s\n", offset, tail);
        return std::string(line);
    };
    const long xref = static_cast<long>(out.size());
    out += "xref\n0 4\n" + entry(0, "65535 f") + entry(offsets[0], "00000 n") + entry(offsets[1], "00000 n") +
           entry(offsets[2], "00000 n") + std::to_string(big) + " 1\n" + entry(offsets[3], "00000 n");
    out += "trailer\n<</Size " + std::to_string(big + 1) + " /Root 1 0 R>>\nstartxref\n" + std::to_string(xref) +
           "\n%%EOF\n";
    return out;
}

} // namespace qvtest
