// Cross-reference data: classic tables along /Prev, cross-reference streams, hybrid files, the
// object streams they name, and the endobj positions that stand in for damaged offsets.
#include "pdf/reader.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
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

namespace {

constexpr const char* not_standard_pdf = "Not a standard PDF file.";

// Counts, object numbers and offsets of the cross-reference data are 32-bit
// values; held to that range, sums and steps over them cannot overflow.
// A field of digits alone, as table entries and number pairs are written.
bool plain_digits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

long bounded(std::string_view text)
{
    // Plain digits, as nearly every one is, are read without a number parse:
    // any run of them too long for the range ends at its top either way.
    if (text.size() <= 18 && plain_digits(text)) {
        long value = 0;
        for (const char c : text)
            value = 10 * value + (c - '0');
        return std::min(value, 2147483647L);
    }
    return std::clamp(integer_value(text), -2147483648L, 2147483647L);
}

// The fields of an object stream's number pairs: the runs of bytes between
// blanks (any byte up to the space), as the pairs are split everywhere.
std::vector<std::string_view> pair_fields(std::string_view text)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && static_cast<unsigned char>(text[i]) <= 32)
            ++i;
        const std::size_t from = i;
        while (i < text.size() && static_cast<unsigned char>(text[i]) > 32)
            ++i;
        if (i > from)
            out.push_back(text.substr(from, i - from));
    }
    return out;
}

// The decoded data of a stream the reader itself reads (cross-reference and
// object streams), by its filters: none, or FlateDecode with the predictor
// its parameters name. Nothing when the filters or their parameters are
// beyond the reader.
std::optional<unpredicted> reader_stream_data(std::string_view file, const pdf_object_layout& layout,
                                              const std::optional<std::vector<pdf_reader::stream_filter>>& filters)
{
    if (!filters || filters->size() > 1 ||
        (filters->size() == 1 && !equals_ignoring_case(filters->front().name, "FlateDecode")))
        return std::nullopt;
    std::string data(file.substr(layout.data.begin, layout.data.end - layout.data.begin));
    if (filters->empty())
        return unpredicted{std::move(data), 0};
    std::optional<std::string> inflated = flate_inflate(data);
    if (!inflated)
        return std::nullopt;
    const predictor_parms& predictor = filters->front().predictor;
    if (predictor.predictor == 1)
        return unpredicted{std::move(*inflated), 0};
    return undo_predictor(*inflated, predictor);
}

// Big-endian value of `count` bytes.
long big_endian(const unsigned char* bytes, long count)
{
    unsigned long long value = 0;
    for (long i = 0; i < count; ++i)
        value = (value << 8) | bytes[i];
    return static_cast<long>(value);
}

} // namespace

// ---------------------------------------------------------------------------
// Cross-reference data

// The trailer dictionary after the "trailer" keyword at `keyword`: through its
// balancing ">>", strings and comments read as such. "" when none follows.
std::string pdf_reader::trailer_dictionary(std::string_view mb, long keyword)
{
    pdf_lexer lexer(mb, static_cast<std::size_t>(keyword) + 7);
    pdf_token first;
    const pdf_span value = next_value(lexer, &first);
    if (first.kind != pdf_token_kind::dict_open)
        return {};
    return std::string(mb.substr(value.begin, value.end - value.begin));
}

bool pdf_reader::get_xref_stream() { return read_xref_chain(); }

// Reads every section along the /Prev chain, newest first, each once. A
// section is a classic table when its first four bytes are "xref", else a
// cross-reference stream; a table's /XRefStm stream is read right after the
// table. The newest entry of a number wins, a free one included. The data
// are followed only when they hold together (every subsection holds what it
// counts, a stream's /Index and /W fit its data, every entry leads to its
// object, the trailer's /Root to a listed one, every object stream's /N and
// /First to its objects); else the whole
// index is rebuilt from the objects in the file. A file the rebuild cannot
// read either gets the message the data gave.
bool pdf_reader::read_xref_chain()
{
    reached_reading_step(reading_step::analysis);
    auto& s = state;
    s.clear_entries();
    s.objects.clear();
    s.cobjects.clear();
    s.clear_unpacked();
    s.last_obj = 0;
    forget_document();
    const long size = static_cast<long>(s.mb.size());
    std::unordered_set<long> visited;
    long offset = s.xref_start = s.xref_start < 0 ? s.xref_start : landing(s.xref_start);
    bool newest = true;
    s.trailer_object.clear();
    s.newest_is_stream = false;
    // Why the data could not be followed ("" when they could), and whether
    // a table is damaged (the newest: its trailer is not trusted either).
    std::string unfollowed;
    bool damaged = false;
    bool damaged_newest = false;
    // A /Prev back to a section already read ends the chain: each section
    // is read once, as MuPDF reads it.
    bool looped = false;
    // Bytes without a header whose data lead nowhere are no PDF at all.
    const char* no_document = header_position() < 0 ? not_valid_pdf : not_standard_pdf;
    for (;;) {
        if (!visited.insert(offset).second) {
            looped = true;
            break;
        }
        s.cpos = offset;
        if (offset < 0 || offset >= size) {
            unfollowed = newest && unfollowed_start_message_ ? unfollowed_start_message_ : no_document;
            break;
        }
        std::string prev;
        section_read read = section_read::read;
        if (s.mb.compare(static_cast<std::size_t>(offset), 4, "xref") == 0) {
            std::string hidden_stream;
            std::vector<long> freed;
            read = read_table_section(offset, newest, prev, hidden_stream, freed, damaged);
            if (read == section_read::read && !hidden_stream.empty() && !damaged) {
                const long stream_offset = landing(integer_value(hidden_stream));
                std::string ignored_prev;
                if (visited.insert(stream_offset).second)
                    read = stream_offset < 0 || stream_offset >= size
                               ? section_read::unfollowed
                               : read_stream_section(stream_offset, false, ignored_prev);
            }
            if (read == section_read::read && !damaged) {
                freed_numbers_.insert(freed.begin(), freed.end());
                for (const long n : freed)
                    freed_at_.emplace(n, offset);
            }
        } else {
            read = read_stream_section(offset, newest, prev);
            if (newest && read == section_read::read)
                s.newest_is_stream = true;
        }
        if (read == section_read::refused)
            return false;
        if (read == section_read::unfollowed) {
            unfollowed = no_document;
            break;
        }
        if (damaged) {
            damaged_newest = newest;
            break;
        }
        newest = false;
        if (prev.empty())
            break;
        offset = landing(integer_value(prev));
    }
    if (!damaged && unfollowed.empty() && s.header_at > 0)
        for (std::size_t k = 0; k < s.object_nos.size(); ++k)
            if (ascii_lower(s.object_free[k]) == 'n')
                s.object_loc[k] = landing(s.object_loc[k], s.object_nos[k]);
    const bool trailer_known = !s.trailer_object.empty() && !damaged_newest;
    // Where the sections stand: the last object ends before its section.
    section_starts_.assign(visited.begin(), visited.end());
    // A trailer whose /Root the entries list free or not at all leads nowhere either.
    const long root = first_number(dict_value(s.trailer_object, "Root"));
    const long root_k = root > 0 ? s.position_of(root) : -1;
    const bool root_listed = root <= 0 || (root_k >= 0 && ascii_lower(s.object_free[static_cast<std::size_t>(root_k)]) != 'f');
    // A chain read once whose sections name no catalog names no document
    // (MuPDF reads none from it): nothing is rebuilt from its objects.
    if (looped && root > 0 && root_k < 0) {
        show_message(no_document);
        return false;
    }
    const bool sections_read = !damaged && unfollowed.empty();
    const std::optional<bool> hold = cross_reference_data_hold(sections_read, root_listed);
    bool unpacked = hold.has_value();
    if (hold == false) {
        // Sections that read whole but whose entries miss their objects
        // cannot be told apart from a wrongly numbered one: what they freed
        // is no guide to the rebuild either. A /Root they list free is kept
        // free (the data name no document, MuPDF reads none) unless a
        // compressed entry names a stream they do not list where its header
        // stands, which MuPDF repairs.
        if (sections_read && (root_listed || !packed_streams_listed())) {
            freed_numbers_.clear();
            freed_at_.clear();
        }
        unpacked = rebuild_index(trailer_known);
    }
    index_followed_ = hold == true;
    // A length, or any value, kept in an object stream is known only now.
    stream_lengths_.clear();
    resolved_memo_.clear();
    starts_ready_ = true;
    if (!unpacked)
        return false;
    if (!unfollowed.empty()) {
        const long root = integer_value(field(dict_value(s.trailer_object, "Root"), 1));
        const long k = root > 0 ? s.position_of(root) : -1;
        if (k < 0 || ascii_lower(s.object_free[static_cast<std::size_t>(k)]) == 'f') {
            show_message(unfollowed);
            return false;
        }
    }
    return true;
}

std::optional<bool> pdf_reader::cross_reference_data_hold(bool sections_read, bool root_listed)
{
    // An object the analysis reached and could not read under data that
    // looked sound is taken from the rebuild, as MuPDF repairs it.
    if (rebuild_forced_ || !(sections_read && root_listed && plain_entries_hold()))
        return false;
    // The compressed entries are judged on the object streams unpacked, which
    // following the data needs anyway.
    if (!unpack_object_streams())
        return std::nullopt;
    return object_streams_hold_ && packed_entries_hold();
}

bool pdf_reader::plain_entries_hold()
{
    auto& s = state;
    // The chain found each cross-reference stream by its offset, and no
    // output copies one: where its own entry points tells nothing of the
    // entries that matter, and an update's entries must not give way to a
    // rebuild for it.
    for (std::size_t k = 0; k < s.object_nos.size(); ++k)
        if (ascii_lower(s.object_free[k]) == 'n' && s.object_nos[k] != 0 &&
            s.position_of(s.object_nos[k]) == static_cast<long>(k) && !xref_streams_.count(s.object_nos[k]) &&
            !found_where_listed(s.object_nos[k]))
            return false;
    return true;
}

bool pdf_reader::packed_streams_listed()
{
    const auto& s = state;
    std::unordered_set<long> found; // each stream's header read once
    for (std::size_t k = 0; k < s.object_nos.size(); ++k) {
        if (ascii_lower(s.object_free[k]) != 'c' || s.object_nos[k] == 0 || found.count(s.object_loc[k]))
            continue;
        const long stream = s.position_of(s.object_loc[k]);
        if (stream < 0 || ascii_lower(s.object_free[static_cast<std::size_t>(stream)]) != 'n' ||
            !found_where_listed(s.object_loc[k]))
            return false;
        found.insert(s.object_loc[k]);
    }
    return true;
}

bool pdf_reader::packed_entries_hold()
{
    auto& s = state;
    for (std::size_t k = 0; k < s.object_nos.size(); ++k)
        if (ascii_lower(s.object_free[k]) == 'c' && s.object_nos[k] != 0 &&
            s.position_of(s.object_nos[k]) == static_cast<long>(k) &&
            s.unpacked_position(s.object_loc[k], s.object_nos[k]) < 0)
            return false;
    return true;
}

pdf_reader::section_read pdf_reader::read_table_section(long offset, bool newest, std::string& prev,
                                                        std::string& hidden_stream, std::vector<long>& freed,
                                                        bool& damaged)
{
    auto& s = state;
    const long t = find_token(s.mb, "trailer", offset + 4);
    const std::string trailer = t < 0 ? std::string{} : trailer_dictionary(s.mb, t);
    if (trailer.empty())
        return section_read::unfollowed;
    prev = dict_value(trailer, "Prev");
    hidden_stream = dict_value(trailer, "XRefStm");
    if (newest)
        s.trailer_object = trailer;

    // The section is read line by line in place: a line ends at CR or LF, and
    // one holding nothing but spaces and TABs counts as none.
    s.objects.clear();
    const std::string_view file(s.mb);
    std::size_t cursor = static_cast<std::size_t>(offset) + 4;
    const std::size_t end = static_cast<std::size_t>(t);
    auto next_line = [&](std::size_t& at, std::string_view& line) {
        while (at < end) {
            std::size_t e = at;
            while (e < end && file[e] != '\r' && file[e] != '\n')
                ++e;
            std::size_t b = at;
            at = e + 1;
            while (b < e && (file[b] == ' ' || file[b] == '\t'))
                ++b;
            while (e > b && (file[e - 1] == ' ' || file[e - 1] == '\t'))
                --e;
            if (e > b) {
                line = file.substr(b, e - b);
                return true;
            }
        }
        return false;
    };
    // Up to three fields of an entry line, split at runs of spaces and TABs.
    auto entry_fields = [](std::string_view line, std::string_view (&entry)[3]) {
        std::size_t found = 0;
        std::size_t from = 0;
        while (found < 3 && from < line.size()) {
            std::size_t cut = from;
            while (cut < line.size() && line[cut] != ' ' && line[cut] != '\t')
                ++cut;
            entry[found++] = line.substr(from, cut - from);
            from = cut;
            while (from < line.size() && (line[from] == ' ' || line[from] == '\t'))
                ++from;
        }
        return found;
    };
    s.reserve_entries((end - cursor) / 20);

    std::string_view header;
    bool first_header = true;
    while (next_line(cursor, header)) {
        std::string_view numbers[3];
        if (entry_fields(header, numbers) != 2 || !plain_digits(numbers[0]) || !plain_digits(numbers[1])) {
            damaged = true;
            return section_read::read;
        }
        long start = bounded(field(header, 1));
        s.object_count = bounded(field(header, 2));
        // The oldest section's first subsection may number its free entry of object 0 wrongly.
        if (first_header && prev.empty()) {
            std::size_t ahead = cursor;
            std::string_view second;
            if (next_line(ahead, second) && field(second, 2) == "65535" && ascii_lower(field(second, 3)) == "f")
                start = 0;
        }
        first_header = false;
        long j = start;
        std::string_view line;
        long c = 0;
        for (; c < s.object_count && next_line(cursor, line); ++c) {
            std::string_view entry[3];
            const std::size_t found = entry_fields(line, entry);
            const std::string_view kind = found >= 3 ? entry[2] : std::string_view{};
            // Entry 0 is taken whatever its line holds.
            if (j != 0 && (found < 3 || !plain_digits(entry[0]) || !plain_digits(entry[1]) || kind.size() != 1 ||
                std::string_view("nNfF").find(kind[0]) == std::string_view::npos)) {
                damaged = true;
                return section_read::read;
            }
            const bool in_use = kind.size() == 1 && (kind[0] == 'n' || kind[0] == 'N');
            const bool free = kind.size() == 1 && (kind[0] == 'f' || kind[0] == 'F');
            if (j >= 0 && s.position_of(j) < 0 && freed_numbers_.count(j) == 0 && (in_use || j == 0)) {
                s.add_entry(j, j == 0 ? 0 : integer_value(found >= 1 ? entry[0] : std::string_view{}),
                            integer_value(found >= 2 ? entry[1] : std::string_view{}), kind.size() == 1 ? kind[0] : ' ');
            } else if (free && j != 0 && s.position_of(j) < 0) {
                freed.push_back(j);
            }
            s.last_obj = std::max(s.last_obj, j);
            ++j;
        }
        // A subsection that holds fewer entries than it counts: its lines have been lost or moved.
        if (c < s.object_count) {
            damaged = true;
            return section_read::read;
        }
    }
    return section_read::read;
}

pdf_reader::section_read pdf_reader::read_stream_section(long offset, bool newest, std::string& prev)
{
    auto& s = state;
    s.cpos = offset;
    // A section that is no object (a /Prev into a stream's data) is not
    // read on as one: its reading would run through the data to their end.
    // Its header stands where the offset lands, so a few bytes tell (never
    // a run of blanks, which a lost input's pages read as); no header there
    // may be an input cut or written over since it was mapped, which is
    // refused here rather than rebuilt from.
    constexpr std::size_t header_room = 256;
    if (!read_object_header(std::string_view(s.mb).substr(static_cast<std::size_t>(offset), header_room))) {
        stop_if_input_lost();
        return section_read::unfollowed;
    }
    const pdf_object_layout layout = layout_at(offset);
    const std::string section = layout.endobj ? s.mb.substr(static_cast<std::size_t>(offset),
                                                            layout.end - static_cast<std::size_t>(offset))
                                              : std::string{};
    if (section.empty() || !layout.stream || ascii_lower(dict_value(section, "Type")) != "/xref")
        return section_read::unfollowed;
    if (!dict_value(section, "Encrypt").empty()) {
        show_message("This is an encrypted file.");
        return section_read::refused;
    }
    if (newest)
        s.trailer_object = section;
    if (layout.header)
        xref_streams_.insert(layout.header->number);
    prev = dict_value(section, "Prev");
    const std::vector<std::string> w = fields(clean_spaces(without_chars(dict_value(section, "W"), "[]")));
    const std::vector<std::string> index = fields(clean_spaces(without_chars(dict_value(section, "Index"), "[]")));
    auto width_of = [&](std::size_t i) { return i < w.size() ? std::clamp(integer_value(w[i]), 0L, 64L) : 0L; };
    const long w1 = width_of(0);
    const long w2 = width_of(1);
    const long w3 = width_of(2);

    // The predictor works on rows of /Columns bytes, which need not be entries.
    std::string failed;
    const std::string_view head = std::string_view(section).substr(0, layout.stream_keyword - static_cast<std::size_t>(offset));
    const std::optional<unpredicted> rows = reader_stream_data(s.mb, layout, stream_filters(head, true, failed));
    const long width = w1 + w2 + w3;
    if (!rows || width <= 0)
        return section_read::unfollowed;
    if (!take_inflate_budget(rows->data.size())) {
        show_message(not_standard_pdf);
        return section_read::refused;
    }
    if (rows->bad_row > 0)
        show_message("Error in Row " + std::to_string(rows->bad_row));

    // Row numbers: the (start, count) pairs of /Index, or 0, 1, 2, ... without it.
    std::size_t pair = 0;
    long next = 0;
    long left = 0;
    auto next_number = [&](long row, long& number) {
        if (index.empty()) {
            number = row;
            return true;
        }
        while (left <= 0) {
            if (2 * pair >= index.size())
                return false;
            next = bounded(index[2 * pair]);
            left = 2 * pair + 1 < index.size() ? bounded(index[2 * pair + 1]) : 0;
            ++pair;
        }
        number = next++;
        --left;
        return true;
    };

    const auto* data = reinterpret_cast<const unsigned char*>(rows->data.data());
    const long row_count = static_cast<long>(rows->data.size()) / width;
    // The rows must be whole entries, as many as /Index counts: else the
    // section does not hold together and the index is rebuilt.
    long counted = 0;
    for (std::size_t i = 1; i < index.size(); i += 2)
        counted += std::max(0L, bounded(index[i]));
    if (w.size() != 3 || static_cast<long>(rows->data.size()) % width != 0 || index.size() % 2 != 0 ||
        (!index.empty() && counted != row_count))
        return section_read::unfollowed;
    s.reserve_entries(static_cast<std::size_t>(row_count));
    std::unordered_set<long> named_streams(s.cobjects.begin(), s.cobjects.end());
    for (long r = 0; r < row_count; ++r) {
        const unsigned char* row = data + r * width;
        long number = 0;
        if (!next_number(r, number))
            break;
        const long kind = w1 == 0 ? 1 : big_endian(row, w1);
        const long location = big_endian(row + w1, w2);
        const long entered = (s.position_of(number) >= 0 || freed_numbers_.count(number)) ? 0 : number;
        s.last_obj = std::max(s.last_obj, entered);
        // Kinds above 2 stand for the null object: listed as free so that no older entry comes back.
        s.add_entry(entered, location, 0, kind == 1 ? 'n' : kind == 2 ? 'c' : 'f');
        if (kind != 1 && kind != 2 && entered != 0)
            freed_at_.emplace(entered, offset);
        // Only an entry in effect makes its stream an object stream: one that
        // only an older section's entries name holds nothing the file reads.
        if (kind == 2 && entered != 0 && named_streams.insert(location).second)
            s.cobjects.push_back(location);
    }
    return section_read::read;
}

bool pdf_reader::unpack_object_streams()
{
    auto& s = state;
    s.clear_unpacked();
    // Most files list each object a stream holds: room for those, not grown past them.
    s.reserve_unpacked(static_cast<std::size_t>(
        std::count_if(s.object_free.begin(), s.object_free.end(), [](char kind) { return ascii_lower(kind) == 'c'; })));
    object_streams_hold_ = true;
    const long size = static_cast<long>(s.mb.size());
    for (const long stream : s.cobjects) {
        const long k = s.position_of(stream);
        if (k < 0 || ascii_lower(s.object_free[k]) != 'n')
            continue;
        const long location = s.object_loc[k];
        if (location < 0 || location >= size)
            continue;
        s.cpos = location;
        const pdf_object_layout layout = layout_at(location);
        if (!layout.stream)
            continue;
        const std::string head = s.mb.substr(static_cast<std::size_t>(location),
                                             layout.stream_keyword - static_cast<std::size_t>(location));
        const long first = bounded(resolved(dict_value(head, "First")).value_or(std::string()));
        const long count = bounded(resolved(dict_value(head, "N")).value_or(std::string()));
        std::string failed;
        std::optional<unpredicted> decoded = reader_stream_data(s.mb, layout, stream_filters(head, false, failed));
        if (!decoded)
            continue;
        std::string* data = &decoded->data;
        if (!take_inflate_budget(data->size())) {
            show_message(not_standard_pdf);
            return false;
        }
        const long length = static_cast<long>(data->size());
        const long first_byte = std::clamp(first, 0L, length);
        const std::vector<std::string_view> pairs =
            pair_fields(std::string_view(*data).substr(0, static_cast<std::size_t>(first_byte)));
        const long listed = std::min(std::max(count, 0L), static_cast<long>(pairs.size() / 2));
        // /N pairs of whole numbers fill the bytes before /First, or /N and /First do not lead to the objects.
        if (first != first_byte || count < 0 || pairs.size() != 2 * static_cast<std::size_t>(count) ||
            !std::all_of(pairs.begin(), pairs.end(), plain_digits))
            object_streams_hold_ = false;
        // The bodies are kept where they lie (an offset may even point into the number pairs).
        struct body {
            long number, from, to;
        };
        std::vector<body> bodies;
        bodies.reserve(static_cast<std::size_t>(listed));
        for (long j = 0; j < listed; ++j) {
            const long number = bounded(pairs[2 * j]);
            const long from = std::clamp(first_byte + bounded(pairs[2 * j + 1]), 0L, length);
            long to = j + 1 < listed ? std::clamp(first_byte + bounded(pairs[2 * j + 3]), 0L, length) : length;
            to = std::max(to, from);
            // An object is the one value at its offset: anything but white space
            // after it up to the next offset or the stream's end (a damaged
            // stream's rest) is no part of it, and copied along would make the
            // copy unreadable. White space between objects stays as it stands.
            const std::string_view upto = std::string_view(*data).substr(0, static_cast<std::size_t>(to));
            pdf_lexer lexer(upto, static_cast<std::size_t>(from));
            const pdf_span value = next_value(lexer);
            const std::string_view after = upto.substr(std::min(value.end, upto.size()));
            const bool more = std::any_of(after.begin(), after.end(),
                                          [](char c) { return !is_pdf_white(static_cast<unsigned char>(c)); });
            if (value.empty() || more)
                object_streams_hold_ = false;
            if (!value.empty() && more)
                to = static_cast<long>(value.end);
            if (!take_inflate_budget(static_cast<std::size_t>(to - from))) {
                show_message(not_standard_pdf);
                return false;
            }
            bodies.push_back({number, from, to});
        }
        if (listed > 0)
            s.add_unpacked_data(std::move(*data), static_cast<std::size_t>(listed));
        for (const body& b : bodies)
            s.add_unpacked(stream, b.number, static_cast<std::size_t>(b.from), static_cast<std::size_t>(b.to));
    }
    return true;
}

// The first delimited "endobj" at or after offset, -1 when there is none. All
// positions are found in one pass over the file, so that damaged offsets can
// never make lookups scan the file again and again.
long pdf_reader::endobj_at_or_after(long offset)
{
    if (!endobj_scanned_) {
        endobj_positions_.clear();
        // In pieces: a scan that meets pages the input has lost (read as
        // zeros) stops after one piece of them rather than at the file's end.
        const std::string_view file(state.mb);
        constexpr std::size_t piece = std::size_t{1} << 20;
        for (std::size_t begin = 0; begin < file.size(); begin += piece) {
            const std::size_t end = std::min(file.size(), begin + piece);
            // What follows a token found before `end` lies within the part searched.
            const std::string_view part = file.substr(0, end + 7);
            for (long p = find_token(part, "endobj", static_cast<long>(begin)); p >= 0 && p < static_cast<long>(end);
                 p = find_token(part, "endobj", p + 1))
                endobj_positions_.push_back(p);
            if (state.mb.lost_by_now(end - begin))
                stop_if_input_lost();
        }
        endobj_scanned_ = true;
    }
    const auto it = std::lower_bound(endobj_positions_.begin(), endobj_positions_.end(), offset);
    return it == endobj_positions_.end() ? -1 : *it;
}

} // namespace qv
