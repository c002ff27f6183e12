// The crop rectangle, the press-to-pixel mapping and the touch-up disc.
#include <optional>
#include <ostream>

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "tools/photos/crop.h"
#include "tools/photos/touch_up.h"

namespace {

using qv::photos::crop_rect;
using qv::photos::crop_settings;
using qv::photos::fit_mode;

// Sets the photo's pixel size alone and leaves the rest at the defaults of crop_settings, which
// the cases lean on: the first expects 1600 x 2000 out of 3000 x 2000, so the default print has
// the proportions 4:5. A changed default moves the expected numbers below.
crop_settings photo(int w, int h)
{
    crop_settings s;
    s.W = w;
    s.H = h;
    return s;
}

struct crop_case {
    const char* what;
    crop_settings settings;
    // empty: the settings give no rectangle
    std::optional<crop_rect> expected;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// crop_case; without it a failing case is reported as raw bytes.
void PrintTo(const crop_case& c, std::ostream* os) { *os << c.what; }

// Works on its own copy, so a case can change the temporary that photo() returns. The plain
// function pointer takes only lambdas without captures.
crop_settings with(crop_settings s, void (*change)(crop_settings&))
{
    change(s);
    return s;
}

class PhotoWindowCrop : public testing::TestWithParam<crop_case> {};

TEST_P(PhotoWindowCrop, RectangleFollowsFitZoomAnchorAndPan)
{
    const crop_case& c = GetParam();
    const auto r = qv::photos::crop_rectangle(c.settings);
    // Stops when just one side is empty, so past the next check both rectangles exist.
    ASSERT_EQ(r.has_value(), c.expected.has_value());
    if (!r)
        return;
    EXPECT_EQ(r->cpl, c.expected->cpl);
    EXPECT_EQ(r->cpt, c.expected->cpt);
    EXPECT_EQ(r->cpw, c.expected->cpw);
    EXPECT_EQ(r->cph, c.expected->cph);
}

// Zoom divides the fitted size by 1 + zoom / 100: 1600 x 2000 becomes 800 x 1000 at 100 and 3200 x
// 4000 at -50. Centring the smaller one gives (3000 - 800) / 2 = 1100 and (2000 - 1000) / 2 = 500.
// Once the crop outgrows the photo, the order of the clamps shows: the left edge ends at 0, the
// top at 2000 - 4000 = -2000. A positive hor moves the crop left, a positive ver moves it down,
// and verc = 1 by itself anchors it at the left.
const crop_case crop_cases[] = {
    {"wide photo fits the height", photo(3000, 2000), crop_rect{700, 0, 1600, 2000}},
    {"tall photo fits the width", photo(2000, 3000), crop_rect{0, 250, 2000, 2500}},
    {"zoom 100 halves the crop", with(photo(3000, 2000), [](crop_settings& s) { s.zoom = 100; }),
     crop_rect{1100, 500, 800, 1000}},
    {"vertical pan stops at the bottom edge",
     with(photo(3000, 2000), [](crop_settings& s) { s.zoom = 100; s.ver = 1000; }), crop_rect{1100, 1000, 800, 1000}},
    {"zoom -50: left clamp last, bottom clamp last",
     with(photo(3000, 2000), [](crop_settings& s) { s.zoom = -50; }), crop_rect{0, -2000, 3200, 4000}},
    {"Width mode on a wide photo", with(photo(3000, 2000), [](crop_settings& s) { s.mode = fit_mode::width; }),
     crop_rect{0, -1750, 3000, 3750}},
    {"Height mode on a tall photo", with(photo(2000, 3000), [](crop_settings& s) { s.mode = fit_mode::height; }),
     crop_rect{0, 0, 2400, 3000}},
    {"pan 1500 meets the left clamp", with(photo(3000, 2000), [](crop_settings& s) { s.hor = 1500; }),
     crop_rect{0, 0, 1600, 2000}},
    {"pan -1500 meets the right clamp", with(photo(3000, 2000), [](crop_settings& s) { s.hor = -1500; }),
     crop_rect{1400, 0, 1600, 2000}},
    {"top-left anchor", with(photo(3000, 2000), [](crop_settings& s) { s.horc = 1; s.verc = 1; }),
     crop_rect{0, 0, 1600, 2000}},
    {"bottom-right anchor", with(photo(3000, 2000), [](crop_settings& s) { s.horc = 3; s.verc = 3; }),
     crop_rect{1400, 0, 1600, 2000}},
    {"left anchor panned -300", with(photo(3000, 2000), [](crop_settings& s) { s.verc = 1; s.hor = -300; }),
     crop_rect{300, 0, 1600, 2000}},
    {"print 0 x 0 has no proportions", with(photo(3000, 2000), [](crop_settings& s) { s.ow = 0; s.oh = 0; }),
     std::nullopt},
    {"zoom -100 has no rectangle", with(photo(3000, 2000), [](crop_settings& s) { s.zoom = -100; }), std::nullopt},
    {"print 0 wide has no rectangle", with(photo(3000, 2000), [](crop_settings& s) { s.ow = 0; }), std::nullopt},
    {"print 0 high has no rectangle", with(photo(3000, 2000), [](crop_settings& s) { s.oh = 0; }), std::nullopt},
    {"print of a negative height has no rectangle", with(photo(3000, 2000), [](crop_settings& s) { s.oh = -25; }),
     std::nullopt},
    {"print 300 x 1 fitted to the height: a crop no 32-bit number holds",
     with(photo(100000, 100000), [](crop_settings& s) { s.ow = 300; s.oh = 1; s.mode = fit_mode::height; s.zoom = -99; }),
     std::nullopt},
    // The print's own proportions, not a canvas's whole pixels (200 x 133
    // for 150 x 100 mm would make the crop 3007 wide).
    {"3:2 photo at 150 x 100 mm fills it", with(photo(3000, 2000), [](crop_settings& s) { s.ow = 150; s.oh = 100; }),
     crop_rect{0, 0, 3000, 2000}},
    {"2:3 photo at 100 x 150 mm fills it", with(photo(2000, 3000), [](crop_settings& s) { s.ow = 100; s.oh = 150; }),
     crop_rect{0, 0, 2000, 3000}},
    {"4:3 photo at 120 x 90 mm fills it", with(photo(4000, 3000), [](crop_settings& s) { s.ow = 120; s.oh = 90; }),
     crop_rect{0, 0, 4000, 3000}},
    {"3:2 photo at 90 x 60 mm, zoom 100", with(photo(3000, 2000), [](crop_settings& s) { s.ow = 90; s.oh = 60; s.zoom = 100; }),
     crop_rect{750, 500, 1500, 1000}},
    {"3001 x 2000 photo at 150 x 100 mm: width cropped inside",
     with(photo(3001, 2000), [](crop_settings& s) { s.ow = 150; s.oh = 100; }), crop_rect{0, 0, 3000, 2000}},
    {"3000 x 2001 photo at 150 x 100 mm: height cropped inside",
     with(photo(3000, 2001), [](crop_settings& s) { s.ow = 150; s.oh = 100; }), crop_rect{0, 0, 3000, 2000}},
};

INSTANTIATE_TEST_SUITE_P(Cases, PhotoWindowCrop, testing::ValuesIn(crop_cases));

TEST(PhotoWindowPreview, PressesMapToPhotoPixels)
{
    // A crop of 1600 x 2000 on a canvas of 200 x 250 puts 8 photo pixels under each canvas pixel:
    // x 199 gives 700 + 199 * 8 = 2292, still inside the crop's right edge at 2300.
    const crop_rect crop{700, 0, 1600, 2000};
    const struct {
        int x, y, px, py;
    } presses[] = {{100, 125, 1500, 1000}, {0, 0, 700, 0}, {199, 249, 2292, 1992}};
    for (const auto& p : presses) {
        const auto pixel = qv::photos::canvas_pixel(crop, 200, 250, p.x, p.y);
        ASSERT_TRUE(pixel);
        EXPECT_EQ(pixel->x, p.px) << p.x << "," << p.y;
        EXPECT_EQ(pixel->y, p.py) << p.x << "," << p.y;
    }
    // A canvas without width has no scale, so no pixel answers to the press.
    EXPECT_FALSE(qv::photos::canvas_pixel(crop, 0, 250, 1, 1));
}

TEST(PhotoWindowPreview, TouchUpPaintsTheDiscInsideThePhotoOnly)
{
    QImage picture(200, 200, QImage::Format_RGB32);
    const QColor ink(10, 20, 30);
    // The counts are the whole-number points with dx² + dy² <= radius²: radius 2 has 5 in the
    // middle row, 3 in each row beside it and 1 in each outer row, 13 in all.
    for (const auto& [radius, count] : {std::pair{0, 1}, {1, 5}, {2, 13}, {5, 81}}) {
        // Starts from white so that the ink counted below is this call's own and not an earlier
        // disc's.
        picture.fill(Qt::white);
        EXPECT_EQ(qv::photos::touch_up(picture, 100, 100, radius, ink), count) << "radius " << radius;
        long long inked = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                if (picture.pixelColor(x, y) == ink) {
                    ++inked;
                    // Together with the count this proves the disc whole: as many inked pixels as
                    // there are points within the radius, and none outside it.
                    EXPECT_LE((x - 100) * (x - 100) + (y - 100) * (y - 100), radius * radius);
                }
        EXPECT_EQ(inked, count) << "radius " << radius;
    }
    // At a corner only the quarter on the photo is painted; the sanitizers
    // report any write outside it.
    picture.fill(Qt::white);
    const long long corner = qv::photos::touch_up(picture, 0, 0, 50, ink);
    EXPECT_GT(corner, 0);
    EXPECT_EQ(picture.pixelColor(0, 0), ink);
    // Exactly 50 from the centre: the rim belongs to the disc.
    EXPECT_EQ(picture.pixelColor(50, 0), ink);
    EXPECT_EQ(picture.pixelColor(36, 36), QColor(Qt::white)); // 36² + 36² > 50²
    // A centre off the photo is allowed; a disc that does not reach the photo counts 0.
    EXPECT_EQ(qv::photos::touch_up(picture, -5, 300, 0, ink), 0);
    EXPECT_EQ(qv::photos::touch_up(picture, -500, -500, 50, ink), 0);
    // A radius past the photo's larger side paints no more than the side allows.
    EXPECT_EQ(qv::photos::touch_up_radius(1e12, picture), 200);
    EXPECT_EQ(qv::photos::touch_up_radius(-3, picture), 0);
    // The columns end at 199, so 200 is the first without a colour.
    EXPECT_FALSE(qv::photos::picked_colour(picture, 200, 0));
}

TEST(PhotoWindowPreview, DrawingTheCropLeavesWhatLiesPastThePhoto)
{
    // A 30 x 20 photo, red left half and blue right half, drawn with a crop
    // twice its height: the photo fills the lower half of the target.
    QImage photo(30, 20, QImage::Format_RGB32);
    photo.fill(Qt::red);
    for (int y = 0; y < 20; ++y)
        for (int x = 15; x < 30; ++x)
            photo.setPixel(x, y, qRgb(0, 0, 255));
    QImage target(60, 80, QImage::Format_RGB32);
    target.fill(Qt::white);
    {
        // The inner block ends the painter before the target's pixels are read.
        QPainter painter(&target);
        // One crop pixel covers two target pixels each way, so crop rows -20 to 0 fall on target
        // rows 0 to 40. Target (10, 20) is photo row -10 and stays white; (50, 60) is photo pixel
        // (25, 10), in the blue half.
        qv::photos::draw_crop(painter, photo, crop_rect{0, -20, 30, 40}, QRectF(0, 0, 60, 80));
    }
    EXPECT_EQ(target.pixelColor(10, 20), QColor(Qt::white));
    EXPECT_EQ(target.pixelColor(10, 60), QColor(Qt::red));
    EXPECT_EQ(target.pixelColor(50, 60), QColor(0, 0, 255));
}

} // namespace
