// A photo of any size, of any kind the loader shrinks while it decodes, is
// read at the shrink its print allows: where a side does not divide by it,
// the last block of the row or column is averaged over the pixels it has,
// as a JPEG decoder does at a picture's edge. The
// picture made of such a read is the one drawn from the whole photo (45 dB),
// and a large photo with an odd side is never held whole to make it.
#include <functional>
#include <ostream>

#include <QImage>
#include <gtest/gtest.h>

#include "photo_fixtures.h"
#include "support/child_peak.h"
#include "support/jpeg_fixtures.h"
#include "support/pdf_builder.h"
#include "support/tiff_fixtures.h"
#include "tools/photos/picture_loading.h"
#include "tools/photos/prepared_photo.h"

namespace {

using namespace phototest;
using qv::photos::crop_rect;
using qv::photos::output_size;

struct odd_side_case {
    const char* what;
    const char* name;
    std::function<bool(const std::string&)> make;
    crop_rect crop; // in pixels of the photo as shown
    int W, H;       // output size
    int shrink;     // what the print allows
};
void PrintTo(const odd_side_case& c, std::ostream* out) { *out << c.what; }

class OddSides : public testing::TestWithParam<odd_side_case> {};

TEST_P(OddSides, AreReadAtTheShrinkThePrintAllowsAndDrawnAsTheWholePhoto)
{
    const odd_side_case& c = GetParam();
    qvtest::temp_dir dir;
    const std::string path = dir.file(c.name);
    ASSERT_TRUE(c.make(path));
    const output_size size{300, c.W, c.H};
    ASSERT_EQ(qv::photos::decoder_shrink(c.crop, size), c.shrink);

    const std::optional<qv::picture_piece> piece = qv::photos::read_crop(path, c.crop, size);
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece->area.width(), piece->picture.width() * c.shrink) << "read at the shrink the print allows";
    EXPECT_EQ(piece->area.height(), piece->picture.height() * c.shrink);
    EXPECT_TRUE(piece->area.contains(QRect(c.crop.cpl, c.crop.cpt, c.crop.cpw, c.crop.cph)));

    const std::optional<QImage> whole = qv::photos::open_picture(path);
    ASSERT_TRUE(whole);
    const QImage drawn = qv::photos::prepared_picture(*whole, c.crop, size);
    const QImage from_part = qv::photos::picture_of_part(*piece, c.crop, size);
    ASSERT_EQ(from_part.size(), drawn.size());
    EXPECT_GE(psnr(from_part, drawn), 45.0);
}

// A graded CMYK or Lab TIFF of that size (as stored).
std::function<bool(const std::string&)> tiff(int w, int h, qvtest::tiff_colours colours, int bits = 8,
                                               int orientation = 0, bool tiled = false, bool planes_apart = false)
{
    return [=](const std::string& path) {
        qvtest::tiff_options o;
        o.colours = colours;
        o.width = w;
        o.height = h;
        o.bits = bits;
        o.orientation = orientation;
        o.tiled = tiled;
        o.planes_apart = planes_apart;
        if (colours == qvtest::tiff_colours::cmyk)
            o.icc_profile = offset_press_icc_profile();
        return qvtest::write_tiff(path, o);
    };
}

// A graded JPEG of that size (as stored) and that many components (1 grey,
// 3 RGB, 4 CMYK).
std::function<bool(const std::string&)> jpeg(int w, int h, int components, int orientation = 0)
{
    return [=](const std::string& path) {
        qvtest::jpeg_options o;
        o.width = w;
        o.height = h;
        o.components = components;
        o.orientation = orientation;
        o.gradient = true;
        qvtest::write_file(path, qvtest::make_jpeg(o));
        return true;
    };
}

using qvtest::tiff_colours;

const odd_side_case odd_side_cases[] = {
    {"CMYK TIFF, both sides odd, the whole photo by 4", "a.tif", tiff(401, 599, tiff_colours::cmyk),
     {0, 0, 401, 599}, 100, 149, 4},
    {"CMYK TIFF, a corner at the odd edges by 4", "a.tif", tiff(401, 599, tiff_colours::cmyk),
     {200, 300, 201, 299}, 50, 74, 4},
    {"16-bit planar tiled CMYK TIFF by 4", "a.tif", tiff(203, 157, tiff_colours::cmyk, 16, 0, true, true),
     {0, 0, 203, 157}, 50, 39, 4},
    {"CIELab TIFF by 8", "a.tif", tiff(401, 265, tiff_colours::cie_lab), {0, 0, 401, 265}, 50, 33, 8},
    {"CMYK TIFF turned a quarter: the short block is the shown photo's last row", "a.tif",
     tiff(401, 599, tiff_colours::cmyk, 8, 6), {0, 0, 599, 401}, 149, 100, 4},
    {"CMYK TIFF turned half: the short blocks are the shown photo's first row and column", "a.tif",
     tiff(401, 599, tiff_colours::cmyk, 8, 3), {0, 0, 401, 599}, 100, 149, 4},
    {"CMYK JPEG, both sides odd, by 4", "a.jpg", jpeg(201, 147, 4), {0, 0, 201, 147}, 50, 36, 4},
    {"RGB JPEG, both sides odd, by 4", "a.jpg", jpeg(201, 147, 3), {0, 0, 201, 147}, 50, 36, 4},
    {"RGB JPEG, a corner at the odd edges by 2", "a.jpg", jpeg(201, 147, 3), {100, 70, 101, 77}, 50, 38, 2},
    {"RGB JPEG turned a quarter, by 8", "a.jpg", jpeg(403, 299, 3, 6), {0, 0, 299, 403}, 37, 50, 8},
    {"grey JPEG, both sides odd, by 4", "a.jpg", jpeg(201, 147, 1), {0, 0, 201, 147}, 50, 36, 4},
    {"grey JPEG turned half, by 2", "a.jpg", jpeg(201, 147, 1, 3), {0, 0, 201, 147}, 100, 73, 2},
};
INSTANTIATE_TEST_SUITE_P(Photos, OddSides, testing::ValuesIn(odd_side_cases));

// A large photo with an odd side, shown in the window for its print, is
// read at the shrink the print allows: the read's peak (in a child process)
// stays below half the whole read's. Made in the test, of a dark corner that
// compresses to little: a CMYK TIFF, or an RGB or grey JPEG (which Qt's
// reader would read less shrunk, its clip's sides not dividing).
struct large_photo_case {
    const char* what;
    const char* name;
    int components; // of a JPEG; 0: a CMYK TIFF
    int w, h;
    double print_w, print_h; // millimetres
    QSize piece;             // the photo read at the print's shrink
};
void PrintTo(const large_photo_case& c, std::ostream* out) { *out << c.what; }

class LargeOddPhoto : public testing::TestWithParam<large_photo_case> {};

TEST_P(LargeOddPhoto, IsReadAtTheShrinkItsPrintAllows)
{
    const large_photo_case& c = GetParam();
    qvtest::temp_dir dir;
    const std::string path = dir.file(c.name);
    if (c.components == 0) {
        qvtest::tiff_options o;
        o.width = c.w;
        o.height = c.h;
        o.dark_corner = true;
        o.icc_profile = offset_press_icc_profile();
        ASSERT_TRUE(qvtest::write_tiff(path, o));
    } else {
        qvtest::jpeg_options o;
        o.width = c.w;
        o.height = c.h;
        o.components = c.components;
        o.dark_corner = true;
        qvtest::write_file(path, qvtest::make_jpeg(o));
    }

    qv::photos::crop_settings s;
    s.W = c.w;
    s.H = c.h;
    s.ow = c.print_w;
    s.oh = c.print_h;
    const std::optional<crop_rect> crop = qv::photos::crop_rectangle(s);
    ASSERT_TRUE(crop);
    const output_size size{300, static_cast<int>(c.print_w / 25.4 * 300), static_cast<int>(c.print_h / 25.4 * 300)};
    const int shrink = qv::photos::decoder_shrink(*crop, size);
    ASSERT_EQ(shrink, 2);
    const auto peak = qvtest::peak_kb_in_child([&] {
        const auto piece = qv::photos::open_picture(path, qv::picture_part{QRect(0, 0, c.w, c.h), shrink});
        return piece && piece->picture.size() == c.piece;
    });
    ASSERT_TRUE(peak) << "read at the shrink its print allows";
    const auto whole = qvtest::peak_kb_in_child([&] { return qv::photos::open_picture(path).has_value(); });
    ASSERT_TRUE(whole);
    EXPECT_LT(*peak, *whole / 2) << "peak " << *peak << " KB shrunk, " << *whole << " KB whole";
}

const large_photo_case large_photo_cases[] = {
    {"CMYK TIFF, 24 MP, 4000 x 5999, for 4 x 6 in", "scan.tif", 0, 4000, 5999, 101.6, 152.4, {2000, 3000}},
    {"CMYK TIFF, A4 at 600 dpi, 4961 x 7016, for A4", "scan.tif", 0, 4961, 7016, 210, 297, {2481, 3508}},
    {"RGB JPEG, 24 MP, 4000 x 5999, for 4 x 6 in", "photo.jpg", 3, 4000, 5999, 101.6, 152.4, {2000, 3000}},
    {"grey JPEG, A4 at 600 dpi, 4961 x 7016, for A4", "scan.jpg", 1, 4961, 7016, 210, 297, {2481, 3508}},
};
INSTANTIATE_TEST_SUITE_P(Scans, LargeOddPhoto, testing::ValuesIn(large_photo_cases));

} // namespace
