#pragma once
// Incremental updates for test documents: a classic section appended to a
// file that ends with a classic table, as editors save their changes.
#include <map>
#include <string>
#include <vector>

namespace qvtest {

// One classic table entry line: 10-digit offset, 5-digit generation, kind, line end.
std::string entry(long offset, int generation, char kind, const std::string& line_end = " \n");

// Appends an incremental update (classic section) to a file that ends with a
// classic table: the objects given replace or add, the numbers in `freed` are freed.
std::string append_update(const std::string& base, const std::map<long, std::string>& objects,
                          const std::vector<long>& freed = {});

} // namespace qvtest
