// The merged optional content (layers) of a combined output.
#include "tools/combine/combine_engine.h"

#include <algorithm>

#include "pdf/lexer.h"
#include "pdf/toolkit.h"

namespace qv::combine {

void combine_reader::collect_layers(const std::string& catalog)
{
    const std::string properties = held_value(dict_value(catalog, "OCProperties"));
    if (properties.compare(0, 2, "<<") != 0)
        return;
    if (!first_pdf)
        layers_.later_input = true;
    const std::string groups = array_items(renumber_value(held_value(dict_value(properties, "OCGs")), *this));
    const std::string defaults = held_value(dict_value(properties, "D"));
    if (layers_.first_properties.empty()) {
        layers_.first_properties = renumber_value(properties, *this);
        layers_.first_defaults = renumber_value(defaults, *this);
    }
    auto listed = [&](const char* key) { return array_items(renumber_value(held_value(dict_value(defaults, key)), *this)); };
    const std::string on = listed("ON");
    std::string off = listed("OFF");
    // Hidden unless listed as shown: the output's default shows what is not listed.
    if (dict_value(defaults, "BaseState") == "/OFF") {
        const std::vector<pdf_reference> shown = references_in(on);
        off.clear();
        for (const pdf_reference& group : references_in(groups))
            if (std::find(shown.begin(), shown.end(), group) == shown.end())
                add_items(off, reference_text(group));
    }
    add_items(layers_.groups, groups);
    add_items(layers_.on, on);
    add_items(layers_.off, off);
    add_items(layers_.order, listed("Order"));
    add_items(layers_.radio, listed("RBGroups"));
    add_items(layers_.locked, listed("Locked"));
}

std::string combine_reader::merged_layers() const
{
    // The first declaring input's default dictionary keeps its name, intent,
    // automatic states and the like; its lists become the lists of all.
    std::string defaults = layers_.first_defaults;
    if (defaults.compare(0, 2, "<<") != 0)
        defaults = "<<>>";
    defaults = dict_remove_key(defaults, "BaseState");
    const std::pair<const char*, const std::string*> lists[] = {
        {"ON", &layers_.on},          {"OFF", &layers_.off},        {"Order", &layers_.order},
        {"RBGroups", &layers_.radio}, {"Locked", &layers_.locked},
    };
    for (const auto& [key, items] : lists) {
        defaults = dict_remove_key(defaults, key);
        if (!items->empty())
            defaults = dict_add_key(defaults, key, "[" + *items + "]");
    }
    const std::string properties = dict_set_value(layers_.first_properties, "OCGs", " [" + layers_.groups + "]");
    return dict_set_value(properties, "D", " " + defaults);
}

} // namespace qv::combine
