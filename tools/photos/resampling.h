#pragma once
// The one resampling of a photo into its prepared picture, whichever way it
// is saved: from the whole photo in memory, or from a piece its decoder
// already shrank by a power of two. Shrinking averages every photo pixel an
// output pixel covers, so fine grain and patterns are smoothed, never
// sampled into moire; the same area of a photo gives the same pixels at
// any resolution it is held at.
#include <QImage>
#include <QRectF>
#include <QSize>

#include "ui/picture_loader.h"

namespace qv::photos {

// The size.width() x size.height() picture (RGB32, no colour profile or
// resolution of its own) of `area` of the picture, in the picture's pixels;
// the area may reach past the picture's edges, where white lies. Shrinking,
// each output pixel is the average of the picture pixels its square covers,
// each weighted by the part of it that is covered; enlarging, pixels are
// interpolated linearly between the nearest ones. A picture with alpha is
// averaged as drawn over white. Null when the area or size is empty.
QImage resampled(const QImage& picture, const QRectF& area, QSize size);

// The largest power of two, at most 8, by which an area of that many pixels
// can be shrunk on each side and still hold at least `size`: the shrink a
// photo's decoder (a JPEG's, a CMYK or Lab TIFF's) is asked for, and the one
// a photo held whole is given.
int shrink_for(const QSizeF& area, QSize size);

// The pixels of `area` (within the picture) averaged in blocks of shrink x
// shrink, as a JPEG's decoder shrinks while it decodes: the area is grown
// outward to whole blocks from the picture's top left (grown_to_steps), and
// where a side of the picture does not divide, its last block is averaged
// over the pixels it has.
picture_piece box_shrunk(const QImage& picture, const QRect& area, int shrink);

// The piece's part of a crop (in pixels of the picture the piece comes from)
// resampled to `size`: the same pixels whatever shrink the piece was read at.
QImage resampled_part(const picture_piece& piece, const QRectF& crop, QSize size);

} // namespace qv::photos
