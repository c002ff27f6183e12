// The window's controls at their design places, and the handler each one calls.
#include "tools/variable_data/variable_data_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

#include "ui/action_button.h"
#include "ui/color_picker.h"
#include "ui/design_controls.h"
#include "ui/form_controls.h"
#include "ui/gradient_stops.h"
#include "ui/page_list.h"
#include "ui/select_all_field.h"

namespace qv::variable {
namespace {

// The page buttons by index, and where each stands on screen (All, Odd, Even, Selected).
constexpr const char* page_names[] = {"Odd Pages", "Even Pages", "All Pages", "Selected"};
// Read by button index: Odd stands second on screen, Even third, All first and Selected fourth.
// Saved odd_even values go by the index, so the screen order can change without touching them.
constexpr int page_places[] = {1, 2, 0, 3};

// The popup's index is the place of the text in `entries`, so reordering a list changes what is
// read from its index. The texts are taken as Latin-1.
QComboBox* make_popup(QWidget* parent, const char* name, const QRect& place, std::initializer_list<const char*> entries)
{
    auto* popup = make_control<QComboBox>(parent, name, place);
    for (const char* entry : entries)
        popup->addItem(QString::fromLatin1(entry));
    return popup;
}

} // namespace

// Makes the controls and gives them their starting values. connect_handlers uses the pointers set
// here, so it has to run after this.
void variable_data_window::build_controls()
{
    const Qt::Alignment right = Qt::AlignRight;

    // Settings and numbering, along the top.
    Label21_ = make_label(this, "Label21", QRect(60, 62, 150, 20), "Settings", Qt::AlignHCenter);
    PushButton3_ = make_button<QPushButton>(this, "PushButton3", QRect(60, 86, 48, 24), "New");
    save_settings_ = make_button<QPushButton>(this, "save_settings", QRect(111, 86, 48, 24), "Save");
    load_settings_ = make_button<QPushButton>(this, "load_settings", QRect(162, 86, 48, 24), "Load");
    // Two pixels below the design's row, clear of the tab panel's line when a
    // larger font makes its tab taller.
    Label23_ = make_label(this, "Label23", QRect(222, 64, 80, 22), "Start", right);
    num_start_ = make_field<select_all_field>(this, "num_start", QRect(306, 64, 120, 22), right);
    // Up to 13 digits or nothing at all, so no sign, point or space can be typed. Qt applies a
    // validator to typing and pasting but not to setText, so a text put in by code is not held to
    // it. The field is the validator's parent and deletes it.
    num_start_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,13}")), num_start_));
    num_start_->setText(QStringLiteral("1"));
    Label22_ = make_label(this, "Label22", QRect(430, 64, 96, 22), "Min. Digits", right);
    digits_ = make_field<select_all_field>(this, "digits", QRect(530, 64, 40, 22), right);
    digits_->setText(QStringLiteral("1"));
    of_pages_ = make_button<QCheckBox>(this, "of_pages", QRect(580, 64, 110, 22), "of pages");
    Label20_ = make_label(this, "Label20", QRect(222, 90, 80, 22), "Prefix Text", right);
    prefix_text_ = make_field<select_all_field>(this, "prefix_text", QRect(306, 90, 120, 22), Qt::AlignLeft);
    Label19_ = make_label(this, "Label19", QRect(430, 90, 96, 22), "Suffix Text", right);
    suffix_text_ = make_field(this, "suffix_text", QRect(530, 90, 160, 22), Qt::AlignLeft);

    // The row entry line above the table.
    Label34_ = make_label(this, "Label34", QRect(60, 124, 110, 20), "Variable Type", Qt::AlignHCenter);
    variable_type_ = make_popup(this, "variable_type", QRect(60, 148, 110, 24),
                                {"Text", "Jpeg", "Code 128", "EAN 13", "UPC A", "Code 39", "Code i25"});
    PushButton4_ = make_button<QPushButton>(this, "PushButton4", QRect(176, 120, 34, 24), "++");
    PushButton1_ = make_button<QPushButton>(this, "PushButton1", QRect(176, 148, 34, 24), "+");
    PushButton2_ = make_button<QPushButton>(this, "PushButton2", QRect(214, 148, 34, 24), "-");
    UpDownArrows1_ = make_control<QWidget>(this, "UpDownArrows1", QRect(254, 124, 22, 48));
    // Places inside UpDownArrows1_ count from its own corner: the lower arrow at (0, 24) shows at
    // (254, 148) in the window. The two buttons of 24 fill the holder's height of 48.
    arrow_up_ = make_control<QToolButton>(UpDownArrows1_, "arrow_up", QRect(0, 0, 22, 24));
    arrow_up_->setArrowType(Qt::UpArrow);
    arrow_down_ = make_control<QToolButton>(UpDownArrows1_, "arrow_down", QRect(0, 24, 22, 24));
    arrow_down_->setArrowType(Qt::DownArrow);
    mtext_align_ = make_popup(this, "mtext_align", QRect(284, 148, 96, 24), {"Left", "Centre", "Right"});
    vtext_align_ = make_popup(this, "vtext_align", QRect(384, 148, 96, 24), {"Bottom", "Centre", "Top"});
    field_names_ = make_popup(this, "field_names", QRect(data_button_left, 148, 150, 24), {"Select Field"});
    auto_label_ = make_label(this, "auto_label", QRect(430, 174, 300, 18), "Blank or $auto - Prefix+Number+Suffix",
                             Qt::AlignHCenter);
    set_point_size(auto_label_, 10);
    qty_label_ = make_label(this, "qty_label", QRect(652, 148, 30, 22), "Qty", right);
    pg_qty_ = make_field<select_all_field>(this, "pg_qty", QRect(684, 148, 38, 22), right);
    data_button_ = make_button<QPushButton>(this, "data_button", QRect(data_button_loaded_left, 146, 120, 26),
                                            "Select Data File");

    // The row table.
    variable_box_ = make_control<QTableWidget>(this, "variable_box", QRect(59, 196, 782, 98));
    // The count comes first, as the headings and the settings for single columns below need the
    // columns to exist. The eleven headings must keep the order of the col_ constants.
    // write_settings_line saves the cells by column number, so moving a column also changes what
    // saved files mean.
    variable_box_->setColumnCount(column_count);
    variable_box_->setHorizontalHeaderLabels(
        {"Type", "X (mm)", "Y (mm)", "Align", "Angle", "Kern", "Leading", "Text", "Font", "size", "Color"});
    // Every column but the template's is as wide as its heading and cells, so
    // a colour spec ("0 0 0 1,None,.25,100,100"), a type or a heading is shown
    // whole at any font; the table scrolls sideways when its rows need more
    // room than it has.
    variable_box_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // This must follow the call for the whole header, which sets the mode of every column. A
    // column sized to its contents does not keep a set width, so the 165 below holds only in this
    // mode.
    variable_box_->horizontalHeader()->setSectionResizeMode(col_text, QHeaderView::Interactive);
    variable_box_->setColumnWidth(col_text, 165);
    variable_box_->verticalHeader()->hide();
    // The header is hidden, but its section size still sets the height of the rows.
    variable_box_->verticalHeader()->setDefaultSectionSize(20);
    variable_box_->setShowGrid(true);
    // A click takes the whole row, and one row at a time, which fits set_color: it writes to the
    // single current row, crow.
    variable_box_->setSelectionBehavior(QAbstractItemView::SelectRows);
    variable_box_->setSelectionMode(QAbstractItemView::SingleSelection);
    // No click or key opens a cell editor by itself; clicks reach variable_box_CellClick through
    // cellClicked instead.
    variable_box_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    variable_box_->setDragEnabled(false);
    install_cell_delegate();
    Label35_ = make_label(this, "Label35", QRect(59, 296, 420, 18), "Blank-centre, Negative-distance from right/top");
    set_point_size(Label35_, 10);

    // Colours, font and opacities below the table.
    Label12_ = make_label(this, "Label12", QRect(59, 320, 80, 22), "Text Color", right);
    text_color_picker_ = make_control<color_picker>(this, "text_color_picker", QRect(142, 319, 100, 24));
    stroke_label_ = make_label(this, "stroke_label", QRect(246, 320, 104, 22), "Stroke Color", right);
    stroke_color_picker_ = make_control<color_picker>(this, "stroke_color_picker", QRect(354, 319, 100, 24));
    stroke_width_ = make_field(this, "stroke_width", QRect(458, 320, 40, 22), right);
    stroke_width_->setText(QStringLiteral(".25"));
    Label14_ = make_label(this, "Label14", QRect(500, 320, 40, 22), "Font", right);
    font_name_ = make_control<QComboBox>(this, "font_name", QRect(544, 319, 180, 24));
    // Clear of the tab panel's right line (849), also at a larger font.
    Label27_ = make_label(this, "Label27", QRect(686, 296, 156, 18), "Text & Stroke Opacity", right);
    // Makes both opacity sliders, which differ in name and top alone, so that their range and
    // steps cannot drift apart.
    const auto opacity_slider = [this](const char* name, int top) {
        auto* slider = make_control<QSlider>(this, name, QRect(728, top, 60, 22));
        slider->setOrientation(Qt::Horizontal);
        slider->setRange(0, 100);
        slider->setSingleStep(1);
        slider->setPageStep(20);
        // With tracking on, valueChanged fires during a drag and the number field follows the
        // handle.
        slider->setTracking(true);
        // Comes after setRange, since a new slider ends at 99 and would cut the 100 down to that.
        slider->setValue(100);
        return slider;
    };
    fill_opacity_slider_ = opacity_slider("fill_opacity_slider", 320);
    fill_opacity_ = make_field(this, "fill_opacity", QRect(792, 320, 38, 22), right);
    fill_opacity_->setText(QStringLiteral("100"));
    stroke_opacity_slider_ = opacity_slider("stroke_opacity_slider", 348);
    stroke_opacity_ = make_field(this, "stroke_opacity", QRect(792, 348, 38, 22), right);
    stroke_opacity_->setText(QStringLiteral("100"));
    // Hidden but in use: the picker's handler puts its colour here, and plain_colours reads it
    // from here for the spec. stroke_col_ below does the same for the stroke, so removing either
    // would cut its picker off from the row.
    text_col_ = make_field(this, "text_col", QRect(0, 0, 80, 22), Qt::AlignLeft);
    text_col_->setText(QStringLiteral("0 0 0 1"));
    text_col_->hide();
    stroke_col_ = make_field(this, "stroke_col", QRect(0, 0, 80, 22), Qt::AlignLeft);
    stroke_col_->setText(QStringLiteral("0 0 0 1"));
    stroke_col_->hide();

    // The gradient, lower left.
    Label36_ = make_label(this, "Label36", QRect(59, 356, 72, 22), "Gradient");
    PushButton7_ = make_button<QPushButton>(this, "PushButton7", QRect(160, 356, 26, 22), "C");
    gr_add_ = make_button<QPushButton>(this, "gr_add", QRect(188, 356, 26, 22), "+");
    gr_del_ = make_button<QPushButton>(this, "gr_del", QRect(216, 356, 26, 22), "-");
    gradient_box_ = make_gradient_stops(this, QRect(59, 382, 183, 82));
    linear_ = make_button<QCheckBox>(this, "linear", QRect(250, 382, 90, 22), "Linear");
    Radial_ = make_button<QCheckBox>(this, "Radial", QRect(250, 408, 90, 22), "Radial");
    // Locked at first, as a gradient needs two stops and there are none yet. gradient_kind_rule is
    // handed both boxes after a stop is added or deleted.
    linear_->setEnabled(false);
    Radial_->setEnabled(false);
    ang_rad_label_ = make_label(this, "ang_rad_label", QRect(250, 436, 62, 22), "Angle");
    ang_rad_ = make_field(this, "ang_rad", QRect(314, 436, 56, 22), right);
    ang_rad_->setText(QStringLiteral("0"));
    ang_rad_->setEnabled(false);
    ang_rad_->hide(); // the angle popup stands in its place until Radial is ticked
    // These are the four angles write_gradient has a matrix for; a further entry would paint
    // nothing until it got a branch there. ang_menu_Change copies the entry's text into ang_rad_,
    // so the entries have to be plain numbers.
    ang_menu_ = make_popup(this, "ang_menu", QRect(314, 435, 66, 24), {"0", "90", "180", "270"});
    ang_menu_->setEnabled(false);

    // Pages, in the middle.
    odd_even_group_ = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        // Places are 114 apart from 386 on: All at 386, Odd at 500, Even at 614 and Selected at
        // 728, where its width of 112 ends at 840.
        odd_even_[i] = make_button<QRadioButton>(this, "odd_even", QRect(386 + 114 * page_places[i], 376, 112, 22),
                                                 page_names[i]);
        odd_even_[i]->setProperty("index", i);
        // The group keeps one button on at a time, and its id for a button is the same index as in
        // odd_even_.
        odd_even_group_->addButton(odd_even_[i], i);
    }
    // The group does not choose a button by itself, so one has to be switched on here for the rule
    // of one chosen button to hold from the start.
    odd_even_[all_pages]->setChecked(true);
    pg_no_ = make_field<page_list>(this, "pg_no", QRect(392, 402, 200, 22), Qt::AlignLeft);
    pg_label_ = make_label(this, "pg_label", QRect(392, 426, 300, 18), "e.g. 1,5-10,12 or Right,Left or Bottom,Top");
    set_point_size(pg_label_, 10);
    first_page_ = make_button<QCheckBox>(this, "first_page", QRect(620, 402, 160, 22), "Skip First Page");
    first_page_->hide();

    // The run.
    const input_area inputs = build_input_area(this, QRect(392, 448, 110, 22), QRect(506, 448, 300, 22),
                                               QRect(394, 473, 396, 78), QRect(60, 557, 640, 17), idle_caption);
    Label1_ = inputs.label;
    pdf_file_ = inputs.pdf_file;
    action_button_ = inputs.action_button;
    Label11_ = inputs.hint;
}

// Ties signals to handler methods through lambdas, which drop the signal's arguments where the
// handler reads the control itself. The window is the context object, so Qt ends these connections
// when it is destroyed. textChanged, valueChanged, toggled and currentIndexChanged also fire when
// code changes a control, so such handlers run while a row is being loaded too; that is why
// set_color checks var_add.
void variable_data_window::connect_handlers()
{
    connect(help_button_, &QPushButton::clicked, this, [this] { help_button_Action(); });
    connect(action_button_, &QPushButton::clicked, this, [this] { action_button_Action(); });
    // The click and the work are kept apart: the click goes to action_button_Action, while the
    // work is handed to the button as a callback that runs do_action inside run_guarded.
    action_button_->set_do_action([this] { run_guarded([this] { do_action(); }); });

    connect(num_start_, &QLineEdit::textChanged, this, [this] { num_start_TextChange(); });
    // i is captured by value, as the loop variable is gone by the time the signal comes.
    for (int i = 0; i < 4; ++i)
        connect(odd_even_[i], &QRadioButton::toggled, this, [this, i](bool on) {
            // A new choice toggles two buttons, one off and one on. Letting just the second
            // through runs the handler once per change, with the index of the button now chosen.
            if (on)
                odd_even_Action(i);
        });
    connect(pg_no_, &QLineEdit::textChanged, this, [this] { pg_no_TextChange(); });

    connect(text_color_picker_, &color_picker::change, this, [this] { text_color_picker_Change(); });
    connect(stroke_color_picker_, &color_picker::change, this, [this] { stroke_color_picker_Change(); });
    connect(fill_opacity_, &QLineEdit::textChanged, this, [this] { fill_opacity_TextChange(); });
    connect(stroke_opacity_, &QLineEdit::textChanged, this, [this] { stroke_opacity_TextChange(); });
    connect(fill_opacity_slider_, &QSlider::valueChanged, this, [this] { fill_opacity_slider_ValueChanged(); });
    connect(stroke_opacity_slider_, &QSlider::valueChanged, this, [this] { stroke_opacity_slider_ValueChanged(); });
    connect(stroke_width_, &QLineEdit::textChanged, this, [this] { stroke_width_TextChange(); });

    // Both table signals are needed. cellClicked tells the column and comes even for a row that is
    // selected already; itemSelectionChanged also comes when the keyboard or code moves the
    // selection. One click can cause both.
    connect(variable_box_, &QTableWidget::cellClicked, this,
            [this](int row, int column) { variable_box_CellClick(row, column); });
    connect(variable_box_, &QTableWidget::itemSelectionChanged, this, [this] { variable_box_Change(); });
    // By caption, PushButton1_ is "+", PushButton2_ is "-", PushButton3_ is "New" and PushButton4_
    // is "++".
    connect(PushButton1_, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2_, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    connect(PushButton3_, &QPushButton::clicked, this, [this] { PushButton3_Action(); });
    connect(PushButton4_, &QPushButton::clicked, this, [this] { PushButton4_Action(); });
    connect(mtext_align_, &QComboBox::currentIndexChanged, this, [this] { mtext_align_Change(); });
    connect(vtext_align_, &QComboBox::currentIndexChanged, this, [this] { vtext_align_Change(); });
    // UpDownArrows1_ is a plain QWidget with no signal for a press, so its two child buttons
    // report up and down.
    connect(arrow_up_, &QToolButton::clicked, this, [this] { UpDownArrows1_Up(); });
    connect(arrow_down_, &QToolButton::clicked, this, [this] { UpDownArrows1_Down(); });
    connect(font_name_, &QComboBox::currentIndexChanged, this, [this] { font_name_Change(); });

    // The signal gives the item, while the handler wants its row number. The stops are top-level
    // items, so their index is that row; a nested item would give -1.
    connect(gradient_box_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int column) {
        gradient_box_CellClick(gradient_box_->indexOfTopLevelItem(item), column);
    });
    connect(gr_add_, &QPushButton::clicked, this, [this] { gr_add_Action(); });
    connect(gr_del_, &QPushButton::clicked, this, [this] { gr_del_Action(); });
    connect(PushButton7_, &QPushButton::clicked, this, [this] { PushButton7_Action(); });
    // toggled and not clicked, so that disp_color's setChecked also runs these handlers and swaps
    // the angle and radius controls to suit the row; clicked comes only from a press of the box.
    connect(linear_, &QCheckBox::toggled, this, [this] { linear_Action(); });
    connect(Radial_, &QCheckBox::toggled, this, [this] { Radial_Action(); });
    // A pick in the menu changes ang_rad_ as well, so set_color can run twice for it. Both runs
    // write the same spec, because the menu's index has already changed when the signal comes.
    connect(ang_menu_, &QComboBox::currentIndexChanged, this, [this] { ang_menu_Change(); });
    connect(ang_rad_, &QLineEdit::textChanged, this, [this] { ang_rad_TextChange(); });

    connect(data_button_, &QPushButton::clicked, this, [this] { data_button_Action(); });
    connect(field_names_, &QComboBox::currentIndexChanged, this, [this] { field_names_Change(); });
    connect(save_settings_, &QPushButton::clicked, this, [this] { save_settings_Action(); });
    connect(load_settings_, &QPushButton::clicked, this, [this] { load_settings_Action(); });
}

} // namespace qv::variable
