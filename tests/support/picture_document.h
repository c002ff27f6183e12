#pragma once
// A document of large pictures, as scanners and photo books make them, for
// the memory a pass takes: each page shows one uncompressed picture of its
// own, and the file is written in one of the forms of cross-reference data.
#include <string>

namespace qvtest {

// How the file lists its objects: a classic table, a cross-reference stream,
// or a hybrid file (a table whose trailer names, by /XRefStm, a stream that
// lists the same objects).
enum class xref_form { table, stream, hybrid };
const char* xref_form_name(xref_form form);

// Writes the document at `path`: catalog 1, page tree 2 (its /MediaBox
// width x height handed down), then for each page its page object, its
// content (the picture across the page's width) and its picture (side x side
// RGB pixels of one grey, which holds no digit: a search of a picture's data
// for an object's number runs to its end). The data go straight to the file,
// so a test holds one picture at a time. False when the file cannot be written.
bool write_picture_document(const std::string& path, int pages, long side, xref_form form, int width = 612,
                            int height = 792);

} // namespace qvtest
