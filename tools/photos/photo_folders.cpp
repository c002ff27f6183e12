/*
 * Works out the destination folder, the place of the backup record and the short names that stand
 * for folders. Paths are handled as text, so a folder need not exist to be named.
 */
#include "tools/photos/photo_folders.h"

#include <filesystem>

#include "pdf/settings.h"

namespace qv::photos {

namespace fs = std::filesystem;

namespace {

// The folder's path without a final "/".
fs::path folder_path(const std::string& path)
{
    fs::path p = fs::path(path).lexically_normal();
    // "/home/a/Desktop/" has an empty last part, so its parent, "/home/a/Desktop", is taken; the
    // root stays as it is.
    if (!p.has_filename() && p.has_parent_path() && p != p.root_path())
        p = p.parent_path();
    return p;
}

} // namespace

std::string edited_pictures_folder(const std::string& home_folder)
{
    return (fs::path(home_folder) / edited_pictures).string();
}

std::string backup_record_file()
{
    const std::string& defaults = settings().defaults_file;
    // Given to keep_record, an empty path keeps the ledger in memory.
    if (defaults.empty())
        return {};
    return (fs::path(defaults).parent_path() / backup_record_name).string();
}

std::string folder_name(const std::string& path) { return folder_path(path).filename().string(); }

std::string folder_text(const std::string& path)
{
    const fs::path p = folder_path(path);
    const std::string name = p.filename().string();
    if (p == p.root_path() || !p.has_parent_path())
        return name.empty() ? p.string() : name;
    const fs::path parent = p.parent_path();
    // The root has no file name, so its path stands in: "/home" gives "home on /".
    const std::string parent_name = parent == parent.root_path() ? parent.string() : parent.filename().string();
    return name + " on " + parent_name;
}

} // namespace qv::photos
