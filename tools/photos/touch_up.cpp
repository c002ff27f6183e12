#include "tools/photos/touch_up.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <QImage>

namespace qv::photos {

std::optional<QColor> picked_colour(const QImage& photo, int x, int y)
{
    if (!photo.valid(x, y))
        return std::nullopt;
    return QColor::fromRgb(photo.pixel(x, y));
}

int touch_up_radius(double typed, const QImage& photo)
{
    if (!(typed >= 1))
        return 0; // NaN, zero and negative values paint one pixel
    const double largest = std::max(photo.width(), photo.height());
    return static_cast<int>(std::min(std::trunc(typed), largest));
}

long long touch_up(QImage& photo, int x, int y, int radius, const QColor& colour)
{
    if (photo.isNull())
        return 0;
    const QRgb value = colour.rgba();
    if (radius <= 0) {
        if (!photo.valid(x, y))
            return 0;
        photo.setPixel(x, y, value);
        return 1;
    }
    const std::int64_t r = radius;
    const std::int64_t W = photo.width(), H = photo.height();
    // Only the columns and rows of the disc that lie on the photo are visited.
    const std::int64_t i_from = std::max(-r, -std::int64_t{x});
    const std::int64_t i_to = std::min(r, W - 1 - x);
    long long painted = 0;
    for (std::int64_t i = i_from; i <= i_to; ++i) {
        // The largest j with i * i + j * j <= r * r, in 64 bits.
        std::int64_t k = static_cast<std::int64_t>(std::sqrt(static_cast<double>(r * r - i * i)));
        while (k * k > r * r - i * i)
            --k;
        while ((k + 1) * (k + 1) <= r * r - i * i)
            ++k;
        const std::int64_t j_from = std::max(-k, -std::int64_t{y});
        const std::int64_t j_to = std::min(k, H - 1 - y);
        const int px = static_cast<int>(x + i);
        for (std::int64_t j = j_from; j <= j_to; ++j)
            photo.setPixel(px, static_cast<int>(y + j), value);
        if (j_to >= j_from)
            painted += j_to - j_from + 1;
    }
    return painted;
}

} // namespace qv::photos
