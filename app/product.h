#pragma once
#include <string>

namespace qv {

// "Qiv Vorn": the first part of the window title and the name of the data folder.
std::string product_title();

// The one-line maker's notice shown in the footer of the windows.
std::string copyright_notice();

// "1.0.0" from the build's version numbers.
std::string build_version_text();

// The main window's title: "Qiv Vorn Utilities - Version : 1.0.0", or
// " Utilities - Beta Version : " for a build that is not a release.
std::string main_window_title(const std::string& product, const std::string& version, bool release);

// Whether this build is a release build.
bool is_release_build();

} // namespace qv
