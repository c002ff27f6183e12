#pragma once
// A photo's colours through its own ICC profile: samples that a profile
// describes as grey, CMYK or Lab are turned into sRGB by Little CMS with the
// perceptual intent and black-point compensation, as a colour-managed
// program shows them. The target is sRGB as Little CMS makes it (the colour
// space an RGB picture without a profile is taken to be in). An RGB profile needs
// none of this: it goes with the pixels unchanged. CMYK samples with no
// profile to go by take the plain formula instead; Lab ones are the CIE
// L*a*b* of a D50 white, as TIFF defines them.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <QImage>

namespace qv {

// The colour space a profile's header names for its data (bytes 16 to 19).
enum class profile_space { none, rgb, grey, cmyk, lab, other };
profile_space space_of_profile(std::string_view profile);

// How the samples to convert lie in memory, one pixel after another.
enum class sample_layout {
    grey8,          // one byte
    grey16,         // one unsigned 16-bit number, in the machine's order
    cmyk8,          // four bytes, C M Y K, 0 for no ink
    cmyk8_inverted, // four bytes, 255 for no ink, as Photoshop writes them
    cmyk16,         // four unsigned 16-bit numbers, in the machine's order, 0 for no ink
    lab_rgb32,      // a QRgb of RGB32 whose red, green and blue hold L, a and b
    lab8,           // three bytes, L a b as the ICC codes them: L 0 to 100 over 0 to 255, a and b 128 for 0
    lab16,          // three unsigned 16-bit numbers, in the machine's order, as version 2 of the ICC codes
                    // them: L 0 to 100 over 0 to 65280, a and b 32768 for 0 and 256 a unit
};

// The CIE L*a*b* of a D50 white as a profile (Little CMS's own, version 4):
// what Lab samples without a profile of their own are taken to be.
const std::string& cie_lab_icc_profile();

// A conversion of one profile's samples into sRGB.
class srgb_conversion {
public:
    // Nothing when the profile is not of the layout's colour space, or Little
    // CMS cannot make a conversion from it (damaged, or without the table for
    // this direction).
    static std::optional<srgb_conversion> of(std::string_view profile, sample_layout layout);

    // CMYK samples (`layout` one of the CMYK layouts) with no profile, or one
    // Little CMS cannot convert by, through the plain formula that Qt's and
    // libtiff's readers use: red is what cyan and black leave of white,
    // (1 - C)(1 - K), green and blue likewise with magenta and yellow.
    static srgb_conversion plain_cmyk(sample_layout layout);

    // Turns `count` pixels of samples into opaque RGB32 pixels.
    void convert(const void* samples, QRgb* out, int count) const;

    // The picture turned into RGB32 through the profile; it must be of the
    // layout: Format_Grayscale8 for grey8, Format_Grayscale16 for grey16,
    // Format_RGB32 for lab_rgb32. Its resolution is kept.
    QImage converted(const QImage& picture) const;

private:
    struct state;
    explicit srgb_conversion(std::shared_ptr<const state> s) : s_(std::move(s)) {}
    std::shared_ptr<const state> s_;
};

} // namespace qv
