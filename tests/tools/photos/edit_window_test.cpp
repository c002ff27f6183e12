// Photo editing in the window, offscreen: the home folder's list and Skip,
// saving one photo or all with the index, refused saves, the print-size
// fields, colour changes, and rotation with its backup.
#include <filesystem>
#include <ostream>

#include <QApplication>
#include <QButtonGroup>
#include <QColorSpace>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <gtest/gtest.h>

#include "pdf/settings.h"
#include "photo_fixtures.h"
#include "support/qt/held_run.h"
#include "tools/photos/colour_tables.h"
#include "ui/modal_answer.h"
#include "ui/index_name_prompt.h"

namespace fs = std::filesystem;

namespace {

using namespace phototest;

class PhotoEdit : public photo_window_test {
protected:
    std::vector<std::string> edited_names() const { return qvtest::folder_names(photos + "/Edited Pictures"); }
    void save() { window->PushButton6->click(); }
};

TEST_F(PhotoEdit, TheHomeFolderListsItsPicturesAndSkipGoesThroughThem)
{
    for (const char* name : {"a.JPG", "b.png", "c.tif", "d.jpeg", "e.tiff"})
        photo_file(name);
    qvtest::write_file(photos + "/f.txt", "text");
    fs::create_directories(photos + "/sub");
    std::map<std::string, std::string> hashes;
    for (const auto& name : qvtest::folder_names(photos))
        hashes[name] = sha256_of(photos + "/" + name);

    choose_home(photos);
    EXPECT_EQ(rec.messages, std::vector<std::string>{"3 pictures available."});
    EXPECT_EQ(window->photoname, "a.JPG");
    EXPECT_EQ(window->home->toPlainText().toStdString(), "photos on " + fs::path(dir.path()).filename().string());
    EXPECT_EQ(window->dest->toPlainText().toStdString(), "Edited Pictures on photos");
    ASSERT_EQ(rec.folder_requests.size(), 1u);
    EXPECT_EQ(rec.folder_requests[0].title, "Home Folder Selection");
    EXPECT_EQ(rec.folder_requests[0].accept_caption, "Select as Home Folder");
    // A destination chosen apart names its folder; a cancelled dialog changes nothing.
    rec.folder_results.push_back(dir.path());
    window->destbox_MouseDown();
    EXPECT_EQ(rec.folder_requests.back().accept_caption, "Select as Destination Folder");
    EXPECT_EQ(window->destinationfolder, dir.path());
    window->destbox_MouseDown();
    EXPECT_EQ(window->destinationfolder, dir.path());
    window->destinationfolder = photos + "/Edited Pictures";
    EXPECT_TRUE(copies().empty()); // the first photo of a list gets no backup
    window->PushButton5->click();
    EXPECT_EQ(window->photoname, "b.png");
    EXPECT_EQ(copies(), std::vector<std::string>{"Copy of b.png"});
    EXPECT_EQ(window->depth->text().toStdString(), "32");
    window->PushButton5->click();
    EXPECT_EQ(window->photoname, "c.tif");
    window->PushButton5->click();
    EXPECT_EQ(window->photonumber, 2);
    EXPECT_EQ(rec.messages.back(), "Job completed.");
    window->close();
    for (const auto& [name, hash] : hashes)
        EXPECT_EQ(sha256_of(photos + "/" + name), hash) << name;
    EXPECT_TRUE(copies().empty());
    EXPECT_FALSE(fs::exists(photos + "/Edited Pictures"));
}

TEST_F(PhotoEdit, ASavedPhotoHasThePrintSizeAndResolution)
{
    photo_file("IMG_0001.JPG", 3000, 2000, "-quality 95");
    choose_home(photos);
    save();
    const std::string jpeg = edited("IMG_0001.jpg");
    EXPECT_EQ(identify(jpeg, "%m %w %h %x %y %U"), "JPEG 236 295 300 300 PixelsPerInch");
    EXPECT_EQ(qvtest::read_file(jpeg).substr(13, 5), std::string("\x01\x01\x2C\x01\x2C", 5));
    EXPECT_EQ(rec.messages.back(), "Job completed.\nSaved in " + photos + "/Edited Pictures");

    // "Width" on a wide photo: the crop reaches above the photo, where the output stays white.
    window->rwidth->click();
    window->pict_items[2]->click();
    window->res->setText("96");
    save();
    const std::string png = edited("IMG_0001.png");
    EXPECT_EQ(identify(png, "%m %w %h"), "PNG 75 94");
    EXPECT_EQ(identify(png, "%[fx:round(resolution.x*2.54)]"), "96");
    QImage out(QString::fromStdString(png));
    ASSERT_EQ(out.size(), QSize(75, 94));
    ASSERT_TRUE(window->crop);
    const auto [cpl, cpt, cpw, cph] = *window->crop;
    // Output pixel (x, y) shows the photo at (cpl + x cpw / W, cpt + y cph / H).
    for (const auto& [x, y] : {std::pair{10, 10}, {10, 60}, {60, 60}, {10, 90}, {60, 90}}) {
        const double px = cpl + x * double(cpw) / 75, py = cpt + y * double(cph) / 94;
        const QColor expected = py < 0 ? QColor(Qt::white) : quarter_colours[(py >= 1000) * 2 + (px >= 1500)];
        EXPECT_TRUE(near(out.pixelColor(x, y), expected, 40)) << x << "," << y;
    }
}

TEST_F(PhotoEdit, SavingOnePhotoMovesOnToTheNext)
{
    for (const char* name : {"1.png", "2.png", "3.png", "4.png", "5.png"})
        photo_file(name);
    choose_home(photos);
    window->PushButton5->click();
    window->PushButton5->click();
    ASSERT_EQ(window->photoname, "3.png");
    ASSERT_EQ(copies(), std::vector<std::string>{"Copy of 3.png"});
    save();
    EXPECT_EQ(edited_names(), std::vector<std::string>{"3.png"});
    EXPECT_EQ(window->photoname, "4.png");
    EXPECT_EQ(copies(), std::vector<std::string>{"Copy of 4.png"}); // the third's is back
}

TEST_F(PhotoEdit, SavingAllRunsFromTheCurrentEntryToTheEnd)
{
    for (const char* name : {"1.png", "2.png", "3.png", "4.png", "5.png"})
        photo_file(name);
    choose_home(photos);
    window->PushButton5->click();
    window->PushButton5->click();
    rec.messages.clear();
    qv::settings().index_file_name = "list.txt";
    window->indexlist->setChecked(true);
    window->all->setChecked(true);
    save();
    EXPECT_EQ(edited_names(), (std::vector<std::string>{"3.png", "4.png", "5.png", "list.txt"}));
    EXPECT_EQ(qvtest::read_file(edited("list.txt")), "3.png\n4.png\n5.png\n");
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Job completed.\nSaved in " + photos + "/Edited Pictures"});
    EXPECT_EQ(window->photonumber, 5);
}

// The run reads only the crop of every photo but the last, at the print's
// scale; what it saves of each is what saving that photo alone saves, turned
// photos included.
TEST_F(PhotoEdit, SavingAllSavesWhatEachSingleSaveSaves)
{
    photo_file("1.jpg", 1600, 1200, "-quality 95");
    qvtest::write_file(photos + "/2.jpg", with_exif_orientation(qvtest::read_file(photos + "/1.jpg"), 6));
    photo_file("3.png", 900, 1300);
    photo_file("4.jpg", 1600, 1000, "-quality 95");
    const std::vector<std::string> names{"1.jpg", "2.jpg", "3.png", "4.jpg"};
    choose_home(photos);
    window->all->setChecked(true);
    save();
    ASSERT_EQ(edited_names(), names);
    // The last photo stays current.
    EXPECT_EQ(window->photoname, "4.jpg");
    EXPECT_EQ(qv::photos::photo_size(window->walk), QSize(1600, 1000));

    const std::string single = dir.file("single");
    window->all->setChecked(false);
    choose_home(photos);
    window->destinationfolder = single;
    for (std::size_t i = 0; i < names.size(); ++i)
        save();
    ASSERT_EQ(qvtest::folder_names(single), names);
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        const QImage in_run(QString::fromStdString(edited(name)));
        const QImage alone(QString::fromStdString(single + "/" + name));
        EXPECT_EQ(in_run.size(), QSize(236, 295));
        EXPECT_EQ(in_run.dotsPerMeterX(), alone.dotsPerMeterX());
        expect_same_picture(in_run, alone);
    }
}

// A photo cut short (a copy that stopped half-way) is named and passed, by
// the list, by Save and by the run over all photos: none of it is saved
// grey where its data are missing, nor listed in the index.
TEST_F(PhotoEdit, ACutPhotoIsNamedAndNotSaved)
{
    for (const char* name : {"1.jpg", "2.jpg", "3.jpg"})
        photo_file(name, 600, 400, "-quality 95");
    const std::string whole = qvtest::read_file(photos + "/2.jpg");
    qvtest::write_file(photos + "/2.jpg", whole.substr(0, whole.size() * 6 / 10));
    choose_home(photos);
    save();
    EXPECT_EQ(rec.messages.back(), "2.jpg cannot be read as a picture.");
    EXPECT_EQ(window->photoname, "3.jpg");
    window->PushButton5->click(); // its backup is put back
    ASSERT_TRUE(copies().empty());
    rec.messages.clear();
    choose_home(photos);
    qv::settings().index_file_name = "list.txt";
    window->indexlist->setChecked(true);
    window->all->setChecked(true);
    save();
    EXPECT_EQ(edited_names(), (std::vector<std::string>{"1.jpg", "3.jpg", "list.txt"}));
    EXPECT_EQ(qvtest::read_file(edited("list.txt")), "1.jpg\n3.jpg\n");
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"3 pictures available.", "2.jpg cannot be read as a picture.",
                                                      "Job completed.\nSaved in " + photos + "/Edited Pictures"}));
}

// The pixels go to the output unchanged, so their colour profile goes with
// them, whichever way the photo is saved or turned: an Adobe RGB photo
// printed as sRGB comes out dull. A grey profile describes no RGB output and
// is never written into one.
TEST_F(PhotoEdit, SavedAndTurnedPhotosKeepTheirRgbColourProfile)
{
    const std::string adobe = dir.file("adobe.icc"), grey = dir.file("grey.icc");
    qvtest::write_file(adobe, QColorSpace(QColorSpace::AdobeRgb).iccProfile().toStdString());
    qvtest::write_file(grey, grey_icc_profile());
    photo_file("a.jpg", 600, 400, "-quality 95 -profile " + adobe);
    photo_file("b.jpg", 600, 400, "-colorspace Gray -quality 95 -profile " + grey);
    ASSERT_EQ(identify(photos + "/b.jpg", "%[profile:icc]"), "grey");
    const auto expect_profiles = [&](const std::string& a, const std::string& b) {
        EXPECT_EQ(identify(edited(a), "%[profile:icc]"), "Adobe RGB");
        EXPECT_EQ(identify(edited(b), "%[profile:icc]").find("grey"), std::string::npos);
    };
    choose_home(photos);
    {
        SCOPED_TRACE("saved one by one from the working picture");
        save();
        save();
        expect_profiles("a.jpg", "b.jpg");
    }
    window->all->setChecked(true);
    window->pict_items[2]->click();
    for (QRadioButton* mode : {window->rauto, window->rwidth}) {
        // "Auto" crops inside the photo; "Width" reaches past its top and bottom.
        SCOPED_TRACE(mode->text().toStdString() + ", all photos from their files");
        mode->click();
        choose_home(photos);
        save();
        expect_profiles("a.png", "b.png");
    }
    {
        SCOPED_TRACE("turned");
        choose_home(photos);
        window->PushButton3->click();
        EXPECT_EQ(identify(photos + "/a.jpg", "%[profile:icc] %w %h"), "Adobe RGB 400 600");
    }
}

// Skip and Save read and write photos beside the window: while each run
// stands held on its worker the window's event loop turns, and Skip and Save
// are disabled until the run's end.
TEST_F(PhotoEdit, RunOnWorkerTheWindowAnswersWhilePhotosAreSkippedAndSaved)
{
    for (const char* name : {"1.jpg", "2.jpg", "3.jpg"})
        photo_file(name, 160, 120);
    choose_home(photos);
    rec.messages.clear();
    struct seen {
        bool working = false;
        bool skip = true;
        bool save = true;
    };
    std::vector<seen> looks;
    qvtest::held_run held([&] {
        looks.push_back({qv::run_works_in(window), window->PushButton5->isEnabled(), window->PushButton6->isEnabled()});
    });
    window->PushButton5->click();
    EXPECT_EQ(window->photoname, "2.jpg");
    window->all->setChecked(true);
    save();
    ASSERT_EQ(held.looks, 2);
    for (const seen& look : looks) {
        EXPECT_TRUE(look.working);
        EXPECT_FALSE(look.skip);
        EXPECT_FALSE(look.save);
    }
    EXPECT_EQ(edited_names(), (std::vector<std::string>{"2.jpg", "3.jpg"}));
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Job completed.\nSaved in " + photos + "/Edited Pictures"});
    EXPECT_TRUE(window->PushButton6->isEnabled());
    EXPECT_TRUE(window->PushButton5->isEnabled());
}

TEST_F(PhotoEdit, ChoosingAHomeFolderKeepsTheColourSettings)
{
    photo_file("a.png");
    make_photo(dir.file("dropped.png"), 60, 40);
    ASSERT_TRUE(drop({dir.file("dropped.png")}));
    window->bright->setValue(40);
    window->contrast->setValue(-30);
    window->red->setValue(20);
    window->green->setValue(-10);
    window->blue->setValue(5);
    window->invert_iamge->click();
    settle();
    choose_home(photos);
    settle();
    EXPECT_EQ(window->photoname, "a.png");
    const struct {
        QSlider* slider;
        int value;
    } kept[] = {{window->bright, 40}, {window->contrast, -30}, {window->red, 20}, {window->green, -10},
                {window->blue, 5}};
    for (const auto& k : kept)
        EXPECT_EQ(k.slider->value(), k.value) << k.slider->objectName().toStdString();
    EXPECT_EQ(window->br_value->text().toStdString(), "+40");
    EXPECT_EQ(window->cr_value->text().toStdString(), "-30");
    EXPECT_TRUE(window->invert_iamge->isChecked());
}

TEST_F(PhotoEdit, SavingAllMakesNoBackupCopy)
{
    for (const char* name : {"1.png", "2.png", "3.png", "4.png"})
        photo_file(name);
    choose_home(photos);
    window->PushButton5->click();
    ASSERT_EQ(copies(), std::vector<std::string>{"Copy of 2.png"});
    window->all->setChecked(true);
    save();
    EXPECT_EQ(edited_names(), (std::vector<std::string>{"2.png", "3.png", "4.png"}));
    // The backup made before the run stays; the run itself makes none and puts none back.
    EXPECT_EQ(copies(), std::vector<std::string>{"Copy of 2.png"});
}

TEST_F(PhotoEdit, TheIndexNameComesFromItsPrompt)
{
    qvtest::answer_modal<qv::message>([](qv::message& prompt) {
        prompt.text_field()->setText("names.txt");
        prompt.close();
    });
    window->indexlist->click();
    EXPECT_EQ(qv::settings().index_file_name, "names.txt");
    // A single save starts the index at its first line.
    photo_file("a.png");
    choose_home(photos);
    save();
    EXPECT_EQ(qvtest::read_file(edited("names.txt")), "a.png\n");
}

TEST_F(PhotoEdit, RefusedSavesWriteNothing)
{
    photo_file("X.jpg", 60, 40, "-quality 95");
    photo_file("X.png");
    fs::create_directories(photos + "/Edited Pictures");
    qvtest::write_file(edited("old.txt"), "earlier");
    const auto index = [&](const std::string& name) {
        window->indexlist->setChecked(true);
        qv::settings().index_file_name = name;
    };
    const struct {
        const char* what;
        std::function<void()> arrange;
        std::string message;
    } cases[] = {
        {"resolution 0", [&] { window->res->setText("0"); }, "X.jpg was not saved"},
        {"zoom -100", [&] { window->zoom->setValue(-100); }, "X.jpg was not saved"},
        {"over its own file",
         [&] {
             window->destinationfolder = photos;
             window->pict_items[1]->click();
         },
         "X.jpg is an input file"},
        {"index named \"\"", [&] { index(""); }, "Please type a plain file name"},
        {"index named ..", [&] { index(".."); }, "Please type a plain file name"},
        {"index named a/b", [&] { index("a/b"); }, "Please type a plain file name"},
        {"index by absolute path",
         [&] { index(photos + "/list.txt"); },
         "Please type a plain file name"},
        {"index named as the output", [&] { index("X.jpg"); },
         "Please type a plain file name"},
        {"a destination that cannot be made",
         [&] { window->destinationfolder = photos + "/X.png/Edited Pictures"; },
         "The destination folder Edited Pictures cannot be created."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        choose_home(photos);
        window->res->setText("300");
        window->pict_items[0]->click();
        window->indexlist->setChecked(false);
        c.arrange();
        rec.messages.clear();
        const std::string hash = sha256_of(photos + "/X.jpg");
        save();
        ASSERT_FALSE(rec.messages.empty());
        EXPECT_EQ(rec.messages.front().rfind(c.message, 0), 0u) << rec.messages.front();
        EXPECT_EQ(edited_names(), std::vector<std::string>{"old.txt"});
        EXPECT_EQ(qvtest::read_file(edited("old.txt")), "earlier");
        EXPECT_EQ(sha256_of(photos + "/X.jpg"), hash);
        EXPECT_EQ(window->photoname, "X.jpg"); // a refused single save does not move on
    }
    // Saving all as JPEG: X.jpg and X.png would both be X.jpg; the second is refused.
    choose_home(photos);
    window->indexlist->setChecked(false);
    window->pict_items[1]->click();
    window->all->setChecked(true);
    rec.messages.clear();
    save();
    EXPECT_EQ(edited_names(), (std::vector<std::string>{"X.jpg", "old.txt"}));
    EXPECT_EQ(rec.messages,
              (std::vector<std::string>{"X.jpg was already written in this run and is not overwritten.",
                                        "Job completed.\nSaved in " + photos + "/Edited Pictures"}));
}

TEST_F(PhotoEdit, PrintSizeFieldsAndChange)
{
    window->dow->setText(".8in");
    EXPECT_EQ(window->dow->text().toStdString(), "20.32");
    window->dow->setText("30");
    window->doh->setText("2cm");
    EXPECT_EQ(window->doh->text().toStdString(), "20.00");
    window->PushButton1->click();
    EXPECT_EQ(window->card->size(), QSize(200, 133));
    EXPECT_EQ(window->rect->size(), QSize(204, 137));
    EXPECT_EQ(window->card->mapTo(window->client(), QPoint(0, 0)), QPoint(170, 149));
    EXPECT_EQ(window->ow, 30);
    EXPECT_EQ(window->oh, 20);
    window->dow->setText("0");
    window->doh->setText("0");
    window->PushButton1->click();
    EXPECT_EQ(window->card->size(), QSize(200, 133)); // 0 by 0 has no canvas: it stays
}

TEST_F(PhotoEdit, ColourChangesStartFromTheFile)
{
    ASSERT_TRUE(drop({photo_file("c.png", 40, 30)}));
    const QImage original = window->photo.copy();
    const auto expect_mapped = [&](const qv::photos::channel_table& r, const qv::photos::channel_table& g,
                                   const qv::photos::channel_table& b) {
        for (const auto& [x, y] : {std::pair{5, 5}, {35, 5}, {5, 25}, {35, 25}}) {
            const QColor o = original.pixelColor(x, y);
            EXPECT_EQ(window->photo.pixelColor(x, y), QColor(r[o.red()], g[o.green()], b[o.blue()])) << x << "," << y;
        }
    };
    window->bright->setValue(50);
    window->contrast->setValue(20);
    settle();
    EXPECT_EQ(window->br_value->text().toStdString(), "+50");
    EXPECT_EQ(window->cr_value->text().toStdString(), "+20");
    const auto c20 = qv::photos::contrast_table(20);
    expect_mapped(c20, c20, c20); // the contrast alone

    window->red->setValue(-60);
    window->blue->setValue(40);
    settle();
    expect_mapped(qv::photos::brightness_table(-60), qv::photos::brightness_table(0),
                  qv::photos::brightness_table(40));

    // A touch-up vanishes at the next colour change.
    window->touch->setChecked(true);
    window->card_MouseDown(100, 125);
    EXPECT_NE(window->photo, original);
    window->invert_iamge->click();
    const auto inverse = qv::photos::inversion_table();
    expect_mapped(inverse, inverse, inverse);
    window->Label6_MouseDown(); // "Brightness" at any value reads the file again
    EXPECT_EQ(window->bright->value(), 0);
    EXPECT_EQ(window->br_value->text().toStdString(), "0");
    EXPECT_EQ(window->photo, original);
}

TEST_F(PhotoEdit, RotationWritesThePhotoOnlyWithItsBackup)
{
    const std::string path = photo_file("turn.png", 30, 20);
    const std::string hash = sha256_of(path);
    ASSERT_TRUE(drop({path}));
    window->PushButton3->click();
    EXPECT_EQ(identify(path, "%m %w %h"), "JPEG 20 30");
    EXPECT_EQ(window->photo.size(), QSize(20, 30));
    EXPECT_EQ(window->hor->minimum(), -10);
    EXPECT_EQ(window->ver->maximum(), 15);
    EXPECT_TRUE(near(window->photo.pixelColor(17, 3), quarter_colours[0], 40)); // top left is now top right
    const std::string cw = qvtest::read_file(path);
    window->PushButton3->click();
    // Restore after two turns: the original, with a backup again.
    window->PushButton2->click();
    EXPECT_EQ(sha256_of(path), hash);
    EXPECT_EQ(copies(), std::vector<std::string>{"Copy of turn.png"});
    // "Rotate CW" by -90 equals "Rotate CCW" by 90.
    window->rang->setText("-90");
    window->PushButton3->click();
    const std::string cw_minus = qvtest::read_file(path);
    window->PushButton2->click();
    window->rang->setText("90");
    window->PushButton4->click();
    EXPECT_EQ(qvtest::read_file(path), cw_minus);
    EXPECT_NE(cw, cw_minus);
    window->close();
    EXPECT_EQ(sha256_of(path), hash);
    EXPECT_TRUE(copies().empty());
}

TEST_F(PhotoEdit, ARotatedFirstPhotoIsGivenBackAndAForeignCopyRefusesTheTurn)
{
    const std::string first = photo_file("a.png", 30, 20), second = photo_file("b.png", 30, 20);
    const std::string first_hash = sha256_of(first);
    choose_home(photos);
    ASSERT_TRUE(copies().empty());
    window->PushButton4->click(); // the first photo of a list gets its backup now
    EXPECT_EQ(copies(), std::vector<std::string>{"Copy of a.png"});
    window->PushButton5->click();
    EXPECT_EQ(sha256_of(first), first_hash);
    EXPECT_EQ(copies(), std::vector<std::string>{"Copy of b.png"});

    const std::string third = photo_file("c.png", 30, 20);
    qvtest::write_file(photos + "/Copy of c.png", "someone's file");
    const std::string third_hash = sha256_of(third);
    ASSERT_TRUE(drop({third}));
    rec.messages.clear();
    window->PushButton3->click();
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Cannot rotate c.png: no backup can be made beside it."});
    EXPECT_EQ(sha256_of(third), third_hash);
    EXPECT_EQ(qvtest::read_file(photos + "/Copy of c.png"), "someone's file");
}

// A photo far larger than its print is held as its decoder shrinks it for
// the crop. Saved unedited, it gives the pixels the direct call gives from
// its file (zoomed in past what it is held at too); an edit (a colour change,
// inversion, a touch-up, a turn) shows in what is saved.
enum class photo_edit { none, zoom, brightness, inversion, touch_up, turn };

struct shrunk_save_case {
    const char* what;
    photo_edit edit;
};

void PrintTo(const shrunk_save_case& c, std::ostream* os) { *os << c.what; }

class PhotoEditShrunk : public photo_window_test, public testing::WithParamInterface<shrunk_save_case> {};

TEST_P(PhotoEditShrunk, SaveCarriesItsEditOrTheFilesOwnPixels)
{
    const shrunk_save_case& c = GetParam();
    // Grain, so that a picture read coarser than the crop needs shows blurred.
    const std::string path = photo_file("big.jpg", 1600, 1200, "-attenuate 0.6 +noise Gaussian -quality 95");
    photo_file("next.jpg", 600, 400);
    choose_home(photos);
    ASSERT_EQ(window->photoname, "big.jpg");
    ASSERT_GT(window->walk.shrink, 1) << "a photo larger than its print is held shrunk";
    const QColor paint(255, 0, 255);
    switch (c.edit) {
    case photo_edit::none: break;
    case photo_edit::zoom: window->zoom->setValue(200); break;
    case photo_edit::brightness:
        window->bright->setValue(60);
        settle();
        break;
    case photo_edit::inversion: window->invert_iamge->click(); break;
    case photo_edit::touch_up:
        window->ccolor->set_fill(paint);
        window->bs->setText("80");
        window->touch->setChecked(true);
        window->card_MouseDown(100, 125);
        break;
    case photo_edit::turn: window->PushButton3->click(); break;
    }
    ASSERT_TRUE(window->crop);
    // The direct call, from the file as it stands (a turn is written into it).
    const qv::photos::output_size size{300, 236, 295};
    QImage expected = qv::photos::prepared_picture(path, *window->crop, size);
    if (c.edit == photo_edit::brightness) {
        const auto t = qv::photos::brightness_table(60);
        qv::photos::apply_tables(expected, t, t, t);
    } else if (c.edit == photo_edit::inversion) {
        const auto t = qv::photos::inversion_table();
        qv::photos::apply_tables(expected, t, t, t);
    }
    // Both through the JPEG writer, whose colour subsampling blurs the grain alike.
    const std::string direct = dir.file("direct.jpg");
    ASSERT_EQ(qv::photos::write_prepared_picture(expected, size.R, qv::photos::picture_format::jpeg, direct),
              qv::photos::prepared_outcome::written);
    expected = QImage(QString::fromStdString(direct));
    window->PushButton6->click();
    EXPECT_EQ(window->photoname, "next.jpg");
    const QImage saved(QString::fromStdString(edited("big.jpg")));
    ASSERT_EQ(saved.size(), expected.size());
    if (c.edit == photo_edit::touch_up) {
        // The disc lies over the preview's centre, the output's centre.
        EXPECT_TRUE(near(saved.pixelColor(118, 147), paint, 20)) << saved.pixelColor(118, 147).name().toStdString();
        EXPECT_FALSE(near(expected.pixelColor(118, 147), paint, 60));
        EXPECT_GE(psnr(saved.copy(0, 0, 236, 100), expected.copy(0, 0, 236, 100)), 40.0);
    } else {
        EXPECT_GE(psnr(saved, expected), c.edit == photo_edit::none || c.edit == photo_edit::zoom ? 45.0 : 40.0);
    }
}

const shrunk_save_case shrunk_save_cases[] = {
    {"unedited", photo_edit::none},
    {"zoomed in past the shrink it is held at", photo_edit::zoom},
    {"brightness", photo_edit::brightness},
    {"inversion", photo_edit::inversion},
    {"touch-up", photo_edit::touch_up},
    {"turned", photo_edit::turn},
};

INSTANTIATE_TEST_SUITE_P(Edits, PhotoEditShrunk, testing::ValuesIn(shrunk_save_cases));

} // namespace
