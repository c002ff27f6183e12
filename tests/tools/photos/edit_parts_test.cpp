// The widget-free parts of photo editing: print-size texts and the preview's
// proportions, the output size, format and name, the colour tables and the
// turned picture.
#include <ostream>

#include <QImage>
#include <gtest/gtest.h>

#include "pdf/settings.h"
#include "support/jpeg_fixtures.h"
#include "support/pdf_builder.h"
#include "support/recording_dialogs.h"
#include "tools/photos/colour_tables.h"
#include "tools/photos/photo_list.h"
#include "tools/photos/photo_walk.h"
#include "tools/photos/prepared_photo.h"
#include "tools/photos/print_size.h"
#include "tools/photos/turning.h"

namespace {

using namespace qv::photos;

// An empty `shown` and nullptr differ: the first expects the text to be replaced by an empty one,
// the second expects no replacement at all.
struct suffix_case {
    const char* typed;
    const char* shown; // nullptr: left as typed
};

void PrintTo(const suffix_case& c, std::ostream* os) { *os << '"' << c.typed << '"'; }

class PhotoEditSuffix : public testing::TestWithParam<suffix_case> {};

TEST_P(PhotoEditSuffix, BecomesMillimetresWhateverTheSharedUnit)
{
    const suffix_case& c = GetParam();
    // The same text has to come out under each preferred unit: the typed suffix decides, and the
    // setting must not leak into the result.
    for (const char* unit : {"mm", "in", "cm"}) {
        qv::settings().pref_unit = unit;
        const auto text = millimetre_text(c.typed);
        if (!c.shown) {
            EXPECT_FALSE(text) << unit;
        } else {
            ASSERT_TRUE(text) << unit;
            EXPECT_EQ(*text, c.shown) << unit;
        }
    }
    // The loop leaves the shared unit at "cm"; later tests need the settings as they were.
    qv::reset_settings();
}

// Inches count 25.4 mm, so .8in is 20.32, and the result has two decimals. Case and a space before
// the suffix do not matter. Letters in place of the number read as 0, a bare suffix leaves
// nothing, and an unfinished suffix such as "1i" is no suffix yet, so typing can go on.
const suffix_case suffix_cases[] = {
    {".8in", "20.32"}, {"2cm", "20.00"}, {"20 MM", "20.00"}, {"-1in", "-25.40"}, {"abcmm", "0.00"},
    {"mm", ""},        {"12.5", nullptr}, {"1i", nullptr},    {"m", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Typed, PhotoEditSuffix, testing::ValuesIn(suffix_cases));

struct frame_case {
    const char* what;
    const char* width;
    const char* height;
    int canvas_width, canvas_height; // -1: the canvas stays as it was
};

void PrintTo(const frame_case& c, std::ostream* os) { *os << c.what; }

class PhotoEditChange : public testing::TestWithParam<frame_case> {};

TEST_P(PhotoEditChange, GivesThePreviewThePrintsProportions)
{
    const frame_case& c = GetParam();
    // A frame comes back even for sizes that give no proportions; then it is its two canvas sides
    // that are empty.
    const auto frame = print_frame_of(c.width, c.height);
    ASSERT_TRUE(frame);
    if (c.canvas_width < 0) {
        EXPECT_FALSE(frame->canvas_width);
        EXPECT_FALSE(frame->canvas_height);
        return;
    }
    ASSERT_TRUE(frame->canvas_width && frame->canvas_height);
    EXPECT_EQ(*frame->canvas_width, c.canvas_width);
    EXPECT_EQ(*frame->canvas_height, c.canvas_height);
}

// The print is fitted into 200 x 250: 30 x 20 takes the full width and 200 * 20 / 30 = 133 of the
// height, 10 x 30 the full height and 83 of the width. 19 x 38 would be 125 wide in exact
// arithmetic; the expected 124, like the 199 for a square, comes from a floating-point result just
// below the whole number being truncated. Rounding, or reordering the arithmetic, can break these
// cases. Two negatives pass because their quotient is positive.
const frame_case frame_cases[] = {
    {"the start size", "20", "25", 200, 250},
    {"wide", "30", "20", 200, 133},
    {"tall", "10", "30", 83, 250},
    {"19 x 38 truncates to 124", "19", "38", 124, 250},
    {"97 x 97 truncates to 199", "97", "97", 200, 199},
    {"no width", "0", "25", 0, 250},
    {"fractions are dropped", "20.9", "25", 200, 250},
    {"two negatives give their sizes", "-30", "-20", 200, 133},
    {"one negative leaves the canvas", "-20", "25", -1, -1},
    {"0 by 0 leaves the canvas", "0", "0", -1, -1},
};

INSTANTIATE_TEST_SUITE_P(Sizes, PhotoEditChange, testing::ValuesIn(frame_cases));

TEST(PhotoEditParts, OutputSizeFormatAndName)
{
    // Millimetres * dpi / 25.4, truncated: 20 * 300 / 25.4 = 236.2 gives 236, and below, 100 * 96
    // / 25.4 = 377.95 gives 377, not 378.
    const auto start = output_picture_size("20", "25", "300");
    ASSERT_TRUE(start);
    EXPECT_EQ(start->W, 236);
    EXPECT_EQ(start->H, 295);
    const auto small = output_picture_size("76", "100", "96");
    ASSERT_TRUE(small);
    EXPECT_EQ(small->W, 287);
    EXPECT_EQ(small->H, 377);
    EXPECT_EQ(output_picture_size("25.4", "25.4", "72.9")->W, 72);
    // A size can be worked out and still not be makeable: no dots per inch and a negative side
    // both return a value here, which makeable() then refuses.
    EXPECT_FALSE(makeable(*output_picture_size("20", "25", "0")));
    EXPECT_FALSE(makeable(*output_picture_size("-20", "25", "300")));
    EXPECT_FALSE(makeable(*output_picture_size("20000", "20000", "300"))); // past the loader's limit
    EXPECT_TRUE(makeable(*output_picture_size("1", "1", "65535")));
    // One millimetre at this density is only about 2580 pixels, so the density itself is refused,
    // not the size. 65535 is the most that a 16-bit field holds.
    EXPECT_FALSE(makeable(*output_picture_size("1", "1", "65536"))); // past a JPEG's density field
    // Too large for a whole number of pixels, so there is no size to hand to makeable() at all.
    EXPECT_FALSE(output_picture_size("1e300", "25", "300"));

    // Selection 0 goes by the photo's name: .JPG and .tif give jpg, while .tiff, .jpeg, a name
    // with two dots and one without an extension give png. Selection 1 turns a png into jpg, 2 and
    // 3 turn a jpg into png. Only the part after the last dot is replaced, so a.b.jpg becomes
    // a.b.png.
    const struct {
        int selected;
        const char* photo;
        const char* output;
    } names[] = {{0, "IMG_0001.JPG", "IMG_0001.jpg"}, {0, "scan.tif", "scan.jpg"},   {0, "scan.tiff", "scan.png"},
                 {0, "photo.jpeg", "photo.png"},     {0, "a.b.jpg", "a.b.png"},     {1, "x.png", "x.jpg"},
                 {2, "x.jpg", "x.png"},              {3, "x.jpg", "x.png"},         {0, "noext", "noext.png"}};
    for (const auto& n : names)
        EXPECT_EQ(output_name(n.photo, output_format(n.selected, n.photo)), n.output) << n.photo;
}

TEST(PhotoEditParts, ContrastTable)
{
    // The values fit a line through 128 with a slope of about 2.268, truncated and held to 0..255:
    // 127 gives 128 - 2.27 = 125.73, so 125, and 130 gives 132.54, so 132. The ends test the slope
    // closely: 72 comes to just over 1 and 184 to just under 255.
    const auto up = contrast_table(100);
    for (int i = 0; i <= 71; ++i)
        EXPECT_EQ(up[i], 0) << i;
    EXPECT_EQ(up[72], 1);
    EXPECT_EQ(up[127], 125);
    EXPECT_EQ(up[128], 128);
    EXPECT_EQ(up[129], 130);
    EXPECT_EQ(up[130], 132);
    for (int i = 185; i < 256; ++i)
        EXPECT_EQ(up[i], 255) << i;
    EXPECT_LT(up[184], 255);
    // Here the slope is about 0.44: 0 gives 128 - 56.1 = 71.9, so 71. Truncation makes the middle
    // lopsided: 127 comes to 127.56 and stays 127, while 129 and 130 both fall back to 128.
    const auto down = contrast_table(-100);
    EXPECT_EQ(down[0], 71);
    EXPECT_EQ(down[127], 127);
    for (int i : {128, 129, 130})
        EXPECT_EQ(down[i], 128) << i;
    EXPECT_EQ(down[255], 183);
    // The extremes: no slope at all makes everything 128, the steepest leaves only 128 itself
    // between black and white, and 0 must change nothing.
    const auto flat = contrast_table(-255), hard = contrast_table(255), same = contrast_table(0);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(flat[i], 128);
        EXPECT_EQ(hard[i], i < 128 ? 0 : i == 128 ? 128 : 255) << i;
        EXPECT_EQ(same[i], i);
    }
}

TEST(PhotoEditParts, BrightnessBalanceAndInversion)
{
    const auto plus = brightness_table(40), white = brightness_table(255), black = brightness_table(-255);
    for (int i = 0; i < 256; ++i) {
        // Values past either end are held there rather than wrapping round: 230 + 40 stays 255.
        EXPECT_EQ(plus[i], std::min(i + 40, 255));
        EXPECT_EQ(white[i], 255);
        EXPECT_EQ(black[i], 0);
        EXPECT_EQ(inversion_table()[i], 255 - i);
    }
    // Each channel through its own table; alpha stays.
    QImage picture(2, 1, QImage::Format_ARGB32);
    // ARGB32 keeps the colours unmultiplied by alpha, so the sums below come out exact even at
    // alpha 200.
    picture.setPixel(0, 0, qRgba(10, 100, 250, 200));
    picture.setPixel(1, 0, qRgba(0, 0, 0, 255));
    // The tables go in the order red, green, blue: 10 + 50 = 60, 100 unchanged, 250 - 20 = 230.
    // The second pixel's blue would be -20 and stays 0.
    apply_tables(picture, brightness_table(50), brightness_table(0), brightness_table(-20));
    EXPECT_EQ(picture.pixel(0, 0), qRgba(60, 100, 230, 200));
    EXPECT_EQ(picture.pixel(1, 0), qRgba(50, 0, 0, 255));
}

TEST(PhotoEditParts, TurnedPicture)
{
    // 30 x 20, top-left quarter red, the rest blue.
    QImage photo(30, 20, QImage::Format_RGB32);
    photo.fill(QColor(0, 0, 255));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 15; ++x)
            photo.setPixel(x, y, qRgb(255, 0, 0));
    // A quarter turn exchanges the sides, and photo pixel (x, y) lands at (19 - y, x): the red
    // quarter takes columns 10 to 19 of rows 0 to 14.
    const QImage cw = turned_picture(photo, 90);
    ASSERT_EQ(cw.size(), QSize(20, 30));
    EXPECT_EQ(cw.pixelColor(17, 2), QColor(255, 0, 0)); // top left is now top right
    EXPECT_EQ(cw.pixelColor(2, 2), QColor(0, 0, 255));
    // A negative angle turns the other way: top left becomes bottom left.
    const QImage ccw = turned_picture(photo, -90);
    EXPECT_EQ(ccw.pixelColor(2, 27), QColor(255, 0, 0));
    EXPECT_EQ(ccw.pixelColor(17, 27), QColor(0, 0, 255));
    // Half a turn keeps the sides exchanged: white bands where the photo is not.
    const QImage half = turned_picture(photo, 180);
    ASSERT_EQ(half.size(), QSize(20, 30));
    // The 30 x 20 photo is centred on 20 x 30, so it covers rows 5 to 24 and loses 5 columns at
    // each side.
    EXPECT_EQ(half.pixelColor(10, 2), QColor(Qt::white));
    EXPECT_EQ(half.pixelColor(10, 27), QColor(Qt::white));
    EXPECT_EQ(half.pixelColor(5, 10), QColor(0, 0, 255));
    EXPECT_EQ(half.pixelColor(15, 20), QColor(255, 0, 0)); // upside down: top left is now bottom right
    // An odd difference of sides puts the centre half a pixel off.
    QImage odd(3001, 2000, QImage::Format_RGB32);
    odd.fill(Qt::black);
    // (3001 - 2000) / 2 is 500.5; the size must still come out exact, without a row or column
    // gained or lost.
    EXPECT_EQ(turned_picture(odd, 90).size(), QSize(2000, 3001));
}

TEST(PhotoEditParts, TheWalkPassesFilesThatDoNotLoadAndEndsInPlace)
{
    qvtest::temp_dir dir;
    qvtest::recording_dialogs rec;
    photo_walk walk;
    // The walk goes by position in this list, so the numbers 0 to 3 below are these names in
    // order: the first and last load, the two between do not.
    for (const char* name : {"a.png", "b.png", "b2.jpg", "c.png"})
        walk.photos.push_back(dir.file(name));
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(walk.photos[0])));
    ASSERT_TRUE(picture.save(QString::fromStdString(walk.photos[3])));
    qvtest::write_file(walk.photos[1], "no picture");
    // A header that says 16000 x 16000 pixels: judged by it, never decoded.
    std::string huge = qvtest::make_jpeg({});
    // In a JPEG's baseline frame header the height is the two bytes at offset 5 from the marker
    // and the width the two at 7, high byte first. Only these are changed; the rest of the small
    // picture stays as it was.
    const std::size_t frame = huge.find("\xFF\xC0");
    huge[frame + 5] = huge[frame + 7] = static_cast<char>(16000 >> 8);
    huge[frame + 6] = huge[frame + 8] = static_cast<char>(16000 & 0xFF);
    qvtest::write_file(walk.photos[2], huge);

    ASSERT_TRUE(show_photo(walk, walk.photos[0], show_form::home_folder));
    // Showing the first photo adds no file to the folder; the backup comes with next_photo().
    EXPECT_EQ(qvtest::folder_names(dir.path()), (std::vector<std::string>{"a.png", "b.png", "b2.jpg", "c.png"}));
    // One call passes both files that do not load, with a message for each, and goes from 0
    // straight to 3.
    EXPECT_EQ(next_photo(walk), walk_step::shown);
    EXPECT_EQ(walk.photonumber, 3);
    EXPECT_EQ(walk.photoname, "c.png");
    EXPECT_EQ(walk.photo.size(), QSize(8, 6));
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"b.png cannot be read as a picture.",
                                                      "b2.jpg is too large a picture (16000 x 16000 pixels)."}));
    EXPECT_TRUE(walk.backups.holds_backup(walk.photos[3])); // advancing makes the backup

    // With nothing after the last photo the walk keeps its number and name, so the photo on show
    // remains the current one.
    EXPECT_EQ(next_photo(walk), walk_step::ended);
    EXPECT_EQ(walk.photonumber, 3);
    EXPECT_EQ(walk.photoname, "c.png");
    EXPECT_EQ(rec.messages.back(), "Job completed.");
    // Putting the backup back also removes it: the folder holds the four names it began with.
    walk.backups.put_backup_back(walk.photos[3]);
    EXPECT_EQ(qvtest::folder_names(dir.path()), (std::vector<std::string>{"a.png", "b.png", "b2.jpg", "c.png"}));
}

struct list_case {
    const char* what;
    std::vector<std::string> pictures; // files that load
    std::vector<std::string> broken;   // files named as photos that hold no picture
    const char* shown;                 // the photo made current; nullptr: none
    int photonumber;
    std::vector<std::string> messages;
};

void PrintTo(const list_case& c, std::ostream* os) { *os << c.what; }

class PhotoEditList : public testing::TestWithParam<list_case> {};

TEST_P(PhotoEditList, OpensOnTheFirstPhotoThatLoadsWithoutABackup)
{
    const list_case& c = GetParam();
    qvtest::temp_dir dir;
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (const auto& name : c.pictures)
        ASSERT_TRUE(picture.save(QString::fromStdString(dir.file(name))));
    for (const auto& name : c.broken)
        qvtest::write_file(dir.file(name), "no picture");
    qvtest::recording_dialogs rec;
    photo_walk walk;
    // A stale number has to be replaced even when the folder is empty, where 0 is expected.
    walk.photonumber = 7; // left by an earlier list
    // The result tells whether a photo could be shown, not whether the folder had any files.
    EXPECT_EQ(open_photo_list(walk, dir.path()), c.shown != nullptr);
    EXPECT_EQ(walk.photos, list_photos(dir.path()));
    EXPECT_EQ(walk.photonumber, c.photonumber);
    // A std::string must not be compared with a null pointer, hence the empty text when nothing is
    // shown.
    EXPECT_EQ(walk.photoname, c.shown ? c.shown : "");
    EXPECT_EQ(walk.photo.isNull(), c.shown == nullptr);
    EXPECT_EQ(rec.messages, c.messages);
    // Opening a list makes no backup, even after passing broken files; advancing with next_photo()
    // does.
    EXPECT_TRUE(walk.backups.backups().empty());
}

// The count is announced first and goes by file names, so broken files are included: "2 pictures
// available." comes even when neither loads. In that case the number stays at 1, the last entry
// tried, while the name and the photo are empty.
const list_case list_cases[] = {
    {"the first loads", {"a.png", "b.png"}, {}, "a.png", 0, {"2 pictures available."}},
    {"the first is passed",
     {"b.png"},
     {"a.png"},
     "b.png",
     1,
     {"2 pictures available.", "a.png cannot be read as a picture."}},
    {"none loads: the last entry stays",
     {},
     {"a.png", "b.png"},
     nullptr,
     1,
     {"2 pictures available.", "a.png cannot be read as a picture.", "b.png cannot be read as a picture."}},
    {"an empty folder", {}, {}, nullptr, 0, {"0 pictures available."}},
};

INSTANTIATE_TEST_SUITE_P(Folders, PhotoEditList, testing::ValuesIn(list_cases));

} // namespace
