#pragma once
// Small three-page documents, each page with words of its own in Helvetica,
// written with each form of cross-reference data and damaged one way at a
// time, as files from the wild are damaged: for tests that every tool reads
// one such file the way MuPDF's repair reads it.
#include <string>
#include <vector>

namespace qvtest {

// How the cross-reference data are written: a classic table; one
// cross-reference stream; the dictionaries in an object stream under a
// cross-reference stream; a hybrid file (a classic table for the streams,
// its /XRefStm listing what the object stream holds).
enum class xref_form { table, stream, packed, hybrid };

struct damaged_file {
    std::string what;
    std::string bytes;
    // The file before its damage, where the reading every tool owes it is
    // that file's and not what the installed MuPDF's repair makes of the
    // damage: an update's plain object written after the object stream that
    // held its older copy, which that repair lets the older copy override
    // (later MuPDF keeps the newer object). "" elsewhere.
    std::string twin = {};
    // The bytes of the file the document carries as an attachment ("inner.pdf"):
    // every output that keeps it keeps it whole. "" where it carries none.
    std::string attached = {};
};

// Every damage that applies to the form, each on its own copy of the document.
std::vector<damaged_file> damaged_files(xref_form form);

} // namespace qvtest
