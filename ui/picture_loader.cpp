#include "ui/picture_loader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QColorSpace>
#include <QFile>
#include <QImageReader>
#include <QTransform>
#include <QtGlobal>

#include "ui/cmyk_jpeg.h"
#include "ui/jpeg_headers.h"
#include "ui/profile_colours.h"
#include "ui/tiff_samples.h"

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

// Asks the reader for the part: the clip it reads, before it turns the
// picture, is in the stored picture's pixels, grown to whole steps of the
// shrink, which a JPEG's decoder (or the TIFF reader here) then applies
// exactly; `shrinks`: the decoder shrinks as it decodes; `own_decoder`: the
// part is decoded here, where the last step of a side that does not divide
// is averaged over the pixels it has. Qt's JPEG reader shrinks only a clip
// whose sides divide, so for a JPEG it reads (one whose headers the loader
// cannot follow) a smaller step is taken. The shrink used goes to `shrink`,
// the area read (whole steps, the last reaching past the picture's edge
// where a side does not divide), in pixels of the picture as shown, to
// `area`; false when the clip misses the picture.
bool ask_for_part(QImageReader& reader, const picture_part& part, bool shrinks, bool own_decoder, int& shrink,
                  QRect& area)
{
    const QSize stored = reader.size();
    if (stored.isEmpty() || part.clip.isEmpty())
        return false;
    const QRect bounds(QPoint(0, 0), stored);
    const QTransform shown = shown_from_stored(stored, reader.transformation());
    const QRect visible = part.clip.intersected(shown.mapRect(QRectF(bounds)).toRect());
    if (visible.isEmpty())
        return false;
    const QRect wanted = shown.inverted().mapRect(QRectF(visible)).toRect();
    shrink = shrinks ? part.shrink : 1;
    QRect grown = grown_to_steps(wanted, stored, shrink);
    while (!own_decoder && shrink > 1 && (grown != (grown & bounds))) {
        shrink /= 2;
        grown = grown_to_steps(wanted, stored, shrink);
    }
    const QRect clip = grown & bounds;
    reader.setClipRect(clip);
    if (shrink > 1)
        reader.setScaledSize(QSize((clip.width() + shrink - 1) / shrink, (clip.height() + shrink - 1) / shrink));
    area = shown.mapRect(QRectF(grown)).toRect();
    return true;
}

// Turns and mirrors a picture as stored into the picture as shown, as the
// reader would, keeping its colour profile (the reader's own quarter turn
// drops it).
QImage shown_picture(QImage picture, QImageIOHandler::Transformations turn)
{
    const QColorSpace profile = picture.colorSpace();
    const bool mirror = turn & QImageIOHandler::TransformationMirror;
    const bool flip = turn & QImageIOHandler::TransformationFlip;
    if (mirror || flip)
        picture = std::move(picture).mirrored(mirror, flip);
    if (turn & QImageIOHandler::TransformationRotate90)
        picture = picture.transformed(QTransform().rotate(90));
    picture.setColorSpace(profile);
    return picture;
}

// Whether a JPEG file's data reach their end marker. The first scan is found
// by the headers' lengths (an Exif thumbnail holds an end marker of its
// own); after that, entropy-coded data never hold
// one (a 0xFF there is followed by a zero or a restart marker), so a file cut
// short has none, while data after the end marker (a phone's appended video,
// padding) still leave one to find. It is looked for from the file's end
// back, so that only the headers and the tail are read, never again the scans
// the decoder has just read. The decoder fills a picture cut short with grey
// and only warns, or not at all when the cut falls between scans.
bool jpeg_reaches_end_marker(QFile& file, const std::optional<jpeg_headers>& headers)
{
    if (!headers)
        return false;
    const qint64 size = file.size();
    const int fd = file.handle();
    const auto read_at = [&](qint64 at, void* into, qint64 count) {
        return at >= 0 && at + count <= size && ::pread(fd, into, static_cast<std::size_t>(count), at) == count;
    };
    const qint64 scan = headers->first_scan;
    // From the end back to the first scan, in pieces that overlap by a byte
    // so that a marker across two of them is seen.
    constexpr qint64 piece = 64 * 1024;
    std::string bytes;
    for (qint64 end = size; end - scan >= 2;) {
        const qint64 begin = std::max(scan, end - piece);
        bytes.resize(static_cast<std::size_t>(end - begin));
        if (!read_at(begin, bytes.data(), end - begin))
            return false;
        if (bytes.find("\xFF\xD9") != std::string::npos)
            return true;
        end = begin + 1;
    }
    return false;
}

// Warnings of the decoders (Qt's JPEG plugin passes on libjpeg's, its PNG
// plugin libpng's) while this thread decodes a picture. Installed once;
// every message still goes on to the handler that stood before.
thread_local bool decoding = false;
thread_local bool decoder_warned = false;
QtMessageHandler earlier_handler = nullptr;

// Whether libpng's warning is about an ancillary chunk the samples do not
// depend on (a colour profile, a text, a time): its name, four letters, the
// first small, leads the message. Transparency (tRNS) makes pixels.
bool about_a_harmless_png_chunk(std::string_view warning)
{
    if (warning.size() < 5 || warning[4] != ':' || warning.starts_with("tRNS"))
        return false;
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    return warning[0] >= 'a' && warning[0] <= 'z' && letter(warning[1]) && letter(warning[2]) && letter(warning[3]);
}

void note_decoder_warning(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Only the picture decoders' own messages ("qt.gui.imageio..."): a
    // colour profile Qt cannot use ("qt.gui.icc") leaves the pixels whole.
    // libpng's warnings come as information.
    if (decoding && context.category && std::string_view(context.category).starts_with("qt.gui.imageio")) {
        constexpr std::string_view png = "libpng warning: ";
        const std::string message = text.toStdString();
        if (type == QtWarningMsg)
            decoder_warned = true;
        else if (type == QtInfoMsg && std::string_view(message).starts_with(png) &&
                 !about_a_harmless_png_chunk(std::string_view(message).substr(png.size())))
            decoder_warned = true;
    }
    if (earlier_handler)
        earlier_handler(type, context, text);
}

// Pixel memory handed back by the pictures the loader made, kept for the
// next decode of as many bytes. Memory the process has not written yet costs
// a page fault for every 4 KB the first time it is written: for a photo held
// whole that costs more than decoding it, and the photo tool decodes a whole
// photo for every one it shows. One buffer kept makes a walk along a camera's
// photos, all of one size, take fresh memory twice and then none.
class spare_pixels {
public:
    // A picture of that size over the kept buffer when it has as many bytes,
    // else over a new one; 4 bytes a pixel (RGB32 or ARGB32).
    static QImage picture(QSize size, QImage::Format format)
    {
        const auto line = static_cast<qsizetype>(size.width()) * 4;
        const auto bytes = static_cast<std::size_t>(line) * static_cast<std::size_t>(size.height());
        unsigned char* pixels = nullptr;
        {
            std::lock_guard<std::mutex> hold(lock());
            if (kept().data && kept().bytes == bytes)
                pixels = std::exchange(kept(), buffer{}).data;
        }
        if (!pixels)
            pixels = fresh_pixels(bytes);
        if (!pixels)
            return QImage();
        return QImage(pixels, size.width(), size.height(), line, format, given_back, new buffer{bytes, pixels});
    }

private:
    // New memory, in huge pages where the system gives them on request: a
    // photo's buffer then faults some fifty times, not some twenty thousand.
    static unsigned char* fresh_pixels(std::size_t bytes)
    {
        constexpr std::size_t huge_page = std::size_t{2} << 20;
        if (bytes < huge_page)
            return static_cast<unsigned char*>(std::malloc(bytes));
        const std::size_t whole = (bytes + huge_page - 1) / huge_page * huge_page;
        void* pixels = std::aligned_alloc(huge_page, whole);
        if (pixels)
            ::madvise(pixels, whole, MADV_HUGEPAGE);
        return static_cast<unsigned char*>(pixels);
    }
    struct buffer {
        std::size_t bytes = 0;
        unsigned char* data = nullptr;
    };
    static std::mutex& lock()
    {
        static std::mutex m;
        return m;
    }
    static buffer& kept()
    {
        static buffer b;
        return b;
    }
    // The last picture over a buffer is gone: the buffer is kept in place of
    // the one kept before.
    static void given_back(void* info)
    {
        std::unique_ptr<buffer> returned(static_cast<buffer*>(info));
        buffer dropped = *returned;
        {
            std::lock_guard<std::mutex> hold(lock());
            std::swap(dropped, kept());
        }
        std::free(dropped.data);
    }
};

// The picture the reader is about to give, over spare pixels when it gives
// 4 bytes a pixel, for the decoder to write into (a decoder that gives
// another size or format makes its own); a null picture otherwise.
QImage picture_to_read_into(QImageReader& reader)
{
    const QSize size = reader.scaledSize().isValid() ? reader.scaledSize()
                       : reader.clipRect().isValid() ? reader.clipRect().size()
                                                     : reader.size();
    const QImage::Format format = reader.imageFormat();
    if (size.isEmpty() || too_large_picture(size) ||
        (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32))
        return QImage();
    return spare_pixels::picture(size, format);
}

// Decodes the reader's picture, noting whether the decoder warned.
QImage read_watched(QImageReader& reader, bool& warned)
{
    static std::once_flag installed;
    std::call_once(installed, [] { earlier_handler = qInstallMessageHandler(note_decoder_warning); });
    QImage picture = picture_to_read_into(reader);
    // Qt's TIFF reader passes on none of libtiff's warnings: libtiff's own
    // handlers are watched while it reads.
    const tiff_damage_watch tiff_messages;
    decoding = true;
    decoder_warned = false;
    if (!reader.read(&picture))
        picture = QImage();
    decoding = false;
    warned = decoder_warned || tiff_messages.damage_seen();
    return picture;
}

} // namespace

QRect grown_to_steps(const QRect& rect, QSize bounds, int& shrink)
{
    shrink = std::clamp(shrink, 1, 8);
    while (shrink & (shrink - 1))
        --shrink;
    const QRect wanted = rect & QRect(QPoint(0, 0), bounds);
    if (wanted.isEmpty())
        return {};
    const auto down = [&](int v) { return v / shrink * shrink; };
    const auto up = [&](int v) { return (v + shrink - 1) / shrink * shrink; };
    return QRect(QPoint(down(wanted.left()), down(wanted.top())),
                 QPoint(up(wanted.left() + wanted.width()) - 1, up(wanted.top() + wanted.height()) - 1));
}

std::optional<QSize> picture_header_size(const std::string& path)
{
    QFile file;
    if (!open_regular(path, file))
        return std::nullopt;
    QImageReader reader(&file);
    const QSize size = prepared(reader).size();
    if (!size.isValid())
        return std::nullopt;
    return size;
}

bool too_large_picture(const QSize& size)
{
    return static_cast<long long>(size.width()) * size.height() > most_picture_pixels;
}

std::string too_large_picture_message(const std::string& name, const QSize& size)
{
    return name + " is too large a picture (" + std::to_string(size.width()) + " x " + std::to_string(size.height()) +
           " pixels).";
}

namespace {

// A new picture for a decoder of our own to fill, RGB32 over spare pixels;
// null when it is more than the loader reads.
QImage picture_to_fill(QSize size, QImage::Format format = QImage::Format_RGB32)
{
    if (size.isEmpty() || too_large_picture(size) ||
        4.0 * size.width() * size.height() > QImageReader::allocationLimit() * 1024.0 * 1024.0)
        return QImage();
    return format == QImage::Format_RGB32 ? spare_pixels::picture(size, format) : QImage(size, format);
}

// CMYK samples turned into sRGB through their profile when Little CMS can
// convert by it, else by the plain formula.
srgb_conversion cmyk_colours(const std::string& profile, sample_layout layout)
{
    std::optional<srgb_conversion> through_profile = srgb_conversion::of(profile, layout);
    return through_profile ? std::move(*through_profile) : srgb_conversion::plain_cmyk(layout);
}

// A TIFF's CMYK or Lab samples turned into sRGB through its profile when
// Little CMS can convert by it, else plainly: CMYK by the plain formula, Lab
// as the CIE L*a*b* of a D50 white that TIFF defines.
std::optional<srgb_conversion> tiff_colours(const tiff_file& tiff)
{
    if (tiff.cmyk())
        return cmyk_colours(tiff.icc_profile(), tiff.layout());
    std::optional<srgb_conversion> through_profile = srgb_conversion::of(tiff.icc_profile(), tiff.layout());
    return through_profile ? through_profile : srgb_conversion::of(cie_lab_icc_profile(), tiff.layout());
}

// A JPEG's part as the reader was asked for it (its clip, in pixels of the
// picture as stored, and its shrink), decoded here; a CMYK one's samples
// inverted only under an Adobe segment.
QImage read_jpeg_part(QFile& file, const QImageReader& reader, int shrink, const jpeg_headers& headers, bool& warned)
{
    std::optional<srgb_conversion> colours;
    if (headers.components == 4)
        colours = cmyk_colours(headers.icc_profile,
                               headers.adobe ? sample_layout::cmyk8_inverted : sample_layout::cmyk8);
    return read_jpeg_part(file.handle(), file.size(), colours ? &*colours : nullptr, reader.clipRect(), shrink,
                          [](QSize size, QImage::Format format) { return picture_to_fill(size, format); }, warned);
}

// The picture with its colours as its profile gives them. An RGB profile
// goes with the pixels whenever its own header names RGB, whatever Qt makes
// of the rest (one Qt cannot parse still describes these pixels). A grey
// picture with a grey profile, or a three-component JPEG whose profile says
// its samples are Lab, is turned into sRGB through the profile and keeps
// none; so was a CMYK picture's as it was decoded. Any other profile describes
// no RGB picture (written into an RGB JPEG it makes the file wrong) and is
// left out.
QImage in_own_colours(QImage picture, const QByteArray& profile, bool three_components)
{
    const std::string_view bytes(profile.constData(), static_cast<std::size_t>(profile.size()));
    const profile_space space = space_of_profile(bytes);
    if (space == profile_space::rgb) {
        picture.setColorSpace(QColorSpace::fromIccProfile(profile));
        return picture;
    }
    std::optional<srgb_conversion> colours;
    if (space == profile_space::grey && picture.format() == QImage::Format_Grayscale8)
        colours = srgb_conversion::of(bytes, sample_layout::grey8);
    else if (space == profile_space::grey && picture.format() == QImage::Format_Grayscale16)
        colours = srgb_conversion::of(bytes, sample_layout::grey16);
    else if (space == profile_space::lab && three_components && !picture.hasAlphaChannel())
        colours = srgb_conversion::of(bytes, sample_layout::lab_rgb32);
    if (colours)
        return colours->converted(space == profile_space::lab ? picture.convertToFormat(QImage::Format_RGB32) : picture);
    picture.setColorSpace(QColorSpace());
    return picture;
}

// The one reading of a picture, whole or a part of it.
std::optional<QImage> read_picture(const std::string& path, const picture_part* part, QRect* area)
{
    QFile file;
    if (!open_regular(path, file))
        return std::nullopt;
    QImageReader reader(&file);
    // Judged by its header before a pixel of it is decoded.
    if (too_large_picture(prepared(reader).size()))
        return std::nullopt;
    const bool jpeg = reader.format() == "jpeg", tiff_format = reader.format() == "tiff";
    const std::unique_ptr<tiff_file> tiff = tiff_format ? tiff_file::open(file.handle(), file.size()) : nullptr;
    // A TIFF whose directory libtiff had to mend is read from the wrong bytes
    // by whichever decoder reads it.
    if (tiff && tiff->damaged())
        return std::nullopt;
    const bool own_tiff = tiff && (tiff->cmyk() || tiff->lab());
    // A CMYK JPEG is decoded here (below), as a CMYK or Lab TIFF is.
    const std::optional<jpeg_headers> headers =
        jpeg ? read_jpeg_headers(file.handle(), file.size()) : std::optional<jpeg_headers>();
    // So is an RGB or grey JPEG's part: Qt's reader shrinks only a clip
    // whose sides divide by the shrink.
    const bool own_jpeg =
        headers && (headers->components == 4 || (part && (headers->components == 1 || headers->components == 3)));
    int shrink = 1;
    if (part && !ask_for_part(reader, *part, jpeg || own_tiff, own_jpeg || own_tiff, shrink, *area))
        return std::nullopt;
    // Turned here, not by the reader, so that the colour profile stays.
    reader.setAutoTransform(false);
    const QImageIOHandler::Transformations turn = reader.transformation();
    // A CMYK picture is decoded here, its samples as stored (Qt takes every
    // CMYK JPEG's for inverted and hands out no TIFF's), and so are a Lab
    // TIFF (Qt turns its samples into RGB ignoring its profile) and a part
    // of a JPEG; any other through Qt. A JPEG cut short or damaged decodes
    // with grey where its data are missing: it is refused, as for a picture
    // row, whatever part is read.
    bool warned = false;
    QImage picture;
    if (own_jpeg) {
        picture = read_jpeg_part(file, reader, shrink, *headers, warned);
    } else if (own_tiff) {
        if (const std::optional<srgb_conversion> colours = tiff_colours(*tiff))
            picture = tiff->read_part(*colours, reader.clipRect(), shrink,
                                      [](QSize size) { return picture_to_fill(size); });
    } else {
        picture = read_watched(reader, warned);
    }
    if (picture.isNull() || warned || (tiff && tiff->damaged()) || (jpeg && !jpeg_reaches_end_marker(file, headers)))
        return std::nullopt;
    // A JPEG's profile is the one its pieces make, a TIFF's the one its tag
    // holds, whatever Qt made of them.
    const QByteArray profile = headers ? QByteArray::fromStdString(headers->icc_profile)
                               : tiff  ? QByteArray::fromStdString(tiff->icc_profile())
                                       : picture.colorSpace().iccProfile();
    picture = in_own_colours(std::move(picture), profile, headers && headers->components == 3);
    if (picture.isNull())
        return std::nullopt;
    // Palette, grey and 16-bit pictures cannot be painted pixel by pixel as
    // they come; the conversion keeps the resolution.
    const QImage::Format format = picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    if (picture.format() != format)
        picture.convertTo(format);
    if (picture.isNull())
        return std::nullopt;
    picture = shown_picture(std::move(picture), turn);
    if (picture.isNull())
        return std::nullopt;
    return picture;
}

} // namespace

std::optional<QImage> open_picture(const std::string& path)
{
    return read_picture(path, nullptr, nullptr);
}

std::optional<picture_piece> open_picture(const std::string& path, const picture_part& part)
{
    QRect area;
    std::optional<QImage> picture = read_picture(path, &part, &area);
    if (!picture)
        return std::nullopt;
    return picture_piece{std::move(*picture), area};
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
    // The header first: its size, and what the file is (the reader names no
    // format once it has read).
    check.size = prepared(reader).size();
    if (too_large_picture(check.size)) {
        check.too_large = true;
        return check;
    }
    const bool jpeg = reader.format() == "jpeg";
    bool warned = false;
    if (read_watched(reader, warned).isNull() || warned)
        return check;
    if (jpeg && !jpeg_reaches_end_marker(file, read_jpeg_headers(file.handle(), file.size())))
        return check;
    check.readable = true;
    check.orientation = exif_orientation(reader.transformation());
    return check;
}

} // namespace qv
