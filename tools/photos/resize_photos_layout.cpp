// The photo window's controls: the two drawn ones and the layout built from
// the window's design, each control at its design position and name. What
// the controls do is in resize_photos_window.cpp.
#include "tools/photos/resize_photos_window.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

#include "tools/photos/picture_loading.h"
#include "ui/action_button.h"
#include "ui/logo.h"

namespace qv::photos {
namespace {


// The picture types a drop may bring, as one type for the drop helper.
const file_type& any_picture_type()
{
    static const file_type type = [] {
        const auto& t = image_file_types();
        file_type any;
        any.name = all_image_file_types();
        for (const file_type* one : {&t.jpeg, &t.png, &t.tiff})
            any.extensions.insert(any.extensions.end(), one->extensions.begin(), one->extensions.end());
        return any;
    }();
    return type;
}

template <typename T>
T* place(T* control, const char* name, int left, int top, int width, int height)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(left, top, width, height);
    return control;
}

// Where a caption's box is kept when it grows: its left edge, its right edge or its centre.
enum class keep { left, right, centre };

// A caption wider than its designed box grows, within the room its
// neighbours leave (lo and hi are the first and last column it may cover),
// so the larger desktop fonts neither cut it nor push it over a neighbour.
// Where even the room is too narrow, its font steps down until it fits.
void fit_caption(QWidget* control, int lo, int hi, keep kept = keep::left)
{
    const auto needed = [control] {
        if (const auto* button = qobject_cast<const QPushButton*>(control))
            return button->fontMetrics().horizontalAdvance(button->text()) + 8;
        return control->sizeHint().width();
    };
    const int room = hi - lo + 1;
    QFont font = control->font();
    while (needed() > room && font.pointSizeF() > 6) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
        control->setFont(font);
    }
    const QRect g = control->geometry();
    const int width = std::min(std::max(g.width(), needed()), room);
    int left = kept == keep::left ? g.left() : kept == keep::right ? g.right() + 1 - width : g.center().x() - width / 2;
    left = std::max(lo, std::min(left, hi + 1 - width));
    control->setGeometry(left, g.top(), width, g.height());
}

QLabel* make_label(QWidget* parent, const char* name, int left, int top, int width, const QString& text,
                   Qt::Alignment alignment = Qt::AlignLeft)
{
    auto* label = place(new QLabel(text, parent), name, left, top, width, 20);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

pressable_label* make_pressable_label(QWidget* parent, const char* name, int left, int top, int width,
                                      const QString& text, Qt::Alignment alignment = Qt::AlignLeft)
{
    auto* label = place(new pressable_label(text, parent), name, left, top, width, 20);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

QLineEdit* make_field(QWidget* parent, const char* name, int left, int top, int width, const QString& text,
                      Qt::Alignment alignment = Qt::AlignLeft)
{
    auto* field = place(new QLineEdit(text, parent), name, left, top, width, 22);
    field->setAlignment(alignment | Qt::AlignVCenter);
    return field;
}

QPushButton* make_button(QWidget* parent, const char* name, int left, int top, int width, const QString& caption)
{
    auto* button = place(new QPushButton(caption, parent), name, left, top, width, 20);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QCheckBox* make_check_box(QWidget* parent, const char* name, int left, int top, int width, const QString& caption)
{
    return place(new QCheckBox(caption, parent), name, left, top, width, 20);
}

QRadioButton* make_radio(QWidget* parent, const char* name, int left, int top, int width, const QString& caption)
{
    return place(new QRadioButton(caption, parent), name, left, top, width, 20);
}

QSlider* make_slider(QWidget* parent, const char* name, int left, int top, int minimum, int maximum, int page_step)
{
    auto* slider = place(new QSlider(Qt::Horizontal, parent), name, left, top, 100, 23);
    slider->setRange(minimum, maximum);
    slider->setValue(0);
    slider->setSingleStep(1);
    slider->setPageStep(page_step);
    slider->setTracking(true);
    slider->setTickPosition(QSlider::NoTicks);
    return slider;
}

QPlainTextEdit* make_folder_area(QWidget* parent, const char* name, int left, int top)
{
    auto* area = place(new QPlainTextEdit(parent), name, left, top, 180, 49);
    area->setReadOnly(true);
    area->setEnabled(false);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return area;
}

bool has_picture_file(const QMimeData* data) { return data && !dropped_files(data, any_picture_type()).empty(); }

} // namespace

// ---------------------------------------------------------------------------
// Small controls

filled_rectangle::filled_rectangle(QWidget* parent) : QWidget(parent) {}

void filled_rectangle::set_fill(const QColor& colour)
{
    fill_ = colour;
    update();
}

void filled_rectangle::paintEvent(QPaintEvent*)
{
    // The border is filled, not stroked: at a scale of 1.25 a stroked line
    // along the top or left edge falls half outside the widget where its
    // place is no whole device pixel, and is cut away.
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.fillRect(rect().adjusted(1, 1, -1, -1), fill_);
}

photo_canvas::photo_canvas(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(false);
}

void photo_canvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (on_paint)
        on_paint(painter);
}

void photo_canvas::mousePressEvent(QMouseEvent* event)
{
    if (on_press && event->button() == Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        on_press(at.x(), at.y());
    }
    event->accept();
}

void photo_canvas::dragEnterEvent(QDragEnterEvent* event)
{
    if (has_picture_file(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void photo_canvas::dragMoveEvent(QDragMoveEvent* event)
{
    if (has_picture_file(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void photo_canvas::dropEvent(QDropEvent* event)
{
    const auto files = dropped_files(event->mimeData(), any_picture_type());
    if (files.empty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Only the first file of a drop becomes the current photo.
    if (on_drop)
        on_drop(files.front());
}

// ---------------------------------------------------------------------------
// The window's layout

resize_photos_window::resize_photos_window() : tool_window("resize_photos")
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("RESIZE PHOTOS"));
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    resize(900, 600);

    // Controls in their creation order: a later one lies above an earlier one.
    // Every control lies in window coordinates, above the tab panel.
    TabPanel1 = place(new QTabWidget(this), "TabPanel1", 46, 20, 800, 525);
    TabPanel1->addTab(new QWidget, QStringLiteral("RESIZE PHOTOS"));
    // Controls that lie inside a frame or box are its children, placed at
    // their design position less the container's: a press on a disabled
    // folder text then reaches its box.
    rect = place(new filled_rectangle(this), "rect", 168, 147, 204, 254);
    card = place(new photo_canvas(rect), "card", 170 - 168, 149 - 147, 200, 250);
    Label1 = make_label(this, "Label1", 141, 482, 50, QStringLiteral("Width"), Qt::AlignRight);
    Label2 = make_label(this, "Label2", 339, 482, 38, QStringLiteral("Height"), Qt::AlignRight);
    dow = make_field(this, "dow", 196, 481, 50, QStringLiteral("20"), Qt::AlignRight);
    doh = make_field(this, "doh", 283, 482, 50, QStringLiteral("25"), Qt::AlignRight);
    PushButton1 = make_button(this, "PushButton1", 228, 513, 80, QStringLiteral("Change"));
    PushButton2 = make_button(this, "PushButton2", 410, 513, 80, QStringLiteral("Restore"));
    res = make_field(this, "res", 483, 481, 42, QStringLiteral("300"));
    // Right-aligned beside their fields, so a caption grown to their left keeps a gap to them.
    Label7 = make_label(this, "Label7", 412, 483, 67, QStringLiteral("Resolution"), Qt::AlignRight);
    destbox = place(new pressable_group_box(QStringLiteral("Destination folder"), this), "destbox", 443, 367, 194, 78);
    dest = make_folder_area(destbox, "dest", 450 - 443, 390 - 367);
    homebox = place(new pressable_group_box(QStringLiteral("Home folder"), this), "homebox", 174, 58, 194, 78);
    home = make_folder_area(homebox, "home", 181 - 174, 80 - 58);
    // The box's design top (262) lies under the contrast slider's last rows
    // (243 to 265): it starts below them, its anchors where the design has them.
    constexpr int crop_top = 266;
    GroupBox1 = place(new QGroupBox(QStringLiteral("Crop"), this), "GroupBox1", 427, crop_top, 81, 262 + 93 - crop_top);
    tl = make_radio(GroupBox1, "tl", 435 - 427, 286 - crop_top, 20, {});
    tc = make_radio(GroupBox1, "tc", 459 - 427, 286 - crop_top, 20, {});
    tr = make_radio(GroupBox1, "tr", 482 - 427, 286 - crop_top, 20, {});
    cr = make_radio(GroupBox1, "cr", 482 - 427, 307 - crop_top, 20, {});
    cc = make_radio(GroupBox1, "cc", 459 - 427, 307 - crop_top, 20, {});
    cl = make_radio(GroupBox1, "cl", 435 - 427, 307 - crop_top, 20, {});
    br = make_radio(GroupBox1, "br", 482 - 427, 329 - crop_top, 20, {});
    bc = make_radio(GroupBox1, "bc", 459 - 427, 329 - crop_top, 20, {});
    bl = make_radio(GroupBox1, "bl", 435 - 427, 329 - crop_top, 20, {});
    ccolor = place(new filled_rectangle(this), "ccolor", 191, 414, 25, 25);
    touch = make_check_box(this, "touch", 224, 419, 84, QStringLiteral("Touch Up"));
    bs = make_field(this, "bs", 315, 419, 31, QStringLiteral("5"));
    PushButton3 = make_button(this, "PushButton3", 540, 284, 97, QStringLiteral("Rotate CW"));
    PushButton4 = make_button(this, "PushButton4", 539, 316, 97, QStringLiteral("Rotate CCW"));

    rang = make_field(this, "rang", 642, 299, 38, QStringLiteral("90"));
    PushButton5 = make_button(this, "PushButton5", 502, 513, 80, QStringLiteral("Skip"));
    PushButton6 = make_button(this, "PushButton6", 597, 513, 80, QStringLiteral("Save"));
    depth = make_field(this, "depth", 599, 482, 33, QStringLiteral("8"));
    depth->setEnabled(false);
    Label8 = make_label(this, "Label8", 552, 484, 40, QStringLiteral("Depth"));
    GroupBox2 = place(new QGroupBox(QStringLiteral("Resize"), this), "GroupBox2", 435, 58, 245, 64);
    rauto = make_radio(GroupBox2, "rauto", 443 - 435, 89 - 58, 65, QStringLiteral("Auto"));
    rwidth = make_radio(GroupBox2, "rwidth", 508 - 435, 88 - 58, 65, QStringLiteral("Width"));
    rheight = make_radio(GroupBox2, "rheight", 584 - 435, 88 - 58, 65, QStringLiteral("Height"));
    indexlist = make_check_box(this, "indexlist", 642, 425, 60, QStringLiteral("Index"));
    all = make_check_box(this, "all", 642, 484, 60, QStringLiteral("All"));
    // The segmented control: three checkable items of 43 pixels, one selectable
    // at a time, the control sized to fit them; building selects none.
    pict_type = place(new QWidget(this), "pict_type", 550, 452, 129, 24);
    pict_group = new QButtonGroup(this);
    pict_group->setExclusive(true);
    {
        int left = 0;
        const char* titles[3] = {"ORG", "JPEG", "PNG"};
        for (int i = 0; i < 3; ++i) {
            auto* item = new QPushButton(QString::fromLatin1(titles[i]), pict_type);
            item->setObjectName(QStringLiteral("pict_type_%1").arg(i));
            item->setCheckable(true);
            item->setAutoDefault(false);
            const int width = std::max(43, item->fontMetrics().horizontalAdvance(item->text()) + 10);
            item->setGeometry(left, 0, width, 24);
            left += width;
            pict_group->addButton(item, i);
            pict_items[i] = item;
        }
        pict_type->resize(left, 24);
    }
    o_res = make_field(this, "o_res", 483, 457, 42, {});
    o_res->setReadOnly(true);
    {
        QPalette grey = o_res->palette();
        grey.setColor(QPalette::Text, QColor(153, 153, 153));
        o_res->setPalette(grey);
    }
    // Right-aligned like "Resolution": the unit hint that grows toward it keeps a gap.
    Label9 = make_label(this, "Label9", 412, 459, 67, QStringLiteral("Original"), Qt::AlignRight);
    zoom = make_slider(this, "zoom", 435, 124, -100, 300, 1);
    hor = make_slider(this, "hor", 435, 153, 0, 100, 20);
    ver = make_slider(this, "ver", 435, 182, 0, 100, 20);
    Label4 = make_pressable_label(this, "Label4", 558, 149, 72, QStringLiteral("Horizontal"));
    Label5 = make_pressable_label(this, "Label5", 558, 177, 49, QStringLiteral("Vertical"));
    Label6 = make_pressable_label(this, "Label6", 558, 209, 72, QStringLiteral("Brightness"));
    bright = make_slider(this, "bright", 435, 213, -255, 255, 1);
    Label10 = make_pressable_label(this, "Label10", 558, 240, 72, QStringLiteral("Contrast"));
    contrast = make_slider(this, "contrast", 435, 243, -255, 255, 1);
    Label3 = make_pressable_label(this, "Label3", 558, 124, 49, QStringLiteral("Zoom"));
    br_value = make_label(this, "br_value", 642, 209, 38, QStringLiteral("0"));
    cr_value = make_label(this, "cr_value", 642, 240, 49, QStringLiteral("0"));
    red = make_slider(this, "red", 718, 183, -255, 255, 1);
    green = make_slider(this, "green", 718, 213, -255, 255, 1);
    blue = make_slider(this, "blue", 718, 245, -255, 255, 1);
    Label11 = make_pressable_label(this, "Label11", 714, 156, 97, QStringLiteral("Adjust RGB"), Qt::AlignHCenter);

    Label12 = make_pressable_label(this, "Label12", 692, 179, 20, QStringLiteral("R"), Qt::AlignRight);
    Label13 = make_pressable_label(this, "Label13", 692, 213, 20, QStringLiteral("G"), Qt::AlignRight);
    Label14 = make_pressable_label(this, "Label14", 692, 242, 20, QStringLiteral("B"), Qt::AlignRight);
    const std::pair<QLabel*, QColor> channel_colours[] = {
        {Label12, QColor(255, 0, 0)}, {Label13, QColor(0, 161, 0)}, {Label14, QColor(0, 0, 255)}};
    for (const auto& [label, colour] : channel_colours) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, colour);
        label->setPalette(p);
    }
    invert_iamge = make_check_box(this, "invert_iamge", 56, 147, 100, QStringLiteral("Invert Image"));
    Canvas1()->move(776, 58);
    Canvas1()->raise();
    // Centred between the Width and Height fields, so at a larger font it keeps a gap to both.
    Label15 = make_label(this, "Label15", 248, 483, 34, QStringLiteral("mm"), Qt::AlignHCenter);
    // Right-aligned: at a larger font the hint grows to the left, away from "Original".
    Label16 = make_label(this, "Label16", 141, 458, 250,
                         QStringLiteral("To enter a value in inches or cm e.g. .8in or 2cm"), Qt::AlignRight);
    {
        QFont small = Label16->font();
        small.setPointSize(10);
        Label16->setFont(small);
    }
    copyright_label = make_copyright_label(this, 712, 560);

    // The room of each caption: up to its neighbours on the same row, or the
    // tab panel's inner edges (48 and 843).
    fit_caption(Label16, 48, 410, keep::centre);
    fit_caption(Label1, 48, 195, keep::right);
    fit_caption(Label15, 247, 282, keep::centre);
    fit_caption(Label2, 334, 393);
    fit_caption(Label7, 395, 482, keep::right);
    fit_caption(Label9, 395, 482, keep::right);
    fit_caption(Label8, 526, 598, keep::right);
    fit_caption(touch, 217, 314, keep::right);
    fit_caption(invert_iamge, 48, 167);
    fit_caption(indexlist, 638, 843);
    fit_caption(all, 638, 843);
    fit_caption(Label3, 536, 843);
    fit_caption(Label4, 536, 713);
    fit_caption(Label5, 536, 679);
    fit_caption(Label6, 536, 641, keep::right);
    fit_caption(Label10, 536, 641, keep::right);
    fit_caption(Label11, 714, 843, keep::centre);
    fit_caption(Label12, 680, 717, keep::right);
    fit_caption(Label13, 680, 717, keep::right);
    fit_caption(Label14, 691, 717, keep::right);
    fit_caption(br_value, 642, 679);
    fit_caption(cr_value, 642, 690);
    fit_caption(PushButton3, 509, 641);
    fit_caption(PushButton4, 509, 641);
    for (QPushButton* button : {PushButton1, PushButton2, PushButton5, PushButton6})
        fit_caption(button, button->x(), button->x() + 86);
    // Inside the "Resize" box (its own coordinates, 245 wide).
    fit_caption(rauto, 2, rwidth->x() - 1);
    fit_caption(rwidth, rauto->geometry().right() + 1, rheight->x() - 1);
    fit_caption(rheight, rwidth->geometry().right() + 1, 242);

    anchor_group = new QButtonGroup(this);
    for (QRadioButton* anchor : {tl, tc, tr, cr, cc, cl, br, bc, bl})
        anchor_group->addButton(anchor);
    resize_group = new QButtonGroup(this);
    for (QRadioButton* mode : {rauto, rwidth, rheight})
        resize_group->addButton(mode);
    rauto->setChecked(true);

    connect_handlers();
}

} // namespace qv::photos
