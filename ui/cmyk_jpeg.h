#pragma once
// A JPEG's part read with libjpeg, shrunk while it is decoded. A CMYK JPEG
// is always read here: Qt 6.4's reader takes every CMYK JPEG's samples for
// inverted, as Photoshop writes them, and hands out only RGB made by a
// formula of its own; here the samples are read as the file says (inverted
// only under an Adobe segment) and turned into sRGB through the photo's
// profile, or by the plain formula without one. An RGB or grey JPEG's part
// is read here too: Qt's reader shrinks only a clip whose sides divide by
// the shrink, where libjpeg gives the last step of a side that does not
// divide a pixel of its own, as at any picture's edge.
#include <cstdint>
#include <functional>

#include <QImage>
#include <QRect>

#include "ui/profile_colours.h"

namespace qv {

// The part `clip` of the JPEG open on `fd` (`size` bytes; in pixels of the
// picture as stored, its edges on whole steps of `shrink`; the whole
// picture when `clip` is null; a side ending at the picture's edge may end
// within a step), shrunk `shrink` (1, 2, 4 or 8) times on each side while
// it is decoded. A four-component frame's samples are turned by `colours`
// (made for inverted samples when the file has an Adobe segment; it must be
// given) into RGB32; a three-component frame's come as libjpeg makes RGB of
// them, in RGB32, and a one-component frame's in Grayscale8. The file is
// read with pread a piece at a time as the decoder asks, never held whole.
// The picture is the one `new_picture` makes for the part's size and that
// format (a null one refuses the part), at the file's resolution. A null
// picture when libjpeg cannot decode the file, or the frame has 2 or more
// than 4 components, or 4 and no `colours`. `warned` tells whether libjpeg
// warned of damaged data on the way.
QImage read_jpeg_part(int fd, std::int64_t size, const srgb_conversion* colours, const QRect& clip, int shrink,
                      const std::function<QImage(QSize, QImage::Format)>& new_picture, bool& warned);

} // namespace qv
