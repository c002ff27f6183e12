#pragma once
// CMYK, Lab or RGB TIFF files made in the test with libtiff: graded pictures
// or a dark corner, of 8 or 16 bits a sample, in strips or tiles, the samples
// interleaved or in planes of their own, uncompressed or compressed (LZW,
// PackBits, Deflate, JPEG), with an orientation, a resolution and an ICC
// profile; and a TIFF's header, tables or data damaged as a file is.
#include <cstdint>
#include <string>

namespace qvtest {

// How the samples are coded: CMYK inks, L, a and b as TIFF's CIELab
// codes them (a and b signed) or as the ICC does (ICCLab: a and b 128 for 0,
// a 16-bit L of 100 at 65280), or red, green and blue.
enum class tiff_colours { cmyk, cie_lab, icc_lab, rgb };

// How the samples are compressed. JPEG takes 8 bits a sample.
enum class tiff_compression { none, lzw, packbits, deflate, jpeg };

struct tiff_options {
    tiff_colours colours = tiff_colours::cmyk;
    int width = 60;
    int height = 40;
    int bits = 8;             // 8 or 16 a sample
    bool dark_corner = false; // the top-left third without ink, the rest full of every ink (in Lab: white
                              // and black); else graded as graded_sample gives it (scaled to 16 bits; in
                              // Lab, L over 0 to 255 for 0 to 100, a and b less 128)
    int orientation = 0;      // 1-8: an Orientation tag
    int dpi = 0;              // a resolution in dots per inch
    bool planes_apart = false;
    bool tiled = false;       // tiles of 16 x 16 pixels, else strips of about 8 KB
    tiff_compression compression = tiff_compression::lzw;
    // PackBits in strips: each row is coded as runs of its own bytes; at
    // this row (of the first plane), one run holds a byte too many, as a
    // damaged writer leaves it: libtiff drops the byte past the row and reads
    // what follows one byte on.
    int packbits_extra_byte_row = -1;
    std::string icc_profile;  // an ICC profile tag when not empty
};

// Writes the TIFF file (no extra samples); false when libtiff fails.
bool write_tiff(const std::string& path, const tiff_options& options);

// The little-endian TIFF's bytes with the width and height of its first
// directory changed (and nothing else): a header that lies about the picture.
std::string with_tiff_size(const std::string& tiff, std::uint32_t width, std::uint32_t height);

// The little-endian TIFF's bytes with the offset and byte-count tables of its
// strips or tiles cut to their first `count` entries (a table of one moves
// into its entry): fewer than its planes or tiles need.
std::string with_offset_tables_cut(const std::string& tiff, std::uint32_t count);

// The little-endian TIFF's bytes with the byte count of strip or tile
// `index` cut to half (its data cut short, as a file copied in part).
std::string with_piece_cut(const std::string& tiff, std::uint32_t index);

// The little-endian TIFF's bytes with a stretch in the middle of strip or
// tile `index` overwritten with bytes that are no data of it.
std::string with_piece_garbled(const std::string& tiff, std::uint32_t index);

// The little-endian TIFF's bytes with the tag `from` of its first directory
// numbered `to` (a tag libtiff does not know, out of order).
std::string with_tag_renumbered(const std::string& tiff, std::uint16_t from, std::uint16_t to);

} // namespace qvtest
