#include "tools/variable_data/variable_data_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>

#include "pdf/dialogs.h"
#include "pdf/number_text.h"
#include "pdf/settings.h"
#include "pdf/text_utils.h"
#include "pdf/toolkit.h"
#include "tools/variable_data/colour_spec.h"
#include "tools/variable_data/data_file.h"
#include "tools/variable_data/settings_script.h"
#include "tools/variable_data/variable_fonts.h"
#include "ui/action_button.h"
#include "ui/design_controls.h"
#include "ui/form_controls.h"
#include "ui/gradient_stops.h"
#include "ui/color_picker.h"
#include "ui/page_list.h"
#include "ui/qt_dialogs.h"
#include "ui/select_all_field.h"
#include "ui/worker_run.h"

namespace qv::variable {

// The row table's editors are opened from code; the delegate reports every
// keystroke (the EAN/UPC size rule reads the editor's text) and the end of
// each edit to the window.
class cell_delegate final : public QStyledItemDelegate {
public:
    explicit cell_delegate(variable_data_window* window) : QStyledItemDelegate(window), window_(window)
    {
        connect(this, &QAbstractItemDelegate::closeEditor, this, [this](QWidget* editor) {
            const QPersistentModelIndex index = editor->property("cell").value<QPersistentModelIndex>();
            if (editor == open_editor_)
                open_editor_ = nullptr;
            if (index.isValid())
                window_->variable_box_CellLostFocus(index.row(), index.column());
        });
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        editor->setProperty("cell", QVariant::fromValue(QPersistentModelIndex(index)));
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            const int row = index.row();
            const int column = index.column();
            connect(line, &QLineEdit::textEdited, window_, [this, row, column](const QString& text) {
                window_->variable_box_CellTextChange(row, column, text.toStdString());
            });
        }
        open_editor_ = editor;
        return editor;
    }

    // Keeps the edited text and closes the editor, as leaving it does.
    void finish()
    {
        if (QWidget* editor = open_editor_) {
            open_editor_ = nullptr;
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }

    QWidget* open_editor() const { return open_editor_; }

protected:
    // Tab and Backtab end the edit only: the next cell opens by a click, never
    // by the keyboard (the Type, Align and Font cells take no typing).
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && object == open_editor_) {
                finish();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    variable_data_window* window_;
    mutable QPointer<QWidget> open_editor_;
};

namespace {

constexpr const char* idle_caption = "Variable Data";
constexpr const char* font_list[] = {"OpenSans-Regular",   "OpenSans-Italic",   "OpenSans-Bold",
                                     "OpenSans-Bold Italic", "TimesRoman-Regular", "TimesRoman-Italic",
                                     "TimesRoman-Bold",    "TimesRoman-Bold Italic"};
// The page buttons by index; on screen they stand All, Odd, Even, Selected.
constexpr const char* page_names[] = {"Odd Pages", "Even Pages", "All Pages", "Selected"};
constexpr int page_places[] = {1, 2, 0, 3};
constexpr int odd_pages = 0;
constexpr int all_pages = 2;
constexpr int selected_pages = 3;
constexpr int data_button_left = 495;
constexpr int data_button_loaded_left = 725;

std::string text_of(const QLineEdit* field) { return field->text().toStdString(); }
void set_text(QLineEdit* field, const std::string& text) { field->setText(QString::fromStdString(text)); }
std::string text_of(const QComboBox* popup) { return popup->currentText().toStdString(); }

QComboBox* make_popup(QWidget* parent, const char* name, const QRect& place, std::initializer_list<const char*> entries)
{
    auto* popup = make_control<QComboBox>(parent, name, place);
    for (const char* entry : entries)
        popup->addItem(QString::fromLatin1(entry));
    return popup;
}

// The slider's whole number of a typed opacity.
int slider_value(const QLineEdit* field)
{
    return static_cast<int>(std::clamp<long>(integer_value(text_of(field)), -1000, 1000));
}

std::string first_letter(const QComboBox* popup) { return text_of(popup).substr(0, 1); }

} // namespace

static const tool_window_registration registration("variable_data", [] { return new variable_data_window; });

variable_data_window::variable_data_window()
    : tool_window("variable_data", "help_variable_data"), progress_(nullptr, nullptr), writer_(&progress_)
{
    hold_unit("mm");
    const tool_frame frame = build_tool_frame(this, QStringLiteral("Variable Data"), QStringLiteral("VARIABLE DATA"));
    help_button_ = frame.help_button;
    copyright_label_ = frame.copyright_label;
    build_controls();
    progress_ = action_progress(action_button_, pdf_file_);
    connect_handlers();
}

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
    variable_box_->setColumnCount(column_count);
    variable_box_->setHorizontalHeaderLabels(
        {"Type", "X (mm)", "Y (mm)", "Align", "Angle", "Kern", "Leading", "Text", "Font", "size", "Color"});
    // Every column but the template's is as wide as its heading and cells, so
    // a colour spec ("0 0 0 1,None,.25,100,100"), a type or a heading is shown
    // whole at any font; the table scrolls sideways when its rows need more
    // room than it has.
    variable_box_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    variable_box_->horizontalHeader()->setSectionResizeMode(col_text, QHeaderView::Interactive);
    variable_box_->setColumnWidth(col_text, 165);
    variable_box_->verticalHeader()->hide();
    variable_box_->verticalHeader()->setDefaultSectionSize(20);
    variable_box_->setShowGrid(true);
    variable_box_->setSelectionBehavior(QAbstractItemView::SelectRows);
    variable_box_->setSelectionMode(QAbstractItemView::SingleSelection);
    variable_box_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    variable_box_->setDragEnabled(false);
    delegate_ = new cell_delegate(this);
    variable_box_->setItemDelegate(delegate_);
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
    const auto opacity_slider = [this](const char* name, int top) {
        auto* slider = make_control<QSlider>(this, name, QRect(728, top, 60, 22));
        slider->setOrientation(Qt::Horizontal);
        slider->setRange(0, 100);
        slider->setSingleStep(1);
        slider->setPageStep(20);
        slider->setTracking(true);
        slider->setValue(100);
        return slider;
    };
    fill_opacity_slider_ = opacity_slider("fill_opacity_slider", 320);
    fill_opacity_ = make_field(this, "fill_opacity", QRect(792, 320, 38, 22), right);
    fill_opacity_->setText(QStringLiteral("100"));
    stroke_opacity_slider_ = opacity_slider("stroke_opacity_slider", 348);
    stroke_opacity_ = make_field(this, "stroke_opacity", QRect(792, 348, 38, 22), right);
    stroke_opacity_->setText(QStringLiteral("100"));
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
    linear_->setEnabled(false);
    Radial_->setEnabled(false);
    ang_rad_label_ = make_label(this, "ang_rad_label", QRect(250, 436, 62, 22), "Angle");
    ang_rad_ = make_field(this, "ang_rad", QRect(314, 436, 56, 22), right);
    ang_rad_->setText(QStringLiteral("0"));
    ang_rad_->setEnabled(false);
    ang_rad_->hide(); // the angle popup stands in its place until Radial is ticked
    ang_menu_ = make_popup(this, "ang_menu", QRect(314, 435, 66, 24), {"0", "90", "180", "270"});
    ang_menu_->setEnabled(false);

    // Pages, in the middle.
    odd_even_group_ = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        odd_even_[i] = make_button<QRadioButton>(this, "odd_even", QRect(386 + 114 * page_places[i], 376, 112, 22),
                                                 page_names[i]);
        odd_even_[i]->setProperty("index", i);
        odd_even_group_->addButton(odd_even_[i], i);
    }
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

void variable_data_window::connect_handlers()
{
    connect(help_button_, &QPushButton::clicked, this, [this] { help_button_Action(); });
    connect(action_button_, &QPushButton::clicked, this, [this] { action_button_Action(); });
    action_button_->set_do_action([this] { run_guarded([this] { do_action(); }); });

    connect(num_start_, &QLineEdit::textChanged, this, [this] { num_start_TextChange(); });
    for (int i = 0; i < 4; ++i)
        connect(odd_even_[i], &QRadioButton::toggled, this, [this, i](bool on) {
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

    connect(variable_box_, &QTableWidget::cellClicked, this,
            [this](int row, int column) { variable_box_CellClick(row, column); });
    connect(variable_box_, &QTableWidget::itemSelectionChanged, this, [this] { variable_box_Change(); });
    connect(PushButton1_, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2_, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    connect(PushButton3_, &QPushButton::clicked, this, [this] { PushButton3_Action(); });
    connect(PushButton4_, &QPushButton::clicked, this, [this] { PushButton4_Action(); });
    connect(mtext_align_, &QComboBox::currentIndexChanged, this, [this] { mtext_align_Change(); });
    connect(vtext_align_, &QComboBox::currentIndexChanged, this, [this] { vtext_align_Change(); });
    connect(arrow_up_, &QToolButton::clicked, this, [this] { UpDownArrows1_Up(); });
    connect(arrow_down_, &QToolButton::clicked, this, [this] { UpDownArrows1_Down(); });
    connect(font_name_, &QComboBox::currentIndexChanged, this, [this] { font_name_Change(); });

    connect(gradient_box_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int column) {
        gradient_box_CellClick(gradient_box_->indexOfTopLevelItem(item), column);
    });
    connect(gr_add_, &QPushButton::clicked, this, [this] { gr_add_Action(); });
    connect(gr_del_, &QPushButton::clicked, this, [this] { gr_del_Action(); });
    connect(PushButton7_, &QPushButton::clicked, this, [this] { PushButton7_Action(); });
    connect(linear_, &QCheckBox::toggled, this, [this] { linear_Action(); });
    connect(Radial_, &QCheckBox::toggled, this, [this] { Radial_Action(); });
    connect(ang_menu_, &QComboBox::currentIndexChanged, this, [this] { ang_menu_Change(); });
    connect(ang_rad_, &QLineEdit::textChanged, this, [this] { ang_rad_TextChange(); });

    connect(data_button_, &QPushButton::clicked, this, [this] { data_button_Action(); });
    connect(field_names_, &QComboBox::currentIndexChanged, this, [this] { field_names_Change(); });
    connect(save_settings_, &QPushButton::clicked, this, [this] { save_settings_Action(); });
    connect(load_settings_, &QPushButton::clicked, this, [this] { load_settings_Action(); });
}

void variable_data_window::Event_Open()
{
    copyright_label_->setText(QString::fromStdString(settings().copyright_text));
    tool_window::Event_Open();
    action_button_->accept_file_drops(known_file_types().pdf);
    action_button_->progress()->hide();
    num_start_->setFocus();
    datacount = 0;
    filedata.clear();
    head.clear();
    data_name.clear();
    fonts.assign(std::begin(font_list), std::end(font_list));
    font_name_->clear();
    for (const std::string& name : fonts)
        font_name_->addItem(QString::fromStdString(name));
    font_name_->setCurrentIndex(0);
    text_color_picker_->open_rows();
    stroke_color_picker_->open_rows();
    text_color_picker_->setCurrentIndex(0);
    stroke_color_picker_->setCurrentIndex(stroke_color_picker_->count() - 1);
    odd_even_[all_pages]->setChecked(true);
    odd_even_Action(all_pages);
    field_names_->hide();
    data_button_->move(data_button_left, data_button_->y());
    set_headings(row_kind::text, true);
    variable_box_->setRowCount(0);
    vtext_align_->hide();
    num_start_->setFocus();
}

void variable_data_window::return_to_ready()
{
    action_button_->setText(QString::fromLatin1(idle_caption));
    progress_.hide_progress();
    pdf_file_->clear();
    writer_.blank();
}

// ---------------------------------------------------------------------------
// The row table

std::string variable_data_window::cell(int row, int column) const
{
    const QTableWidgetItem* item = variable_box_->item(row, column);
    return item ? item->text().toStdString() : std::string();
}

void variable_data_window::set_cell(int row, int column, const std::string& text)
{
    QTableWidgetItem* item = variable_box_->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        if (column >= col_x && column <= col_leading)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        variable_box_->setItem(row, column, item);
    }
    item->setText(QString::fromStdString(text));
}

int variable_data_window::row_count() const { return variable_box_->rowCount(); }

variable_row variable_data_window::row_at(int row) const
{
    variable_row r;
    for (int c = 0; c < column_count; ++c)
        r[c] = cell(row, c);
    return r;
}

int variable_data_window::append_row(const variable_row& row)
{
    const int index = row_count();
    variable_box_->insertRow(index);
    for (int c = 0; c < column_count; ++c)
        set_cell(index, c, row[c]);
    return index;
}

void variable_data_window::set_headings(row_kind kind, bool from_button)
{
    QStringList labels;
    for (const std::string_view heading : row_headings(kind, from_button))
        labels.append(QString::fromLatin1(heading.data(), static_cast<qsizetype>(heading.size())));
    variable_box_->setHorizontalHeaderLabels(labels);
}

void variable_data_window::select_row(int row)
{
    variable_box_->clearSelection();
    if (row >= 0 && row < row_count())
        variable_box_->selectRow(row);
}

void variable_data_window::edit_cell(int row, int column)
{
    finish_cell_edit();
    QTableWidgetItem* item = variable_box_->item(row, column);
    if (!item)
        return;
    variable_box_->setCurrentItem(item);
    variable_box_->editItem(item);
}

void variable_data_window::finish_cell_edit() { delegate_->finish(); }

void variable_data_window::show_row(int row)
{
    if (!row_exists(row))
        return;
    const bool was = var_add;
    var_add = true;
    disp_color(cell(row, col_color));
    var_add = true;
    // A font number outside the list (only a settings file holds one) leaves the popup alone.
    const long font = integer_value(cell(row, col_font));
    if (font >= 1 && font <= font_name_->count() && number_value(cell(row, col_font)) == static_cast<double>(font))
        font_name_->setCurrentIndex(static_cast<int>(font - 1));
    const row_kind kind = shown_kind(cell(row, col_type));
    stroke_label_->setText(kind == row_kind::barcode ? QStringLiteral("Barcode Color") : QStringLiteral("Stroke Color"));
    var_add = was;
}

std::string variable_data_window::picture_alignment() const
{
    return first_letter(mtext_align_) + first_letter(vtext_align_);
}

void variable_data_window::variable_box_CellClick(int row, int column)
{
    if (!row_exists(row))
        return;
    crow = row;
    const bool was = var_add;
    var_add = true;
    show_row(row);
    const row_kind kind = shown_kind(cell(row, col_type));
    vtext_align_->hide();
    set_headings(kind, false);
    if (kind == row_kind::picture)
        vtext_align_->show();

    switch (column) {
    case col_type:
        break;
    case col_align:
        set_cell(row, col_align, kind == row_kind::picture ? picture_alignment() : text_of(mtext_align_));
        break;
    case col_text:
        if (field_names_->currentIndex() >= 1) {
            set_cell(row, col_text, cell(row, col_text) + "[" + text_of(field_names_) + "]");
            field_names_->setCurrentIndex(0);
        } else {
            edit_cell(row, column);
        }
        break;
    case col_font: {
        const window_dialogs_scope owner(this);
        const int index = font_name_->currentIndex();
        show_message("Font : " + (index >= 0 && index < static_cast<int>(fonts.size()) ? fonts[static_cast<std::size_t>(index)]
                                                                                         : std::string()));
        break;
    }
    case col_color:
        if (kind == row_kind::barcode) {
            set_cell(row, col_color, clicked_barcode_colour(cell(row, col_color), text_of(text_col_), text_of(stroke_col_)));
        } else {
            edit_cell(row, column);
        }
        break;
    default:
        edit_cell(row, column);
        break;
    }
    var_add = was;
}

void variable_data_window::variable_box_CellLostFocus(int row, int column)
{
    if (!row_exists(row))
        return;
    const bool picture = shown_kind(cell(row, col_type)) == row_kind::picture;
    if (column == col_x) {
        mtext_align_->setCurrentIndex(static_cast<int>(alignment_after_edit(cell(row, col_x))));
        set_cell(row, col_align, picture ? picture_alignment() : text_of(mtext_align_));
    } else if (column == col_y && picture) {
        vtext_align_->setCurrentIndex(static_cast<int>(alignment_after_edit(cell(row, col_y))));
        set_cell(row, col_align, picture_alignment());
    }
}

void variable_data_window::variable_box_CellTextChange(int row, int column, const std::string& text)
{
    if (!row_exists(row) || column != col_width)
        return;
    if (size_follows_width(cell(row, col_type)))
        set_cell(row, col_size, digits_size_text(text));
}

// ---------------------------------------------------------------------------
// Row buttons

colour_spec variable_data_window::plain_colours() const
{
    colour_spec c;
    c.tcol = text_of(text_col_);
    c.scol = text_of(stroke_col_);
    c.swidth = text_of(stroke_width_);
    c.fopa = text_of(fill_opacity_);
    c.sopa = text_of(stroke_opacity_);
    return c;
}

row_controls variable_data_window::new_row_controls() const
{
    row_controls c;
    c.font = integer_text(font_name_->currentIndex() + 1);
    c.align = text_of(mtext_align_);
    c.picture_align = picture_alignment();
    c.colours = plain_colours();
    if (gradient_box_->topLevelItemCount() > 0)
        c.gradient = get_gradient();
    return c;
}

void variable_data_window::PushButton1_Action()
{
    finish_cell_edit();
    vtext_align_->hide();
    stroke_width_->hide();
    var_add = true;
    const std::string type = text_of(variable_type_);
    const row_kind kind = shown_kind(type);
    stroke_label_->setText(kind == row_kind::barcode ? QStringLiteral("Barcode Color") : QStringLiteral("Stroke Color"));
    clear_gradient();
    set_headings(kind, true);
    constexpr int black = 0;
    const int none = stroke_color_picker_->count() - 1;
    text_color_picker_->setCurrentIndex(kind == row_kind::picture ? none : black);
    stroke_color_picker_->setCurrentIndex(kind == row_kind::barcode ? black : none);
    stroke_width_->setText(QStringLiteral(".25"));
    fill_opacity_->setText(QStringLiteral("100"));
    stroke_opacity_->setText(QStringLiteral("100"));

    const row_controls controls = new_row_controls();
    variable_row row = new_row(type, controls);
    row[col_color] = colour_spec_text(controls.colours);
    if (kind != row_kind::barcode)
        stroke_width_->show();
    if (kind == row_kind::picture)
        vtext_align_->show();
    crow = append_row(row);
    edit_cell(static_cast<int>(crow), col_x);
    var_add = false;
}

void variable_data_window::PushButton2_Action()
{
    finish_cell_edit();
    if (!row_exists(crow))
        return;
    variable_box_->removeRow(static_cast<int>(crow));
    if (row_exists(crow)) {
        // The row that moved up is the one the controls now edit: show it.
        select_row(static_cast<int>(crow));
        show_row(static_cast<int>(crow));
    } else {
        crow = -1;
        variable_box_->clearSelection();
    }
}

void variable_data_window::PushButton3_Action()
{
    finish_cell_edit();
    variable_box_->setRowCount(0);
    crow = -1;
    stroke_label_->setText(QStringLiteral("Stroke Color"));
    clear_gradient();
    set_headings(row_kind::text, true);
    text_color_picker_->setCurrentIndex(0);
    stroke_color_picker_->setCurrentIndex(stroke_color_picker_->count() - 1);
    stroke_width_->setText(QStringLiteral(".25"));
    fill_opacity_->setText(QStringLiteral("100"));
    stroke_opacity_->setText(QStringLiteral("100"));
    stroke_width_->show();
}

void variable_data_window::PushButton4_Action()
{
    finish_cell_edit();
    var_add = true;
    vtext_align_->hide();
    stroke_width_->hide();
    const std::string type = text_of(variable_type_);
    const row_kind kind = shown_kind(type);
    stroke_label_->setText(kind == row_kind::barcode ? QStringLiteral("Barcode Color") : QStringLiteral("Stroke Color"));
    set_headings(kind, true);
    // With no current row there is nothing to copy: the new row starts as in an empty table.
    const bool copy = row_exists(crow);
    const variable_row current = copy ? row_at(static_cast<int>(crow)) : variable_row{};
    if (kind == row_kind::picture) {
        vtext_align_->show();
        stroke_width_->show();
    }
    crow = append_row(copied_row(type, copy ? &current : nullptr, new_row_controls()));
    edit_cell(static_cast<int>(crow), col_x);
    var_add = false;
}

void variable_data_window::move_current_row(int step)
{
    finish_cell_edit();
    const long to = crow + step;
    if (!row_exists(crow) || !row_exists(to))
        return;
    const variable_row here = row_at(static_cast<int>(crow));
    const variable_row there = row_at(static_cast<int>(to));
    for (int c = 0; c < column_count; ++c) {
        set_cell(static_cast<int>(crow), c, there[c]);
        set_cell(static_cast<int>(to), c, here[c]);
    }
    select_row(static_cast<int>(to));
    crow = to;
}

void variable_data_window::UpDownArrows1_Down() { move_current_row(1); }

void variable_data_window::UpDownArrows1_Up() { move_current_row(-1); }

void variable_data_window::font_name_Change()
{
    const int index = font_name_->currentIndex();
    if (const font_metrics* chosen = variable_font_metrics(index + 1))
        metrics = chosen;
    if (!var_add && row_exists(crow) && index >= 0)
        set_cell(static_cast<int>(crow), col_font, integer_text(index + 1));
}

// ---------------------------------------------------------------------------
// Colours, opacities, stroke width

void variable_data_window::text_color_picker_Change()
{
    const int index = text_color_picker_->currentIndex();
    // A colour no row carries is shown on the Custom row: the field keeps it.
    if (!(var_add && index == text_color_picker_->count() - 2))
        set_text(text_col_, text_color_picker_->color_value(index));
    set_color();
}

void variable_data_window::stroke_color_picker_Change()
{
    const int index = stroke_color_picker_->currentIndex();
    if (!(var_add && index == stroke_color_picker_->count() - 2))
        set_text(stroke_col_, stroke_color_picker_->color_value(index));
    set_color();
}

void variable_data_window::fill_opacity_TextChange()
{
    fill_opacity_slider_->setValue(slider_value(fill_opacity_));
    set_color();
}

void variable_data_window::stroke_opacity_TextChange()
{
    stroke_opacity_slider_->setValue(slider_value(stroke_opacity_));
    set_color();
}

void variable_data_window::fill_opacity_slider_ValueChanged()
{
    set_text(fill_opacity_, integer_text(fill_opacity_slider_->value()));
    set_color();
}

void variable_data_window::stroke_opacity_slider_ValueChanged()
{
    set_text(stroke_opacity_, integer_text(stroke_opacity_slider_->value()));
    set_color();
}

void variable_data_window::stroke_width_TextChange() { set_color(); }

// ---------------------------------------------------------------------------
// The colour spec

std::string variable_data_window::get_gradient() const
{
    colour_spec c = plain_colours();
    c.gradient = true;
    c.lin_val = linear_->isChecked();
    c.rad_val = Radial_->isChecked();
    c.angmenu = ang_menu_->currentIndex();
    c.angrad = text_of(ang_rad_);
    for (int i = 0; i < gradient_box_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* stop = gradient_box_->topLevelItem(i);
        c.gbc.push_back(stop->text(0).toStdString());
        c.gbl.push_back(stop->text(1).toStdString());
    }
    return colour_spec_text(c);
}

void variable_data_window::set_color()
{
    if (var_add || !row_exists(crow))
        return;
    const int r = static_cast<int>(crow);
    const bool gradient = shown_kind(cell(r, col_type)) == row_kind::text && gradient_box_->topLevelItemCount() >= 2;
    set_cell(r, col_color, gradient ? get_gradient() : colour_spec_text(plain_colours()));
}

void variable_data_window::select_picker_color(color_picker* picker, const std::string& colour)
{
    const auto found = std::find(picker->cvalue.begin(), picker->cvalue.end(), colour);
    picker->setCurrentIndex(found != picker->cvalue.end() ? static_cast<int>(found - picker->cvalue.begin())
                                                          : picker->count() - 2);
}

void variable_data_window::disp_color(const std::string& spec)
{
    var_add = true;
    clear_gradient();
    const colour_spec c = parse_colour_spec(spec);
    if (c.gradient) {
        linear_->setChecked(c.lin_val);
        Radial_->setChecked(c.rad_val);
        if (c.angmenu >= 0 && c.angmenu < ang_menu_->count())
            ang_menu_->setCurrentIndex(static_cast<int>(c.angmenu));
        set_text(ang_rad_, c.angrad);
        gradient_box_->clear();
        for (std::size_t i = 0; i < c.gbc.size(); ++i) {
            add_gradient_stop(gradient_box_, QString::fromStdString(c.gbc[i]));
            gradient_box_->topLevelItem(static_cast<int>(i))
                ->setText(1, QString::fromStdString(i < c.gbl.size() ? c.gbl[i] : ""));
        }
    }
    set_text(text_col_, c.tcol);
    select_picker_color(text_color_picker_, c.tcol);
    set_text(stroke_col_, c.scol);
    select_picker_color(stroke_color_picker_, c.scol);
    set_text(stroke_width_, c.swidth);
    set_text(fill_opacity_, c.fopa);
    set_text(stroke_opacity_, c.sopa);
    var_add = false;
}

void variable_data_window::clear_gradient()
{
    gradient_box_->clear();
    linear_->setChecked(false);
    Radial_->setChecked(false);
    ang_menu_->setCurrentIndex(0);
    ang_rad_->clear();
}

// ---------------------------------------------------------------------------
// The gradient editor

void variable_data_window::gradient_box_CellClick(int row, int column)
{
    edit_stop_location(gradient_box_, row, column);
}

void variable_data_window::gradient_kind_rule(bool after_delete)
{
    const bool gradient = qv::gradient_kind_rule(gradient_box_, linear_, Radial_);
    // Adding a stop also unlocks the angle controls, or locks them below two stops.
    if (!after_delete) {
        ang_menu_->setEnabled(gradient);
        ang_rad_->setEnabled(gradient);
    }
}

void variable_data_window::gr_add_Action()
{
    add_gradient_stop(gradient_box_, text_col_->text());
    gradient_kind_rule(false);
    spread_stop_locations(gradient_box_);
}

void variable_data_window::gr_del_Action()
{
    if (delete_selected_stop(gradient_box_))
        gradient_kind_rule(true);
}

void variable_data_window::PushButton7_Action() { gradient_box_->clear(); }

void variable_data_window::linear_Action()
{
    if (linear_->isChecked()) {
        Radial_->setChecked(false);
        ang_rad_label_->setText(QStringLiteral("Angle"));
        ang_rad_label_->show();
        ang_rad_->hide();
        ang_menu_->show();
        ang_menu_->setCurrentIndex(0);
        // The field always carries the angle the popup shows.
        ang_rad_->setText(ang_menu_->currentText());
    }
    if (!linear_->isChecked() && !Radial_->isChecked()) {
        ang_rad_->clear();
        ang_menu_->setCurrentIndex(0);
    }
    set_color();
}

void variable_data_window::Radial_Action()
{
    if (Radial_->isChecked()) {
        linear_->setChecked(false);
        ang_rad_label_->show();
        ang_rad_label_->setText(QStringLiteral("Radius"));
        ang_rad_->show();
        ang_menu_->hide();
        ang_menu_->setCurrentIndex(0);
        ang_rad_->clear();
    }
    if (!linear_->isChecked() && !Radial_->isChecked()) {
        ang_rad_->clear();
        ang_menu_->hide();
        ang_menu_->setCurrentIndex(0);
    }
    set_color();
}

void variable_data_window::ang_menu_Change()
{
    ang_rad_->setText(ang_menu_->currentText());
    set_color();
}

void variable_data_window::ang_rad_TextChange() { set_color(); }

// ---------------------------------------------------------------------------
// Numbering and page choice

void variable_data_window::num_start_TextChange()
{
    const QString start = num_start_->text();
    if (start.compare(QStringLiteral("Data"), Qt::CaseInsensitive) == 0)
        return;
    if (number_value(text_of(digits_)) < start.size())
        set_text(digits_, integer_text(start.size()));
    else if (start.isEmpty())
        digits_->clear();
}

void variable_data_window::odd_even_Action(int)
{
    pg_label_->hide();
    pg_no_->clear();
    if (!odd_even_[odd_pages]->isChecked() && !odd_even_[all_pages]->isChecked()) {
        first_page_->setChecked(false);
        first_page_->hide();
    }
    if (odd_even_[selected_pages]->isChecked()) {
        pg_no_->setText(QStringLiteral("1"));
        pg_no_->show();
        qty_label_->show();
        if (datacount >= 1)
            set_text(pg_qty_, integer_text(datacount));
        else
            pg_qty_->clear();
        pg_qty_->show();
        pg_no_->setEnabled(true);
        pg_no_->setFocus();
        pg_label_->show();
    } else {
        qty_label_->hide();
        pg_qty_->hide();
        pg_no_->setEnabled(false);
    }
}

void variable_data_window::pg_no_TextChange()
{
    const QString pages = pg_no_->text();
    if (pages.contains(QLatin1Char(','))) {
        pg_qty_->clear();
        pg_qty_->setEnabled(false);
        pg_qty_->hide();
        qty_label_->hide();
    } else {
        pg_qty_->setEnabled(true);
        pg_qty_->show();
        qty_label_->show();
    }
    const QString upper = pages.toUpper();
    if (upper == QStringLiteral("R") || upper == QStringLiteral("L"))
        pg_no_->setText(QStringLiteral("Right,Left"));
    else if (upper == QStringLiteral("B") || upper == QStringLiteral("T"))
        pg_no_->setText(QStringLiteral("Bottom,Top"));
}

// ---------------------------------------------------------------------------
// The data file

void variable_data_window::set_field_names(const std::vector<std::string>& names)
{
    field_names_->clear();
    field_names_->addItem(QStringLiteral("Select Field"));
    for (const std::string& name : names)
        field_names_->addItem(QString::fromStdString(name));
    field_names_->setCurrentIndex(0);
}

void variable_data_window::data_button_Action()
{
    if (data_button_->text().compare(QStringLiteral("Select Data File"), Qt::CaseInsensitive) == 0) {
        data_button_->move(data_button_loaded_left, data_button_->y());
        select_datafile();
        return;
    }
    data_button_->move(data_button_left, data_button_->y());
    field_names_->clear();
    field_names_->hide();
    qty_label_->hide();
    pg_qty_->clear();
    pg_qty_->hide();
    data_button_->setText(QStringLiteral("Select Data File"));
    // The cleared file's records go too: a later Qty cannot run on them.
    filedata.clear();
    head.clear();
    data_name.clear();
    datacount = 0;
}

void variable_data_window::field_names_Change()
{
    if (field_names_->currentText().compare(QStringLiteral("Select Data File"), Qt::CaseInsensitive) == 0)
        select_datafile();
}

void variable_data_window::select_datafile()
{
    const window_dialogs_scope owner(this);
    const std::vector<std::string> chosen =
        dialogs().open_files("Select Data File", known_file_types().text.extensions, false);
    if (chosen.empty()) {
        // Records are replaced only once a new file has been read.
        if (filedata.empty() && head.empty())
            field_names_->hide();
        num_start_->setFocus();
        return;
    }
    std::optional<chosen_data_file> file = read_chosen_data_file(chosen.front());
    if (!file)
        return;
    filedata = std::move(file->records.filedata);
    head = std::move(file->records.head);
    data_name = file->name;
    datacount = static_cast<long>(filedata.size());
    if (datacount >= 1) {
        if (odd_even_[selected_pages]->isChecked())
            set_text(pg_qty_, integer_text(datacount));
        odd_even_[selected_pages]->setChecked(true);
    }
    set_field_names(head);
    field_names_->show();
    data_button_->setText(QStringLiteral("Clear Data File"));
}

// ---------------------------------------------------------------------------
// Settings files

script_values variable_data_window::settings_values() const
{
    script_values v;
    for (int r = 0; r < row_count(); ++r)
        v.rows.push_back(row_at(r));
    v.num_start = text_of(num_start_);
    v.digits = text_of(digits_);
    v.prefix_text = text_of(prefix_text_);
    v.suffix_text = text_of(suffix_text_);
    v.font_name = font_name_->currentIndex();
    v.text_color_picker = text_color_picker_->currentIndex();
    v.text_col = text_of(text_col_);
    v.fill_opacity = text_of(fill_opacity_);
    v.stroke_color_picker = stroke_color_picker_->currentIndex();
    v.stroke_col = text_of(stroke_col_);
    v.stroke_width = text_of(stroke_width_);
    for (int k = 0; k < 4; ++k)
        v.odd_even[static_cast<std::size_t>(k)] = odd_even_[k]->isChecked();
    v.pg_no = text_of(pg_no_);
    v.of_pages = of_pages_->isChecked();
    v.first_page = first_page_->isChecked();
    v.stroke_opacity = text_of(stroke_opacity_);
    v.pg_qty = text_of(pg_qty_);
    return v;
}

std::string variable_data_window::write_script() const { return settings_file_text(settings_values()); }

void variable_data_window::load_script(const std::string& line)
{
    finish_cell_edit();
    var_add = true;
    const auto set_index = [](QComboBox* popup, const std::string& value) {
        const long index = integer_value(value);
        if (index >= 0 && index < popup->count())
            popup->setCurrentIndex(static_cast<int>(index));
    };
    for (const script_item& item : read_settings_line(line)) {
        const std::string& k = item.key;
        if (k == "variable_box") {
            variable_box_->setRowCount(0);
            for (const variable_row& row : item.rows)
                append_row(row);
        } else if (k == "num_start") {
            set_text(num_start_, item.value);
        } else if (k == "digits") {
            set_text(digits_, item.value);
        } else if (k == "prefix_text") {
            set_text(prefix_text_, item.value);
        } else if (k == "suffix_text") {
            set_text(suffix_text_, item.value);
        } else if (k == "font_name") {
            set_index(font_name_, item.value);
        } else if (k == "text_color_picker") {
            set_index(text_color_picker_, item.value);
        } else if (k == "text_col") {
            set_text(text_col_, item.value);
        } else if (k == "fill_opacity") {
            set_text(fill_opacity_, item.value);
        } else if (k == "stroke_color_picker") {
            set_index(stroke_color_picker_, item.value);
        } else if (k == "stroke_col") {
            set_text(stroke_col_, item.value);
        } else if (k == "stroke_width") {
            set_text(stroke_width_, item.value);
        } else if (k == "stroke_opacity") {
            set_text(stroke_opacity_, item.value);
        } else if (k == "odd_even") {
            if (const std::optional<std::size_t> button = chosen_page_button(item.value))
                odd_even_[*button]->setChecked(true);
        } else if (k == "pg_no") {
            set_text(pg_no_, item.value);
        } else if (k == "pg_qty") {
            set_text(pg_qty_, item.value);
        } else if (k == "of_pages") {
            of_pages_->setChecked(digit_to_bool(item.value));
        } else if (k == "first_page") {
            first_page_->setChecked(digit_to_bool(item.value));
        }
    }
    if (!row_exists(crow))
        crow = -1;
    var_add = false;
}

void variable_data_window::save_settings_Action()
{
    finish_cell_edit();
    const window_dialogs_scope owner(this);
    const std::string path =
        dialogs().save_file("Save Settings", known_file_types().text.extensions, "variable_data.txt");
    if (!path.empty())
        save_settings_file(path, settings_values());
}

void variable_data_window::load_settings_Action()
{
    finish_cell_edit();
    const window_dialogs_scope owner(this);
    const std::vector<std::string> chosen =
        dialogs().open_files("Load Settings", known_file_types().text.extensions, false);
    if (chosen.empty())
        return;
    const std::optional<std::string> line = read_settings_file(chosen.front());
    if (!line)
        return;
    load_script(*line);
    if (row_count() > 0) {
        crow = 0;
        select_row(0);
        show_row(0);
    }
}

// ---------------------------------------------------------------------------
// The run

variable_job variable_data_window::job() const
{
    variable_job j;
    for (int r = 0; r < row_count(); ++r)
        j.rows.push_back(row_at(r));
    j.num_start = text_of(num_start_);
    j.digits = text_of(digits_);
    j.of_pages = of_pages_->isChecked();
    j.prefix_text = text_of(prefix_text_);
    j.suffix_text = text_of(suffix_text_);
    for (int k = 0; k < 4; ++k)
        if (odd_even_[k]->isChecked())
            j.odd_even = static_cast<page_choice>(k);
    j.pg_no = text_of(pg_no_);
    j.pg_qty = text_of(pg_qty_);
    j.first_page = first_page_->isChecked();
    j.head = head;
    j.filedata = filedata;
    j.data_name = data_name;
    j.ignore_bookmarks = settings().ignore_bookmarks;
    j.open_when_done = settings().open_when_done;
    return j;
}

void variable_data_window::action_button_Action() { action_button_->choose_files(); }

void variable_data_window::do_action()
{
    finish_cell_edit();
    // The job is read before the run; the controls are disabled while it works.
    const auto run = job();
    const std::vector<std::string> files = settings().input_files;
    run_on_worker(this, [&] { run_variable_data(writer_, run, files, [this] { progress_.hide_progress(); }); });
}

} // namespace qv::variable
