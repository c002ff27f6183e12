#include "tools/photos/turning.h"

#include <cmath>

#include <QColorSpace>
#include <QImage>
#include <QPainter>

namespace qv::photos {

QImage turned_picture(const QImage& photo, double degrees)
{
    const int W = photo.width(), H = photo.height();
    QImage turned(H, W, QImage::Format_RGB32);
    if (turned.isNull() || photo.isNull())
        return QImage();
    turned.fill(Qt::white);
    // The pixels are drawn unchanged: the turned file keeps the photo's colour profile.
    turned.setColorSpace(photo.colorSpace());
    const double dx = std::trunc((H - W) / 2.0);
    const double dy = std::trunc((W - H) / 2.0);
    QPainter painter(&turned);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.translate(W / 2.0 + dx, H / 2.0 + dy);
    // Qt's positive angles already turn clockwise on a y-down surface.
    painter.rotate(std::isfinite(degrees) ? std::fmod(degrees, 360.0) : 0.0);
    painter.drawImage(QPointF(-W / 2.0, -H / 2.0), photo);
    return turned;
}

} // namespace qv::photos
