#pragma once
// A writer built only from the shared writing steps: the reader's catalog
// rewrite, each input page as a form drawn on a new page of its size, the
// output frame. It is what the stamping tools do without marks of their own.
#include <string>

#include "pdf/writer.h"

namespace qvtest {

class stamp_writer : public qv::pdf_writer {
public:
    using qv::pdf_writer::pdf_writer;

    // One input, as a tool's write_pdf ("_shapes.pdf" beside it); true when the output was written.
    bool write_pdf(const std::string& input, qv::output_run& run, qv::copy_rule& rule);
    bool write_pdf(const std::string& input, qv::output_run& run);
};

} // namespace qvtest
