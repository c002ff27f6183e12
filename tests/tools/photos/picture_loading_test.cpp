// The one picture loader on files made by ImageMagick, and the picture types.
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <QColorSpace>
#include <QImage>
#include <gtest/gtest.h>

#include "photo_fixtures.h"
#include "support/child_peak.h"
#include "support/jpeg_fixtures.h"
#include "support/pdf_builder.h"
#include "support/recording_dialogs.h"
#include "support/tiff_fixtures.h"
#include "tools/photos/photo_walk.h"
#include "tools/photos/picture_loading.h"

namespace {

using namespace phototest;

struct load_case {
    const char* what;
    const char* name;   // file name the picture is written under
    const char* format; // ImageMagick's output prefix ("" from the name)
    const char* options;
    int width, height; // expected; 0 when the file must not load
    int dpi;           // expected horizontal resolution; 0 when not checked
};

void PrintTo(const load_case& c, std::ostream* os) { *os << c.what; }

class PhotoWindowLoader : public testing::TestWithParam<load_case> {};

TEST_P(PhotoWindowLoader, ReadsByContentIntoAPaintablePicture)
{
    const load_case& c = GetParam();
    qvtest::temp_dir dir;
    const std::string path = dir.file(c.name);
    make_photo(path, 40, 30, c.options, c.format);
    if (c.width == 0) {
        // Damage: keep only the first part of the file.
        const std::string bytes = qvtest::read_file(path);
        qvtest::write_file(path, bytes.substr(0, bytes.size() / 4));
    }
    const auto picture = qv::photos::open_picture(path);
    if (c.width == 0) {
        EXPECT_FALSE(picture);
        return;
    }
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), c.width);
    EXPECT_EQ(picture->height(), c.height);
    EXPECT_TRUE(picture->format() == QImage::Format_RGB32 || picture->format() == QImage::Format_ARGB32);
    if (c.dpi) {
        EXPECT_EQ(qv::photos::horizontal_resolution(*picture), c.dpi);
    }
    // Writable and true to the file: the quarter colours are where they were drawn.
    EXPECT_TRUE(near(picture->pixelColor(5, 5), quarter_colours[0]));
    EXPECT_TRUE(near(picture->pixelColor(35, 25), quarter_colours[3]));
    QImage copy = *picture;
    copy.setPixel(0, 0, qRgb(1, 2, 3));
    EXPECT_EQ(copy.pixelColor(0, 0), QColor(1, 2, 3));
}

const load_case load_cases[] = {
    {"300-dpi JPEG keeps its size and resolution", "a.jpg", "", "-density 300 -units PixelsPerInch -quality 95", 40,
     30, 300},
    {"palette PNG", "p.png", "PNG8:", "", 40, 30, 0},
    {"16-bit PNG", "d.png", "PNG48:", "", 40, 30, 0},
    {"PNG with alpha", "t.png", "PNG32:", "-alpha set", 40, 30, 0},
    {"TIFF at 150 dpi", "s.tif", "", "-density 150 -units PixelsPerInch", 40, 30, 150},
    {"a .png holding JPEG data", "j.png", "JPEG:", "-quality 95", 40, 30, 0},
    {"a damaged JPEG does not load", "x.jpg", "", "-quality 95", 0, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Files, PhotoWindowLoader, testing::ValuesIn(load_cases));

// A JPEG cut short or damaged would come out grey where its data are
// missing, and be saved so: the loader refuses it, whole or a part of it
// (whose decoding may stop above the damage, but not above the cut), while
// whole JPEGs whose headers hold markers of their own, or with data after
// their end, still load.
struct jpeg_case {
    const char* what;
    std::string (*bytes)();
    bool loads;
    bool part_loads; // the top left corner alone, as the all-photos run reads it
};

void PrintTo(const jpeg_case& c, std::ostream* os) { *os << c.what; }

class PhotoWindowJpeg : public testing::TestWithParam<jpeg_case> {};

std::string noisy_photo(bool thumbnail, bool progressive, bool cmyk = false)
{
    qvtest::jpeg_options o;
    o.width = 400;
    o.height = 300;
    o.noise = true;
    o.exif_thumbnail = thumbnail;
    o.progressive = progressive;
    if (cmyk) {
        // Decoded by the loader itself, its samples through the profile.
        o.components = 4;
        o.icc_profile = offset_press_icc_profile();
    }
    return qvtest::make_jpeg(o);
}

// A photo whose header holds half of an sRGB profile: Qt warns that it cannot
// use the profile, while the pixels decode whole.
std::string with_broken_profile()
{
    const std::string whole = noisy_photo(false, false);
    const QByteArray icc = QColorSpace(QColorSpace::SRgb).iccProfile();
    const std::string payload = std::string("ICC_PROFILE\0\x01\x01", 14) + icc.left(icc.size() / 2).toStdString();
    const std::size_t length = payload.size() + 2;
    return whole.substr(0, 2) + "\xFF\xE2" + static_cast<char>(length >> 8) + static_cast<char>(length & 0xFF) +
           payload + whole.substr(2);
}

TEST_P(PhotoWindowJpeg, ACutOrDamagedJpegIsRefusedWholeOrInPart)
{
    const jpeg_case& c = GetParam();
    qvtest::temp_dir dir;
    const std::string path = dir.file("photo.jpg");
    qvtest::write_file(path, c.bytes());
    EXPECT_EQ(qv::photos::open_picture(path).has_value(), c.loads);
    // Picture rows judge it alike.
    EXPECT_EQ(qv::check_picture(path).readable, c.loads);
    EXPECT_EQ(qv::photos::open_picture(path, qv::picture_part{QRect(0, 0, 100, 75), 2}).has_value(),
              c.part_loads);
}

const jpeg_case jpeg_cases[] = {
    {"a whole photo", [] { return noisy_photo(false, false); }, true, true},
    {"a whole photo with an Exif thumbnail", [] { return noisy_photo(true, false); }, true, true},
    {"a whole progressive photo", [] { return noisy_photo(false, true); }, true, true},
    {"a whole photo with a colour profile Qt cannot use", with_broken_profile, true, true},
    // As a phone appends its video: the end marker stands 64 KB before the file's end.
    {"a whole photo with data after its end marker",
     [] { return noisy_photo(true, false) + std::string(65535, '\0'); }, true, true},
    {"cut inside its scan data",
     [] {
         const std::string whole = noisy_photo(true, false);
         const std::size_t scan = whole.rfind("\xFF\xDA");
         return whole.substr(0, scan + (whole.size() - scan) * 6 / 10);
     },
     false, false},
    {"a progressive photo cut after its first scans",
     [] {
         const std::string whole = noisy_photo(false, true);
         return whole.substr(0, whole.size() * 6 / 10);
     },
     false, false},
    {"without its end marker",
     [] {
         const std::string whole = noisy_photo(true, false);
         return whole.substr(0, whole.size() - 2);
     },
     false, false},
    {"a stray restart marker in its scan",
     [] {
         std::string whole = noisy_photo(false, false);
         const std::size_t scan = whole.rfind("\xFF\xDA");
         whole.insert(scan + (whole.size() - scan) / 2, "\xFF\xD3", 2);
         return whole;
     },
     false, true},
    {"a whole CMYK photo with its profile", [] { return noisy_photo(true, false, true); }, true, true},
    {"a whole progressive CMYK photo with its profile", [] { return noisy_photo(false, true, true); }, true, true},
    {"a CMYK photo with its profile cut inside its scan data",
     [] {
         const std::string whole = noisy_photo(true, false, true);
         const std::size_t scan = whole.rfind("\xFF\xDA");
         return whole.substr(0, scan + (whole.size() - scan) * 6 / 10);
     },
     false, false},
    {"a progressive CMYK photo with its profile cut after its first scans",
     [] {
         const std::string whole = noisy_photo(false, true, true);
         return whole.substr(0, whole.size() * 6 / 10);
     },
     false, false},
    {"a CMYK photo with its profile and a stray restart marker in its scan",
     [] {
         std::string whole = noisy_photo(false, false, true);
         const std::size_t scan = whole.rfind("\xFF\xDA");
         whole.insert(scan + (whole.size() - scan) / 2, "\xFF\xD3", 2);
         return whole;
     },
     false, true},
};

INSTANTIATE_TEST_SUITE_P(Files, PhotoWindowJpeg, testing::ValuesIn(jpeg_cases));

TEST(PhotoWindowLoading, ExifOrientationIsApplied)
{
    qvtest::temp_dir dir;
    const std::string plain = dir.file("plain.jpg"), turned = dir.file("turned.jpg");
    make_photo(plain, 40, 30, "-quality 95");
    qvtest::write_file(turned, with_exif_orientation(qvtest::read_file(plain), 6));
    ASSERT_EQ(identify(turned, "%[orientation]"), "RightTop");
    const auto picture = qv::photos::open_picture(turned);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 30);
    EXPECT_EQ(picture->height(), 40);
    // Turned a quarter clockwise for showing: the top-left quarter is now top right.
    EXPECT_TRUE(near(picture->pixelColor(25, 5), quarter_colours[0]));
}

// A 48 x 32 CMYK photo at 300 dpi whose stored top-left third holds no ink
// and the rest every ink in full, turned by Exif orientation 6, as the
// loader gives it: turned a quarter clockwise, so that the paper-white
// corner is top right, as RGB32 without a profile.
void expect_turned_press_photo(const QImage& picture)
{
    EXPECT_EQ(picture.size(), QSize(32, 48));
    EXPECT_EQ(picture.format(), QImage::Format_RGB32);
    EXPECT_EQ(qv::photos::horizontal_resolution(picture), 300);
    EXPECT_FALSE(picture.colorSpace().isValid());
    EXPECT_GT(qGray(picture.pixel(28, 3)), 200);
    EXPECT_LT(qGray(picture.pixel(3, 3)), 60);
    EXPECT_LT(qGray(picture.pixel(28, 44)), 60);
}

// A CMYK photo read through its profile is read as any other: turned by its
// Exif orientation, at its resolution, as RGB32, its part shrunk as asked.
TEST(PhotoWindowLoading, ACmykPhotoThroughItsProfileIsReadAsAnyOther)
{
    qvtest::temp_dir dir;
    const std::string path = dir.file("press.jpg");
    qvtest::jpeg_options o;
    o.width = 48;
    o.height = 32;
    o.components = 4;
    o.dark_corner = true; // CMYK: the stored picture's top-left third without ink, the rest full of every ink
    o.orientation = 6;
    o.dpi = 300;
    o.icc_profile = offset_press_icc_profile();
    qvtest::write_file(path, qvtest::make_jpeg(o));
    const auto picture = qv::photos::open_picture(path);
    ASSERT_TRUE(picture);
    expect_turned_press_photo(*picture);
    // Its right half, shrunk by 2 as it is decoded.
    const auto piece = qv::photos::open_picture(path, qv::picture_part{QRect(16, 0, 16, 48), 2});
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece->area, QRect(16, 0, 16, 48));
    EXPECT_EQ(piece->picture.size(), QSize(8, 24));
    EXPECT_GT(qGray(piece->picture.pixel(6, 1)), 200);
    EXPECT_LT(qGray(piece->picture.pixel(6, 20)), 60);
}

// A CMYK or Lab TIFF, however its samples lie in the file, is read as any
// other photo: turned by its orientation tag, at its resolution, as RGB32
// without a profile, its inks through its profile; a part of it is the same
// pixels as that part of the whole.
struct tiff_case {
    const char* what;
    int bits;
    bool planes_apart;
    bool tiled;
    qvtest::tiff_colours colours = qvtest::tiff_colours::cmyk;
};

void PrintTo(const tiff_case& c, std::ostream* os) { *os << c.what; }

class PhotoWindowTiff : public testing::TestWithParam<tiff_case> {};

TEST_P(PhotoWindowTiff, ACmykOrLabTiffIsReadAsAnyOther)
{
    const tiff_case& c = GetParam();
    qvtest::temp_dir dir;
    const std::string path = dir.file("press.tif");
    qvtest::tiff_options o;
    o.colours = c.colours;
    o.width = 48;
    o.height = 32;
    o.bits = c.bits;
    o.planes_apart = c.planes_apart;
    o.tiled = c.tiled;
    o.dark_corner = true; // the stored picture's top-left third without ink (white), the rest full of every ink (black)
    o.orientation = 6;
    o.dpi = 300;
    if (c.colours == qvtest::tiff_colours::cmyk)
        o.icc_profile = offset_press_icc_profile();
    ASSERT_TRUE(qvtest::write_tiff(path, o));
    const auto picture = qv::photos::open_picture(path);
    ASSERT_TRUE(picture);
    expect_turned_press_photo(*picture);
    // A part across tiles and strips, as "All" reads it: read as it is, the
    // whole's pixels; shrunk, grown to whole steps of the shrink, each pixel
    // the average of its block's samples, so where a block is of one colour
    // it is that colour.
    const QRect part(13, 5, 17, 30);
    const auto piece = qv::photos::open_picture(path, qv::picture_part{part, 1});
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece->area, part);
    EXPECT_TRUE(piece->picture == picture->copy(part)) << "the part's pixels are not the whole's";
    const auto shrunk = qv::photos::open_picture(path, qv::picture_part{part, 2});
    ASSERT_TRUE(shrunk);
    EXPECT_EQ(shrunk->area, QRect(12, 4, 18, 32));
    ASSERT_EQ(shrunk->picture.size(), QSize(9, 16));
    int uniform = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 9; ++x) {
            const QPoint at = shrunk->area.topLeft() + 2 * QPoint(x, y);
            const QRgb first = picture->pixel(at);
            if (picture->pixel(at + QPoint(1, 0)) != first || picture->pixel(at + QPoint(0, 1)) != first ||
                picture->pixel(at + QPoint(1, 1)) != first)
                continue;
            ++uniform;
            EXPECT_EQ(shrunk->picture.pixel(x, y), first) << x << "," << y;
        }
    EXPECT_GT(uniform, 9 * 16 / 2);
}

const tiff_case tiff_cases[] = {
    {"8 bits, interleaved strips", 8, false, false},
    {"16 bits, interleaved strips", 16, false, false},
    {"8 bits, strips of a plane each", 8, true, false},
    {"16 bits, interleaved tiles", 16, false, true},
    {"8 bits, tiles of a plane each", 8, true, true},
    {"CIELab of 8 bits, interleaved tiles", 8, false, true, qvtest::tiff_colours::cie_lab},
    {"CIELab of 16 bits, strips of a plane each", 16, true, false, qvtest::tiff_colours::cie_lab},
    {"ICCLab of 16 bits, interleaved strips", 16, false, false, qvtest::tiff_colours::icc_lab},
};

INSTANTIATE_TEST_SUITE_P(Layouts, PhotoWindowTiff, testing::ValuesIn(tiff_cases));

// A CMYK or Lab TIFF is judged as every photo: one whose header gives more
// pixels than the loader reads is refused by it, never decoded; one whose
// data are damaged is named as unreadable, never shown with a stripe of what
// the decoder made of them, while a part above the damage still reads.
TEST(PhotoWindowLoading, ACmykOrLabTiffTooLargeOrDamagedIsRefused)
{
    for (const qvtest::tiff_colours colours : {qvtest::tiff_colours::cmyk, qvtest::tiff_colours::cie_lab}) {
        SCOPED_TRACE(colours == qvtest::tiff_colours::cmyk ? "CMYK" : "CIELab");
        qvtest::temp_dir dir;
        qvtest::tiff_options o;
        o.colours = colours;
        o.width = 400;
        o.height = 300;
        if (colours == qvtest::tiff_colours::cmyk)
            o.icc_profile = offset_press_icc_profile();
        const std::string whole = dir.file("whole.tif"), huge = dir.file("huge.tif"), damaged = dir.file("damaged.tif");
        ASSERT_TRUE(qvtest::write_tiff(whole, o));
        const std::string bytes = qvtest::read_file(whole);
        qvtest::write_file(huge, qvtest::with_tiff_size(bytes, 16000, 16000));
        // libtiff writes the directory after the samples: the samples' middle
        // overwritten with codes the LZW table does not hold yet.
        const std::size_t directory = static_cast<unsigned char>(bytes[4]) |
                                      static_cast<unsigned char>(bytes[5]) << 8 |
                                      static_cast<unsigned char>(bytes[6]) << 16 |
                                      static_cast<std::size_t>(static_cast<unsigned char>(bytes[7])) << 24;
        ASSERT_LT(directory, bytes.size());
        std::string broken = bytes;
        std::fill_n(broken.begin() + static_cast<std::ptrdiff_t>(directory / 2), 64, '\xFF');
        qvtest::write_file(damaged, broken);

        ASSERT_TRUE(qv::photos::open_picture(whole));
        EXPECT_FALSE(qv::photos::open_picture(huge));
        EXPECT_FALSE(qv::photos::open_picture(damaged));
        EXPECT_TRUE(qv::photos::open_picture(damaged, qv::picture_part{QRect(0, 0, 100, 75), 1}));
        qvtest::recording_dialogs rec;
        qv::photos::photo_walk walk;
        EXPECT_FALSE(qv::photos::show_photo(walk, huge, qv::photos::show_form::home_folder));
        EXPECT_FALSE(qv::photos::show_photo(walk, damaged, qv::photos::show_form::home_folder));
        EXPECT_EQ(rec.messages, (std::vector<std::string>{"huge.tif is too large a picture (16000 x 16000 pixels).",
                                                          "damaged.tif cannot be read as a picture."}));
    }
}

// A CMYK TIFF read for a print far smaller than itself is shrunk as it is
// read, a band of strips at a time, and only the pixels kept go through its
// profile: the read's peak stays far below what reading the whole picture
// takes, as a JPEG's does. (The conversion is made once beforehand, as "All"
// keeps it from photo to photo.)
TEST(PhotoWindowLoading, ACmykTiffIsShrunkAsItIsRead)
{
    qvtest::temp_dir dir;
    const std::string path = dir.file("press.tif");
    qvtest::tiff_options o;
    o.width = 2000;
    o.height = 1500;
    o.icc_profile = offset_press_icc_profile();
    ASSERT_TRUE(qvtest::write_tiff(path, o));
    const qv::picture_part part{QRect(0, 0, 2000, 1500), 4};
    const auto before = qv::photos::open_picture(path, part);
    ASSERT_TRUE(before);
    ASSERT_EQ(before->picture.size(), QSize(500, 375));
    const auto shrunk = qvtest::peak_kb_in_child([&] {
        const auto piece = qv::photos::open_picture(path, part);
        return piece && piece->picture.size() == QSize(500, 375);
    });
    const auto whole = qvtest::peak_kb_in_child([&] { return qv::photos::open_picture(path).has_value(); });
    ASSERT_TRUE(shrunk && whole);
    EXPECT_LT(*shrunk, *whole / 2) << "peak " << *shrunk << " KB shrunk, " << *whole << " KB whole";
}

TEST(PhotoWindowLoading, A48MegapixelPhotoLoads)
{
    qvtest::temp_dir dir;
    const std::string path = dir.file("big.jpg");
    {
        QImage big(8000, 6000, QImage::Format_RGB32);
        big.fill(QColor(40, 80, 120));
        ASSERT_TRUE(big.save(QString::fromStdString(path), "JPEG", 50));
    }
    const auto picture = qv::photos::open_picture(path);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size(), QSize(8000, 6000));
}

// Photos of one size read one after another, as a walk along a camera's
// photos reads them, each keep their own pixels: the memory a picture was
// read into serves a later read only once no copy of that picture is left.
TEST(PhotoWindowLoading, APictureKeepsItsPixelsWhileOthersOfItsSizeAreRead)
{
    qvtest::temp_dir dir;
    const std::string plain = dir.file("plain.jpg"), mirrored = dir.file("mirrored.jpg");
    make_photo(plain, 40, 30, "-quality 95");
    make_photo(mirrored, 40, 30, "-flop -quality 95");
    const auto top_left = [](const QImage& picture) { return picture.pixelColor(5, 5); };
    auto first = qv::photos::open_picture(mirrored);
    ASSERT_TRUE(first);
    const QImage kept = *first; // the preview's copy outlives the walk's picture
    first.reset();
    for (int round = 0; round < 3; ++round) {
        const auto plain_read = qv::photos::open_picture(plain);
        const auto mirrored_read = qv::photos::open_picture(mirrored);
        ASSERT_TRUE(plain_read && mirrored_read);
        EXPECT_TRUE(near(top_left(*plain_read), quarter_colours[0])) << "round " << round;
        EXPECT_TRUE(near(top_left(*mirrored_read), quarter_colours[1])) << "round " << round;
        EXPECT_TRUE(near(top_left(kept), quarter_colours[1])) << "round " << round;
    }
}

TEST(PhotoWindowLoading, PictureTypes)
{
    EXPECT_EQ(qv::photos::all_image_file_types(), "image/jpeg;image/png;image/tiff;");
    for (const char* name : {"a.JPG", "a.jpeg", "a.jfif", "a.jpe", "a.png", "a.tif", "a.TIFF", "a.jfx"})
        EXPECT_TRUE(qv::photos::is_picture_file_name(name)) << name;
    for (const char* name : {"a.gif", "a.pdf", "jpg", "a.jpg.txt"})
        EXPECT_FALSE(qv::photos::is_picture_file_name(name)) << name;
}

} // namespace
