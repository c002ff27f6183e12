// The merged form (/AcroForm) of a combined output.
#include "tools/combine/combine_engine.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "pdf/arrays.h"
#include "pdf/lexer.h"
#include "pdf/toolkit.h"
#include "pdf/text_strings.h"

namespace qv::combine {

namespace {

// The resource kind an operator names with its name operands: what a
// default appearance (/DA) may use of /DR.
const char* resource_kind(std::string_view op)
{
    if (op == "Tf")
        return "Font";
    if (op == "cs" || op == "CS")
        return "ColorSpace";
    if (op == "scn" || op == "SCN")
        return "Pattern";
    if (op == "gs")
        return "ExtGState";
    return nullptr;
}

// A /DA value (its string as written) with each resource name that its
// operators use and `renamed` renames replaced, as a literal string; the
// value itself when it names none.
std::string with_renamed_resources(const std::string& da, const std::map<std::string, std::map<std::string, std::string>>& renamed)
{
    if (renamed.empty())
        return da;
    const std::string bytes = string_bytes(da);
    std::vector<std::pair<pdf_span, const std::string*>> replace;
    std::vector<pdf_token> operands;
    pdf_lexer lexer(bytes);
    for (pdf_token token = lexer.next(); token.kind != pdf_token_kind::end; token = lexer.next()) {
        if (token.kind != pdf_token_kind::keyword) {
            operands.push_back(token);
            continue;
        }
        if (const char* kind = resource_kind(lexer.text(token)); kind && renamed.count(kind)) {
            const auto& names = renamed.at(kind);
            for (const pdf_token& operand : operands)
                if (operand.kind == pdf_token_kind::name)
                    if (const auto hit = names.find(token_bytes(lexer.text(operand), operand.kind)); hit != names.end())
                        replace.push_back({{operand.begin, operand.end}, &hit->second});
        }
        operands.clear();
    }
    if (replace.empty())
        return da;
    std::string out;
    std::size_t from = 0;
    for (const auto& [span, name] : replace) {
        out.append(bytes, from, span.begin - from);
        out += "/" + *name;
        from = span.end;
    }
    out.append(bytes, from, std::string::npos);
    return literal_string(out);
}

} // namespace

combine_reader::field_entries combine_reader::read_field(long n)
{
    const std::string_view field = object_bytes(n, false);
    const pdf_dict_entries entries(field);
    const auto raw = [&](std::string_view key) {
        const auto entry = entries.find(field, key);
        return entry ? std::string(field.substr(entry->value.begin, entry->value.end - entry->value.begin)) : std::string();
    };
    const std::optional<pdf_reference> parent = single_reference(raw("Parent"));
    return {raw("T"), raw("DA"), raw("Kids"), parent && state.position_of(parent->number) >= 0 ? parent->number : 0};
}

std::vector<pdf_reference> combine_reader::field_kids(const std::string& kids)
{
    return array_references(single_reference(kids) ? held_value(kids) : kids);
}

combine_reader::form_tree combine_reader::read_form_tree(const std::string& fields)
{
    form_tree tree;
    std::unordered_map<long, std::size_t> at;
    // A field's place, read when first met.
    const auto place_of = [&](long n) {
        const auto [place, fresh] = at.try_emplace(n, tree.numbers.size());
        if (fresh) {
            tree.numbers.push_back(n);
            tree.entries.push_back(read_field(n));
            tree.parents.push_back(-1);
            tree.kids.emplace_back();
        }
        return place->second;
    };
    const std::vector<pdf_reference> items = array_references(fields);
    at.reserve(items.size());
    tree.numbers.reserve(items.size());
    tree.entries.reserve(items.size());
    tree.parents.reserve(items.size());
    tree.kids.reserve(items.size());
    // Each field's parent, once: up its /Parent links until a field whose
    // parent is known, or none, or one met on the way up (a loop, dropped there).
    std::vector<bool> climbed;
    std::vector<std::size_t> way_up;
    std::vector<bool> on_path;
    const auto climb = [&](std::size_t k) {
        for (std::size_t v = k;;) {
            climbed.resize(tree.numbers.size(), false);
            if (climbed[v])
                break;
            climbed[v] = true;
            way_up.push_back(v);
            on_path.resize(tree.numbers.size(), false);
            on_path[v] = true;
            const long parent = tree.entries[v].parent;
            if (parent <= 0)
                break;
            const std::size_t p = place_of(parent);
            on_path.resize(tree.numbers.size(), false);
            if (on_path[p])
                break;
            tree.parents[v] = static_cast<long>(p);
            v = p;
        }
        for (const std::size_t v : way_up)
            on_path[v] = false;
        way_up.clear();
    };
    const auto top_of = [&](std::size_t k) {
        while (tree.parents[k] >= 0)
            k = static_cast<std::size_t>(tree.parents[k]);
        return k;
    };
    // The tops of the items' chains, each once, in the order of the items.
    std::vector<std::size_t> candidates;
    std::vector<bool> candidate;
    for (const pdf_reference& item : items) {
        const std::size_t k = place_of(item.number);
        climb(k);
        const std::size_t top = top_of(k);
        candidate.resize(tree.numbers.size(), false);
        if (!candidate[top]) {
            candidate[top] = true;
            candidates.push_back(top);
        }
    }
    // The fields below them through /Kids, each read once, each with its parents.
    for (std::size_t k = 0; k < tree.numbers.size(); ++k) {
        climb(k);
        std::vector<std::size_t> kids;
        for (const pdf_reference& kid : field_kids(tree.entries[k].kids))
            kids.push_back(place_of(kid.number));
        tree.entries[k].kids = std::string();
        tree.kids[k] = std::move(kids);
    }
    struct node {
        long index = -1, low = 0; // Tarjan's order of visit and lowest reachable order
        bool on_stack = false;
        std::size_t component = 0;
    };
    std::vector<node> nodes(tree.numbers.size());
    // An item is below another when that one holds it and it does not hold
    // that one: fields that hold each other (a loop) are one component
    // (Tarjan's strongly connected components, found without recursion), and
    // an item is below when its component is reached from another
    // component that holds an item.
    std::vector<std::size_t> stack, order; // order: nodes by component, sinks first
    std::vector<std::size_t> component_start{0};
    long visited = 0;
    std::vector<std::pair<std::size_t, std::size_t>> path; // a node and its next kid
    for (std::size_t root = 0; root < nodes.size(); ++root) {
        if (nodes[root].index >= 0)
            continue;
        path.emplace_back(root, 0);
        while (!path.empty()) {
            auto& [v, next] = path.back();
            node& n = nodes[v];
            if (next == 0 && n.index < 0) {
                n.index = n.low = visited++;
                stack.push_back(v);
                n.on_stack = true;
            }
            if (next < tree.kids[v].size()) {
                const std::size_t w = tree.kids[v][next++];
                if (nodes[w].index < 0)
                    path.emplace_back(w, 0);
                else if (nodes[w].on_stack)
                    n.low = std::min(n.low, nodes[w].index);
                continue;
            }
            if (n.low == n.index) {
                const std::size_t component = component_start.size() - 1;
                std::size_t w;
                do {
                    w = stack.back();
                    stack.pop_back();
                    nodes[w].on_stack = false;
                    nodes[w].component = component;
                    order.push_back(w);
                } while (w != v);
                component_start.push_back(order.size());
            }
            const long low = n.low;
            path.pop_back();
            if (!path.empty())
                nodes[path.back().first].low = std::min(nodes[path.back().first].low, low);
        }
    }
    // Components complete after every component they hold: from the last
    // one back, each passes "held" on to the components its fields hold.
    const std::size_t components = component_start.size() - 1;
    std::vector<bool> holds_item(components, false), held(components, false);
    for (const std::size_t k : candidates)
        holds_item[nodes[k].component] = true;
    for (std::size_t c = components; c-- > 0;) {
        if (!holds_item[c] && !held[c])
            continue;
        for (std::size_t i = component_start[c]; i < component_start[c + 1]; ++i)
            for (const std::size_t kid : tree.kids[order[i]])
                if (nodes[kid].component != c)
                    held[nodes[kid].component] = true;
    }
    for (const std::size_t k : candidates)
        if (!held[nodes[k].component])
            tree.tops.push_back(k);
    return tree;
}

combine_reader::resource_renames combine_reader::merge_resources(const std::string& resources)
{
    resource_renames renamed;
    if (resources.compare(0, 2, "<<") != 0)
        return renamed;
    form_.has_dr = true;
    for (const pdf_value_pair& kind : value_pairs(resources)) {
        if (kind.key.kind != pdf_token_kind::name)
            continue;
        const std::string key = token_bytes(resources.substr(kind.name.begin, kind.name.end - kind.name.begin), kind.key.kind);
        const std::string held = held_value(resources.substr(kind.value.begin, kind.value.end - kind.value.begin));
        kept_roots_ += held + " ";
        const std::string named = renumber_value(held, *this);
        const bool dictionary = named.compare(0, 2, "<<") == 0;
        const auto [place, fresh] = form_.dr_kinds.try_emplace(key, form_.dr.size());
        if (fresh) {
            resource_kind added;
            added.key = resources.substr(kind.name.begin + 1, kind.name.end - kind.name.begin - 1);
            added.dictionary = dictionary;
            if (!dictionary)
                added.value = named;
            form_.dr.push_back(std::move(added));
        }
        resource_kind& have = form_.dr[place->second];
        if (!dictionary || !have.dictionary)
            continue; // the first to give the kind gave no dictionary: its value stays
        const std::vector<pdf_value_pair> entries = value_pairs(named);
        std::unordered_set<std::string> own_names; // this input's names of the kind, as bytes
        for (const pdf_value_pair& entry : entries)
            if (entry.key.kind == pdf_token_kind::name)
                own_names.insert(token_bytes(named.substr(entry.name.begin, entry.name.end - entry.name.begin), entry.key.kind));
        for (const pdf_value_pair& entry : entries) {
            if (entry.key.kind != pdf_token_kind::name)
                continue;
            const std::string written = named.substr(entry.name.begin + 1, entry.name.end - entry.name.begin - 1);
            const std::string name = token_bytes(named.substr(entry.name.begin, entry.name.end - entry.name.begin), entry.key.kind);
            const std::string value = named.substr(entry.value.begin, entry.value.end - entry.value.begin);
            const auto taken = have.by_name.find(name);
            if (taken == have.by_name.end()) {
                have.by_name.emplace(name, have.entries.size());
                have.entries.emplace_back(written, value);
                continue;
            }
            if (clean_value(have.entries[taken->second].second) == clean_value(value))
                continue; // the same object under the same name
            // Another object holds the name: this one takes the first free
            // suffix, free in this input's resources too, as qpdf does.
            long k = 1;
            while (have.by_name.count(name + "_" + std::to_string(k)) || own_names.count(name + "_" + std::to_string(k)))
                ++k;
            const std::string suffix = "_" + std::to_string(k);
            have.by_name.emplace(name + suffix, have.entries.size());
            have.entries.emplace_back(written + suffix, value);
            renamed[key][name] = written + suffix;
        }
    }
    return renamed;
}

bool combine_reader::edit_field(long n, std::string& text) const
{
    const auto edit = field_edits_.find(n);
    if (edit == field_edits_.end())
        return false;
    if (!edit->second.t.empty())
        text = dict_set_value(text, "T", " " + edit->second.t);
    if (!edit->second.da.empty())
        text = dict_set_value(text, "DA", " " + edit->second.da);
    if (!edit->second.kids.empty())
        text = dict_set_value(text, "Kids", " " + edit->second.kids);
    return true;
}

void combine_reader::collect_form()
{
    field_edits_.clear();
    form_tops_.clear();
    const std::string form = held_value(dict_value(state.root_object, "AcroForm"));
    if (form.compare(0, 2, "<<") != 0)
        return;
    if (!first_pdf)
        form_.later_input = true;
    else
        form_.first = renumber_value(form, *this);
    // The form's entries as written, read once: /Fields may list thousands.
    const pdf_dict_entries entries(form);
    const auto entry = [&](std::string_view key) {
        const auto found = entries.find(form, key);
        return held_value(found ? form.substr(found->value.begin, found->value.end - found->value.begin) : std::string());
    };
    if (entry("NeedAppearances") == "true")
        form_.need_appearances = true;
    // A later form keeps its look: a resource whose name the output's form
    // gives to another object is renamed, and so is every use of it in a
    // /DA of this form; its own /DA goes down to its top-level fields that
    // lack one, which would otherwise take the output's (the first input's),
    // and never to another input's fields.
    const resource_renames renamed = merge_resources(entry("DR"));
    const std::string da = with_renamed_resources(entry("DA"), renamed);
    const form_tree tree = read_form_tree(entry("Fields"));

    // Every field of this input once, with its full name as text: the chain
    // of partial names up its parents. A later input's names are renamed
    // apart at the nearest named level: the top of the chain, or below a top
    // without a partial name the nearest fields that have one.
    struct level_field {
        long number;
        std::string partial; // its /T's bytes
        std::string name;    // its full name
    };
    std::vector<level_field> levels;
    // Every full name of this input, and its field at the nearest named
    // level (in `levels`), whose name it begins with.
    std::unordered_map<std::string, std::size_t> names;
    names.reserve(tree.numbers.size());
    // Per field: its full name and its nearest named level (-1 for none),
    // parents before their kids.
    std::vector<std::string> full(tree.numbers.size());
    std::vector<long> field_level(tree.numbers.size(), -1);
    std::vector<bool> known(tree.numbers.size(), false);
    std::vector<std::size_t> chain;
    for (std::size_t k = 0; k < tree.numbers.size(); ++k) {
        for (std::size_t v = k; !known[v]; v = static_cast<std::size_t>(tree.parents[v])) {
            chain.push_back(v);
            if (tree.parents[v] < 0)
                break;
        }
        for (std::size_t i = chain.size(); i-- > 0;) {
            const std::size_t v = chain[i];
            const long parent = tree.parents[v];
            known[v] = true;
            if (parent >= 0) {
                full[v] = full[static_cast<std::size_t>(parent)];
                field_level[v] = field_level[static_cast<std::size_t>(parent)];
            }
            std::string partial = string_bytes(held_value(tree.entries[v].t));
            if (partial.empty())
                continue;
            const std::string text = text_string_utf8(partial);
            full[v] = full[v].empty() ? text : full[v] + "." + text;
            if (field_level[v] < 0) {
                field_level[v] = static_cast<long>(levels.size());
                levels.push_back({tree.numbers[v], std::move(partial), full[v]});
            }
            names.emplace(full[v], static_cast<std::size_t>(field_level[v]));
        }
        chain.clear();
    }
    // A field whose kids name it as /Parent but which does not list them all
    // (/Fields listed them in its place): the merged /Fields lists the
    // field, so it lists every kid.
    std::vector<std::vector<std::size_t>> unlisted(tree.numbers.size());
    for (std::size_t k = 0; k < tree.numbers.size(); ++k) {
        const long parent = tree.parents[k];
        if (parent < 0)
            continue;
        const auto& kids = tree.kids[static_cast<std::size_t>(parent)];
        if (std::find(kids.begin(), kids.end(), k) == kids.end())
            unlisted[static_cast<std::size_t>(parent)].push_back(k);
    }
    for (std::size_t k = 0; k < tree.numbers.size(); ++k) {
        if (unlisted[k].empty())
            continue;
        std::string kids = "[";
        for (const std::vector<std::size_t>* list : {&tree.kids[k], static_cast<const std::vector<std::size_t>*>(&unlisted[k])})
            for (const std::size_t kid : *list)
                kids += std::to_string(tree.numbers[kid]) + " 0 R ";
        field_edits_[tree.numbers[k]].kids = kids + "]";
    }
    for (std::size_t k = 0; k < tree.numbers.size(); ++k) {
        const long number = tree.numbers[k];
        const std::string own_da = held_value(tree.entries[k].da);
        if (const std::string changed = with_renamed_resources(own_da, renamed); changed != own_da)
            field_edits_[number].da = changed;
    }
    // A later form's /DA goes down to its top fields that have none.
    if (!first_pdf && !da.empty())
        for (const std::size_t top : tree.tops)
            if (held_value(tree.entries[top].da).empty())
                field_edits_[tree.numbers[top]].da = da;
    // A later field whose name an earlier input holds is renamed by the
    // first suffix on its own partial name ("+1", "+2" ..., as qpdf gives
    // it) that no earlier input's field and no field of this input holds,
    // so that the two stay apart and no name of this input is taken; its
    // kids keep their names. Fields of this input that share a name (one
    // field to a viewer) share the new one. Names are compared as text.
    std::unordered_map<std::string, std::string> suffixes; // a taken name, the suffix its fields get
    std::vector<const std::string*> level_suffix(levels.size(), nullptr);
    if (!first_pdf) {
        for (std::size_t i = 0; i < levels.size(); ++i) {
            const level_field& f = levels[i];
            if (!form_.full_names.count(f.name))
                continue;
            auto [suffix, fresh] = suffixes.try_emplace(f.name);
            for (long k = 1; fresh && suffix->second.empty(); ++k)
                if (const std::string s = "+" + std::to_string(k); !form_.full_names.count(f.name + s) && !names.count(f.name + s))
                    suffix->second = s;
            field_edits_[f.number].t = hex_string(text_string_with_suffix(f.partial, suffix->second));
            level_suffix[i] = &suffix->second;
        }
    }
    form_.full_names.reserve(form_.full_names.size() + names.size());
    for (const auto& [name, level] : names) {
        const std::string* suffix = level_suffix[level];
        const std::size_t level_length = levels[level].name.size();
        form_.full_names.insert(suffix ? name.substr(0, level_length) + *suffix + name.substr(level_length) : name);
    }
    for (const std::size_t top : tree.tops)
        if (const long m = new_number(tree.numbers[top]); m > 0)
            form_.fields.push_back(std::to_string(m) + " 0 R");
    // What the merged form keeps of this one: its top fields, its
    // calculation order, its resources (above), and of the first input's
    // the entries the merge does not write anew.
    for (const std::size_t top : tree.tops)
        form_tops_ += std::to_string(tree.numbers[top]) + " 0 R ";
    kept_roots_ += form_tops_;
    kept_roots_ += entry("CO") + " ";
    if (first_pdf)
        for (const pdf_value_pair& pair : value_pairs(form)) {
            const std::string key = token_bytes(form.substr(pair.name.begin, pair.name.end - pair.name.begin), pair.key.kind);
            if (key != "Fields" && key != "CO" && key != "DR" && !(key == "XFA" && later_.fields))
                kept_roots_ += form.substr(pair.value.begin, pair.value.end - pair.value.begin) + " ";
        }
    const std::string order = renumber_value(entry("CO"), *this);
    for (const std::string_view item : array_items(order))
        form_.co.emplace_back(item);
}

std::string combine_reader::merged_form() const
{
    std::string form = form_.first.compare(0, 2, "<<") == 0 ? form_.first : std::string("<<>>");
    form = dict_set_value(form, "Fields", " " + array_text(form_.fields));
    if (!form_.co.empty())
        form = dict_set_value(form, "CO", " " + array_text(form_.co));
    if (form_.need_appearances)
        form = dict_set_value(form, "NeedAppearances", " true");
    if (form_.has_dr) {
        std::string dr = "<<";
        for (const resource_kind& kind : form_.dr) {
            dr += "/" + kind.key + " ";
            if (!kind.dictionary) {
                dr += kind.value + " ";
                continue;
            }
            dr += "<<";
            for (const auto& [name, value] : kind.entries)
                dr += "/" + name + " " + value + " ";
            dr += ">> ";
        }
        form = dict_set_value(form, "DR", " " + dr + ">>");
    }
    // An XFA form describes the first input's fields alone: a viewer that
    // reads it would show none of a later input's.
    if (later_.fields)
        form = dict_remove_key(form, "XFA");
    return form;
}

} // namespace qv::combine
