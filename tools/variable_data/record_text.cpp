/*
 * Expands a template in one pass from left to right: get_text finds a name's position among the
 * headings, record_field cuts that field out of the record, and the inserted text is not scanned
 * again for brackets.
 */
#include "tools/variable_data/record_text.h"

#include "pdf/toolkit.h"

namespace qv::variable {

std::string_view record_field(std::string_view record, std::size_t k)
{
    std::size_t start = 0;
    for (std::size_t i = 1; i < k; ++i) {
        const std::size_t tab = record.find('\t', start);
        if (tab == std::string_view::npos)
            return {};
        start = tab + 1;
    }
    // After the last field the find gives npos, and substr cuts the oversized count down to the
    // rest of the record.
    return record.substr(start, record.find('\t', start) - start);
}

std::string get_text(std::string_view cell, std::string_view record, std::string_view auto_text,
                     const std::vector<std::string>& head)
{
    std::string out;
    std::size_t pos = 0;
    while (pos < cell.size()) {
        const std::size_t open = cell.find('[', pos);
        // A missing "[" also leaves npos here, so the one test below covers both cases.
        const std::size_t close = open == std::string_view::npos ? open : cell.find(']', open + 1);
        if (close == std::string_view::npos) {
            out.append(cell.substr(pos));
            break;
        }
        out.append(cell.substr(pos, open - pos));
        const std::string_view name = cell.substr(open + 1, close - open - 1);
        if (equals_ignoring_case(name, "$auto")) {
            out.append(auto_text);
        } else {
            for (std::size_t k = 0; k < head.size(); ++k) {
                if (equals_ignoring_case(head[k], name)) {
                    // Headings count from 0 but fields from 1, hence k + 1.
                    out.append(record_field(record, k + 1));
                    break;
                }
            }
        }
        pos = close + 1;
    }
    return out;
}

} // namespace qv::variable
