#pragma once
// The one-line settings format of pref.txt and of the variable-data settings
// files: items joined by "|", each a key, "~" and a value.
#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct settings_item {
    std::string key;
    std::string value;
};

// The items of a settings line, in line order: split at every "|"; the key is
// the text before the first "~" (the whole item without one), the value the
// text between the first and the second "~" (empty without a "~"). Keys keep
// their letter case; readers compare them ignoring it.
std::vector<settings_item> split_settings_line(std::string_view line);

} // namespace qv
