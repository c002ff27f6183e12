/*
 * Works out colour changes as lookup tables and runs a picture's pixels through them in place. The
 * arithmetic and clamping are done once per table, so the pixel loop only looks values up.
 */
#include "tools/photos/colour_tables.h"

#include <algorithm>
#include <cmath>

#include <QImage>

namespace qv::photos {

channel_table brightness_table(int b)
{
    channel_table t{};
    for (int i = 0; i < 256; ++i)
        t[i] = static_cast<std::uint8_t>(std::clamp(i + b, 0, 255));
    return t;
}

channel_table contrast_table(int c)
{
    // Within the slider's range 259 - c is never 0.
    c = std::clamp(c, -255, 255);
    // c = 0 gives a factor of 1 and changes nothing; c = -255 gives 0 and turns every value into
    // 128; c = 255 gives 129.5, so 127 becomes 0 and 129 becomes 255.
    const double factor = ((c + 255.0) * 259.0) / ((259.0 - c) * 255.0);
    channel_table t{};
    for (int i = 0; i < 256; ++i) {
        const double v = std::trunc(factor * (i - 128) + 128);
        t[i] = static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0));
    }
    return t;
}

channel_table inversion_table()
{
    channel_table t{};
    for (int i = 0; i < 256; ++i)
        t[i] = static_cast<std::uint8_t>(255 - i);
    return t;
}

void apply_tables(QImage& picture, const channel_table& red, const channel_table& green, const channel_table& blue)
{
    // The loop reads each pixel as one 32-bit QRgb, so a picture in another format is left
    // unchanged.
    if (picture.format() != QImage::Format_RGB32 && picture.format() != QImage::Format_ARGB32)
        return;
    const int w = picture.width();
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb p = line[x];
            line[x] = qRgba(red[qRed(p)], green[qGreen(p)], blue[qBlue(p)], qAlpha(p));
        }
    }
}

} // namespace qv::photos
