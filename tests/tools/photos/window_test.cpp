// The photo window offscreen: its design, dropped photos in the preview,
// colour picking, touch-up, the slider captions, and the "Copy of" backups
// judged by the files' bytes and inodes.
#include <filesystem>
#include <tuple>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QUrl>
#include <gtest/gtest.h>

#include "pdf/settings.h"
#include "photo_fixtures.h"
#include "support/pdf_builder.h"
#include "support/recording_dialogs.h"
#include "tools/photos/backup_ledger.h"
#include "tools/photos/resize_photos_window.h"

namespace fs = std::filesystem;

namespace {

using namespace phototest;
using qv::photos::resize_photos_window;

class PhotoWindow : public photo_window_test {};

TEST_F(PhotoWindow, OpensWithItsDesign)
{
    EXPECT_EQ(window->windowTitle().toStdString(), "RESIZE PHOTOS");
    EXPECT_EQ(window->client()->size(), QSize(900, 600));
    EXPECT_EQ(window->TabPanel1->geometry(), QRect(46, 20, 800, 525));
    EXPECT_EQ(window->TabPanel1->tabText(0).toStdString(), "RESIZE PHOTOS");
    const struct {
        QWidget* control;
        QRect place;
    } places[] = {
        {window->rect, {168, 147, 204, 254}},   {window->card, {170, 149, 200, 250}},
        {window->dow, {196, 481, 50, 22}},      {window->doh, {283, 482, 50, 22}},
        {window->home, {181, 80, 180, 49}},     {window->dest, {450, 390, 180, 49}},
        {window->zoom, {435, 124, 100, 23}},    {window->hor, {435, 153, 100, 23}},
        {window->ver, {435, 182, 100, 23}},     {window->bright, {435, 213, 100, 23}},
        {window->contrast, {435, 243, 100, 23}}, {window->red, {718, 183, 100, 23}},
        {window->blue, {718, 245, 100, 23}},    {window->cc, {459, 307, 20, 20}},
        {window->br, {482, 329, 20, 20}},       {window->ccolor, {191, 414, 25, 25}},
        {window->PushButton6, {597, 513, 80, 20}}, {window->Canvas1(), {776, 58, 50, 50}},
    };
    // Places are in the design coordinates of the client area below the menu bar, also for controls inside a frame or box.
    for (const auto& p : places)
        EXPECT_EQ(QRect(p.control->mapTo(window->client(), QPoint(0, 0)), p.control->size()), p.place)
            << p.control->objectName().toStdString();
    const struct {
        QSlider* slider;
        int minimum, maximum, page;
    } ranges[] = {{window->zoom, -100, 300, 1}, {window->hor, 0, 100, 20}, {window->ver, 0, 100, 20},
                  {window->bright, -255, 255, 1}, {window->green, -255, 255, 1}};
    for (const auto& r : ranges) {
        EXPECT_EQ(r.slider->minimum(), r.minimum) << r.slider->objectName().toStdString();
        EXPECT_EQ(r.slider->maximum(), r.maximum) << r.slider->objectName().toStdString();
        EXPECT_EQ(r.slider->pageStep(), r.page) << r.slider->objectName().toStdString();
        EXPECT_EQ(r.slider->value(), 0);
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(window->pict_items[i]->width(), 43);

    // The desktop's name, and the destination below it, named but not made.
    EXPECT_EQ(window->home->toPlainText().toStdString(), "Desktop");
    EXPECT_EQ(window->dest->toPlainText().toStdString(), "Edited Pictures on Desktop");
    EXPECT_FALSE(fs::exists(desktop + "/Edited Pictures"));
    EXPECT_EQ(window->copyright_label->text().toStdString(), "notice");
    EXPECT_TRUE(window->cc->isChecked());
    EXPECT_TRUE(window->rauto->isChecked());
    EXPECT_TRUE(window->pict_items[0]->isChecked());
    EXPECT_FALSE(window->pict_items[1]->isChecked());
    EXPECT_TRUE(window->card->acceptDrops());

    // Two independent radio groups.
    window->tr->click();
    window->rheight->click();
    EXPECT_TRUE(window->tr->isChecked());
    EXPECT_FALSE(window->cc->isChecked());
    EXPECT_TRUE(window->rheight->isChecked());
    EXPECT_FALSE(window->rauto->isChecked());
    EXPECT_EQ(window->horc, 1);
    EXPECT_EQ(window->verc, 3);
    window->bl->click();
    EXPECT_TRUE(window->rheight->isChecked());
    window->pict_items[2]->click();
    EXPECT_FALSE(window->pict_items[0]->isChecked());
    EXPECT_TRUE(window->tr->isChecked() == false && window->bl->isChecked());

    // Registered while open, gone after the close, with nothing touched on disk.
    EXPECT_TRUE(qv::is_tool_open("resize_photos"));
    window->close();
    EXPECT_FALSE(qv::is_tool_open("resize_photos"));
    EXPECT_EQ(qvtest::folder_names(desktop), std::vector<std::string>{});
}

// A photo far larger than its print is held as its decoder shrinks it; the
// preview shows the same crop of it, panned too.
TEST_F(PhotoWindow, APhotoHeldShrunkFillsThePreviewWithItsCrop)
{
    ASSERT_TRUE(drop({photo_file("four.jpg", 3000, 2000, "-density 300 -units PixelsPerInch -quality 95")}));
    ASSERT_GT(window->walk.shrink, 1);
    EXPECT_EQ(window->o_res->text().toStdString(), "300");
    EXPECT_EQ(window->hor->maximum(), 1500);
    ASSERT_TRUE(window->crop);
    EXPECT_EQ(window->crop->cpl, 700);
    EXPECT_EQ(window->crop->cpw, 1600);
    // Columns 700-2300 of the photo across 200 pixels: the quarters meet at (100, 125).
    for (const auto& [x, y, quarter] : {std::tuple{50, 60, 0}, {150, 60, 1}, {50, 190, 2}, {150, 190, 3}})
        EXPECT_TRUE(near(card_pixel(x, y), quarter_colours[quarter])) << x << "," << y;
    // Panned 600 pixels left (the crop moves right): the left quarters end at column 25 of the preview.
    window->hor->setValue(-600);
    ASSERT_EQ(window->crop->cpl, 1300);
    for (const auto& [x, y, quarter] : {std::tuple{12, 60, 0}, {40, 60, 1}, {12, 190, 2}, {40, 190, 3}})
        EXPECT_TRUE(near(card_pixel(x, y), quarter_colours[quarter])) << x << "," << y;
}

TEST_F(PhotoWindow, ADroppedPhotoFillsThePreviewWithItsCrop)
{
    const std::string path = photo_file("four.png", 3000, 2000, "-density 300 -units PixelsPerInch");
    ASSERT_TRUE(drop({path}));
    ASSERT_FALSE(window->photo.isNull());
    EXPECT_EQ(window->photoname, "four.png");
    EXPECT_EQ(window->o_res->text().toStdString(), "300");
    EXPECT_EQ(window->hor->minimum(), -1500);
    EXPECT_EQ(window->hor->maximum(), 1500);
    EXPECT_EQ(window->ver->minimum(), -1000);
    EXPECT_EQ(window->ver->maximum(), 1000);
    ASSERT_TRUE(window->crop);
    EXPECT_EQ(window->crop->cpl, 700);
    EXPECT_EQ(window->crop->cpw, 1600);
    // Columns 700-2300 of the photo across 200 pixels: the quarters meet at (100, 125).
    EXPECT_EQ(card_pixel(50, 60), quarter_colours[0]);
    EXPECT_EQ(card_pixel(150, 60), quarter_colours[1]);
    EXPECT_EQ(card_pixel(50, 190), quarter_colours[2]);
    EXPECT_EQ(card_pixel(150, 190), quarter_colours[3]);

    // Zoom -100 has no crop: the preview is cleared and Save has nothing to scale.
    window->zoom->setValue(-100);
    EXPECT_FALSE(window->crop);
    EXPECT_EQ(card_pixel(100, 125), QColor(Qt::white)); // the frame's white shows through
    // "Zoom" puts zoom and both pans back; "Horizontal" only its own slider.
    window->hor->setValue(300);
    window->ver->setValue(200);
    window->Label3_MouseDown();
    EXPECT_EQ(window->zoom->value(), 0);
    EXPECT_EQ(window->hor->value(), 0);
    EXPECT_EQ(window->ver->value(), 0);
    EXPECT_TRUE(window->crop);
    window->zoom->setValue(50);
    window->hor->setValue(300);
    window->ver->setValue(200);
    window->Label4_MouseDown();
    EXPECT_EQ(window->hor->value(), 0);
    EXPECT_EQ(window->ver->value(), 200);
    EXPECT_EQ(window->zoom->value(), 50);
}

TEST_F(PhotoWindow, PressesPickAColourOrTouchUp)
{
    window->card_MouseDown(10, 10); // no photo: nothing happens
    EXPECT_EQ(window->ccolor->fill(), QColor(Qt::white));
    ASSERT_TRUE(drop({photo_file("four.png", 3000, 2000)}));
    window->card_MouseDown(100, 125); // photo pixel (1500, 1000)
    EXPECT_EQ(window->ccolor->fill(), quarter_colours[3]);
    const QImage before = window->photo.copy();

    window->touch->setChecked(true);
    window->bs->setText("1");
    window->card_MouseDown(50, 60); // photo pixel (1100, 480), red
    int changed = 0;
    for (int y = 470; y < 490; ++y)
        for (int x = 1090; x < 1110; ++x)
            changed += window->photo.pixel(x, y) != before.pixel(x, y);
    EXPECT_EQ(changed, 5);
    EXPECT_EQ(window->photo.pixelColor(1100, 480), quarter_colours[3]);
    EXPECT_EQ(card_pixel(50, 60), quarter_colours[0]); // a disc of 3 pixels hardly shows at 1/8
    // A brush far larger than the photo paints the photo, and nothing else.
    window->bs->setText("999999999");
    window->card_MouseDown(0, 0);
    EXPECT_EQ(window->photo.pixelColor(2999, 1999), quarter_colours[3]);
}

TEST_F(PhotoWindow, AFileThatDoesNotLoadKeepsTheCurrentPhoto)
{
    const std::string good = photo_file("good.png");
    const std::string bad = photos + "/bad.jpg";
    qvtest::write_file(bad, "not a picture");
    ASSERT_TRUE(drop({good}));
    ASSERT_TRUE(drop({bad}));
    EXPECT_EQ(rec.messages, std::vector<std::string>{"bad.jpg cannot be read as a picture."});
    EXPECT_EQ(window->photoname, "good.png");
    EXPECT_EQ(copies(), std::vector<std::string>{"Copy of good.png"});
    // A file that is no picture by name is refused by the drag itself.
    const std::string text = photos + "/notes.txt";
    qvtest::write_file(text, "x");
    EXPECT_FALSE(drop({text}));
}

// ---------------------------------------------------------------------------
// Backups

TEST_F(PhotoWindow, DropThenCloseLeavesThePhotoAsItWas)
{
    const std::string path = photo_file("x.jpg");
    const std::string hash = sha256_of(path);
    const auto inode = inode_of(path);
    ASSERT_TRUE(drop({path}));
    EXPECT_EQ(copies(), std::vector<std::string>{"Copy of x.jpg"});
    EXPECT_EQ(sha256_of(photos + "/Copy of x.jpg"), hash);
    window->close();
    EXPECT_EQ(sha256_of(path), hash);
    EXPECT_EQ(inode_of(path), inode);
    EXPECT_TRUE(copies().empty());
    EXPECT_EQ(qvtest::folder_names(photos), std::vector<std::string>{"x.jpg"});
}

TEST_F(PhotoWindow, AForeignCopyIsNeverTouched)
{
    const std::string path = photo_file("x.jpg");
    const std::string foreign = photos + "/Copy of x.jpg";
    qvtest::write_file(foreign, "the user's own file");
    const std::string hash = sha256_of(path), foreign_hash = sha256_of(foreign);
    ASSERT_TRUE(drop({path}));
    EXPECT_EQ(window->photoname, "x.jpg"); // current all the same, without a backup
    window->close();
    EXPECT_EQ(sha256_of(path), hash);
    EXPECT_EQ(sha256_of(foreign), foreign_hash);
}

TEST_F(PhotoWindow, OnlyTheFirstOfADropAndOnlyTheCurrentPhotoAtClose)
{
    const std::string a = photo_file("a.png"), b = photo_file("b.png"), c = photo_file("c.png");
    ASSERT_TRUE(drop({a, b, c}));
    EXPECT_EQ(window->photoname, "a.png");
    EXPECT_EQ(copies(), std::vector<std::string>{"Copy of a.png"});
    ASSERT_TRUE(drop({b}));
    ASSERT_TRUE(drop({b})); // dropped again: keeps its first backup
    EXPECT_EQ(copies(), (std::vector<std::string>{"Copy of a.png", "Copy of b.png"}));
    window->close();
    // The photo left by a drop keeps its backup; the current one's goes back.
    EXPECT_EQ(copies(), std::vector<std::string>{"Copy of a.png"});
}

TEST(PhotoWindowBackups, AWrittenPhotoGetsItsBytesBackByOneRename)
{
    qvtest::temp_dir dir;
    const std::string photo = dir.file("x.jpg");
    qvtest::write_file(photo, "original bytes");
    qv::photos::backup_ledger ledger;
    ASSERT_TRUE(ledger.make_backup(photo));
    const std::string copy = dir.file("Copy of x.jpg");
    const auto copy_inode = inode_of(copy);
    EXPECT_EQ(ledger.backups(), std::vector<std::string>{copy});
    ASSERT_EQ(ledger.write_photo(photo, "turned bytes"), 0);
    EXPECT_EQ(qvtest::read_file(photo), "turned bytes");
    EXPECT_EQ(ledger.put_backup_back(photo), qv::photos::put_back::done);
    EXPECT_EQ(qvtest::read_file(photo), "original bytes");
    EXPECT_EQ(inode_of(photo), copy_inode); // the copy itself took the photo's name
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_FALSE(ledger.holds_backup(photo));
    // A copy replaced behind the ledger's back is not ours: nothing is renamed or deleted.
    ASSERT_TRUE(ledger.make_backup(photo));
    ASSERT_EQ(ledger.write_photo(photo, "turned again"), 0);
    fs::remove(copy);
    qvtest::write_file(copy, "someone else's");
    EXPECT_EQ(ledger.put_backup_back(photo), qv::photos::put_back::backup_changed);
    EXPECT_EQ(qvtest::read_file(photo), "turned again");
    EXPECT_EQ(qvtest::read_file(copy), "someone else's");
    // No temporary file is ever left beside the photo.
    EXPECT_EQ(qvtest::folder_names(dir.path()), (std::vector<std::string>{"Copy of x.jpg", "x.jpg"}));
}

} // namespace
