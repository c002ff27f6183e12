/*
 * Builds the name, notice, version and title texts from fixed strings and the QV_ build constants.
 */
#include "app/product.h"

namespace qv {

// resolve_data_folder uses this text as the folder name, so changing it changes where settings are
// looked for.
std::string product_title() { return "Qiv Vorn"; }

std::string copyright_notice() { return "\xC2\xA9 Qiv Vorn"; }

std::string build_version_text()
{
    return std::to_string(QV_VERSION_MAJOR) + "." + std::to_string(QV_VERSION_MINOR) + "." +
           std::to_string(QV_VERSION_PATCH);
}

std::string main_window_title(const std::string& product, const std::string& version, bool release)
{
    return product + (release ? " Utilities - Version : " : " Utilities - Beta Version : ") + version;
}

bool is_release_build() { return QV_RELEASE != 0; }

} // namespace qv
