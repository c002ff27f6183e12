#pragma once
// The editing of the sheet and plate size presets behind the defaults window:
// building a record from the window's fields, choosing which lines of a stored
// record the fields show, and the preset list with its rows, kept in step with
// the four shared lists. Nothing here touches a widget.
#include <string>
#include <vector>

#include "app/settings_files.h"

namespace qv {

// The texts of the defaults window's fields that make up a preset.
struct preset_fields {
    std::string name; // set_name
    std::string unit; // the window's unit: the unit of every length below
    std::string pl_wd, pl_ht, pl_o, pl_g;
    std::string sh_wd, sh_ht, prt_wd, prt_ht, bleed, bleed_length, bleed_offset;
    std::string cut_mark_color; // the name of the colour row, "Black" ...
};

// Plate when the plate width holds text, sheet otherwise.
preset_kind kind_of(const preset_fields& fields);

// The fourteen lines of the preset ("name:key:value"), joined by CR.
std::string preset_record(const preset_fields& fields);

// Why a name cannot be stored, or "" when it can: defaults.txt could not give
// back an empty name, or one holding ":" or a line break.
std::string preset_name_problem(const std::string& name);

// The position of the first entry equal to the name, ignoring case; -1 when none.
int find_preset_name(const std::vector<std::string>& names, const std::string& name);

// One line of a stored record that the window applies to its fields: the key
// and the text it shows.
struct preset_setting {
    std::string key;
    std::string text;
};

// The lines of a record that the window shows, in record order: those whose
// name field equals `selected_row` (ignoring case) and whose key it knows.
// Lengths come as the fields show them: empty, or two decimals (the cut-mark
// offset keeps its sign, the other lengths show their size); the unit and the
// colour name come as stored.
std::vector<preset_setting> preset_settings_to_show(const std::string& record, const std::string& selected_row);

// The four preset lists, edited in place.
struct preset_lists {
    std::vector<std::string>& sheet_names;
    std::vector<std::string>& sheet_records;
    std::vector<std::string>& plate_names;
    std::vector<std::string>& plate_records;

    std::vector<std::string>& names(preset_kind kind) { return kind == preset_kind::sheet ? sheet_names : plate_names; }
    std::vector<std::string>& records(preset_kind kind)
    {
        return kind == preset_kind::sheet ? sheet_records : plate_records;
    }
};

// The lists of the shared settings.
preset_lists shared_preset_lists();
// The lists of a size_presets value.
preset_lists lists_of(size_presets& presets);

// The stored presets as the defaults window lists them: one row per record,
// sheets and plates alike. Row r is the k-th row of its kind and stands for
// entry k of that kind's lists, so the rows and the lists never drift apart.
class preset_table {
public:
    explicit preset_table(preset_lists lists) : lists_(lists) {}

    // Replaces the lists and the rows with records read from defaults.txt.
    void replace(size_presets presets);
    // Rows for lists that are already filled: every sheet, then every plate.
    void rows_from_lists();

    int row_count() const { return static_cast<int>(kinds_.size()); }
    std::string row_text(int row) const;
    std::vector<std::string> row_texts() const;
    preset_kind row_kind(int row) const { return kinds_[static_cast<std::size_t>(row)]; }

    bool is_stored(const std::string& name) const;
    bool is_sheet_name(const std::string& name) const;
    // The record the fields show for a stored name: the sheet record first; nullptr when none.
    const std::string* record_of(const std::string& name) const;

    // Adds the preset of the fields, or stores it over the record of the same
    // name and kind. The row of a new preset (always the last), or -1 when a
    // stored record was replaced (its name keeps its stored capitals).
    int add(const preset_fields& fields);
    // Removes the preset of that name and kind. Its row, or -1 when no preset
    // of that kind has the name (nothing changes then).
    int remove(preset_kind kind, const std::string& name);
    // Moves the preset of a row past the nearest row of its own kind above or
    // below; rows of the other kind stay where they are. The row the preset
    // moved to, or -1 when nothing moved.
    int move_up(int row);
    int move_down(int row);
    // Empties the lists and the rows.
    void clear();

private:
    int row_of(preset_kind kind, int index) const;
    int index_in_kind(int row) const;
    int move(int row, int step);

    preset_lists lists_;
    std::vector<preset_kind> kinds_;
};

} // namespace qv
