// A CMYK photo's colours are Little CMS's own conversion of its samples
// through its profile (perceptual intent, black-point compensation), as
// near as the loader's table of the conversion comes to working out every
// pixel exactly: the table may be made faster, never coarser.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <QImage>
#include <gtest/gtest.h>
#include <lcms2.h>

#include "photo_fixtures.h"
#include "support/jpeg_fixtures.h"
#include "support/pdf_builder.h"
#include "support/tiff_fixtures.h"
#include "tools/photos/picture_loading.h"

namespace {

using namespace phototest;

struct conversion_case {
    const char* what;
    std::string (*profile)();
    int bits;
    double least_db; // beside the exact conversion
};
void PrintTo(const conversion_case& c, std::ostream* out) { *out << c.what; }

class CmykConversion : public testing::TestWithParam<conversion_case> {};

// The graded CMYK picture's samples of a w x h TIFF of `bits`, through the
// profile into sRGB pixel by pixel, with no table between.
QImage exactly_converted(const std::string& profile, int bits, int w, int h)
{
    cmsHPROFILE source = cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size()));
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM exact = cmsCreateTransform(source, bits == 16 ? TYPE_CMYK_16 : TYPE_CMYK_8, srgb, TYPE_BGRA_8,
                                             INTENT_PERCEPTUAL,
                                             cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOOPTIMIZE);
    cmsCloseProfile(source);
    cmsCloseProfile(srgb);
    QImage picture(w, h, QImage::Format_RGB32);
    if (!exact)
        return QImage();
    std::vector<std::uint16_t> row16(static_cast<std::size_t>(w) * 4);
    std::vector<std::uint8_t> row8(row16.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                const unsigned char sample = qvtest::graded_sample(c, x, y, w, h);
                row8[static_cast<std::size_t>(x) * 4 + c] = sample;
                row16[static_cast<std::size_t>(x) * 4 + c] = static_cast<std::uint16_t>(sample * 257);
            }
        auto* out = reinterpret_cast<QRgb*>(picture.scanLine(y));
        cmsDoTransform(exact, bits == 16 ? static_cast<const void*>(row16.data()) : row8.data(), out,
                       static_cast<cmsUInt32Number>(w));
        for (int x = 0; x < w; ++x)
            out[x] |= 0xFF000000u;
    }
    cmsDeleteTransform(exact);
    return picture;
}

TEST_P(CmykConversion, ComesAsNearToTheExactConversionAsItsTableAllows)
{
    const conversion_case& c = GetParam();
    qvtest::temp_dir dir;
    const std::string path = dir.file("press.tif");
    qvtest::tiff_options o;
    o.width = 160;
    o.height = 120;
    o.bits = c.bits;
    o.icc_profile = c.profile();
    ASSERT_TRUE(qvtest::write_tiff(path, o));

    const std::optional<QImage> read = qv::photos::open_picture(path);
    ASSERT_TRUE(read);
    const QImage exact = exactly_converted(o.icc_profile, c.bits, o.width, o.height);
    ASSERT_EQ(exact.size(), read->size());
    EXPECT_GE(psnr(*read, exact), c.least_db);
}

const conversion_case conversion_cases[] = {
    // A table of 33 steps a side gives 65.7 dB and 44.6 dB; one of 25
    // steps, 64.0 dB and 41.1 dB.
    {"FOGRA39-like press profile, 8 bits", offset_press_icc_profile, 8, 65},
    {"FOGRA39-like press profile, 16 bits", offset_press_icc_profile, 16, 65},
    {"PostScript CMYK profile, 8 bits", postscript_cmyk_icc_profile, 8, 44},
    {"PostScript CMYK profile, 16 bits", postscript_cmyk_icc_profile, 16, 44},
};
INSTANTIATE_TEST_SUITE_P(Profiles, CmykConversion, testing::ValuesIn(conversion_cases));

} // namespace
