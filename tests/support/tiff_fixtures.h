#pragma once
// CMYK TIFF files made in the test with libtiff: graded pictures or a dark
// corner, of 8 or 16 bits a sample, in strips or tiles, the inks interleaved
// or in planes of their own, with an orientation, a resolution and an ICC
// profile; and a TIFF's header made to give another size.
#include <cstdint>
#include <string>

namespace qvtest {

struct cmyk_tiff_options {
    int width = 60;
    int height = 40;
    int bits = 8;             // 8 or 16 a sample
    bool dark_corner = false; // the top-left third without ink, the rest full of every ink; else graded as
                              // graded_sample gives it (scaled to 16 bits)
    int orientation = 0;      // 1-8: an Orientation tag
    int dpi = 0;              // a resolution in dots per inch
    bool planes_apart = false;
    bool tiled = false;       // tiles of 16 x 16 pixels, else strips of about 8 KB
    std::string icc_profile;  // an ICC profile tag when not empty
};

// Writes the TIFF file (LZW-compressed, no extra samples); false when libtiff fails.
bool write_cmyk_tiff(const std::string& path, const cmyk_tiff_options& options);

// The little-endian TIFF's bytes with the width and height of its first
// directory changed (and nothing else): a header that lies about the picture.
std::string with_tiff_size(const std::string& tiff, std::uint32_t width, std::uint32_t height);

} // namespace qvtest
