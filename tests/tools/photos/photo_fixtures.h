#pragma once
// Pictures for the photo tests: four-colour photos made by ImageMagick (so the
// reader is not checked against its own writer), file fingerprints, and the
// window opened offscreen.
#include <string>
#include <vector>

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

#include "support/icc_profiles.h"
#include "support/pdf_builder.h"
#include "support/recording_dialogs.h"
#include "tools/photos/resize_photos_window.h"

namespace phototest {

// The four quarters of a test photo: top left, top right, bottom left, bottom right.
inline const QColor quarter_colours[4] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255),
                                          QColor(255, 255, 0)};

// A w x h photo of the four quarter colours, written by `convert` with the
// given extra options (e.g. "-density 300 -units PixelsPerInch") in the
// format its file name (or a "PNG48:"-style prefix in `format`) asks for.
void make_photo(const std::string& path, int w, int h, const std::string& options = {},
                const std::string& format = {});

// SHA-256 of a file's bytes, in hex; empty when it cannot be read.
std::string sha256_of(const std::string& path);
// The file's inode number; 0 when it does not exist.
unsigned long long inode_of(const std::string& path);

// `identify -format <format>` of a file.
std::string identify(const std::string& path, const std::string& format);

// The JPEG bytes with an Exif segment that gives the orientation, put after the start marker.
std::string with_exif_orientation(const std::string& jpeg, int orientation);

// The ICC profiles of the photo tests, made in tests/support.
using qvtest::cmyk_press_icc_profile;
using qvtest::grey_icc_profile;
using qvtest::grey_press_icc_profile;
using qvtest::lab_editing_icc_profile;
using qvtest::lcms_accepts;
using qvtest::offset_press_icc_profile;
using qvtest::postscript_cmyk_icc_profile;
using qvtest::rgb_table_icc_profile;
using qvtest::srgb_icc_profile;

// Whether two colours are within `tolerance` on every channel (JPEG drifts a little).
bool near(const QColor& a, const QColor& b, int tolerance = 12);

// Peak signal-to-noise ratio of two pictures of one size over their red,
// green and blue samples, in dB (99 when they are equal).
double psnr(const QImage& a, const QImage& b);

// Where the picture drawn from the whole photo is one colour for two pixels
// around, the other picture shows that colour: a quarter in the wrong place, a
// turn the wrong way or a shifted crop all land on such pixels. Both are of
// one size, and such pixels make at least a quarter of it.
void expect_same_picture(const QImage& other, const QImage& drawn);

// The photo window shown offscreen, with a desktop and a photo folder of the
// test's own and a recording dialog service.
class photo_window_test : public testing::Test {
protected:
    photo_window_test();
    ~photo_window_test() override;

    // A four-colour photo in the test's photo folder.
    std::string photo_file(const std::string& name, int w = 60, int h = 40, const std::string& options = {});
    // Drags files onto the preview and drops them; the drop is taken once the
    // event loop has run. False when the drag is refused.
    bool drop(const std::vector<std::string>& paths);
    // Lets waiting work (a coalesced colour change) run.
    static void settle();
    // What the user sees at a point of the preview, the frame beneath included.
    QColor card_pixel(int x, int y);
    // The "Copy of" files in the photo folder.
    std::vector<std::string> copies() const;
    // Chooses a home folder through the folder dialog.
    void choose_home(const std::string& folder);
    // A file in the photo folder's "Edited Pictures".
    std::string edited(const std::string& name) const { return photos + "/Edited Pictures/" + name; }

    qvtest::temp_dir dir;
    const std::string desktop = dir.file("Desktop");
    const std::string photos = dir.file("photos");
    QByteArray old_home, old_config;
    qvtest::recording_dialogs rec;
    qv::photos::resize_photos_window* window = nullptr;
};

} // namespace phototest
