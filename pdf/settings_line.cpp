/*
 * Cuts the line bar by bar and each piece at its tildes. Every bar yields one more item, so an
 * empty line still gives one item, with empty key and value.
 */
#include "pdf/settings_line.h"

namespace qv {

std::vector<settings_item> split_settings_line(std::string_view line)
{
    std::vector<settings_item> items;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = line.find('|', start);
        const std::string_view item = line.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
        const std::size_t tilde = item.find('~');
        settings_item parsed;
        parsed.key = std::string(item.substr(0, tilde));
        if (tilde != std::string_view::npos) {
            // Text from a second tilde on is dropped: "a~b~c" gives key "a" and value "b".
            const std::size_t next = item.find('~', tilde + 1);
            parsed.value = std::string(
                item.substr(tilde + 1, next == std::string_view::npos ? std::string_view::npos : next - tilde - 1));
        }
        items.push_back(std::move(parsed));
        if (bar == std::string_view::npos)
            return items;
        start = bar + 1;
    }
}

} // namespace qv
