#pragma once
// A document whose numbers in use are far apart, written by hand because the
// PDF builder lists every number up to the highest.
#include <string>

namespace qvtest {

// One 200 x 300 page (catalog 1, page tree 2, page 3) whose content stream is
// object `big`; the classic table lists the numbers in use in two
// subsections, "0 4" and "big 1", and /Size is big + 1.
std::string document_with_high_number(long big, const std::string& content);

} // namespace qvtest
