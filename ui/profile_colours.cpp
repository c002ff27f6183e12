#include "ui/profile_colours.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include <QtEndian>

#include <lcms2.h>

namespace qv {

profile_space space_of_profile(std::string_view profile)
{
    if (profile.size() < 20)
        return profile_space::none;
    const std::string_view space = profile.substr(16, 4);
    return space == "RGB "   ? profile_space::rgb
           : space == "GRAY" ? profile_space::grey
           : space == "CMYK" ? profile_space::cmyk
           : space == "Lab " ? profile_space::lab
                             : profile_space::other;
}

namespace {

// RGB32 as it lies in memory: 0xAARRGGBB in the machine's order.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr cmsUInt32Number rgb32_format = TYPE_BGRA_8;
constexpr cmsUInt32Number lab_in_rgb32_format =
    COLORSPACE_SH(PT_Lab) | EXTRA_SH(1) | CHANNELS_SH(3) | BYTES_SH(1) | DOSWAP_SH(1) | SWAPFIRST_SH(1);
#else
constexpr cmsUInt32Number rgb32_format = TYPE_ARGB_8;
constexpr cmsUInt32Number lab_in_rgb32_format = COLORSPACE_SH(PT_Lab) | EXTRA_SH(1) | CHANNELS_SH(3) | BYTES_SH(1) |
                                                SWAPFIRST_SH(1);
#endif

constexpr cmsUInt32Number opaque = 0xFF000000u;

struct profile_closer {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using profile_handle = std::unique_ptr<void, profile_closer>;

struct transform_deleter {
    void operator()(void* transform) const { cmsDeleteTransform(transform); }
};
using transform_handle = std::unique_ptr<void, transform_deleter>;

profile_space space_of(sample_layout layout)
{
    switch (layout) {
    case sample_layout::grey8:
    case sample_layout::grey16: return profile_space::grey;
    case sample_layout::cmyk8:
    case sample_layout::cmyk8_inverted:
    case sample_layout::cmyk16: return profile_space::cmyk;
    case sample_layout::lab_rgb32:
    case sample_layout::lab8:
    case sample_layout::lab16: return profile_space::lab;
    }
    return profile_space::other;
}

cmsUInt32Number format_of(sample_layout layout)
{
    switch (layout) {
    case sample_layout::grey8: return TYPE_GRAY_8;
    case sample_layout::grey16: return TYPE_GRAY_16;
    case sample_layout::cmyk8: return TYPE_CMYK_8;
    case sample_layout::cmyk8_inverted: return TYPE_CMYK_8_REV;
    case sample_layout::cmyk16: return TYPE_CMYK_16;
    case sample_layout::lab_rgb32: return lab_in_rgb32_format;
    case sample_layout::lab8: return TYPE_Lab_8;
    case sample_layout::lab16: return TYPE_LabV2_16;
    }
    return 0;
}

// What the plain formula leaves of white: the product of two samples' shares
// of no ink, in 0 to 255. Eight-bit samples are taken as Qt's and libtiff's
// readers take them (rounded down).
inline int left_of_white(unsigned no_ink, unsigned no_black) { return static_cast<int>(no_ink * no_black / 255); }
inline int left_of_white16(std::uint64_t no_ink, std::uint64_t no_black)
{
    constexpr std::uint64_t full = 65535ull * 65535ull;
    return static_cast<int>((no_ink * no_black * 255 + full / 2) / full);
}

void plain_cmyk_to_rgb32(sample_layout layout, const void* samples, QRgb* out, int count)
{
    if (layout == sample_layout::cmyk16) {
        const auto* s = static_cast<const std::uint16_t*>(samples);
        for (int i = 0; i < count; ++i, s += 4) {
            const unsigned k = 65535u - s[3];
            out[i] = qRgb(left_of_white16(65535u - s[0], k), left_of_white16(65535u - s[1], k),
                          left_of_white16(65535u - s[2], k));
        }
        return;
    }
    const auto* s = static_cast<const unsigned char*>(samples);
    const bool inverted = layout == sample_layout::cmyk8_inverted;
    const auto no_ink = [&](unsigned char sample) { return inverted ? unsigned{sample} : 255u - sample; };
    for (int i = 0; i < count; ++i, s += 4) {
        const unsigned k = no_ink(s[3]);
        out[i] = qRgb(left_of_white(no_ink(s[0]), k), left_of_white(no_ink(s[1]), k), left_of_white(no_ink(s[2]), k));
    }
}

std::string saved_profile(cmsHPROFILE profile)
{
    cmsUInt32Number size = 0;
    std::string bytes;
    if (profile && cmsSaveProfileToMem(profile, nullptr, &size)) {
        bytes.resize(size);
        if (!cmsSaveProfileToMem(profile, bytes.data(), &size))
            bytes.clear();
    }
    return bytes;
}

// sRGB as Little CMS's own profile makes it (its primaries, a D65 white),
// its curve given as a table of 1024 steps in place of the formula. A CMYK
// conversion works out each of its table's 33^4 entries through the inverse
// of the curve: of the formula it takes a power of every value (a fifth of
// the time it takes to make the conversion), of a table it interpolates.
// The colours stay: on a press photo 3 pixels in 100 move by one level,
// none by more.
cmsHPROFILE new_tabled_srgb_profile()
{
    constexpr cmsFloat64Number srgb_curve[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    constexpr int steps = 1024;
    struct curve_deleter {
        void operator()(cmsToneCurve* curve) const { cmsFreeToneCurve(curve); }
    };
    using curve_handle = std::unique_ptr<cmsToneCurve, curve_deleter>;
    const curve_handle formula(cmsBuildParametricToneCurve(nullptr, 4, srgb_curve));
    if (!formula)
        return nullptr;
    std::vector<cmsUInt16Number> table(steps);
    for (int i = 0; i < steps; ++i)
        table[static_cast<std::size_t>(i)] = cmsEvalToneCurve16(
            formula.get(), static_cast<cmsUInt16Number>((i * 65535 + (steps - 1) / 2) / (steps - 1)));
    const curve_handle tabled(cmsBuildTabulatedToneCurve16(nullptr, steps, table.data()));
    cmsCIExyY d65;
    if (!tabled || !cmsWhitePointFromTemp(&d65, 6504))
        return nullptr;
    const cmsCIExyYTRIPLE primaries = {{0.6400, 0.3300, 1.0}, {0.3000, 0.6000, 1.0}, {0.1500, 0.0600, 1.0}};
    cmsToneCurve* curves[3] = {tabled.get(), tabled.get(), tabled.get()};
    return cmsCreateRGBProfile(&d65, &primaries, curves);
}

} // namespace

const std::string& cie_lab_icc_profile()
{
    static const std::string bytes = [] {
        const profile_handle lab(cmsCreateLab4Profile(nullptr));
        return saved_profile(lab.get());
    }();
    return bytes;
}

struct srgb_conversion::state {
    sample_layout layout;
    bool plain = false;         // CMYK samples through the plain formula
    transform_handle transform; // CMYK and Lab samples through their profile
    std::vector<QRgb> table;    // grey samples: one colour per level
};

std::optional<srgb_conversion> srgb_conversion::of(std::string_view profile, sample_layout layout)
{
    if (space_of_profile(profile) != space_of(layout))
        return std::nullopt;
    // The conversions made last, by profile and layout: "All" reads photo
    // after photo that share a profile, and the table of a CMYK conversion
    // takes about a second to make. A conversion is never changed once made,
    // so threads share it.
    struct made_conversion {
        std::string profile;
        sample_layout layout;
        std::shared_ptr<const state> conversion;
    };
    static std::mutex made_lock;
    static std::deque<made_conversion> made;
    constexpr std::size_t most_kept = 4;
    {
        const std::lock_guard<std::mutex> lock(made_lock);
        for (const made_conversion& m : made)
            if (m.layout == layout && m.profile == profile)
                return srgb_conversion(m.conversion);
    }
    const bool grey = layout == sample_layout::grey8 || layout == sample_layout::grey16;
    const bool ink = space_of(layout) == profile_space::cmyk;
    const profile_handle source(cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size())));
    const profile_handle srgb(ink ? new_tabled_srgb_profile() : cmsCreate_sRGBProfile());
    if (!source || !srgb)
        return std::nullopt;
    // A grey level has few values: each is converted once, exactly, with no
    // table of Little CMS's own between (a coarse one bends dark greys). CMYK
    // goes through a table of 33 steps a side in place of Little CMS's 17:
    // over those, dark colours and those past sRGB's gamut came out up to 30
    // levels off the exact conversion (36 dB on a press gradient).
    const cmsUInt32Number flags = cmsFLAGS_BLACKPOINTCOMPENSATION | (grey ? cmsFLAGS_NOOPTIMIZE : 0) |
                                  (ink ? cmsFLAGS_GRIDPOINTS(33) : 0);
    transform_handle transform(cmsCreateTransform(source.get(), format_of(layout), srgb.get(), rgb32_format,
                                                  INTENT_PERCEPTUAL, flags));
    if (!transform)
        return std::nullopt;
    auto s = std::make_shared<state>();
    s->layout = layout;
    if (grey) {
        const std::size_t levels = layout == sample_layout::grey8 ? 256 : 65536;
        s->table.resize(levels);
        if (layout == sample_layout::grey8) {
            std::vector<unsigned char> level(levels);
            for (std::size_t i = 0; i < levels; ++i)
                level[i] = static_cast<unsigned char>(i);
            cmsDoTransform(transform.get(), level.data(), s->table.data(), static_cast<cmsUInt32Number>(levels));
        } else {
            std::vector<std::uint16_t> level(levels);
            for (std::size_t i = 0; i < levels; ++i)
                level[i] = static_cast<std::uint16_t>(i);
            cmsDoTransform(transform.get(), level.data(), s->table.data(), static_cast<cmsUInt32Number>(levels));
        }
        for (QRgb& colour : s->table)
            colour |= opaque;
    } else {
        s->transform = std::move(transform);
    }
    const std::lock_guard<std::mutex> lock(made_lock);
    made.push_front({std::string(profile), layout, s});
    if (made.size() > most_kept)
        made.pop_back();
    return srgb_conversion(std::move(s));
}

srgb_conversion srgb_conversion::plain_cmyk(sample_layout layout)
{
    auto s = std::make_shared<state>();
    s->layout = layout;
    s->plain = true;
    return srgb_conversion(std::move(s));
}

void srgb_conversion::convert(const void* samples, QRgb* out, int count) const
{
    if (count <= 0)
        return;
    if (s_->plain) {
        plain_cmyk_to_rgb32(s_->layout, samples, out, count);
        return;
    }
    if (s_->layout == sample_layout::grey8) {
        const auto* level = static_cast<const unsigned char*>(samples);
        for (int i = 0; i < count; ++i)
            out[i] = s_->table[level[i]];
        return;
    }
    if (s_->layout == sample_layout::grey16) {
        const auto* level = static_cast<const std::uint16_t*>(samples);
        for (int i = 0; i < count; ++i)
            out[i] = s_->table[level[i]];
        return;
    }
    cmsDoTransform(s_->transform.get(), samples, out, static_cast<cmsUInt32Number>(count));
    for (int i = 0; i < count; ++i)
        out[i] |= opaque;
}

QImage srgb_conversion::converted(const QImage& picture) const
{
    QImage out(picture.size(), QImage::Format_RGB32);
    if (out.isNull())
        return out;
    out.setDotsPerMeterX(picture.dotsPerMeterX());
    out.setDotsPerMeterY(picture.dotsPerMeterY());
    for (int y = 0; y < picture.height(); ++y)
        convert(picture.constScanLine(y), reinterpret_cast<QRgb*>(out.scanLine(y)), picture.width());
    return out;
}

} // namespace qv
