/*
 * Builds JPEG files in memory with libjpeg and handles the ICC segments in them at byte level. The
 * compressor is driven in the order libjpeg requires: colour space, defaults, changes to them,
 * start, extra markers, rows, finish. The segment functions work on finished bytes instead: one
 * collects a profile by walking the markers, the other two cut a profile into pieces and insert
 * them, so a test can reorder or alter the pieces in between.
 */
#include "support/jpeg_fixtures.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include <jpeglib.h>

namespace qvtest {

unsigned char graded_sample(int component, int x, int y, int width, int height)
{
    // A side of one pixel counts as position 0, which avoids dividing by zero.
    const double across = width > 1 ? x / (width - 1.0) : 0, down = height > 1 ? y / (height - 1.0) : 0;
    const double ways[4] = {across, down, (across + down) / 2, (1 - across + down) / 2};
    // At the top left, component 3 has (1 - 0 + 0) / 2 = 0.5, so 40 + lround(87.5) = 128, while
    // components 0 to 2 give 40 there.
    return static_cast<unsigned char>(40 + std::lround(175 * ways[component % 4]));
}

std::string make_jpeg(const jpeg_options& o)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // The standard handler prints a message and ends the process on an error, so no failure is
    // returned to the caller.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(o.width);
    cinfo.image_height = static_cast<JDIMENSION>(o.height);
    cinfo.input_components = o.components;
    cinfo.in_color_space = o.components == 1 ? JCS_GRAYSCALE : o.components == 4 ? JCS_CMYK : JCS_RGB;
    // The defaults depend on the input colour space set above and overwrite the other settings, so
    // every change has to come after this call.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    const bool inverted = o.components == 4 && o.adobe_cmyk;
    // The defaults turn the Adobe marker on for CMYK, so this also turns it off when adobe_cmyk is
    // false.
    cinfo.write_Adobe_marker = inverted;
    if (o.dpi > 0) {
        // libjpeg writes no JFIF segment for CMYK unless told to (Photoshop does).
        cinfo.write_JFIF_header = TRUE;
        cinfo.density_unit = 1;
        cinfo.X_density = cinfo.Y_density = static_cast<UINT16>(o.dpi);
    }
    if (o.progressive)
        jpeg_simple_progression(&cinfo);
    cinfo.restart_in_rows = o.restart_interval;
    jpeg_start_compress(&cinfo, TRUE);
    // Extra markers are only accepted between the start of compression and the first row. The
    // thumbnail has a frame header of its own, so a reader that does not skip segments by length
    // would meet 8 x 8 as the size. The inner call uses the default options and so goes no deeper.
    if (o.exif_thumbnail) {
        jpeg_options thumb;
        thumb.width = thumb.height = 8;
        const std::string thumbnail = make_jpeg(thumb);
        const std::string exif = std::string("Exif\0\0", 6) + "MM" + thumbnail;
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(exif.data()),
                          static_cast<unsigned>(exif.size()));
    }
    // The explicit length 25 keeps the zero bytes, which would otherwise end the literal. The
    // orientation is the SHORT's low byte; the six zeros after it fill the value's field and give
    // a next-directory offset of 0.
    if (o.orientation > 0) {
        // A big-endian TIFF header and one directory of one entry: 0x0112, a SHORT.
        const std::string exif = std::string("Exif\0\0MM\0\x2a\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0", 25) +
                                 static_cast<char>(o.orientation) + std::string("\0\0\0\0\0\0", 6);
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(exif.data()),
                          static_cast<unsigned>(exif.size()));
    }
    if (!o.icc_profile.empty())
        jpeg_write_icc_profile(&cinfo, reinterpret_cast<const JOCTET*>(o.icc_profile.data()),
                               static_cast<unsigned>(o.icc_profile.size()));
    std::vector<JSAMPLE> row(static_cast<std::size_t>(o.width * o.components));
    // A fixed seed makes the noise the same on each call.
    std::srand(7);
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = static_cast<int>(cinfo.next_scanline);
        // Whole-number division: at the default 60 x 40 the corner covers rows 0 to 12 and columns
        // 0 to 19.
        const bool upper = y < o.height / 3;
        for (std::size_t i = 0; i < row.size(); ++i) {
            const int x = static_cast<int>(i) / o.components, c = static_cast<int>(i) % o.components;
            const bool corner = upper && x < o.width / 3;
            // When several options are set, dark_corner wins over noise, noise over gradient, and
            // gradient over the solid colour.
            const unsigned char value = o.dark_corner ? (corner ? 0 : 255)
                                        : o.noise     ? static_cast<unsigned char>(std::rand() & 0xFF)
                                        : o.gradient  ? graded_sample(c, x, y, o.width, o.height)
                                                      : o.colour[c];
            row[i] = inverted ? static_cast<JSAMPLE>(255 - value) : value;
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // The buffer and its size are final only after jpeg_finish_compress. Destroying the compressor
    // leaves the buffer to the caller, hence the free below.
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return bytes;
}

std::string jpeg_icc_profile(const std::string& jpeg)
{
    // Plain char may be signed, and then 0xFF would never compare equal.
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(jpeg[i]); };
    const std::string tag("ICC_PROFILE\0", 12);
    std::map<int, std::string> chunks;
    std::size_t i = 2;
    // Marker segments up to the first scan; each says its length.
    while (i + 4 <= jpeg.size() && at(i) == 0xFF && at(i + 1) != 0xDA && at(i + 1) != 0xD9) {
        // The length counts its own two bytes but not the marker's, so the next segment is at i +
        // 2 + length.
        const std::size_t length = at(i + 2) << 8 | at(i + 3);
        if (length < 2 || i + 2 + length > jpeg.size())
            break;
        // Two length bytes, the 12-byte tag, the number and the count make 16, so the data start
        // at i + 18 and run for length - 16 bytes. The map sorts the pieces by number, and a
        // repeated number replaces the earlier piece.
        if (at(i + 1) == 0xE2 && length >= 2 + 14 && jpeg.compare(i + 4, 12, tag) == 0)
            chunks[at(i + 16)] = jpeg.substr(i + 18, length - 16);
        i += 2 + length;
    }
    std::string profile;
    for (const auto& [number, data] : chunks)
        profile += data;
    return profile;
}

std::vector<icc_segment> icc_segments(const std::string& profile)
{
    // A segment's length field reaches 65,535; less its own 2 bytes and the 14 of tag, number and
    // count, 65,519 remain. The count rounds up, so 90,000 bytes make two pieces and an empty
    // profile none.
    constexpr std::size_t most = 65519;
    const int count = static_cast<int>((profile.size() + most - 1) / most);
    std::vector<icc_segment> segments;
    for (int i = 0; i < count; ++i)
        segments.push_back({i + 1, count, profile.substr(static_cast<std::size_t>(i) * most, most)});
    return segments;
}

std::string with_icc_segments(const std::string& jpeg, const std::vector<icc_segment>& segments)
{
    std::string added;
    for (const icc_segment& s : segments) {
        // Stored in two bytes, high one first, so a piece may hold at most 65,519 bytes. Number
        // and count get one byte each.
        const std::size_t length = 2 + 14 + s.data.size();
        added += std::string("\xFF\xE2", 2) + static_cast<char>(length >> 8) + static_cast<char>(length & 0xFF) +
                 std::string("ICC_PROFILE\0", 12) + static_cast<char>(s.number) + static_cast<char>(s.count) + s.data;
    }
    return jpeg.substr(0, 2) + added + jpeg.substr(2);
}

} // namespace qvtest
