#pragma once
// The photo list of a home folder: every regular file (or link to one) whose
// name ends in jpg, tif or png (any letter case), in name order. "Copy of"
// files with such names are listed like photos; folders, FIFOs and devices
// are not; the loader refuses what is no picture.
#include <string>
#include <vector>

namespace qv::photos {

std::vector<std::string> list_photos(const std::string& folder);

// "<count> pictures available."
std::string pictures_available_message(std::size_t count);

} // namespace qv::photos
