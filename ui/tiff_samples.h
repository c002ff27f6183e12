#pragma once
// A TIFF file read with libtiff: what its first directory says of its colours
// (whether it holds CMYK or Lab samples, of how many bits, and its ICC
// profile), and such a picture's samples as they are stored. Qt 6.4's TIFF
// plugin hands out no CMYK samples (it turns 8-bit ones into RGB by the plain
// formula and refuses 16-bit ones) and turns CIELab into RGB by libtiff's
// own formula whatever its profile says, and refuses ICCLab; so the loader
// reads CMYK and Lab here, and takes every TIFF's profile from here as it
// takes a JPEG's from its own segments.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <QImage>
#include <QRect>

#include "ui/profile_colours.h"

namespace qv {

// Whether a libtiff warning (its message as formatted) leaves every sample
// as the file holds it: one about a tag no decoder reads (a tag libtiff does
// not know, a text tag) or about the directory's order. Any other warning,
// while the directory or the samples are read, means libtiff patched or
// skipped what the samples depend on, or decoded damaged data (a run too
// long, a cut or corrupt JPEG tile, a short strip): the picture is damaged.
bool harmless_tiff_warning(std::string_view warning);

// While it lives, notes on this thread whether libtiff reported an error or
// a warning that is not harmless about a file opened without handlers of
// its own, as Qt's TIFF reader opens them (its reader cannot tell a picture
// patched by a warning from a sound one); other threads' messages, and
// those outside any watch, go on to the handlers that stood before.
class tiff_damage_watch {
public:
    tiff_damage_watch();
    ~tiff_damage_watch();
    tiff_damage_watch(const tiff_damage_watch&) = delete;
    tiff_damage_watch& operator=(const tiff_damage_watch&) = delete;
    bool damage_seen() const;
};

class tiff_file {
public:
    // The TIFF file open on `fd` (`size` bytes), read with pread (the file
    // position stays as it was), its first directory read; nothing when
    // libtiff cannot read it. libtiff's messages go nowhere: an error while
    // reading, or any warning that is not harmless_tiff_warning, marks the
    // file damaged and refuses the picture.
    static std::unique_ptr<tiff_file> open(int fd, std::int64_t size);
    ~tiff_file();

    // Whether libtiff found the file damaged so far (its directory on
    // opening; its samples as read_part reads them): whatever a reader made
    // of its samples would not be the picture.
    bool damaged() const;
    tiff_file(const tiff_file&) = delete;
    tiff_file& operator=(const tiff_file&) = delete;

    // The ICC profile the directory holds; empty when none.
    const std::string& icc_profile() const { return icc_profile_; }
    // Whether the picture is one this reads, of 8 or 16 unsigned bits a
    // sample, in strips or tiles, interleaved or in planes of their own,
    // besides any extra samples such as alpha: four ink samples a pixel
    // (cyan, magenta, yellow, black, 0 for no ink), or three Lab ones, L, a
    // and b, coded as TIFF's CIELab codes them (L 0 to 100 over the whole
    // range, a and b signed, 256 a unit at 16 bits) or as the ICC does
    // (ICCLab).
    bool cmyk() const { return kind_ == kind::cmyk; }
    bool lab() const { return kind_ == kind::cie_lab || kind_ == kind::icc_lab; }
    // The layout read_part gives its conversion: cmyk8 or cmyk16, lab8 or
    // lab16 (CIELab samples coded anew as the ICC codes them).
    sample_layout layout() const;

    // The part `clip` of a CMYK or Lab picture (in pixels of the picture as
    // stored; the whole picture when `clip` is null), shrunk `shrink` (1, 2,
    // 4 or 8) times on each side as it is read, its samples turned by
    // `colours` (made for layout()), into the RGB32 picture `new_picture`
    // makes for the shrunk part's size (a null one refuses the part), at
    // the file's resolution. The clip lies on whole steps of the shrink from
    // the picture's top left, and a side that does not divide by it ends at
    // the picture's edge, whose last block is averaged over the pixels it
    // has (grown_to_steps, within the picture). Only the strips or tiles the part touches are decoded, a
    // band at a time; each shrink x shrink block's samples are averaged
    // before their colour is worked out, as a colour-managed thumbnailer
    // does, so only the pixels kept go through the profile. A null picture
    // when the picture is neither, the clip misses it or ends within a step
    // short of the picture's edge,
    // or libtiff fails to read it (a file cut short or damaged).
    QImage read_part(const srgb_conversion& colours, const QRect& clip, int shrink,
                     const std::function<QImage(QSize)>& new_picture);

    struct source; // the file libtiff reads, and what it reported

private:
    tiff_file() = default;
    std::unique_ptr<source> source_;
    void* tiff_ = nullptr;
    std::string icc_profile_;
    enum class kind { other, cmyk, cie_lab, icc_lab };
    kind kind_ = kind::other;
    int bits_ = 0;
};

} // namespace qv
