#pragma once
// Checks the frame of a written output byte by byte: header line, objects,
// one classic cross-reference table with 20-byte entries, a trailer with
// /Size and /Root only, startxref pointing at "xref", "%%EOF" as the last bytes.
#include <gtest/gtest.h>

#include <string>

namespace qvtest {

::testing::AssertionResult output_frame_ok(const std::string& bytes, const std::string& header = "%PDF-1.4");

} // namespace qvtest
