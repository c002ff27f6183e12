// A press of "Save" without its window, the controls stood in for by fixed
// values: what a press that saves nothing says, and that it writes nothing.
#include <filesystem>
#include <ostream>

#include <QImage>
#include <gtest/gtest.h>

#include "support/pdf_builder.h"
#include "support/recording_dialogs.h"
#include "tools/photos/photo_saver.h"

namespace {

using namespace qv::photos;

// The controls at their start values but the resolution: 20 x 25 mm, "ORG",
// without zoom or pan.
class fixed_view : public save_view {
public:
    explicit fixed_view(const std::string& resolution) : fields_{"20", "25", resolution} {}
    print_fields typed_print_size() override { return fields_; }
    int selected_format() override { return 0; }
    // The crop is worked out for 8 x 6 pixels, the size of the pictures the test writes; change
    // one and the other must follow.
    std::optional<crop_rect> drawn_crop() override { return crop_rectangle(fresh_crop_settings(QSize(8, 6))); }
    // Sets the photo's width and height alone; the other settings keep the defaults of
    // crop_settings.
    crop_settings fresh_crop_settings(QSize size) override
    {
        crop_settings s;
        s.W = size.width();
        s.H = size.height();
        return s;
    }

private:
    print_fields fields_;
};

// One press and what must follow it: the messages are compared whole and in order, so an extra one
// fails the case as a missing one does.
struct press_case {
    const char* what;
    bool photo_current; // the list's first photo is current
    const char* resolution;
    bool all;
    std::vector<std::string> messages;
    // Whether the press leaves the destination folder behind, which must then be empty.
    bool destination_made;
};

void PrintTo(const press_case& c, std::ostream* os) { *os << c.what; }

class PhotoSaverPress : public testing::TestWithParam<press_case> {};

TEST_P(PhotoSaverPress, ThatSavesNothingSaysSoAndWritesNothing)
{
    const press_case& c = GetParam();
    qvtest::temp_dir dir;
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::red);
    photo_walk walk;
    for (const char* name : {"1.png", "2.png"}) {
        walk.photos.push_back(dir.file(name));
        ASSERT_TRUE(picture.save(QString::fromStdString(walk.photos.back())));
    }
    qvtest::recording_dialogs rec;
    // Without this step the walk still lists both photos but none has been shown, so the refusal
    // cannot come from an empty list.
    if (c.photo_current) {
        ASSERT_TRUE(show_photo(walk, walk.photos[0], show_form::home_folder));
    }
    photo_saver saver(walk);
    // Not created here: if the folder exists after the press, the saver made it.
    saver.destinationfolder = dir.file("Edited Pictures");
    fixed_view view(c.resolution);
    if (c.all)
        saver.save_all(view, false);
    else
        saver.save_one(view, false);
    EXPECT_EQ(rec.messages, c.messages);
    // An assertion, so that a folder that is missing against expectation is not listed below.
    ASSERT_EQ(std::filesystem::exists(saver.destinationfolder), c.destination_made);
    if (c.destination_made) {
        EXPECT_TRUE(qvtest::folder_names(saver.destinationfolder).empty());
    }
}

// In the second case a resolution of "0" leaves 20 x 25 mm without pixels; the run goes on past
// the first refusal, names both photos in list order and still reports its end.
const press_case press_cases[] = {
    {"no photo is current", false, "300", false, {"There is no photo to save."}, false},
    {"every photo of a run is refused: the end names no folder",
     true,
     "0",
     true,
     {"1.png was not saved: the print size and resolution give no picture that can be made.",
      "2.png was not saved: the print size and resolution give no picture that can be made.", "Job completed."},
     true},
};

INSTANTIATE_TEST_SUITE_P(Presses, PhotoSaverPress, testing::ValuesIn(press_cases));

} // namespace
