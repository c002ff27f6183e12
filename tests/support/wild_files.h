#pragma once
// Files as writers in the wild make them, for the forms of cross-reference
// data and streams that readers must follow: each has two 200 x 300 pages
// that carry corner marks and a word in Helvetica, so a page lost, misread or
// drawn blank shows in a rendering and in the words pdftotext finds. Each is
// qpdf-clean.
#include <string>

namespace qvtest {

// A content stream whose /Length is kept in an object stream and whose data
// hold "endstream" in a comment, with the word "Afterwards" and drawing after it.
std::string wild_length_in_object_stream();

// Eight cross-reference streams in a chain, one for each /W ([1 2 1] and
// [1 3 2]) at each /Columns (one entry, 5, 11 and 55 bytes), all under one
// predictor: 2 (TIFF), or 12 with every PNG row of tag `tag` (0-4). Each
// section lists its own entry and one object the pages need, among free
// entries that fill its rows.
std::string wild_predicted_sections(int predictor, int tag);

// A hybrid-reference file: a classic table whose trailer names a
// cross-reference stream (/XRefStm) that alone lists the pages, kept in an
// object stream. The table does not list the stream itself; its own row
// puts it `shift` bytes away from where it stands (0: right).
std::string wild_hybrid_reference(long shift);

// Page content under FlateDecode with a predictor: PNG rows of every tag, two
// bytes a pixel, on page 1; TIFF rows of three colours, its parameters in an
// array beside a filter array, on page 2.
std::string wild_content_under_predictors();

// Page content under FlateDecode with a predictor whose parameters are held
// in objects of their own: page 1 under `predictor` (2, TIFF, three colours;
// 15, PNG rows of every tag, two colours), its /DecodeParms giving `held`
// ("Columns" or "Predictor") as a reference to an object whose number is no
// likely value of it; page 2 with its /Filter, its /DecodeParms array and
// the array's dictionary each in an object of its own.
std::string wild_held_predictor_parms(int predictor, const std::string& held);

// Page content under FlateDecode whose parameters name an object the file
// does not hold, which PDF reads as null: page 1's /DecodeParms is such a
// reference, page 2's /DecodeParms an array holding one beside its /Filter
// array. Both pages are plain Flate.
std::string wild_missing_decode_parms();

// An incremental update, itself a cross-reference stream, that gives the
// number of the older section's cross-reference stream to a live object:
// the resources (the font) both pages now name.
std::string wild_reused_xref_stream_number();

// A file whose only cross-reference section is a stream that page 1 names
// under a key of no meaning to the page (as a damaged producer may write):
// the stream is the input's own index, which no output copies, so no output
// may keep the reference.
std::string wild_page_naming_xref_stream();

} // namespace qvtest
