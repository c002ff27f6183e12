#pragma once
// The metrics of the eight embedded fonts as the variable-data tool measures
// text with them: first code, advance widths, ascent and descent.
#include "pdf/fonts.h"

namespace qv::variable {

// The metrics of font n (1 to 8), read from its texts once and kept for the
// program's life; nullptr for any other number.
const font_metrics* variable_font_metrics(int n);

} // namespace qv::variable
