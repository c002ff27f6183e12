#pragma once
// A CMYK JPEG's samples as they are stored, read with libjpeg: Qt 6.4's reader
// hands out only RGB, converted by a formula of its own, so a photo whose
// profile says how its inks print is decoded here and its samples turned
// into sRGB through that profile.
#include <QByteArray>
#include <QImage>
#include <QRect>

#include "ui/profile_colours.h"

namespace qv {

// The part `clip` of the four-component JPEG in `data` (in pixels of the
// picture as stored, its edges on whole steps of `shrink`; the whole picture
// when `clip` is null), shrunk `shrink` (1, 2, 4 or 8) times on each side
// while it is decoded, as RGB32 at the file's resolution, its samples turned
// by `colours` (made for inverted samples when the file has an Adobe
// segment). A null picture when libjpeg cannot decode it, the frame has not
// four components, or the picture is larger than the reader's allocation
// limit. `warned` tells whether libjpeg warned of damaged data on the way.
QImage read_cmyk_jpeg(const QByteArray& data, const srgb_conversion& colours, const QRect& clip, int shrink,
                      bool& warned);

} // namespace qv
