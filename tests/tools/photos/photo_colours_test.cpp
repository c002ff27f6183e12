// Photos keep their colours and their detail whichever way they are saved:
// from the whole photo in memory (a single Save, the last photo of "All") or
// from the file with only the crop read, shrunk as it is decoded (the other
// photos of "All"), or turned. An RGB colour profile goes with the pixels in
// every Exif orientation, whatever Qt makes of it, and no grey or CMYK one
// goes into an RGB output; both ways give the same pixels; shrinking averages grain away
// as an averaging resample does, never samples it.
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <QBuffer>
#include <QColorSpace>
#include <QImage>
#include <QImageWriter>
#include <gtest/gtest.h>

#include "photo_fixtures.h"
#include "support/jpeg_fixtures.h"
#include "support/pdf_check.h"
#include "support/pdf_builder.h"
#include "tools/photos/picture_loading.h"
#include "tools/photos/prepared_photo.h"
#include "tools/photos/turning.h"

namespace {

using namespace phototest;
using qv::photos::crop_rect;
using qv::photos::output_size;

// A single Save and the last photo of "All" draw the whole photo the window
// holds; the other photos of "All" are read from their files; "Rotate CW"
// writes the photo the window holds turned into its own file.
enum class save_path { whole_photo, from_file, turned };

const char* name_of(save_path path)
{
    return path == save_path::whole_photo ? "whole photo" : path == save_path::from_file ? "from its file" : "turned";
}

QImage prepared_along(save_path path, const std::string& photo, const crop_rect& crop, const output_size& size)
{
    if (path == save_path::from_file)
        return qv::photos::prepared_picture(photo, crop, size);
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

// Peak signal-to-noise ratio over the red, green and blue samples, in dB.
double psnr(const QImage& a, const QImage& b)
{
    double squares = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (const int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)})
                squares += d * d;
        }
    const double mean = squares / (3.0 * a.width() * a.height());
    return mean == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mean);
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

// The profiles a photo may carry: the first an RGB one Qt parses and makes,
// the last an RGB one Qt cannot parse; the others describe no RGB picture.
enum class profile_kind { adobe_rgb, grey, grey_press, cmyk_press, rgb_table };

struct profile_case {
    std::string what;
    profile_kind kind;
    int orientation;
    save_path path;
};

void PrintTo(const profile_case& c, std::ostream* os) { *os << c.what; }

class PhotoColours : public testing::TestWithParam<profile_case> {};

// A photo of each kind: a gradient stored as grey, RGB or CMYK samples (the
// CMYK ones inverted, as Adobe writes them) with the profile of that kind.
qvtest::jpeg_options photo_with(profile_kind kind, int orientation)
{
    qvtest::jpeg_options o;
    o.width = 96;
    o.height = 64;
    o.orientation = orientation;
    o.gradient = true;
    o.components = kind == profile_kind::grey || kind == profile_kind::grey_press ? 1
                   : kind == profile_kind::cmyk_press                             ? 4
                                                                                  : 3;
    o.icc_profile = kind == profile_kind::adobe_rgb    ? QColorSpace(QColorSpace::AdobeRgb).iccProfile().toStdString()
                    : kind == profile_kind::grey       ? grey_icc_profile()
                    : kind == profile_kind::grey_press ? grey_press_icc_profile()
                    : kind == profile_kind::cmyk_press ? cmyk_press_icc_profile()
                                                       : rgb_table_icc_profile();
    return o;
}

// The output's pixels are the photo's own, unconverted, and an RGB profile
// goes with them byte for byte whatever Qt makes of it (printed as sRGB, an
// Adobe RGB photo comes out dull), in every Exif orientation, saved either
// way or turned. A grey or CMYK profile describes no RGB output (programs
// that manage colour reject such a file or misread it): it is left out, and
// the colours are what ImageMagick's plain reading of the photo gives.
TEST_P(PhotoColours, OnlyAnRgbProfileGoesWithTheUnchangedPixels)
{
    const profile_case& c = GetParam();
    qvtest::temp_dir dir;
    const std::string photo = dir.file("photo.jpg"), saved = dir.file("saved.jpg"), seen = dir.file("seen.png");
    const qvtest::jpeg_options o = photo_with(c.kind, c.orientation);
    qvtest::write_file(photo, qvtest::make_jpeg(o));
    ASSERT_EQ(qvtest::jpeg_icc_profile(qvtest::read_file(photo)), o.icc_profile);

    // The whole photo as shown, shrunk to half (the decoder shrinks it too),
    // or turned a quarter clockwise as "Rotate CW" writes it.
    const bool sideways = c.orientation >= 5;
    const crop_rect crop{0, 0, sideways ? 64 : 96, sideways ? 96 : 64};
    const output_size size{300, crop.cpw / 2, crop.cph / 2};
    std::string changes;
    if (c.path == save_path::turned) {
        const auto picture = qv::photos::open_picture(photo);
        ASSERT_TRUE(picture);
        const auto bytes = qv::photos::encode_picture(qv::photos::turned_picture(*picture, 90),
                                                      qv::photos::picture_format::jpeg);
        ASSERT_TRUE(bytes);
        qvtest::write_file(saved, *bytes);
        changes = "-rotate 90";
    } else {
        const QImage picture = prepared_along(c.path, photo, crop, size);
        ASSERT_EQ(qv::photos::write_prepared_picture(picture, size.R, qv::photos::picture_format::jpeg, saved),
                  qv::photos::prepared_outcome::written);
        changes = "-filter Triangle -resize " + std::to_string(size.W) + "x" + std::to_string(size.H) + "!";
    }
    const std::string written = qvtest::read_file(saved);
    const bool rgb = c.kind == profile_kind::adobe_rgb || c.kind == profile_kind::rgb_table;
    EXPECT_EQ(qvtest::jpeg_icc_profile(written), rgb ? o.icc_profile : std::string());

    const std::string command = "convert " + qvtest::shell_quote(photo) + " -auto-orient " + changes +
                                " -colorspace sRGB -strip " + qvtest::shell_quote("PNG24:" + seen);
    const auto r = qvtest::run_command(command);
    ASSERT_EQ(r.exit_code, 0) << command << "\n" << r.output;
    const QImage output = QImage::fromData(QByteArray::fromStdString(written));
    const QImage reference(QString::fromStdString(seen));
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
    for (const save_path path : {save_path::whole_photo, save_path::from_file})
        for (int orientation = 1; orientation <= 8; ++orientation)
            add("Adobe RGB", profile_kind::adobe_rgb, orientation, path);
    for (const int orientation : {1, 6})
        add("Adobe RGB", profile_kind::adobe_rgb, orientation, save_path::turned);
    const std::pair<const char*, profile_kind> others[] = {
        {"grey profile dropped", profile_kind::grey},
        {"table-based grey press profile Qt cannot parse dropped", profile_kind::grey_press},
        {"CMYK photo's press profile dropped", profile_kind::cmyk_press},
        {"RGB profile Qt cannot parse kept", profile_kind::rgb_table},
    };
    for (const auto& [name, kind] : others)
        for (const save_path path : {save_path::whole_photo, save_path::from_file, save_path::turned})
            for (const int orientation : {1, 6})
                add(name, kind, orientation, path);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Orientations, PhotoColours, testing::ValuesIn(profile_cases()));

// ---------------------------------------------------------------------------
// The same pixels either way

struct agreement_case {
    const char* what;
    int orientation; // Exif orientation; the photo shows 600 x 400 in each
    crop_rect crop;  // in pixels of the photo as shown
    int W, H;
};

void PrintTo(const agreement_case& c, std::ostream* os) { *os << c.what; }

class PhotoColoursAgree : public testing::TestWithParam<agreement_case> {};

// A photo saved by itself and the same photo saved by "All" agree to 45 dB:
// one run never gives one photo another look than the rest.
TEST_P(PhotoColoursAgree, ASingleSaveAndAllGiveTheSamePixels)
{
    const agreement_case& c = GetParam();
    qvtest::temp_dir dir;
    const std::string photo = dir.file("photo.jpg");
    const bool turned = c.orientation >= 5;
    QImage stored = grainy_photo(600, 400, 40, true);
    if (turned)
        stored = stored.transformed(QTransform().rotate(90));
    std::string bytes = jpeg_of(stored, 95);
    if (c.orientation)
        bytes = with_exif_orientation(bytes, c.orientation);
    qvtest::write_file(photo, bytes);
    const output_size size{300, c.W, c.H};
    const QImage single = prepared_along(save_path::whole_photo, photo, c.crop, size);
    const QImage all = prepared_along(save_path::from_file, photo, c.crop, size);
    ASSERT_EQ(single.size(), QSize(c.W, c.H));
    ASSERT_EQ(all.size(), QSize(c.W, c.H));
    EXPECT_GE(psnr(single, all), 45.0);
}

const agreement_case agreement_cases[] = {
    {"a camera photo to 10 x 15 cm: 2.26 to 1", 0, {167, 0, 267, 400}, 118, 177},
    {"orientation 6, 4.5 to 1 off the decoder's grid", 6, {101, 33, 270, 360}, 60, 80},
    {"orientation 3, 8 to 1", 3, {0, 0, 600, 400}, 75, 50},
    {"orientation 7, 3 to 1", 7, {30, 20, 540, 360}, 180, 120},
    {"crop past the top and bottom leaves white alike", 8, {200, -100, 200, 600}, 60, 180},
    {"scaled up", 5, {300, 200, 60, 40}, 150, 100},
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

} // namespace
