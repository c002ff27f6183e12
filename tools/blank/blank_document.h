#pragma once
// The blank-document tool without its window: a new document of identical
// blank pages, saved where the user chooses.
#include <string>

#include "pdf/output.h"
#include "pdf/writer.h"

namespace qv {

// The texts of the blank-document window's fields; the lengths are millimetres.
struct blank_document_settings {
    std::string page_width = "320";
    std::string page_height = "475";
    std::string page_nos = "1";
};

// Writes the document of `pages` pages of width x height millimetres to
// `path`: catalog 1, page tree 2, pages 3 onwards. False after a message when
// the file could not be written.
bool write_blank_document(pdf_writer& writer, const std::string& path, double width_mm, double height_mm, long pages,
                          output_run& run);

// The run of the action button: the fields are checked, the save dialog asks
// for the file, the document is written and reported, and opened when the
// user asked for it. A cancelled dialog writes nothing and shows nothing.
void run_blank_document(pdf_writer& writer, const blank_document_settings& fields);

} // namespace qv
