/*
 * Settles by extension which file names count as pictures, and judges a photo's size from its
 * header before anything is decoded. The type table is built on first use and shared afterwards,
 * so references to it stay valid until the program ends.
 */
#include "tools/photos/picture_loading.h"

#include <cmath>
#include <filesystem>

#include "pdf/dialogs.h"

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

std::string unreadable_picture_message(const std::string& file_name)
{
    return file_name + " cannot be read as a picture.";
}

bool refused_as_too_large(const std::string& path, const std::string& file_name)
{
    const std::optional<QSize> size = picture_header_size(path);
    // A header that gives no size is not refused here; in show_photo the read that follows
    // decides.
    if (!size || !too_large_picture(*size))
        return false;
    show_message(too_large_picture_message(file_name, *size));
    return true;
}

int horizontal_resolution(const QImage& picture)
{
    // Rounded because 300 dpi is held as 11811 dots per metre, which gives 299.9994; truncating
    // would report 299.
    return static_cast<int>(std::lround(picture.dotsPerMeterX() * 0.0254));
}

} // namespace qv::photos
