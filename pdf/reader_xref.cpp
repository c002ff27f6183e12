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
long bounded(const std::string& text)
{
    return std::clamp(integer_value(text), -2147483648L, 2147483647L);
}

// The trailer dictionary after the "trailer" keyword at `keyword`: through its
// balancing ">>", strings and comments read as such. "" when none follows.
std::string trailer_dictionary(std::string_view mb, long keyword)
{
    pdf_lexer lexer(mb, static_cast<std::size_t>(keyword) + 7);
    pdf_token first;
    const pdf_span value = next_value(lexer, &first);
    if (first.kind != pdf_token_kind::dict_open)
        return {};
    return std::string(mb.substr(value.begin, value.end - value.begin));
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

bool pdf_reader::get_xrefs() { return read_xref_chain(); }

bool pdf_reader::get_xref_stream() { return read_xref_chain(); }

// Reads every section along the /Prev chain, newest first, each once. A
// section is a classic table when its first four bytes are "xref", else a
// cross-reference stream; a table's /XRefStm stream is read right after the
// table. The newest entry of a number wins, a free one included. Where the
// data cannot be followed, the index is rebuilt from the objects in the file;
// a file the rebuild cannot read either gets the message the data gave.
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
    // Why the data could not be followed ("" when they could), whether a
    // table is damaged (the newest: its trailer is not trusted either), and
    // where the entries of a hybrid file's stream read beside its damaged
    // table begin.
    std::string unfollowed;
    bool damaged = false;
    bool damaged_newest = false;
    std::size_t compressed_only_from = SIZE_MAX;
    while (visited.insert(offset).second) {
        s.cpos = offset;
        if (offset < 0 || offset >= size) {
            unfollowed = newest && unfollowed_start_message_ ? unfollowed_start_message_ : not_standard_pdf;
            break;
        }
        std::string prev;
        section_read read = section_read::read;
        if (s.mb.compare(static_cast<std::size_t>(offset), 4, "xref") == 0) {
            std::string hidden_stream;
            std::vector<long> freed;
            read = read_table_section(offset, newest, prev, hidden_stream, freed, damaged);
            if (read == section_read::read && !hidden_stream.empty()) {
                const long stream_offset = landing(integer_value(hidden_stream));
                std::string ignored_prev;
                if (visited.insert(stream_offset).second) {
                    const std::size_t first_entry = s.object_nos.size();
                    if (stream_offset < 0 || stream_offset >= size)
                        read = section_read::unfollowed;
                    else
                        read = read_stream_section(stream_offset, false, ignored_prev);
                    // Beside a damaged table, only the objects it keeps in
                    // object streams are its own; the rebuild goes on without
                    // them where it cannot be read.
                    if (damaged) {
                        compressed_only_from = first_entry;
                        if (read == section_read::unfollowed)
                            read = section_read::read;
                    }
                }
            }
            if (read == section_read::read && !damaged)
                freed_numbers_.insert(freed.begin(), freed.end());
        } else {
            read = read_stream_section(offset, newest, prev);
            if (newest && read == section_read::read)
                s.newest_is_stream = true;
        }
        if (read == section_read::refused)
            return false;
        if (read == section_read::unfollowed) {
            unfollowed = not_standard_pdf;
            break;
        }
        // As qpdf reconstructs a damaged table: older sections are not read.
        if (damaged) {
            damaged_newest = newest;
            break;
        }
        newest = false;
        if (prev.empty())
            break;
        offset = landing(integer_value(prev));
    }
    const bool rebuild = damaged || !unfollowed.empty();
    if (!rebuild && s.header_at > 0)
        for (std::size_t k = 0; k < s.object_nos.size(); ++k)
            if (ascii_lower(s.object_free[k]) == 'n')
                s.object_loc[k] = landing(s.object_loc[k], s.object_nos[k]);
    const bool rebuilt = rebuild || entry_leads_to_another_object();
    if (rebuilt)
        index_from_object_headers(!s.trailer_object.empty() && !damaged_newest, compressed_only_from);
    const bool unpacked = unpack_object_streams();
    if (rebuilt && unpacked)
        complete_rebuilt_index();
    // A length, or any value, kept in an object stream is known only now.
    stream_lengths_.clear();
    resolved_memo_.clear();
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

bool pdf_reader::entry_leads_to_another_object()
{
    auto& s = state;
    const std::string_view file(s.mb);
    for (std::size_t k = 0; k < s.object_nos.size(); ++k) {
        const long at = s.object_loc[k];
        if (ascii_lower(s.object_free[k]) != 'n' || s.object_nos[k] == 0 || at < 0 ||
            at >= static_cast<long>(file.size()))
            continue;
        if (s.mb.lost_at(static_cast<std::size_t>(at)))
            stop_if_input_lost();
        const std::string_view text = header_text(static_cast<std::size_t>(at));
        // Most entries lead to their own number's digits: only another number is read as a header.
        long number = 0;
        const auto digits = std::from_chars(text.data(), text.data() + text.size(), number);
        if (digits.ptr == text.data() || text[0] < '0' || (digits.ec == std::errc{} && number == s.object_nos[k]))
            continue;
        const auto header = read_object_header(text);
        if (header && header->number != s.object_nos[k])
            return true;
    }
    return false;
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
    auto digits = [](std::string_view text) {
        return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };

    std::string_view header;
    bool first_header = true;
    while (next_line(cursor, header)) {
        std::string_view numbers[3];
        if (entry_fields(header, numbers) != 2 || !digits(numbers[0]) || !digits(numbers[1])) {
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
        for (long c = 0; c < s.object_count && next_line(cursor, line); ++c) {
            std::string_view entry[3];
            const std::size_t found = entry_fields(line, entry);
            const std::string_view kind = found >= 3 ? entry[2] : std::string_view{};
            // Entry 0 is taken whatever its line holds.
            if (j != 0 && (found < 3 || !digits(entry[0]) || !digits(entry[1]) || kind.size() != 1 ||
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
    }
    return section_read::read;
}

void pdf_reader::index_from_object_headers(bool trailer_known, std::size_t compressed_only_from)
{
    auto& s = state;
    const std::string_view file(s.mb);
    const std::size_t size = file.size();

    // Each object met, in file order: its number and generation, where its
    // header stands, and whether it is an object stream ('o') or a
    // cross-reference stream ('x').
    // Kept small: a file of small objects meets one for every 100 bytes or so.
    struct met_object {
        std::size_t offset;
        std::int32_t number;
        std::uint16_t generation;
        char kind;
    };
    std::vector<met_object> met;
    // Reserved, not touched: what the scan does not fill costs no memory.
    met.reserve(std::min<std::size_t>(size / 64, std::size_t{1} << 22));
    number_positions last_met; // number -> its last header in met
    std::vector<std::size_t> trailers;              // each "trailer" keyword outside objects
    // A stream whose /Length names an object not met yet: where its data
    // begin, where the scan went on, and the object that tells its length.
    struct unsure_stream {
        std::size_t data, resumed;
        pdf_reference length;
    };
    std::vector<unsure_stream> unsure;

    // A stream's indirect /Length: the object as met so far, or where the
    // entries read lead to its header; else it is noted as missed.
    std::optional<pdf_reference> missed;
    const stream_length_lookup lengths = [&](const pdf_reference& r) -> std::optional<long> {
        if (const long i = last_met.find(r.number); i >= 0)
            return whole_number_object(static_cast<long>(met[static_cast<std::size_t>(i)].offset), r.number);
        const long k = s.position_of(r.number);
        if (k >= 0 && ascii_lower(s.object_free[static_cast<std::size_t>(k)]) == 'n')
            if (const auto length = whole_number_object(s.object_loc[static_cast<std::size_t>(k)], r.number))
                return length;
        missed = r;
        return std::nullopt;
    };
    // Reads the object whose header stands at `at` and gives where the scan
    // goes on: after its "endobj", or after its stream's data, so that
    // nothing inside them is taken for an object.
    auto past_object = [&](std::size_t at, const pdf_object_header& header) {
        s.cpos = static_cast<long>(at);
        missed.reset();
        const pdf_object_layout layout = layout_at(static_cast<long>(at), lengths);
        std::size_t resume = at + header.end;
        char kind = ' ';
        if (layout.stream) {
            if (layout.length_told) {
                std::size_t k = layout.data.end;
                while (k < size && is_pdf_white(static_cast<unsigned char>(file[k])))
                    ++k;
                resume = layout.endobj ? layout.end : std::min(size, k + 9);
            } else {
                // Without a length that holds, the data end at the first
                // "endstream" after them, as MuPDF's repair reads them: the
                // "endobj" lines of a file attached inside are no guide.
                const std::size_t k = file.find("endstream", layout.data.begin);
                resume = k == std::string_view::npos ? size : k + 9;
                if (missed)
                    unsure.push_back({layout.data.begin, resume, *missed});
            }
            const std::string_view head = file.substr(at, layout.value.end - std::min(at, layout.value.end));
            if (const auto type = head.find("/Type") == std::string_view::npos ? std::nullopt
                                                                                : find_own_dict_entry(head, "Type")) {
                const std::string_view name = head.substr(type->value.begin, type->value.end - type->value.begin);
                kind = equals_ignoring_case(name, "/ObjStm") ? 'o' : equals_ignoring_case(name, "/XRef") ? 'x' : ' ';
            }
        } else if (layout.endobj) {
            resume = layout.end;
        }
        // Numbers are bounded as a table's are.
        if (header.number > 0 && header.number <= 2147483647L && header.generation >= 0 && header.generation <= 65535) {
            last_met.assign(header.number, static_cast<long>(met.size()), met.size() + 1);
            met.push_back({at, static_cast<std::int32_t>(header.number), static_cast<std::uint16_t>(header.generation), kind});
        }
        return std::max(resume, at + 1);
    };

    // Line by line between objects: a line whose first token begins a header
    // "n g obj" (the tokens may run on over line ends), or the keyword "trailer".
    constexpr std::size_t piece = std::size_t{1} << 20;
    std::size_t next_watch = piece;
    for (std::size_t pos = 0; pos < size;) {
        std::size_t at = pos;
        while (at < size && (file[at] == ' ' || file[at] == '\t' || file[at] == '\f' || file[at] == '\0'))
            ++at;
        std::size_t next = std::string_view::npos;
        if (at < size && file[at] >= '0' && file[at] <= '9') {
            if (const auto header = read_object_header(header_text(at)))
                next = past_object(at, *header);
        } else if (file.compare(at, 7, "trailer") == 0 &&
                   (at + 7 >= size || is_pdf_white(static_cast<unsigned char>(file[at + 7])) ||
                    is_pdf_delimiter(static_cast<unsigned char>(file[at + 7])))) {
            trailers.push_back(at);
        }
        if (next == std::string_view::npos) {
            const std::size_t eol = file.find_first_of("\r\n", at);
            next = eol == std::string_view::npos ? size : eol + 1;
        }
        if (next >= next_watch) {
            if (s.mb.lost_by_now(piece))
                stop_if_input_lost();
            next_watch = next + piece;
        }
        pos = next;
    }

    // A stream whose length became known only later: what the scan met
    // inside its data is no object of the file's own.
    std::vector<std::pair<std::size_t, std::size_t>> inside;
    for (const unsure_stream& u : unsure) {
        const long i = last_met.find(u.length.number);
        if (i < 0)
            continue;
        const auto length = whole_number_object(static_cast<long>(met[static_cast<std::size_t>(i)].offset), u.length.number);
        if (!length || *length < 0 || static_cast<std::size_t>(*length) > size - u.data)
            continue;
        const std::size_t end = u.data + static_cast<std::size_t>(*length);
        std::size_t k = end;
        while (k < size && is_pdf_white(static_cast<unsigned char>(file[k])))
            ++k;
        if (end > u.resumed && file.compare(k, 9, "endstream") == 0)
            inside.emplace_back(u.resumed, end);
    }
    std::sort(inside.begin(), inside.end());
    auto is_inside = [&](std::size_t at) {
        auto it = std::upper_bound(inside.begin(), inside.end(), std::make_pair(at, SIZE_MAX));
        // Stretches may overlap: any that begins at or before `at` may hold it.
        while (it != inside.begin()) {
            --it;
            if (at < it->second)
                return true;
        }
        return false;
    };
    if (!inside.empty()) {
        std::erase_if(met, [&](const met_object& m) { return is_inside(m.offset); });
        std::erase_if(trailers, is_inside);
        last_met.clear();
        for (std::size_t i = 0; i < met.size(); ++i)
            last_met.assign(met[i].number, static_cast<long>(i), met.size());
    }

    // Each number's entry is its last header; its other generations stay
    // reachable apart. What a section read freed stays free, and object 0
    // stays; every plain entry, and a compressed one, gives way to the
    // header of its number.
    struct kept_entry {
        long number, location, generation;
        char kind;
    };
    std::vector<kept_entry> kept;
    std::unordered_set<long> kept_free;
    for (std::size_t k = 0; k < s.object_nos.size(); ++k) {
        const long number = s.object_nos[k];
        const char kind = ascii_lower(s.object_free[k]);
        const bool headed = last_met.find(number) >= 0;
        const bool keep = k >= compressed_only_from ? kind == 'c' && number != 0 && !headed
                                                    : number == 0 || kind == 'f' || (kind == 'c' && !headed);
        if (!keep)
            continue;
        kept.push_back({number, s.object_loc[k], s.object_ver[k], s.object_free[k]});
        if (k < compressed_only_from && kind != 'c')
            kept_free.insert(number);
    }
    auto main_of = [&](long number) -> const met_object* {
        const long i = last_met.find(number);
        if (i < 0 || kept_free.count(number) || freed_numbers_.count(number))
            return nullptr;
        return &met[static_cast<std::size_t>(i)];
    };
    s.clear_entries();
    s.reserve_entries(kept.size() + met.size());
    for (const kept_entry& k : kept)
        s.add_entry(k.number, k.location, k.generation, k.kind);
    other_generations_.clear();
    std::unordered_set<long> named_streams(s.cobjects.begin(), s.cobjects.end());
    for (const met_object& m : met) {
        if (m.kind == 'x')
            xref_streams_.insert(m.number);
        const met_object* main = main_of(m.number);
        if (!main)
            continue;
        if (m.generation != main->generation)
            other_generations_[{m.number, m.generation}] = static_cast<long>(m.offset);
        // Listed where the number is first met, so that the index follows the file.
        if (s.position_of(m.number) >= 0)
            continue;
        s.add_entry(m.number, static_cast<long>(main->offset), main->generation, 'n');
        if (main->kind == 'o' && named_streams.insert(m.number).second)
            s.cobjects.push_back(m.number);
    }

    if (!trailer_known) {
        s.trailer_object.clear();
        for (const std::size_t at : trailers)
            if (!(s.trailer_object = trailer_dictionary(file, static_cast<long>(at))).empty())
                break;
        // A file of cross-reference streams: its last one's dictionary.
        for (auto m = met.rbegin(); s.trailer_object.empty() && m != met.rend(); ++m) {
            if (m->kind != 'x')
                continue;
            const pdf_object_layout layout = layout_at(static_cast<long>(m->offset), lengths);
            s.trailer_object = std::string(file.substr(m->offset, layout.value.end - std::min(m->offset, layout.value.end)));
            s.newest_is_stream = true;
        }
    }
    // The scan's reading counts against no lookup's budget.
    lex_budget_ = 4 * static_cast<long>(size) + (1L << 16);
}

void pdf_reader::complete_rebuilt_index()
{
    auto& s = state;
    // The objects of object streams that no header or section gives, as
    // MuPDF's repair finds them: the last stream that holds one gives it.
    for (std::size_t u = s.cob_nos.size(); u-- > 0;) {
        const long n = s.cob_nos[u];
        if (n > 0 && s.position_of(n) < 0 && !freed_numbers_.count(n))
            s.add_entry(n, s.unpacked_stream(static_cast<long>(u)), 0, 'c');
    }
    s.last_obj = 0;
    for (const long n : s.object_nos)
        s.last_obj = std::max(s.last_obj, n);
    // A trailer without /Root: as MuPDF's repair, the catalog of the highest number.
    if (dict_value(s.trailer_object, "Root").empty()) {
        std::vector<std::size_t> positions(s.object_nos.size());
        for (std::size_t k = 0; k < positions.size(); ++k)
            positions[k] = k;
        std::sort(positions.begin(), positions.end(),
                  [&](std::size_t a, std::size_t b) { return s.object_nos[a] > s.object_nos[b]; });
        for (const std::size_t k : positions) {
            const long n = s.object_nos[k];
            if (n == 0 || ascii_lower(s.object_free[k]) == 'f' || !found_where_listed(n))
                continue;
            if (!equals_ignoring_case(dict_value(object_bytes(n, false), "Type"), "/Catalog"))
                continue;
            const std::string root = " " + reference_text({n, s.object_ver[k]});
            s.trailer_object = s.trailer_object.empty() ? "<</Root" + root + ">>"
                                                        : dict_set_value(s.trailer_object, "Root", root);
            break;
        }
    }
    keep_reached_generations();
}

void pdf_reader::keep_reached_generations()
{
    if (other_generations_.empty())
        return;
    auto& s = state;
    std::unordered_set<std::pair<long, long>, number_pair_hash> reached;
    std::vector<pdf_reference> pending;
    auto note = [&](std::string_view text) {
        const pdf_span value = own_value(text);
        for (const pdf_reference& r : references_in(text.substr(value.begin, value.end - value.begin)))
            if (reached.insert({r.number, r.generation}).second)
                pending.push_back(r);
    };
    note(s.trailer_object);
    while (!pending.empty()) {
        const pdf_reference r = pending.back();
        pending.pop_back();
        note(generation_bytes(r));
    }
    std::vector<std::pair<long, long>> others;
    others.reserve(other_generations_.size());
    for (const auto& other : other_generations_)
        others.push_back(other.first);
    std::sort(others.begin(), others.end());
    for (const auto& [n, g] : others) {
        const long k = s.position_of(n);
        if (k < 0 || ascii_lower(s.object_free[static_cast<std::size_t>(k)]) != 'n')
            continue;
        const auto position = static_cast<std::size_t>(k);
        if (!reached.count({n, g}) || reached.count({n, s.object_ver[position]}))
            continue;
        const auto other = other_generations_.find({n, g});
        const long at = other->second;
        other_generations_.erase(other);
        other_generations_[{n, s.object_ver[position]}] = s.object_loc[position];
        s.object_loc[position] = at;
        s.object_ver[position] = g;
        if (position < s.object_end.size())
            s.object_end[position] = 0;
    }
}

std::string_view pdf_reader::generation_bytes(const pdf_reference& reference)
{
    if (const auto it = other_generations_.find({reference.number, reference.generation});
        it != other_generations_.end()) {
        long end = 0;
        const std::string_view text = object_at(it->second, end).value_or(std::string_view{});
        fresh_layout_.reset(); // its layout is not current_object's
        return text;
    }
    return found_where_listed(reference.number) ? object_bytes(reference.number, false) : std::string_view{};
}

pdf_reader::section_read pdf_reader::read_stream_section(long offset, bool newest, std::string& prev)
{
    auto& s = state;
    s.cpos = offset;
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
        if (kind == 2 && named_streams.insert(location).second)
            s.cobjects.push_back(location);
    }
    return section_read::read;
}

bool pdf_reader::unpack_object_streams()
{
    auto& s = state;
    s.clear_unpacked();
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
        std::string header = data->substr(0, static_cast<std::size_t>(first_byte));
        std::replace(header.begin(), header.end(), '\n', ' ');
        std::replace(header.begin(), header.end(), '\r', ' ');
        const std::vector<std::string> pairs = fields(clean_spaces(header));
        const long listed = std::min(std::max(count, 0L), static_cast<long>(pairs.size() / 2));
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
            if (!value.empty() && std::any_of(after.begin(), after.end(),
                                              [](char c) { return !is_pdf_white(static_cast<unsigned char>(c)); }))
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
