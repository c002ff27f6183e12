#pragma once
// Picture rows: JPEG files from the input's folder, embedded once per output
// unchanged under DCTDecode, and placed, turned, clipped with round corners
// and outlined on the pages.
#include <optional>
#include <string>
#include <string_view>

#include "tools/variable_data/row_state.h"

namespace qv::variable {

// The readers of a JPEG file's header over its bytes. Every read stays
// inside the buffer: a read past the end gives 0 bytes and sets past_end.
class jpeg_reader {
public:
    explicit jpeg_reader(std::string_view imb) : imb_(imb) {}
    explicit jpeg_reader(std::string&&) = delete; // the reader keeps a view of the bytes

    long mb_pos = 0;            // the read cursor
    std::string endian = "MM";  // "MM" big-endian 16-bit values, anything else little-endian
    bool past_end = false;

    // `count` bytes from the cursor as decimal numbers joined by `separator`;
    // "" and no move for a count of 0 or less.
    std::string get_bytes(long count, std::string_view separator);
    // A 16-bit value in the order `endian` names.
    long get_short();
    long size() const { return static_cast<long>(imb_.size()); }

private:
    int byte();
    std::string_view imb_;
};

// What the frame header of a JPEG file says: the first start-of-frame segment
// of types 0 to 3 found by walking the marker segments (a frame inside
// another segment, such as an Exif thumbnail's, is skipped with it).
struct jpeg_info {
    bool found = false;
    double px_width = 0;
    double px_height = 0;
    int precision = 0;
    std::string color_space = "3"; // number of components: "1", "3" or "4"
    bool adobe = false;            // an Adobe segment: four-component data are stored inverted
};
jpeg_info get_jpeg_info(std::string_view imb);

// True when the bytes can go into a PDF under DCTDecode unchanged: they
// start with a JPEG's start-of-image marker and have a frame of precision 8,
// 1, 3 or 4 components and a size that is not 0.
bool is_embeddable_jpeg(std::string_view imb, const jpeg_info& info);

// The path of a picture named in a row: a plain file name in `folder` that
// names a regular file. Nothing for an empty name, ".", "..", a name with "/"
// or "\", and anything that is not a regular file (a link included).
std::optional<std::string> resolve_picture_name(const std::string& folder, const std::string& name);

// The content of one picture row on a page (its q ... Q): the anchor (x, y)
// in points, the row's angle (clockwise), alignment, size in millimetres,
// round corners and outline; the picture drawn as /Im<object>, turned and
// mirrored within its box as its Exif `orientation` (1 to 8) asks, so that it
// stands as the picture loader shows it while its bytes stay unchanged.
std::string picture_placement(const row_settings& row, const std::string& align, double x, double y, double width_mm,
                              double height_mm, double radius_mm, long object, int orientation = 1);

// True for the Exif orientations (5 to 8) that show a picture a quarter turned:
// its width and height change places.
bool quarter_turned(int orientation);

} // namespace qv::variable
