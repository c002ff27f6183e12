/*
 * Fills a window's size fields from stored sheet and plate presets and keeps the dependent check
 * boxes in step. A preset's name gives its position in the settings' parallel lists; its record is
 * split into lines of name, key and value, and the lengths are converted to the window's unit
 * before they reach the fields. init_defaults() fills both popups and then selects rows, which
 * sets off the change rules that load the presets. Later edits to the grid, auto and fit choices
 * switch off those that do not go together.
 */
#include "ui/size_preset_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include "pdf/dialogs.h"
#include "pdf/settings.h"
#include "pdf/text_utils.h"
#include "pdf/toolkit.h"
#include "pdf/units.h"
#include "ui/color_picker.h"
#include "ui/length_field.h"
#include "ui/qt_text.h"
#include "ui/tool_window.h"

namespace qv {
namespace {

std::string text_of(const QLineEdit* field) { return field->text().toStdString(); }
std::string text_of(const QComboBox* popup) { return popup->currentText().toStdString(); }
void set_text(QLineEdit* field, const std::string& text) { field->setText(QString::fromStdString(text)); }

// The record stored under a name, nullptr when the name is not stored.
const std::string* stored_record(const std::vector<std::string>& names, const std::vector<std::string>& records,
                                 const std::string& name)
{
    // The shorter list sets the limit, so a name without a record is not found. The match is exact
    // in case, and the first of two equal names wins. The pointer leads into the list itself and
    // is good only until that list changes.
    for (std::size_t i = 0; i < names.size() && i < records.size(); ++i)
        if (names[i] == name)
            return &records[i];
    return nullptr;
}

// One line of a stored preset: its key, its value and the value as a length
// in the window's unit (converted from the unit the record named before it).
struct preset_line {
    std::string key;
    std::string value;
    std::string length;
    bool is(const char* wanted) const { return same_text_ignoring_case(key, wanted); }
};

// Calls `apply` for every line of the record that belongs to the named preset,
// the "pref_unit" line excepted, which sets the unit of the lines after it.
template <class Apply>
void for_each_preset_line(const std::string& record, const std::string& name, const std::string& window_unit,
                          Apply apply)
{
    // Empty until a "pref_unit" line is met, so values before it reach parse_length without a
    // suffix.
    std::string record_unit;
    for (const std::string& line : split_lines(record)) {
        if (!same_text_ignoring_case(colon_field(line, 0), name))
            continue;
        preset_line entry{colon_field(line, 1), colon_field(line, 2), {}};
        if (entry.is("pref_unit")) {
            record_unit = entry.value;
            continue;
        }
        // After a "pref_unit" of "in", a value of "2" is parsed as "2in". An empty value leaves
        // the unit alone as the text.
        entry.length = parse_length(entry.value + record_unit, window_unit);
        apply(entry);
    }
}

// Empties a popup and fills it with its first row and the stored names, with
// no row selected and without running its rule.
void fill_popup(QComboBox* popup, const char* first, const std::vector<std::string>& names)
{
    // Clearing the popup and adding its first row both move the current index, which would
    // otherwise set off the change rule halfway through.
    const QSignalBlocker quiet(popup);
    popup->clear();
    popup->addItem(QString::fromLatin1(first));
    for (const std::string& name : names)
        popup->addItem(QString::fromStdString(name));
    // With no row current, selecting even row 0 afterwards counts as a change and sets off the
    // rule.
    popup->setCurrentIndex(-1);
}

} // namespace

std::string size_preset_controls::unit() const { return window_unit(window); }

void size_preset_controls::init_defaults()
{
    fill_popup(set_names, "Custom", settings().sheet_preset_names);
    fill_popup(plate_names, "None", settings().plate_preset_names);
    // Row 0 is "Custom", so row 1 is the first stored preset; with none stored the choice falls
    // back to row 0.
    const int sheet_row = set_names->count() > 1 ? 1 : 0;
    // Each selection runs its rule at once, so the order settles whether the sheet preset or the
    // plate rule has the last word.
    if (plate_stays_none) {
        set_names->setCurrentIndex(sheet_row);
        plate_names->setCurrentIndex(0);
    } else {
        plate_names->setCurrentIndex(0);
        set_names->setCurrentIndex(sheet_row);
    }
}

void size_preset_controls::load_defaults(const std::string& name)
{
    if (same_text_ignoring_case(name, "Custom")) {
        set_text(sh_wd, "320.00mm");
        set_text(sh_ht, "475.00mm");
        set_text(prt_wd, "315.00mm");
        left_margin->clear();
        top_margin->clear();
        set_text(prt_ht, "450.00mm");
        set_text(bleed, "0.00");
        set_text(bleed_length, "1.00mm");
        set_text(bleed_offset, "1.00mm");
        cut_color_picker->set_color("Black");
    } else {
        const auto& s = settings();
        const std::string* record = stored_record(s.sheet_preset_names, s.sheet_preset_records, name);
        // An unknown name leaves before the grid is cleared and the focus moved, so the window
        // stays as it was.
        if (!record)
            return;
        // Lines are applied in record order: the last of two equal keys wins, unknown keys are
        // skipped, and a field whose key is absent keeps what it held.
        for_each_preset_line(*record, name, unit(), [this](const preset_line& line) {
            measure* length = line.is("sh_wd")          ? sh_wd
                              : line.is("sh_ht")        ? sh_ht
                              : line.is("prt_wd")       ? prt_wd
                              : line.is("prt_ht")       ? prt_ht
                              : line.is("bleed")        ? bleed
                              : line.is("bleed_length") ? bleed_length
                              : line.is("bleed_offset") ? bleed_offset
                                                        : nullptr;
            if (length) {
                set_text(length, line.length);
            } else if (line.is("left_margin") || line.is("top_margin")) {
                // The raw value is tested, because the length is parsed from value and unit
                // together and need not be empty when the value is.
                set_text(line.is("left_margin") ? left_margin : top_margin,
                         line.value.empty() ? std::string() : line.length);
            } else if (line.is("cut_mark_color")) {
                // A name that is no row of the popup leaves the colour as it is.
                if (cut_color_picker->findText(QString::fromStdString(line.value), Qt::MatchFixedString) >= 0)
                    cut_color_picker->set_color(line.value);
            }
        });
    }
    // Reached for "Custom" and stored presets alike: row and column counts typed for the previous
    // sheet do not carry over.
    columns->clear();
    rows->clear();
    sh_wd->selectAll();
    sh_wd->setFocus();
}

void size_preset_controls::load_plate(const std::string& name)
{
    if (same_text_ignoring_case(name, "None")) {
        plate_label->clear();
        return;
    }
    const auto& s = settings();
    const std::string* record = stored_record(s.plate_preset_names, s.plate_preset_records, name);
    if (!record)
        return;
    // Kept outside the callback, which runs once per line. The "pl_wd" line has to come before
    // "pl_ht": lengths of "500mm" and "400mm" then give the label "500mmx400mm".
    std::string width_text;
    for_each_preset_line(*record, name, unit(), [&](const preset_line& line) {
        if (line.is("pl_wd")) {
            width_text = line.length;
            pl_x = number_value(line.length);
        } else if (line.is("pl_ht")) {
            plate_label->setText(QString::fromStdString(width_text + "x" + line.length));
            pl_y = number_value(line.length);
        } else if (line.is("pl_o")) {
            pl_o = number_value(line.length);
        } else if (line.is("pl_g")) {
            pl_g = number_value(line.length);
        }
    });
}

void size_preset_controls::set_names_Change()
{
    // No row is current after the popup has been filled, and then there is nothing to load.
    if (set_names->currentIndex() < 0)
        return;
    const std::string name = text_of(set_names);
    load_defaults(name);
    if (same_text_ignoring_case(name, "Custom")) {
        auto_->setEnabled(true);
    } else {
        // Automatic sizes go with "Custom" only; a stored preset brings its own, so the box is
        // cleared as well as locked.
        auto_->setChecked(false);
        auto_->setEnabled(false);
    }
}

void size_preset_controls::plate_names_Change()
{
    // When plate_stays_none is set, the selected row does not matter.
    const bool none = plate_stays_none || same_text_ignoring_case(text_of(plate_names), "None");
    if (none) {
        // The controls are emptied as well as disabled, so that no choice stays in force which the
        // user can no longer change.
        plate_label->clear();
        plate_desc->clear();
        plate_desc->setEnabled(false);
        plate_desc_size->setEnabled(false);
        side_lay->setChecked(false);
        side_lay->setEnabled(false);
        sheet_outline->setChecked(false);
        sheet_outline->setEnabled(false);
    } else {
        if (plate_names->currentIndex() >= 0)
            load_plate(text_of(plate_names));
        plate_desc->setEnabled(true);
        plate_desc_size->setEnabled(true);
        // Switched on with a plate, but left as it stands when the choice goes back to "None".
        r_mark->setChecked(true);
        side_lay->setEnabled(true);
        side_lay->setChecked(true);
        sheet_outline->setChecked(true);
        sheet_outline->setEnabled(true);
    }
    if (!plate_stays_none) {
        auto_rotate->setChecked(true);
        auto_rotate->setEnabled(true);
    }
}

void size_preset_controls::BevelButton1_Action()
{
    // The texts are swapped as they stand, so units and unfinished entries survive; margins and
    // bleed stay put.
    const QString sheet_width = sh_wd->text();
    sh_wd->setText(sh_ht->text());
    sh_ht->setText(sheet_width);
    const QString print_width = prt_wd->text();
    prt_wd->setText(prt_ht->text());
    prt_ht->setText(print_width);
    sh_wd->selectAll();
    sh_wd->setFocus();
}

void size_preset_controls::grid_TextChange()
{
    // This looks at the text, not the number: a typed "0" already changes the caption to "Rotate".
    const bool both_empty = rows->text().isEmpty() && columns->text().isEmpty();
    auto_rotate->setChecked(both_empty);
    auto_rotate->setText(both_empty ? QStringLiteral("Auto Rotate") : QStringLiteral("Rotate"));
    const double r = number_value(text_of(rows));
    const double c = number_value(text_of(columns));
    // Fitting needs exactly one positive count: 3 and 0 keep the box, while 3 and 2, or 0 and 0,
    // clear it.
    if ((r > 0 && c > 0) || (r == 0 && c == 0))
        fit_page->setChecked(false);
}

void size_preset_controls::auto_Action()
{
    if (auto_->isChecked()) {
        // Both counts are needed before the sizes can be given up to "Auto"; otherwise the box is
        // unchecked again after the message.
        if (number_value(text_of(rows)) > 0 && number_value(text_of(columns)) > 0) {
            for (measure* field : {sh_wd, sh_ht, prt_wd, prt_ht})
                field->setText(QStringLiteral("Auto"));
            for (measure* field : {sh_wd, sh_ht, prt_wd, prt_ht})
                field->setEnabled(false);
            fit_page->setChecked(false);
        } else {
            show_message("Rows and Columns should be more than 0");
            auto_->setChecked(false);
        }
        return;
    }
    // This replaces the "Auto" texts with real sizes: the first stored preset or, with none
    // stored, the fixed "Custom" values, starting with a width of 320.00mm.
    if (same_text_ignoring_case(text_of(set_names), "Custom"))
        select_sheet_preset(set_names->count() > 1 ? 1 : 0);
    for (measure* field : {sh_wd, sh_ht, prt_wd, prt_ht})
        field->setEnabled(true);
}

// Selecting the row that is already selected changes nothing in the popup, so
// the preset is loaded again here: no unlocked size field may keep "Auto".
void size_preset_controls::select_sheet_preset(int row)
{
    if (set_names->currentIndex() == row)
        set_names_Change();
    else
        set_names->setCurrentIndex(row);
}

void size_preset_controls::fit_page_Action()
{
    if (!fit_page->isChecked())
        return;
    const double r = number_value(text_of(rows));
    const double c = number_value(text_of(columns));
    // The same test as in grid_TextChange, so a box accepted here is cleared once an edit breaks
    // the condition.
    if ((r == 0 && c == 0) || (r > 0 && c > 0)) {
        show_message("Specify only rows or columns");
        fit_page->setChecked(false);
    } else {
        // Auto wants both counts and fitting only one, so the two cannot hold together.
        auto_->setChecked(false);
    }
}

} // namespace qv
