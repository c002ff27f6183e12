// The reader's decompression budget and a page's resources and content streams.
#include "pdf/reader.h"

#include <algorithm>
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

// Counts decompressed bytes against one budget per document, so that many
// small streams cannot add up to more memory than one allowed stream.
bool pdf_reader::take_inflate_budget(std::size_t bytes)
{
    if (bytes > max_decoded_size - inflated_total_)
        return false;
    inflated_total_ += bytes;
    return true;
}

// ---------------------------------------------------------------------------
// Filters and their parameters

std::optional<std::vector<pdf_reader::stream_filter>> pdf_reader::stream_filters(std::string_view dictionary,
                                                                                 bool direct, std::string& failed)
{
    const value_lookup value_of = [this, direct](const std::string& value) {
        return direct ? std::optional<std::string>(value) : resolved(value, true);
    };
    const std::string filter_text = dict_value(dictionary, "Filter");
    std::optional<std::string> filter = value_of(filter_text);
    if (filter && !direct && !filter->empty() && filter->front() == '[') {
        // An array's names may be held in objects of their own.
        const std::optional<std::vector<std::string>> items = resolved_items(*filter, true);
        filter.reset();
        if (items) {
            filter = "[";
            for (const std::string& item : *items)
                *filter += item + " ";
            *filter += "]";
        }
    }
    if (!filter) {
        failed = filter_text;
        return std::nullopt;
    }
    std::vector<stream_filter> filters;
    for (std::string& name : filter_names(*filter))
        filters.push_back({std::move(name), {}, {}});
    if (filters.empty())
        return filters;
    const std::optional<std::string> value = value_of(dict_value(dictionary, "DecodeParms"));
    std::vector<std::optional<std::string>> parms(filters.size(), std::string());
    if (!value) {
        parms.assign(filters.size(), std::nullopt);
    } else if (!value->empty() && value->front() == '[') {
        const std::vector<std::string_view> items = array_items(*value);
        for (std::size_t k = 0; k < parms.size() && k < items.size(); ++k)
            parms[k] = value_of(std::string(items[k]));
    } else {
        parms.front() = value;
    }
    for (std::size_t i = 0; i < filters.size(); ++i) {
        const std::optional<predictor_parms> predictor =
            parms[i] ? read_predictor_parms(*parms[i], value_of) : std::nullopt;
        const std::optional<std::string> early_change =
            parms[i] ? value_of(dict_value(*parms[i], "EarlyChange")) : std::nullopt;
        if (!predictor || !early_change) {
            failed = filters[i].name;
            return std::nullopt;
        }
        filters[i].predictor = *predictor;
        filters[i].early_change = *early_change;
    }
    return filters;
}

// ---------------------------------------------------------------------------
// Page resources and content streams

std::string pdf_reader::used_resources(const std::function<std::string(const std::string& key)>& entry)
{
    std::string value = entry("Resources");
    if (value.empty()) {
        const std::string parent = entry("Parent");
        if (!parent.empty())
            value = inherited_value(first_number(parent), "Resources");
    }
    return value;
}

std::string pdf_reader::get_resource(const std::string& page)
{
    std::string value = used_resources([&page](const std::string& key) { return dict_value(page, key); });
    if (value.empty())
        return {};
    if (value[0] != '<') {
        value = resolved(value, true).value_or(std::string());
        if (value.empty() || value[0] != '<')
            value = "<<>>"; // reported when missing; the page draws with no resources
    }
    return "/Resources" + value;
}

long pdf_reader::highest_named_number(long page, std::string_view contents)
{
    long highest = 0;
    const auto note = [&highest](std::string_view text) {
        for (const pdf_reference& r : references_in(text))
            highest = std::max(highest, r.number);
    };
    hold_page(page);
    note(last_page_text_);
    for (const pdf_reference& r : references_in(contents)) {
        // Read without a message: a missing object is what this guards against.
        const std::string_view text = object_bytes(r.number, false);
        // Most are streams: only an array is read for what it names.
        const auto header = read_object_header(text);
        pdf_lexer first(text, header ? header->end : 0);
        if (first.next().kind != pdf_token_kind::array_open)
            continue;
        const pdf_span value = own_value(text);
        if (!value.empty() && text[value.begin] == '[')
            note(text.substr(value.begin, value.end - value.begin));
    }
    // The resources as the page uses them, of the entries held: most pages
    // share theirs, so their numbers are read once for a run of pages that
    // name the same.
    const std::string resources =
        used_resources([this, page](const std::string& key) { return own_page_value(page, key); });
    if (resources != named_resources_) {
        named_resources_ = resources;
        named_resources_highest_ = 0;
        std::string_view held;
        // Their own object read without a message: one the file lacks is what this guards against.
        if (const auto one = single_reference(resources)) {
            const std::string_view text = object_bytes(one->number, false);
            const pdf_span value = own_value(text);
            held = text.substr(value.begin, value.end - value.begin);
        }
        for (const std::string_view text : {std::string_view(resources), held})
            for (const pdf_reference& r : references_in(text))
                named_resources_highest_ = std::max(named_resources_highest_, r.number);
    }
    return std::max(highest, named_resources_highest_);
}

std::vector<pdf_reference> pdf_reader::get_contents(const std::string& page)
{
    return content_streams(read_object_header(page).value_or(pdf_object_header{}).number, dict_value(page, "Contents"));
}

void pdf_reader::walk_page_contents()
{
    if (contents_walked_)
        return;
    contents_walked_ = true;
    // A page that the tree lists more than once names the same content each time.
    number_positions first_listed;
    for (std::size_t i = 0; i < state.pages.size(); ++i) {
        const long number = state.pages.number(i);
        if (first_listed.find(number) >= 0)
            continue;
        first_listed.insert(number, static_cast<long>(i), i + 1);
        // Read without a message: the analysis read every page already. A
        // page's one stream is read too: one no reader can draw, or that
        // cannot be read, is null as much as one the file lacks.
        content_streams(number, dict_value(object_text(number, false), "Contents"));
    }
}

std::vector<pdf_reference> pdf_reader::content_streams(long page, std::string_view contents)
{
    // An array of references is replaced by its items where it stands, so the
    // streams come out in drawing order at any depth of indirection. Arrays are
    // expanded once each: an array that holds itself adds nothing more.
    const std::optional<pdf_reference> one = single_reference(contents);
    // Most pages name one stream of their own.
    if (one && one->number > 0 && names_stream(one->number))
        return {*one};
    const std::vector<pdf_reference> listed = one ? std::vector<pdf_reference>{*one} : array_references(contents);
    // Each item with the page or array that lists it.
    const long page_number = page;
    std::vector<std::pair<pdf_reference, long>> pending; // the next one last
    for (auto r = listed.rbegin(); r != listed.rend(); ++r)
        pending.emplace_back(*r, page_number);
    std::unordered_set<long> expanded_arrays;
    std::vector<pdf_reference> result;
    while (!pending.empty()) {
        const auto [reference, holder] = pending.back();
        pending.pop_back();
        if (reference.number <= 0)
            continue;
        if (names_stream(reference.number)) {
            result.push_back(reference);
            continue;
        }
        // Only an array of references stands for more streams; anything else
        // drops out, and so does what the file does not hold, as PDF reads it
        // (null): a copy leaves it out of what lists it.
        const std::string& body = named(reference.number).body;
        if ((body.empty() || body[0] != '[') && holder > 0) {
            missing_contents_.insert(reference.number);
            content_arrays_missing_.insert(holder);
        }
        if (body.empty() || body[0] != '[' || !expanded_arrays.insert(reference.number).second)
            continue;
        const std::vector<pdf_reference> items = array_references(body);
        for (auto r = items.rbegin(); r != items.rend(); ++r)
            pending.emplace_back(*r, reference.number);
    }
    return result;
}

std::optional<std::string> pdf_reader::contents_without_missing(long n, std::string_view text)
{
    walk_page_contents();
    if (!content_arrays_missing_.count(n))
        return std::nullopt;
    // The page's /Contents array, or the array object's own value.
    pdf_span array = own_value(text);
    if (!array.empty() && text[array.begin] == '<')
        if (const auto entry = find_dict_entry(text, array, "Contents")) {
            const auto one = single_reference(text.substr(entry->value.begin, entry->value.end - entry->value.begin));
            if (one && missing_contents_.count(one->number))
                return dict_remove_key(std::string(text), "Contents");
            array = entry->value;
        }
    if (array.empty() || text[array.begin] != '[')
        return std::nullopt;
    std::vector<pdf_span> where;
    const std::vector<pdf_reference> items = references_in(text.substr(array.begin, array.end - array.begin), &where);
    std::string out;
    std::size_t from = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!missing_contents_.count(items[i].number))
            continue;
        out.append(text.substr(from, array.begin + where[i].begin - from));
        from = array.begin + where[i].end;
    }
    if (from == 0)
        return std::nullopt;
    out.append(text.substr(from));
    return out;
}

} // namespace qv
