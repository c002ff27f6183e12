#pragma once
// A prepared photo: the crop of the working picture, or of the photo's file
// with only that part read, scaled to the print size at the resolution,
// written as JPEG (quality 100, its JFIF density set to the resolution) or
// PNG. No widgets; files are written through a temporary file and a rename,
// so a failed write leaves any earlier file as it was.
#include <optional>
#include <string>

#include <QImage>

#include "tools/photos/crop.h"
#include "ui/picture_loader.h"

namespace qv::photos {

struct output_size {
    int R = 0; // resolution, dots per inch
    int W = 0; // pixels
    int H = 0;
};

// R = trunc(res), W = trunc(width_mm / 25.4 * R), H likewise, from the texts
// as typed (their leading numbers); nothing when a value is no 32-bit number.
std::optional<output_size> output_picture_size(const std::string& width_mm, const std::string& height_mm,
                                               const std::string& resolution);

// Whether a picture of that size can be made: sides positive, resolution from
// 1 to 65,535 dots per inch (what a JPEG can record), its pixels within the
// picture loader's memory limit.
bool makeable(const output_size& size);

// The power of two (1 to 8) by which the photo's decoder shrinks the crop
// when it reads it from the file for that output size.
int decoder_shrink(const crop_rect& crop, const output_size& size);

// The output picture: size.W x size.H at size.R dpi, the crop of the photo
// resampled into it (white where the crop reaches past the photo), in the
// photo's colour profile. The photo may be held `photo_shrink` times smaller
// on each side than the photo the crop is in pixels of (as its decoder shrank
// it). It is first shrunk further in blocks up to the power of two its
// decoder would shrink the crop by when read from its file, so that both ways
// give the same pixels.
QImage prepared_picture(const QImage& photo, const crop_rect& crop, const output_size& size, int photo_shrink = 1);

// The part of the photo's file that the crop shows, as the picture loader
// reads it for the output size: only the crop is read, shrunk while it is
// decoded, so a large photo is never decoded whole. It keeps the photo's own
// resolution. Nothing when the file does not give it.
std::optional<picture_piece> read_crop(const std::string& photo_path, const crop_rect& crop, const output_size& size);

// The output picture made of such a piece, as prepared_picture makes it.
QImage picture_of_part(const picture_piece& piece, const crop_rect& crop, const output_size& size);

// The output picture made from the photo's file (read_crop, then
// picture_of_part); null when the file does not give it.
QImage prepared_picture(const std::string& photo_path, const crop_rect& crop, const output_size& size);

enum class picture_format { jpeg, png };

// Output format: `selected` is the index of the chosen item (0 "ORG",
// 1 "JPEG", 2 "PNG", 3 none); for "ORG" the second dot-field of the photo's
// name decides ("jpg" or "tif" JPEG, anything else PNG).
picture_format output_format(int selected, const std::string& photo_name);

// "<photo name without its extension>.jpg" or ".png".
std::string output_name(const std::string& photo_name, picture_format format);

// The encoded file: JPEG at quality 100, or PNG with the writer's defaults.
std::optional<std::string> encode_picture(const QImage& picture, picture_format format);

// Sets the X and Y density of a JPEG's JFIF segment (bytes 14-17, big-endian)
// to the resolution, only where bytes 6-10 say the segment is there.
void set_jfif_density(std::string& jpeg, int resolution);

enum class prepared_outcome { written, not_made, not_written };

// Encodes the output picture, sets a JPEG's density to R, and puts it in
// place at path through a temporary file and a rename (a link at path is
// replaced, never its target). A null picture is not made. When it is not
// written, the error number goes to write_error.
prepared_outcome write_prepared_picture(const QImage& picture, int R, picture_format format, const std::string& path,
                                        int* write_error = nullptr);

// The whole save of one prepared photo: the picture made, then written by
// write_prepared_picture.
prepared_outcome write_prepared_photo(const QImage& photo, int photo_shrink, const crop_rect& crop,
                                      const output_size& size, picture_format format, const std::string& path,
                                      int* write_error = nullptr);

// The same save from the photo's file as it stands, only the crop read.
prepared_outcome write_prepared_photo(const std::string& photo_path, const crop_rect& crop, const output_size& size,
                                      picture_format format, const std::string& path, int* write_error = nullptr);

} // namespace qv::photos
