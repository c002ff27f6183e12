// The prepared picture made from a photo's file, where only the crop is read
// at the print's scale, against the same picture drawn from the whole photo:
// every Exif turn, crops inside and past the photo, scaling down and up.
#include <filesystem>
#include <ostream>

#include <QImage>
#include <gtest/gtest.h>

#include "photo_fixtures.h"
#include "support/pdf_builder.h"
#include "tools/photos/picture_loading.h"
#include "tools/photos/prepared_photo.h"

namespace {

using namespace phototest;
using qv::photos::crop_rect;
using qv::photos::output_size;

struct part_case {
    const char* what;
    const char* name; // file name; its extension gives the format
    int orientation;  // Exif orientation written into a JPEG, 0 for none
    crop_rect crop;   // in pixels of the photo as shown, 240 x 160
    int W, H;         // output size
};

void PrintTo(const part_case& c, std::ostream* os) { *os << c.what; }

class PreparedFromFile : public testing::TestWithParam<part_case> {};

TEST_P(PreparedFromFile, ShowsWhatTheWholePhotoDrawsAtTheSameSize)
{
    const part_case& c = GetParam();
    qvtest::temp_dir dir;
    const std::string path = dir.file(c.name);
    // Stored turned back, so that every photo shows 240 x 160.
    const bool quarter_turn = c.orientation >= 5;
    make_photo(path, quarter_turn ? 160 : 240, quarter_turn ? 240 : 160, "-quality 95");
    if (c.orientation)
        qvtest::write_file(path, with_exif_orientation(qvtest::read_file(path), c.orientation));
    const auto photo = qv::photos::open_picture(path);
    ASSERT_TRUE(photo);
    ASSERT_EQ(photo->size(), QSize(240, 160));

    const output_size size{300, c.W, c.H};
    const QImage from_file = qv::photos::prepared_picture(path, c.crop, size);
    const QImage drawn = qv::photos::prepared_picture(*photo, c.crop, size);
    ASSERT_FALSE(from_file.isNull());
    EXPECT_EQ(from_file.format(), QImage::Format_RGB32);
    EXPECT_EQ(qv::photos::horizontal_resolution(from_file), 300);
    expect_same_picture(from_file, drawn);
}

const part_case part_cases[] = {
    {"no Exif, crop across both quarter edges", "a.jpg", 0, {80, 16, 128, 96}, 32, 24},
    {"orientation 1", "a.jpg", 1, {80, 16, 128, 96}, 32, 24},
    {"orientation 2, mirrored", "a.jpg", 2, {80, 16, 128, 96}, 32, 24},
    {"orientation 3, half turn", "a.jpg", 3, {80, 16, 128, 96}, 32, 24},
    {"orientation 4, flipped", "a.jpg", 4, {80, 16, 128, 96}, 32, 24},
    {"orientation 5, mirrored and turned", "a.jpg", 5, {80, 16, 128, 96}, 32, 24},
    {"orientation 6, quarter turn clockwise", "a.jpg", 6, {80, 16, 128, 96}, 32, 24},
    {"orientation 7, mirrored and turned back", "a.jpg", 7, {80, 16, 128, 96}, 32, 24},
    {"orientation 8, quarter turn back", "a.jpg", 8, {80, 16, 128, 96}, 32, 24},
    {"crop off the grid of the decoder's scale", "a.jpg", 6, {74, 10, 122, 94}, 40, 30},
    {"crop taller than the photo leaves white", "a.jpg", 6, {60, -40, 120, 240}, 48, 96},
    {"crop wider than the photo leaves white", "a.jpg", 3, {0, 20, 320, 120}, 128, 48},
    {"scaled up", "a.jpg", 8, {100, 60, 40, 40}, 120, 120},
    {"PNG, by the reader's own scaling", "a.png", 0, {80, 16, 128, 96}, 32, 24},
};

INSTANTIATE_TEST_SUITE_P(Crops, PreparedFromFile, testing::ValuesIn(part_cases));

TEST(PreparedFromFile, AFileThatIsNoPictureGivesNone)
{
    qvtest::temp_dir dir;
    const std::string path = dir.file("x.jpg");
    qvtest::write_file(path, "no picture");
    EXPECT_TRUE(qv::photos::prepared_picture(path, crop_rect{0, 0, 10, 10}, output_size{300, 5, 5}).isNull());
    EXPECT_EQ(qv::photos::write_prepared_photo(path, crop_rect{0, 0, 10, 10}, output_size{300, 5, 5},
                                               qv::photos::picture_format::jpeg, dir.file("out.jpg")),
              qv::photos::prepared_outcome::not_made);
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.jpg")));
}

} // namespace
