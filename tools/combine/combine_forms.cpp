// The merged form (/AcroForm) of a combined output.
#include "tools/combine/combine_engine.h"

#include "pdf/lexer.h"
#include "pdf/toolkit.h"

namespace qv::combine {

namespace {

// The bytes a partial name (/T) stands for; "" for none.
std::string partial_name(const std::string& value)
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

// The partial name with "+k" after it (in UTF-16 for a name in UTF-16).
std::string with_suffix(const std::string& name, long k)
{
    const std::string suffix = "+" + std::to_string(k);
    if (name.compare(0, 2, "\xFE\xFF") != 0)
        return name + suffix;
    std::string wide = name;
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

} // namespace

void combine_reader::add_full_names(long n, const std::string& name, std::unordered_set<std::string>& names, int depth)
{
    names.insert(name);
    if (depth > 32)
        return;
    for (const pdf_reference& kid : references_in(held_value(dict_value(object_text(n, false), "Kids")))) {
        const std::string partial = partial_name(held_value(dict_value(object_text(kid.number, false), "T")));
        add_full_names(kid.number, partial.empty() ? name : name + "." + partial, names, depth + 1);
    }
}

void combine_reader::collect_form()
{
    renamed_.clear();
    const std::string form = held_value(dict_value(state.root_object, "AcroForm"));
    if (form.compare(0, 2, "<<") != 0)
        return;
    if (!first_pdf)
        form_.later_input = true;
    else
        form_.first = renumber_value(form, *this);
    // A later field whose full name is taken is renamed by a suffix on its
    // own partial name, as qpdf does, so that the two stay apart.
    const std::string fields = held_value(dict_value(form, "Fields"));
    std::unordered_set<std::string> names;
    for (const pdf_reference& top : references_in(fields)) {
        std::string name = partial_name(held_value(dict_value(object_text(top.number, false), "T")));
        if (name.empty())
            continue;
        if (!first_pdf && form_.full_names.count(name)) {
            long k = 1;
            while (form_.full_names.count(with_suffix(name, k)) || names.count(with_suffix(name, k)))
                ++k;
            name = with_suffix(name, k);
            renamed_[top.number] = hex_string(name);
        }
        add_full_names(top.number, name, names);
    }
    form_.full_names.insert(names.begin(), names.end());
    add_items(form_.fields, array_items(renumber_value(fields, *this)));
    add_items(form_.co, array_items(renumber_value(held_value(dict_value(form, "CO")), *this)));
    // What the first input's form lacks, a later one's gives.
    if (form_.da.empty())
        form_.da = held_value(raw_value(form, "DA"));
    if (form_.need_appearances.empty())
        form_.need_appearances = held_value(dict_value(form, "NeedAppearances"));
    const std::string resources = held_value(dict_value(form, "DR"));
    if (resources.compare(0, 2, "<<") != 0)
        return;
    if (form_.dr.empty())
        form_.dr = "<<>>";
    for (const pdf_value_pair& kind : value_pairs(resources)) {
        if (kind.key.kind != pdf_token_kind::name)
            continue;
        const std::string key = resources.substr(kind.name.begin + 1, kind.name.end - kind.name.begin - 1);
        const std::string named =
            renumber_value(held_value(resources.substr(kind.value.begin, kind.value.end - kind.value.begin)), *this);
        std::string have = dict_value(form_.dr, key);
        if (have.empty() || named.compare(0, 2, "<<") != 0 || have.compare(0, 2, "<<") != 0) {
            if (have.empty())
                form_.dr = dict_add_key(form_.dr, key, named);
            continue;
        }
        for (const pdf_value_pair& entry : value_pairs(named))
            if (entry.key.kind == pdf_token_kind::name)
                have = dict_add_key(have, named.substr(entry.name.begin + 1, entry.name.end - entry.name.begin - 1),
                                    named.substr(entry.value.begin, entry.value.end - entry.value.begin));
        form_.dr = dict_set_value(form_.dr, key, " " + have);
    }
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
