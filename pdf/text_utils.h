#pragma once
// Small text helpers shared by the windows and writers, the Yes/No question
// and the file types of the open dialogs.
#include <string>
#include <vector>

namespace qv {

// Today's local date as "dd-mm-yyyy".
std::string today_text();
// The text (or the byte) with A-Z made a-z; every other byte unchanged.
std::string ascii_lower(std::string text);
char ascii_lower(char c);
// The text repeated count times; "" for a count of 0 or less.
std::string repeat_text(const std::string& text, int count);
// Every CR LF, then every lone CR, becomes LF.
std::string to_lf_endings(const std::string& text);
// The lines of a text with any line ends; a final line end gives a last, empty line.
std::vector<std::string> split_lines(const std::string& text);
// Field n of a defaults line: the text between the n-th ":" and the next one
// (field 0 is the name, before the first); "" when the line has fewer colons.
std::string colon_field(const std::string& line, int n);
// The pieces between every two separators: "a,,b" gives "a", "", "b"; "" gives one empty piece.
std::vector<std::string> split_text(const std::string& text, char separator);
// Settings values: true only for the number 1 or the text "1".
bool digit_to_bool(long long value);
bool digit_to_bool(const std::string& value);
std::string bool_to_digit(bool value);
// Replaces every "{name}" group by its value in the script variables, or by
// nothing; a "{" without a "}" after it is dropped.
std::string expand_script_variables(const std::string& text);
// A modal question with "Yes" and "No"; true for Yes.
bool ask_yes_no(const std::string& question);

// A file type of the open dialogs and drop targets: only the name and the
// extensions matter on this platform; the Mac codes and type identifiers are
// kept as data.
struct file_type {
    std::string name;
    std::vector<std::string> extensions; // with the leading "."
    std::string mac_type;
    std::string mac_creator;
    std::string type_identifier;
    std::string conforms_to;
    // True when the file name ends with one of the extensions (ignoring case).
    bool matches(const std::string& file_name) const;
};

struct file_types {
    file_type pdf;
    file_type text;
    file_type templ;
    file_type script;
    file_type jpeg;
};

// Creates the five file types (once, at start-up).
void init_file_types();
// The file types (created on first use when start-up has not done it).
const file_types& known_file_types();
// "application/pdf;text/plain;template;script;image/jpeg;"
std::string all_file_types();

} // namespace qv
