#pragma once
// Colour picking and the touch-up disc on the working picture. Points that
// lie outside the photo are never read or written.
#include <optional>

#include <QColor>

class QImage;

namespace qv::photos {

// The colour of pixel (x, y); nothing when it lies outside the photo.
std::optional<QColor> picked_colour(const QImage& photo, int x, int y);

// The brush radius a touch-up uses: its typed value, at most the photo's
// larger side (a larger disc paints nothing more); 0 and below paint one pixel.
int touch_up_radius(double typed, const QImage& photo);

// Paints the pixels (x + i, y + j) with i * i + j * j <= r * r that lie on
// the photo (radius 0 or less: the pixel itself) in the colour; returns how
// many were painted.
long long touch_up(QImage& photo, int x, int y, int radius, const QColor& colour);

} // namespace qv::photos
