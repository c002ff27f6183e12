/*
 * Turns the bytes of a tab-delimited file into UTF-8 lines, and the lines into column names and
 * records. read_chosen_data_file runs the whole path: read the bytes, split them, check the
 * bounds, ask about the heading, build the records. The first step that fails shows one message
 * and ends the run, so the question is asked only about lines that passed the checks.
 * parse_data_file does the splitting and building alone, without dialogs or bounds.
 */
#include "tools/variable_data/data_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "pdf/dialogs.h"
#include "pdf/number_text.h"
#include "pdf/text_utils.h"
#include "pdf/winansi.h"

namespace qv::variable {

std::optional<std::vector<std::string>> data_file_lines(std::string_view bytes)
{
    if (bytes.find('\0') != std::string_view::npos)
        return std::nullopt;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    // The choice is made for the whole file: a single invalid sequence makes all of its bytes read
    // as Windows-1252.
    const std::string text = is_valid_utf8(bytes) ? std::string(bytes) : from_winansi(bytes);
    std::vector<std::string> lines = split_lines(text);
    // A final line end closes the last record; it starts no new one.
    if (lines.size() > 1 && lines.back().empty())
        lines.pop_back();
    return lines;
}

std::string unread_data_file_message(std::string_view bytes, const std::string& name)
{
    // These are the two UTF-16 byte-order marks, low byte first and high byte first.
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
        return name + " is UTF-16 text: save it as tab-delimited text in UTF-8 or Windows-1252 and select it again.";
    return name + " is not a text file.";
}

std::string heading_question(std::string_view first_line)
{
    // Count characters, not bytes: a cut never splits a UTF-8 sequence.
    std::size_t end = 0;
    for (int chars = 0; end < first_line.size() && chars < 200; ++chars) {
        ++end;
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so they join the one just
        // counted: "é" is two bytes but one step of the loop.
        while (end < first_line.size() && (static_cast<unsigned char>(first_line[end]) & 0xC0) == 0x80)
            ++end;
    }
    return std::string(first_line.substr(0, end)) + "\nIs this a heading ?";
}

bool holds_oversized_field(std::string_view text)
{
    // A text within the limit can't hold a field beyond it, so most lines skip the scan for tabs.
    if (text.size() <= most_field_bytes)
        return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = text.find('\t', start);
        const std::size_t end = tab == std::string_view::npos ? text.size() : tab;
        if (end - start > most_field_bytes)
            return true;
        // The last field has no tab after it and is measured up to the end of the text before the
        // loop stops here.
        if (tab == std::string_view::npos)
            return false;
        start = tab + 1;
    }
}

std::string data_file_refusal(const std::vector<std::string>& lines, const std::string& name)
{
    if (lines.size() > most_records)
        return name + " has more than 10,000,000 records (line " + integer_text(static_cast<long long>(most_records) + 1) +
               ").";
    // Indexes start at 0 but the message counts lines from 1, the heading line included, as a text
    // editor shows them.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (holds_oversized_field(lines[i]))
            return name + " line " + integer_text(static_cast<long long>(i) + 1) +
                   " holds a field longer than 64 KB.";
    return {};
}

data_file data_file_records(std::vector<std::string> lines, bool heading)
{
    data_file file;
    // front() below needs at least one line.
    if (lines.empty())
        return file;
    // The fields are copied out before the heading line is erased and the lines are moved away.
    const std::vector<std::string> first_fields = split_text(lines.front(), '\t');
    if (heading) {
        file.head = first_fields;
        lines.erase(lines.begin());
    } else {
        // Without a heading, a first line "a\tb\tc" gives the names "1", "2" and "3", and stays a
        // record.
        for (std::size_t i = 1; i <= first_fields.size(); ++i)
            file.head.push_back(integer_text(static_cast<long long>(i)));
    }
    file.filedata = std::move(lines);
    return file;
}

std::optional<data_file> parse_data_file(std::string_view bytes, bool heading)
{
    auto lines = data_file_lines(bytes);
    if (!lines)
        return std::nullopt;
    return data_file_records(std::move(*lines), heading);
}

bool read_whole_file(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reaching the end of the file is the normal way out; only bad() marks a read that broke off.
    return !in.bad();
}

std::optional<chosen_data_file> read_chosen_data_file(const std::string& path)
{
    const std::string name = std::filesystem::path(path).filename().string();
    std::string bytes;
    if (!read_whole_file(path, bytes)) {
        show_message("Unable to read " + name);
        return std::nullopt;
    }
    auto lines = data_file_lines(bytes);
    if (!lines) {
        show_message(unread_data_file_message(bytes, name));
        return std::nullopt;
    }
    if (const std::string refusal = data_file_refusal(*lines, name); !refusal.empty()) {
        show_message(refusal);
        return std::nullopt;
    }
    // front() is valid because data_file_lines keeps at least one line, even for an empty file.
    // The question has to come before the lines are moved into the records.
    const bool heading = ask_yes_no(heading_question(lines->front()));
    return chosen_data_file{name, data_file_records(std::move(*lines), heading)};
}

} // namespace qv::variable
