// Photos keep their colours and their detail whichever way they are saved:
// from the whole photo in memory (a single Save, the last photo of "All") or
// from the file with only the crop read, shrunk as it is decoded (the other
// photos of "All"), or turned. An RGB colour profile goes with the pixels in
// every Exif orientation, whatever Qt makes of it, byte for byte as its
// pieces make it; a grey or CMYK photo's colours (a CMYK TIFF's too, and a
// Lab TIFF's) come through its own profile into sRGB, and no grey, CMYK or
// Lab profile goes into an RGB output; both ways give the same pixels;
// shrinking averages grain away as an averaging resample does, never samples
// it. A photo of the print's shape fills the print to every edge.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <QBuffer>
#include <QColorSpace>
#include <QImage>
#include <QImageWriter>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <lcms2.h>

#include "photo_fixtures.h"
#include "support/jpeg_fixtures.h"
#include "support/tiff_fixtures.h"
#include "support/pdf_check.h"
#include "support/pdf_builder.h"
#include "tools/photos/photo_walk.h"
#include "tools/photos/picture_loading.h"
#include "tools/photos/prepared_photo.h"
#include "tools/photos/turning.h"

namespace {

using namespace phototest;
using qv::photos::crop_rect;
using qv::photos::output_size;

// A single Save draws the working picture the window holds: read shrunk
// as its decoder shrinks it for the crop, or whole once an edit needs every
// pixel; the other photos of "All" are read from their files; "Rotate CW"
// writes the photo the window holds turned into its own file.
enum class save_path { whole_photo, working, from_file, turned };

const char* name_of(save_path path)
{
    switch (path) {
    case save_path::whole_photo: return "whole photo";
    case save_path::working: return "working picture";
    case save_path::from_file: return "from its file";
    case save_path::turned: return "turned";
    }
    return "";
}

QImage prepared_along(save_path path, const std::string& photo, const crop_rect& crop, const output_size& size)
{
    if (path == save_path::from_file)
        return qv::photos::prepared_picture(photo, crop, size);
    if (path == save_path::working) {
        qv::photos::photo_walk walk;
        walk.wanted_shrink = [&](QSize) { return qv::photos::decoder_shrink(crop, size); };
        if (!qv::photos::show_photo(walk, photo, qv::photos::show_form::home_folder))
            return QImage();
        // A JPEG's decoder and the CMYK and Lab TIFF reader shrink as they
        // decode; another photo is held whole.
        const bool shrinks = photo.ends_with(".jpg") || photo.ends_with(".tif");
        EXPECT_EQ(walk.shrink, shrinks ? qv::photos::decoder_shrink(crop, size) : 1)
            << "the photo is held shrunk";
        return qv::photos::prepared_picture(walk.photo, crop, size, walk.shrink);
    }
    const auto picture = qv::photos::open_picture(photo);
    return picture ? qv::photos::prepared_picture(*picture, crop, size) : QImage();
}

// The bytes Qt's JPEG writer makes of a picture.
std::string jpeg_of(const QImage& picture, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    EXPECT_TRUE(writer.write(picture));
    return bytes.toStdString();
}

// A w x h photo: colour gradients with grain of up to +-grain levels, the
// same on the three channels, independent from pixel to pixel or smoothed
// by 1 2 1 across and down twice (as a camera's lens and colour filter leave
// it).
QImage grainy_photo(int w, int h, int grain, bool smoothed)
{
    std::vector<int> noise(static_cast<std::size_t>(w) * h);
    unsigned state = 2024u;
    for (int& n : noise) {
        state = state * 1103515245u + 12345u;
        n = static_cast<int>((state >> 16) % (2 * grain + 1)) - grain;
    }
    const auto at = [&](int x, int y) -> int& {
        return noise[static_cast<std::size_t>(std::clamp(y, 0, h - 1)) * w + std::clamp(x, 0, w - 1)];
    };
    for (int pass = 0; smoothed && pass < 2; ++pass) {
        std::vector<int> across(noise.size());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                across[static_cast<std::size_t>(y) * w + x] = at(x - 1, y) + 2 * at(x, y) + at(x + 1, y);
        noise.swap(across);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                across[static_cast<std::size_t>(y) * w + x] = (at(x, y - 1) + 2 * at(x, y) + at(x, y + 1)) / 16;
        noise.swap(across);
    }
    QImage photo(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int n = at(x, y);
            photo.setPixel(x, y,
                           qRgb(std::clamp(40 + x * 170 / w + n, 0, 255), std::clamp(50 + y * 150 / h + n, 0, 255),
                                std::clamp(60 + (x + y) * 130 / (w + h) + n, 0, 255)));
        }
    return photo;
}

// The grain a picture shows: the RMS difference of its green samples from
// their 3 x 3 mean.
double grain_of(const QImage& picture)
{
    double squares = 0;
    int count = 0;
    for (int y = 1; y + 1 < picture.height(); ++y)
        for (int x = 1; x + 1 < picture.width(); ++x) {
            double mean = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    mean += qGreen(picture.pixel(x + dx, y + dy));
            const double d = qGreen(picture.pixel(x, y)) - mean / 9;
            squares += d * d;
            ++count;
        }
    return std::sqrt(squares / count);
}

// The averaging reference: each output pixel the mean of the photo's pixels
// its square covers, each weighted by the part of it that is covered (the
// crop lies on the photo).
QImage box_average(const QImage& photo, const crop_rect& crop, int W, int H)
{
    QImage out(W, H, QImage::Format_RGB32);
    const double sx = static_cast<double>(crop.cpw) / W, sy = static_cast<double>(crop.cph) / H;
    const auto cover = [](double lo, double hi, int j) { return std::max(0.0, std::min(hi, j + 1.0) - std::max(lo, 1.0 * j)); };
    for (int oy = 0; oy < H; ++oy)
        for (int ox = 0; ox < W; ++ox) {
            const double x0 = crop.cpl + ox * sx, y0 = crop.cpt + oy * sy;
            double sum[3] = {0, 0, 0}, weight = 0;
            for (int y = static_cast<int>(y0); y < y0 + sy; ++y)
                for (int x = static_cast<int>(x0); x < x0 + sx; ++x) {
                    const double w = cover(x0, x0 + sx, x) * cover(y0, y0 + sy, y);
                    const QRgb p = photo.pixel(x, y);
                    sum[0] += w * qRed(p);
                    sum[1] += w * qGreen(p);
                    sum[2] += w * qBlue(p);
                    weight += w;
                }
            out.setPixel(ox, oy,
                         qRgb(static_cast<int>(std::lround(sum[0] / weight)), static_cast<int>(std::lround(sum[1] / weight)),
                              static_cast<int>(std::lround(sum[2] / weight))));
        }
    return out;
}

// ---------------------------------------------------------------------------
// The colour profile

// The profiles a photo may carry: RGB ones (one Qt parses and makes, one it
// cannot parse), grey ones at three gammas and a press's table-based one,
// CMYK ones of a press (FOGRA39-like) and of PostScript, for samples stored
// as Adobe writes them (inverted, under an Adobe segment) or as they are,
// a CMYK one with no table to convert by, and none on CMYK samples stored
// either way.
enum class profile_kind {
    adobe_rgb,
    rgb_table,
    grey,
    grey_18,
    grey_linear,
    grey_press,
    offset_press,
    offset_press_plain,
    postscript_cmyk,
    postscript_cmyk_plain,
    cmyk_untabled,
    cmyk_without_profile,
    cmyk_without_profile_plain,
};

// What becomes of a kind's profile: it goes with the unchanged pixels, the
// pixels are converted through it, or (with nothing to convert by) it is
// left out and the pixels are read plainly.
enum class profile_fate { kept, converted, left_out };

profile_fate fate_of(profile_kind kind)
{
    switch (kind) {
    case profile_kind::adobe_rgb:
    case profile_kind::rgb_table: return profile_fate::kept;
    case profile_kind::cmyk_untabled:
    case profile_kind::cmyk_without_profile:
    case profile_kind::cmyk_without_profile_plain: return profile_fate::left_out;
    default: return profile_fate::converted;
    }
}

// The file the photo stands in: a JPEG, or a TIFF of 8 or 16 bits a sample
// (its inks always as they are: TIFF has no inverted CMYK).
enum class photo_file { jpeg, tiff8, tiff16 };

struct profile_case {
    std::string what;
    profile_kind kind;
    int orientation;
    save_path path;
    photo_file file = photo_file::jpeg;
};

void PrintTo(const profile_case& c, std::ostream* os) { *os << c.what; }

class PhotoColours : public testing::TestWithParam<profile_case> {};

// A photo of each kind: a gradient stored as grey, RGB or CMYK samples with
// the profile of that kind; `adobe` stores CMYK the Adobe way whatever the kind.
qvtest::jpeg_options photo_with(profile_kind kind, int orientation, bool adobe = false)
{
    qvtest::jpeg_options o;
    o.width = 96;
    o.height = 64;
    o.orientation = orientation;
    o.gradient = true;
    switch (kind) {
    case profile_kind::adobe_rgb: o.icc_profile = QColorSpace(QColorSpace::AdobeRgb).iccProfile().toStdString(); break;
    case profile_kind::rgb_table: o.icc_profile = rgb_table_icc_profile(); break;
    case profile_kind::grey: o.icc_profile = grey_icc_profile(); break;
    case profile_kind::grey_18: o.icc_profile = grey_icc_profile(1.8); break;
    case profile_kind::grey_linear: o.icc_profile = grey_icc_profile(1.0); break;
    case profile_kind::grey_press: o.icc_profile = grey_press_icc_profile(); break;
    case profile_kind::offset_press:
    case profile_kind::offset_press_plain: o.icc_profile = offset_press_icc_profile(); break;
    case profile_kind::postscript_cmyk:
    case profile_kind::postscript_cmyk_plain: o.icc_profile = postscript_cmyk_icc_profile(); break;
    case profile_kind::cmyk_untabled: o.icc_profile = cmyk_press_icc_profile(); break;
    case profile_kind::cmyk_without_profile:
    case profile_kind::cmyk_without_profile_plain: break;
    }
    const std::string space = o.icc_profile.empty() ? "CMYK" : o.icc_profile.substr(16, 4);
    o.components = space == "GRAY" ? 1 : space == "CMYK" ? 4 : 3;
    o.adobe_cmyk = adobe || (kind != profile_kind::offset_press_plain && kind != profile_kind::postscript_cmyk_plain &&
                             kind != profile_kind::cmyk_without_profile_plain);
    return o;
}

// The same photo as a CMYK TIFF of `bits` a sample.
qvtest::tiff_options tiff_with(profile_kind kind, int orientation, int bits)
{
    const qvtest::jpeg_options o = photo_with(kind, orientation);
    qvtest::tiff_options t;
    t.width = o.width;
    t.height = o.height;
    t.bits = bits;
    t.orientation = orientation;
    t.icc_profile = o.icc_profile;
    return t;
}

// Saves a 96 x 64 photo (as it is shown) along `path` into the JPEG `saved`:
// the whole photo shrunk to half (the decoder shrinks it too), or turned a
// quarter clockwise as "Rotate CW" writes it. Gives what ImageMagick does to
// the photo turned by its orientation to show the same; empty when the photo
// is not saved.
std::string saved_along(save_path path, const std::string& photo, int orientation, const std::string& saved)
{
    if (path == save_path::turned) {
        const auto picture = qv::photos::open_picture(photo);
        EXPECT_TRUE(picture);
        const auto bytes = picture ? qv::photos::encode_picture(qv::photos::turned_picture(*picture, 90),
                                                                qv::photos::picture_format::jpeg)
                                   : std::nullopt;
        if (!bytes)
            return {};
        qvtest::write_file(saved, *bytes);
        return "-rotate 90";
    }
    const bool sideways = orientation >= 5;
    const crop_rect crop{0, 0, sideways ? 64 : 96, sideways ? 96 : 64};
    const output_size size{300, crop.cpw / 2, crop.cph / 2};
    if (qv::photos::write_prepared_picture(prepared_along(path, photo, crop, size), size.R,
                                           qv::photos::picture_format::jpeg, saved) !=
        qv::photos::prepared_outcome::written)
        return {};
    return "-filter Triangle -resize " + std::to_string(size.W) + "x" + std::to_string(size.H) + "!";
}

// What ImageMagick shows of the photo turned by its Exif orientation, then
// by `changes`: through its profile into sRGB when `through_profile`
// (perceptual intent, black-point compensation), else its plain reading.
QImage seen_by_convert(const qvtest::temp_dir& dir, const std::string& photo, bool through_profile,
                       const std::string& changes)
{
    const std::string seen = dir.file("seen.png");
    std::string through;
    if (through_profile) {
        const std::string srgb = dir.file("sRGB.icc");
        qvtest::write_file(srgb, srgb_icc_profile());
        through = " -intent Perceptual -black-point-compensation -profile " + qvtest::shell_quote(srgb);
    }
    const std::string command = "convert " + qvtest::shell_quote(photo) + " -auto-orient" + through + " " + changes +
                                " -colorspace sRGB -strip " + qvtest::shell_quote("PNG24:" + seen);
    const auto r = qvtest::run_command(command);
    EXPECT_EQ(r.exit_code, 0) << command << "\n" << r.output;
    return QImage(QString::fromStdString(seen));
}

// What Little CMS's tificc shows of a CIELab TIFF in sRGB (perceptual intent,
// black-point compensation), through its profile or else as the CIE L*a*b*
// of a D50 white, turned by its orientation, then by `changes`. (ImageMagick
// turns Lab into RGB by its own formula of a D65 white and ignores the
// profile.)
QImage seen_by_tificc(const qvtest::temp_dir& dir, const std::string& photo, const std::string& changes)
{
    const std::string srgb = dir.file("sRGB.tif");
    const std::string command =
        "tificc '-i*Lab' -t0 -b -w8 " + qvtest::shell_quote(photo) + " " + qvtest::shell_quote(srgb);
    const auto r = qvtest::run_command(command);
    EXPECT_EQ(r.exit_code, 0) << command << "\n" << r.output;
    return seen_by_convert(dir, srgb, false, changes);
}

// The output's pixels are the photo's own, unconverted, and an RGB profile
// goes with them byte for byte whatever Qt makes of it (printed as sRGB, an
// Adobe RGB photo comes out dull), in every Exif orientation, saved either
// way or turned. A grey or CMYK photo's colours come through its profile
// into sRGB, as ImageMagick shows them through it (perceptual intent,
// black-point compensation), and the output carries no profile: one that
// describes no RGB picture makes a colour-managed program reject the file or
// misread it. A CMYK profile with nothing to convert by is left out, and the
// colours are what ImageMagick's plain reading of the photo gives, as they
// are for a CMYK photo without a profile: its samples are inverted only
// under Adobe's marker. A CMYK TIFF of 8 or 16 bits a sample comes through
// its profile as a JPEG does.
TEST_P(PhotoColours, EachPhotoComesOutInTheColoursItsProfileGives)
{
    const profile_case& c = GetParam();
    qvtest::temp_dir dir;
    const bool tiff = c.file != photo_file::jpeg;
    const std::string photo = dir.file(tiff ? "photo.tif" : "photo.jpg"), saved = dir.file("saved.jpg");
    const qvtest::jpeg_options o = photo_with(c.kind, c.orientation);
    if (tiff) {
        ASSERT_TRUE(qvtest::write_tiff(photo, tiff_with(c.kind, c.orientation, c.file == photo_file::tiff16 ? 16 : 8)));
    } else {
        qvtest::write_file(photo, qvtest::make_jpeg(o));
        ASSERT_EQ(qvtest::jpeg_icc_profile(qvtest::read_file(photo)), o.icc_profile);
    }
    const profile_fate fate = fate_of(c.kind);
    if (fate != profile_fate::left_out) {
        ASSERT_TRUE(lcms_accepts(o.icc_profile));
    }

    const std::string changes = saved_along(c.path, photo, c.orientation, saved);
    ASSERT_FALSE(changes.empty()) << "the photo is saved";
    const std::string written = qvtest::read_file(saved);
    const std::string kept = qvtest::jpeg_icc_profile(written);
    EXPECT_EQ(kept, fate == profile_fate::kept ? o.icc_profile : std::string());
    if (!kept.empty()) {
        EXPECT_TRUE(lcms_accepts(kept));
    }

    // ImageMagick takes every CMYK JPEG for inverted: it is shown the same
    // samples stored the Adobe way. A TIFF's inks it reads as they are.
    std::string shown = photo;
    if (!tiff) {
        shown = dir.file("shown.jpg");
        qvtest::write_file(shown, qvtest::make_jpeg(photo_with(c.kind, c.orientation, true)));
    }
    const QImage output = QImage::fromData(QByteArray::fromStdString(written));
    const QImage reference = seen_by_convert(dir, shown, fate == profile_fate::converted, changes);
    ASSERT_EQ(output.size(), reference.size());
    EXPECT_GE(psnr(output, reference), 40.0);
}

std::vector<profile_case> profile_cases()
{
    std::vector<profile_case> cases;
    const auto add = [&](const std::string& kind_name, profile_kind kind, int orientation, save_path path) {
        cases.push_back({kind_name + ", Exif orientation " + std::to_string(orientation) + ", " + name_of(path), kind,
                         orientation, path});
    };
    for (const save_path path : {save_path::whole_photo, save_path::working, save_path::from_file})
        for (int orientation = 1; orientation <= 8; ++orientation) {
            add("Adobe RGB", profile_kind::adobe_rgb, orientation, path);
            add("CMYK photo through its FOGRA39-like press profile", profile_kind::offset_press, orientation, path);
        }
    for (const int orientation : {1, 6})
        add("Adobe RGB", profile_kind::adobe_rgb, orientation, save_path::turned);
    const std::pair<const char*, profile_kind> others[] = {
        {"grey photo through its gamma 2.2 profile", profile_kind::grey},
        {"grey photo through its gamma 1.8 profile", profile_kind::grey_18},
        {"grey photo through its gamma 1.0 profile", profile_kind::grey_linear},
        {"grey photo through its table-based press profile Qt cannot parse", profile_kind::grey_press},
        {"CMYK photo through its FOGRA39-like press profile", profile_kind::offset_press},
        {"CMYK photo stored plainly through its FOGRA39-like press profile", profile_kind::offset_press_plain},
        {"Adobe CMYK photo through the PostScript CMYK profile", profile_kind::postscript_cmyk},
        {"CMYK photo stored plainly through the PostScript CMYK profile", profile_kind::postscript_cmyk_plain},
        {"CMYK photo's profile without tables dropped", profile_kind::cmyk_untabled},
        {"Adobe CMYK photo without a profile read plainly", profile_kind::cmyk_without_profile},
        {"CMYK photo without Adobe's marker or a profile read plainly", profile_kind::cmyk_without_profile_plain},
        {"RGB profile Qt cannot parse kept", profile_kind::rgb_table},
    };
    for (const auto& [name, kind] : others)
        for (const save_path path : {save_path::whole_photo, save_path::working, save_path::from_file, save_path::turned})
            for (const int orientation : {1, 6})
                if (kind != profile_kind::offset_press || path == save_path::turned)
                    add(name, kind, orientation, path);
    // TIFF: a CMYK one of 8 bits in every orientation through a single
    // Save, and either depth on every path.
    const auto add_tiff = [&](photo_file file, int orientation, save_path path) {
        add(std::string("CMYK TIFF of ") + (file == photo_file::tiff16 ? "16" : "8") +
                " bits through its FOGRA39-like press profile",
            profile_kind::offset_press, orientation, path);
        cases.back().file = file;
    };
    for (int orientation = 1; orientation <= 8; ++orientation)
        add_tiff(photo_file::tiff8, orientation, save_path::working);
    for (const save_path path : {save_path::whole_photo, save_path::working, save_path::from_file, save_path::turned})
        for (const int orientation : {1, 6}) {
            if (path != save_path::working)
                add_tiff(photo_file::tiff8, orientation, path);
            add_tiff(photo_file::tiff16, orientation, path);
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Orientations, PhotoColours, testing::ValuesIn(profile_cases()));

// A Lab TIFF of 8 or 16 bits a sample, its samples coded as TIFF's CIELab
// codes them or as the ICC does (ICCLab), comes through its own Lab profile
// (here an abstract one that changes the colours), or without one as the CIE
// L*a*b* of a D50 white, into sRGB as Little CMS's tificc shows it, on each
// path a Save takes and turned; the output carries no profile.
struct lab_tiff_case {
    std::string what;
    int bits;
    qvtest::tiff_colours coding;
    bool profiled;
    int orientation;
    save_path path;
};

void PrintTo(const lab_tiff_case& c, std::ostream* os) { *os << c.what; }

// The photos and their references are made once for the suite, each when a
// case first needs it.
class PhotoColoursLabTiff : public testing::TestWithParam<lab_tiff_case> {
protected:
    static void SetUpTestSuite() { dir = std::make_unique<qvtest::temp_dir>(); }
    static void TearDownTestSuite()
    {
        photos.clear();
        references.clear();
        dir.reset();
    }

    // The graded photo the case reads, turned by the case's orientation tag.
    static const std::string& photo(const lab_tiff_case& c)
    {
        const std::string name = std::string(c.coding == qvtest::tiff_colours::icc_lab ? "icclab" : "cielab") +
                                 std::to_string(c.bits) + (c.profiled ? "-profiled" : "") + "-" +
                                 std::to_string(c.orientation) + ".tif";
        auto [at, made] = photos.try_emplace(name, dir->file(name));
        if (made) {
            const qvtest::tiff_options o{.colours = c.coding,
                                         .width = 96,
                                         .height = 64,
                                         .bits = c.bits,
                                         .orientation = c.orientation,
                                         .icc_profile = c.profiled ? lab_editing_icc_profile() : std::string()};
            EXPECT_TRUE(qvtest::write_tiff(at->second, o));
        }
        return at->second;
    }
    // What tificc shows of the case's photo, then `changes`. tificc reads no
    // ICCLab: it is shown the same picture coded as CIELab.
    static const QImage& reference(lab_tiff_case c, const std::string& changes)
    {
        c.coding = qvtest::tiff_colours::cie_lab;
        const std::string& shown = photo(c);
        auto [at, made] = references.try_emplace(shown + " " + changes);
        if (made) {
            const qvtest::temp_dir scratch;
            at->second = seen_by_tificc(scratch, shown, changes);
        }
        return at->second;
    }

    static inline std::unique_ptr<qvtest::temp_dir> dir;
    static inline std::map<std::string, std::string> photos;
    static inline std::map<std::string, QImage> references;
};

TEST_P(PhotoColoursLabTiff, ALabTiffComesThroughItsProfileOrAsD50Lab)
{
    const lab_tiff_case& c = GetParam();
    const qvtest::temp_dir out;
    const std::string saved = out.file("saved.jpg");
    const std::string changes = saved_along(c.path, photo(c), c.orientation, saved);
    ASSERT_FALSE(changes.empty()) << "the photo is saved";
    const std::string written = qvtest::read_file(saved);
    EXPECT_EQ(qvtest::jpeg_icc_profile(written), "");
    const QImage output = QImage::fromData(QByteArray::fromStdString(written));
    const QImage& expected = reference(c, changes);
    ASSERT_EQ(output.size(), expected.size());
    EXPECT_GE(psnr(output, expected), 40.0);
}

std::vector<lab_tiff_case> lab_tiff_cases()
{
    std::vector<lab_tiff_case> cases;
    const auto add = [&](int bits, qvtest::tiff_colours coding, bool profiled, int orientation, save_path path) {
        cases.push_back({std::string(coding == qvtest::tiff_colours::icc_lab ? "ICCLab" : "CIELab") + " of " +
                             std::to_string(bits) + " bits " +
                             (profiled ? "through its Lab profile" : "without a profile") + ", orientation " +
                             std::to_string(orientation) + ", " + name_of(path),
                         bits, coding, profiled, orientation, path});
    };
    // CIELab of either depth, with and without a profile, on every path;
    // ICCLab of either depth either way through a single Save.
    for (const int bits : {8, 16})
        for (const bool profiled : {false, true}) {
            for (const save_path path : {save_path::whole_photo, save_path::working, save_path::from_file,
                                         save_path::turned})
                for (const int orientation : {1, 6})
                    add(bits, qvtest::tiff_colours::cie_lab, profiled, orientation, path);
            add(bits, qvtest::tiff_colours::icc_lab, profiled, 6, save_path::working);
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Codings, PhotoColoursLabTiff, testing::ValuesIn(lab_tiff_cases()));

// A grey PNG or TIFF of 8 or 16 bits with a grey profile (here one of gamma
// 1.0, whose greys differ most from sRGB's) comes through it too, whole or
// from its file, and its PNG output holds no profile.
struct grey_case {
    const char* what;
    const char* format; // ImageMagick's name of the file type
    const char* name;
    int depth;
};

void PrintTo(const grey_case& c, std::ostream* os) { *os << c.what; }

class PhotoColoursGrey : public testing::TestWithParam<grey_case> {};

TEST_P(PhotoColoursGrey, AGreyPictureComesThroughItsProfile)
{
    const grey_case& c = GetParam();
    qvtest::temp_dir dir;
    const std::string photo = dir.file(c.name), profile = dir.file("grey.icc");
    qvtest::write_file(profile, grey_icc_profile(1.0));
    const std::string command = "convert -size 96x64 gradient:gray15-gray90 -colorspace Gray -depth " +
                                std::to_string(c.depth) + " -profile " + qvtest::shell_quote(profile) + " " +
                                qvtest::shell_quote(c.format + (":" + photo));
    const auto r = qvtest::run_command(command);
    ASSERT_EQ(r.exit_code, 0) << command << "\n" << r.output;
    ASSERT_EQ(identify(photo, "%z"), std::to_string(c.depth));
    const QImage reference = seen_by_convert(dir, photo, true, "-filter Triangle -resize 48x32!");
    const crop_rect crop{0, 0, 96, 64};
    for (const save_path path : {save_path::whole_photo, save_path::from_file}) {
        SCOPED_TRACE(name_of(path));
        const std::string saved = dir.file("saved.png");
        ASSERT_EQ(qv::photos::write_prepared_picture(prepared_along(path, photo, crop, output_size{300, 48, 32}), 300,
                                                     qv::photos::picture_format::png, saved),
                  qv::photos::prepared_outcome::written);
        const QImage output(QString::fromStdString(saved));
        EXPECT_FALSE(output.colorSpace().isValid());
        EXPECT_EQ(qvtest::read_file(saved).find("iCCP"), std::string::npos) << "a profile chunk";
        ASSERT_EQ(output.size(), reference.size());
        EXPECT_GE(psnr(output, reference), 40.0);
    }
}

const grey_case grey_cases[] = {
    {"PNG of 8 bits", "PNG", "grey.png", 8},
    {"PNG of 16 bits", "PNG", "grey.png", 16},
    {"TIFF of 8 bits", "TIFF", "grey.tif", 8},
    {"TIFF of 16 bits", "TIFF", "grey.tif", 16},
};

INSTANTIATE_TEST_SUITE_P(Files, PhotoColoursGrey, testing::ValuesIn(grey_cases));

// A JPEG of three components whose profile says its samples are Lab holds
// L, a and b as the ICC codes them in a byte each (L from 0 to 100 over 0 to
// 255, a and b from -128 over 0 to 127 over 255): its colour comes out as
// Little CMS gives that colour in sRGB, whole or shrunk from its file, and
// the output has no profile. (ImageMagick reads such a photo's samples by
// its own codes, so it is no reference here.)
TEST(PhotoColoursLab, ALabPhotoComesThroughItsProfile)
{
    qvtest::temp_dir dir;
    const std::string photo = dir.file("lab.jpg");
    const std::string lab_profile = qvtest::read_file("/usr/share/color/icc/ghostscript/lab.icc");
    ASSERT_EQ(lab_profile.substr(16, 4), "Lab ");
    qvtest::jpeg_options o;
    o.width = 48;
    o.height = 32;
    o.components = 3;
    o.orientation = 8;
    // L 60, a 50, b -40: a violet.
    o.colour[0] = 153;
    o.colour[1] = 178;
    o.colour[2] = 88;
    o.icc_profile = lab_profile;
    qvtest::write_file(photo, qvtest::make_jpeg(o));

    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr), srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM transform =
        cmsCreateTransform(lab, TYPE_Lab_DBL, srgb, TYPE_RGB_8, INTENT_PERCEPTUAL, cmsFLAGS_BLACKPOINTCOMPENSATION);
    ASSERT_TRUE(transform);
    const cmsCIELab colour{153 * 100.0 / 255, 178 - 128.0, 88 - 128.0};
    unsigned char rgb[3];
    cmsDoTransform(transform, &colour, rgb, 1);
    cmsDeleteTransform(transform);
    cmsCloseProfile(lab);
    cmsCloseProfile(srgb);
    const QColor expected(rgb[0], rgb[1], rgb[2]);

    const crop_rect crop{0, 0, 32, 48};
    for (const save_path path : {save_path::whole_photo, save_path::from_file}) {
        SCOPED_TRACE(name_of(path));
        const QImage picture = prepared_along(path, photo, crop, output_size{300, 16, 24});
        ASSERT_EQ(picture.size(), QSize(16, 24));
        EXPECT_TRUE(near(picture.pixelColor(8, 12), expected, 3))
            << picture.pixelColor(8, 12).name().toStdString() << " against " << expected.name().toStdString();
        const std::string saved = dir.file("saved.jpg");
        ASSERT_EQ(qv::photos::write_prepared_picture(picture, 300, qv::photos::picture_format::jpeg, saved),
                  qv::photos::prepared_outcome::written);
        EXPECT_EQ(qvtest::jpeg_icc_profile(qvtest::read_file(saved)), "");
    }
}

// ---------------------------------------------------------------------------
// The profile's pieces

// A profile in a JPEG stands in APP2 pieces, each with its sequence number
// and the count of pieces. They are put together by their numbers, and only
// when they are sound: every number once, the counts agreeing, the size in
// the profile's header the sum of theirs; otherwise the photo has no profile
// (a damaged one makes a colour-managed program reject the output).
struct pieces_case {
    std::string what;
    int size; // of the RGB profile
    // The segments written for the profile.
    std::function<std::vector<qvtest::icc_segment>(const std::string&)> pieces;
    bool sound;
    int orientation;
};

void PrintTo(const pieces_case& c, std::ostream* os) { *os << c.what; }

class PhotoColoursPieces : public testing::TestWithParam<pieces_case> {};

// An Adobe RGB profile of `size` bytes: Qt's own, with zeros after its tags
// and the size in its header grown to match.
std::string rgb_profile_of_size(int size)
{
    std::string profile = QColorSpace(QColorSpace::AdobeRgb).iccProfile().toStdString();
    profile.resize(static_cast<std::size_t>(size), '\0');
    for (int i = 0; i < 4; ++i)
        profile[static_cast<std::size_t>(i)] = static_cast<char>((size >> (24 - 8 * i)) & 0xFF);
    return profile;
}

TEST_P(PhotoColoursPieces, TheProfileIsPutTogetherByItsNumbersOrLeftOut)
{
    const pieces_case& c = GetParam();
    qvtest::temp_dir dir;
    const std::string profile = rgb_profile_of_size(c.size);
    ASSERT_TRUE(lcms_accepts(profile));
    qvtest::jpeg_options o;
    o.width = 32;
    o.height = 24;
    o.gradient = true;
    o.orientation = c.orientation;
    const std::string photo = dir.file("photo.jpg");
    qvtest::write_file(photo, qvtest::with_icc_segments(qvtest::make_jpeg(o), c.pieces(profile)));
    const bool sideways = c.orientation >= 5;
    const crop_rect crop{0, 0, sideways ? 24 : 32, sideways ? 32 : 24};
    for (const save_path path : {save_path::whole_photo, save_path::from_file}) {
        SCOPED_TRACE(name_of(path));
        const output_size size{300, crop.cpw / 2, crop.cph / 2};
        const std::string saved = dir.file("saved.jpg");
        ASSERT_EQ(qv::photos::write_prepared_picture(prepared_along(path, photo, crop, size), size.R,
                                                     qv::photos::picture_format::jpeg, saved),
                  qv::photos::prepared_outcome::written);
        const std::string kept = qvtest::jpeg_icc_profile(qvtest::read_file(saved));
        EXPECT_EQ(kept.size(), c.sound ? profile.size() : 0u);
        EXPECT_TRUE(kept == (c.sound ? profile : std::string())) << "the profile is not the original byte for byte";
        if (!kept.empty()) {
            EXPECT_TRUE(lcms_accepts(kept));
        }
    }
}

// The standard split: 65,519 bytes, then the rest.
constexpr int first_piece = 65519;

std::vector<pieces_case> pieces_cases()
{
    std::vector<pieces_case> cases;
    const auto standard = [](const std::string& profile) { return qvtest::icc_segments(profile); };
    for (int last = 1; last <= 132; ++last)
        cases.push_back({"a last piece of " + std::to_string(last) + " bytes", first_piece + last, standard, true,
                         1 + last % 8});
    // Pieces in an order of the test's own: numbers and counts as given, each
    // piece a share of the profile from its numbered place.
    const auto split = [](std::vector<std::pair<int, int>> numbered, int parts) {
        return [numbered, parts](const std::string& profile) {
            const std::size_t share = (profile.size() + static_cast<std::size_t>(parts) - 1) / parts;
            std::vector<qvtest::icc_segment> segments;
            for (const auto& [number, count] : numbered)
                segments.push_back({number, count, profile.substr(static_cast<std::size_t>(number - 1) * share, share)});
            return segments;
        };
    };
    cases.push_back({"two pieces, the second first", first_piece + 5,
                     [](const std::string& profile) {
                         auto segments = qvtest::icc_segments(profile);
                         std::swap(segments[0], segments[1]);
                         return segments;
                     },
                     true, 1});
    cases.push_back({"three pieces in the order 3, 1, 2", 900, split({{3, 3}, {1, 3}, {2, 3}}, 3), true, 6});
    cases.push_back({"one piece", 900, split({{1, 1}}, 1), true, 1});
    cases.push_back({"a piece twice", 900, split({{1, 3}, {2, 3}, {2, 3}, {3, 3}}, 3), false, 1});
    cases.push_back({"the second piece twice in place of the third", 900, split({{1, 3}, {2, 3}, {2, 3}}, 3), false,
                     1});
    cases.push_back({"a piece missing", 900, split({{1, 3}, {3, 3}}, 3), false, 1});
    cases.push_back({"the last piece of the standard split missing", first_piece + 5,
                     [](const std::string& profile) {
                         auto segments = qvtest::icc_segments(profile);
                         segments.pop_back();
                         return segments;
                     },
                     false, 1});
    cases.push_back({"a count that says three of two pieces", 900, split({{1, 3}, {2, 3}}, 2), false, 1});
    cases.push_back({"a count that says one of two pieces", 900, split({{1, 1}, {2, 1}}, 2), false, 1});
    cases.push_back({"counts that disagree", 900, split({{1, 2}, {2, 3}}, 2), false, 1});
    cases.push_back({"a piece numbered 0", 900,
                     [split](const std::string& profile) {
                         auto segments = split({{1, 2}, {2, 2}}, 2)(profile);
                         segments[1].number = 0;
                         return segments;
                     },
                     false, 1});
    cases.push_back({"the header's size one more than the pieces'", 900,
                     [](const std::string& profile) {
                         std::string grown = profile;
                         grown[3] = static_cast<char>(grown[3] + 1);
                         return qvtest::icc_segments(grown);
                     },
                     false, 1});
    cases.push_back({"the header's size one less than the pieces'", first_piece + 5,
                     [](const std::string& profile) {
                         std::string shrunk = profile;
                         shrunk[3] = static_cast<char>(shrunk[3] - 1);
                         return qvtest::icc_segments(shrunk);
                     },
                     false, 1});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Pieces, PhotoColoursPieces, testing::ValuesIn(pieces_cases()));

// ---------------------------------------------------------------------------
// The same pixels either way

struct agreement_case {
    const char* what;
    int orientation; // Exif orientation; the photo shows 600 x 400 in each
    crop_rect crop;  // in pixels of the photo as shown
    int W, H;
    bool cmyk_tiff = false; // the photo in a CMYK TIFF with a press profile, its orientation in its tag
};

void PrintTo(const agreement_case& c, std::ostream* os) { *os << c.what; }

class PhotoColoursAgree : public testing::TestWithParam<agreement_case> {};

// A photo saved by itself and the same photo saved by "All" agree to 45 dB:
// one run never gives one photo another look than the rest.
TEST_P(PhotoColoursAgree, ASingleSaveAndAllGiveTheSamePixels)
{
    const agreement_case& c = GetParam();
    qvtest::temp_dir dir;
    const std::string jpeg = dir.file("photo.jpg"), photo = c.cmyk_tiff ? dir.file("photo.tif") : jpeg;
    const bool turned = c.orientation >= 5;
    QImage stored = grainy_photo(600, 400, 40, true);
    if (turned)
        stored = stored.transformed(QTransform().rotate(90));
    std::string bytes = jpeg_of(stored, 95);
    if (c.orientation)
        bytes = with_exif_orientation(bytes, c.orientation);
    qvtest::write_file(jpeg, bytes);
    if (c.cmyk_tiff) {
        // Its inks (by ImageMagick's plain formula, the press profile then
        // attached) shrink before their colours are worked out; whole, the
        // colours are worked out first.
        const std::string press = dir.file("press.icc");
        qvtest::write_file(press, offset_press_icc_profile());
        const std::string command = "convert " + qvtest::shell_quote(jpeg) + " -colorspace CMYK -profile " +
                                    qvtest::shell_quote(press) + " -compress lzw " + qvtest::shell_quote(photo);
        const auto r = qvtest::run_command(command);
        ASSERT_EQ(r.exit_code, 0) << command << "\n" << r.output;
        ASSERT_EQ(identify(photo, "%[colorspace]"), "CMYK");
        ASSERT_EQ(qv::picture_size(photo), QSize(600, 400)) << "turned by its tag";
    }
    const output_size size{300, c.W, c.H};
    const QImage all = prepared_along(save_path::from_file, photo, c.crop, size);
    ASSERT_EQ(all.size(), QSize(c.W, c.H));
    for (const save_path single_path : {save_path::whole_photo, save_path::working}) {
        SCOPED_TRACE(name_of(single_path));
        const QImage single = prepared_along(single_path, photo, c.crop, size);
        ASSERT_EQ(single.size(), QSize(c.W, c.H));
        EXPECT_GE(psnr(single, all), 45.0);
    }
}

const agreement_case agreement_cases[] = {
    {"a camera photo to 10 x 15 cm: 2.26 to 1", 0, {167, 0, 267, 400}, 118, 177},
    {"orientation 6, 4.5 to 1 off the decoder's grid", 6, {101, 33, 270, 360}, 60, 80},
    {"orientation 3, 8 to 1", 3, {0, 0, 600, 400}, 75, 50},
    {"orientation 7, 3 to 1", 7, {30, 20, 540, 360}, 180, 120},
    {"crop past the top and bottom leaves white alike", 8, {200, -100, 200, 600}, 60, 180},
    {"scaled up", 5, {300, 200, 60, 40}, 150, 100},
    {"CMYK TIFF to 10 x 15 cm: 2.26 to 1", 0, {167, 0, 267, 400}, 118, 177, true},
    {"CMYK TIFF, orientation 6, 4.5 to 1 off the decoder's grid", 6, {101, 33, 270, 360}, 60, 80, true},
    {"CMYK TIFF, 8 to 1", 0, {0, 0, 600, 400}, 75, 50, true},
};

INSTANTIATE_TEST_SUITE_P(Crops, PhotoColoursAgree, testing::ValuesIn(agreement_cases));

// ---------------------------------------------------------------------------
// Grain averaged, not sampled

struct grain_case {
    const char* what;
    save_path path;
    crop_rect crop; // on a 480 x 480 photo
    int W, H;
};

void PrintTo(const grain_case& c, std::ostream* os) { *os << c.what; }

class PhotoColoursGrain : public testing::TestWithParam<grain_case> {};

// Grain independent from pixel to pixel (a high-ISO shot, fabric, a screen)
// keeps no more than 1.25 times the grain an averaging resample leaves: a
// scaler that samples keeps about twice as much, and moire.
TEST_P(PhotoColoursGrain, ShrinkingAveragesTheGrainAway)
{
    const grain_case& c = GetParam();
    qvtest::temp_dir dir;
    const std::string photo = dir.file("grain.jpg");
    qvtest::write_file(photo, jpeg_of(grainy_photo(480, 480, 40, false), 100));
    const auto decoded = qv::photos::open_picture(photo);
    ASSERT_TRUE(decoded);
    const QImage reference = box_average(*decoded, c.crop, c.W, c.H);
    const QImage saved = prepared_along(c.path, photo, c.crop, output_size{300, c.W, c.H});
    ASSERT_EQ(saved.size(), reference.size());
    const double grain = grain_of(saved), averaged = grain_of(reference);
    EXPECT_LE(grain, 1.25 * averaged) << "grain " << grain << " against " << averaged << " averaged";
}

const grain_case grain_cases[] = {
    {"4 to 1, whole photo", save_path::whole_photo, {0, 0, 480, 480}, 120, 120},
    {"4 to 1, from its file", save_path::from_file, {0, 0, 480, 480}, 120, 120},
    {"4.5 to 1 off the grid, whole photo", save_path::whole_photo, {13, 7, 450, 450}, 100, 100},
    {"4.5 to 1 off the grid, from its file", save_path::from_file, {13, 7, 450, 450}, 100, 100},
    {"2.26 to 1, whole photo", save_path::whole_photo, {60, 0, 320, 480}, 141, 212},
    {"2.26 to 1, from its file", save_path::from_file, {60, 0, 320, 480}, 141, 212},
};

INSTANTIATE_TEST_SUITE_P(Shrinks, PhotoColoursGrain, testing::ValuesIn(grain_cases));

// ---------------------------------------------------------------------------
// A photo fills its print

// A print size typed and set by "Change", the preview's canvas it gives (its
// proportions rounded to whole pixels, one way or the other), and a photo
// (four quarter colours) of the print's shape or of another.
struct fill_case {
    const char* what;
    const char* width_mm;
    const char* height_mm;
    const char* resolution;
    QSize canvas;
    QSize photo;
};

void PrintTo(const fill_case& c, std::ostream* os) { *os << c.what; }

// The photos are made once for the suite, each when a case first needs it.
class PhotoColoursFill : public photo_window_test, public testing::WithParamInterface<fill_case> {
protected:
    static void SetUpTestSuite() { made = std::make_unique<qvtest::temp_dir>(); }
    static void TearDownTestSuite() { made.reset(); }
    static std::string photo_of(QSize size)
    {
        const std::string path =
            made->file(std::to_string(size.width()) + "x" + std::to_string(size.height()) + ".jpg");
        if (!std::filesystem::exists(path))
            make_photo(path, size.width(), size.height(), "-quality 95");
        return path;
    }
    static inline std::unique_ptr<qvtest::temp_dir> made;
};

// At zoom 0 the crop is the print's proportions of the photo: the whole photo
// when it has the print's shape, a part inside it otherwise, never beyond it
// (which the print would show as a white strip). Every pixel along the saved
// picture's four edges shows the quarter of the photo it lies over.
TEST_P(PhotoColoursFill, TheSavedPictureShowsThePhotoToEveryEdge)
{
    const fill_case& c = GetParam();
    const std::string photo = photos + "/photo.jpg";
    std::filesystem::copy_file(photo_of(c.photo), photo);
    window->dow->setText(c.width_mm);
    window->doh->setText(c.height_mm);
    window->res->setText(c.resolution);
    window->PushButton1->click();
    ASSERT_EQ(window->card->size(), c.canvas);
    ASSERT_TRUE(drop({photo}));
    window->pict_items[2]->click(); // PNG: no JPEG drift at the edges

    // The crop of the print's proportions, centred on the photo and inside it.
    const double ow = std::stod(c.width_mm), oh = std::stod(c.height_mm);
    const int W = c.photo.width(), H = c.photo.height();
    const bool wider = W * oh > H * ow;
    const crop_rect inside = wider ? crop_rect{(W - static_cast<int>(H * ow / oh)) / 2, 0, static_cast<int>(H * ow / oh), H}
                                   : crop_rect{0, (H - static_cast<int>(W * oh / ow)) / 2, W, static_cast<int>(W * oh / ow)};
    ASSERT_TRUE(window->crop);
    EXPECT_EQ(window->crop->cpl, inside.cpl);
    EXPECT_EQ(window->crop->cpt, inside.cpt);
    EXPECT_EQ(window->crop->cpw, inside.cpw);
    EXPECT_EQ(window->crop->cph, inside.cph);

    rec.messages.clear();
    window->PushButton6->click();
    const std::string saved_in = desktop + "/Edited Pictures";
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Job completed.\nSaved in " + saved_in});
    const QImage saved(QString::fromStdString(saved_in + "/photo.png"));
    const auto size = qv::photos::output_picture_size(c.width_mm, c.height_mm, c.resolution);
    ASSERT_TRUE(size);
    ASSERT_EQ(saved.size(), QSize(size->W, size->H));
    // An output pixel's centre on the photo; the quarters' seams are left out.
    int checked = 0;
    const auto expect_photo_at = [&](int x, int y) {
        const double px = inside.cpl + (x + 0.5) * inside.cpw / size->W;
        const double py = inside.cpt + (y + 0.5) * inside.cph / size->H;
        if (std::abs(px - W / 2.0) < W / 50.0 || std::abs(py - H / 2.0) < H / 50.0)
            return;
        const QColor expected = quarter_colours[(px >= W / 2.0 ? 1 : 0) + (py >= H / 2.0 ? 2 : 0)];
        ++checked;
        EXPECT_TRUE(near(saved.pixelColor(x, y), expected, 16))
            << "at " << x << "," << y << ": " << saved.pixelColor(x, y).name().toStdString() << " for "
            << expected.name().toStdString();
    };
    for (int x = 0; x < saved.width(); ++x) {
        expect_photo_at(x, 0);
        expect_photo_at(x, saved.height() - 1);
    }
    for (int y = 0; y < saved.height(); ++y) {
        expect_photo_at(0, y);
        expect_photo_at(saved.width() - 1, y);
    }
    EXPECT_GT(checked, saved.width() + saved.height());
}

const fill_case fill_cases[] = {
    {"3:2 photo at 150 x 100 mm, 254 dpi (canvas 200 x 133)", "150", "100", "254", {200, 133}, {3000, 2000}},
    {"its portrait twin at 100 x 150 mm (canvas 166 x 250)", "100", "150", "254", {166, 250}, {2000, 3000}},
    {"3:2 photo at 90 x 60 mm (canvas 200 x 133)", "90", "60", "50", {200, 133}, {3000, 2000}},
    {"3:2 photo at 360 x 240 mm (canvas 200 x 133)", "360", "240", "50", {200, 133}, {3000, 2000}},
    {"4:3 photo at 120 x 90 mm (canvas exact)", "120", "90", "50", {200, 150}, {4000, 3000}},
    {"2:3 photo at 60 x 90 mm (canvas 166 x 250)", "60", "90", "50", {166, 250}, {2000, 3000}},
    {"3:4 photo at 90 x 120 mm (canvas 187 x 250)", "90", "120", "50", {187, 250}, {3000, 4000}},
    {"2:3 photo at 240 x 360 mm (canvas 166 x 250)", "240", "360", "50", {166, 250}, {2000, 3000}},
    {"17:20 photo at 85 x 100 mm (canvas 200 x 235)", "85", "100", "50", {200, 235}, {1700, 2000}},
    {"2:1 photo at 200 x 100 mm (canvas exact)", "200", "100", "50", {200, 100}, {3000, 1500}},
    {"3:2 photo at 100 x 150 mm: cropped inside", "100", "150", "50", {166, 250}, {3000, 2000}},
    {"2:3 photo at 150 x 100 mm: cropped inside", "150", "100", "50", {200, 133}, {2000, 3000}},
};

INSTANTIATE_TEST_SUITE_P(PrintSizes, PhotoColoursFill, testing::ValuesIn(fill_cases));

} // namespace
