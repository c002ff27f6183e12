#include "tools/photos/resize_photos_window.h"

#include <algorithm>
#include <filesystem>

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
#include <QTimer>

#include "pdf/dialogs.h"
#include "pdf/file_replacing.h"
#include "pdf/settings.h"
#include "pdf/toolkit.h"
#include "tools/photos/colour_tables.h"
#include "tools/photos/photo_folders.h"
#include "tools/photos/photo_list.h"
#include "tools/photos/picture_loading.h"
#include "tools/photos/print_size.h"
#include "tools/photos/touch_up.h"
#include "tools/photos/turning.h"
#include "ui/index_name_prompt.h"
#include "ui/qt_dialogs.h"
#include "ui/action_button.h"
#include "ui/logo.h"
#include "ui/worker_run.h"

namespace qv::photos {
namespace {

QString text_of(const std::string& text) { return QString::fromStdString(text); }

namespace fs = std::filesystem;

std::string file_name(const std::string& path) { return fs::path(path).filename().string(); }

// "Job completed." with the folder the photos went to below it.
std::string saved_in(const std::string& folder) { return std::string(job_completed) + "\nSaved in " + folder; }

// A slider value as the value labels show it: "+n", "-n" or "0".
QString signed_text(int value) { return value > 0 ? QStringLiteral("+%1").arg(value) : QString::number(value); }

// An index name is a plain file name in the destination folder.
bool plain_file_name(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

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
    QPainter painter(this);
    painter.fillRect(rect(), fill_);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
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
// The window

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
    GroupBox1 = place(new QGroupBox(QStringLiteral("Crop"), this), "GroupBox1", 427, 262, 81, 93);
    tl = make_radio(GroupBox1, "tl", 435 - 427, 286 - 262, 20, {});
    tc = make_radio(GroupBox1, "tc", 459 - 427, 286 - 262, 20, {});
    tr = make_radio(GroupBox1, "tr", 482 - 427, 286 - 262, 20, {});
    cr = make_radio(GroupBox1, "cr", 482 - 427, 307 - 262, 20, {});
    cc = make_radio(GroupBox1, "cc", 459 - 427, 307 - 262, 20, {});
    cl = make_radio(GroupBox1, "cl", 435 - 427, 307 - 262, 20, {});
    br = make_radio(GroupBox1, "br", 482 - 427, 329 - 262, 20, {});
    bc = make_radio(GroupBox1, "bc", 459 - 427, 329 - 262, 20, {});
    bl = make_radio(GroupBox1, "bl", 435 - 427, 329 - 262, 20, {});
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
    fit_caption(rwidth, rauto->x() + 1, rheight->x() - 1);
    fit_caption(rheight, rwidth->x() + 1, 242);

    anchor_group = new QButtonGroup(this);
    for (QRadioButton* anchor : {tl, tc, tr, cr, cc, cl, br, bc, bl})
        anchor_group->addButton(anchor);
    resize_group = new QButtonGroup(this);
    for (QRadioButton* mode : {rauto, rwidth, rheight})
        resize_group->addButton(mode);
    rauto->setChecked(true);

    // Handlers.
    card->on_paint = [this](QPainter& painter) { handle([&] { card_Paint(painter); }); };
    card->on_press = [this](int x, int y) { handle([=, this] { card_MouseDown(x, y); }); };
    // A drop is taken after the drag has ended and the window has been redrawn.
    card->on_drop = [this](const std::string& path) {
        QTimer::singleShot(0, this, [this, path] { handle([&] { card_DropObject(path); }); });
    };
    connect(zoom, &QSlider::valueChanged, this, [this] { handle([this] { zoom_ValueChanged(); }); });
    connect(hor, &QSlider::valueChanged, this, [this] { handle([this] { hor_ValueChanged(); }); });
    connect(ver, &QSlider::valueChanged, this, [this] { handle([this] { ver_ValueChanged(); }); });
    Label3->on_press = [this] { handle([this] { Label3_MouseDown(); }); };
    Label4->on_press = [this] { handle([this] { Label4_MouseDown(); }); };
    Label5->on_press = [this] { handle([this] { Label5_MouseDown(); }); };
    const std::pair<QRadioButton*, std::pair<int, int>> anchors[] = {
        {tl, {1, 1}}, {tc, {1, 2}}, {tr, {1, 3}}, {cl, {2, 1}}, {cc, {2, 2}},
        {cr, {2, 3}}, {bl, {3, 1}}, {bc, {3, 2}}, {br, {3, 3}}};
    for (const auto& [button, place_of] : anchors) {
        // Plain copies: lambdas cannot capture structured bindings in every compiler we build with.
        const int row = place_of.first;
        const int column = place_of.second;
        // An anchor acts only when it becomes selected.
        connect(button, &QRadioButton::toggled, this, [this, row, column](bool on) {
            if (on)
                handle([=, this] { anchor_Action(row, column); });
        });
    }
    for (QRadioButton* mode : {rauto, rwidth, rheight})
        connect(mode, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                handle([this] { resize_mode_Action(); });
        });
    homebox->on_press = [this] { handle([this] { homebox_MouseDown(); }); };
    destbox->on_press = [this] { handle([this] { destbox_MouseDown(); }); };
    connect(PushButton5, &QPushButton::clicked, this, [this] { handle([this] { PushButton5_Action(); }); });
    connect(PushButton6, &QPushButton::clicked, this, [this] { handle([this] { PushButton6_Action(); }); });
    connect(indexlist, &QCheckBox::clicked, this, [this] { handle([this] { indexlist_Action(); }); });
    connect(dow, &QLineEdit::textChanged, this, [this] { handle([this] { dow_TextChange(); }); });
    connect(doh, &QLineEdit::textChanged, this, [this] { handle([this] { doh_TextChange(); }); });
    connect(PushButton1, &QPushButton::clicked, this, [this] { handle([this] { PushButton1_Action(); }); });
    connect(bright, &QSlider::valueChanged, this, [this] { handle([this] { bright_ValueChanged(); }); });
    connect(contrast, &QSlider::valueChanged, this, [this] { handle([this] { contrast_ValueChanged(); }); });
    connect(red, &QSlider::valueChanged, this, [this] { handle([this] { red_ValueChanged(); }); });
    connect(green, &QSlider::valueChanged, this, [this] { handle([this] { green_ValueChanged(); }); });
    connect(blue, &QSlider::valueChanged, this, [this] { handle([this] { blue_ValueChanged(); }); });
    connect(invert_iamge, &QCheckBox::clicked, this, [this] { handle([this] { invert_iamge_Action(); }); });
    Label6->on_press = [this] { handle([this] { Label6_MouseDown(); }); };
    Label10->on_press = [this] { handle([this] { Label10_MouseDown(); }); };
    Label11->on_press = [this] { handle([this] { Label11_MouseDown(); }); };
    Label12->on_press = [this] { handle([this] { Label12_MouseDown(); }); };
    Label13->on_press = [this] { handle([this] { Label13_MouseDown(); }); };
    Label14->on_press = [this] { handle([this] { Label14_MouseDown(); }); };
    connect(PushButton3, &QPushButton::clicked, this, [this] { handle([this] { PushButton3_Action(); }); });
    connect(PushButton4, &QPushButton::clicked, this, [this] { handle([this] { PushButton4_Action(); }); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { handle([this] { PushButton2_Action(); }); });
}

void resize_photos_window::handle(const std::function<void()>& handler) { run_guarded(handler); }

void resize_photos_window::Event_Open()
{
    copyright_label->setText(text_of(settings().copyright_text));
    do_variant();
    card->setAcceptDrops(true);
    homefolder = desktop_folder();
    home->setPlainText(text_of(folder_name(homefolder)));
    destinationfolder = (fs::path(homefolder) / edited_pictures).string();
    dest->setPlainText(text_of(folder_text(destinationfolder)));
    horc = 2;
    verc = 2;
    cc->setChecked(true);
    ow = 20;
    oh = 25;
    pict_ext = 0;
    seg_item = 0;
    pict_items[0]->setChecked(true);
    // Backups left beside photos by an earlier opening are still ours.
    backups.keep_record(backup_record_file());
}

void resize_photos_window::Event_Close()
{
    // Only the current photo's backup goes back; with no photo nothing is touched.
    if (!photo.isNull())
        backups.put_backup_back(photofolder);
}

// ---------------------------------------------------------------------------
// Preview

crop_settings resize_photos_window::current_crop_settings() const { return crop_settings_for(photo.size()); }

crop_settings resize_photos_window::crop_settings_for(QSize size) const
{
    crop_settings s;
    s.W = size.width();
    s.H = size.height();
    s.CW = card->width();
    s.CH = card->height();
    s.ow = ow;
    s.oh = oh;
    s.mode = rheight->isChecked() ? fit_mode::height : rauto->isChecked() ? fit_mode::automatic : fit_mode::width;
    s.horc = horc;
    s.verc = verc;
    s.zoom = zoom->value();
    s.hor = hor->value();
    s.ver = ver->value();
    return s;
}

void resize_photos_window::drawphoto()
{
    if (photo.isNull())
        return;
    crop = crop_rectangle(current_crop_settings());
    shown_photo_ = photo;
    shown_crop_ = crop;
    card->update();
}

void resize_photos_window::redraw() { drawphoto(); }

void resize_photos_window::card_Paint(QPainter& painter)
{
    // While a run works the photo is the worker's: the preview shows what was drawn last.
    if (!run_works_in(this)) {
        if (photo.isNull())
            return;
        crop = crop_rectangle(current_crop_settings());
        shown_photo_ = photo;
        shown_crop_ = crop;
    }
    if (!shown_photo_.isNull() && shown_crop_)
        draw_crop(painter, shown_photo_, *shown_crop_, QRectF(0, 0, card->width(), card->height()));
}

void resize_photos_window::card_MouseDown(int x, int y)
{
    settle_colours();
    if (photo.isNull() || !crop)
        return;
    const auto pixel = canvas_pixel(*crop, card->width(), card->height(), x, y);
    if (!pixel)
        return;
    if (!touch->isChecked()) {
        // Outside the photo there is no colour to take: the swatch stays.
        if (const auto colour = picked_colour(photo, pixel->x, pixel->y))
            ccolor->set_fill(*colour);
        return;
    }
    const int radius = touch_up_radius(number_value(bs->text().toStdString()), photo);
    touch_up(photo, pixel->x, pixel->y, radius, ccolor->fill());
    drawphoto();
}

void resize_photos_window::zoom_ValueChanged() { drawphoto(); }
void resize_photos_window::hor_ValueChanged() { drawphoto(); }
void resize_photos_window::ver_ValueChanged() { drawphoto(); }

void resize_photos_window::Label3_MouseDown()
{
    zoom->setValue(0);
    hor->setValue(0);
    ver->setValue(0);
    drawphoto();
}

void resize_photos_window::Label4_MouseDown()
{
    hor->setValue(0);
    drawphoto();
}

void resize_photos_window::Label5_MouseDown()
{
    ver->setValue(0);
    drawphoto();
}

// ---------------------------------------------------------------------------
// Crop anchor and resize mode

void resize_photos_window::anchor_Action(int row, int column)
{
    horc = row;
    verc = column;
    hor->setValue(0);
    ver->setValue(0);
    drawphoto();
}

void resize_photos_window::resize_mode_Action()
{
    hor->setValue(0);
    ver->setValue(0);
    drawphoto();
}

// ---------------------------------------------------------------------------
// Dropped photos

void resize_photos_window::card_DropObject(const std::string& path)
{
    // Only a file that loads becomes current and gets a backup.
    if (!qv::photos::show_photo(walk, path, show_form::advance))
        return;
    reset_photo_controls(true);
    o_res->setText(QString::number(horizontal_resolution(photo)));
    drawphoto();
}

void resize_photos_window::reset_photo_controls(bool reset_brightness)
{
    reset_photo_controls(photo.size(), reset_brightness);
}

void resize_photos_window::reset_photo_controls(QSize size, bool reset_brightness)
{
    // Each bound is the real half of the side, cut toward zero.
    hor->setRange(-(size.width() / 2), size.width() / 2);
    hor->setValue(0);
    ver->setRange(-(size.height() / 2), size.height() / 2);
    ver->setValue(0);
    zoom->setValue(0);
    if (reset_brightness)
        bright->setValue(0);
}

bool resize_photos_window::reload_current()
{
    // Read again without a new backup: the photo keeps the one the window holds.
    if (!qv::photos::show_photo(walk, photofolder, show_form::home_folder))
        return false;
    reset_photo_controls(true);
    return true;
}

// ---------------------------------------------------------------------------
// Folders, the photo list and skipping

void resize_photos_window::homebox_MouseDown()
{
    const std::string chosen =
        dialogs().select_folder("Home Folder Selection", desktop_folder(), "Select as Home Folder");
    if (chosen.empty())
        return;
    homefolder = chosen;
    home->setPlainText(text_of(folder_text(homefolder)));
    destinationfolder = (fs::path(homefolder) / edited_pictures).string();
    dest->setPlainText(text_of(folder_text(destinationfolder)));
    photos = list_photos(homefolder);
    show_message(pictures_available_message(photos.size()));
    photonumber = 0;
    // The first photo that loads is shown; one that does not is named and passed.
    const int last = static_cast<int>(photos.size()) - 1;
    while (photonumber <= last && !show_photo(photos[photonumber], show_form::home_folder) && photonumber < last)
        ++photonumber;
}

void resize_photos_window::destbox_MouseDown()
{
    const std::string chosen =
        dialogs().select_folder("Destination Folder Selection", desktop_folder(), "Select as Destination Folder");
    if (chosen.empty())
        return;
    destinationfolder = chosen;
    dest->setPlainText(text_of(folder_text(destinationfolder)));
}

bool resize_photos_window::show_photo(const std::string& path, show_form form)
{
    if (!qv::photos::show_photo(walk, path, form))
        return false;
    photo_shown(form);
    return true;
}

void resize_photos_window::photo_shown(show_form form)
{
    const bool advance = form == show_form::advance;
    reset_photo_controls(advance);
    if (advance)
        depth->setText(QString::number(photo.depth()));
    else
        o_res->setText(QString::number(horizontal_resolution(photo)));
    drawphoto();
}

bool resize_photos_window::next_photo(const std::string& end_message)
{
    if (qv::photos::next_photo(walk, end_message) == walk_step::ended)
        return true;
    call_on_window_thread([this] { photo_shown(show_form::advance); });
    return false;
}

void resize_photos_window::PushButton5_Action()
{
    run_on_worker(this, [this] {
        if (!photo.isNull())
            backups.put_backup_back(photofolder);
        next_photo();
    });
}

// ---------------------------------------------------------------------------
// Saving and the index

output_plan resize_photos_window::plan_output(const std::string& photo_path)
{
    // pict_ext: the selected item of pict_type (3 when none), then for "ORG" the name's choice.
    int selected = -1;
    call_on_window_thread([&] { selected = pict_group->checkedId(); });
    pict_ext = selected < 0 ? 3 : selected;
    if (pict_ext <= 2)
        seg_item = pict_ext;
    output_plan plan;
    plan.format = output_format(pict_ext, file_name(photo_path));
    if (pict_ext == 0)
        pict_ext = plan.format == picture_format::jpeg ? 1 : 2;
    plan.path = (fs::path(destinationfolder) / output_name(file_name(photo_path), plan.format)).string();
    return plan;
}

output_run resize_photos_window::start_press()
{
    const std::vector<std::string> paths = protected_paths();
    protected_files_.clear();
    for (const auto& path : paths)
        if (const auto id = file_identity(path))
            protected_files_.insert(*id);
    return output_run(paths);
}

std::vector<std::string> resize_photos_window::protected_paths() const
{
    std::vector<std::string> paths = photos;
    if (!photo.isNull())
        paths.push_back(photofolder);
    for (const auto& backup : backups.backups())
        paths.push_back(backup);
    return paths;
}

bool resize_photos_window::ensure_destination()
{
    std::error_code ec;
    if (fs::is_directory(destinationfolder, ec))
        return true;
    if (fs::create_directory(destinationfolder, ec) && !ec)
        return true;
    show_message("The destination folder " + folder_name(destinationfolder) + " cannot be created.");
    return false;
}

std::string resize_photos_window::checked_index_path(const std::vector<std::string>& outputs)
{
    const std::string& name = settings().index_file_name;
    if (plain_file_name(name)) {
        const std::string path = (fs::path(destinationfolder) / name).string();
        std::vector<std::string> taken = protected_paths();
        taken.insert(taken.end(), outputs.begin(), outputs.end());
        if (std::none_of(taken.begin(), taken.end(), [&](const std::string& t) { return same_file(t, path); }))
            return path;
    }
    show_message("Please type a plain file name for the index.");
    return {};
}

bool resize_photos_window::add_index_line(const std::string& line)
{
    index_lines.push_back(line);
    // The file is written whole after each line: it is complete whenever the run stops.
    std::string text;
    for (const auto& l : index_lines)
        text += l + "\n";
    const int code = write_file_replacing(index_path, {text});
    if (code == 0)
        return true;
    show_message(io_error("Unable to write ", index_path, code));
    return false;
}

bool resize_photos_window::save_current(output_run& run)
{
    std::optional<output_size> size;
    call_on_window_thread([&] {
        size = output_picture_size(dow->text().toStdString(), doh->text().toStdString(), res->text().toStdString());
    });
    const std::optional<output_plan> plan = checked_plan(run, photofolder, size, crop);
    if (!plan)
        return false;
    int code = 0;
    const prepared_outcome outcome = write_prepared_photo(photo, *crop, *size, plan->format, plan->path, &code);
    if (!saved(outcome, plan->path, code))
        return false;
    run.record_written(plan->path);
    return true;
}

std::optional<output_plan> resize_photos_window::checked_plan(output_run& run, const std::string& photo_path,
                                                              const std::optional<output_size>& size,
                                                              const std::optional<crop_rect>& photo_crop)
{
    const std::string name = file_name(photo_path);
    if (!size || !makeable(*size)) {
        show_message(name + " was not saved: the print size and resolution give no picture that can be made.");
        return std::nullopt;
    }
    if (!photo_crop) {
        show_message(name + " was not saved: the preview shows no part of it.");
        return std::nullopt;
    }
    const output_plan plan = plan_output(photo_path);
    if (!run.may_write(plan.path))
        return std::nullopt;
    if (const auto id = file_identity(plan.path); id && protected_files_.count(*id)) {
        show_message(file_name(plan.path) + " is an input file of this run and is not overwritten.");
        return std::nullopt;
    }
    return plan;
}

bool resize_photos_window::saved(prepared_outcome outcome, const std::string& path, int code)
{
    switch (outcome) {
    case prepared_outcome::written:
        return true;
    case prepared_outcome::not_made:
        show_message(file_name(path) + " could not be made.");
        return false;
    case prepared_outcome::not_written:
        show_message(io_error("Unable to write ", path, code));
        return false;
    }
    return false;
}

bool resize_photos_window::save_from_file(output_run& run, const std::string& path)
{
    const std::string name = file_name(path);
    if (refused_as_too_large(path, name))
        return false;
    const std::optional<QSize> shown = picture_size(path);
    if (!shown) {
        show_message(unreadable_picture_message(name));
        return false;
    }
    std::optional<output_size> size;
    std::optional<crop_rect> part_crop;
    call_on_window_thread([&] {
        reset_photo_controls(*shown, true);
        part_crop = crop_rectangle(crop_settings_for(*shown));
        size = output_picture_size(dow->text().toStdString(), doh->text().toStdString(), res->text().toStdString());
    });
    const std::optional<output_plan> plan = checked_plan(run, path, size, part_crop);
    if (!plan)
        return false;
    const std::optional<picture_piece> part = read_crop(path, *part_crop, *size);
    if (!part) {
        show_message(unreadable_picture_message(name));
        return false;
    }
    const int resolution = horizontal_resolution(part->picture);
    const QImage picture = picture_of_part(*part, *part_crop, *size);
    call_on_window_thread([&] {
        depth->setText(QString::number(picture.depth()));
        o_res->setText(QString::number(resolution));
        // The preview shows the crop as it is saved.
        shown_photo_ = picture;
        shown_crop_ = crop_rect{0, 0, picture.width(), picture.height()};
        card->repaint();
    });
    int code = 0;
    const prepared_outcome outcome = write_prepared_picture(picture, size->R, plan->format, plan->path, &code);
    if (!saved(outcome, plan->path, code))
        return false;
    run.record_written(plan->path);
    return true;
}

void resize_photos_window::PushButton6_Action()
{
    settle_colours();
    const bool every_photo = all->isChecked();
    const bool with_index = indexlist->isChecked();
    // The photos are read and saved beside the window, which stays drawn and answers meanwhile.
    run_on_worker(this, [&] {
        if (every_photo)
            save_all(with_index);
        else
            save_one(with_index);
    });
}

void resize_photos_window::save_one(bool with_index)
{
    if (photo.isNull()) {
        show_message("There is no photo to save.");
        return;
    }
    std::string index;
    if (with_index) {
        index = checked_index_path({plan_output(photofolder).path});
        if (index.empty())
            return;
    }
    if (!ensure_destination())
        return;
    output_run run = start_press();
    // A photo that is not saved stays current with its backup.
    if (!save_current(run))
        return;
    backups.put_backup_back(photofolder);
    if (!index.empty()) {
        if (index != index_path) {
            index_lines.clear();
            index_path = index;
        }
        add_index_line(photoname);
    }
    if (next_photo(saved_in(destinationfolder)))
        index_lines.clear(); // the index is closed with the list
}

void resize_photos_window::save_all(bool with_index)
{
    const int count = static_cast<int>(photos.size());
    std::string index;
    if (with_index) {
        std::vector<std::string> outputs;
        for (int i = std::max(photonumber, 0); i < count; ++i)
            outputs.push_back(plan_output(photos[i]).path);
        index = checked_index_path(outputs);
        if (index.empty())
            return;
    }
    if (!ensure_destination())
        return;
    output_run run = start_press();
    if (!index.empty()) {
        index_lines.clear();
        index_path = index;
        if (const int code = write_file_replacing(index_path, {}); code != 0) {
            show_message(io_error("Unable to write ", index_path, code));
            return;
        }
    }
    // Each photo is read again from its file, saved at zoom 0 without pan; one
    // that fails is named and the run goes on.
    for (; photonumber < count; ++photonumber) {
        const std::string& path = photos[photonumber];
        // All but the last are saved straight from their files, only their
        // crops read; the last is read whole and stays the working picture.
        if (photonumber < count - 1) {
            if (save_from_file(run, path) && !index.empty())
                add_index_line(file_name(path));
            continue;
        }
        // Read again from its file; the run makes no backups.
        if (!qv::photos::show_photo(walk, path, show_form::home_folder))
            continue;
        call_on_window_thread([this] {
            reset_photo_controls(true);
            depth->setText(QString::number(photo.depth()));
            o_res->setText(QString::number(horizontal_resolution(photo)));
            drawphoto();
        });
        if (save_current(run) && !index.empty())
            add_index_line(photoname);
    }
    index_lines.clear();
    show_message(run.written_count() > 0 ? saved_in(destinationfolder) : std::string(job_completed));
}

void resize_photos_window::indexlist_Action()
{
    if (!indexlist->isChecked())
        return;
    qv::message prompt(this);
    prompt.exec();
}

// ---------------------------------------------------------------------------
// Print size

void resize_photos_window::dow_TextChange()
{
    if (const auto text = millimetre_text(dow->text().toStdString()))
        dow->setText(text_of(*text));
}

void resize_photos_window::doh_TextChange()
{
    if (const auto text = millimetre_text(doh->text().toStdString()))
        doh->setText(text_of(*text));
}

void resize_photos_window::PushButton1_Action()
{
    const auto frame = print_frame_of(dow->text().toStdString(), doh->text().toStdString());
    if (!frame)
        return;
    ow = frame->ow;
    oh = frame->oh;
    // A negative or endless canvas leaves canvas and frame as they are.
    if (frame->canvas_width && frame->canvas_height) {
        card->resize(*frame->canvas_width, *frame->canvas_height);
        rect->resize(card->width() + 4, card->height() + 4);
    }
    rect->repaint();
    drawphoto();
}

// ---------------------------------------------------------------------------
// Colour adjustments

void resize_photos_window::ask_colour_change(colour_change change)
{
    const bool waiting = pending_colour_ != colour_change::none;
    pending_colour_ = change;
    if (!waiting)
        settle_colours_soon();
}

void resize_photos_window::settle_colours_soon()
{
    // While a run works the photo is the worker's: the change waits for the run's end.
    QTimer::singleShot(run_works_in(this) ? 50 : 0, this, [this] {
        if (run_works_in(this))
            settle_colours_soon();
        else
            handle([this] { settle_colours(); });
    });
}

void resize_photos_window::settle_colours()
{
    const colour_change change = pending_colour_;
    pending_colour_ = colour_change::none;
    if (change != colour_change::none)
        make_colour_change(change);
}

void resize_photos_window::make_colour_change(colour_change change)
{
    if (photo.isNull())
        return;
    // Every change starts again from the photo's file: one change is in force at a time.
    std::optional<QImage> picture = open_picture(photofolder);
    if (!picture) {
        show_message(unreadable_picture_message(photoname));
        return;
    }
    photo = std::move(*picture);
    switch (change) {
    case colour_change::bright: {
        const auto t = brightness_table(bright->value());
        apply_tables(photo, t, t, t);
        break;
    }
    case colour_change::contrast: {
        const auto t = contrast_table(contrast->value());
        apply_tables(photo, t, t, t);
        break;
    }
    case colour_change::rgb:
        apply_tables(photo, brightness_table(red->value()), brightness_table(green->value()),
                     brightness_table(blue->value()));
        break;
    case colour_change::invert:
        if (invert_iamge->isChecked()) {
            const auto t = inversion_table();
            apply_tables(photo, t, t, t);
        }
        break;
    case colour_change::none:
        break;
    }
    drawphoto();
}

void resize_photos_window::adj_bright()
{
    pending_colour_ = colour_change::none;
    make_colour_change(colour_change::bright);
}

void resize_photos_window::adj_contrast()
{
    pending_colour_ = colour_change::none;
    make_colour_change(colour_change::contrast);
}

void resize_photos_window::adj_rgb()
{
    pending_colour_ = colour_change::none;
    make_colour_change(colour_change::rgb);
}

void resize_photos_window::invert()
{
    pending_colour_ = colour_change::none;
    make_colour_change(colour_change::invert);
}

void resize_photos_window::bright_ValueChanged()
{
    br_value->setText(signed_text(bright->value()));
    ask_colour_change(colour_change::bright);
}

void resize_photos_window::contrast_ValueChanged()
{
    cr_value->setText(signed_text(contrast->value()));
    ask_colour_change(colour_change::contrast);
}

void resize_photos_window::red_ValueChanged() { ask_colour_change(colour_change::rgb); }
void resize_photos_window::green_ValueChanged() { ask_colour_change(colour_change::rgb); }
void resize_photos_window::blue_ValueChanged() { ask_colour_change(colour_change::rgb); }
void resize_photos_window::invert_iamge_Action() { invert(); }

void resize_photos_window::Label6_MouseDown()
{
    bright->setValue(0);
    adj_bright();
}

void resize_photos_window::Label10_MouseDown()
{
    contrast->setValue(0);
    adj_contrast();
}

// "Adjust RGB" puts all three colour sliders back.
void resize_photos_window::Label11_MouseDown()
{
    red->setValue(0);
    green->setValue(0);
    blue->setValue(0);
    drawphoto();
}

void resize_photos_window::Label12_MouseDown()
{
    red->setValue(0);
    drawphoto();
}

void resize_photos_window::Label13_MouseDown()
{
    green->setValue(0);
    drawphoto();
}

void resize_photos_window::Label14_MouseDown()
{
    blue->setValue(0);
    drawphoto();
}

// ---------------------------------------------------------------------------
// Rotation and restore

void resize_photos_window::rotate(double direction)
{
    settle_colours();
    if (photo.isNull())
        return;
    double angle = number_value(rang->text().toStdString());
    if (!std::isfinite(angle))
        angle = 0;
    // A link is shown and saved from, never turned: its target may be anyone's file.
    if (!plain_file(photofolder)) {
        show_message(photoname + " is a symbolic link or no plain file: it is shown and saved from, but not turned.");
        return;
    }
    // The photo's file is written only while the window holds a backup of it.
    if (!backups.holds_backup(photofolder) && !backups.make_backup(photofolder)) {
        show_message("Cannot rotate " + photoname + ": no backup can be made beside it.");
        return;
    }
    const QImage turned = turned_picture(photo, direction * angle);
    std::optional<std::string> bytes;
    if (!turned.isNull())
        bytes = encode_picture(turned, picture_format::jpeg);
    if (!bytes) {
        show_message(photoname + " could not be turned.");
        return;
    }
    if (const int code = backups.write_photo(photofolder, *bytes); code != 0) {
        show_message(io_error("Unable to write ", photofolder, code));
        return;
    }
    if (reload_current())
        drawphoto();
}

void resize_photos_window::PushButton3_Action() { rotate(1); }
void resize_photos_window::PushButton4_Action() { rotate(-1); }

void resize_photos_window::PushButton2_Action()
{
    settle_colours();
    if (photo.isNull())
        return;
    const std::string backup = "\"" + file_name(backup_path(photofolder)) + "\"";
    const bool original_lost = backups.original_lost(photofolder);
    switch (backups.put_backup_back(photofolder)) {
    case put_back::done:
        if (original_lost)
            show_message(photoname + " cannot be given back as it was: its first backup was removed or changed "
                                     "after this window turned it.");
        break;
    case put_back::nothing: {
        // Restore never leaves a turned photo as it is without a word.
        std::error_code ec;
        if (fs::exists(fs::symlink_status(backup_path(photofolder), ec)) && plain_file(photofolder))
            show_message(photoname + " is not restored: " + backup +
                         " was not made by this window and is left as it is.");
        break;
    }
    case put_back::failed:
        show_message(photoname + " could not be given back from its backup.");
        return;
    case put_back::backup_changed:
        show_message(photoname + " is not restored: " + backup +
                     " has been changed or removed since this window made it.");
        break;
    case put_back::photo_changed:
        show_message(photoname + " is not restored: it has been changed since this window turned it; " + backup +
                     " is left as it is.");
        break;
    }
    backups.make_backup(photofolder);
    if (reload_current())
        drawphoto();
}

static const qv::tool_window_registration registration("resize_photos", [] { return new resize_photos_window; });

} // namespace qv::photos
