#include "support/icc_profiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include <lcms2.h>

#include "support/pdf_builder.h"

namespace qvtest {

namespace {

std::string u32(std::uint32_t v)
{
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
}

std::string u16(unsigned v) { return std::string{static_cast<char>(v >> 8), static_cast<char>(v)}; }

std::string s15_16(double v) { return u32(static_cast<std::uint32_t>(std::lround(v * 65536))); }

// An "XYZ " tag of one colour.
std::string xyz_tag(double x, double y, double z) { return "XYZ " + u32(0) + s15_16(x) + s15_16(y) + s15_16(z); }

// A version 2.1 ICC profile: its header names its class ("mntr", "prtr"),
// its data's colour space ("RGB ", "GRAY", "CMYK") and its connection space
// (D50 "XYZ " or "Lab "); then a "desc" tag that names it, a white point and
// the further tags, each padded to four bytes.
std::string icc_profile(const std::string& device_class, const std::string& space, const std::string& connection,
                        const std::string& name, const std::string& white,
                        const std::vector<std::pair<std::string, std::string>>& more)
{
    std::string desc = "desc" + u32(0) + u32(static_cast<std::uint32_t>(name.size() + 1)) + name + '\0' +
                       std::string(4 + 4 + 2 + 1 + 67, '\0');
    std::vector<std::pair<std::string, std::string>> tags{{"desc", desc}, {"wtpt", white}};
    tags.insert(tags.end(), more.begin(), more.end());
    const std::size_t start = 128 + 4 + 12 * tags.size();
    std::string table = u32(static_cast<std::uint32_t>(tags.size())), data;
    for (auto& [signature, body] : tags) {
        table += signature + u32(static_cast<std::uint32_t>(start + data.size())) +
                 u32(static_cast<std::uint32_t>(body.size()));
        body.resize((body.size() + 3) / 4 * 4, '\0');
        data += body;
    }
    const std::string header = u32(static_cast<std::uint32_t>(start + data.size())) + u32(0) + u32(0x02100000) +
                               device_class + space + connection + std::string(12, '\0') + "acsp" +
                               std::string(24, '\0') + u32(0) + s15_16(0.9642) + s15_16(1.0) + s15_16(0.8249) +
                               std::string(48, '\0');
    return header + table + data;
}

const std::string d50_white = xyz_tag(0.9642, 1.0, 0.8249);

} // namespace

std::string grey_icc_profile(double gamma)
{
    // The gamma as a number of 256ths.
    return icc_profile("mntr", "GRAY", "XYZ ", "grey", d50_white,
                       {{"kTRC", "curv" + u32(0) + u32(1) + u16(static_cast<unsigned>(std::lround(gamma * 256)))}});
}

std::string grey_press_icc_profile()
{
    // A press's dot gain: a middle grey printed 20 points darker.
    std::string curve = "curv" + u32(0) + u32(256);
    for (int i = 0; i < 256; ++i) {
        const double ink = 1 - i / 255.0;
        const double printed = std::min(1.0, ink + 0.8 * ink * (1 - ink));
        curve += u16(static_cast<unsigned>(std::lround(65535 * (1 - printed))));
    }
    return icc_profile("prtr", "GRAY", "XYZ ", "grey press", xyz_tag(0.8, 0.83, 0.7), {{"kTRC", curve}});
}

std::string cmyk_press_icc_profile()
{
    return icc_profile("prtr", "CMYK", "Lab ", "cmyk press", d50_white, {});
}

std::string rgb_table_icc_profile()
{
    // An "mft1" table of three inputs and outputs: identity matrix, straight
    // input and output curves, a 2 x 2 x 2 grid from black to white.
    std::string table = "mft1" + u32(0) + std::string{3, 3, 2, 0};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            table += s15_16(row == col ? 1 : 0);
    const auto straight = [] {
        std::string curve;
        for (int i = 0; i < 256; ++i)
            curve += static_cast<char>(i);
        return curve;
    };
    for (int channel = 0; channel < 3; ++channel)
        table += straight();
    for (int point = 0; point < 8; ++point)
        for (const int bit : {4, 2, 1})
            table += static_cast<char>(point & bit ? 255 : 0);
    for (int channel = 0; channel < 3; ++channel)
        table += straight();
    return icc_profile("mntr", "RGB ", "XYZ ", "rgb table", d50_white, {{"A2B0", table}});
}

namespace {

// The FOGRA39 press: its paper and solid inks (CIELAB, D50) and the dot gain
// at a middle tone (14 points for the colours, 17 for black).
struct press_model {
    cmsCIEXYZ paper;
    cmsCIEXYZ solid[4]; // cyan, magenta, yellow, black, each printed alone
    double gain[4];
};

cmsCIEXYZ xyz_of_lab(double L, double a, double b)
{
    const cmsCIELab lab{L, a, b};
    cmsCIEXYZ xyz;
    cmsLab2XYZ(cmsD50_XYZ(), &xyz, &lab);
    return xyz;
}

// The colour printed at the node: each ink lets through, on every channel,
// its solid's share of what the paper reflects over the part of the paper
// its grown dots cover. Relative to the paper, as a version 2 table gives it.
cmsInt32Number press_sample(const cmsUInt16Number in[], cmsUInt16Number out[], void* data)
{
    const auto& press = *static_cast<const press_model*>(data);
    double reflected[3] = {1, 1, 1};
    for (int ink = 0; ink < 4; ++ink) {
        const double area = in[ink] / 65535.0;
        const double grown = area + 4 * press.gain[ink] * area * (1 - area);
        const double share[3] = {press.solid[ink].X / press.paper.X, press.solid[ink].Y / press.paper.Y,
                                 press.solid[ink].Z / press.paper.Z};
        for (int c = 0; c < 3; ++c)
            reflected[c] *= 1 - grown + grown * share[c];
    }
    const cmsCIEXYZ* white = cmsD50_XYZ();
    const cmsCIEXYZ xyz{reflected[0] * white->X, reflected[1] * white->Y, reflected[2] * white->Z};
    cmsCIELab lab;
    cmsXYZ2Lab(white, &lab, &xyz);
    cmsFloat2LabEncodedV2(out, &lab);
    return TRUE;
}

std::string profile_bytes(cmsHPROFILE profile)
{
    cmsUInt32Number size = 0;
    if (!cmsSaveProfileToMem(profile, nullptr, &size))
        return {};
    std::string bytes(size, '\0');
    if (!cmsSaveProfileToMem(profile, bytes.data(), &size))
        return {};
    return bytes;
}

} // namespace

std::string offset_press_icc_profile()
{
    press_model press{xyz_of_lab(95, 0, -2),
                      {xyz_of_lab(55, -37, -50), xyz_of_lab(48, 74, -3), xyz_of_lab(89, -5, 93), xyz_of_lab(16, 0, 0)},
                      {0.14, 0.14, 0.14, 0.17}};
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(profile, 2.1);
    cmsSetDeviceClass(profile, cmsSigOutputClass);
    cmsSetColorSpace(profile, cmsSigCmykData);
    cmsSetPCS(profile, cmsSigLabData);
    cmsPipeline* table = cmsPipelineAlloc(nullptr, 4, 3);
    cmsStage* grid = cmsStageAllocCLut16bit(nullptr, 11, 4, 3, nullptr);
    cmsStageSampleCLut16bit(grid, press_sample, &press, 0);
    cmsPipelineInsertStage(table, cmsAT_BEGIN, grid);
    cmsWriteTag(profile, cmsSigAToB0Tag, table);
    cmsWriteTag(profile, cmsSigMediaWhitePointTag, &press.paper);
    cmsMLU* name = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(name, "en", "US", "offset press, FOGRA39-like");
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, name);
    const std::string bytes = profile_bytes(profile);
    cmsMLUfree(name);
    cmsPipelineFree(table);
    cmsCloseProfile(profile);
    return bytes;
}

std::string lab_editing_icc_profile()
{
    cmsHPROFILE profile = cmsCreateBCHSWabstractProfile(17, 10, 1.2, 40, 1.3, 0, 0);
    const std::string bytes = profile_bytes(profile);
    cmsCloseProfile(profile);
    return bytes;
}

std::string postscript_cmyk_icc_profile()
{
    return qvtest::read_file("/usr/share/color/icc/ghostscript/ps_cmyk.icc");
}

std::string srgb_icc_profile()
{
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    const std::string bytes = profile_bytes(srgb);
    cmsCloseProfile(srgb);
    return bytes;
}

bool lcms_accepts(const std::string& profile)
{
    cmsHPROFILE opened = cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size()));
    if (!opened)
        return false;
    cmsCloseProfile(opened);
    return true;
}

} // namespace qvtest
