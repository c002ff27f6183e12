/*
 * Rewrites an object's text by locating the references in its value, copying the text between them
 * and writing "null" or nothing in the place of those that go. without_lost_pages first takes
 * whole targets off a link, then hands what is left to with_references_nulled. without_lost_fields
 * does its own copying, because it drops some references outright instead of nulling them. All
 * three give nothing when the object needs no change.
 */
#include "pdf/references.h"

#include <algorithm>
#include <vector>

#include "pdf/lexer.h"
#include "pdf/toolkit.h"

namespace qv {

namespace {

// Whether a destination (an array, a dictionary whose /D is one, either
// held in an object) leads to a page that `lost` names.
bool leads_to_lost(std::string value, const std::function<bool(long)>& lost, const body_lookup& body_of)
{
    // Each round unwraps one layer, a reference or a dictionary's /D. The limit ends objects that
    // refer to one another in a circle; such a value counts as not lost.
    for (int depth = 0; depth < 8; ++depth) {
        value = trim_white(value);
        if (const auto held = single_reference(value)) {
            // Asked before the body is read, since the reference may name the lost page itself and
            // not an object holding a destination.
            if (lost(held->number))
                return true;
            value = body_of(held->number);
        } else if (value.compare(0, 2, "<<") == 0) {
            value = dict_value(value, "D");
        } else if (value.compare(0, 1, "[") == 0) {
            // In a destination array the page comes first, so only the first reference counts; an
            // array without one leads to no lost page.
            const auto page = first_reference(value);
            return page && lost(page->number);
        } else {
            return false;
        }
    }
    return false;
}

} // namespace

std::optional<std::string> without_lost_pages(std::string_view text, const std::function<bool(long)>& lost,
                                              const body_lookup& body_of)
{
    // A link's text is copied before anything else is read: `text` may lie
    // where the next lookup reads.
    const bool link = equals_ignoring_case(dict_value(text, "Subtype"), "/Link");
    std::string out;
    bool changed = false;
    if (link) {
        out = std::string(text);
        if (leads_to_lost(dict_value(out, "Dest"), lost, body_of)) {
            out = dict_remove_key(out, "Dest");
            changed = true;
        }
        std::string action = trim_white(dict_value(out, "A"));
        // The action may be an object of its own. Only the link's /A goes; the action object's
        // text is not touched here.
        if (const auto held = single_reference(action))
            action = body_of(held->number);
        if (dict_value(action, "S") == "/GoTo" && leads_to_lost(dict_value(action, "D"), lost, body_of)) {
            out = dict_remove_key(out, "A");
            changed = true;
        }
    }
    // Nulling comes after the removals, so a lost page in a direct /Dest goes with its key instead
    // of leaving an array that starts with null. The nulled text is built from `now` and so keeps
    // the removals.
    const std::string_view now = link ? std::string_view(out) : text;
    if (std::optional<std::string> nulled = with_references_nulled(now, lost))
        return nulled;
    return changed ? std::optional<std::string>(std::move(out)) : std::nullopt;
}

std::optional<std::string> with_references_nulled(std::string_view text, const std::function<bool(long)>& lost)
{
    const pdf_span value = own_value(text);
    std::vector<pdf_span> where;
    const std::vector<pdf_reference> references =
        references_in(text.substr(value.begin, value.end - value.begin), &where);
    std::string nulled;
    std::size_t from = 0;
    for (std::size_t r = 0; r < references.size(); ++r) {
        if (!lost(references[r].number))
            continue;
        // The spans count from the start of the value, so value.begin turns them into positions in
        // `text`.
        nulled.append(text.substr(from, value.begin + where[r].begin - from));
        nulled += "null";
        from = value.begin + where[r].end;
    }
    // The end of a replaced reference is above 0, so 0 here means that none was replaced.
    if (from == 0)
        return std::nullopt;
    nulled.append(text.substr(from));
    return nulled;
}

std::optional<std::string> without_lost_fields(std::string_view text, long number, const lost_fields& lost)
{
    if (lost.objects.empty())
        return std::nullopt;
    const pdf_span value = own_value(text);
    std::vector<pdf_span> where;
    const std::vector<pdf_reference> references =
        references_in(text.substr(value.begin, value.end - value.begin), &where);
    if (std::none_of(references.begin(), references.end(),
                     [&](const pdf_reference& r) { return lost.objects.count(r.number) != 0; }))
        return std::nullopt;
    // The lists of fields the object holds: itself, a field's /Kids, the
    // form's /Fields and /CO (in the catalog too).
    std::vector<pdf_span> lists;
    // Takes only arrays written in place. One held in an object of its own is handled when that
    // object comes through, by way of lost.lists.
    const auto add = [&](pdf_span dict, std::string_view key) {
        const auto entry = find_dict_entry(text, dict, key);
        if (entry && !entry->value.empty() && text[entry->value.begin] == '[')
            lists.push_back(entry->value);
    };
    if (lost.lists.count(number)) {
        lists.push_back(value);
    } else {
        add(value, "Kids");
        pdf_span form = value;
        // The form is either this object itself or a dictionary written directly under /AcroForm;
        // an empty span stands for neither.
        if (number != lost.form) {
            const auto entry = find_dict_entry(text, value, "AcroForm");
            const bool in_place = entry && !entry->value.empty() && text.substr(entry->value.begin, 2) == "<<";
            form = in_place ? entry->value : pdf_span{};
        }
        if (!form.empty()) {
            add(form, "Fields");
            add(form, "CO");
        }
    }
    std::string out;
    std::size_t from = 0;
    for (std::size_t r = 0; r < references.size(); ++r) {
        if (!lost.objects.count(references[r].number))
            continue;
        const std::size_t begin = value.begin + where[r].begin;
        out.append(text.substr(from, begin - from));
        // Both sides are positions in `text`; the list's own begin is its bracket, so a reference
        // inside lies strictly after it.
        const bool listed = std::any_of(lists.begin(), lists.end(),
                                        [&](const pdf_span& list) { return begin > list.begin && begin < list.end; });
        // With object 4 lost, "/Kids [4 0 R 5 0 R] /Parent 4 0 R" becomes "/Kids [ 5 0 R] /Parent
        // null".
        if (!listed)
            out += "null";
        from = value.begin + where[r].end;
    }
    out.append(text.substr(from));
    return out;
}

} // namespace qv
