/*
 * Reads the metrics of the eight embedded fonts into one static array on the first call and hands
 * out pointers into it; callers must not free them.
 */
#include "tools/variable_data/variable_fonts.h"

#include <array>

namespace qv::variable {

const font_metrics* variable_font_metrics(int n)
{
    static const std::array<font_metrics, 8> metrics = [] {
        std::array<font_metrics, 8> all;
        for (const auto& font : embedded_fonts())
            all[static_cast<std::size_t>(font.number - 1)] = read_font_metrics(font.dictionary, font.descriptor);
        return all;
    }();
    if (n < 1 || n > 8)
        return nullptr;
    return &metrics[static_cast<std::size_t>(n - 1)];
}

} // namespace qv::variable
