/*
 * Builds and runs the window in which named sheet and plate presets are shown, added, reordered,
 * deleted and saved. Work travels through Qt signals: selecting a row writes its name into
 * set_name_, the text change looks that name up in table_, and the fields are then loaded or
 * reset. Edits go to the shared lists behind table_, while the rows of set_names_ are updated by
 * hand and must stay in step. The enabled state of save_button_ doubles as the unsaved-changes
 * flag. Setting a text or index from code raises the same handlers as the user does, so the order
 * of assignments matters.
 */
#include "app/defaults_window.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include "app/main_menu.h"
#include "pdf/dialogs.h"
#include "pdf/settings.h"
#include "pdf/text_utils.h"
#include "ui/color_picker.h"
#include "ui/length_field.h"
#include "ui/logo.h"
#include "ui/select_all_field.h"

namespace qv {
namespace {

// Constructed during static initialization, this ties the name "defaults" to a function that makes
// a new window; the main menu's SET DEFAULTS entry carries the same name.
const tool_window_registration registration("defaults", [] { return new defaults_window; });

// Position matters: the popup rows follow this order and unit_row() returns an index into the main
// menu's own list, so "in" must be row 1 in both.
const char* const unit_names[] = {"mm", "in", "cm"};

// The built-in sizes: name, then sh_wd, sh_ht, prt_wd, prt_ht, bleed, bleed_length, bleed_offset.
struct standard_size {
    // Serves both as the popup entry and as the preset name put into set_name_.
    const char* name;
    // Copied by index into sheet_fields(), so both must keep the same order and length.
    const char* texts[7];
};

// Popup row n reads entry n - 1, since row 0 holds a caption: choosing A4 gives row 2 and entry 1.
// The A sizes print on the full sheet, while 19x26 leaves 25 mm in each direction (660 - 635 and
// 480 - 455).
const standard_size standard_size_table[] = {
    {"A5", {"148.50mm", "210.00mm", "148.50mm", "210.00mm", "0.00", "1.00mm", "1.00mm"}},
    {"A4", {"210.00mm", "297.00mm", "210.00mm", "297.00mm", "0.00", "1.00mm", "1.00mm"}},
    {"A3", {"297.00mm", "420.00mm", "297.00mm", "420.00mm", "0.00", "1.00mm", "1.00mm"}},
    // The cut-mark offset of 19x26 has no unit: 1.00 in the window's unit.
    {"19x26", {"660.00mm", "480.00mm", "635.00mm", "455.00mm", "0.00", "1.00mm", "1.00"}},
};

std::string text_of(const QLineEdit* field) { return field->text().toStdString(); }

void set_text(QLineEdit* field, const std::string& text) { field->setText(QString::fromStdString(text)); }

// Returns the concrete type, so a control can be created, named, placed and stored in one
// expression. The object name is functional: load_defaults() finds fields by it.
template <typename Control>
Control* place(Control* control, const char* name, int left, int top, int width, int height)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(left, top, width, height);
    return control;
}

// The default alignment sets a caption against the field to its right.
QLabel* make_label(QWidget* parent, const char* name, const char* text, int left, int top, int width,
                   Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter)
{
    auto* label = place(new QLabel(QString::fromLatin1(text), parent), name, left, top, width, 20);
    label->setAlignment(alignment);
    return label;
}

} // namespace

// Controls are created and filled first and connected last, so filling them runs no handler on a
// half-built window. Qt deletes the controls with their parents; the member pointers only refer to
// them.
defaults_window::defaults_window() : tool_window("defaults", "help_defaults"), table_(shared_preset_lists())
{
    setWindowTitle(QStringLiteral("DEFAULTS"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(900, 600);

    tab_panel_ = place(new QTabWidget(this), "TabPanel1", 50, 29, 800, 525);
    tab_panel_->addTab(new QWidget, QStringLiteral("DEFAULTS"));
    tab_panel_->setFocusPolicy(Qt::NoFocus);

    // The controls of the panel lie above it in window coordinates, as the design places them.
    help_button_ = place(new QPushButton(QStringLiteral("HELP"), this), "help_button", 785, 19, 50, 20);
    label2_ = make_copyright_label(this, 705, 560);
    label2_->setObjectName(QStringLiteral("Label2"));
    // The tab panel covers this spot, so the inherited canvas is raised above it.
    Canvas1()->move(785, 60);
    Canvas1()->raise();

    standard_sizes_ = place(new QComboBox(this), "standard_sizes", 550, 85, 150, 23);
    // Row 0 is a caption, not a size; standard_sizes_Change() goes back to it after adding one.
    standard_sizes_->addItem(QStringLiteral("Add Standard Sizes"));
    for (const auto& size : standard_size_table)
        standard_sizes_->addItem(QString::fromLatin1(size.name));

    make_label(this, "Label1", "Name", 440, 120, 105);
    set_name_ = place(new QLineEdit(this), "set_name", 550, 119, 150, 22);
    make_label(this, "Label3", "Units", 440, 153, 105);
    unit_ = place(new QComboBox(this), "unit", 552, 153, 150, 20);
    for (const char* unit : unit_names)
        unit_->addItem(QString::fromLatin1(unit));

    set_names_ = place(new QTreeWidget(this), "set_names", 137, 140, 250, 263);
    set_names_->setColumnCount(1);
    set_names_->setHeaderLabels({QStringLiteral("Names of Default Size")});
    set_names_->header()->setSectionsMovable(false);
    set_names_->setRootIsDecorated(false);
    set_names_->setSelectionMode(QAbstractItemView::SingleSelection);
    set_names_->setDragDropMode(QAbstractItemView::NoDragDrop);
    set_names_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    // The holder is 23 high: an 11-high button at 0, a gap of one pixel and the second button at
    // 12. Button positions are relative to the holder.
    arrows_ = place(new QWidget(this), "UpDownArrows1", 397, 156, 13, 23);
    up_arrow_ = place(new QToolButton(arrows_), "UpDownArrows1_up", 0, 0, 13, 11);
    up_arrow_->setArrowType(Qt::UpArrow);
    down_arrow_ = place(new QToolButton(arrows_), "UpDownArrows1_down", 0, 12, 13, 11);
    down_arrow_->setArrowType(Qt::DownArrow);
    // Clicking an arrow leaves the keyboard focus where it was.
    for (QToolButton* arrow : {up_arrow_, down_arrow_})
        arrow->setFocusPolicy(Qt::NoFocus);

    del_button_ = place(new QPushButton(QStringLiteral("Delete Size"), this), "del_button", 137, 415, 250, 20);

    // The plate fields and their labels are never shown: plate values only
    // arrive with a plate preset read from defaults.txt.
    QWidget* plate_controls[] = {
        make_label(this, "Label33", "Plate Size", 440, 187, 105),
        pl_wd_ = place(new QLineEdit(this), "pl_wd", 550, 186, 65, 22),
        make_label(this, "xlabel1", "x", 619, 187, 12, Qt::AlignCenter),
        pl_ht_ = place(new QLineEdit(this), "pl_ht", 635, 186, 65, 22),
        unit_labels_[4] = make_label(this, "unit_label4", "mm", 702, 187, 31, Qt::AlignLeft | Qt::AlignVCenter),
        make_label(this, "Label5", "Offset / Gripper", 440, 217, 105),
        pl_o_ = place(new QLineEdit(this), "pl_o", 550, 217, 63, 22),
        pl_g_ = place(new QLineEdit(this), "pl_g", 635, 217, 63, 22),
        unit_labels_[5] = make_label(this, "unit_label5", "mm", 702, 217, 31, Qt::AlignLeft | Qt::AlignVCenter),
    };
    // Even hidden, these fields take part: load_defaults() finds them by name, add_setting()
    // stores their text, and del_button_Action() reads pl_wd_ to tell the two kinds of preset
    // apart.
    for (QWidget* control : plate_controls)
        control->hide();

    // Takes an object that is already constructed, so the offset can be a measure_n while the
    // others are plain measure fields. The starting texts are the ones enable_sheet() writes again
    // later.
    const auto length_field = [](measure* field, const char* name, int left, int top, const char* text) {
        place(field, name, left, top, 65, 22);
        field->setText(QString::fromLatin1(text));
        return field;
    };
    make_label(this, "Label32", "Sheet Size", 440, 249, 105);
    sh_wd_ = length_field(new measure(this), "sh_wd", 550, 248, "320.00");
    make_label(this, "xlabel", "x", 619, 249, 12, Qt::AlignCenter);
    sh_ht_ = length_field(new measure(this), "sh_ht", 635, 248, "475.00");
    unit_labels_[0] = make_label(this, "unit_label0", "mm", 702, 249, 31, Qt::AlignLeft | Qt::AlignVCenter);
    make_label(this, "Label30", "Print Size", 440, 280, 105);
    prt_wd_ = length_field(new measure(this), "prt_wd", 550, 279, "315.00");
    make_label(this, "xlabel2", "x", 619, 280, 12, Qt::AlignCenter);
    prt_ht_ = length_field(new measure(this), "prt_ht", 635, 279, "450.00");
    unit_labels_[1] = make_label(this, "unit_label1", "mm", 702, 280, 31, Qt::AlignLeft | Qt::AlignVCenter);
    make_label(this, "Label28", "Bleed", 440, 330, 105);
    bleed_ = length_field(new measure(this), "bleed", 550, 329, "0.00");
    unit_labels_[2] = make_label(this, "unit_label2", "mm", 619, 330, 31, Qt::AlignLeft | Qt::AlignVCenter);
    make_label(this, "Label26", "Cut Mark Length", 440, 364, 105);
    bleed_length_ = length_field(new measure(this), "bleed_length", 550, 363, "1.00");
    unit_labels_[3] = make_label(this, "unit_label3", "mm", 619, 364, 31, Qt::AlignLeft | Qt::AlignVCenter);
    bleed_offset_ = length_field(new measure_n(this), "bleed_offset", 649, 363, "1.00");
    make_label(this, "Label24", "offset", 718, 364, 60, Qt::AlignLeft | Qt::AlignVCenter);

    make_label(this, "Label23", "Cut Mark Color", 440, 397, 105);
    cut_color_picker_ = place(new color_picker(this), "cut_color_picker", 550, 397, 97, 20);
    // Hidden companion of the picker, handed to the handler with it on each colour change.
    // add_setting() stores the picker's text, not this field's.
    cut_mark_color_ = place(new select_all_field(this), "cut_mark_color", 654, 397, 60, 22);
    cut_mark_color_->setText(QStringLiteral("0 0 0 1"));
    cut_mark_color_->hide();

    add_button_ = place(new QPushButton(QStringLiteral("Add/Update Setting"), this), "add_button", 501, 447, 250, 20);
    save_button_ = place(new QPushButton(QStringLiteral("Save Defaults"), this), "save_button", 550, 492, 145, 50);
    clear_button_ = place(new QPushButton(QStringLiteral("Clear Defaults"), this), "clear_button", 187, 492, 145, 50);

    // Keyboard focus through the panel in the design's order.
    QWidget* focus_order[] = {sh_wd_,   sh_ht_,      prt_wd_,          prt_ht_, bleed_,      bleed_length_,
                              bleed_offset_, save_button_, set_name_, set_names_, add_button_, cut_color_picker_,
                              unit_,    del_button_, standard_sizes_, clear_button_};
    // Each call links one pair, front to back, so the 16 controls take 15 calls.
    for (std::size_t i = 1; i < std::size(focus_order); ++i)
        setTabOrder(focus_order[i - 1], focus_order[i]);

    // Connected only now, because adding the first item to an empty combo box already changes its
    // current index.
    connect(help_button_, &QPushButton::clicked, this, [this] { help_button_Action(); });
    connect(standard_sizes_, &QComboBox::currentIndexChanged, this, [this] { standard_sizes_Change(); });
    connect(set_name_, &QLineEdit::textChanged, this, [this] { set_name_TextChange(); });
    connect(unit_, &QComboBox::currentIndexChanged, this, [this] { unit_Change(); });
    connect(set_names_, &QTreeWidget::currentItemChanged, this, [this] { set_names_Change(); });
    connect(up_arrow_, &QToolButton::clicked, this, [this] { UpDownArrows1_Up(); });
    connect(down_arrow_, &QToolButton::clicked, this, [this] { UpDownArrows1_Down(); });
    connect(del_button_, &QPushButton::clicked, this, [this] { del_button_Action(); });
    // The captured pointer tells the shared handler which of the four fields changed.
    for (QLineEdit* field : plate_fields())
        connect(field, &QLineEdit::textChanged, this, [this, field] { plate_field_TextChange(field); });
    connect(cut_color_picker_, &color_picker::change, this,
            [this] { cut_color_picker_change(*cut_color_picker_, *cut_mark_color_); });
    connect(add_button_, &QPushButton::clicked, this, [this] { add_button_Action(); });
    connect(save_button_, &QPushButton::clicked, this, [this] { save_button_Action(); });
    connect(clear_button_, &QPushButton::clicked, this, [this] { clear_button_Action(); });
}

// The unit is set before the presets are read, because showing a preset may change the window's
// unit again. The rows are filled without signals; selecting row 0 afterwards is what loads the
// first preset.
void defaults_window::Event_Open()
{
    // The window works in a unit of its own, starting from the shared one; the
    // unit popup shows it, so labels and fields agree from the start.
    start_unit_ = settings().pref_unit;
    hold_unit(start_unit_);
    const int unit_index = unit_row(start_unit_);
    if (unit_index >= 0) {
        unit_->setCurrentIndex(unit_index);
        // Called directly because setting an index that is already current raises no signal: for
        // "mm", row 0 is current from the start.
        load_units();
    }
    tool_window::Event_Open();
    cut_color_picker_->open_rows();
    read_defaults();
    if (settings().sheet_preset_names.empty()) {
        set_name_->setText(QString());
        load_defaults("");
    }
    // With plate presets alone the first row is shown as well.
    if (table_.row_count() > 0)
        select_row(0);
    // A new button starts out enabled, which here would mean unsaved changes, and nothing has been
    // edited yet.
    save_button_->setEnabled(false);
}

// True keeps the window open. With the save button disabled there is nothing to lose and no
// question is asked; otherwise a yes lets the close go on.
bool defaults_window::Event_CancelClose()
{
    if (!save_button_->isEnabled())
        return false;
    return !ask_yes_no("Quit without saving changes ?");
}

int defaults_window::selected_row() const
{
    QTreeWidgetItem* item = set_names_->currentItem();
    return item ? set_names_->indexOfTopLevelItem(item) : -1;
}

// Empty when no row is selected.
std::string defaults_window::selected_row_text() const
{
    QTreeWidgetItem* item = set_names_->currentItem();
    return item ? item->text(0).toStdString() : std::string{};
}

// A row out of range, such as the -1 used after a deletion, removes the selection. Selecting the
// row that is already current raises no signal, so a caller that needs a reload must ask for it.
void defaults_window::select_row(int row)
{
    if (row < 0 || row >= set_names_->topLevelItemCount()) {
        set_names_->setCurrentItem(nullptr);
        set_names_->clearSelection();
        return;
    }
    set_names_->setCurrentItem(set_names_->topLevelItem(row));
}

// Passes the selection on by name only: writing the name raises set_name_TextChange(), which does
// the loading. If the field already holds this name, no signal follows and the other fields keep
// their contents.
void defaults_window::set_names_Change()
{
    // The current item also changes when the selection is removed; the name field is then left
    // alone.
    if (selected_row() < 0)
        return;
    set_text(set_name_, selected_row_text());
}

// Runs for typed and programmatic changes alike. With A4 stored and no preset called A, typing "A"
// resets the fields through load_new() and adding "4" loads the preset. Changing the name
// therefore replaces sizes entered before it.
void defaults_window::set_name_TextChange()
{
    const std::string name = text_of(set_name_);
    if (table_.is_stored(name))
        load_defaults(name);
    else
        load_new();
}

void defaults_window::unit_Change() { load_units(); }

void defaults_window::load_units()
{
    // Empty when the popup has no current row, as after a stored unit that unit_row() does not
    // know. The labels then go blank and the window keeps the unit it had.
    const QString unit = unit_->currentText();
    // The constructor must have filled all six entries, the two hidden plate labels included,
    // since none is checked for null.
    for (QLabel* label : unit_labels_)
        label->setText(unit);
    // The popup declares the unit of the numbers in the fields; they are not converted.
    if (!unit.isEmpty())
        hold_unit(unit.toStdString());
}

// Changes the preset lists and the rows only; the file waits for save_button_Action().
void defaults_window::add_button_Action()
{
    const std::string name = text_of(set_name_);
    // An empty result means the name is acceptable; otherwise it is the message to show.
    const std::string problem = preset_name_problem(name);
    if (!problem.empty()) {
        show_message(problem);
        return;
    }
    if (table_.is_sheet_name(name) && !ask_yes_no("Replace existing " + name + " defaults ?")) {
        // After a refusal the name goes back to that of the selected row. The row is already
        // current and raises no signal, so set_names_Change() is called by hand.
        select_row(selected_row());
        set_names_Change();
        return;
    }
    add_setting();
    save_button_->setEnabled(true);
}

void defaults_window::add_setting()
{
    preset_fields fields;
    fields.name = text_of(set_name_);
    // Stored along with the sizes, because a text such as "1.00" carries no unit of its own.
    fields.unit = unit();
    fields.pl_wd = text_of(pl_wd_);
    fields.pl_ht = text_of(pl_ht_);
    fields.pl_o = text_of(pl_o_);
    fields.pl_g = text_of(pl_g_);
    fields.sh_wd = text_of(sh_wd_);
    fields.sh_ht = text_of(sh_ht_);
    fields.prt_wd = text_of(prt_wd_);
    fields.prt_ht = text_of(prt_ht_);
    fields.bleed = text_of(bleed_);
    fields.bleed_length = text_of(bleed_length_);
    fields.bleed_offset = text_of(bleed_offset_);
    fields.cut_mark_color = cut_color_picker_->currentText().toStdString();
    // A row number means a preset was added and needs an item; a negative result means a stored
    // one was overwritten and its item already exists.
    const int row = table_.add(fields);
    if (row >= 0)
        set_names_->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromStdString(table_.row_text(row))}));
}

void defaults_window::save_button_Action()
{
    // A failed save keeps the flag: the edits are still unsaved.
    if (save_defaults())
        save_button_->setEnabled(false);
}

bool defaults_window::save_defaults()
{
    // table_ edits these shared lists in place, so they already hold the window's changes.
    const auto& s = settings();
    return save_size_records(s.defaults_file, s.sheet_preset_records, s.plate_preset_records);
}

void defaults_window::read_defaults()
{
    auto read = read_defaults_file(settings().defaults_file);
    if (read) {
        table_.replace(std::move(*read));
    } else {
        // The lists keep what they hold, so that a later save cannot empty the file.
        show_message("Unable to open defaults folder");
        table_.rows_from_lists();
    }
    // Rebuilt silently, so that no preset is loaded from a half-filled list; the caller selects a
    // row afterwards. Item positions must equal the row numbers of table_, so its order is taken
    // as it comes.
    const QSignalBlocker block(set_names_);
    set_names_->clear();
    for (const std::string& name : table_.row_texts())
        set_names_->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromStdString(name)}));
}

// Acts on the name in the field, not on the selected row. The file stays as it is until the user
// saves.
void defaults_window::del_button_Action()
{
    const std::string name = text_of(set_name_);
    if (!ask_yes_no("Delete default " + name + " ?"))
        return;
    // Sheet and plate presets are stored by name and kind, so the kind must be decided too: a
    // filled plate width means a plate.
    const preset_kind kind = pl_wd_->text().isEmpty() ? preset_kind::sheet : preset_kind::plate;
    const int row = table_.remove(kind, name);
    if (row < 0)
        return;
    {
        // Taking out the current item makes the tree pick another, which without the blocker would
        // load a neighbouring preset. takeTopLevelItem() hands over ownership, hence the delete.
        const QSignalBlocker block(set_names_);
        delete set_names_->takeTopLevelItem(row);
    }
    select_row(-1);
    clear_fields();
}

// Unlike a deletion, this writes the file at once, with both lists empty.
void defaults_window::clear_button_Action()
{
    if (!ask_yes_no("Clear all Defaults sizes ?"))
        return;
    // Emptying the file can fail like a save; the lists and rows then stay.
    if (!save_size_records(settings().defaults_file, {}, {}))
        return;
    table_.clear();
    set_names_->clear();
}

// Fills the window as a user would and then clicks add_button_, so the name check and the question
// about replacing apply here too.
void defaults_window::standard_sizes_Change()
{
    const int row = standard_sizes_->currentIndex();
    // Also ends the nested call that is raised when the index is put back to 0 below.
    if (row <= 0 || row > static_cast<int>(std::size(standard_size_table)))
        return;
    const standard_size& size = standard_size_table[row - 1];
    if (!ask_yes_no(std::string("Are you sure you want to add standard size : ") + size.name + " ?"))
        return;
    // The name goes first: its handler loads or resets the sheet fields and would overwrite sizes
    // set before it.
    set_text(set_name_, size.name);
    const int unit_index = unit_row(unit());
    if (unit_index >= 0)
        unit_->setCurrentIndex(unit_index);
    const auto fields = sheet_fields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        set_text(fields[i], size.texts[i]);
    cut_color_picker_->setCurrentIndex(0);
    add_button_->click();
    standard_sizes_->setCurrentIndex(0);
    select_row(set_names_->topLevelItemCount() - 1);
}

void defaults_window::UpDownArrows1_Up() { move_selected(true); }

void defaults_window::UpDownArrows1_Down() { move_selected(false); }

// table_ moves the preset in the shared lists and returns its new row, or a negative number when
// it cannot move. Only two items are rewritten, which relies on the move exchanging these rows and
// leaving the others in place.
void defaults_window::move_selected(bool up)
{
    const int row = selected_row();
    if (row < 0)
        return;
    const int to = up ? table_.move_up(row) : table_.move_down(row);
    if (to < 0)
        return;
    for (const int changed : {row, to})
        set_names_->topLevelItem(changed)->setText(0, QString::fromStdString(table_.row_text(changed)));
    // Keeps the selection on the moved preset, so repeated clicks carry the same one further.
    select_row(to);
    save_button_->setEnabled(true);
}

// Plate and sheet values exclude each other: text in a plate field empties and disables the sheet
// fields, and emptying the last plate field brings them back.
void defaults_window::plate_field_TextChange(QLineEdit* sender)
{
    bool all_empty = true;
    for (const QLineEdit* field : plate_fields())
        all_empty = all_empty && field->text().isEmpty();
    if (all_empty) {
        // load_new() blanks the sheet fields, so enable_sheet() has to come second to put in the
        // starting sizes.
        load_new();
        enable_sheet();
        return;
    }
    disable_sheet();
    const std::string text = text_of(sender);
    const std::string converted = length_text_after_change(text, unit());
    // Writing the converted text raises this handler again for the same field; that ends once the
    // conversion returns its input unchanged.
    if (converted != text)
        set_text(sender, converted);
}

// Routes each stored setting by its key: the unit to the popup, the colour to the picker, and
// other keys to the line edit whose object name matches, so "sh_wd" fills sh_wd_. Keys without
// such a field are passed over, and a name that is not stored changes no values.
void defaults_window::load_defaults(const std::string& name)
{
    if (name.empty()) {
        set_name_->setText(QString());
        load_new();
    } else if (const std::string* stored = table_.record_of(name)) {
        // Copies: applying a line raises handlers that may edit the lists.
        const std::string record = *stored;
        for (const preset_setting& setting : preset_settings_to_show(record, selected_row_text())) {
            if (setting.key == "pref_unit") {
                // Raises unit_Change(), which updates the labels and the window's unit. An unknown
                // unit gives -1 and leaves the popup without a current row.
                unit_->setCurrentIndex(unit_row(setting.text));
            } else if (setting.key == "cut_mark_color") {
                // Tested before the lookup by name, because the hidden line edit is called
                // cut_mark_color too and would take the value instead of the picker.
                cut_color_picker_->set_color(setting.text);
            } else if (auto* field = findChild<QLineEdit*>(QString::fromStdString(setting.key))) {
                set_text(field, setting.text);
            }
        }
    }
    // Reached on each path, so the sheet width can be overtyped at once.
    sh_wd_->selectAll();
    sh_wd_->setFocus();
}

// Plate fields come first: emptying the last filled one raises plate_field_TextChange(), which
// calls this method again and then enable_sheet(), writing 320.00 and 475.00. The lines below
// blank those sizes once more. The nested call finds the plate fields empty and raises nothing
// further.
void defaults_window::load_new()
{
    for (QLineEdit* field : plate_fields())
        field->setText(QString());
    for (QLineEdit* field : {sh_wd_, sh_ht_, prt_wd_, prt_ht_, bleed_})
        field->setText(QString());
    // The unit is part of the text, so the value means one millimetre even when the window works
    // in inches.
    bleed_length_->setText(QStringLiteral("1mm"));
    bleed_offset_->setText(QStringLiteral("1mm"));
    cut_color_picker_->set_color("Black");
}

// The order matters as in load_new(): handlers raised by the name and plate fields write sheet
// values, which the last loop removes. Enabling the save button marks the deletion as unsaved.
void defaults_window::clear_fields()
{
    set_name_->setText(QString());
    for (QLineEdit* field : plate_fields())
        field->setText(QString());
    for (QLineEdit* field : sheet_fields())
        field->setText(QString());
    cut_color_picker_->setCurrentIndex(0);
    save_button_->setEnabled(true);
}

// Empties the fields as well as disabling them, so that add_setting() stores no sheet sizes with a
// plate preset.
void defaults_window::disable_sheet()
{
    for (QLineEdit* field : sheet_fields())
        field->setText(QString());
    cut_color_picker_->setCurrentIndex(0);
    set_sheet_enabled(false);
}

void defaults_window::enable_sheet()
{
    // In the order of sheet_fields(), with the values the constructor starts from.
    const char* const texts[] = {"320.00", "475.00", "315.00", "450.00", "0.00", "1.00", "1.00"};
    const auto fields = sheet_fields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        set_text(fields[i], texts[i]);
    cut_color_picker_->set_color("Black");
    set_sheet_enabled(true);
}

// Covers the seven sheet fields and the picker; the name, the unit and the buttons stay usable.
void defaults_window::set_sheet_enabled(bool enabled)
{
    for (QLineEdit* field : sheet_fields())
        field->setEnabled(enabled);
    cut_color_picker_->setEnabled(enabled);
}

} // namespace qv
