#pragma once
// A CMYK JPEG's samples as they are stored, read with libjpeg: Qt 6.4's reader
// takes every CMYK JPEG's samples for inverted, as Photoshop writes them, and
// hands out only RGB made by a formula of its own. Here the samples are read
// as the file says (inverted only under an Adobe segment) and turned into
// sRGB through the photo's profile, or by the plain formula without one.
#include <cstdint>
#include <functional>

#include <QImage>
#include <QRect>

#include "ui/profile_colours.h"

namespace qv {

// The part `clip` of the four-component JPEG open on `fd` (`size` bytes; in
// pixels of the picture as stored, its edges on whole steps of `shrink`; the
// whole picture when `clip` is null; a side ending at the picture's edge
// may end within a step), shrunk `shrink` (1, 2, 4 or 8) times on
// each side while it is decoded, its samples turned by `colours` (made for
// inverted samples when the file has an Adobe segment). The file is read
// with pread a piece at a time as the decoder asks, never held whole. The
// picture is the RGB32 one `new_picture` makes for the part's size (a null
// one refuses the part), at the file's resolution. A null picture when
// libjpeg cannot decode the file or the frame has not four components.
// `warned` tells whether libjpeg warned of damaged data on the way.
QImage read_cmyk_jpeg(int fd, std::int64_t size, const srgb_conversion& colours, const QRect& clip, int shrink,
                      const std::function<QImage(QSize)>& new_picture, bool& warned);

} // namespace qv
