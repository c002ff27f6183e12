// A photo of the print's shape fills the print, whatever unit and decimals
// the print size is typed in: the crop is the whole photo, no column or row
// of it is lost, and no white reaches into the saved picture.
#include <cstdint>
#include <ostream>

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "photo_fixtures.h"
#include "tools/photos/prepared_photo.h"

namespace {

using namespace phototest;

struct print_shape_case {
    const char* what;
    const char* width; // as typed
    const char* height;
    int photo_width, photo_height; // the print's own shape
};
void PrintTo(const print_shape_case& c, std::ostream* out) { *out << c.what; }

class PrintShape : public photo_window_test, public testing::WithParamInterface<print_shape_case> {};

// A sample of 40 to 215 that changes from one column (or row) to the next
// without a pattern: a crop shifted by a column reads other values.
int scattered(std::uint32_t v)
{
    v = (v ^ 61u) ^ (v >> 16);
    v *= 9u;
    v ^= v >> 4;
    v *= 0x27d4eb2du;
    v ^= v >> 15;
    return 40 + static_cast<int>(v % 176);
}

// Red by column, green by row, blue a constant that white (past the photo) is far from.
QImage scattered_photo(int w, int h)
{
    QImage photo(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qRgb(scattered(static_cast<std::uint32_t>(x)), scattered(static_cast<std::uint32_t>(y) + 100000u),
                           100);
    }
    return photo;
}

TEST_P(PrintShape, APhotoOfThePrintsShapeFillsItWithNoColumnLost)
{
    const print_shape_case& c = GetParam();
    const QImage photo = scattered_photo(c.photo_width, c.photo_height);
    ASSERT_TRUE(photo.save(QString::fromStdString(photos + "/shape.png")));
    choose_home(photos);
    window->res->setText(QStringLiteral("100"));
    window->dow->setText(QString::fromLatin1(c.width));
    window->doh->setText(QString::fromLatin1(c.height));
    window->PushButton1->click();
    ASSERT_TRUE(window->crop);
    EXPECT_EQ(QRect(window->crop->cpl, window->crop->cpt, window->crop->cpw, window->crop->cph),
              QRect(0, 0, c.photo_width, c.photo_height));

    window->all->setChecked(false);
    window->PushButton6->click();
    const QImage saved(QString::fromStdString(edited("shape.png")));
    ASSERT_FALSE(saved.isNull());
    const std::optional<qv::photos::output_size> size = qv::photos::output_picture_size(
        window->dow->text().toStdString(), window->doh->text().toStdString(), "100");
    ASSERT_TRUE(size);
    ASSERT_EQ(saved.size(), QSize(size->W, size->H));
    // No white along any edge: blue stays the photo's.
    for (int x = 0; x < saved.width(); ++x)
        for (int y : {0, saved.height() - 1})
            ASSERT_LT(qBlue(saved.pixel(x, y)), 140) << x << "," << y;
    for (int y = 0; y < saved.height(); ++y)
        for (int x : {0, saved.width() - 1})
            ASSERT_LT(qBlue(saved.pixel(x, y)), 140) << x << "," << y;
    // The whole photo went into it: a crop a column narrower reads other columns.
    const QImage whole = qv::photos::prepared_picture(photo, qv::photos::crop_rect{0, 0, c.photo_width, c.photo_height},
                                                      *size);
    EXPECT_GE(psnr(saved.convertToFormat(QImage::Format_RGB32), whole), 45.0);
}

const print_shape_case print_shape_cases[] = {
    {"4 x 6 in, a 2000 x 3000 photo", "4in", "6in", 2000, 3000},
    {"6 x 4 in, a 600 x 400 photo", "6in", "4in", 600, 400},
    {"89.5 x 127 mm, a 895 x 1270 photo", "89.5", "127", 895, 1270},
    {"150.9 x 100.1 mm, a 1509 x 1001 photo", "150.9", "100.1", 1509, 1001},
};
INSTANTIATE_TEST_SUITE_P(Prints, PrintShape, testing::ValuesIn(print_shape_cases));

} // namespace
