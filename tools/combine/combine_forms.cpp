// The merged form (/AcroForm) of a combined output.
#include "tools/combine/combine_engine.h"

#include <algorithm>
#include <set>

#include "pdf/annotation_copies.h"
#include "pdf/lexer.h"
#include "pdf/toolkit.h"
#include "pdf/winansi.h"

namespace qv::combine {

namespace {

// The bytes a string value stands for; "" for a value that is no string.
std::string string_bytes(const std::string& value)
{
    pdf_lexer lexer(value);
    const pdf_token token = lexer.next();
    if (token.kind != pdf_token_kind::literal_string && token.kind != pdf_token_kind::hex_string)
        return {};
    return token_bytes(lexer.text(token), token.kind);
}

// A string object of the bytes, written in hexadecimal.
std::string hex_string(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text = "<";
    for (const unsigned char c : bytes) {
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text + ">";
}

// The partial name's bytes with `suffix` (ASCII) after it, in the name's own
// encoding: UTF-16BE for a name in UTF-16BE, else the bytes themselves
// (which PDFDocEncoding and UTF-8 read alike).
std::string with_suffix(const std::string& name, const std::string& suffix)
{
    if (name.compare(0, 2, "\xFE\xFF") != 0)
        return name + suffix;
    // A last odd byte is no character: the suffix starts on a whole one.
    std::string wide = name.substr(0, name.size() & ~std::size_t{1});
    for (const char c : suffix) {
        wide += '\0';
        wide += c;
    }
    return wide;
}

// The value of a key as written, strings untouched; "" when absent.
std::string raw_value(const std::string& dictionary, const char* key)
{
    const auto entry = find_own_dict_entry(dictionary, key);
    return entry ? dictionary.substr(entry->value.begin, entry->value.end - entry->value.begin) : std::string();
}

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
    return "(" + escape_literal(out) + ")";
}

} // namespace

std::vector<pdf_reference> combine_reader::field_kids(const std::string& field)
{
    return references_in(held_value(dict_value(field, "Kids")));
}

std::vector<long> combine_reader::top_fields(const std::string& fields)
{
    std::vector<long> listed;
    std::unordered_set<long> seen;
    for (const pdf_reference& item : references_in(fields))
        if (seen.insert(item.number).second)
            listed.push_back(item.number);
    // Which listed items each item holds below it.
    std::set<std::pair<long, long>> holds;
    for (const long item : listed) {
        std::unordered_set<long> reached{item};
        std::vector<long> next{item};
        while (!next.empty()) {
            const long n = next.back();
            next.pop_back();
            for (const pdf_reference& kid : field_kids(object_text(n, false))) {
                if (!reached.insert(kid.number).second)
                    continue;
                next.push_back(kid.number);
                if (seen.count(kid.number))
                    holds.insert({item, kid.number});
            }
        }
    }
    // A field that two items hold through each other (a loop) stays at the top.
    std::vector<long> tops;
    for (const long item : listed) {
        const bool below = std::any_of(holds.begin(), holds.end(), [&](const std::pair<long, long>& h) {
            return h.second == item && !holds.count({item, h.first});
        });
        if (!below)
            tops.push_back(item);
    }
    return tops;
}

combine_reader::resource_renames combine_reader::merge_resources(const std::string& resources)
{
    resource_renames renamed;
    if (resources.compare(0, 2, "<<") != 0)
        return renamed;
    if (form_.dr.empty())
        form_.dr = "<<>>";
    for (const pdf_value_pair& kind : value_pairs(resources)) {
        if (kind.key.kind != pdf_token_kind::name)
            continue;
        const std::string key = token_bytes(resources.substr(kind.name.begin, kind.name.end - kind.name.begin), kind.key.kind);
        const std::string named =
            renumber_value(held_value(resources.substr(kind.value.begin, kind.value.end - kind.value.begin)), *this);
        std::string have = dict_value(form_.dr, key);
        if (have.empty() || named.compare(0, 2, "<<") != 0 || have.compare(0, 2, "<<") != 0) {
            if (have.empty())
                form_.dr = dict_add_key(form_.dr, std::string(resources, kind.name.begin + 1, kind.name.end - kind.name.begin - 1), named);
            continue;
        }
        for (const pdf_value_pair& entry : value_pairs(named)) {
            if (entry.key.kind != pdf_token_kind::name)
                continue;
            const std::string written = named.substr(entry.name.begin + 1, entry.name.end - entry.name.begin - 1);
            const std::string name = token_bytes(named.substr(entry.name.begin, entry.name.end - entry.name.begin), entry.key.kind);
            const std::string value = named.substr(entry.value.begin, entry.value.end - entry.value.begin);
            const std::string taken = dict_value(have, name);
            if (taken.empty()) {
                have = dict_add_key(have, written, value);
                continue;
            }
            if (taken == clean_value(value))
                continue; // the same object under the same name
            // Another object holds the name: this one takes the first free
            // suffix, free in this input's resources too, as qpdf does.
            long k = 1;
            while (!dict_value(have, name + "_" + std::to_string(k)).empty() ||
                   find_own_dict_entry(named, name + "_" + std::to_string(k)))
                ++k;
            const std::string suffix = "_" + std::to_string(k);
            have = dict_add_key(have, written + suffix, value);
            renamed[key][name] = written + suffix;
        }
        form_.dr = dict_set_value(form_.dr, key, " " + have);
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
    return true;
}

void combine_reader::collect_form()
{
    field_edits_.clear();
    const std::string form = held_value(dict_value(state.root_object, "AcroForm"));
    if (form.compare(0, 2, "<<") != 0)
        return;
    if (!first_pdf)
        form_.later_input = true;
    else
        form_.first = renumber_value(form, *this);
    // A later form keeps its look: a resource whose name the output's form
    // gives to another object is renamed, and so is every use of it in a
    // /DA of this form; its own /DA goes down to its fields that lack one,
    // which would otherwise take the output's (the first input's).
    const resource_renames renamed = merge_resources(held_value(dict_value(form, "DR")));
    const std::string da = with_renamed_resources(held_value(raw_value(form, "DA")), renamed);
    const std::vector<long> tops = top_fields(held_value(dict_value(form, "Fields")));
    // A later field whose full name is taken is renamed by a suffix on its
    // own partial name, as qpdf does, so that the two stay apart; its kids
    // keep their names. Names are compared as text. Two fields of this input
    // that share a name (one field to a viewer) share the new one too, as qpdf gives it.
    std::unordered_set<std::string> names;
    std::unordered_map<std::string, std::string> suffixes; // a taken name, the suffix its fields get
    std::unordered_set<long> walked;
    for (const long top : tops) {
        std::vector<std::pair<long, std::string>> next{{top, {}}}; // a field and its parent's full name
        while (!next.empty()) {
            const auto [n, parent] = next.back();
            next.pop_back();
            if (!walked.insert(n).second)
                continue;
            const std::string field = object_text(n, false);
            const std::string partial = string_bytes(held_value(raw_value(field, "T")));
            std::string name = partial.empty()  ? parent
                               : parent.empty() ? text_string_utf8(partial)
                                                : parent + "." + text_string_utf8(partial);
            const std::string own_da = held_value(raw_value(field, "DA"));
            if (n == top && !first_pdf && !partial.empty() && form_.full_names.count(name)) {
                auto [suffix, fresh] = suffixes.try_emplace(name);
                for (long k = 1; fresh && suffix->second.empty(); ++k)
                    if (const std::string s = "+" + std::to_string(k); !form_.full_names.count(name + s) && !names.count(name + s))
                        suffix->second = s;
                field_edits_[n].t = hex_string(with_suffix(partial, suffix->second));
                name += suffix->second;
            }
            if (n == top && !first_pdf && own_da.empty() && !da.empty())
                field_edits_[n].da = da;
            if (const std::string changed = with_renamed_resources(own_da, renamed); changed != own_da)
                field_edits_[n].da = changed;
            if (!name.empty())
                names.insert(name);
            for (const pdf_reference& kid : field_kids(field))
                next.emplace_back(kid.number, name);
        }
    }
    form_.full_names.insert(names.begin(), names.end());
    for (const long top : tops)
        if (const long m = new_number(top); m > 0)
            add_items(form_.fields, std::to_string(m) + " 0 R");
    add_items(form_.co, array_items(renumber_value(held_value(dict_value(form, "CO")), *this)));
    // What the first input's form lacks, a later one's gives.
    if (form_.da.empty())
        form_.da = da;
    if (form_.need_appearances.empty())
        form_.need_appearances = held_value(dict_value(form, "NeedAppearances"));
}

std::string combine_reader::merged_form() const
{
    std::string form = form_.first.compare(0, 2, "<<") == 0 ? form_.first : std::string("<<>>");
    form = dict_set_value(form, "Fields", " [" + form_.fields + "]");
    if (!form_.co.empty())
        form = dict_set_value(form, "CO", " [" + form_.co + "]");
    if (!form_.da.empty())
        form = dict_set_value(form, "DA", " " + form_.da);
    if (!form_.need_appearances.empty())
        form = dict_set_value(form, "NeedAppearances", " " + form_.need_appearances);
    if (!form_.dr.empty())
        form = dict_set_value(form, "DR", " " + form_.dr);
    return form;
}

} // namespace qv::combine
