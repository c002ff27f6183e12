#include "tools/photos/picture_loading.h"

#include <cmath>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QImageReader>

namespace qv::photos {

const image_types& image_file_types()
{
    static const image_types types = {
        {"image/jpeg", {".jfif", ".jpe", ".jpeg", ".jpg"}, "JPEG", "prvw", "public.jpeg", ""},
        {"image/png", {".png"}, "PNGf", "ogle", "public.png", ""},
        {"image/tiff", {".jfx", ".tif", ".tiff"}, "TIFF", "????", "public.tiff", ""},
    };
    return types;
}

std::string all_image_file_types()
{
    const auto& t = image_file_types();
    return t.jpeg.name + ";" + t.png.name + ";" + t.tiff.name + ";";
}

bool is_picture_file_name(const std::string& file_name)
{
    const auto& t = image_file_types();
    return t.jpeg.matches(file_name) || t.png.matches(file_name) || t.tiff.matches(file_name);
}

std::optional<QImage> open_picture(const std::string& path)
{
    // Qt's default limit (128 MB in Qt 6.4) refuses photos above about 33 megapixels.
    if (QImageReader::allocationLimit() < picture_memory_limit_mb)
        QImageReader::setAllocationLimit(picture_memory_limit_mb);
    // Only a regular file is opened, without blocking: a FIFO or a device
    // named like a photo would otherwise hold the window for good.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QFile file;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    QImage picture = reader.read();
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

std::string unreadable_picture_message(const std::string& file_name)
{
    return file_name + " cannot be read as a picture.";
}

int horizontal_resolution(const QImage& picture)
{
    return static_cast<int>(std::lround(picture.dotsPerMeterX() * 0.0254));
}

} // namespace qv::photos
