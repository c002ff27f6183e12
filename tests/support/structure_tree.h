#pragma once
// Whose content each page's marks are, read back through a document's
// structure tree as qpdf reads the file (`qpdf --json=2`): the parent tree
// entry of each page's /StructParents and of each of its annotations'
// /StructParent, followed to the structure elements it names.
#include <string>
#include <vector>

namespace qvtest {

// Per page (from 1, in page-tree order): the /T of each element the page's
// marked content belongs to (its /StructParents entry of /ParentTree, in
// order), then that of each annotation's element (its /StructParent entry),
// each as "?" where the element is not reached from /StructTreeRoot /K or
// the entry names no element. A page without either lists nothing.
std::vector<std::vector<std::string>> structure_owners(const std::string& path);

// Whether the catalog names a /StructTreeRoot and /MarkInfo.
struct tagged_catalog {
    bool tree = false;
    bool mark_info = false;
};
tagged_catalog tagging_of(const std::string& path);

} // namespace qvtest
