#pragma once
// The settings every window and library function shares, held in one object
// that lives from program start to program end. Each field starts at its start
// value; the shell fills the start-up values when the main menu opens.
#include <iosfwd>
#include <string>
#include <vector>

namespace qv {

struct shared_settings {
    // Start-up and application
    std::string copyright_text;
    std::string actual_product_name;
    std::string version_text;
    std::string product_variant;
    std::string defaults_file; // path of defaults.txt, empty until the shell sets it
    std::string pref_file;     // path of pref.txt, empty until the shell sets it
    std::string pref_unit;     // "mm", "in" or "cm" once the shell has started
    bool open_when_done = false;
    bool ignore_bookmarks = false; // mirrors the main menu's hidden check box for the engines
    std::vector<std::string> open_tools;

    // Size presets: parallel lists of names and records (record lines joined by CR)
    std::vector<std::string> sheet_preset_names;
    std::vector<std::string> sheet_preset_records;
    std::vector<std::string> plate_preset_names;
    std::vector<std::string> plate_preset_records;

    // Tool runs and library state
    std::vector<std::string> input_files;
    int progress_step = 50;
    std::vector<std::string> supported_filters;
    bool lzw_warned = false;
    std::vector<std::string> lzw_table;
    std::string token_delimiters;
    std::vector<std::string> script_variable_names;
    std::vector<std::string> script_variable_values;

    // Hand-over between windows and dialogs
    std::string custom_cmyk;
    std::string input_text;
    std::string variable_text;
    std::string variable_form_title;
    std::string description_file;
    std::string index_file_name;
    std::istream* script_in = nullptr;
    std::ostream* script_out = nullptr;
};

// The filters the page-form decoder reads: what the shell puts into
// supported_filters at start-up, and what a run outside the shell uses.
inline const std::vector<std::string> start_filters = {"FlateDecode", "ASCIIHexDecode", "ASCII85Decode", "LZWDecode"};

// The one settings object of the program.
shared_settings& settings();

// Puts every setting back to its start value (program start, and between tests).
void reset_settings();

} // namespace qv
