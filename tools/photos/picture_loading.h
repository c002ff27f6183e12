#pragma once
// The picture file types of photo preparation and its one picture loader.
// Every photo the tool reads goes through open_picture: by content (a turned
// PNG holds JPEG data under its old name), with the Exif orientation applied,
// into a picture whose pixels can be read and written whatever the file held.
#include <optional>
#include <string>

#include <QImage>

#include "pdf/text_utils.h"
#include "ui/picture_loader.h"

namespace qv::photos {

struct image_types {
    file_type jpeg;
    file_type png;
    file_type tiff;
};

// The three picture file types, JPEG, PNG and TIFF (created on first use).
const image_types& image_file_types();
// "image/jpeg;image/png;image/tiff;"
std::string all_image_file_types();
// True when the file name has an extension of one of the three types (ignoring case).
bool is_picture_file_name(const std::string& file_name);

// The loader lives in ui/, where variable data reaches it too.
using qv::open_picture;
using qv::picture_memory_limit_mb;

// "<name> cannot be read as a picture."
std::string unreadable_picture_message(const std::string& file_name);

// Tells "<name> is too large a picture (W x H pixels)." and returns true when
// the file's header gives more pixels than the loader decodes; nothing of the
// picture is decoded to judge it.
bool refused_as_too_large(const std::string& path, const std::string& file_name);

// A picture's horizontal resolution in whole dots per inch.
int horizontal_resolution(const QImage& picture);

} // namespace qv::photos
