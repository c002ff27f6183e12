#include "support/raw_pdf.h"

#include "pdf/filters.h"
#include "pdf/toolkit.h"

namespace qvtest {

namespace {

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
    offset[number] = static_cast<long>(bytes.size());
    bytes += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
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

std::string xref_stream_object(const std::vector<xref_row>& rows, const std::string& w, xref_predictor predictor,
                               const std::string& extra, const std::vector<int>& tags)
{
    const std::vector<std::string> widths = qv::fields(w);
    const int w1 = static_cast<int>(qv::integer_value(widths.at(0)));
    const int w2 = static_cast<int>(qv::integer_value(widths.at(1)));
    const int w3 = static_cast<int>(qv::integer_value(widths.at(2)));
    const std::size_t columns = static_cast<std::size_t>(w1 + w2 + w3);
    std::string data;
    std::string previous(columns, '\0');
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::string raw;
        put_big_endian(raw, rows[r].kind, w1);
        put_big_endian(raw, rows[r].field2, w2);
        put_big_endian(raw, rows[r].field3, w3);
        if (predictor == xref_predictor::tiff) {
            for (std::size_t c = 0; c < columns; ++c)
                data += static_cast<char>(static_cast<unsigned char>(raw[c]) -
                                          (c > 0 ? static_cast<unsigned char>(raw[c - 1]) : 0));
        } else if (predictor == xref_predictor::png_up) {
            data += static_cast<char>(r < tags.size() ? tags[r] : 2);
            for (std::size_t c = 0; c < columns; ++c)
                data += static_cast<char>(static_cast<unsigned char>(raw[c]) - static_cast<unsigned char>(previous[c]));
            previous = raw;
        } else {
            data += raw;
        }
    }
    const std::string packed = qv::flate_encode(data);
    std::string dict = "<</Type /XRef /W [" + w + "] /Filter /FlateDecode /Length " + std::to_string(packed.size());
    if (predictor != xref_predictor::none)
        dict += " /DecodeParms <</Columns " + std::to_string(columns) + " /Predictor " +
                (predictor == xref_predictor::tiff ? "2" : "12") + ">>";
    return dict + " " + extra + ">>\nstream\n" + packed + "\nendstream";
}

} // namespace qvtest
