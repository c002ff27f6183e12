#pragma once
// CMYK colour text, as the colour popups and the CMYK dialog write it and as
// settings files, data files and table cells carry it: four numbers from 0 to
// 1 separated by blanks ("0 0 0 1" is black), or "None" for no colour.
#include <optional>
#include <string>
#include <string_view>

namespace qv {

struct cmyk_colour {
    bool none = false; // "None": nothing is drawn with it
    double c = 0;
    double m = 0;
    double y = 0;
    double k = 0;
};

// The colour a text names: "None" in any letter case, or exactly four plain
// numbers from 0 to 1 (blanks around and between them); nothing for any other
// text, so that a caller can refuse it before anything is written.
std::optional<cmyk_colour> parse_cmyk(std::string_view text);

// The four numbers as content text ("0 0 0 1"), each at most 15 significant
// digits; "" for "None".
std::string cmyk_numbers_text(const cmyk_colour& colour);

} // namespace qv
