#pragma once
// Page lists: the page numbers and ranges a user types ("1,5-7,10") or a
// keyword ("Odd", "Even", "All", "Right,Left", "Bottom,Top"), expanded once
// per document into a lookup, so that choosing the pages of a long document
// never searches a text per page.
#include <string>
#include <unordered_set>

namespace qv {

// The list of pages that a text selects in a document of page_count pages:
// "" for an empty text, otherwise "," followed by each entry and a ",".
// A range never runs past the last page.
std::string expand_page_list(const std::string& text, long long page_count);

// The pages an expanded list names: page n is chosen exactly when ",n," stands
// in the list (an entry that is not a plain page number chooses nothing).
class page_lookup {
public:
    page_lookup() = default;
    explicit page_lookup(const std::string& expanded_list);

    bool contains(long long page) const { return pages_.count(page) != 0; }
    bool empty() const { return pages_.empty(); }

private:
    std::unordered_set<long long> pages_;
};

} // namespace qv
