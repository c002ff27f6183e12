#pragma once
// The "RESIZE PHOTOS" window: the preview `card` shows exactly the part of the
// current photo that will be saved; zoom, pan, anchor and resize mode move
// that crop; a press on the preview picks a colour or touches up pixels. A
// photo dropped on the preview becomes current with a "Copy of" backup beside
// it, which the window puts back when the user leaves the photo. What the
// window does with files and pictures is worked out without widgets: the
// crop, the touch-up and the backups (crop.h, touch_up.h, backup_ledger.h),
// the walk along the photo list (photo_walk.h), the edits (photo_edits.h)
// and saving (photo_saver.h); this window only fills them in and draws. Its
// controls are built in resize_photos_layout.cpp. "Save" and "Skip" read and
// write photos beside the window (worker_run.h), which stays drawn meanwhile.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QWidget>

#include "tools/photos/crop.h"
#include "tools/photos/photo_edits.h"
#include "tools/photos/photo_saver.h"
#include "tools/photos/photo_walk.h"
#include "ui/tool_window.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;

namespace qv::photos {

// A filled rectangle with a 1-pixel black border: the preview's frame `rect`
// and the colour swatch `ccolor`.
class filled_rectangle : public QWidget {
    Q_OBJECT
public:
    explicit filled_rectangle(QWidget* parent);
    QColor fill() const { return fill_; }
    void set_fill(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_ = Qt::white;
};

// The preview canvas: transparent, draws through on_paint, reports presses
// and takes dropped picture files.
class photo_canvas : public QWidget {
    Q_OBJECT
public:
    explicit photo_canvas(QWidget* parent);
    std::function<void(QPainter&)> on_paint;
    std::function<void(int x, int y)> on_press;
    // Receives the first picture file of a drop.
    std::function<void(const std::string&)> on_drop;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

// A caption or a group box that acts on a mouse press.
template <typename Base>
class pressable : public Base {
public:
    using Base::Base;
    std::function<void()> on_press;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        Base::mousePressEvent(event);
        if (on_press && event->button() == Qt::LeftButton)
            on_press();
    }
};
using pressable_label = pressable<QLabel>;
using pressable_group_box = pressable<QGroupBox>;

// No Q_OBJECT here: its static tr() would clash with the anchor button `tr`.
class resize_photos_window : public tool_window {
public:
    resize_photos_window();

    // Controls, named as in the window's design.
    QTabWidget* TabPanel1 = nullptr;
    filled_rectangle* rect = nullptr;
    photo_canvas* card = nullptr;
    QLabel* Label1 = nullptr; // "Width"
    QLabel* Label2 = nullptr; // "Height"
    QLineEdit* dow = nullptr;
    QLineEdit* doh = nullptr;
    QPushButton* PushButton1 = nullptr; // "Change"
    QPushButton* PushButton2 = nullptr; // "Restore"
    QLineEdit* res = nullptr;
    QLabel* Label7 = nullptr; // "Resolution"
    pressable_group_box* destbox = nullptr;
    QPlainTextEdit* dest = nullptr;
    pressable_group_box* homebox = nullptr;
    QPlainTextEdit* home = nullptr;
    QGroupBox* GroupBox1 = nullptr; // "Crop"
    QRadioButton* tl = nullptr;
    QRadioButton* tc = nullptr;
    QRadioButton* tr = nullptr;
    QRadioButton* cr = nullptr;
    QRadioButton* cc = nullptr;
    QRadioButton* cl = nullptr;
    QRadioButton* br = nullptr;
    QRadioButton* bc = nullptr;
    QRadioButton* bl = nullptr;
    filled_rectangle* ccolor = nullptr;
    QCheckBox* touch = nullptr;
    QLineEdit* bs = nullptr;
    QPushButton* PushButton3 = nullptr; // "Rotate CW"
    QPushButton* PushButton4 = nullptr; // "Rotate CCW"
    QLineEdit* rang = nullptr;
    QPushButton* PushButton5 = nullptr; // "Skip"
    QPushButton* PushButton6 = nullptr; // "Save"
    QLineEdit* depth = nullptr;
    QLabel* Label8 = nullptr; // "Depth"
    QGroupBox* GroupBox2 = nullptr; // "Resize"
    QRadioButton* rauto = nullptr;
    QRadioButton* rwidth = nullptr;
    QRadioButton* rheight = nullptr;
    QCheckBox* indexlist = nullptr;
    QCheckBox* all = nullptr;
    QWidget* pict_type = nullptr; // the segmented control: "ORG", "JPEG", "PNG"
    QPushButton* pict_items[3] = {};
    QLineEdit* o_res = nullptr;
    QLabel* Label9 = nullptr; // "Original"
    QSlider* zoom = nullptr;
    QSlider* hor = nullptr;
    QSlider* ver = nullptr;
    pressable_label* Label4 = nullptr; // "Horizontal"
    pressable_label* Label5 = nullptr; // "Vertical"
    pressable_label* Label6 = nullptr; // "Brightness"
    QSlider* bright = nullptr;
    pressable_label* Label10 = nullptr; // "Contrast"
    QSlider* contrast = nullptr;
    pressable_label* Label3 = nullptr; // "Zoom"
    QLabel* br_value = nullptr;
    QLabel* cr_value = nullptr;
    QSlider* red = nullptr;
    QSlider* green = nullptr;
    QSlider* blue = nullptr;
    pressable_label* Label11 = nullptr; // "Adjust RGB"
    pressable_label* Label12 = nullptr; // "R"
    pressable_label* Label13 = nullptr; // "G"
    pressable_label* Label14 = nullptr; // "B"
    QCheckBox* invert_iamge = nullptr;
    QLabel* Label15 = nullptr; // "mm"
    QLabel* Label16 = nullptr; // the unit hint
    QLabel* copyright_label = nullptr;

    // The two exclusive radio groups: crop anchor and resize mode.
    QButtonGroup* anchor_group = nullptr;
    QButtonGroup* resize_group = nullptr;
    QButtonGroup* pict_group = nullptr;

    // Window state.
    std::optional<crop_rect> crop; // cpl, cpt, cpw, cph of the last drawing; none when no rectangle exists
    std::string homefolder;
    int horc = 2;
    int oh = 25;
    int ow = 20;
    // The print size as "Change" last took it from the fields, decimals
    // kept: the crop takes its proportions.
    double print_height_mm = 25;
    double print_width_mm = 20;
    // The walk along the photo list; the names below are its parts.
    photo_walk walk;
    QImage& photo = walk.photo; // the working picture; null while no photo is current
    std::string& photofolder = walk.photofolder;
    std::string& photoname = walk.photoname;
    int& photonumber = walk.photonumber;
    std::vector<std::string>& photos = walk.photos;
    backup_ledger& backups = walk.backups;
    // Saving: where "Save" writes and the index it keeps between presses; the names below are its parts.
    photo_saver saving{walk};
    std::string& destinationfolder = saving.destinationfolder;
    int& pict_ext = saving.pict_ext;
    int& seg_item = saving.seg_item;
    // The lines of the index file being written and where it is; empty when none is open.
    std::vector<std::string>& index_lines = saving.index_lines;
    std::string& index_path = saving.index_path;
    int verc = 2;

    // Folders, the photo list and skipping.
    void homebox_MouseDown();
    void destbox_MouseDown();
    void PushButton5_Action(); // "Skip"
    // Makes a listed file the current photo; false, after a message, when it does not load.
    bool show_photo(const std::string& path, show_form form);
    // Shows the next photo that loads, or the end message; true when the list has ended.
    bool next_photo(const std::string& end_message = job_completed);

    // Preview.
    void drawphoto();
    void redraw();
    void card_Paint(QPainter& painter);
    void card_MouseDown(int x, int y);
    void zoom_ValueChanged();
    void hor_ValueChanged();
    void ver_ValueChanged();
    void Label3_MouseDown();
    void Label4_MouseDown();
    void Label5_MouseDown();

    // Saving and the index.
    void PushButton6_Action(); // "Save"
    void indexlist_Action();

    // Print size, crop anchor and resize mode.
    void dow_TextChange();
    void doh_TextChange();
    void PushButton1_Action(); // "Change"
    void anchor_Action(int row, int column);
    void resize_mode_Action();

    // Colour adjustments. The slider handlers ask for their change; changes
    // asked for in one pass of the event loop are made once, the latest winning.
    void bright_ValueChanged();
    void contrast_ValueChanged();
    void red_ValueChanged();
    void green_ValueChanged();
    void blue_ValueChanged();
    void invert_iamge_Action();
    void Label6_MouseDown();
    void Label10_MouseDown();
    void Label11_MouseDown();
    void Label12_MouseDown();
    void Label13_MouseDown();
    void Label14_MouseDown();
    void adj_bright();
    void adj_contrast();
    void adj_rgb();
    void invert();
    // Makes a colour change that is still waiting, before anything reads the photo.
    void settle_colours();

    // Rotation and restore.
    void PushButton3_Action(); // "Rotate CW"
    void PushButton4_Action(); // "Rotate CCW"
    void PushButton2_Action(); // "Restore"

    // Dropped photos.
    void card_DropObject(const std::string& path);

    // What the preview's crop is worked out from.
    crop_settings current_crop_settings() const;
    // The shrink a photo of that size is read at as it becomes current: what
    // its crop at the start values of pan and zoom needs for the typed print size.
    int working_shrink(QSize size) const;

protected:
    void Event_Open() override;
    void Event_Close() override;

private:
    // Binds each control to its handler; the constructor builds the controls first.
    void connect_handlers();
    // Runs a handler so that no exception reaches the event loop.
    void handle(const std::function<void()>& handler);
    // A photo became current: pan and zoom (and brightness) reset, then the form's field and the preview.
    void photo_shown(show_form form);
    void reset_photo_controls(bool reset_brightness);
    void reset_photo_controls(QSize size, bool reset_brightness);
    crop_settings crop_settings_for(QSize size) const;
    void ask_colour_change(colour_change change);
    // Settles the waiting colour change once the event loop is free of handlers and runs.
    void settle_colours_soon();
    void make_colour_change(colour_change change);
    void rotate(double direction);

    // What a press of "Save" reads from the controls and shows there.
    class press_view;

    colour_change pending_colour_ = colour_change::none;
    // What the preview drew last, which it shows while a run changes the photo.
    QImage shown_photo_;
    int shown_shrink_ = 1;
    std::optional<crop_rect> shown_crop_;
};

} // namespace qv::photos
