#include "tools/photos/crop.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <QImage>
#include <QPainter>
#include <QRectF>

namespace qv::photos {
namespace {

// a / b in the IEEE sense (b = 0 gives an infinity or NaN), without dividing by zero.
double quotient(double a, double b)
{
    if (b != 0)
        return a / b;
    if (a == 0 || std::isnan(a))
        return std::numeric_limits<double>::quiet_NaN();
    return (a > 0) == !std::signbit(b) ? std::numeric_limits<double>::infinity()
                                       : -std::numeric_limits<double>::infinity();
}

bool fits_int(std::int64_t v)
{
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

} // namespace

std::optional<int> truncated(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double t = std::trunc(value);
    if (t < std::numeric_limits<int>::min() || t > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(t);
}

std::optional<crop_rect> crop_rectangle(const crop_settings& s)
{
    if (s.W <= 0 || s.H <= 0)
        return std::nullopt;
    const double W = s.W, H = s.H;
    // The print is at least as tall for its width as the photo unless the
    // ratio says otherwise: 0 / 0 is taken as taller, as the comparison reads.
    const bool height_fit = (s.mode == fit_mode::automatic &&
                             !(quotient(s.oh, s.ow) < quotient(H, W))) ||
                            s.mode == fit_mode::height;
    const double scale = s.zoom / 100.0 + 1;
    if (!(scale > 0))
        return std::nullopt;
    std::optional<int> cpw, cph;
    // The side across the fit is the photo's side in the print's proportions:
    // the product first, so that a photo of the print's shape gives its own
    // side exactly, and one of another shape a side within its own.
    // A side that is a whole number of pixels in exact arithmetic may come
    // out a rounding error below it (3000 x 101.6 / 152.4): it is whole.
    const auto side = [](double v) { return truncated(v + std::abs(v) * 1e-12); };
    if (height_fit) {
        cph = truncated(H / scale);
        cpw = side(quotient(H * s.ow, s.oh) / scale);
    } else {
        cpw = truncated(W / scale);
        cph = side(quotient(W * s.oh, s.ow) / scale);
    }
    if (!cpw || !cph || *cpw <= 0 || *cph <= 0)
        return std::nullopt;

    crop_rect r;
    r.cpw = *cpw;
    r.cph = *cph;
    // Positions are worked out in 64 bits and must come back into 32.
    std::int64_t cpl = 0, cpt = 0;
    const std::int64_t w = s.W, h = s.H;
    switch (s.verc) {
    case 1: cpl = -std::int64_t{s.hor}; break;
    case 3: cpl = w - r.cpw - s.hor; break;
    default: {
        const auto c = truncated(static_cast<double>(w - r.cpw) / 2 - s.hor);
        if (!c)
            return std::nullopt;
        cpl = *c;
    }
    }
    if (w < cpl + r.cpw)
        cpl = w - r.cpw;
    if (cpl < 0)
        cpl = 0;
    switch (s.horc) {
    case 1: cpt = s.ver; break;
    case 3: cpt = h - r.cph + s.ver; break;
    default: {
        const auto c = truncated(static_cast<double>(h - r.cph) / 2 + s.ver);
        if (!c)
            return std::nullopt;
        cpt = *c;
    }
    }
    if (cpt < 0)
        cpt = 0;
    if (h < cpt + r.cph)
        cpt = h - r.cph;
    if (!fits_int(cpl) || !fits_int(cpt) || !fits_int(cpl + r.cpw) || !fits_int(cpt + r.cph))
        return std::nullopt;
    r.cpl = static_cast<int>(cpl);
    r.cpt = static_cast<int>(cpt);
    return r;
}

std::optional<pixel_point> canvas_pixel(const crop_rect& crop, int CW, int CH, int x, int y)
{
    if (CW <= 0 || CH <= 0)
        return std::nullopt;
    const auto px = truncated(crop.cpl + (static_cast<double>(x) / CW) * crop.cpw);
    const auto py = truncated(crop.cpt + (static_cast<double>(y) / CH) * crop.cph);
    if (!px || !py)
        return std::nullopt;
    return pixel_point{*px, *py};
}

void draw_crop(QPainter& painter, const QImage& photo, const crop_rect& crop, const QRectF& target, int shrink)
{
    if (photo.isNull() || crop.cpw <= 0 || crop.cph <= 0 || target.isEmpty() || shrink < 1)
        return;
    const QRectF whole(crop.cpl, crop.cpt, crop.cpw, crop.cph);
    const QRectF source = whole.intersected(QRectF(0, 0, photo.width() * shrink, photo.height() * shrink));
    if (source.isEmpty())
        return;
    // The part of the crop that lies on the photo goes where it falls in the target.
    const double sx = target.width() / crop.cpw;
    const double sy = target.height() / crop.cph;
    const QRectF placed(target.left() + (source.left() - whole.left()) * sx,
                        target.top() + (source.top() - whole.top()) * sy, source.width() * sx,
                        source.height() * sy);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(placed, photo,
                      QRectF(source.left() / shrink, source.top() / shrink, source.width() / shrink,
                             source.height() / shrink));
    painter.restore();
}

} // namespace qv::photos
