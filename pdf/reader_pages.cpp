// The page tree, inherited page attributes and page boxes.
#include "pdf/reader.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>

#include "pdf/arrays.h"
#include "pdf/dialogs.h"
#include "pdf/filters.h"
#include "pdf/lexer.h"
#include "pdf/number_text.h"
#include "pdf/output.h"
#include "pdf/page_form.h"
#include "pdf/settings.h"
#include "pdf/text_utils.h"
#include "pdf/toolkit.h"

namespace qv {

namespace {

// A rectangle with its corners as lower-left and upper-right: [612 792 0 0]
// becomes [0 0 612 792], each number keeping its text. A rectangle already in
// that order stays as it is. A value that is no array of four numbers is no
// box ("", as if the key were absent): its text would otherwise be written
// into a form's /BBox.
std::string normalized_box(const std::string& box)
{
    if (box.empty() || box.front() != '[')
        return {};
    pdf_lexer lexer(box, 1);
    int numbers = 0;
    for (pdf_token t = lexer.next(); t.kind != pdf_token_kind::array_close; t = lexer.next())
        if (t.kind != pdf_token_kind::number || ++numbers > 4)
            return {};
    if (numbers != 4 || !trim_white(box.substr(lexer.position())).empty())
        return {};
    std::vector<std::string> f = fields(without_chars(box, "[]"));
    if (f.size() != 4)
        return box;
    const bool swap_x = number_value(f[0]) > number_value(f[2]);
    const bool swap_y = number_value(f[1]) > number_value(f[3]);
    if (!swap_x && !swap_y)
        return box;
    if (swap_x)
        std::swap(f[0], f[2]);
    if (swap_y)
        std::swap(f[1], f[3]);
    return "[" + f[0] + " " + f[1] + " " + f[2] + " " + f[3] + "]";
}

// Whether a page attribute is a box (media, crop, bleed, trim, art).
bool is_box_key(const std::string& key) { return key.size() > 3 && key.compare(key.size() - 3, 3, "Box") == 0; }

// Whether a value begins as a number, as a reference does.
bool may_be_reference(const std::string& value)
{
    return !value.empty() &&
           ((value[0] >= '0' && value[0] <= '9') || value[0] == '+' || value[0] == '-' || value[0] == '.');
}

// What dict_value(text, key) gives, from the entries already read from text.
std::string entry_value(const std::string& text, const pdf_dict_entries& entries, const std::string& key)
{
    if (equals_ignoring_case(key, "obj"))
        return dict_value(text, key);
    const auto entry = entries.find(text, key);
    return entry ? clean_value(std::string_view(text).substr(entry->value.begin, entry->value.end - entry->value.begin))
                 : std::string();
}

} // namespace

// ---------------------------------------------------------------------------
// Page list and page boxes

std::optional<std::vector<pdf_reference>> pdf_reader::node_kids(const std::string& node)
{
    std::string kids = dict_value(node, "Kids");
    if (const auto held = single_reference(kids))
        kids = dict_value(object_text(held->number, false), "obj");
    if (kids.empty() || kids[0] != '[')
        return std::nullopt;
    std::vector<pdf_reference> found;
    // Room for as many kids as the list has letters R, each a reference's at most.
    found.reserve(static_cast<std::size_t>(std::count(kids.begin(), kids.end(), 'R')));
    each_array_item(kids, [&](std::string_view item) {
        if (const auto kid = single_reference(item))
            found.push_back(*kid);
        else
            ++state.unreadable_pages; // a kid that is no reference: nothing to read
    });
    return found;
}

std::vector<long> pdf_reader::destination_tree_leaves()
{
    auto& s = state;
    const std::string catalog = get_object(integer_value(s.root_object));
    std::string dests = trim_white(clean_spaces(dict_value(catalog, "Dests")));
    if (dests.empty()) {
        // The name dictionary, held in an object of its own or written in place.
        std::string names = dict_value(catalog, "Names");
        if (const auto holder = single_reference(names))
            names = get_object(holder->number);
        dests = dict_value(names, "Dests");
    }
    const long root = integer_value(dests);

    // The leaves, level by level, in the tree's left-to-right order; a node
    // met twice is not walked again.
    struct node {
        long number;
        bool leaf;
    };
    std::vector<node> leaves;
    if (root > 0) {
        std::unordered_set<long> seen{root};
        std::vector<node> level{{root, false}};
        while (true) {
            std::vector<node> next;
            bool any_kids = false;
            for (const node& item : level) {
                if (item.leaf) {
                    next.push_back(item);
                    continue;
                }
                const std::string text = get_object(item.number);
                const std::string kids = dict_value(text, "Kids");
                if (kids.empty()) {
                    next.push_back({integer_value(trim_white(text)), true});
                    continue;
                }
                any_kids = true;
                for (const pdf_reference& kid : array_references(kids))
                    if (seen.insert(kid.number).second)
                        next.push_back({kid.number, false});
            }
            level.swap(next);
            if (!any_kids)
                break;
        }
        leaves = level;
    }
    std::vector<long> numbers;
    for (const node& leaf : leaves)
        numbers.push_back(leaf.number);
    return numbers;
}

namespace {

// What the page-tree walk asks of a kid that is no node: its own value is a
// dictionary, and no stream's.
bool page_shaped(std::string_view text, const pdf_object_layout& layout)
{
    return !layout.value.empty() && text.compare(layout.value.begin, 2, "<<") == 0 && !layout.stream;
}

} // namespace

std::vector<pdf_reference> pdf_reader::page_tree_leaves(const std::string& root, std::vector<bool>* unjudged)
{
    // Depth first, each node's kids in order, so the pages come out in
    // document order at any depth. A kid that is missing, that is no
    // dictionary, or that is a node met before (a loop, or a subtree listed
    // twice) is a page that cannot be read; a page listed again is a page again.
    reached_reading_step(reading_step::page_tree);
    auto& s = state;
    s.unreadable_pages = 0;
    s.sizeless_page = 0;
    s.page_tree_read = false;
    std::vector<pdf_reference> pages;
    if (unjudged)
        unjudged->clear();
    std::unordered_set<long>& nodes = page_nodes_;
    nodes.clear();
    std::optional<std::vector<pdf_reference>> root_kids = node_kids(root);
    if (!root_kids)
        return pages;
    s.page_tree_read = true;
    // The pages met so far, by index position (a bit each); a page under a
    // number the index does not list is held by its number.
    std::vector<bool> leaf_slots(s.object_nos.size());
    // Of those, the ones listed unjudged (each under a number the index lists).
    std::vector<bool> unjudged_slots(unjudged ? s.object_nos.size() : 0);
    std::unordered_set<long> leaves_unlisted;
    const auto leaf_slot = [&](long n) { return s.position_of(n); };
    const auto is_leaf = [&](long n) {
        const long k = leaf_slot(n);
        return k >= 0 ? static_cast<bool>(leaf_slots[static_cast<std::size_t>(k)]) : leaves_unlisted.count(n) > 0;
    };
    const auto add_leaf = [&](long n) {
        if (const long k = leaf_slot(n); k >= 0)
            leaf_slots[static_cast<std::size_t>(k)] = true;
        else
            leaves_unlisted.insert(n);
    };
    const auto list_page = [&](pdf_reference page, bool judged) {
        pages.push_back(page);
        if (unjudged)
            unjudged->push_back(!judged);
    };
    // A flat tree's root lists every page: its list is not doubled past its end.
    pages.reserve(root_kids->size());
    if (unjudged)
        unjudged->reserve(root_kids->size());
    if (const auto header = read_object_header(root))
        nodes.insert(header->number);
    struct level {
        std::vector<pdf_reference> kids;
        std::size_t next = 0;
    };
    std::vector<level> stack;
    stack.push_back({std::move(*root_kids)});
    std::string unpacked;
    while (!stack.empty()) {
        if (stack.back().next == stack.back().kids.size()) {
            stack.pop_back();
            continue;
        }
        const pdf_reference kid = stack.back().kids[stack.back().next++];
        if (is_leaf(kid.number)) {
            const long k = leaf_slot(kid.number);
            list_page(kid, !unjudged || k < 0 || !unjudged_slots[static_cast<std::size_t>(k)]);
            continue;
        }
        if (nodes.count(kid.number)) {
            ++s.unreadable_pages;
            continue;
        }
        const pdf_object_layout* found = nullptr;
        const std::string_view text = object_in_place(kid.number, unpacked, found);
        // A page's dictionary rarely holds the letters of /Kids at all (nor
        // a "#" that could spell them): then it is no node, without lexing it again.
        const auto may_have_kids = [](std::string_view t) {
            return t.find("Kids") != std::string_view::npos || t.find('#') != std::string_view::npos;
        };
        // Where the read found no layout (an object unpacked from a stream,
        // or one read before), such a kid is judged where get_pages reads
        // the page whole, not read whole here as well.
        if (unjudged && !found && !text.empty() && !may_have_kids(text) && leaf_slot(kid.number) >= 0) {
            add_leaf(kid.number);
            unjudged_slots[static_cast<std::size_t>(leaf_slot(kid.number))] = true;
            list_page(kid, false);
            continue;
        }
        const pdf_object_layout layout = found ? *found : read_object_layout(text);
        // A stream's dictionary is neither a page nor a node.
        if (!page_shaped(text, layout)) {
            ++s.unreadable_pages;
            continue;
        }
        const pdf_span value = layout.value; // the own value, as own_value reads it
        if (!may_have_kids(text.substr(value.begin, value.end - value.begin)) || !find_dict_entry(text, value, "Kids")) {
            add_leaf(kid.number);
            list_page(kid, true);
            continue;
        }
        nodes.insert(kid.number);
        std::optional<std::vector<pdf_reference>> below = node_kids(std::string(text));
        if (!below) {
            ++s.unreadable_pages;
            continue;
        }
        stack.push_back({std::move(*below)});
    }
    return pages;
}

std::string pdf_reader::page_tree_problem() const
{
    const std::string name = file_name_of(state.pdf_in);
    if (!state.page_tree_read)
        return name + ": the page tree cannot be read.";
    if (state.unreadable_pages > 0)
        return name + ": " + std::to_string(state.unreadable_pages) + " pages of the page tree cannot be read.";
    return page_size_problem();
}

std::string pdf_reader::page_size_problem() const
{
    if (state.sizeless_page == 0)
        return {};
    return "Page " + std::to_string(state.sizeless_page) + " has no page size.";
}

void pdf_reader::get_pages(const std::string& root)
{
    auto& s = state;
    // The pages the walk could list without reading them whole are judged
    // here, where each page is read whole for its boxes.
    std::vector<bool> unjudged;
    const std::vector<pdf_reference> page_references = page_tree_leaves(root, &unjudged);
    s.diff_size = false;
    s.pages.clear();
    s.page_dim.clear();
    const long step = std::max(1, settings().progress_step);
    progress().progress_maximum(static_cast<long>(page_references.size()) - 1);
    progress().progress_value(0, false);
    std::string reference_width;
    std::string reference_height;
    number_positions first_listed; // a page listed again is measured once
    // Each page's content is walked while the box lookups hold the page,
    // not read again for it after; page forms walk it as they read the streams.
    const bool walk = analysis_reads() != page_reading::page_forms;
    // A tool that numbers new objects after what pages name asks it here, of the page held.
    const bool name = analysis_reads() == page_reading::named_numbers;
    long named_highest = 0;
    s.pages.reserve(page_references.size());
    s.page_dim.reserve(page_references.size());
    for (std::size_t i = 0; i < page_references.size(); ++i) {
        if (static_cast<long>(i) % step == 0)
            progress().progress_value(static_cast<long>(i), true);
        const long number = page_references[i].number;
        const long first = first_listed.find(number);
        if (first < 0 && unjudged[i] && !hold_page_judged(number)) {
            ++s.unreadable_pages;
            continue;
        }
        // Its place among the pages: a kid that is no page takes none.
        const std::size_t at = s.pages.size();
        std::string box = first >= 0 ? std::string(s.page_dim[static_cast<std::size_t>(first)]) : get_dimension(number);
        if (first < 0) {
            first_listed.insert(number, static_cast<long>(at), at + 1);
            if (!last_box_had_media_ && s.sizeless_page == 0)
                s.sizeless_page = static_cast<long>(at) + 1;
            if (walk || name) {
                const std::string contents = own_page_value(number, "Contents");
                // The streams first: highest_named_number then finds each read already.
                content_streams(number, contents);
                if (name)
                    named_highest = std::max(named_highest, highest_named_number(number, contents));
            }
        }
        s.pages.push_back(page_references[i]);
        // The same box text as the page before gives the same size.
        if (!s.diff_size && !(at > 0 && box == s.page_dim.back())) {
            const std::vector<std::string> f = fields(box);
            auto value = [&](std::size_t k) { return k < f.size() ? number_value(f[k]) : 0.0; };
            const std::string width = fixed_number_text((value(2) - value(0)) / 72 * 25.4, 2);
            const std::string height = fixed_number_text((value(3) - value(1)) / 72 * 25.4, 2);
            if (at == 0) {
                reference_width = width;
                reference_height = height;
            } else if (width != reference_width || height != reference_height) {
                s.diff_size = true;
            }
        }
        s.page_dim.push_back(std::move(box));
    }
    contents_walked_ = walk;
    pages_named_highest_ = name ? std::optional<long>(named_highest) : std::nullopt;
}

std::string pdf_reader::unrotated_box(long n)
{
    const std::string crop = get_page_dimension(n, "CropBox");
    const std::string bleed = get_page_dimension(n, "BleedBox");
    const std::string media = get_page_dimension(n, "MediaBox");
    last_box_had_media_ = !media.empty();
    // Pages of one document mostly share their boxes: the last result serves the same three.
    if (!box_memo_ || crop != last_box_inputs_[0] || bleed != last_box_inputs_[1] || media != last_box_inputs_[2]) {
        last_box_result_ = clean_spaces(without_chars(intersect_boxes(crop, bleed, media), "[]"));
        last_box_inputs_[0] = crop;
        last_box_inputs_[1] = bleed;
        last_box_inputs_[2] = media;
        box_memo_ = true;
    }
    return last_box_result_;
}

std::string pdf_reader::get_dimension(long n)
{
    const std::string box = unrotated_box(n);
    const double rotation = number_value(get_page_dimension(n, "Rotate"));
    // Only a whole number can be a quarter turn; a huge one is no page's rotation.
    const bool whole = rotation == std::trunc(rotation) && std::fabs(rotation) < 1e9;
    const long turn = whole ? quarter_turn(static_cast<long>(rotation)) : 0;
    if (turn != 90 && turn != 270)
        return box;
    const std::vector<std::string> f = fields(box);
    auto value = [&](std::size_t k) { return k < f.size() ? number_value(f[k]) : 0.0; };
    const double x1 = value(0), y1 = value(1), x2 = value(2), y2 = value(3);
    return plain_number_text(y1) + " " + plain_number_text(x1) + " " + plain_number_text(y1 + (y2 - y1)) + " " +
           plain_number_text(x1 + (x2 - x1));
}

std::vector<pdf_reader::inherited_attribute> pdf_reader::inherited_attributes(const std::string& page,
                                                                             const pdf_dict_entries& entries)
{
    static const char* const inheritable_keys[] = {"MediaBox", "CropBox", "Resources", "Rotate"};
    std::vector<inherited_attribute> attributes;
    const std::optional<pdf_dict_entry> parent_entry = entries.find(page, "Parent");
    const long parent =
        parent_entry ? integer_value(field(std::string(parent_entry->value.of(page)), 1)) : 0;
    if (parent <= 0)
        return attributes;
    for (const char* key : inheritable_keys) {
        inherited_attribute a{key, entries.find(page, key), false, {}};
        const std::string_view own = a.own ? a.own->value.of(page) : std::string_view();
        // A box that is no box counts as absent: the inherited one takes its place.
        a.gives_way = own.empty() || (is_box_key(key) && stated_box(std::string(own)).empty());
        if (a.gives_way)
            a.value = inherited_value(parent, key);
        attributes.push_back(std::move(a));
    }
    return attributes;
}

std::string pdf_reader::with_inherited_attributes(const std::string& page)
{
    std::string out = page;
    for (const inherited_attribute& a : inherited_attributes(page, pdf_dict_entries(page))) {
        if (!a.gives_way)
            continue;
        if (a.own && !a.own->value.empty())
            out = dict_remove_key(out, a.key);
        if (!a.value.empty())
            out = dict_add_key(out, a.key, a.value);
    }
    return out;
}

std::string pdf_reader::names_with_inherited_attributes(const std::string& page)
{
    const pdf_dict_entries entries(page);
    const std::vector<inherited_attribute> attributes = inherited_attributes(page, entries);
    const std::optional<pdf_dict_entry> parent = entries.find(page, "Parent");
    std::string names = "[";
    for (const pdf_dict_entry& entry : entries.all()) {
        const bool replaced = (parent && parent->key.begin == entry.key.begin) ||
                              std::any_of(attributes.begin(), attributes.end(), [&](const inherited_attribute& a) {
                                  return a.gives_way && a.own && a.own->key.begin == entry.key.begin;
                              });
        if (!replaced)
            names.append(entry.value.of(page)).append(" ");
    }
    for (const inherited_attribute& a : attributes)
        if (a.gives_way)
            names.append(a.value).append(" ");
    names += "]";
    return names;
}

// The value of `key` on node `start` or on its nearest ancestor through
// /Parent; "" when none has it. What each node leads to is kept, so pages that
// inherit from a large page-tree node do not read it again and again; a
// /Parent chain that loops ends with "".
std::string pdf_reader::inherited_value(long start, const std::string& key, bool start_is_page)
{
    // A handful of keys: found by comparing, without hashing the key on every lookup.
    // (A deque: a key added later never moves the memo in hand.)
    auto keyed = std::find_if(inherited_memo_.begin(), inherited_memo_.end(),
                              [&](const auto& entry) { return entry.first == key; });
    auto& memo = keyed != inherited_memo_.end() ? keyed->second
                                                : inherited_memo_.emplace_back(key, std::unordered_map<long, std::string>{}).second;
    std::vector<long> nodes; // the nodes passed, which are told the answer
    // The chain met so far: a short one is searched in place (no allocation:
    // every box lookup of every page passes here), a long one through a set.
    std::array<long, 17> chain; // filled as the chain is met
    std::size_t chain_size = 0;
    std::unordered_set<long> long_chain;
    auto first_visit = [&](long n) {
        if (long_chain.empty()) {
            const auto met = chain.begin() + static_cast<std::ptrdiff_t>(chain_size);
            if (std::find(chain.begin(), met, n) != met)
                return false;
            chain[chain_size++] = n;
            if (chain_size == chain.size())
                long_chain.insert(chain.begin(), chain.end());
            return true;
        }
        return long_chain.insert(n).second;
    };
    const bool box_key = is_box_key(key);
    std::string result;
    long current = start;
    bool node = !start_is_page;
    while (true) {
        if (node) {
            if (const auto it = memo.find(current); it != memo.end()) {
                result = it->second;
                break;
            }
        }
        if (!first_visit(current))
            break;
        if (node)
            nodes.push_back(current);
        const std::string* text = node ? &last_node_text_ : &last_page_text_;
        const pdf_dict_entries* entries = node ? &last_node_entries_ : &last_page_entries_;
        if (node && (current != last_node_ || last_node_ == 0)) {
            last_node_text_.assign(object_bytes(current, true));
            last_node_entries_.read(last_node_text_);
            // A node that cannot be read is asked for again, with its message, as before.
            last_node_ = last_node_text_.empty() ? 0 : current;
        } else if (!node) {
            hold_page(current);
        }
        // The entries of the page, and of the node met last, are read once for all their lookups.
        auto value_of = [&](const std::string& name) { return entry_value(*text, *entries, name); };
        result = value_of(key);
        // A box that is no box counts as absent where it stands: the lookup goes on up the tree.
        if (!result.empty() && box_key && stated_box(result).empty())
            result.clear();
        if (!result.empty())
            break;
        if (node) {
            const std::string parent = value_of("Parent");
            if (parent.empty())
                break;
            current = first_number(parent);
        } else {
            // A page's parent is read once for all its lookups.
            if (!last_page_parent_known_) {
                const std::string parent = value_of("Parent");
                last_page_parent_ = parent.empty() ? std::nullopt : std::optional<long>(first_number(parent));
                last_page_parent_known_ = true;
            }
            if (!last_page_parent_)
                break;
            current = *last_page_parent_;
        }
        node = true;
    }
    for (const long n : nodes)
        memo[n] = result;
    return result;
}

void pdf_reader::hold_page(long n)
{
    if (n == last_page_ && last_page_ != 0)
        return;
    last_page_ = n;
    last_page_text_.assign(object_bytes(n, true));
    last_page_entries_.read(last_page_text_);
    last_page_parent_known_ = false;
    last_page_is_page_.reset();
}

bool pdf_reader::hold_page_judged(long n)
{
    if (n == last_page_ && last_page_ != 0 && last_page_is_page_)
        return *last_page_is_page_;
    pdf_object_layout layout;
    if (n == last_page_ && last_page_ != 0) {
        layout = read_object_layout(last_page_text_);
    } else {
        last_page_ = n;
        last_page_text_.assign(object_bytes(n, true));
        last_page_entries_.read(last_page_text_, layout);
        last_page_parent_known_ = false;
    }
    last_page_is_page_ = page_shaped(last_page_text_, layout);
    return *last_page_is_page_;
}

void pdf_reader::walk_content_of(long n) { content_streams(n, own_page_value(n, "Contents")); }

std::string pdf_reader::own_page_value(long n, const std::string& key)
{
    if (n == 0 || n != last_page_)
        return dict_value(get_object(n), key);
    return entry_value(last_page_text_, last_page_entries_, key);
}

std::string pdf_reader::get_page_dimension(long n, const std::string& key)
{
    std::string value = inherited_value(n, key, true);
    if (is_box_key(key))
        return stated_box(std::move(value));
    // Only a value that begins as a number can be a reference.
    if (may_be_reference(value))
        value = resolved(value, true).value_or(std::string());
    return value;
}

std::string pdf_reader::stated_box(std::string value)
{
    if (may_be_reference(value))
        value = resolved(value, true).value_or(std::string());
    // Pages mostly repeat one box: the last one's answer serves again.
    if (value.empty() || value.front() != '[')
        return normalized_box(value);
    if (value.find('R') != std::string::npos)
        value = with_numbers_resolved(value);
    if (value != last_box_value_) {
        last_normalized_box_ = normalized_box(value);
        last_box_value_ = std::move(value);
    }
    return last_normalized_box_;
}

std::string pdf_reader::with_numbers_resolved(const std::string& array)
{
    // Each item that is a reference stands for the number its object holds.
    std::vector<std::string> numbers;
    for (const std::string_view item : array_items(array))
        numbers.push_back(resolved(std::string(item), true).value_or(std::string()));
    return array_text(numbers);
}

} // namespace qv
