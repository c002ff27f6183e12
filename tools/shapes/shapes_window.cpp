/*
 * Builds the form for drawing shapes on PDF pages, keeps its controls consistent and starts the
 * run. The constructor creates the controls, ties them to the progress display and connects the
 * signals last, so the starting values set off no handler. Many handlers change further controls
 * whose signals run further handlers, and the chain ends because Qt reports only real changes or
 * because a flag stops it. The chosen kind and pages live in lbc and sindex; other values stay in
 * the widgets, two of them hidden colour fields. For a run, do_action copies everything into the
 * writer's record on the window's thread, and the worker then uses that record.
 */
#include "tools/shapes/shapes_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>

#include "pdf/number_text.h"
#include "pdf/settings.h"
#include "pdf/text_utils.h"
#include "pdf/toolkit.h"
#include "ui/action_button.h"
#include "ui/design_controls.h"
#include "ui/form_controls.h"
#include "ui/gradient_stops.h"
#include "ui/color_picker.h"
#include "ui/length_field.h"
#include "ui/page_list.h"
#include "ui/select_all_field.h"
#include "ui/worker_run.h"

namespace qv::shapes {
namespace {

// The order is that of shape_kind: the loop index that picks a caption is also the value
// line_box_Action stores in lbc.
constexpr const char* kind_names[] = {"Line", "Box", "Circle", "Oval", "Triangle", "Free"};
// The page buttons by index; on screen they stand All, Odd, Even, Selected.
constexpr const char* page_names[] = {"Odd Pages", "Even Pages", "All Pages", "Selected"};
// Maps a page_choice to its column on screen, so the enum order can differ from the visible order.
// All Pages has index 2 and place 0, hence x = 214; Odd Pages has index 0 and place 1, hence x =
// 214 + 122 = 336.
constexpr int page_places[] = {1, 2, 0, 3};
// These captions are data as well: current_settings passes the selected text on as circle_menu, so
// rewording one changes what the run receives. "Full" has to stay first, because line_box_Action
// selects row 0 as the default.
constexpr const char* circle_parts[] = {"Full",      "Top",      "Right",       "Bottom",      "Left",
                                        "Top Right", "Top Left", "Bottom Left", "Bottom Right"};
// Row numbers in the colour pickers, used by line_box_Action. They have to follow the pickers' own
// row order, since nothing here looks a row up by its text.
constexpr int black_row = 0;
constexpr int none_row = 9;

std::string text_of(const QLineEdit* field) { return field->text().toStdString(); }
void set_text(QLineEdit* field, const std::string& text) { field->setText(QString::fromStdString(text)); }
double value_of(const QLineEdit* field) { return number_value(text_of(field)); }

} // namespace

// Constructed during static initialisation; the window itself is created only when the function
// given here is called.
static const tool_window_registration registration("shapes", [] { return new shapes_window; });

// The writer is given the address of progress_, which is declared before writer_ and so is
// constructed first. progress_ starts with null pointers because the button and file field do not
// exist until build_controls has run.
shapes_window::shapes_window() : tool_window("shapes", "help_shapes"), progress_(nullptr, nullptr), writer_(&progress_)
{
    // Lengths stay in millimetres here, whatever the unit of the other windows.
    hold_unit("mm");
    const tool_frame frame = build_tool_frame(this, QStringLiteral("Add Shapes"), QStringLiteral("ADD SHAPES"));
    TabPanel1_ = frame.TabPanel1;
    help_button_ = frame.help_button;
    copyright_label_ = frame.copyright_label;
    build_controls();
    // Assigns into the existing object instead of making a new one, so the address held by writer_
    // stays valid. It has to follow build_controls, which sets both pointers passed here.
    progress_ = action_progress(action_button_, pdf_file_);
    // Comes last so that texts and values set while building do not reach handlers that touch
    // controls not yet created.
    connect_handlers();
}

void shapes_window::build_controls()
{
    const Qt::Alignment right = Qt::AlignRight;

    // Gradient, the left column.
    Label31_ = make_label(this, "Label31", QRect(58, 64, 72, 22), "Gradient");
    PushButton3_ = make_button<QPushButton>(this, "PushButton3", QRect(132, 64, 24, 22), "C");
    PushButton1_ = make_button<QPushButton>(this, "PushButton1", QRect(158, 64, 24, 22), "+");
    PushButton2_ = make_button<QPushButton>(this, "PushButton2", QRect(184, 64, 24, 22), "-");
    gradient_box_ = make_gradient_stops(this, QRect(58, 92, 150, 170));
    linear_ = make_button<QCheckBox>(this, "linear", QRect(58, 268, 76, 22), "Linear");
    Radial_ = make_button<QCheckBox>(this, "Radial", QRect(136, 268, 80, 22), "Radial");
    ang_rad_label_ = make_label(this, "ang_rad_label", QRect(58, 296, 64, 22), "Angle");
    ang_rad_ = make_field(this, "ang_rad", QRect(126, 296, 60, 22), right);
    ang_rad_->setText(QStringLiteral("0"));
    // Lies on the same spot as ang_rad_, so only one of the two is meant to be seen at a time. The
    // value of record is always the text of ang_rad_: ang_menu_Change copies the choice there and
    // current_settings does not read the menu.
    ang_menu_ = make_control<QComboBox>(this, "ang_menu", QRect(126, 296, 70, 24));
    ang_menu_->addItems({QStringLiteral("0"), QStringLiteral("90"), QStringLiteral("180"), QStringLiteral("270")});
    for (QWidget* w : std::initializer_list<QWidget*>{ang_rad_label_, ang_rad_, ang_menu_})
        w->hide();

    // The shape kind, in a framed strip, with the part of a circle above it.
    circle_menu_ = make_control<QComboBox>(this, "circle_menu", QRect(218, 64, 140, 24));
    for (const char* part : circle_parts)
        circle_menu_->addItem(QString::fromLatin1(part));
    Placard1_ = make_control<QFrame>(this, "Placard1", QRect(214, 94, 560, 34));
    Placard1_->setFrameShape(QFrame::StyledPanel);
    for (int i = 0; i < 6; ++i) {
        // The parent is the strip, not the window. Qt makes radio buttons with a common parent
        // exclude one another, so the six kinds form one group and the four page buttons, children
        // of the window, another.
        line_box_[i] = make_button<QRadioButton>(Placard1_, "line_box", QRect(8 + 90 * i, 6, 88, 22), kind_names[i]);
        line_box_[i]->setProperty("index", i);
    }

    // Position and size, two rows; the free path's text area lies over them.
    Label18_ = make_label(this, "Label18", QRect(214, 140, 150, 22), "Origin X", right);
    p_x1_ = make_field<measure_n>(this, "p_x1", QRect(368, 140, 64, 22), right);
    Label17_ = make_label(this, "Label17", QRect(434, 140, 32, 22), "Y", right);
    p_y1_ = make_field<measure_n>(this, "p_y1", QRect(470, 140, 64, 22), right);
    Label21_ = make_label(this, "Label21", QRect(538, 140, 36, 22), "mm");
    type_def1_ = make_label(this, "type_def1", QRect(214, 168, 150, 22), "End Point X", right);
    p_x2_ = make_field<measure_n>(this, "p_x2", QRect(368, 168, 64, 22), right);
    type_def2_ = make_label(this, "type_def2", QRect(434, 168, 32, 22), "Y", right);
    p_y2_ = make_field<measure_n>(this, "p_y2", QRect(470, 168, 64, 22), right);
    Label22_ = make_label(this, "Label22", QRect(538, 168, 36, 22), "mm");
    type_def4_ = make_label(this, "type_def4", QRect(576, 168, 36, 22), "Rad", right);
    p_r_ = make_field<measure>(this, "p_r", QRect(614, 168, 56, 22), right);
    p_r_->setText(QStringLiteral("0"));
    Label30_ = make_label(this, "Label30", QRect(214, 224, 630, 20),
                          "Leave fields blank for centre of page, negative values for distances from right or top");
    set_point_size(Label30_, 10);
    // Created after the position fields and therefore stacked above them: showing it covers both
    // rows, and hiding it is enough to bring them back.
    path_box_ = make_control<QPlainTextEdit>(this, "path_box", QRect(214, 136, 460, 110));
    path_box_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    // Repeat, right of the position rows.
    type_def5_ = make_label(this, "type_def5", QRect(686, 140, 62, 22), "Repeat", right);
    r_n_ = make_field(this, "r_n", QRect(752, 140, 40, 22), right);
    r_n_->setText(QStringLiteral("0"));
    type_def6_ = make_label(this, "type_def6", QRect(796, 140, 50, 22), "Times");
    rx_label_ = make_label(this, "rx_label", QRect(690, 168, 58, 22), "X mm", right);
    r_x_ = make_field(this, "r_x", QRect(752, 168, 50, 22), right);
    r_x_->setText(QStringLiteral("0"));
    ry_label_ = make_label(this, "ry_label", QRect(690, 196, 58, 22), "Y mm", right);
    r_y_ = make_field(this, "r_y", QRect(752, 196, 50, 22), right);
    r_y_->setText(QStringLiteral("0"));

    // Colours, opacities and the stroke.
    const auto opacity_slider = [this](const char* name, int top) {
        // Both sliders share the range 0 to 100, to which slider_value clamps, and start at 100
        // like the fields beside them, as no signal is connected yet to bring the two into line.
        auto* slider = make_control<QSlider>(this, name, QRect(560, top, 90, 22));
        slider->setOrientation(Qt::Horizontal);
        slider->setRange(0, 100);
        slider->setSingleStep(1);
        slider->setPageStep(20);
        slider->setValue(100);
        return slider;
    };
    Label12_ = make_label(this, "Label12", QRect(222, 256, 108, 22), "Fill Colour", right);
    fill_color_picker_ = make_control<color_picker>(this, "fill_color_picker", QRect(334, 255, 110, 24));
    Label27_ = make_label(this, "Label27", QRect(446, 256, 66, 22), "Opacity", right);
    fill_opacity_ = make_field(this, "fill_opacity", QRect(516, 256, 40, 22), right);
    fill_opacity_->setText(QStringLiteral("100"));
    fill_opacity_slider_ = opacity_slider("fill_opacity_slider", 256);
    Label13_ = make_label(this, "Label13", QRect(222, 286, 108, 22), "Stroke Colour", right);
    stroke_color_picker_ = make_control<color_picker>(this, "stroke_color_picker", QRect(334, 285, 110, 24));
    Label29_ = make_label(this, "Label29", QRect(446, 286, 66, 22), "Opacity", right);
    stroke_opacity_ = make_field(this, "stroke_opacity", QRect(516, 286, 40, 22), right);
    stroke_opacity_->setText(QStringLiteral("100"));
    stroke_opacity_slider_ = opacity_slider("stroke_opacity_slider", 286);
    type_def3_ = make_label(this, "type_def3", QRect(654, 286, 46, 22), "Thick", right);
    p_t_ = make_field<select_all_field>(this, "p_t", QRect(704, 286, 44, 22), right);
    p_t_->setText(QStringLiteral("0.25"));
    Label23_ = make_label(this, "Label23", QRect(750, 286, 20, 22), "pt");
    dash_ = make_button<QCheckBox>(this, "dash", QRect(774, 286, 70, 22), "Dash");
    // Never shown: this and stroke_col_ hold the chosen colours as text. The picker handlers write
    // them, current_settings reads them, and a new gradient stop takes its colour from fill_col_.
    fill_col_ = make_field(this, "fill_col", QRect(0, 0, 80, 22), Qt::AlignLeft);
    fill_col_->setText(QStringLiteral("0 0 0 1"));
    fill_col_->hide();
    stroke_col_ = make_field(this, "stroke_col", QRect(0, 0, 80, 22), Qt::AlignLeft);
    stroke_col_->setText(QStringLiteral("0 0 0 1"));
    stroke_col_->hide();

    // Pages and the two drawing options.
    for (int i = 0; i < 4; ++i) {
        const int place = page_places[i];
        odd_even_[i] = make_button<QRadioButton>(this, "odd_even", QRect(214 + 122 * place, 322, 120, 22),
                                                 page_names[i]);
        odd_even_[i]->setProperty("index", i);
    }
    pg_no_ = make_field<page_list>(this, "pg_no", QRect(704, 322, 110, 22), Qt::AlignLeft);
    pg_label_ = make_label(this, "pg_label", QRect(704, 346, 110, 18), "e.g. 1,5-7,10");
    set_point_size(pg_label_, 10);
    back_ground_ = make_button<QCheckBox>(this, "back_ground", QRect(214, 352, 132, 22), "Back Ground");
    clip_ = make_button<QCheckBox>(this, "clip", QRect(350, 352, 110, 22), "Clip Mask");

    // The input files.
    const input_area inputs = build_input_area(this, QRect(230, 392, 116, 22), QRect(349, 392, 299, 22),
                                               QRect(252, 422, 396, 78), QRect(150, 508, 600, 20), idle_caption);
    Label1_ = inputs.label;
    pdf_file_ = inputs.pdf_file;
    action_button_ = inputs.action_button;
    Label11_ = inputs.hint;
}

void shapes_window::connect_handlers()
{
    connect(help_button_, &QPushButton::clicked, this, [this] { help_button_Action(); });
    connect(action_button_, &QPushButton::clicked, this, [this] { action_button_Action(); });
    // A click only opens the file choice; the run enters through this callback, which is why
    // run_guarded wraps do_action here and not in the click handler.
    action_button_->set_do_action([this] { run_guarded([this] { do_action(); }); });
    for (int i = 0; i < 6; ++i)
        connect(line_box_[i], &QRadioButton::toggled, this, [this, i](bool on) {
            // Switching kinds emits toggled twice, once for the button going off and once for the
            // one coming on. Only the second may act, or the old kind would be applied as well.
            if (on)
                line_box_Action(i);
        });
    for (int i = 0; i < 4; ++i)
        connect(odd_even_[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                odd_even_Action(i);
        });
    connect(fill_color_picker_, &color_picker::change, this, [this] { fill_color_picker_Change(); });
    connect(stroke_color_picker_, &color_picker::change, this, [this] { stroke_color_picker_Change(); });
    connect(fill_opacity_, &QLineEdit::textChanged, this, [this] { fill_opacity_TextChange(); });
    connect(stroke_opacity_, &QLineEdit::textChanged, this, [this] { stroke_opacity_TextChange(); });
    connect(fill_opacity_slider_, &QSlider::valueChanged, this, [this] { fill_opacity_slider_ValueChanged(); });
    connect(stroke_opacity_slider_, &QSlider::valueChanged, this, [this] { stroke_opacity_slider_ValueChanged(); });
    connect(r_n_, &QLineEdit::textChanged, this, [this] { r_n_TextChange(); });
    // The signal delivers an item while the handler works with a row number, so the item is looked
    // up in the table first.
    connect(gradient_box_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int column) {
        gradient_box_CellClick(gradient_box_->indexOfTopLevelItem(item), column);
    });
    connect(PushButton1_, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2_, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    connect(PushButton3_, &QPushButton::clicked, this, [this] { PushButton3_Action(); });
    // Uses toggled, not clicked, because these boxes untick each other in code and the handler has
    // to run then too.
    connect(linear_, &QCheckBox::toggled, this, [this] { linear_Action(); });
    connect(Radial_, &QCheckBox::toggled, this, [this] { Radial_Action(); });
    connect(ang_menu_, &QComboBox::currentIndexChanged, this, [this] { ang_menu_Change(); });
    connect(back_ground_, &QCheckBox::toggled, this, [this] { back_ground_Action(); });
    connect(clip_, &QCheckBox::toggled, this, [this] { clip_Action(); });
}

void shapes_window::Event_Open()
{
    copyright_label_->setText(QString::fromStdString(settings().copyright_text));
    tool_window::Event_Open();
    action_button_->accept_file_drops(known_file_types().pdf);
    action_button_->progress()->hide();
    // The pickers are opened before Line is checked below, since checking it runs line_box_Action,
    // which selects picker rows by number.
    fill_color_picker_->open_rows();
    stroke_color_picker_->open_rows();
    line_box_[line_kind]->setChecked(true);
    // Also moves sindex from its initial odd_pages to all_pages, by way of odd_even_Action.
    odd_even_[all_pages]->setChecked(true);
    linear_->setChecked(false);
    Radial_->setChecked(false);
    linear_->setEnabled(false);
    Radial_->setEnabled(false);
    blank();
}

// Resets the form through the same signals a user's clicks would send. A button that is already
// checked sends none, so with Line already chosen line_box_Action does not run and the colours and
// opacities stay as they are.
void shapes_window::blank()
{
    line_box_[line_kind]->setChecked(true);
    for (QLineEdit* field : {static_cast<QLineEdit*>(p_x1_), static_cast<QLineEdit*>(p_y1_),
                             static_cast<QLineEdit*>(p_x2_), static_cast<QLineEdit*>(p_y2_)})
        field->clear();
    p_t_->setText(QStringLiteral("0.25"));
    r_n_->setText(QStringLiteral("0"));
    // Called directly because setting "0" over "0" emits no textChanged. On the first opening the
    // field already holds "0", and without this call the step fields would remain visible.
    r_n_TextChange();
    dash_->setChecked(false);
    gradient_box_->clear();
    linear_->setEnabled(false);
    Radial_->setEnabled(false);
    ang_rad_->setText(QStringLiteral("0"));
    ang_menu_->setCurrentIndex(0);
    odd_even_[all_pages]->setChecked(true);
    p_x1_->setFocus();
}

// Resets the button caption, progress display, file field and writer, but leaves the shape values
// in the form for a further run.
void shapes_window::return_to_ready()
{
    action_button_->setText(QString::fromLatin1(idle_caption));
    progress_.hide_progress();
    pdf_file_->clear();
    writer_.blank();
}

// ---------------------------------------------------------------------------
// Shape kind and pages

void shapes_window::line_box_Action(int index)
{
    lbc = index;
    // First takes back what other kinds may have changed, whichever was chosen before; the
    // branches below then only add what their own kind needs.
    p_y2_->show();
    Label22_->show();
    p_r_->hide();
    // Zeroed as well as hidden, because current_settings reads the field for every kind and a
    // box's corner radius would otherwise be passed on with the next shape.
    p_r_->setText(QStringLiteral("0"));
    type_def4_->hide();
    circle_menu_->hide();
    path_box_->hide();

    struct labels {
        const char* origin;
        const char* first;
        const char* second;
    };
    // Rows follow shape_kind up to the triangle. A circle has a diameter only, so its second
    // caption, which stands right after the diameter field, serves as the unit "mm" while the
    // height field and its own unit label are hidden.
    static const labels kind_labels[] = {
        {"Origin X", "End Point X", "Y"},      {"Box Centre X", "Box Wd", "Ht"},
        {"Circle Centre X", "Circle Dia", "mm"}, {"Oval Centre X", "Oval Wd.", "Ht."},
        {"Triangle Centre X", "Triangle Base", "Ht."},
    };
    // The free path has no row in the table, so this test keeps the index within its five entries.
    // The old captions remain, covered by path_box_.
    if (index >= line_kind && index < free_kind) {
        const labels& l = kind_labels[index];
        Label18_->setText(QString::fromLatin1(l.origin));
        type_def1_->setText(QString::fromLatin1(l.first));
        type_def2_->setText(QString::fromLatin1(l.second));
    }
    if (index == box_kind) {
        type_def4_->show();
        p_r_->show();
    } else if (index == circle_kind) {
        circle_menu_->show();
        circle_menu_->setCurrentIndex(0);
        // Hidden but not cleared, so the height typed for a box is there again when the user
        // returns to that kind.
        p_y2_->hide();
        Label22_->hide();
    } else if (index == free_kind) {
        path_box_->show();
        // Shows the expected layout: the placement on the first line, the path on the second. It
        // replaces earlier text each time this kind is newly chosen.
        path_box_->setPlainText(QStringLiteral("CX,CY,W,H\npath"));
    }

    // A line is stroked black with no fill; every other kind filled black with no stroke.
    const bool is_line = index == line_kind;
    fill_color_picker_->setCurrentIndex(is_line ? none_row : black_row);
    // A line stays locked on None, so no fill can be chosen for it, whereas the stroke picker is
    // open for every kind.
    fill_color_picker_->setEnabled(!is_line);
    stroke_color_picker_->setCurrentIndex(is_line ? black_row : none_row);
    stroke_color_picker_->setEnabled(true);
    if (index == free_kind)
        path_box_->setFocus();
    else
        p_x1_->setFocus();
}

void shapes_window::odd_even_Action(int index)
{
    // Emptied on every change of page choice, so a list typed for Selected is not handed to a run
    // over other pages.
    pg_no_->clear();
    pg_no_->hide();
    pg_label_->hide();
    sindex = index;
    if (index == selected_pages) {
        pg_no_->clear();
        pg_no_->show();
        pg_label_->show();
        pg_no_->setFocus();
    }
}

// ---------------------------------------------------------------------------
// Colours, opacities, repeats

void shapes_window::fill_color_picker_Change()
{
    // The colour text is looked up by row, while None is recognised by its caption below;
    // rewording that caption in the picker would break the opacity rule here.
    set_text(fill_col_, fill_color_picker_->color_value(fill_color_picker_->currentIndex()));
    const bool none = fill_color_picker_->currentText() == QStringLiteral("None");
    if (none)
        fill_opacity_->setText(QStringLiteral("0"));
    fill_opacity_->setEnabled(!none);
    fill_opacity_slider_->setEnabled(!none);
    // Undoes the zero that None left behind. An opacity of 40 survives a change from one colour to
    // another; exactly "0" becomes "100".
    if (!none && text_of(fill_opacity_) == "0")
        fill_opacity_->setText(QStringLiteral("100"));
}

void shapes_window::stroke_color_picker_Change()
{
    set_text(stroke_col_, stroke_color_picker_->color_value(stroke_color_picker_->currentIndex()));
    const bool none = stroke_color_picker_->currentText() == QStringLiteral("None");
    if (none)
        stroke_opacity_->setText(QStringLiteral("0"));
    stroke_opacity_->setEnabled(!none);
    stroke_opacity_slider_->setEnabled(!none);
    // Unlike the opacity, the width is set on each change whatever it held: 0 for None, 0.25 for a
    // colour.
    p_t_->setText(none ? QStringLiteral("0") : QStringLiteral("0.25"));
    p_t_->setEnabled(!none);
    if (!none && text_of(stroke_opacity_) == "0")
        stroke_opacity_->setText(QStringLiteral("100"));
}

namespace {

// The slider shows the field's whole number of per cent (it holds 0 to 100).
int slider_value(const QLineEdit* field)
{
    // Fractions are cut and the ends clamped: 37.9 gives 37, 250 gives 100 and -5 gives 0. Values
    // that are not finite become 0 before the cast, as converting NaN to int is undefined and
    // clamp would let it through.
    const double value = value_of(field);
    return std::isfinite(value) ? static_cast<int>(std::clamp(value, 0.0, 100.0)) : 0;
}

} // namespace

void shapes_window::fill_opacity_TextChange()
{
    // setValue emits valueChanged before it returns, so the flag is still set when the slider's
    // handler runs. Without it, a typed 12.5 would move the slider to 12 and be overwritten with
    // "12".
    opacity_from_field_ = true;
    fill_opacity_slider_->setValue(slider_value(fill_opacity_));
    opacity_from_field_ = false;
}

void shapes_window::stroke_opacity_TextChange()
{
    opacity_from_field_ = true;
    stroke_opacity_slider_->setValue(slider_value(stroke_opacity_));
    opacity_from_field_ = false;
}

void shapes_window::fill_opacity_slider_ValueChanged()
{
    // Acts only when the slider itself was moved. Writing the field then runs
    // fill_opacity_TextChange, which sets the slider to the value it already has; Qt emits nothing
    // for that, so the exchange ends.
    if (!opacity_from_field_)
        set_text(fill_opacity_, integer_text(fill_opacity_slider_->value()));
}

void shapes_window::stroke_opacity_slider_ValueChanged()
{
    if (!opacity_from_field_)
        set_text(stroke_opacity_, integer_text(stroke_opacity_slider_->value()));
}

void shapes_window::r_n_TextChange()
{
    // Runs on every edit of the count and rewrites both steps, so steps typed earlier are lost
    // when the count changes. With a width of 30 the X step becomes 30, which sets copies side by
    // side; with no width it is 5. The Y step returns to 0, so by default the copies form a row.
    const bool repeats = value_of(r_n_) != 0;
    rx_label_->setVisible(repeats);
    ry_label_->setVisible(repeats);
    if (!repeats)
        r_x_->setText(QStringLiteral("0"));
    else
        r_x_->setText(value_of(p_x2_) != 0 ? p_x2_->text() : QStringLiteral("5"));
    r_y_->setText(QStringLiteral("0"));
    r_x_->setVisible(repeats);
    r_y_->setVisible(repeats);
}

// ---------------------------------------------------------------------------
// Gradient table and kind

void shapes_window::gradient_box_CellClick(int row, int column) { edit_stop_location(gradient_box_, row, column); }

// The qv:: is needed: inside the class the plain name finds this member, which takes no arguments,
// and not the shared function.
void shapes_window::gradient_kind_rule() { qv::gradient_kind_rule(gradient_box_, linear_, Radial_); }

void shapes_window::PushButton1_Action()
{
    // The stop takes the current fill colour, so the fill picker also serves the gradient table.
    // The row has to be in the table before the two calls that follow, as both work on its
    // contents.
    add_gradient_stop(gradient_box_, fill_col_->text());
    gradient_kind_rule();
    spread_stop_locations(gradient_box_);
}

void shapes_window::PushButton2_Action()
{
    // The rule is applied again only if a row was really removed. The remaining stops keep their
    // locations, whereas adding a stop spreads them anew.
    if (delete_selected_stop(gradient_box_))
        gradient_kind_rule();
}

void shapes_window::PushButton3_Action() { gradient_box_->clear(); }

void shapes_window::angle_controls_off()
{
    ang_rad_label_->hide();
    ang_rad_->clear();
    ang_rad_->hide();
    ang_menu_->hide();
    // If another row was selected, this change runs ang_menu_Change, which puts "0" into the field
    // cleared above; if the first row was already selected, the field stays empty.
    ang_menu_->setCurrentIndex(0);
}

void shapes_window::linear_Action()
{
    if (linear_->isChecked()) {
        // Unticking Radial runs Radial_Action at once, inside this call. It finds Linear ticked
        // and so leaves the angle controls alone; they are switched off only when both boxes are
        // clear.
        Radial_->setChecked(false);
        show_gradient_angle(ang_rad_label_, ang_rad_, ang_menu_);
    } else if (!Radial_->isChecked()) {
        angle_controls_off();
    }
}

void shapes_window::Radial_Action()
{
    if (Radial_->isChecked()) {
        linear_->setChecked(false);
        show_gradient_radius(ang_rad_label_, ang_rad_, ang_menu_);
        // Half the width, as a whole number: a radius that reaches the sides.
        const double half = std::floor(value_of(p_x2_) / 2);
        // Written after show_gradient_radius, so this default is what remains in the field. A
        // width of 25 gives 12; a half that is not finite gives "0".
        set_text(ang_rad_, std::isfinite(half) ? rounded_number_text(half) : std::string("0"));
    } else if (!linear_->isChecked()) {
        angle_controls_off();
    }
}

void shapes_window::ang_menu_Change() { ang_rad_->setText(ang_menu_->currentText()); }

// ---------------------------------------------------------------------------
// Options

void shapes_window::back_ground_Action()
{
    // Back Ground and Clip Mask exclude each other. Unticking the mask here runs clip_Action,
    // which unlocks the repeat count and the Line button again.
    if (back_ground_->isChecked())
        clip_->setChecked(false);
    else
        clip_->setEnabled(true);
}

void shapes_window::clip_Action()
{
    if (clip_->isChecked()) {
        back_ground_->setChecked(false);
        // Clip Mask allows no repeats. If the count was not "0", the new text also runs
        // r_n_TextChange, which zeroes and hides the steps.
        r_n_->setText(QStringLiteral("0"));
        r_n_->setEnabled(false);
        // A line encloses no area to clip to. Box is checked before the Line button is disabled,
        // and its handler updates lbc, so the form does not remain on a kind that can no longer be
        // picked.
        if (lbc == line_kind)
            line_box_[box_kind]->setChecked(true);
        line_box_[line_kind]->setEnabled(false);
    } else {
        back_ground_->setEnabled(true);
        r_n_->setEnabled(true);
        line_box_[line_kind]->setEnabled(true);
    }
}

// ---------------------------------------------------------------------------
// The run

void shapes_window::action_button_Action() { action_button_->choose_files(); }

// Copies the texts as typed, without parsing; blanks are kept because an empty position field
// means the centre of the page. Fields hidden for the current kind are copied too, and lbc tells
// which shape they belong to.
shape_settings shapes_window::current_settings() const
{
    shape_settings f;
    f.unit = unit();
    f.lbc = lbc;
    f.p_x1 = text_of(p_x1_);
    f.p_y1 = text_of(p_y1_);
    f.p_x2 = text_of(p_x2_);
    f.p_y2 = text_of(p_y2_);
    f.p_r = text_of(p_r_);
    f.circle_menu = circle_menu_->currentText().toStdString();
    f.path_box = path_box_->toPlainText().toStdString();
    f.r_n = text_of(r_n_);
    f.r_x = text_of(r_x_);
    f.r_y = text_of(r_y_);
    f.stroke_col = text_of(stroke_col_);
    f.fill_col = text_of(fill_col_);
    f.stroke_opacity = text_of(stroke_opacity_);
    f.fill_opacity = text_of(fill_opacity_);
    f.p_t = text_of(p_t_);
    f.dash = dash_->isChecked();
    // Stops go over in table order, from top to bottom; columns 0 and 1 fill the two members of
    // gradient_stop in the order they are declared.
    for (int i = 0; i < gradient_box_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = gradient_box_->topLevelItem(i);
        f.gradient_box.push_back({row->text(0).toStdString(), row->text(1).toStdString()});
    }
    f.linear = linear_->isChecked();
    f.ang_rad = text_of(ang_rad_);
    f.sindex = sindex;
    f.pg_no = text_of(pg_no_);
    f.back_ground = back_ground_->isChecked();
    f.clip = clip_->isChecked();
    // Comes from the program's settings, as this window has no control for it.
    f.ignore_bookmarks = settings().ignore_bookmarks;
    return f;
}

void shapes_window::do_action()
{
    // The controls are read before the run; they are disabled while it works.
    writer_.fields = current_settings();
    // A copy, so the list of this run does not change if the settings do meanwhile. The lambda
    // below refers to this local by reference, which relies on run_on_worker returning only when
    // the work is finished.
    const std::vector<std::string> files = settings().input_files;
    run_on_worker(this, [&] { run_shapes(writer_, files, [this] { progress_.hide_progress(); }); });
}

} // namespace qv::shapes
