#pragma once
// Colour texts: a colour is "None" (any letter case), which draws nothing, or
// four numbers from 0 to 1 separated by blanks ("0 0 0 1" is black). Anything
// else is refused before a run writes, so a colour can never add operators.
#include <string_view>

namespace qv {

// "None" in any letter case, blanks around it allowed.
bool is_none_color(std::string_view text);

// Four plain decimal numbers ("1", ".25", "0.5") from 0 to 1, separated by
// blanks: the only colour text that may be written into content.
bool is_cmyk_color(std::string_view text);

} // namespace qv
