// The merged optional content (layers) of a combined output.
#include "tools/combine/combine_engine.h"

#include <algorithm>
#include <initializer_list>
#include <set>
#include <utility>

#include "pdf/arrays.h"
#include "pdf/lexer.h"
#include "pdf/toolkit.h"

namespace qv::combine {

// Adds one input's layers to layers_, which gathers them over successive calls in input order.
// References are renumbered on the way in, so a group of one input cannot be mistaken for a group
// of another that had the same object number.
void combine_reader::collect_layers(const std::string& catalog)
{
    const std::string properties = held_value(dict_value(catalog, "OCProperties"));
    // An input without a properties dictionary ends here and leaves layers_ and kept_roots_ as
    // they were.
    if (properties.compare(0, 2, "<<") != 0)
        return;
    if (!first_pdf)
        layers_.later_input = true;
    // The items of a list, renumbered.
    const auto items = [this](const std::string& value) {
        // The views from array_items point into this text, so it stays in a local until each item
        // has been copied out.
        const std::string array = renumber_value(held_value(value), *this);
        std::vector<std::string> listed;
        for (const std::string_view item : array_items(array))
            listed.emplace_back(item);
        return listed;
    };
    const std::vector<std::string> groups = items(dict_value(properties, "OCGs"));
    const std::string defaults = held_value(dict_value(properties, "D"));
    // What the merged layers keep of these: the groups and the lists, and
    // of the first declaring input's the entries the merge does not write anew.
    static constexpr const char* lists[] = {"ON", "OFF", "Order", "RBGroups", "Locked"};
    // These values are added before renumbering, so kept_roots_ holds the input's own object
    // numbers. The blank keeps neighbouring values apart.
    kept_roots_ += held_value(dict_value(properties, "OCGs")) + " ";
    for (const char* key : lists)
        kept_roots_ += held_value(dict_value(defaults, key)) + " ";
    // first_properties is filled at the end of this block, which closes the block to later inputs.
    if (layers_.first_properties.empty()) {
        const auto keep_other_entries = [this](const std::string& dict, std::initializer_list<std::string_view> rewritten) {
            for (const pdf_value_pair& pair : value_pairs(dict)) {
                const std::string key = token_bytes(dict.substr(pair.name.begin, pair.name.end - pair.name.begin), pair.key.kind);
                if (std::find(rewritten.begin(), rewritten.end(), key) == rewritten.end())
                    kept_roots_ += dict.substr(pair.value.begin, pair.value.end - pair.value.begin) + " ";
            }
        };
        keep_other_entries(properties, {"OCGs", "D"});
        keep_other_entries(defaults, {"BaseState", "ON", "OFF", "Order", "RBGroups", "Locked"});
        layers_.first_properties = renumber_value(properties, *this);
        layers_.first_defaults = renumber_value(defaults, *this);
    }
    const auto listed = [&](const char* key) { return items(dict_value(defaults, key)); };
    const std::vector<std::string> on = listed("ON");
    std::vector<std::string> off = listed("OFF");
    // Hidden unless listed as shown: the output's default shows what is not listed.
    if (dict_value(defaults, "BaseState") == "/OFF") {
        // Groups and ON are both renumbered by now, so number and generation can be compared
        // directly. With groups 5, 6 and 7 and only 6 listed in ON, off becomes 5 and 7. The
        // input's own OFF list is dropped first, as the new one is built from all its groups.
        std::set<std::pair<long, long>> shown;
        for (const std::string& item : on)
            if (const auto group = single_reference(item))
                shown.emplace(group->number, group->generation);
        off.clear();
        for (const std::string& item : groups)
            if (const auto group = single_reference(item); group && !shown.count({group->number, group->generation}))
                off.push_back(reference_text(*group));
    }
    const auto append = [](std::vector<std::string>& list, const std::vector<std::string>& more) {
        list.insert(list.end(), more.begin(), more.end());
    };
    append(layers_.groups, groups);
    append(layers_.on, on);
    append(layers_.off, off);
    append(layers_.order, listed("Order"));
    append(layers_.radio, listed("RBGroups"));
    append(layers_.locked, listed("Locked"));
}

std::string combine_reader::merged_layers() const
{
    // The first declaring input's default dictionary keeps its name, intent,
    // automatic states and the like; its lists become the lists of all.
    std::string defaults = layers_.first_defaults;
    if (defaults.compare(0, 2, "<<") != 0)
        defaults = "<<>>";
    // In PDF an absent BaseState means ON. Inputs whose base was OFF lose nothing by this, because
    // collect_layers has already listed their hidden groups in layers_.off.
    defaults = dict_remove_key(defaults, "BaseState");
    const std::pair<const char*, const std::vector<std::string>*> lists[] = {
        {"ON", &layers_.on},          {"OFF", &layers_.off},        {"Order", &layers_.order},
        {"RBGroups", &layers_.radio}, {"Locked", &layers_.locked},
    };
    for (const auto& [key, items] : lists) {
        // The first input's own list goes even when the merged list is empty, and removing it
        // before the add keeps the key from standing twice in the dictionary.
        defaults = dict_remove_key(defaults, key);
        if (!items->empty())
            defaults = dict_add_key(defaults, key, array_text(*items));
    }
    const std::string properties = dict_set_value(layers_.first_properties, "OCGs", " " + array_text(layers_.groups));
    return dict_set_value(properties, "D", " " + defaults);
}

} // namespace qv::combine
