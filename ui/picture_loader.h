#pragma once
// The one picture loader: every photo read goes through it, by content (a
// turned PNG holds JPEG data under its old name), with its Exif orientation
// applied and the allocation limit raised, into a picture whose pixels can be
// read and written whatever the file held. The photo tool shows what it
// loads; picture rows of variable data are checked by it before they are
// embedded, so both see a file alike.
#include <optional>
#include <string>

#include <QImage>
#include <QRect>
#include <QSize>

namespace qv {

// The largest picture the loader reads, in megabytes of pixels.
inline constexpr int picture_memory_limit_mb = 1024;

// The most pixels a picture may have: a larger one is refused by its header's
// size, before anything of it is decoded.
inline constexpr long long most_picture_pixels = 150'000'000;

// The size a picture's header gives (as stored, before its Exif turn), read
// without decoding the picture; nothing when the file gives none.
std::optional<QSize> picture_header_size(const std::string& path);
// Whether a picture of that size is more than the loader decodes.
bool too_large_picture(const QSize& size);
// "<name> is too large a picture (W x H pixels)."
std::string too_large_picture_message(const std::string& name, const QSize& size);

// A part of a picture to read in place of the whole: the rectangle `clip`, in
// pixels of the picture as shown (its Exif orientation applied), which may
// reach past the picture's edges, read at most `shrink` (1, 2, 4 or 8) times
// smaller on each side. A JPEG, and a CMYK or Lab TIFF, is shrunk while it
// is decoded (a TIFF's samples averaged before their colours are worked
// out), so a photo far larger than the part needs is never held whole;
// another picture is read at its own size.
struct picture_part {
    QRect clip;
    int shrink = 1;
};

// What is read of a part: the piece of the clip that lies on the picture,
// grown outward to whole steps of the shrink the decoder used, and where it
// lies. Where a side of the picture does not divide by the shrink, the last
// step reaches past the picture's edge and its pixel is the average of the
// pixels it has, as a JPEG decoder makes it at a picture's edge.
struct picture_piece {
    QImage picture; // shrunk: one pixel per step of `area`
    QRect area;     // in pixels of the picture as shown
};

// The part of `rect` within a picture of size `bounds` (not negative) grown
// outward to whole steps of `shrink` (made a power of two, at most 8) from
// the picture's top left: its right and bottom edges may reach past the
// picture's by less than a step. Empty when `rect` misses the picture.
QRect grown_to_steps(const QRect& rect, QSize bounds, int& shrink);

// The picture in the file, as RGB32 (ARGB32 when it has alpha) with its
// resolution and its colour profile in every Exif orientation (a JPEG's as
// its numbered pieces make it, none when they are not sound), the profile
// only when its header names RGB (an RGB one Qt cannot parse is kept as it
// stands); a grey picture, a CMYK or Lab TIFF (8 or 16 bits a sample), or a
// CMYK or Lab JPEG, whose profile Little CMS can convert by comes through it
// into sRGB and keeps none, and any other profile is dropped (CMYK samples
// then take the plain formula, a JPEG's inverted only under an Adobe
// segment; a Lab TIFF's are the CIE L*a*b* of a D50 white);
// nothing when the file cannot be read as a picture (a CMYK or Lab TIFF
// libtiff fails to read included), is too large (its header's size is read
// first), is a JPEG whose data stop before their end marker, or is a picture
// its decoder reads only with a warning, whichever decoder reads it (libjpeg,
// libpng, libtiff under Qt's reader or ours; libtiff's warnings about a tag
// no sample depends on aside, harmless_tiff_warning), so that a cut or
// damaged photo never shows grey or with wrong colours.
std::optional<QImage> open_picture(const std::string& path);
// The same for a part of it; nothing also when the clip misses the picture.
std::optional<picture_piece> open_picture(const std::string& path, const picture_part& part);

// The size of the picture in the file as shown (its Exif orientation
// applied), from its header, without decoding it; nothing when the file
// cannot be read as a picture.
std::optional<QSize> picture_size(const std::string& path);

// What the loader makes of a file that is to be placed unchanged: whether it
// decodes whole, without a warning of the decoder and within the loader's
// limit (a JPEG whose data stop before their end marker does not), and the
// Exif orientation (1 to 8) the loader applies to it. A picture whose header
// gives more than most_picture_pixels is not decoded at all.
struct picture_check {
    bool readable = false;
    int orientation = 1;
    bool too_large = false;
    QSize size; // the header's, when it gives one
};
picture_check check_picture(const std::string& path);

} // namespace qv
