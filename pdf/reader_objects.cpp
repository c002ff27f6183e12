// Object lookup: the entry lists, objects kept in object streams, stream lengths, what a number leads to.
#include "pdf/reader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <deque>
#include <optional>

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

// ---------------------------------------------------------------------------
// object_index and the compressed-object lists

long number_positions::find(long number) const
{
    if (number >= 0 && static_cast<std::size_t>(number) < dense_.size() && dense_[number] >= 0)
        return dense_[number];
    if (sparse_.empty())
        return -1;
    const auto it = sparse_.find(number);
    return it == sparse_.end() ? -1 : it->second;
}

void number_positions::insert(long number, long position, std::size_t entries)
{
    if (find(number) >= 0)
        return;
    const std::size_t limit = 4 * entries + 65536;
    if (number >= 0 && static_cast<std::size_t>(number) < limit && position <= INT32_MAX) {
        const auto n = static_cast<std::size_t>(number);
        if (n >= dense_.size())
            dense_.resize(std::min(limit, std::max(n + 1, 2 * dense_.size())), -1);
        dense_[n] = static_cast<std::int32_t>(position);
    } else {
        sparse_.emplace(number, position);
    }
}

void number_positions::assign(long number, long position, std::size_t entries)
{
    if (number >= 0 && static_cast<std::size_t>(number) < dense_.size() && position <= INT32_MAX &&
        dense_[static_cast<std::size_t>(number)] >= 0) {
        dense_[static_cast<std::size_t>(number)] = static_cast<std::int32_t>(position);
        return;
    }
    if (!sparse_.empty())
        if (const auto it = sparse_.find(number); it != sparse_.end()) {
            it->second = position;
            return;
        }
    insert(number, position, entries);
}

void number_positions::make_room(long highest, std::size_t entries)
{
    const std::size_t limit = 4 * entries + 65536;
    if (highest >= 0 && static_cast<std::size_t>(highest) < limit && static_cast<std::size_t>(highest) >= dense_.size())
        dense_.resize(static_cast<std::size_t>(highest) + 1, -1);
}

void number_positions::clear()
{
    dense_.clear();
    sparse_.clear();
}

void object_index::add_entry(long number, long location, long generation, char kind)
{
    first_position_.insert(number, static_cast<long>(object_nos.size()), object_nos.size());
    object_nos.push_back(number);
    object_loc.push_back(location);
    object_ver.push_back(generation);
    object_free.push_back(kind);
}

void object_index::reserve_entries(std::size_t more)
{
    const std::size_t wanted = object_nos.size() + more;
    if (wanted <= object_nos.capacity())
        return;
    const std::size_t room = std::max(wanted, 2 * object_nos.capacity());
    object_nos.reserve(room);
    object_loc.reserve(room);
    object_ver.reserve(room);
    object_free.reserve(room);
}

long object_index::position_of(long number) const { return first_position_.find(number); }

void object_index::clear_entries()
{
    object_nos.clear();
    object_loc.clear();
    object_ver.clear();
    object_free.clear();
    // The lengths found belong to the entries gone: a rebuilt index, or the
    // next input of a run, must not read its objects by them.
    object_length.clear();
    first_position_.clear();
}

long pdf_reader_state::unpacked_position(long stream, long number) const
{
    const long first = unpacked_first_.find(number);
    if (first >= 0 && cob_streams_[static_cast<std::size_t>(first)] == stream)
        return first;
    if (unpacked_again_.empty())
        return -1;
    const auto it = unpacked_again_.find({stream, number});
    return it == unpacked_again_.end() ? -1 : it->second;
}

void pdf_reader_state::reserve_unpacked(std::size_t objects)
{
    cob_nos.reserve(objects);
    cob_streams_.reserve(objects);
    unpacked_places_.reserve(objects);
}

void pdf_reader_state::add_unpacked_data(std::string data, std::size_t objects)
{
    // Kept for the whole pass: not with the room its inflating grew into.
    if (data.capacity() - data.size() > data.size() / 8)
        data.shrink_to_fit();
    unpacked_data_.push_back(std::move(data));
    const std::size_t wanted = cob_nos.size() + objects;
    if (wanted > cob_nos.capacity()) {
        // Object streams hold similar counts: room for as many again as read so far.
        const std::size_t room = std::max(wanted, cob_nos.size() + cob_nos.size() / 2);
        cob_nos.reserve(room);
        cob_streams_.reserve(room);
        unpacked_places_.reserve(room);
    }
}

void pdf_reader_state::add_unpacked(long stream, long number, std::size_t from, std::size_t to)
{
    const long position = static_cast<long>(cob_nos.size());
    const long first = unpacked_first_.find(number);
    if (first < 0)
        unpacked_first_.insert(number, position, cob_nos.size());
    else if (cob_streams_[static_cast<std::size_t>(first)] != stream)
        unpacked_again_.try_emplace({stream, number}, position);
    cob_nos.push_back(number);
    cob_streams_.push_back(stream);
    // Decoded data stays within the decoding budget (1 GiB), so its offsets fit 32 bits.
    unpacked_places_.push_back({static_cast<std::uint32_t>(unpacked_data_.size() - 1),
                                static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(to - from)});
}

void pdf_reader_state::unpacked_text(long position, std::string& text) const
{
    const unpacked_place& place = unpacked_places_[static_cast<std::size_t>(position)];
    const std::string& data = unpacked_data_[place.data];
    const std::string number = std::to_string(cob_nos[static_cast<std::size_t>(position)]);
    text.clear();
    text.reserve(number.size() + 14 + place.length);
    text += number;
    text += " 0 obj\r";
    text.append(data, place.from, place.length);
    text += "\rendobj";
}

long pdf_reader_state::unpacked_stream(long position) const { return cob_streams_[static_cast<std::size_t>(position)]; }

std::string_view pdf_reader_state::unpacked_body(long position) const
{
    const unpacked_place& place = unpacked_places_[static_cast<std::size_t>(position)];
    return std::string_view(unpacked_data_[place.data]).substr(place.from, place.length);
}

void pdf_reader_state::clear_unpacked()
{
    cob_nos.clear();
    cob_streams_.clear();
    unpacked_first_.clear();
    unpacked_again_.clear();
    unpacked_data_.clear();
    unpacked_places_.clear();
}

std::string_view pdf_reader::object_in_place(long n, std::string& unpacked, pdf_object_layout& layout)
{
    const pdf_object_layout* found = nullptr;
    const std::string_view text = object_in_place(n, unpacked, found);
    layout = found ? *found : read_object_layout(text);
    return text;
}

std::string_view pdf_reader::object_in_place(long n, std::string& unpacked, const pdf_object_layout*& layout)
{
    std::string_view text = object_bytes(n, false);
    layout = fresh_layout_ && fresh_layout_->end == text.size() ? &*fresh_layout_ : nullptr;
    // An unpacked object lies in current_object, which the next read replaces.
    if (text.data() == state.current_object.data()) {
        unpacked.assign(text);
        text = unpacked;
    }
    return text;
}

bool pdf_reader::drawable(std::string_view text, const pdf_object_layout& layout)
{
    if (!layout.stream || (layout.header && is_xref_stream(layout.header->number)))
        return false;
    // Most streams name no filter or one name in place: nothing to resolve.
    const std::string_view head = text.substr(0, std::min(layout.stream_keyword, text.size()));
    const std::size_t named = head.find("/Filter");
    if (named == std::string_view::npos)
        return true;
    // Written once, with a name after it, and with no "#" that could spell
    // the key another way: whether or not it is the dictionary's own key,
    // no filter of the stream can be anything but a name.
    if (head.find("/Filter", named + 1) == std::string_view::npos && head.find('#') == std::string_view::npos) {
        std::size_t after = named + 7;
        if (after < head.size() && !is_pdf_delimiter(static_cast<unsigned char>(head[after])) &&
            !is_pdf_white(static_cast<unsigned char>(head[after])))
            after = std::string_view::npos; // a longer key, "/Filters"
        while (after < head.size() && is_pdf_white(static_cast<unsigned char>(head[after])))
            ++after;
        if (after < head.size() && head[after] == '/')
            return true;
    }
    const std::optional<pdf_dict_entry> entry = find_own_dict_entry(head, "Filter");
    if (!entry)
        return true;
    const std::string_view value = head.substr(entry->value.begin, entry->value.end - entry->value.begin);
    if (!value.empty() && value.front() == '/')
        return true;
    // Held in an object of its own, or an array: each filter must be a name.
    const std::optional<std::string> filter = resolved(std::string(value));
    if (!filter || filter->empty() || *filter == "null" || filter->front() == '/')
        return filter.has_value();
    if (filter->front() != '[')
        return false;
    const std::optional<std::vector<std::string>> items = resolved_items(*filter);
    return items && std::all_of(items->begin(), items->end(),
                                [](const std::string& item) { return !item.empty() && item.front() == '/'; });
}

pdf_reader::named_object pdf_reader::facts_of(std::string_view text, const pdf_object_layout& layout)
{
    named_object facts;
    // One reading gives both: the own value is what dict_value(text, "obj") reads.
    facts.stream = drawable(text, layout);
    if (layout.header)
        facts.body = clean_value(text.substr(layout.value.begin, layout.value.end - layout.value.begin));
    return facts;
}

const pdf_reader::named_object& pdf_reader::named(long n)
{
    const auto known = named_memo_.find(n);
    if (known != named_memo_.end())
        return known->second;
    std::string unpacked;
    pdf_object_layout layout;
    const std::string_view text = object_in_place(n, unpacked, layout);
    return named_memo_.emplace(n, facts_of(text, layout)).first->second;
}

bool pdf_reader::names_stream(long n)
{
    // A stream is marked in an array by its number (most pages name a content
    // stream of their own); any other object is kept by named.
    const std::size_t limit = 4 * state.object_nos.size() + 65536;
    const bool marked = n >= 0 && static_cast<std::size_t>(n) < limit;
    if (marked && static_cast<std::size_t>(n) < stream_marks_.size() && stream_marks_[n])
        return true;
    if (const auto known = named_memo_.find(n); known != named_memo_.end())
        return known->second.stream;
    if (!marked)
        return named(n).stream;
    // Read in place: a page's content stream is not copied to be judged.
    std::string unpacked;
    pdf_object_layout layout;
    const std::string_view text = object_in_place(n, unpacked, layout);
    if (!drawable(text, layout))
        return named_memo_.emplace(n, facts_of(text, layout)).first->second.stream;
    if (static_cast<std::size_t>(n) >= stream_marks_.size())
        stream_marks_.resize(std::min(limit, std::max(static_cast<std::size_t>(n) + 1, 2 * stream_marks_.size())));
    stream_marks_[n] = true;
    return true;
}

// ---------------------------------------------------------------------------
// Object lookup

std::string object_not_found(long n) { return std::to_string(n) + " Object not found"; }

std::string pdf_reader::get_object(long n) { return object_text(n, true); }

std::string pdf_reader::object_text(long n, bool report)
{
    // One copy, the caller's: an object read from the input (a flat page
    // tree's root, say) is not held a second time until the next read.
    return std::string(object_bytes(n, report));
}

std::string_view pdf_reader::object_bytes(long n, bool report)
{
    auto& s = state;
    fresh_layout_.reset();
    if (n == 0)
        return {};
    // Pages of the input that read as zeros: nothing found from here on is
    // the input's, and the pass stops before it looks further.
    if (s.mb.pages_lost())
        stop_if_input_lost();
    const long k = s.position_of(n);
    auto not_found = [&] {
        // An object missing from an input lost meanwhile is no fault of the file.
        stop_if_input_lost();
        if (report)
            show_message(object_not_found(n));
        return std::string_view{};
    };
    if (k < 0)
        return not_found();
    const char letter = ascii_lower(s.object_free[k]);
    if (letter == 'f') {
        if (report)
            show_message("Object " + std::to_string(n) + ". This object is free.");
        return {};
    }
    if (letter == 'c') {
        // From the object stream that the newest entry names.
        const long u = s.unpacked_position(s.object_loc[k], n);
        if (u < 0)
            return not_found();
        // A long object read before (a flat page tree's root) does not keep
        // its room through a run of short ones.
        if (s.current_object.capacity() > (std::size_t{1} << 20) &&
            s.unpacked_body(u).size() < s.current_object.capacity() / 4)
            std::string().swap(s.current_object);
        s.unpacked_text(u, s.current_object);
        return std::string_view(s.current_object);
    }
    if (s.object_length.size() != s.object_nos.size())
        s.object_length.resize(s.object_nos.size(), 0);
    const long at = s.object_loc[k];
    long end = s.object_length[k] != 0 ? at + static_cast<long>(s.object_length[k]) : 0;
    const std::optional<std::string_view> text = object_at(at, end);
    if (!text)
        return not_found(); // cut off before its "endobj": there is no whole object to give
    s.object_length[k] = end > at && end - at <= static_cast<long>(UINT32_MAX) ? static_cast<std::uint32_t>(end - at) : 0;
    return *text;
}

std::optional<std::string_view> pdf_reader::object_at(long start, long& end)
{
    auto& s = state;
    const long size = static_cast<long>(s.mb.size());
    if (start < 0 || start >= size)
        return std::nullopt;
    start = static_cast<long>(after_blanks(static_cast<std::size_t>(start)));
    if (end <= start || end > size) {
        const pdf_object_layout layout = layout_at(start);
        if (index_followed_ && !readable(layout))
            unreadable_read_ = true;
        long found = -1;
        if (layout.endobj) {
            found = static_cast<long>(layout.end);
            // Kept, as the text given will read, for callers that look at it next.
            const auto shift = static_cast<std::size_t>(start);
            fresh_layout_ = layout;
            if (fresh_layout_->header)
                fresh_layout_->header->end -= shift;
            fresh_layout_->value = {layout.value.begin - shift, layout.value.end - shift};
            fresh_layout_->stream_keyword = layout.stream ? layout.stream_keyword - shift : 0;
            fresh_layout_->data = {};
            fresh_layout_->endobj = *layout.endobj - shift;
            fresh_layout_->end = layout.end - shift;
        } else if (layout.ended_without_endobj) {
            // No "endobj": the object ends where the next part of the file begins.
            found = static_cast<long>(layout.end);
        }
        if (found < 0)
            return std::nullopt;
        end = found;
    }
    // An input cut meanwhile is seen before its bytes are used, even where
    // the cut raised no fault.
    if (s.mb.lost_by_now(static_cast<std::size_t>(end - start)))
        stop_if_input_lost();
    return std::string_view(s.mb).substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

bool pdf_reader::readable(const pdf_object_layout& layout)
{
    return layout.endobj && !layout.value.empty() && (!layout.stream || layout.length_told);
}

std::size_t pdf_reader::after_blanks(std::size_t at) const
{
    const std::string_view file(state.mb);
    while (at < file.size() && static_cast<unsigned char>(file[at]) <= 32) {
        ++at;
        if (at % 4096 == 0 && state.mb.lost_by_now(4096))
            stop_if_input_lost();
    }
    return at;
}

std::string_view pdf_reader::header_text(std::size_t at) const
{
    // A header's three tokens, blanks between them included, never run on
    // for more than this.
    constexpr std::size_t header_room = std::size_t{1} << 16;
    const std::string_view file(state.mb);
    return at < file.size() ? file.substr(after_blanks(at), header_room) : std::string_view();
}

scan_watch pdf_reader::input_watch()
{
    // A stream's end that the input has lost reads as zeros, which count as
    // blanks; text written over since the input was mapped is no longer its
    // own. Either is seen at the next look, not at the end of the file.
    return [this](std::size_t at, std::size_t scanned) {
        if (state.mb.lost_at(at) || (scanned > 0 && state.mb.lost_by_now(scanned)))
            stop_if_input_lost();
    };
}

std::size_t pdf_reader::next_object_start(long start)
{
    if (!starts_ready_)
        return std::string_view::npos;
    if (object_starts_.empty()) {
        const auto& s = state;
        const auto in_file = [&](std::size_t k) {
            return ascii_lower(s.object_free[k]) == 'n' && s.object_nos[k] != 0 && s.object_loc[k] >= 0;
        };
        std::size_t count = other_generations_.size() + section_starts_.size() + 1;
        for (std::size_t k = 0; k < s.object_nos.size(); ++k)
            count += in_file(k) ? 1 : 0;
        object_starts_.reserve(count);
        for (std::size_t k = 0; k < s.object_nos.size(); ++k)
            if (in_file(k))
                object_starts_.push_back(s.object_loc[k]);
        for (const auto& other : other_generations_)
            object_starts_.push_back(other.second);
        for (const long at : section_starts_)
            if (at >= 0)
                object_starts_.push_back(at);
        // Most files list their objects in the order they stand: only what
        // follows out of order is sorted, then merged in.
        const auto in_order = std::is_sorted_until(object_starts_.begin(), object_starts_.end());
        std::sort(in_order, object_starts_.end());
        std::inplace_merge(object_starts_.begin(), in_order, object_starts_.end());
        object_starts_.push_back(LONG_MAX); // never empty once made
    }
    const auto it = std::upper_bound(object_starts_.begin(), object_starts_.end(), start);
    return it == object_starts_.end() || *it == LONG_MAX ? std::string_view::npos : static_cast<std::size_t>(*it);
}

pdf_object_layout pdf_reader::layout_at(long start)
{
    const stream_length_lookup lengths = [this](const pdf_reference& r) { return stream_length(r); };
    return layout_at(start, lengths);
}

pdf_object_layout pdf_reader::layout_at(long start, const stream_length_lookup& lengths)
{
    if (state.mb.pages_lost())
        stop_if_input_lost();
    const std::string_view file(state.mb);
    const long size = static_cast<long>(file.size());
    if (start < 0 || start >= size)
        return {};
    const scan_watch watch = input_watch();
    if (lex_budget_ > 0) {
        const long limit = std::min(size, start + lex_budget_);
        pdf_object_layout layout = read_object_layout(file.substr(0, static_cast<std::size_t>(limit)),
                                                      static_cast<std::size_t>(start), &lengths, &watch,
                                                      next_object_start(start));
        // A stream without "endobj" ends where the text does only when the
        // text is the whole file; any other object ends at a token.
        if (layout.endobj || (layout.ended_without_endobj && (!layout.stream || limit == size))) {
            lex_budget_ -= static_cast<long>(std::max(layout.end, layout.read_to)) - start;
            return layout;
        }
        lex_budget_ -= limit - start;
    }
    // Read no further than the next "endobj": an object stands before it,
    // or ends without one before the next part of the file.
    const long e = endobj_at_or_after(start);
    return read_object_layout(file.substr(0, e < 0 ? file.size() : static_cast<std::size_t>(e) + 6),
                              static_cast<std::size_t>(start), nullptr, &watch);
}

pdf_object_layout pdf_reader::layout_with_lengths(std::string_view object)
{
    const stream_length_lookup lengths = [this](const pdf_reference& r) { return stream_length(r); };
    const scan_watch watch = input_watch();
    // The text is the whole object: a line of its data that reads as a header is none.
    return read_object_layout(object, 0, &lengths, &watch, object.size());
}

std::optional<pdf_reader::length_mend> pdf_reader::stream_length_mend(std::string_view object)
{
    return stream_length_mend(object, layout_with_lengths(object));
}

std::optional<pdf_reader::length_mend> pdf_reader::stream_length_mend(std::string_view object,
                                                                      const pdf_object_layout& layout)
{
    if (!layout.stream) {
        // The value alone: what stands after it up to the object's end is no part of it.
        const std::size_t end = layout.endobj ? *layout.endobj : layout.end;
        const bool ends_right = layout.endobj && std::all_of(object.begin() + static_cast<std::ptrdiff_t>(layout.value.end),
                                                             object.begin() + static_cast<std::ptrdiff_t>(end), [](char c) {
                                                                 return is_pdf_white(static_cast<unsigned char>(c));
                                                             });
        if (ends_right || (layout.value.empty() && layout.endobj) || !layout.header)
            return std::nullopt;
        // No whole value (the next part of the file stands inside its brackets): null, as PDF reads it.
        if (layout.value.empty())
            return length_mend{std::string(object.substr(0, layout.header->end)) + " null", 0, 0,
                               length_mend::value_tail};
        return length_mend{std::string(object.substr(0, layout.value.end)), 0, 0, length_mend::value_tail};
    }
    // Without an end of the object (its "endobj", or the next part of the
    // file) the data were never found whole: nothing is told of them.
    if (!(layout.endobj || layout.ended_without_endobj))
        return std::nullopt;
    // A lone CR after "stream" may be taken for part of the data by a reader.
    const std::size_t keyword_end = layout.stream_keyword + 6;
    const std::string_view line_end = object.substr(keyword_end, layout.data.begin - keyword_end);
    if (layout.endobj && layout.length_told && layout.length_entries == 1 && (line_end == "\r\n" || line_end == "\n"))
        return std::nullopt;
    std::string head(object.substr(0, layout.stream_keyword));
    for (std::string without; (without = dict_remove_key(head, "Length")).size() != head.size();)
        head = std::move(without);
    const std::size_t size = layout.data.end - layout.data.begin;
    head = dict_add_key(head, "Length", integer_text(static_cast<long>(size)));
    head += "stream\r\n";
    return length_mend{std::move(head), layout.data.begin, size};
}

std::string pdf_reader::length_mend::text(std::string_view object) const
{
    std::string whole = head;
    whole.append(object.substr(data, size));
    whole.append(tail);
    return whole;
}

std::optional<long> pdf_reader::stream_length(const pdf_reference& reference)
{
    if (const auto known = stream_lengths_.find(reference.number); known != stream_lengths_.end())
        return known->second;
    std::optional<long> length;
    const long k = state.position_of(reference.number);
    const char kind = k >= 0 ? ascii_lower(state.object_free[k]) : ' ';
    if (kind == 'n') {
        length = whole_number_object(state.object_loc[k], reference.number);
    } else if (kind == 'c') {
        // Kept in an object stream, as a writer may keep any object that is not a stream.
        const long u = state.unpacked_position(state.object_loc[k], reference.number);
        if (u < 0)
            return std::nullopt; // not unpacked yet (an object stream's own length): asked again later
        pdf_lexer lexer(state.unpacked_body(u));
        const pdf_token t = lexer.next();
        if (lexer.is_whole_number(t))
            length = lexer.whole_value(t);
    }
    stream_lengths_.emplace(reference.number, length);
    return length;
}

std::optional<long> pdf_reader::whole_number_object(long at, long number) const
{
    // Read in place, without a length lookup of its own, so no chain of lengths can recurse.
    if (at < 0 || at >= static_cast<long>(state.mb.size()))
        return std::nullopt;
    const std::string_view text = header_text(static_cast<std::size_t>(at));
    const auto header = read_object_header(text);
    if (!header || header->number != number)
        return std::nullopt;
    pdf_lexer lexer(text, header->end);
    const pdf_token t = lexer.next();
    if (!lexer.is_whole_number(t))
        return std::nullopt;
    return lexer.whole_value(t);
}

bool pdf_reader::found_where_listed(long n)
{
    const long k = state.position_of(n);
    if (k < 0)
        return false;
    // The reach, the copy and its rules ask of one object several times.
    const bool final_index = found_listed_.size() == state.object_nos.size();
    if (final_index && found_listed_[static_cast<std::size_t>(k)] != 0)
        return found_listed_[static_cast<std::size_t>(k)] == 1;
    const bool found = listed_object_found(n, k);
    // An input lost meanwhile is asked again, so each look sees it: a page
    // that read as zeros at once, a cut inside the last page or a file
    // written over within the next megabyte's worth of lookups (a system call
    // for each would cost more than the lookups).
    if (final_index && !state.mb.lost_by_now(0))
        found_listed_[static_cast<std::size_t>(k)] = found ? 1 : 2;
    return found;
}

bool pdf_reader::listed_object_found(long n, long k)
{
    const char kind = ascii_lower(state.object_free[k]);
    if (kind == 'c')
        return state.unpacked_position(state.object_loc[k], n) >= 0;
    const long at = state.object_loc[k];
    if (kind != 'n' || at < 0 || at >= static_cast<long>(state.mb.size()))
        return false;
    // At an offset the input has lost, the header read would go on through
    // every page it lost, which read as zeros: the pass stops here instead.
    if (state.mb.lost_at(static_cast<std::size_t>(at))) {
        stop_if_input_lost();
        return false;
    }
    const std::optional<pdf_object_header> header = read_object_header(header_text(static_cast<std::size_t>(at)));
    return header && header->number == n;
}

namespace {

// The references a walk has still to follow, last in first out: 8 bytes
// each, in blocks that are given back as the walk empties them (a page
// tree's flat /Kids puts every page here at once). A number or generation
// beyond 32 bits, which only a damaged file writes, waits apart.
class pending_references {
public:
    void push(const pdf_reference& r)
    {
        if (r.number >= 0 && r.number <= UINT32_MAX && r.generation >= 0 && r.generation <= UINT32_MAX)
            packed_.push_back({static_cast<std::uint32_t>(r.number), static_cast<std::uint32_t>(r.generation)});
        else
            wide_.push_back(r);
    }
    bool empty() const { return packed_.empty() && wide_.empty(); }
    pdf_reference pop()
    {
        if (!wide_.empty()) {
            const pdf_reference r = wide_.back();
            wide_.pop_back();
            return r;
        }
        const packed p = packed_.back();
        packed_.pop_back();
        return {static_cast<long>(p.number), static_cast<long>(p.generation)};
    }

private:
    struct packed {
        std::uint32_t number;
        std::uint32_t generation;
    };
    std::deque<packed> packed_;
    std::vector<pdf_reference> wide_;
};

} // namespace

void pdf_reader::walk_reach(const std::function<void(const reach_note&)>& start, const reach_met& first_met,
                            const std::function<void(const pdf_reference&, const reach_note&)>& visit)
{
    pending_references pending;
    std::vector<pdf_reference> read;
    std::uint8_t noted_by = 0;
    // Kept on the pending list as met, never on the list read.
    const std::function<bool(const pdf_reference&)> met = [&](const pdf_reference& r) {
        if (first_met(r, noted_by))
            pending.push(r);
        return false;
    };
    const reach_note note = [&](std::string_view text, std::uint8_t by) {
        // A long text (a page tree's /Kids) whose value is closed gives its
        // references to first_met as they are read, so that they are never
        // all held at once beside the pending ones; any other is read whole
        // first, and what first_met follows of it goes on the pending list
        // (an object whose value is unclosed names nothing, so nothing of it
        // is met; a text without an object's header names what it holds).
        constexpr std::size_t long_text = 1 << 14;
        if (text.size() > long_text && (!read_object_header(text) || !own_value(text).empty())) {
            noted_by = by;
            own_value_references(text, read, &met);
            return;
        }
        read.clear();
        own_value_references(text, read);
        for (const pdf_reference& r : read)
            if (first_met(r, by))
                pending.push(r);
    };
    start(note);
    while (!pending.empty())
        visit(pending.pop(), note);
}

std::vector<std::uint8_t> pdf_reader::reach_marks(std::string_view roots,
                                                  const std::function<std::optional<std::string>(long)>& text_of)
{
    const auto& s = state;
    // Per index position: the walks that have reached the object (by_output,
    // by_trailer), and, two bits up, those still to follow it. An object met
    // again before it is followed joins the walk it is met by, so an object
    // both reach is read once wherever the output writes it as it stands.
    std::vector<std::uint8_t> marks(s.object_nos.size(), 0);
    constexpr int waiting = 2;
    // Numbers the index does not hold name nothing in the input, but a text
    // of the output's own may stand under one.
    std::unordered_set<long> outside;
    std::string held;
    walk_reach(
        [&](const reach_note& note) {
            note(roots, by_output);
            note(s.trailer_object, by_trailer);
        },
        [&](const pdf_reference& r, std::uint8_t by) {
            const long k = s.position_of(r.number);
            if (k < 0)
                return (by & by_output) != 0 && text_of && outside.insert(r.number).second;
            std::uint8_t& mark = marks[static_cast<std::size_t>(k)];
            const auto fresh = static_cast<std::uint8_t>(by & ~(mark | mark >> waiting));
            const bool follow = fresh != 0 && mark >> waiting == 0; // not waiting already
            mark = static_cast<std::uint8_t>(mark | fresh << waiting);
            return follow;
        },
        [&](const pdf_reference& r, const reach_note& note) {
            const long n = r.number;
            const long k = s.position_of(n);
            std::uint8_t by = by_output;
            if (k >= 0) {
                std::uint8_t& mark = marks[static_cast<std::size_t>(k)];
                by = static_cast<std::uint8_t>(mark >> waiting);
                mark = static_cast<std::uint8_t>((mark | by) & (by_output | by_trailer));
            }
            if ((by & by_output) && text_of)
                if (std::optional<std::string> own = text_of(n)) {
                    held = std::move(*own);
                    note(held, by_output);
                    by = static_cast<std::uint8_t>(by & ~by_output);
                }
            // What a stale entry points at is some other object's text: it names nothing.
            if (by != 0 && k >= 0 && found_where_listed(n))
                note(object_bytes(n, false), by);
        });
    return marks;
}

const std::vector<bool>& pdf_reader::reached_from_trailer()
{
    if (!reached_)
        keep_trailer_reach(reach_marks({}, {}));
    return *reached_;
}

void pdf_reader::keep_trailer_reach(const std::vector<std::uint8_t>& marks)
{
    std::vector<bool> reached(marks.size());
    for (std::size_t k = 0; k < marks.size(); ++k)
        reached[k] = (marks[k] & by_trailer) != 0;
    reached_ = std::move(reached);
}

std::vector<bool> pdf_reader::left_behind(std::string_view roots,
                                          const std::function<std::optional<std::string>(long)>& text_of)
{
    const std::vector<std::uint8_t> marks = reach_marks(roots, text_of);
    // What the trailer reaches does not hang on the output: kept for copy_leaves_out.
    if (!reached_)
        keep_trailer_reach(marks);
    std::vector<bool> left(marks.size());
    for (std::size_t k = 0; k < marks.size(); ++k)
        left[k] = (marks[k] & (by_output | by_trailer)) == by_trailer;
    return left;
}

std::optional<std::string> pdf_reader::resolved(const std::string& value, bool report)
{
    const auto held = single_reference(value);
    if (!held)
        return value;
    auto own_text = [](std::string_view text) -> std::optional<std::string> {
        const pdf_span own = own_value(text);
        if (own.empty())
            return std::nullopt;
        return one_line_value(text.substr(own.begin, own.end - own.begin));
    };
    // Another generation of the number than its entry's, which a rebuild found apart.
    if (!other_generations_.empty())
        if (const auto other = other_generations_.find({held->number, held->generation});
            other != other_generations_.end()) {
            long end = 0;
            const std::optional<std::string_view> text = object_at(other->second, end);
            fresh_layout_.reset(); // its layout is not current_object's
            return text ? own_text(*text) : std::nullopt;
        }
    if (const auto known = resolved_memo_.find(held->number); known != resolved_memo_.end())
        return known->second;
    // PDF reads a reference to an object the file does not hold (no entry,
    // or a free one) as null: no fault of the file.
    const long k = state.position_of(held->number);
    if (k < 0 || ascii_lower(state.object_free[k]) == 'f')
        return resolved_memo_.emplace(held->number, "null").first->second;
    const std::optional<std::string> result = own_text(object_bytes(held->number, report));
    resolved_memo_.emplace(held->number, result);
    return result;
}

std::string pdf_reader::held_value(const std::string& value)
{
    std::optional<std::string> held = resolved(value);
    return held && *held != "null" ? std::move(*held) : std::string();
}

std::optional<std::vector<std::string>> pdf_reader::resolved_items(const std::string& array, bool report)
{
    std::vector<std::string> items;
    pdf_lexer lexer(array, array.empty() || array.front() != '[' ? 0 : 1);
    while (true) {
        const pdf_span item = next_value(lexer);
        if (item.empty())
            return items;
        std::optional<std::string> value = resolved(array.substr(item.begin, item.end - item.begin), report);
        if (!value)
            return std::nullopt;
        items.push_back(std::move(*value));
    }
}

bool pdf_reader::is_xref_stream(long n)
{
    // Only a number some section's stream had can be one; what stands under
    // it now is judged by its own dictionary.
    if (!xref_streams_.count(n) || !found_where_listed(n))
        return false;
    return equals_ignoring_case(dict_value(object_bytes(n, false), "Type"), "/XRef");
}

std::vector<long> pdf_reader::xref_streams_left_out()
{
    std::vector<long> left_out;
    for (const long n : xref_streams_)
        if (is_xref_stream(n))
            left_out.push_back(n);
    std::sort(left_out.begin(), left_out.end());
    return left_out;
}

bool pdf_reader::copy_leaves_out(long n)
{
    // What cannot be read is null wherever it is named, as PDF reads it.
    if (is_xref_stream(n))
        return true;
    if (found_where_listed(n))
        return false;
    const long k = state.position_of(n);
    return k < 0 || !reached_from_trailer()[static_cast<std::size_t>(k)];
}

} // namespace qv
