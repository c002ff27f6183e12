#include "app/settings_files.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <QStandardPaths>
#include <QString>

#include "app/product.h"
#include "pdf/dialogs.h"
#include "pdf/settings.h"
#include "pdf/text_utils.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// The whole file as bytes; nothing when it is no readable regular file.
std::optional<std::string> read_whole_file(const std::string& path)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

// The text between the n-th ":" and the next one (field 0 is before the first).
std::string colon_field(const std::string& line, int n)
{
    std::size_t start = 0;
    for (int i = 0; i < n; ++i) {
        const std::size_t colon = line.find(':', start);
        if (colon == std::string::npos)
            return {};
        start = colon + 1;
    }
    const std::size_t end = line.find(':', start);
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

} // namespace

bool same_text_ignoring_case(const std::string& a, const std::string& b)
{
    return QString::fromUtf8(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
}

std::string application_data_root()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString();
}

std::optional<data_files> resolve_data_folder(const std::string& application_data_root)
{
    if (application_data_root.empty())
        return std::nullopt;
    const fs::path folder = fs::path(application_data_root) / product_title();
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
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = line.find('|', start);
        const std::string item = line.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        const std::size_t tilde = item.find('~');
        const std::string key = item.substr(0, tilde);
        std::string value;
        if (tilde != std::string::npos) {
            const std::size_t next = item.find('~', tilde + 1);
            value = item.substr(tilde + 1, next == std::string::npos ? std::string::npos : next - tilde - 1);
        }
        if (same_text_ignoring_case(key, "ignore_bookmarks"))
            prefs.ignore_bookmarks = digit_to_bool(value);
        else if (same_text_ignoring_case(key, "view_imposed"))
            prefs.open_when_done = digit_to_bool(value);
        else if (same_text_ignoring_case(key, "pref_unit") && !value.empty())
            prefs.unit = value;
        if (bar == std::string::npos)
            return prefs;
        start = bar + 1;
    }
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
        store();
        current_is_sheet = same_text_ignoring_case(colon_field(line, 2), "sheet");
        current_name = name;
        (current_is_sheet ? presets.sheet_names : presets.plate_names).push_back(name);
        record = line;
    }
    store();
    return presets;
}

void load_size_records()
{
    auto& s = settings();
    std::error_code ec;
    if (s.defaults_file.empty() || !fs::exists(s.defaults_file, ec))
        return;
    const auto bytes = read_whole_file(s.defaults_file);
    if (!bytes) {
        show_message("Unable to open defaults folder");
        return;
    }
    size_presets presets = read_size_records(*bytes);
    s.sheet_preset_names = std::move(presets.sheet_names);
    s.sheet_preset_records = std::move(presets.sheet_records);
    s.plate_preset_names = std::move(presets.plate_names);
    s.plate_preset_records = std::move(presets.plate_records);
}

} // namespace qv
