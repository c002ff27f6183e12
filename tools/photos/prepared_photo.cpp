/*
 * Turns a crop of a photo into an encoded picture file of the print size. The pixels come either
 * from a picture in memory, shrunk further in blocks, or from the photo's file, shrunk by its
 * decoder; both ways meet in output_picture and end in write_prepared_picture. Crops are in pixels
 * of the full-size photo throughout, so a piece's area must be in those units before it is
 * resampled. A size from output_picture_size should pass makeable first, because the later steps
 * do not call it. Failure to make a picture travels on as a null image.
 */
#include "tools/photos/prepared_photo.h"

#include <cctype>
#include <cmath>
#include <filesystem>

#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>

#include "pdf/file_replacing.h"
#include "pdf/toolkit.h"
#include "tools/photos/picture_loading.h"
#include "tools/photos/resampling.h"

namespace qv::photos {

std::optional<output_size> output_picture_size(const std::string& width_mm, const std::string& height_mm,
                                               const std::string& resolution)
{
    // The resolution is truncated before the sides are derived from it: "300.9" counts as 300, and
    // 100 mm then gives 100 / 25.4 * 300 = 1181.1, so 1181 pixels.
    const auto R = truncated(number_value(resolution));
    if (!R)
        return std::nullopt;
    const auto W = truncated((number_value(width_mm) / 25.4) * *R);
    const auto H = truncated((number_value(height_mm) / 25.4) * *R);
    if (!W || !H)
        return std::nullopt;
    return output_size{*R, *W, *H};
}

bool makeable(const output_size& size)
{
    // A JPEG records its resolution in 16 bits: a larger one would be written wrapped.
    if (size.R <= 0 || size.R > 65535 || size.W <= 0 || size.H <= 0)
        return false;
    // Counted at four bytes a pixel and in double, since a product of two int sides can overflow:
    // 40000 x 40000 needs 6.4 billion bytes.
    const double bytes = 4.0 * size.W * size.H;
    return bytes <= picture_memory_limit_mb * 1024.0 * 1024.0;
}

namespace {

// The output picture of a piece of the photo, at the resolution, in the
// photo's colour profile: the pixels are resampled, not converted, so the
// output prints as the photo does (an Adobe RGB photo stays Adobe RGB).
QImage output_picture(const picture_piece& piece, const QColorSpace& profile, const crop_rect& crop,
                      const output_size& size)
{
    // The crop goes in as photo pixels, the same units as piece.area, so the resampler can place
    // the piece whatever its shrink.
    QImage picture = resampled_part(piece, QRectF(crop.cpl, crop.cpt, crop.cpw, crop.cph), QSize(size.W, size.H));
    if (picture.isNull())
        return picture;
    // Qt keeps resolution per metre: 300 dpi becomes 11811, which horizontal_resolution turns back
    // into 300.
    const int dots_per_metre = static_cast<int>(std::lround(size.R / 0.0254));
    picture.setDotsPerMeterX(dots_per_metre);
    picture.setDotsPerMeterY(dots_per_metre);
    picture.setColorSpace(profile);
    return picture;
}

// A value in pixels of the photo in pixels of the photo held `shrink` times
// smaller, rounded down.
int held_pixel(int v, int shrink) { return v >= 0 ? v / shrink : -((-v + shrink - 1) / shrink); }

} // namespace

int decoder_shrink(const crop_rect& crop, const output_size& size)
{
    return shrink_for(QSizeF(crop.cpw, crop.cph), QSize(size.W, size.H));
}

QImage prepared_picture(const QImage& photo, const crop_rect& crop, const output_size& size, int photo_shrink)
{
    // An empty crop has no last pixel and a shrink below 1 cannot divide; the null picture
    // returned ends as not_made in write_prepared_picture.
    if (crop.cpw <= 0 || crop.cph <= 0 || photo_shrink < 1)
        return QImage();
    // Both corners are inclusive, hence the - 1 on the far side. With h = 4, a crop from 10 of
    // width 20 ends at 29 and touches held columns 2 to 7. A crop starting at -5 begins at held
    // column -2; plain division would give -1 and lose a column.
    const int h = photo_shrink;
    // The pixels of the held picture the crop touches.
    const QRect held(QPoint(held_pixel(crop.cpl, h), held_pixel(crop.cpt, h)),
                     QPoint(held_pixel(crop.cpl + crop.cpw - 1, h), held_pixel(crop.cpt + crop.cph - 1, h)));
    // Only the shrink still missing is applied: if the decoder would shrink by 8 and the photo is
    // held at 2, blocks of 4 remain. A photo already held smaller than that gives 0, raised to 1.
    picture_piece piece = box_shrunk(photo, held, std::max(1, decoder_shrink(crop, size) / h));
    // Back from held pixels to photo pixels, the units of the crop: held columns 2 to 7 at h = 4
    // stand for photo columns 8 to 31.
    piece.area = QRect(piece.area.topLeft() * h, piece.area.size() * h);
    return output_picture(piece, photo.colorSpace(), crop, size);
}

std::optional<picture_piece> read_crop(const std::string& photo_path, const crop_rect& crop, const output_size& size)
{
    return open_picture(photo_path, picture_part{QRect(crop.cpl, crop.cpt, crop.cpw, crop.cph), decoder_shrink(crop, size)});
}

QImage picture_of_part(const picture_piece& piece, const crop_rect& crop, const output_size& size)
{
    // The colour profile is taken from the piece itself, as no whole photo is in memory on this
    // path.
    return output_picture(piece, piece.picture.colorSpace(), crop, size);
}

QImage prepared_picture(const std::string& photo_path, const crop_rect& crop, const output_size& size)
{
    std::optional<picture_piece> piece = read_crop(photo_path, crop, size);
    return piece ? picture_of_part(*piece, crop, size) : QImage();
}

picture_format output_format(int selected, const std::string& photo_name)
{
    if (selected == 1)
        return picture_format::jpeg;
    // Any other value, including -1 for no selection, means PNG; only 0 goes on to look at the
    // name.
    if (selected != 0)
        return picture_format::png;
    // The text between the name's first and second dots.
    const auto first = photo_name.find('.');
    // Stays empty for a name without a dot, which gives PNG. "a.JPG" gives "jpg" and so JPEG,
    // while "a.v2.jpg" gives "v2" and "a.jpeg" gives "jpeg", both PNG.
    std::string e;
    if (first != std::string::npos) {
        const auto second = photo_name.find('.', first + 1);
        e = photo_name.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    }
    for (char& ch : e)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return e == "jpg" || e == "tif" ? picture_format::jpeg : picture_format::png;
}

std::string output_name(const std::string& photo_name, picture_format format)
{
    // Only the last extension is dropped, so "a.v2.jpg" saved as PNG becomes "a.v2.png".
    return std::filesystem::path(photo_name).stem().string() + (format == picture_format::jpeg ? ".jpg" : ".png");
}

std::optional<std::string> encode_picture(const QImage& picture, picture_format format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named explicitly because a memory buffer has no file name to take it from.
    QImageWriter writer(&buffer, format == picture_format::jpeg ? "jpeg" : "png");
    if (format == picture_format::jpeg)
        writer.setQuality(100);
    if (!writer.write(picture))
        return std::nullopt;
    // The length is passed along because encoded data contains zero bytes, at which a plain C
    // string would end.
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void set_jfif_density(std::string& jpeg, int resolution)
{
    // The size test keeps index 17 in range, and the explicit length 5 makes the terminating zero
    // part of the comparison.
    if (jpeg.size() <= 17 || jpeg.compare(6, 5, std::string("JFIF\0", 5)) != 0)
        return;
    // High byte first: 300 is written as 1 and 44. Two bytes hold at most 65535, the limit
    // makeable sets.
    const char high = static_cast<char>((resolution / 256) & 0xFF);
    const char low = static_cast<char>(resolution % 256);
    jpeg[14] = high;
    jpeg[15] = low;
    jpeg[16] = high;
    jpeg[17] = low;
}

prepared_outcome write_prepared_picture(const QImage& picture, int R, picture_format format, const std::string& path,
                                        int* write_error)
{
    std::optional<std::string> bytes;
    if (!picture.isNull())
        bytes = encode_picture(picture, format);
    // Returns before the destination is touched, and leaves write_error unset.
    if (!bytes)
        return prepared_outcome::not_made;
    if (format == picture_format::jpeg)
        set_jfif_density(*bytes, R);
    // The density has to be in the bytes by now, as they are written in one go. The code is passed
    // on even on success, as 0.
    const int code = write_file_replacing(path, {*bytes});
    if (write_error)
        *write_error = code;
    return code == 0 ? prepared_outcome::written : prepared_outcome::not_written;
}

prepared_outcome write_prepared_photo(const QImage& photo, int photo_shrink, const crop_rect& crop,
                                      const output_size& size, picture_format format, const std::string& path,
                                      int* write_error)
{
    return write_prepared_picture(prepared_picture(photo, crop, size, photo_shrink), size.R, format, path,
                                  write_error);
}

prepared_outcome write_prepared_photo(const std::string& photo_path, const crop_rect& crop, const output_size& size,
                                      picture_format format, const std::string& path, int* write_error)
{
    return write_prepared_picture(prepared_picture(photo_path, crop, size), size.R, format, path, write_error);
}

} // namespace qv::photos
