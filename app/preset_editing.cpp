/*
 * Turns the defaults window's fields into CR-joined preset records, picks the lines of a record
 * that the fields show, and keeps a row list over four name and record lists. preset_table holds
 * references to those lists, so its edits change the caller's vectors directly, while the order of
 * rows lives in its own kinds_. A row stores only a kind; its entry is found by counting the
 * earlier rows of that kind. Lists and kinds_ must therefore change together, and lists filled
 * elsewhere need rows_from_lists before rows are read.
 */
#include "app/preset_editing.h"

#include <cmath>
#include <utility>

#include "pdf/number_text.h"
#include "pdf/settings.h"
#include "pdf/text_utils.h"
#include "pdf/toolkit.h"

namespace qv {
namespace {

// How a stored value is shown in its field.
enum class shown_as { unit, length, signed_length, color };

struct known_key {
    const char* key;
    shown_as form;
};

// The type line is not listed, so preset_settings_to_show passes over it; a key added to
// preset_record needs an entry here to reach the fields.
const known_key known_keys[] = {
    {"pref_unit", shown_as::unit},         {"pl_wd", shown_as::length},      {"pl_ht", shown_as::length},
    {"pl_o", shown_as::length},            {"pl_g", shown_as::length},       {"sh_wd", shown_as::length},
    {"sh_ht", shown_as::length},           {"prt_wd", shown_as::length},     {"prt_ht", shown_as::length},
    {"bleed", shown_as::length},           {"bleed_length", shown_as::length}, {"bleed_offset", shown_as::signed_length},
    {"cut_mark_color", shown_as::color},
};

std::string shown_text(const std::string& value, shown_as form)
{
    // An empty value returns before the conversion, so its field stays empty instead of showing a
    // number. Otherwise "-3" becomes "-3.00" as a signed length and "3.00" as a length.
    if (form == shown_as::unit || form == shown_as::color || value.empty())
        return value;
    const double number = number_value(value);
    // Only the cut-mark offset may lie on either side; the other lengths are sizes.
    return fixed_number_text(form == shown_as::signed_length ? number : std::fabs(number), 2);
}

} // namespace

preset_kind kind_of(const preset_fields& fields)
{
    // Only pl_wd is looked at: a plate height without a width still makes a sheet.
    return fields.pl_wd.empty() ? preset_kind::sheet : preset_kind::plate;
}

std::string preset_record(const preset_fields& f)
{
    const std::pair<const char*, const std::string*> lines[] = {
        {"pref_unit", &f.unit},       {"pl_wd", &f.pl_wd},         {"pl_ht", &f.pl_ht},
        {"pl_o", &f.pl_o},            {"pl_g", &f.pl_g},           {"sh_wd", &f.sh_wd},
        {"sh_ht", &f.sh_ht},          {"prt_wd", &f.prt_wd},       {"prt_ht", &f.prt_ht},
        {"bleed", &f.bleed},          {"bleed_length", &f.bleed_length}, {"bleed_offset", &f.bleed_offset},
        {"cut_mark_color", &f.cut_mark_color},
    };
    // The type line comes first because read_size_records takes the kind from the third field of a
    // record's first line, as in "A4:type:sheet".
    std::string record = f.name + ":type:" + (kind_of(f) == preset_kind::plate ? "plate" : "sheet");
    for (const auto& [key, value] : lines) {
        // CR goes before each added line, so a record has none at its end; empty fields are
        // written too, as "A4:pl_wd:".
        record += '\r';
        record += f.name + ':' + key + ':' + *value;
    }
    return record;
}

std::string preset_name_problem(const std::string& name)
{
    if (name.empty())
        return "Please type a name for the size.";
    // A name "A:B" would be read back as the name "A" with "B" in the place of the key.
    if (name.find_first_of(":\r\n") != std::string::npos)
        return "A size name cannot hold \":\" or a line break.";
    return {};
}

int find_preset_name(const std::vector<std::string>& names, const std::string& name)
{
    for (std::size_t i = 0; i < names.size(); ++i)
        if (same_text_ignoring_case(names[i], name))
            return static_cast<int>(i);
    return -1;
}

std::vector<preset_setting> preset_settings_to_show(const std::string& record, const std::string& selected_row)
{
    std::vector<preset_setting> settings;
    for (const std::string& line : split_lines(record)) {
        if (!same_text_ignoring_case(colon_field(line, 0), selected_row))
            continue;
        const std::string key = colon_field(line, 1);
        for (const known_key& known : known_keys) {
            if (same_text_ignoring_case(key, known.key)) {
                // The key goes out in the table's spelling whatever capitals the record has, and a
                // key that occurs twice gives two settings.
                settings.push_back({known.key, shown_text(colon_field(line, 2), known.form)});
                break;
            }
        }
    }
    return settings;
}

preset_lists shared_preset_lists()
{
    auto& s = settings();
    return {s.sheet_preset_names, s.sheet_preset_records, s.plate_preset_names, s.plate_preset_records};
}

preset_lists lists_of(size_presets& presets)
{
    return {presets.sheet_names, presets.sheet_records, presets.plate_names, presets.plate_records};
}

void preset_table::replace(size_presets presets)
{
    lists_.sheet_names = std::move(presets.sheet_names);
    lists_.sheet_records = std::move(presets.sheet_records);
    lists_.plate_names = std::move(presets.plate_names);
    lists_.plate_records = std::move(presets.plate_records);
    kinds_ = std::move(presets.record_kinds);
    // Each sheet and plate row must have a name in its list. With two sheets, one plate and no
    // record_kinds, the count of sheet rows is 0 instead of 2, so the rows are rebuilt as sheet,
    // sheet, plate.
    std::size_t sheets = 0;
    for (preset_kind kind : kinds_)
        sheets += kind == preset_kind::sheet;
    if (sheets != lists_.sheet_names.size() || kinds_.size() - sheets != lists_.plate_names.size())
        rows_from_lists();
}

void preset_table::rows_from_lists()
{
    kinds_.assign(lists_.sheet_names.size(), preset_kind::sheet);
    kinds_.insert(kinds_.end(), lists_.plate_names.size(), preset_kind::plate);
}

std::string preset_table::row_text(int row) const
{
    if (row < 0 || row >= row_count())
        return {};
    const preset_kind kind = row_kind(row);
    const auto& names = kind == preset_kind::sheet ? lists_.sheet_names : lists_.plate_names;
    const int index = index_in_kind(row);
    return index < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(index)] : std::string{};
}

std::vector<std::string> preset_table::row_texts() const
{
    std::vector<std::string> texts;
    for (int row = 0; row < row_count(); ++row)
        texts.push_back(row_text(row));
    return texts;
}

bool preset_table::is_stored(const std::string& name) const
{
    return find_preset_name(lists_.sheet_names, name) >= 0 || find_preset_name(lists_.plate_names, name) >= 0;
}

bool preset_table::is_sheet_name(const std::string& name) const
{
    return find_preset_name(lists_.sheet_names, name) >= 0;
}

const std::string* preset_table::record_of(const std::string& name) const
{
    for (const preset_kind kind : {preset_kind::sheet, preset_kind::plate}) {
        const auto& names = kind == preset_kind::sheet ? lists_.sheet_names : lists_.plate_names;
        const auto& records = kind == preset_kind::sheet ? lists_.sheet_records : lists_.plate_records;
        const int index = find_preset_name(names, name);
        if (index >= 0 && index < static_cast<int>(records.size()))
            return &records[static_cast<std::size_t>(index)];
    }
    return nullptr;
}

int preset_table::add(const preset_fields& fields)
{
    const preset_kind kind = kind_of(fields);
    auto& names = lists_.names(kind);
    auto& records = lists_.records(kind);
    // The match is within one kind: when only a sheet "A" is stored, saving "A" with a plate width
    // adds a plate "A" beside it.
    const int index = find_preset_name(names, fields.name);
    if (index >= 0) {
        records[static_cast<std::size_t>(index)] = preset_record(fields);
        return -1;
    }
    names.push_back(fields.name);
    records.push_back(preset_record(fields));
    kinds_.push_back(kind);
    return row_count() - 1;
}

int preset_table::remove(preset_kind kind, const std::string& name)
{
    auto& names = lists_.names(kind);
    auto& records = lists_.records(kind);
    const int index = find_preset_name(names, name);
    if (index < 0)
        return -1;
    const int row = row_of(kind, index);
    // Record, name and row go together, which shifts the later entries and rows of the kind alike.
    records.erase(records.begin() + index);
    names.erase(names.begin() + index);
    if (row >= 0)
        kinds_.erase(kinds_.begin() + row);
    return row;
}

int preset_table::move_up(int row) { return move(row, -1); }

int preset_table::move_down(int row) { return move(row, 1); }

int preset_table::move(int row, int step)
{
    if (row < 0 || row >= row_count())
        return -1;
    // Only the entries are swapped; kinds_ stays as it is. With rows sheet, plate, sheet, moving
    // row 2 up steps over row 1, swaps sheet entries 1 and 0, and gives 0.
    const preset_kind kind = row_kind(row);
    int other = row + step;
    while (other >= 0 && other < row_count() && row_kind(other) != kind)
        other += step;
    if (other < 0 || other >= row_count())
        return -1;
    const auto a = static_cast<std::size_t>(index_in_kind(row));
    const auto b = static_cast<std::size_t>(index_in_kind(other));
    auto& names = lists_.names(kind);
    auto& records = lists_.records(kind);
    std::swap(names[a], names[b]);
    std::swap(records[a], records[b]);
    return other;
}

void preset_table::clear()
{
    lists_.sheet_names.clear();
    lists_.sheet_records.clear();
    lists_.plate_names.clear();
    lists_.plate_records.clear();
    kinds_.clear();
}

// The reverse of index_in_kind: with rows sheet, plate, sheet, sheet entry 1 is row 2.
int preset_table::row_of(preset_kind kind, int index) const
{
    int seen = 0;
    for (int row = 0; row < row_count(); ++row) {
        if (row_kind(row) != kind)
            continue;
        if (seen == index)
            return row;
        ++seen;
    }
    return -1;
}

// Counts the rows of the same kind above this one. The row must exist, since row_kind reads kinds_
// without a range check.
int preset_table::index_in_kind(int row) const
{
    int index = 0;
    for (int r = 0; r < row; ++r)
        index += row_kind(r) == row_kind(row);
    return index;
}

} // namespace qv
