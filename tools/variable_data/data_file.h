#pragma once
// The tab-delimited data file of the variable-data tool: one record per line,
// with an optional heading line of field names that the user confirms.
// Messages and the heading question go through the dialog service.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::variable {

// The lines of a data file as UTF-8: a byte-order mark dropped, LF, CR LF and
// CR ending lines, a final line end adding no empty line (an empty file is one
// empty line). Bytes that are not valid UTF-8 are read as Windows-1252.
// Nothing for a file holding a NUL byte: it is no text file.
std::optional<std::vector<std::string>> data_file_lines(std::string_view bytes);

// The message for bytes that data_file_lines does not read. A spreadsheet's
// "Unicode Text" is UTF-16, whose NUL bytes would call it no text file: it is
// named for what it is, with the way to a file that reads.
std::string unread_data_file_message(std::string_view bytes, const std::string& name);

// The question that shows the first line: at most 200 characters of it, a
// line end, then "Is this a heading ?".
std::string heading_question(std::string_view first_line);

// Outside text has bounds: a data-file field or a settings value longer than
// this, or a data file of more records, is refused with a message that names
// the file and line, and nothing is taken from it.
inline constexpr std::size_t most_field_bytes = 64 * 1024;
inline constexpr std::size_t most_records = 10'000'000;

// The message that refuses the lines of data file `name` ("" when they keep
// those bounds; the heading line counts as a record here).
std::string data_file_refusal(const std::vector<std::string>& lines, const std::string& name);

// True when a text holds a TAB-separated field longer than most_field_bytes.
bool holds_oversized_field(std::string_view text);

struct data_file {
    std::vector<std::string> head;     // field names: the heading's, or "1", "2", ...
    std::vector<std::string> filedata; // records, fields still joined by tabs
};

// The records and names of a file's lines: with a heading, its fields name the
// columns and it is no record; without one, the columns are numbered by the
// fields of the first line. No lines give no records and no names.
data_file data_file_records(std::vector<std::string> lines, bool heading);

// data_file_lines, then data_file_records; nothing for a file that is no text file.
std::optional<data_file> parse_data_file(std::string_view bytes, bool heading);

// The whole file at `path` (a data file, a settings file, a picture); false
// when it cannot be read.
bool read_whole_file(const std::string& path, std::string& bytes);

// The data file a user chose, by its name: nothing after the message that
// says why when it cannot be read, is no text file or breaks the bounds;
// otherwise the user is asked whether its first line is a heading.
struct chosen_data_file {
    std::string name; // the file's name without its folder, for messages
    data_file records;
};
std::optional<chosen_data_file> read_chosen_data_file(const std::string& path);

} // namespace qv::variable
