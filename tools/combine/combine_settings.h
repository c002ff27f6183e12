#pragma once
// What the combine window hands to its run: the listed files in list order
// and the chosen mode.
#include <string>
#include <vector>

namespace qv::combine {

enum class combine_mode {
    plain,          // every file in list order
    odd_even,       // the first half of all pages alternating with the second half
    interleave,     // a page of the second file after every page of the first
    each_with_last, // each file joined with the last one, one output per file
};

// One row of the file list: the name shown and the file's full path.
struct combine_row {
    std::string name;
    std::string path;
};

struct combine_settings {
    std::vector<combine_row> rows;
    combine_mode mode = combine_mode::plain;
};

// The rows in ascending order of their names, letter case ignored (names
// that differ only in case keep capitals first); rows with equal names keep
// their order.
void sort_rows_by_name(std::vector<combine_row>& rows);

} // namespace qv::combine
