#include "tools/photos/photo_list.h"

#include <algorithm>
#include <filesystem>

#include "pdf/text_utils.h"

namespace qv::photos {

std::vector<std::string> list_photos(const std::string& folder)
{
    namespace fs = std::filesystem;
    static const file_type listed{"photo list", {".jpg", ".tif", ".png"}, "", "", "", ""};
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Regular files only (a link is taken for the file it names): opening
        // a FIFO or a device named .jpg would hold the window for good.
        std::error_code type_ec;
        if (listed.matches(name) && it->is_regular_file(type_ec))
            names.push_back(name);
    }
    // Linux lists a folder in no particular order: the list is in name order.
    std::sort(names.begin(), names.end());
    std::vector<std::string> paths;
    paths.reserve(names.size());
    for (const auto& name : names)
        paths.push_back((fs::path(folder) / name).string());
    return paths;
}

std::string pictures_available_message(std::size_t count)
{
    return std::to_string(count) + " pictures available.";
}

} // namespace qv::photos
