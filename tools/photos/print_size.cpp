/*
 * Interprets the typed print size: one function converts a length with a unit to millimetres, the
 * other derives the whole-millimetre sides and a preview canvas of the same proportions, 200 wide
 * or 250 high.
 */
#include "tools/photos/print_size.h"

#include <cctype>

#include "pdf/toolkit.h"
#include "pdf/units.h"
#include "tools/photos/crop.h"

namespace qv::photos {

std::optional<std::string> millimetre_text(const std::string& typed)
{
    std::string ending = typed.size() < 2 ? typed : typed.substr(typed.size() - 2);
    for (char& c : ending)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A bare number such as "100" gives nothing; the unit must be the last two characters, in
    // either case.
    if (ending != "in" && ending != "mm" && ending != "cm")
        return std::nullopt;
    return parse_length(typed, "mm");
}

std::optional<print_frame> print_frame_of(const std::string& width_text, const std::string& height_text)
{
    const double width_mm = number_value(width_text), height_mm = number_value(height_text);
    const auto ow = truncated(width_mm);
    const auto oh = truncated(height_mm);
    if (!ow || !oh)
        return std::nullopt;
    print_frame frame{*ow, *oh, width_mm, height_mm, std::nullopt, std::nullopt};
    // ow / oh with IEEE infinities for a zero height; 0 / 0 compares false.
    const bool wide = *oh == 0 ? *ow > 0 : static_cast<double>(*ow) / *oh > 0.8;
    std::optional<int> w, h;
    // 150 x 100 mm has ratio 1.5 and gives 200 x 133; 100 x 150 has 0.67 and gives 166 x 250.
    if (wide) {
        w = 200;
        h = *ow == 0 ? std::nullopt : truncated((200.0 / *ow) * *oh);
    } else {
        h = 250;
        w = *oh == 0 ? std::nullopt : truncated((250.0 / *oh) * *ow);
    }
    // Without a usable canvas the frame is still returned, with both canvas sides unset, as for 0
    // x 0. A positive width with zero height does pass, as 200 x 0.
    if (w && h && *w >= 0 && *h >= 0) {
        frame.canvas_width = w;
        frame.canvas_height = h;
    }
    return frame;
}

} // namespace qv::photos
