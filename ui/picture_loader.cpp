#include "ui/picture_loader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QImageReader>
#include <QTransform>

namespace qv {
namespace {

// Opens `path` only when it is a regular file, without blocking: a FIFO or a
// device named like a photo would otherwise hold the window for good.
bool open_regular(const std::string& path, QFile& file)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

QImageReader& prepared(QImageReader& reader)
{
    // Qt's default limit (128 MB in Qt 6.4) refuses photos above about 33 megapixels.
    if (QImageReader::allocationLimit() < picture_memory_limit_mb)
        QImageReader::setAllocationLimit(picture_memory_limit_mb);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    return reader;
}

// The Exif orientation of the turn and mirror the loader applied.
int exif_orientation(QImageIOHandler::Transformations turn)
{
    switch (turn) {
    case QImageIOHandler::TransformationMirror: return 2;
    case QImageIOHandler::TransformationRotate180: return 3;
    case QImageIOHandler::TransformationFlip: return 4;
    case QImageIOHandler::TransformationFlipAndRotate90: return 5;
    case QImageIOHandler::TransformationRotate90: return 6;
    case QImageIOHandler::TransformationMirrorAndRotate90: return 7;
    case QImageIOHandler::TransformationRotate270: return 8;
    default: return 1;
    }
}

// Maps a picture as stored onto the picture as shown, the way the reader
// turns it: mirror and flip first, then a quarter turn clockwise.
QTransform shown_from_stored(QSize stored, QImageIOHandler::Transformations turn)
{
    QTransform shown;
    if (turn & QImageIOHandler::TransformationMirror)
        shown *= QTransform(-1, 0, 0, 1, stored.width(), 0);
    if (turn & QImageIOHandler::TransformationFlip)
        shown *= QTransform(1, 0, 0, -1, 0, stored.height());
    if (turn & QImageIOHandler::TransformationRotate90)
        shown *= QTransform(0, 1, -1, 0, stored.height(), 0);
    return shown;
}

// Asks the reader for the part: the clip and scale it reads before it turns
// the picture are in the stored picture's pixels. The piece's place within
// the part's size goes to `offset`; false when the clip misses the picture.
bool ask_for_part(QImageReader& reader, const picture_part& part, QPoint& offset)
{
    const QSize stored = reader.size();
    if (stored.isEmpty() || part.clip.isEmpty() || part.size.isEmpty())
        return false;
    const QImageIOHandler::Transformations turn = reader.transformation();
    const QTransform shown = shown_from_stored(stored, turn);
    const QRect visible = part.clip.intersected(shown.mapRect(QRectF(QPointF(0, 0), QSizeF(stored))).toRect());
    if (visible.isEmpty())
        return false;
    // The piece's edges within the part's size, to whole pixels.
    const double sx = static_cast<double>(part.size.width()) / part.clip.width();
    const double sy = static_cast<double>(part.size.height()) / part.clip.height();
    const auto edge = [](int from, double scale) { return static_cast<int>(std::lround(from * scale)); };
    const int left = edge(visible.left() - part.clip.left(), sx);
    const int top = edge(visible.top() - part.clip.top(), sy);
    const QSize scaled(std::max(1, edge(visible.left() + visible.width() - part.clip.left(), sx) - left),
                       std::max(1, edge(visible.top() + visible.height() - part.clip.top(), sy) - top));
    reader.setClipRect(shown.inverted().mapRect(QRectF(visible)).toRect());
    reader.setScaledSize(turn & QImageIOHandler::TransformationRotate90 ? scaled.transposed() : scaled);
    offset = QPoint(left, top);
    return true;
}

// A JPEG's scans end with the end-of-image marker, which entropy-coded data
// never hold; the decoder fills a picture cut short with grey and only warns.
bool jpeg_data_complete(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t scan = bytes.find("\xFF\xDA");
    return scan != std::string::npos && bytes.find("\xFF\xD9", scan + 2) != std::string::npos;
}

} // namespace

std::optional<QImage> open_picture(const std::string& path, const std::optional<picture_part>& part)
{
    QFile file;
    if (!open_regular(path, file))
        return std::nullopt;
    QImageReader reader(&file);
    QPoint offset;
    if (part && !ask_for_part(prepared(reader), *part, offset))
        return std::nullopt;
    QImage picture = prepared(reader).read();
    if (picture.isNull())
        return std::nullopt;
    // Palette, grey and 16-bit pictures cannot be painted pixel by pixel as
    // they come; the conversion keeps the resolution.
    const QImage::Format format = picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    if (picture.format() != format)
        picture.convertTo(format);
    if (picture.isNull())
        return std::nullopt;
    picture.setOffset(offset);
    return picture;
}

std::optional<QSize> picture_size(const std::string& path)
{
    QFile file;
    if (!open_regular(path, file))
        return std::nullopt;
    QImageReader reader(&file);
    const QSize stored = prepared(reader).size();
    if (stored.isEmpty())
        return std::nullopt;
    return reader.transformation() & QImageIOHandler::TransformationRotate90 ? stored.transposed() : stored;
}

picture_check check_picture(const std::string& path)
{
    picture_check check;
    QFile file;
    if (!open_regular(path, file))
        return check;
    QImageReader reader(&file);
    if (prepared(reader).read().isNull())
        return check;
    if (reader.format() == "jpeg" && !jpeg_data_complete(path))
        return check;
    check.readable = true;
    check.orientation = exif_orientation(reader.transformation());
    return check;
}

} // namespace qv
