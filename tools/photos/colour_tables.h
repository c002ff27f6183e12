#pragma once
// The colour adjustments as 256-entry channel tables, applied in one pass
// over the picture's scan lines. Each table maps a channel value 0..255 to
// its new value 0..255.
#include <array>
#include <cstdint>

class QImage;

namespace qv::photos {

using channel_table = std::array<std::uint8_t, 256>;

// i + b, limited to 0..255.
channel_table brightness_table(int b);
// F (i - 128) + 128 cut toward zero and limited to 0..255, with
// F = ((c + 255) 259) / ((259 - c) 255).
channel_table contrast_table(int c);
// 255 - i.
channel_table inversion_table();

// Maps the red, green and blue values of every pixel through their tables;
// alpha stays. The picture is RGB32 or ARGB32.
void apply_tables(QImage& picture, const channel_table& red, const channel_table& green,
                  const channel_table& blue);

} // namespace qv::photos
