#include "pdf/annotation_copies.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <unordered_set>

#include "pdf/arrays.h"
#include "pdf/lexer.h"
#include "pdf/number_text.h"
#include "pdf/toolkit.h"

namespace qv {
namespace {

constexpr char cr = '\r';

std::string reference_to(long n) { return integer_text(n) + " 0 R"; }

// The keys that describe a field rather than its widget annotation.
constexpr std::array<std::string_view, 18> field_keys = {"/FT", "/T",  "/TU", "/TM", "/Ff",  "/V",
                                                         "/DV", "/DA", "/Q",  "/DS", "/RV",  "/Opt",
                                                         "/TI", "/I",  "/MaxLen", "/Lock", "/SV", "/Parent"};

} // namespace

annotation_copies::annotation_copies(long page, std::vector<item> items, const body_lookup& body_of)
    : page_(page), annotations_(items.size()), items_(std::move(items))
{
    // What the annotations hold in objects of their own that leads to the
    // page: each copy gets its own, leading to the copy.
    if (body_of) {
        for (std::size_t k = 0; k < annotations_; ++k) {
            for (const char* key : {"Dest", "A"}) {
                for (const long n : held_chain(dict_value(items_[k].dictionary, key), body_of)) {
                    const bool known = std::any_of(items_.begin(), items_.end(), [n](const item& i) { return i.number == n; });
                    if (!known)
                        items_.push_back({n, trim_white(body_of(n)), {}});
                }
            }
        }
    }
    for (std::size_t k = 0; k < items_.size(); ++k)
        copies_.push_back(cut(items_[k].dictionary, items_[k].number, k < annotations_));
}

std::vector<long> annotation_copies::held_chain(const std::string& value, const body_lookup& body_of) const
{
    std::vector<long> chain;
    std::string current = trim_white(value);
    // A destination array, a dictionary whose /D is one, or either held in an object.
    for (int depth = 0; depth < 8 && !current.empty(); ++depth) {
        if (const auto held = single_reference(current)) {
            if (held->number == page_ || held->number <= 0)
                return {};
            current = trim_white(body_of(held->number));
            chain.push_back(held->number);
            const std::vector<pdf_reference> named = references_in(current);
            if (std::any_of(named.begin(), named.end(), [this](const pdf_reference& r) { return r.number == page_; }))
                return chain;
        } else if (current.compare(0, 2, "<<") == 0) {
            current = trim_white(dict_value(current, "D"));
        } else {
            return {};
        }
    }
    return {};
}

void annotation_copies::set_dictionary(std::size_t k, const std::string& dictionary)
{
    copies_[k] = cut(dictionary, items_[k].number, true);
}

annotation_copies::cut_text annotation_copies::cut(const std::string& value, long self, bool annotation) const
{
    // Every copy of an annotation names its page, also where the original named none.
    const std::string body = annotation ? dict_set_value(value, "P", " 0 0 R") : value;
    std::vector<std::pair<pdf_span, long>> places;
    pdf_span own_page;
    if (const auto page = annotation ? find_own_dict_entry(body, "P") : std::nullopt) {
        own_page = page->value;
        places.push_back({own_page, -1});
    }
    std::vector<pdf_span> where;
    const std::vector<pdf_reference> references = references_in(body, &where);
    for (std::size_t r = 0; r < references.size(); ++r) {
        if (where[r].begin >= own_page.begin && where[r].begin < own_page.end)
            continue;
        const long n = references[r].number;
        if (n == page_) {
            places.push_back({where[r], -1}); // a link to the page itself leads to the copy
            continue;
        }
        const auto other = std::find_if(items_.begin(), items_.end(), [n](const item& i) { return i.number == n; });
        // An annotation never names itself: a widget split from its field
        // names the field, which keeps the widget's old number.
        if (n > 0 && other != items_.end() && n != self)
            places.push_back({where[r], static_cast<long>(other - items_.begin())});
    }
    std::sort(places.begin(), places.end(), [](const auto& a, const auto& b) { return a.first.begin < b.first.begin; });
    cut_text copy;
    std::size_t from = 0;
    for (const auto& [span, slot] : places) {
        copy.pieces.push_back(body.substr(from, span.begin - from));
        copy.places.push_back(slot);
        from = span.end;
    }
    copy.pieces.push_back(body.substr(from));
    return copy;
}

std::string annotation_copies::object(std::size_t k, long page, long first) const
{
    const cut_text& copy = copies_[k];
    const long number = first + static_cast<long>(k);
    std::string text = integer_text(number) + " 0 obj" + cr + copy.pieces.front();
    for (std::size_t p = 0; p < copy.places.size(); ++p) {
        const long slot = copy.places[p];
        text += reference_to(slot < 0 ? page : first + slot);
        text += copy.pieces[p + 1];
    }
    return text + cr + "endobj";
}

std::string annotation_copies::array(long first) const
{
    std::string annots = "[";
    for (std::size_t k = 0; k < annotations_; ++k)
        annots += reference_to(first + static_cast<long>(k)) + " ";
    return annots + "]";
}

std::vector<annotation_copies::item> annotation_items(std::string_view array, const body_lookup& dictionary_of)
{
    std::vector<annotation_copies::item> items;
    for (const std::string_view listed : array_items(array)) {
        const std::string text(listed);
        annotation_copies::item item;
        item.listed = text;
        if (const auto reference = single_reference(text)) {
            item.number = reference->number;
            item.dictionary = trim_white(dictionary_of(reference->number));
        } else {
            item.dictionary = text;
        }
        // A null, or what is no dictionary, is no annotation.
        if (item.dictionary.compare(0, 2, "<<") == 0)
            items.push_back(std::move(item));
    }
    return items;
}

namespace {

// The actions of /AA that belong to the field rather than to each widget:
// keystroke, format, validate and calculate.
bool is_field_action(std::string_view key) { return key == "/K" || key == "/F" || key == "/V" || key == "/C"; }

} // namespace

split_field split_own_field(const std::string& widget, long field_number, const body_lookup& body_of)
{
    split_field split;
    std::string annotation = widget;
    const pdf_span dict = own_value(widget);
    for (const pdf_value_pair& pair : value_pairs(widget, dict.begin)) {
        if (pair.key.kind != pdf_token_kind::name)
            continue;
        const std::string_view key = std::string_view(widget).substr(pair.name.begin, pair.name.end - pair.name.begin);
        const std::string value = widget.substr(pair.value.begin, pair.value.end - pair.value.begin);
        if (key == "/AA") {
            // Each action goes with what it acts for; a held /AA whose
            // actions all go one way goes whole.
            const auto held = single_reference(value);
            const std::string actions = held && body_of ? trim_white(body_of(held->number)) : value;
            std::string field_actions, widget_actions;
            if (actions.compare(0, 2, "<<") == 0) {
                for (const pdf_value_pair& action : value_pairs(actions)) {
                    const std::string_view name = std::string_view(actions).substr(action.name.begin, action.name.end - action.name.begin);
                    (is_field_action(name) ? field_actions : widget_actions) +=
                        std::string(name) + " " + actions.substr(action.value.begin, action.value.end - action.value.begin) + " ";
                }
            }
            if (field_actions.empty())
                continue;
            split.field += "/AA " + (widget_actions.empty() ? value : "<<" + field_actions + ">>") + " ";
            annotation = widget_actions.empty() ? dict_remove_key(annotation, "AA")
                                                : dict_set_value(annotation, "AA", " <<" + widget_actions + ">>");
            continue;
        }
        if (std::find(field_keys.begin(), field_keys.end(), key) == field_keys.end())
            continue;
        split.field += std::string(key) + " " + value + " ";
        annotation = dict_remove_key(annotation, std::string(key.substr(1)));
    }
    split.widget = dict_set_value(annotation, "Parent", " " + reference_to(field_number));
    return split;
}

bool is_widget(const std::string& dictionary)
{
    return equals_ignoring_case(dict_value(dictionary, "Subtype"), "/Widget");
}

std::vector<joined_field> join_fields(annotation_copies& copies, const std::string& catalog, const body_lookup& body_of)
{
    const auto held = [&](const std::string& value) {
        const auto one = single_reference(value);
        return one ? body_of(one->number) : value;
    };
    // The object that holds the /Fields array as its own value or in its
    // dictionary: the array, the /AcroForm, or the catalog.
    const std::string form_value = dict_value(catalog, "AcroForm");
    const std::string form = held(form_value);
    const std::string fields_value = dict_value(form, "Fields");
    long fields_holder = 0;
    if (const auto one = single_reference(fields_value))
        fields_holder = one->number;
    else if (const auto one = single_reference(form_value))
        fields_holder = one->number;
    else if (const auto header = read_object_header(catalog))
        fields_holder = header->number;
    // The fields of the form: from /Fields down through /Kids, and up the
    // /Parent links of each (a field's name runs up its parents, whatever
    // list names it).
    std::unordered_set<long> fields, listed;
    std::vector<long> next;
    for (const pdf_reference& r : array_references(held(fields_value))) {
        next.push_back(r.number);
        listed.insert(r.number);
    }
    while (!next.empty()) {
        const long n = next.back();
        next.pop_back();
        if (n <= 0 || !fields.insert(n).second)
            continue;
        const std::string body = body_of(n);
        for (const pdf_reference& r : array_references(held(dict_value(body, "Kids"))))
            next.push_back(r.number);
        if (const auto parent = single_reference(dict_value(body, "Parent")))
            next.push_back(parent->number);
    }
    // A copied widget joins its field: a widget of a field gets listed where
    // the widget is, among the field's kids and, where /Fields lists the
    // widget in its field's place, beside it in /Fields; a widget that is a
    // field of its own becomes a widget of that field, which takes its number.
    std::vector<joined_field> joined;
    std::unordered_map<long, std::size_t> joined_at; // a holder's place in `joined`
    for (std::size_t k = 0; k < copies.size(); ++k) {
        const annotation_copies::item& item = copies.original(k);
        if (item.number == 0 || !is_widget(item.dictionary) || !fields.count(item.number))
            continue;
        const auto parent = single_reference(dict_value(item.dictionary, "Parent"));
        if (!dict_value(item.dictionary, "T").empty() || !parent || !fields.count(parent->number)) {
            const split_field split = split_own_field(item.dictionary, item.number, body_of);
            copies.set_dictionary(k, split.widget);
            joined_at.try_emplace(item.number, joined.size());
            joined.push_back({item.number, {k}, true, split.field, split.widget, 0});
            continue;
        }
        // The array that lists the field's kids, which may be an object of
        // its own, and /Fields where that lists the widget too.
        const std::string kids_value = dict_value(body_of(parent->number), "Kids");
        const auto kids = single_reference(kids_value);
        std::vector<long> holders;
        if (!kids_value.empty() || !listed.count(item.number))
            holders.push_back(kids ? kids->number : parent->number);
        if (listed.count(item.number) && fields_holder > 0)
            holders.push_back(fields_holder);
        for (const long holder : holders) {
            if (const auto [at, fresh] = joined_at.try_emplace(holder, joined.size()); !fresh)
                joined[at->second].widgets.push_back(k);
            else
                joined.push_back({holder, {k}, false, {}, {}, 0});
        }
    }
    return joined;
}

std::optional<kids_insertion> insert_kids(const std::string& holder_text, const joined_field& f)
{
    const auto header = read_object_header(holder_text);
    if (!header)
        return std::nullopt;
    kids_insertion insertion;
    insertion.generation = header->generation;
    if (f.split) {
        insertion.before = integer_text(header->number) + " " + integer_text(header->generation) + " obj" + cr + "<<" +
                           f.field + "/Kids [" + reference_to(f.own_widget);
        insertion.after = "]>>" + std::string(1, cr) + "endobj";
        return insertion;
    }
    // The kids' array: the holder's own value, its /Kids, or the /Fields
    // of a form (the holder) or of the catalog's form written in place.
    const pdf_span own = own_value(holder_text);
    pdf_span array = own;
    if (own.begin < holder_text.size() && holder_text[own.begin] != '[') {
        array = {};
        for (const char* key : {"Kids", "Fields"})
            if (const auto entry = find_own_dict_entry(holder_text, key); entry && array.empty())
                array = entry->value;
        if (const auto form = find_own_dict_entry(holder_text, "AcroForm"); form && array.empty())
            if (const auto fields = find_dict_entry(holder_text, form->value, "Fields"))
                array = fields->value;
    }
    if (array.empty() || holder_text[array.begin] != '[' || holder_text[array.end - 1] != ']')
        return std::nullopt;
    insertion.before = holder_text.substr(0, array.end - 1);
    insertion.after = holder_text.substr(array.end - 1);
    return insertion;
}

lost_fields fields_on_lost_pages(const std::string& catalog, const std::vector<long>& pages,
                                 const std::function<bool(long)>& lost, const body_lookup& body_of)
{
    lost_fields found;
    // A value in place, or the body of the object it names; that object is noted.
    const auto held = [&](const std::string& value, long* number) {
        const std::string text = trim_white(value);
        const auto one = single_reference(text);
        if (!one)
            return text;
        if (number)
            *number = one->number;
        return trim_white(body_of(one->number));
    };
    const std::string form = held(dict_value(catalog, "AcroForm"), &found.form);
    long fields_list = 0, order_list = 0;
    std::vector<long> top;
    for (const pdf_reference& r : array_references(held(dict_value(form, "Fields"), &fields_list)))
        top.push_back(r.number);
    held(dict_value(form, "CO"), &order_list);
    if (top.empty())
        return found;
    // The annotations that pages left out list and no page kept lists.
    std::unordered_set<long> gone, kept;
    for (const long page : pages)
        for (const pdf_reference& r : array_references(held(dict_value(body_of(page), "Annots"), nullptr)))
            (lost(page) ? gone : kept).insert(r.number);
    for (const long n : kept)
        gone.erase(n);
    if (gone.empty())
        return found;
    for (const long list : {fields_list, order_list})
        if (list > 0)
            found.lists.insert(list);

    // The tree from /Fields down, each field judged after its kids; a field
    // met again (a kid of two fields, a loop) counts as it was found first,
    // one whose judgement is still open as staying.
    struct open_field {
        long number;
        std::vector<long> kids;
        std::size_t next = 0;
        bool every_kid_goes = true;
    };
    std::vector<open_field> path;
    std::unordered_set<long> met;
    const auto open = [&](long n) {
        open_field f{n, {}};
        if (!gone.count(n)) {
            long kids_list = 0;
            for (const pdf_reference& r : array_references(held(dict_value(body_of(n), "Kids"), &kids_list)))
                f.kids.push_back(r.number);
            if (kids_list > 0)
                found.lists.insert(kids_list);
        }
        path.push_back(std::move(f));
    };
    for (const long root : top) {
        if (root <= 0 || !met.insert(root).second)
            continue;
        open(root);
        while (!path.empty()) {
            open_field& f = path.back();
            if (f.next < f.kids.size()) {
                const long kid = f.kids[f.next++];
                if (kid > 0 && met.insert(kid).second)
                    open(kid);
                else if (!found.objects.count(kid))
                    f.every_kid_goes = false;
                continue;
            }
            const bool goes = gone.count(f.number) || (!f.kids.empty() && f.every_kid_goes);
            if (goes)
                found.objects.insert(f.number);
            path.pop_back();
            if (!goes && !path.empty())
                path.back().every_kid_goes = false;
        }
    }
    found.emptied = std::all_of(top.begin(), top.end(), [&](long n) { return found.objects.count(n) != 0; });
    return found;
}

} // namespace qv
