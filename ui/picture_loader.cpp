#include "ui/picture_loader.h"

#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QImageReader>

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

std::optional<QImage> open_picture(const std::string& path)
{
    QFile file;
    if (!open_regular(path, file))
        return std::nullopt;
    QImageReader reader(&file);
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
    return picture;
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
