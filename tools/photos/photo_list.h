#pragma once
// The photo list of a home folder: every entry whose name ends in jpg, tif or
// png (any letter case), in name order. Folders and "Copy of" files with such
// names are listed like photos; the loader refuses what is no picture.
#include <string>
#include <vector>

namespace qv::photos {

std::vector<std::string> list_photos(const std::string& folder);

// "<count> pictures available."
std::string pictures_available_message(std::size_t count);

} // namespace qv::photos
