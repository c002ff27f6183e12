/*
 * Builds PDF text piece by piece, so a test decides which objects, tables and streams a file holds
 * and in what order. pdf_start gives the header, add appends objects and records where each
 * begins, and table_of turns those offsets into the text that add_table appends. The stream
 * builders return only an object's text, which the caller then places with add or add_xref_stream.
 * Offsets count from the first byte of `bytes`, so text is only ever appended.
 */
#include "support/raw_pdf.h"

#include "pdf/filters.h"
#include "pdf/toolkit.h"

namespace qvtest {

namespace {

// Writes the highest byte first: 300 in 2 bytes gives 1, 44. A width of 0 writes nothing, and a
// value too large for its width loses its high bytes.
void put_big_endian(std::string& out, long value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out += static_cast<char>((static_cast<unsigned long>(value) >> (8 * i)) & 0xFF);
}

} // namespace

raw_pdf pdf_start(const std::string& header)
{
    raw_pdf f;
    f.bytes = header + "\n%\xE2\xE3\xCF\xD3\n";
    return f;
}

raw_pdf& raw_pdf::add(long number, const std::string& body)
{
    // Taken before anything is appended, so it points at the object's number. Adding the same
    // number again keeps only the later offset.
    offset[number] = static_cast<long>(bytes.size());
    // Appended piece by piece: a body of many megabytes is copied once.
    bytes += std::to_string(number);
    bytes += " 0 obj\n";
    bytes += body;
    bytes += "\nendobj\n";
    return *this;
}

long raw_pdf::add_table(const std::string& table, const std::string& trailer)
{
    const long at = static_cast<long>(bytes.size());
    bytes += "xref\n" + table + "trailer\n" + trailer + "\nstartxref\n" + std::to_string(at) + "\n%%EOF\n";
    return at;
}

long raw_pdf::add_xref_stream(long number, const std::string& object_text)
{
    const long at = static_cast<long>(bytes.size());
    add(number, object_text);
    bytes += "startxref\n" + std::to_string(at) + "\n%%EOF\n";
    return at;
}

std::string raw_pdf::table_of(const std::vector<long>& numbers, const std::map<long, long>& moved) const
{
    // The map sorts the numbers and drops duplicates. A number that was never added and is not in
    // `moved` makes offset.at throw.
    std::map<long, long> entries = {{0, -1}};
    for (const long n : numbers)
        entries[n] = moved.count(n) ? moved.at(n) : offset.at(n);
    auto line = [](long at, const char* generation, char kind) {
        const std::string digits = std::to_string(at);
        // Each entry must be exactly 20 bytes, hence the space before the newline: 1234 becomes
        // "0000001234 00000 n ".
        return std::string(10 - digits.size(), '0') + digits + " " + generation + " " + kind + " \n";
    };
    std::string table;
    for (auto it = entries.begin(); it != entries.end();) {
        auto end = it;
        long count = 0;
        // Extends the run while numbers follow on: 1, 2 and 5 give the subsections "0 3" and "5
        // 1".
        while (end != entries.end() && end->first == it->first + count) {
            ++end;
            ++count;
        }
        table += std::to_string(it->first) + " " + std::to_string(count) + "\n";
        for (; it != end; ++it)
            table += it->first == 0 ? line(0, "65535", 'f') : line(it->second, "00000", 'n');
    }
    return table;
}

std::string xref_stream_object(const std::vector<xref_row>& rows, const std::string& w,
                               const predictor_form* predictor, const std::string& extra)
{
    const std::vector<std::string> widths = qv::fields(w);
    const int w1 = static_cast<int>(qv::integer_value(widths.at(0)));
    const int w2 = static_cast<int>(qv::integer_value(widths.at(1)));
    const int w3 = static_cast<int>(qv::integer_value(widths.at(2)));
    std::string data;
    for (const xref_row& row : rows) {
        put_big_endian(data, row.kind, w1);
        put_big_endian(data, row.field2, w2);
        put_big_endian(data, row.field3, w3);
    }
    std::string parms;
    if (predictor) {
        predictor_form form = *predictor;
        // One entry a row: W "1 2 1" gives 4 columns.
        if (form.columns == 0)
            form.columns = w1 + w2 + w3;
        data = predicted(data, form);
        parms = " /DecodeParms <</Columns " + std::to_string(form.columns) + " /Predictor " +
                std::to_string(form.predictor) + ">>";
    }
    const std::string packed = qv::flate_encode(data);
    return "<</Type /XRef /W [" + w + "] /Filter /FlateDecode /Length " + std::to_string(packed.size()) + parms + " " +
           extra + ">>\nstream\n" + packed + "\nendstream";
}

std::string xref_stream_object(const std::vector<xref_row>& rows, const std::string& w, xref_predictor predictor,
                               const std::string& extra, const std::vector<int>& tags)
{
    if (predictor == xref_predictor::none)
        return xref_stream_object(rows, w, nullptr, extra);
    predictor_form form;
    form.predictor = predictor == xref_predictor::tiff ? 2 : 12;
    form.columns = 0;
    form.tags = tags;
    return xref_stream_object(rows, w, &form, extra);
}

std::string object_stream_object(const std::vector<std::pair<long, std::string>>& objects)
{
    std::string header;
    std::string bodies;
    for (const auto& [number, body] : objects) {
        // The offset counts from the first body, which /First locates: bodies "<<>>" for 4 and
        // "null" for 7 give the header "4 0 7 5 " and /First 8.
        header += std::to_string(number) + " " + std::to_string(bodies.size()) + " ";
        bodies += body + "\n";
    }
    const std::string data = header + bodies;
    const std::string packed = qv::flate_encode(data);
    return "<</Type /ObjStm /N " + std::to_string(objects.size()) + " /First " + std::to_string(header.size()) +
           " /Filter /FlateDecode /Length " + std::to_string(packed.size()) + ">>\nstream\n" + packed + "\nendstream";
}

} // namespace qvtest
