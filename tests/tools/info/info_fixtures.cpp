/*
 * Builds the PDF bytes the information tool's tests read. Page trees go through the general
 * builder, while documents with a cross-reference stream are put together by hand: each object's
 * offset is noted just before the object is appended, the offsets become rows, and the rows are
 * packed into the closing stream. A whole document and an appended update share the same row
 * writer.
 */
#include "info_fixtures.h"

#include <algorithm>
#include <map>

#include "pdf/filters.h"

namespace infotest {

// Returns the builder and not the bytes, so a caller can still add objects or trailer entries.
// Without page entries the tree has empty /Kids and a /Count of 0.
qvtest::pdf_builder page_document(const std::vector<std::string>& page_entries, const std::string& tree_entries)
{
    qvtest::pdf_builder b;
    b.object(1, "<</Type /Catalog /Pages 2 0 R>>");
    std::string kids;
    for (std::size_t i = 0; i < page_entries.size(); ++i) {
        const int number = static_cast<int>(i) + 3;
        kids += std::to_string(number) + " 0 R ";
        b.object(number, "<</Type /Page /Parent 2 0 R " + page_entries[i] + ">>");
    }
    // Comes after the pages because its /Kids list is gathered while they are added.
    b.object(2, "<</Type /Pages /Kids [" + kids + "] /Count " + std::to_string(page_entries.size()) + " " +
                    tree_entries + ">>");
    return b;
}

namespace {

// Kind 1 is an object at offset `second` with generation `third`; kind 2 is packed in object
// stream `second` at index `third`; kind 0 is free.
struct row {
    int kind;
    long second;
    long third;
};

// The rows' numbers run from 0 to the highest, absent ones free; with
// `indexed`, only the listed numbers, each in a subsection of its own.
std::string xref_section(const std::map<long, row>& rows, long number, bool indexed, const std::string& entries)
{
    std::string table;
    std::string index;
    auto put = [&](long n, const row& r) {
        table += static_cast<char>(r.kind);
        // Numbers go high byte first, to match /W [1 4 2]: an offset of 300 becomes 0 0 1 44.
        for (int shift = 24; shift >= 0; shift -= 8)
            table += static_cast<char>((r.second >> shift) & 0xFF);
        table += static_cast<char>((r.third >> 8) & 0xFF);
        table += static_cast<char>(r.third & 0xFF);
        index += std::to_string(n) + " 1 ";
    };
    // Needs at least one row; both callers enter the section's own row first.
    const long size = rows.rbegin()->first + 1;
    for (long n = 0; n < size; ++n) {
        const auto it = rows.find(n);
        if (it != rows.end())
            put(n, it->second);
        else if (!indexed)
            put(n, row{0, 0, n == 0 ? 65535 : 0});
    }
    const std::string data = qv::flate_encode(table);
    return std::to_string(number) + " 0 obj\n<</Type /XRef /Size " + std::to_string(size) + " /W [1 4 2] " +
           (indexed ? "/Index [" + index + "] " : "") + entries + " /Filter /FlateDecode /Length " +
           std::to_string(data.size()) + ">>\nstream\n" + data + "\nendstream\nendobj\n";
}

} // namespace

std::string xref_stream_document::build() const
{
    std::map<long, row> rows;
    std::string out = header + "\n%\xE2\xE3\xCF\xD3\n";
    for (const plain_object& o : plain) {
        rows[o.number] = {1, static_cast<long>(out.size()), o.generation};
        out += std::to_string(o.number) + " " + std::to_string(o.generation) + " obj\n" + o.body + "\nendobj\n";
    }
    if (!packed.empty()) {
        std::string pairs;
        std::string bodies;
        for (std::size_t k = 0; k < packed.size(); ++k) {
            pairs += std::to_string(packed[k].number) + " " + std::to_string(bodies.size()) + " ";
            bodies += packed[k].body + "\n";
            // The index within the stream, from 0, not the byte offset, which stands in `pairs`.
            rows[packed[k].number] = {2, stream_number, static_cast<long>(k)};
        }
        // An index one past the last packed object, so the lookup finds nothing there.
        for (const long n : lost)
            rows[n] = {2, stream_number, static_cast<long>(packed.size())};
        const std::string data = qv::flate_encode(pairs + bodies);
        rows[stream_number] = {1, static_cast<long>(out.size()), 0};
        out += std::to_string(stream_number) + " 0 obj\n<</Type /ObjStm /N " + std::to_string(packed.size()) +
               " /First " + std::to_string(pairs.size()) + " /Filter /FlateDecode /Length " +
               std::to_string(data.size()) + ">>\nstream\n" + data + "\nendstream\nendobj\n";
    }
    const long xref_offset = static_cast<long>(out.size());
    // The section lists itself, so its row must exist before the table is made.
    rows[xref_number] = {1, xref_offset, 0};
    out += xref_section(rows, xref_number, false, "/Root " + std::to_string(root) + " 0 R " + trailer_extra);
    out += "startxref\n" + std::to_string(xref_offset) + "\n%%EOF\n";
    return out;
}

std::string append_stream_update(const std::string& base, const std::vector<plain_object>& objects,
                                 const std::vector<long>& freed, long xref_number, long root)
{
    const std::size_t sx = base.rfind("startxref");
    const std::string prev = std::to_string(std::stol(base.substr(sx + 10)));
    std::string out = base;
    std::map<long, row> rows;
    for (const plain_object& o : objects) {
        rows[o.number] = {1, static_cast<long>(out.size()), o.generation};
        out += std::to_string(o.number) + " " + std::to_string(o.generation) + " obj\n" + o.body + "\nendobj\n";
    }
    // Comes after the objects, so a number given in both lists ends up free.
    for (const long n : freed)
        rows[n] = {0, 0, 1};
    const long xref_offset = static_cast<long>(out.size());
    rows[xref_number] = {1, xref_offset, 0};
    // Lists just the changed numbers, so the others are still looked up through /Prev: changing
    // object 3 with section 6 gives /Index [3 1 6 1 ].
    out += xref_section(rows, xref_number, true, "/Root " + std::to_string(root) + " 0 R /Prev " + prev);
    return out + "startxref\n" + std::to_string(xref_offset) + "\n%%EOF\n";
}

} // namespace infotest
