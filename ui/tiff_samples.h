#pragma once
// A TIFF file read with libtiff: what its first directory says of its colours
// (whether it holds CMYK samples, of how many bits, and its ICC profile), and
// a CMYK picture's samples as they are stored. Qt 6.4's TIFF plugin hands out
// no CMYK samples (it turns 8-bit ones into RGB by the plain formula and
// refuses 16-bit ones), so the loader reads CMYK here, and takes every
// TIFF's profile from here as it takes a JPEG's from its own segments.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QImage>
#include <QRect>

#include "ui/profile_colours.h"

namespace qv {

class tiff_file {
public:
    // The TIFF file open on `fd` (`size` bytes), read with pread (the file
    // position stays as it was), its first directory read; nothing when
    // libtiff cannot read it. libtiff's messages go nowhere: an error while
    // reading refuses the picture.
    static std::unique_ptr<tiff_file> open(int fd, std::int64_t size);
    ~tiff_file();
    tiff_file(const tiff_file&) = delete;
    tiff_file& operator=(const tiff_file&) = delete;

    // The ICC profile the directory holds; empty when none.
    const std::string& icc_profile() const { return icc_profile_; }
    // Whether the picture is one this reads: four ink samples (cyan, magenta,
    // yellow, black, 0 for no ink) a pixel, besides any extra ones such as
    // alpha, of 8 or 16 unsigned bits, in strips or tiles, interleaved or in
    // planes of their own.
    bool cmyk() const { return cmyk_; }
    // The layout read_cmyk gives its conversion: cmyk8 or cmyk16.
    sample_layout cmyk_layout() const { return bits_ == 16 ? sample_layout::cmyk16 : sample_layout::cmyk8; }

    // The part `clip` of a CMYK picture (in pixels of the picture as stored;
    // the whole picture when `clip` is null), its samples turned by `colours`
    // (made for cmyk_layout), into the RGB32 picture `new_picture` makes for
    // the part's size (a null one refuses the part), at the file's
    // resolution. Only the strips or tiles the part touches are decoded. A
    // null picture when the picture is not CMYK, the clip misses it, or
    // libtiff fails to read it (a file cut short or damaged).
    QImage read_cmyk(const srgb_conversion& colours, const QRect& clip,
                     const std::function<QImage(QSize)>& new_picture);

    struct source; // the file libtiff reads, and what it reported

private:
    tiff_file() = default;
    std::unique_ptr<source> source_;
    void* tiff_ = nullptr;
    std::string icc_profile_;
    bool cmyk_ = false;
    int bits_ = 0;
};

} // namespace qv
