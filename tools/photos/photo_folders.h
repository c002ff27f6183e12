#pragma once
// Folders of photo preparation: where the window starts and how a folder is
// named in its text areas.
#include <string>

namespace qv::photos {

inline constexpr const char* edited_pictures = "Edited Pictures";
// The destination folder a home folder gives: its "Edited Pictures".
std::string edited_pictures_folder(const std::string& home_folder);

// The record of the window's own backups, in the data folder beside
// defaults.txt, so that it outlives the window; "" while the data folder is unknown.
inline constexpr const char* backup_record_name = "photo_backups.txt";
std::string backup_record_file();

// The last part of a path ("Desktop" for "/home/a/Desktop").
std::string folder_name(const std::string& path);

// "<name> on <parent's name>"; the name alone for a folder without a parent.
std::string folder_text(const std::string& path);

} // namespace qv::photos
