#pragma once
// Text comparisons of the windows, which ignore case as the platform does.
#include <string>

namespace qv {

// Equal texts ignoring case, letters outside ASCII included.
bool same_text_ignoring_case(const std::string& a, const std::string& b);

} // namespace qv
