/*
 * Builds an incremental update as text behind the bytes of a complete file. The previous table's
 * offset, /Size and /Root are read from the end of the base. Then come the new object bodies, a
 * table and a trailer whose /Prev leads back to the old table.
 */
#include "support/pdf_update.h"

#include <algorithm>
#include <string_view>

#include "pdf/toolkit.h"

namespace qvtest {
namespace {

std::string padded(long value, int width)
{
    std::string digits = std::to_string(value);
    return std::string(static_cast<std::size_t>(std::max(0, width - static_cast<int>(digits.size()))), '0') + digits;
}

} // namespace

std::string entry(long offset, int generation, char kind, const std::string& line_end)
{
    return padded(offset, 10) + " " + padded(generation, 5) + " " + std::string(1, kind) + line_end;
}

std::string append_update(const std::string& base, const std::map<long, std::string>& objects,
                          const std::vector<long>& freed)
{
    // The last match counts, since a base that was itself updated holds several.
    const std::size_t sx = base.rfind("startxref");
    const long prev = qv::integer_value(std::string_view(base).substr(sx + 9));
    const std::string last_trailer = base.substr(base.find("<<", base.rfind("trailer")));
    long size = qv::integer_value(qv::dict_value(last_trailer, "Size"));
    const std::string root = qv::dict_value(last_trailer, "Root");

    std::string out = base;
    std::map<long, std::string> table;
    for (const auto& [number, body] : objects) {
        // Taken before the object is appended; out starts as the base, so this counts from the
        // file's start.
        table[number] = entry(static_cast<long>(out.size()), 0, 'n');
        out += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
        // /Size stays one above the highest number: 6 in the base and a new object 9 give 10.
        size = std::max(size, number + 1);
    }
    for (const long number : freed) {
        // A number both given and freed ends up free, as this loop runs later.
        table[number] = entry(0, 1, 'f');
        size = std::max(size, number + 1);
    }
    const long at = static_cast<long>(out.size());
    out += "xref\n";
    for (const auto& [number, line] : table)
        out += std::to_string(number) + " 1\n" + line;
    out += "trailer\n<</Size " + std::to_string(size) + " /Root " + root + " /Prev " + std::to_string(prev) +
           ">>\nstartxref\n" + std::to_string(at) + "\n%%EOF\n";
    return out;
}


} // namespace qvtest
