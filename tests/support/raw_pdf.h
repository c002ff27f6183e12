#pragma once
// Hand-made PDF files for what pdf_builder does not write: objects placed one
// by one, classic sections and cross-reference streams appended as updates.
#include <map>
#include <string>
#include <vector>

namespace qvtest {

// A file body: the header line and the objects, with the offset of each.
struct raw_pdf {
    std::string bytes;
    std::map<long, long> offset;

    // Appends "N 0 obj" body "endobj" and records its offset.
    raw_pdf& add(long number, const std::string& body);
    // Appends a classic section ("xref", the table text, "trailer", the
    // dictionary) and the startxref lines; returns the section's offset.
    long add_table(const std::string& table, const std::string& trailer);
    // Appends a cross-reference stream object and the startxref lines; returns its offset.
    long add_xref_stream(long number, const std::string& object_text);
};

raw_pdf pdf_start(const std::string& header = "%PDF-1.5");

// How the rows of a cross-reference stream are written: as they are, as PNG
// Up rows (tag 2, or the tags given), or with the TIFF predictor (each byte
// less the one before it in its row).
enum class xref_predictor { none, png_up, tiff };

// A complete cross-reference stream object text. Rows are {kind, field 2, field 3};
// W is given as text such as "1 2 1"; a predictor goes with its /DecodeParms;
// `extra` goes into the dictionary (e.g. "/Prev 123 /Root 1 0 R").
struct xref_row {
    int kind;
    long field2;
    long field3;
};
std::string xref_stream_object(const std::vector<xref_row>& rows, const std::string& w, xref_predictor predictor,
                               const std::string& extra, const std::vector<int>& tags = {});
// The same with PNG Up rows when `png_up` is set.
inline std::string xref_stream_object(const std::vector<xref_row>& rows, const std::string& w, bool png_up,
                                      const std::string& extra, const std::vector<int>& tags = {})
{
    return xref_stream_object(rows, w, png_up ? xref_predictor::png_up : xref_predictor::none, extra, tags);
}

} // namespace qvtest
