#pragma once
// The data folder and the two settings files in it: pref.txt (the unit and the
// two options, read once at start and never written) and defaults.txt (the
// sheet and plate size presets).
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "pdf/file_replacing.h"
#include "pdf/text_utils.h" // colon_field
#include "ui/qt_text.h"     // same_text_ignoring_case

namespace qv {

// ---- The data folder.

struct data_files {
    std::string folder;        // <application data>/Qiv Vorn
    std::string defaults_file; // its child "defaults.txt"
    std::string pref_file;     // its child "pref.txt"
};

// The user's application-data folder (honours XDG_DATA_HOME); "" when unknown.
std::string application_data_root();

// Finds the child "Qiv Vorn" of the application-data folder, creating it when
// missing; nothing when it can be neither found nor created.
std::optional<data_files> resolve_data_folder(const std::string& application_data_root);

// ---- pref.txt

struct start_preferences {
    std::string unit = "mm";
    bool open_when_done = false;
    bool ignore_bookmarks = false;
};

// Applies the items of pref.txt's first line ("key~value|key~value") to the
// start settings; keys ignore case, a later item wins.
start_preferences parse_pref_line(const std::string& line);

// Reads pref.txt; a missing or unreadable file gives the start settings.
start_preferences read_pref_file(const std::string& path);

// ---- defaults.txt

enum class preset_kind { sheet, plate };

// The four preset lists: names parallel to records (a record's lines joined by CR).
struct size_presets {
    std::vector<std::string> sheet_names;
    std::vector<std::string> sheet_records;
    std::vector<std::string> plate_names;
    std::vector<std::string> plate_records;
    // The kind of every record in file order, sheets and plates alike.
    std::vector<preset_kind> record_kinds;
};

// The reading rule of defaults.txt: consecutive lines whose name field (the
// text before the first ":") is equal, ignoring case, form one record; its
// first line's third field "sheet" (any case) makes it a sheet record, anything
// else a plate record. Lines with an empty name field are skipped.
size_presets read_size_records(const std::string& text);

// The records of a defaults file; a missing file has none, a file that exists
// but cannot be read gives nothing.
std::optional<size_presets> read_defaults_file(const std::string& path);

// Fills the four preset lists of the shared settings from defaults_file; a
// missing file leaves them empty, an unreadable one shows "Unable to open
// defaults folder".
void load_size_records();

// Rewrites defaults.txt from the record lists: every sheet record, then every
// plate record, each in list order and followed by a line end. No lists at
// all leave an empty file. On failure the previous file stays as it was and a
// message naming the file is shown; false then.
bool save_size_records(const std::string& path, const std::vector<std::string>& sheet_records,
                       const std::vector<std::string>& plate_records);


} // namespace qv
