#pragma once
// Folders of photo preparation: where the window starts and how a folder is
// named in its text areas.
#include <string>

namespace qv::photos {

inline constexpr const char* edited_pictures = "Edited Pictures";

// The user's desktop folder, or the home folder when there is none.
std::string desktop_folder();

// The last part of a path ("Desktop" for "/home/a/Desktop").
std::string folder_name(const std::string& path);

// "<name> on <parent's name>"; the name alone for a folder without a parent.
std::string folder_text(const std::string& path);

} // namespace qv::photos
