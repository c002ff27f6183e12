/*
 * Finds or creates the data folder, reads pref.txt and defaults.txt, and writes defaults.txt back.
 * File bytes are split into lines, which become start_preferences or size_presets. A missing file
 * gives start settings or empty lists, but a defaults.txt that cannot be read gives nullopt, so
 * load_size_records can show a message and leave the shared lists as they were. That function
 * takes its path from the shared settings, so defaults_file must be set before it runs.
 */
#include "app/settings_files.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <QStandardPaths>
#include <QString>

#include "app/product.h"
#include "pdf/dialogs.h"
#include "pdf/number_text.h"
#include "pdf/output.h"
#include "pdf/settings.h"
#include "pdf/settings_line.h"
#include "pdf/text_utils.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// The whole file as bytes; nothing when it is no readable regular file.
std::optional<std::string> read_whole_file(const std::string& path)
{
    // With an error_code the test gives false instead of throwing; it also keeps a directory from
    // being opened as a stream.
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A read that breaks off gives nothing, so a partial text does not pass for the whole file.
    if (in.bad())
        return std::nullopt;
    return bytes;
}

} // namespace

std::string application_data_root()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString();
}

std::optional<data_files> resolve_data_folder(const std::string& application_data_root)
{
    if (application_data_root.empty())
        return std::nullopt;
    const fs::path folder = fs::path(application_data_root) / product_title();
    // A plain file that already has the folder's name makes the creation fail, and the second test
    // then gives nothing.
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        fs::create_directories(folder, ec); // a failure shows in the test below
    if (!fs::is_directory(folder, ec))
        return std::nullopt;
    return data_files{folder.string(), (folder / "defaults.txt").string(), (folder / "pref.txt").string()};
}

start_preferences parse_pref_line(const std::string& line)
{
    start_preferences prefs;
    // For "pref_unit~in" the unit becomes "in" and both options stay false. An empty pref_unit
    // keeps the unit set so far, and unknown keys are passed over.
    for (const settings_item& item : split_settings_line(line)) {
        if (same_text_ignoring_case(item.key, "ignore_bookmarks"))
            prefs.ignore_bookmarks = digit_to_bool(item.value);
        else if (same_text_ignoring_case(item.key, "view_imposed"))
            prefs.open_when_done = digit_to_bool(item.value);
        else if (same_text_ignoring_case(item.key, "pref_unit") && !item.value.empty())
            prefs.unit = item.value;
    }
    return prefs;
}

start_preferences read_pref_file(const std::string& path)
{
    // A file that is missing or cannot be read leaves the start settings.
    const auto bytes = read_whole_file(path);
    if (!bytes)
        return {};
    std::string text = *bytes;
    // Files prepared in a text editor may start with a UTF-8 byte-order mark.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    return parse_pref_line(split_lines(text).front());
}

// Only the current record's name is compared, so a name that returns after another one starts a
// second record. The lines "A:type:sheet", "A:pl_wd:" and "B:type:plate" give a sheet record of
// two lines and a plate record of one, with record_kinds sheet, plate.
size_presets read_size_records(const std::string& text)
{
    size_presets presets;
    std::string current_name;
    bool current_is_sheet = false;
    std::string record;
    auto store = [&] {
        if (record.empty())
            return;
        (current_is_sheet ? presets.sheet_records : presets.plate_records).push_back(record);
    };
    for (const std::string& line : split_lines(text)) {
        const std::string name = colon_field(line, 0);
        // Lines without a name (blank lines among them) cannot be stored under
        // one; skipping them keeps each name list parallel to its records.
        if (name.empty())
            continue;
        if (!record.empty() && same_text_ignoring_case(name, current_name)) {
            record += '\r';
            record += line;
            continue;
        }
        // The finished record is stored by its own kind, so this must run before current_is_sheet
        // takes the new record's.
        store();
        current_is_sheet = same_text_ignoring_case(colon_field(line, 2), "sheet");
        current_name = name;
        (current_is_sheet ? presets.sheet_names : presets.plate_names).push_back(name);
        presets.record_kinds.push_back(current_is_sheet ? preset_kind::sheet : preset_kind::plate);
        record = line;
    }
    // No further line follows the last record to store it; with no record at all this does
    // nothing.
    store();
    return presets;
}

std::optional<size_presets> read_defaults_file(const std::string& path)
{
    std::error_code ec;
    if (path.empty() || !fs::exists(path, ec))
        return size_presets{};
    const auto bytes = read_whole_file(path);
    if (!bytes)
        return std::nullopt;
    return read_size_records(*bytes);
}

void load_size_records()
{
    auto& s = settings();
    auto read = read_defaults_file(s.defaults_file);
    if (!read) {
        show_message("Unable to open defaults folder");
        return;
    }
    // record_kinds is not kept, so rows made over the shared lists by rows_from_lists show the
    // sheets first.
    size_presets presets = std::move(*read);
    s.sheet_preset_names = std::move(presets.sheet_names);
    s.sheet_preset_records = std::move(presets.sheet_records);
    s.plate_preset_names = std::move(presets.plate_names);
    s.plate_preset_records = std::move(presets.plate_records);
}

// The order of rows is not written, so a file that mixed sheets and plates has all its sheets
// first after a save.
bool save_size_records(const std::string& path, const std::vector<std::string>& sheet_records,
                       const std::vector<std::string>& plate_records)
{
    // One record a line; a record's own lines stay joined by CR.
    std::vector<std::string> chunks;
    chunks.reserve(sheet_records.size() + plate_records.size());
    for (const auto* records : {&sheet_records, &plate_records})
        for (const std::string& record : *records)
            chunks.push_back(record + '\n');
    const int code = write_file_replacing(path, chunks);
    if (code == 0)
        return true;
    show_message("Unable to save " + path + "\nI/O Error Code : " + integer_text(code));
    return false;
}

} // namespace qv
