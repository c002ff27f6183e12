#pragma once
// Hand-made PDF files for what pdf_builder does not write: objects placed one
// by one, classic sections and cross-reference streams appended as updates.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/encoders.h"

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
    // The text of a classic table (for add_table) listing object 0 as the
    // head of the free list and each given number in use at its recorded
    // offset, or at the one `moved` gives it; runs of numbers make one subsection each.
    std::string table_of(const std::vector<long>& numbers, const std::map<long, long>& moved = {}) const;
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
// With a predictor form (support/encoders.h; its columns 0 for one entry a
// row), or none (a null form): the rows fill whole predictor rows.
std::string xref_stream_object(const std::vector<xref_row>& rows, const std::string& w,
                               const predictor_form* predictor, const std::string& extra);
std::string xref_stream_object(const std::vector<xref_row>& rows, const std::string& w, xref_predictor predictor,
                               const std::string& extra, const std::vector<int>& tags = {});
// The same with PNG Up rows when `png_up` is set.
inline std::string xref_stream_object(const std::vector<xref_row>& rows, const std::string& w, bool png_up,
                                      const std::string& extra, const std::vector<int>& tags = {})
{
    return xref_stream_object(rows, w, png_up ? xref_predictor::png_up : xref_predictor::none, extra, tags);
}

// An object stream holding the given (number, body) pairs, the bodies one after another.
std::string object_stream_object(const std::vector<std::pair<long, std::string>>& objects);

} // namespace qvtest
