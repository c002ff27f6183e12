/*
 * Sorts the rows of the file list by name with a two-step comparison: folded letters decide first,
 * and the raw bytes only break ties.
 */
#include "tools/combine/combine_settings.h"

#include <algorithm>

namespace qv::combine {
namespace {

// Folds ASCII letters only; other bytes, such as those of UTF-8 sequences, compare unchanged.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool name_before(const std::string& a, const std::string& b)
{
    const bool folded_less = std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                                          [](char x, char y) { return lower(x) < lower(y); });
    const bool folded_greater = std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(),
                                                             [](char x, char y) { return lower(x) < lower(y); });
    if (folded_less || folded_greater)
        return folded_less;
    // Reached when the folded names are equal: "A.pdf" precedes "a.pdf" because 65 is below 97.
    return a < b;
}

} // namespace

void sort_rows_by_name(std::vector<combine_row>& rows)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [](const combine_row& a, const combine_row& b) { return name_before(a.name, b.name); });
}

} // namespace qv::combine
