// The joined structure tree (/StructTreeRoot) of a combined output.
#include "tools/combine/combine_engine.h"

#include <algorithm>
#include <unordered_set>

#include "pdf/arrays.h"
#include "pdf/lexer.h"
#include "pdf/number_text.h"
#include "pdf/text_strings.h"
#include "pdf/toolkit.h"

namespace qv::combine {

namespace {

constexpr char cr = '\r';

// The entries of a dictionary's text as (key as written, value) pairs.
std::vector<std::pair<std::string, std::string>> dictionary_entries(const std::string& dictionary)
{
    // Text that is no dictionary, an empty string included, gives an empty list, so callers can
    // pass an absent map without a test. Keys keep their slash, which lets joined_structure_root
    // write them back unchanged.
    std::vector<std::pair<std::string, std::string>> entries;
    if (dictionary.compare(0, 2, "<<") != 0)
        return entries;
    for (const pdf_value_pair& pair : value_pairs(dictionary))
        if (pair.key.kind == pdf_token_kind::name)
            entries.emplace_back(dictionary.substr(pair.name.begin, pair.name.end - pair.name.begin),
                                 dictionary.substr(pair.value.begin, pair.value.end - pair.value.begin));
    return entries;
}

// Adds the entries whose key `to` does not hold yet.
void add_new_entries(std::vector<std::pair<std::string, std::string>>& to,
                     const std::vector<std::pair<std::string, std::string>>& entries)
{
    // The first input to define a key wins. As the list grows during the loop, a key repeated
    // within the new entries is also taken just once.
    for (const auto& entry : entries)
        if (std::none_of(to.begin(), to.end(), [&](const auto& held) { return held.first == entry.first; }))
            to.push_back(entry);
}

} // namespace

// Fills in_hand_structure_ with the input's own object numbers and keys; join_structure renumbers
// them later, so it has to run after this.
void combine_reader::read_structure()
{
    // Clearing the previous input's data first matters, because the early returns below leave root
    // at 0, which the other methods read as "no structure tree".
    in_hand_structure_ = input_structure{};
    input_structure& s = in_hand_structure_;
    // A root written in place is named by no element's /P: only a root of
    // its own is joined.
    const auto root = single_reference(dict_value(state.root_object, "StructTreeRoot"));
    if (!root || root->number <= 0)
        return;
    const std::string tree = held_value(reference_text(*root));
    if (tree.compare(0, 2, "<<") != 0)
        return;
    s.root = root->number;
    s.kids = dict_value(tree, "K");
    s.role_map = held_value(dict_value(tree, "RoleMap"));
    s.class_map = held_value(dict_value(tree, "ClassMap"));
    s.mark_info = held_value(dict_value(state.root_object, "MarkInfo"));
    // The parent tree (a number tree) and the ID tree (a name tree) read
    // flat, each node once.
    std::unordered_set<long> met;
    // Walks a tree with a stack of its own instead of recursion, so a deep tree cannot exhaust the
    // call stack. Leaf pairs go to the given callback in tree order.
    const auto leaves = [&](const std::string& top, const char* pairs_key, const auto& take) {
        std::vector<std::string> nodes{top};
        while (!nodes.empty()) {
            const std::string value = nodes.back();
            nodes.pop_back();
            // The insert both tests and marks the node, so a kid that refers back to an ancestor
            // ends there instead of looping. Nodes written in place have no number and are read
            // without this test.
            if (const auto one = single_reference(value); one && !met.insert(one->number).second)
                continue;
            const std::string node = held_value(value);
            const std::string pairs = held_value(dict_value(node, pairs_key));
            const std::vector<std::string_view> items = array_items(pairs);
            // Keys and values alternate; a last key without a value is left out by the k + 1 test.
            for (std::size_t k = 0; k + 1 < items.size(); k += 2)
                take(std::string(items[k]), std::string(items[k + 1]));
            const std::string kid_list = held_value(dict_value(node, "Kids"));
            const std::vector<std::string_view> kids = array_items(kid_list);
            // Pushed from last to first, so that the first kid is on top of the stack and is read
            // next.
            for (auto kid = kids.rbegin(); kid != kids.rend(); ++kid)
                nodes.emplace_back(*kid);
        }
    };
    long highest = -1;
    const std::string parent_tree = dict_value(tree, "ParentTree");
    if (!parent_tree.empty())
        leaves(parent_tree, "Nums", [&](const std::string& key, const std::string& value) {
            const long number = integer_value(key);
            if (number < 0)
                return;
            s.parent_tree.emplace_back(number, value);
            highest = std::max(highest, number);
        });
    const std::string ids = dict_value(tree, "IDTree");
    if (!ids.empty())
        leaves(ids, "Names", [&](const std::string& key, const std::string& value) { s.ids.emplace_back(key, value); });
    // The declared next key may be missing or too low. With keys 0, 1 and 4 and a declared 3 the
    // result is 5; without keys, highest stays -1 and the result is at least 0. A lower value
    // would let the next input's keys overlap these.
    s.next_key = std::max(highest + 1, integer_value(held_value(dict_value(tree, "ParentTreeNextKey"))));
}

// Puts the values that can hold references into one array text, still with the input's own
// numbers. The ID strings themselves are left out, as they are keys and refer to nothing.
std::string combine_reader::structure_names() const
{
    const input_structure& s = in_hand_structure_;
    std::string names = "[" + s.kids + " " + s.role_map + " " + s.class_map + " ";
    for (const auto& [key, value] : s.parent_tree)
        names += value + " ";
    for (const auto& [key, value] : s.ids)
        names += value + " ";
    return names + "]";
}

// Appends the input read last to structure_, the tree shared by all inputs; joined_structure_root
// writes it out after the last one.
void combine_reader::join_structure()
{
    input_structure& s = in_hand_structure_;
    if (s.root == 0)
        return;
    // The first tagged input's root takes the joined root's number; the
    // keys of each input follow those of the inputs before it.
    if (structure_.root == 0) {
        // root is 0 only during the call and is put back right after it, since the code below and
        // with_moved_structure_keys take 0 to mean an untagged input.
        const long own = s.root;
        s.root = 0; // new_number gives the root its own number once
        structure_.root = new_number(own);
        s.root = own;
        structure_.mark_info = renumber_value(s.mark_info, *this);
    }
    // Without a usable number this input joins nothing. With the joined root back at 0, the next
    // tagged input is tried as the first.
    if (structure_.root <= 0) {
        structure_.root = 0;
        s.root = 0;
        return;
    }
    // If the inputs before left next_key at 5 and this one needs 3, its offset is 5, its key 2
    // becomes 7 and next_key moves on to 8.
    s.offset = structure_.next_key;
    structure_.next_key += s.next_key;
    // /K may be an array or a single kid: an array is spread into its items, so the joined list
    // does not nest one array per input.
    const std::string kids = renumber_value(s.kids, *this);
    if (kids.compare(0, 1, "[") == 0) {
        for (const std::string_view kid : array_items(kids))
            structure_.kids.emplace_back(kid);
    } else if (!kids.empty()) {
        structure_.kids.push_back(kids);
    }
    for (const auto& [key, value] : s.parent_tree)
        structure_.parent_tree.emplace_back(key + s.offset, renumber_value(value, *this));
    add_new_entries(structure_.role_map, dictionary_entries(renumber_value(s.role_map, *this)));
    add_new_entries(structure_.class_map, dictionary_entries(renumber_value(s.class_map, *this)));
    std::vector<std::pair<std::string, std::string>> ids;
    for (const auto& [key, value] : s.ids)
        ids.emplace_back(key, renumber_value(value, *this));
    add_new_entries(structure_.ids, ids);
}

// Shifts an object's parent tree keys by the same offset that join_structure gave the tree's own
// keys; without it the object would look up another input's entry. An empty result means that the
// text needs no change.
std::optional<std::string> combine_reader::with_moved_structure_keys(std::string_view text) const
{
    const long offset = in_hand_structure_.offset;
    if (offset == 0 || in_hand_structure_.root == 0 || text.find("/StructParent") == std::string_view::npos)
        return std::nullopt;
    std::string moved(text);
    bool any = false;
    for (const char* key : {"StructParents", "StructParent"}) {
        // Searched anew for each key, because replacing 9 by 14 lengthens the text and would make
        // earlier positions wrong.
        const auto entry = find_own_dict_entry(moved, key);
        if (!entry)
            continue;
        const std::string value = moved.substr(entry->value.begin, entry->value.end - entry->value.begin);
        // Only a plain run of digits is moved; a negative number or a reference stays as written.
        if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos)
            continue;
        moved.replace(entry->value.begin, entry->value.end - entry->value.begin, integer_text(integer_value(value) + offset));
        any = true;
    }
    if (!any)
        return std::nullopt;
    return moved;
}

std::string combine_reader::joined_structure_root() const
{
    // A number tree must list its keys in ascending order, while an input's pairs may come in
    // another. The sort works on a copy, as this method is const.
    std::vector<std::pair<long, std::string>> parent_tree = structure_.parent_tree;
    std::stable_sort(parent_tree.begin(), parent_tree.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string root = std::to_string(structure_.root) + " 0 obj" + cr + "<</Type /StructTreeRoot /K " +
                       array_text(structure_.kids) + " /ParentTree <</Nums [";
    for (const auto& [key, value] : parent_tree)
        root += std::to_string(key) + " " + value + " ";
    root += "]>> /ParentTreeNextKey " + std::to_string(structure_.next_key);
    const auto dictionary = [](const std::vector<std::pair<std::string, std::string>>& entries) {
        std::string text = "<<";
        for (const auto& [key, value] : entries)
            text += key + " " + value + " ";
        return text + ">>";
    };
    // The optional maps are written only when some input supplied entries; /K and /ParentTree are
    // written even when empty.
    if (!structure_.role_map.empty())
        root += " /RoleMap " + dictionary(structure_.role_map);
    if (!structure_.class_map.empty())
        root += " /ClassMap " + dictionary(structure_.class_map);
    if (!structure_.ids.empty()) {
        std::vector<std::pair<std::string, std::string>> ids = structure_.ids;
        // A name tree's leaf lists its names in order of their bytes.
        std::stable_sort(ids.begin(), ids.end(),
                         [](const auto& a, const auto& b) { return string_bytes(a.first) < string_bytes(b.first); });
        root += " /IDTree <</Names [";
        for (const auto& [key, value] : ids)
            root += key + " " + value + " ";
        root += "]>>";
    }
    return root + ">>" + cr + "endobj";
}

} // namespace qv::combine
