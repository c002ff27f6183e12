// Opening the window, the numbering and page choice, the data file, the settings files and the run.
#include "tools/variable_data/variable_data_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <iterator>

#include "pdf/dialogs.h"
#include "pdf/number_text.h"
#include "pdf/settings.h"
#include "pdf/text_utils.h"
#include "pdf/toolkit.h"
#include "tools/variable_data/data_file.h"
#include "ui/action_button.h"
#include "ui/color_picker.h"
#include "ui/form_controls.h"
#include "ui/page_list.h"
#include "ui/qt_dialogs.h"
#include "ui/select_all_field.h"
#include "ui/worker_run.h"

namespace qv::variable {
namespace {

// Order matters: a row stores its font as the position here plus 1, so "TimesRoman-Regular" is
// font 5. Inserting or reordering names would change the fonts of rows in saved settings files.
constexpr const char* font_list[] = {"OpenSans-Regular",   "OpenSans-Italic",   "OpenSans-Bold",
                                     "OpenSans-Bold Italic", "TimesRoman-Regular", "TimesRoman-Italic",
                                     "TimesRoman-Bold",    "TimesRoman-Bold Italic"};

} // namespace

// Constructed at program start, it registers the factory under this key; the window itself is
// built only when the factory is called.
static const tool_window_registration registration("variable_data", [] { return new variable_data_window; });

variable_data_window::variable_data_window()
    : tool_window("variable_data", "help_variable_data"), progress_(nullptr, nullptr), writer_(&progress_)
{
    hold_unit("mm");
    const tool_frame frame = build_tool_frame(this, QStringLiteral("Variable Data"), QStringLiteral("VARIABLE DATA"));
    help_button_ = frame.help_button;
    copyright_label_ = frame.copyright_label;
    build_controls();
    // progress_ starts with null pointers because its controls do not exist before build_controls.
    // Assigning into the same object keeps the address handed to writer_ valid.
    progress_ = action_progress(action_button_, pdf_file_);
    // Connected after the controls are built, so values set during construction do not reach these
    // handlers.
    connect_handlers();
}

std::string variable_data_window::text_of(const QLineEdit* field) { return field->text().toStdString(); }

std::string variable_data_window::text_of(const QComboBox* popup) { return popup->currentText().toStdString(); }

void variable_data_window::set_text(QLineEdit* field, const std::string& text)
{
    field->setText(QString::fromStdString(text));
}

void variable_data_window::Event_Open()
{
    copyright_label_->setText(QString::fromStdString(settings().copyright_text));
    tool_window::Event_Open();
    action_button_->accept_file_drops(known_file_types().pdf);
    action_button_->progress()->hide();
    num_start_->setFocus();
    // A reopened window starts without the previous data file: the count, records, headings and
    // name are dropped together.
    datacount = 0;
    filedata.clear();
    head.clear();
    data_name.clear();
    // Both the list and the popup are replaced and not added to, so opening again does not double
    // the names. The two must keep the same order, since a click on a Font cell looks up fonts by
    // popup index.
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
    // Called directly because checking a button that is already checked emits no signal, and the
    // page fields still have to be reset.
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
    // Only the chosen file and the progress state are reset; the rows, numbering and data file
    // stay ready for another run.
    pdf_file_->clear();
    writer_.blank();
}

// ---------------------------------------------------------------------------
// Numbering and page choice

void variable_data_window::num_start_TextChange()
{
    const QString start = num_start_->text();
    // The word "Data", in upper or lower case, is not a number to pad, so it leaves the digit
    // count alone.
    if (start.compare(QStringLiteral("Data"), Qt::CaseInsensitive) == 0)
        return;
    // The digit count grows with the text but does not shrink with it: "0010" raises it to 4, and
    // cutting that down to "10" leaves 4. Emptying the field clears the count.
    if (number_value(text_of(digits_)) < start.size())
        set_text(digits_, integer_text(start.size()));
    else if (start.isEmpty())
        digits_->clear();
}

void variable_data_window::odd_even_Action(int)
{
    pg_label_->hide();
    pg_no_->clear();
    // The first-page box goes with the odd and all choices only; it is also unchecked, so a hidden
    // tick cannot reach the job.
    if (!odd_even_[odd_pages]->isChecked() && !odd_even_[all_pages]->isChecked()) {
        first_page_->setChecked(false);
        first_page_->hide();
    }
    if (odd_even_[selected_pages]->isChecked()) {
        pg_no_->setText(QStringLiteral("1"));
        pg_no_->show();
        qty_label_->show();
        // With a data file loaded the quantity becomes its record count, so 250 records give
        // "250".
        if (datacount >= 1)
            set_text(pg_qty_, integer_text(datacount));
        else
            pg_qty_->clear();
        pg_qty_->show();
        pg_no_->setEnabled(true);
        pg_no_->setFocus();
        pg_label_->show();
    } else {
        // Hidden only after pg_no_ was cleared above, because pg_no_TextChange shows both of these
        // for text without a comma.
        qty_label_->hide();
        pg_qty_->hide();
        pg_no_->setEnabled(false);
    }
}

void variable_data_window::pg_no_TextChange()
{
    const QString pages = pg_no_->text();
    // A comma means a list of pages, for which the quantity is cleared and hidden. Removing the
    // comma brings the field back empty.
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
    // A single letter expands to a pair. The result contains a comma, so the next pass through
    // this handler hides the quantity, and it no longer equals one letter, so the expansion does
    // not repeat.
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
    // This entry holds index 0, so the first field name sits at index 1. variable_box_CellClick
    // relies on that to tell whether a field is chosen.
    field_names_->addItem(QStringLiteral("Select Field"));
    for (const std::string& name : names)
        field_names_->addItem(QString::fromStdString(name));
    field_names_->setCurrentIndex(0);
}

void variable_data_window::data_button_Action()
{
    // The caption is the state: "Select Data File" means the click loads a file, and any other
    // caption means it clears the current one.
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
    // Cancelling keeps the records already loaded, and the field popup is hidden only when there
    // are none.
    if (chosen.empty()) {
        // Records are replaced only once a new file has been read.
        if (filedata.empty() && head.empty())
            field_names_->hide();
        num_start_->setFocus();
        return;
    }
    // If no file comes back, the method returns before any member is changed, so the earlier data
    // stays whole.
    std::optional<chosen_data_file> file = read_chosen_data_file(chosen.front());
    if (!file)
        return;
    filedata = std::move(file->records.filedata);
    head = std::move(file->records.head);
    data_name = file->name;
    // Set before the page choice changes, because odd_even_Action takes the quantity from
    // datacount.
    datacount = static_cast<long>(filedata.size());
    if (datacount >= 1) {
        // If the selected-pages button is already checked, checking it again emits nothing, so the
        // quantity is written here directly.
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
    // Rows are read from the table itself, so an edit still open is missing from them;
    // save_settings_Action finishes the edit first for that reason.
    for (int r = 0; r < row_count(); ++r)
        v.rows.push_back(row_at(r));
    v.num_start = text_of(num_start_);
    v.digits = text_of(digits_);
    v.prefix_text = text_of(prefix_text_);
    v.suffix_text = text_of(suffix_text_);
    // Popups are saved by position and not by name, so a saved value keeps its meaning only while
    // the order of entries is unchanged.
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
    // Raised for the whole load, so that setting the font popup does not overwrite the font of the
    // current row.
    var_add = true;
    const auto set_index = [](QComboBox* popup, const std::string& value) {
        const long index = integer_value(value);
        // An index outside the popup is ignored and the present choice stays: with eight fonts, 0
        // to 7 are accepted.
        if (index >= 0 && index < popup->count())
            popup->setCurrentIndex(static_cast<int>(index));
    };
    // Items are applied in the order they arrive, and keys that match no branch are skipped. A
    // control whose key is absent keeps its value. odd_even_Action rewrites the page number and
    // quantity, so odd_even belongs ahead of pg_no and pg_qty.
    for (const script_item& item : read_settings_line(line)) {
        const std::string& k = item.key;
        if (k == "variable_box") {
            // Emptied first, so the loaded rows replace the old ones and are not added below them.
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
            // When no button can be read from the value, the present page choice stays.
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
    // The loaded table may be shorter: if crow was 4 and only two rows arrived, there is no
    // current row any more.
    if (!row_exists(crow))
        crow = -1;
    var_add = false;
}

void variable_data_window::save_settings_Action()
{
    // Commits the cell being typed in, so its new text is part of the saved file.
    finish_cell_edit();
    const window_dialogs_scope owner(this);
    const std::string path =
        dialogs().save_file("Save Settings", known_file_types().text.extensions, "variable_data.txt");
    // An empty path means the dialog was cancelled.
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
    // The first loaded row becomes current and fills the controls. With no rows, crow stays at the
    // -1 that load_script gave it.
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
    // The button positions must match the values of page_choice, since the index is cast directly.
    // If no button is checked, the job keeps its default.
    for (int k = 0; k < 4; ++k)
        if (odd_even_[k]->isChecked())
            j.odd_even = static_cast<page_choice>(k);
    j.pg_no = text_of(pg_no_);
    j.pg_qty = text_of(pg_qty_);
    j.first_page = first_page_->isChecked();
    // The headings and records are copied, so the job does not depend on the window's own data
    // while it runs.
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
    // Without this, text still in an open editor would be missing from the job.
    finish_cell_edit();
    // The job is read before the run; the controls are disabled while it works.
    const auto run = job();
    // A copy of the list, so the run has a fixed set of files even if the settings change.
    const std::vector<std::string> files = settings().input_files;
    // The lambda refers to run and files, which are locals here, so run_on_worker must be done
    // with it before this method returns. The controls are read into the job beforehand because Qt
    // widgets may be used only from the GUI thread.
    run_on_worker(this, [&] { run_variable_data(writer_, run, files, [this] { progress_.hide_progress(); }); });
}

} // namespace qv::variable
