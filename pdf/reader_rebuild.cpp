// The index of a damaged file rebuilt from the objects it holds, in the
// steps of MuPDF's repair: scan the objects, read the object streams, pick
// the trailer. The scan reads each object by the lexer's rules, the ones a
// copy reads it by, so every tool finds the same objects in the same places.
#include "pdf/reader.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>

#include "pdf/dialogs.h"
#include "pdf/lexer.h"
#include "pdf/output.h"
#include "pdf/text_utils.h"
#include "pdf/toolkit.h"

namespace qv {

// What the scan met, in file order.
struct pdf_reader::rebuild_scan {
    // Kept small: a file of small objects meets one for every 100 bytes or
    // so. `kind`: an object stream ('o'), a cross-reference stream ('x').
    struct met_object {
        std::size_t offset;
        std::int32_t number;
        std::uint16_t generation;
        char kind;
    };
    std::vector<met_object> met;
    number_positions last_met;       // number -> its last header in met
    std::vector<std::size_t> trailers; // each "trailer" keyword outside objects
    // A stream whose /Length names an object not known when the scan passed
    // it: where its data begin, where the scan went on, and that object.
    struct unsure_stream {
        std::size_t data, resumed;
        pdf_reference length;
    };
    std::vector<unsure_stream> unsure;

    void number_again()
    {
        last_met.clear();
        for (std::size_t i = 0; i < met.size(); ++i)
            last_met.assign(met[i].number, static_cast<long>(i), met.size());
    }
};

bool pdf_reader::rebuild_index(bool trailer_known)
{
    auto& s = state;
    rebuild_scan scan;
    scan_objects(scan);
    // A /Length held in an object stream, or in an object met after its
    // stream, is known once the index stands: what the scan met inside such
    // data is dropped, and the index made again without it.
    for (int round = 0;; ++round) {
        index_newest_headers(scan);
        if (!unpack_object_streams())
            return false;
        take_newer_packed_objects();
        stream_lengths_.clear();
        if (round > 0 || !drop_objects_inside_streams(scan))
            break;
    }
    if (!trailer_known)
        pick_trailer(scan);
    section_starts_.assign(scan.trailers.begin(), scan.trailers.end());
    s.last_obj = 0;
    for (const long n : s.object_nos)
        s.last_obj = std::max(s.last_obj, n);
    if (dict_value(s.trailer_object, "Root").empty())
        take_catalog_of_highest_number();
    keep_reached_generations();
    // The scan's reading counts against no lookup's budget.
    lex_budget_ = 4 * static_cast<long>(s.mb.size()) + (1L << 16);
    return true;
}

void pdf_reader::scan_objects(rebuild_scan& scan)
{
    auto& s = state;
    const std::string_view file(s.mb);
    const std::size_t size = file.size();

    // A stream's indirect /Length: the object as met so far, or where the
    // entries read lead to its header; else it is noted as missed.
    std::optional<pdf_reference> missed;
    const stream_length_lookup lengths = [&](const pdf_reference& r) -> std::optional<long> {
        if (const long i = scan.last_met.find(r.number); i >= 0)
            return whole_number_object(static_cast<long>(scan.met[static_cast<std::size_t>(i)].offset), r.number);
        const long k = s.position_of(r.number);
        if (k >= 0 && ascii_lower(s.object_free[static_cast<std::size_t>(k)]) == 'n')
            if (const auto length = whole_number_object(s.object_loc[static_cast<std::size_t>(k)], r.number))
                return length;
        missed = r;
        return std::nullopt;
    };
    // Reads the object whose header stands at `at` as a copy reads it, and
    // gives where the scan goes on: where its reading ended (after its
    // "endobj", or before the next object's header), so that nothing inside
    // its stream data is taken for an object.
    auto past_object = [&](std::size_t at, const pdf_object_header& header) {
        s.cpos = static_cast<long>(at);
        missed.reset();
        const pdf_object_layout layout = layout_at(static_cast<long>(at), lengths);
        const std::size_t resume = layout.end > at ? layout.end : at + header.end;
        char kind = ' ';
        if (layout.stream) {
            if (missed && !layout.length_told)
                scan.unsure.push_back({layout.data.begin, resume, *missed});
            const std::string_view head = file.substr(at, layout.value.end - std::min(at, layout.value.end));
            if (const auto type = head.find("/Type") == std::string_view::npos ? std::nullopt
                                                                                : find_own_dict_entry(head, "Type")) {
                const std::string_view name = head.substr(type->value.begin, type->value.end - type->value.begin);
                kind = equals_ignoring_case(name, "/ObjStm") ? 'o' : equals_ignoring_case(name, "/XRef") ? 'x' : ' ';
            }
        }
        // Numbers are bounded as a table's are.
        if (header.number > 0 && header.number <= 2147483647L && header.generation >= 0 && header.generation <= 65535) {
            // Room reserved once the file shows an object, not touched: what
            // the scan does not fill costs no memory, and garbage none at all.
            if (scan.met.empty())
                scan.met.reserve(std::min<std::size_t>(size / 64, std::size_t{1} << 22));
            scan.last_met.assign(header.number, static_cast<long>(scan.met.size()), scan.met.size() + 1);
            scan.met.push_back({at, static_cast<std::int32_t>(header.number),
                                static_cast<std::uint16_t>(header.generation), kind});
        }
        return std::max(resume, at + 1);
    };

    // Line by line between objects: a header "n g obj" where the lexer's
    // rule lets one stand (the tokens may run on over line ends), or the
    // keyword "trailer" at the start of a line. A file that shows neither in
    // its first piece past its header is no PDF: garbage is refused without
    // being read through.
    constexpr std::size_t piece = std::size_t{1} << 20;
    std::size_t next_watch = piece;
    const std::size_t give_up_at = static_cast<std::size_t>(std::max(0L, s.header_at)) + piece;
    for (std::size_t pos = 0; pos < size;) {
        if (pos >= give_up_at && scan.met.empty() && scan.trailers.empty())
            break;
        std::size_t at = pos;
        while (at < size && (file[at] == ' ' || file[at] == '\t'))
            ++at;
        std::size_t next = std::string_view::npos;
        if (at < size && file[at] >= '0' && file[at] <= '9' && header_may_begin(file, at)) {
            if (const auto header = read_object_header(header_text(at)))
                next = past_object(at, *header);
        } else if (file.compare(at, 7, "trailer") == 0 && header_may_begin(file, at) &&
                   (at + 7 >= size || is_pdf_white(static_cast<unsigned char>(file[at + 7])) ||
                    is_pdf_delimiter(static_cast<unsigned char>(file[at + 7])))) {
            scan.trailers.push_back(at);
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
}

bool pdf_reader::drop_objects_inside_streams(rebuild_scan& scan)
{
    const std::string_view file(state.mb);
    const std::size_t size = file.size();
    std::vector<std::pair<std::size_t, std::size_t>> inside;
    for (const rebuild_scan::unsure_stream& u : scan.unsure) {
        const std::optional<long> length = stream_length(u.length);
        if (!length || *length < 0 || static_cast<std::size_t>(*length) > size - u.data)
            continue;
        const std::size_t end = u.data + static_cast<std::size_t>(*length);
        std::size_t k = end;
        while (k < size && is_pdf_white(static_cast<unsigned char>(file[k])))
            ++k;
        if (end > u.resumed && file.compare(k, 9, "endstream") == 0)
            inside.emplace_back(u.resumed, end);
    }
    scan.unsure.clear();
    if (inside.empty())
        return false;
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
    const std::size_t met = scan.met.size();
    const std::size_t trailers = scan.trailers.size();
    std::erase_if(scan.met, [&](const rebuild_scan::met_object& m) { return is_inside(m.offset); });
    std::erase_if(scan.trailers, is_inside);
    scan.number_again();
    return scan.met.size() != met || scan.trailers.size() != trailers;
}

void pdf_reader::index_newest_headers(const rebuild_scan& scan)
{
    auto& s = state;
    s.clear_entries();
    s.cobjects.clear();
    other_generations_.clear();
    s.reserve_entries(scan.met.size() + freed_at_.size() + 1);
    s.add_entry(0, 0, 65535, 'f');
    // A number's newest definition: its last header, or the section read
    // after it that freed it (what an update frees is not brought back).
    auto freed_after = [&](long number, std::size_t header) {
        const auto freed = freed_at_.find(number);
        return freed != freed_at_.end() && freed->second > static_cast<long>(header);
    };
    std::unordered_set<long> named_streams;
    for (const rebuild_scan::met_object& m : scan.met) {
        if (m.kind == 'x')
            xref_streams_.insert(m.number);
        const rebuild_scan::met_object& main = scan.met[static_cast<std::size_t>(scan.last_met.find(m.number))];
        const bool freed = freed_after(m.number, main.offset);
        if (!freed && m.generation != main.generation)
            other_generations_[{m.number, m.generation}] = static_cast<long>(m.offset);
        // Listed where the number is first met, so that the index follows the file.
        if (s.position_of(m.number) >= 0)
            continue;
        if (freed) {
            s.add_entry(m.number, 0, main.generation, 'f');
            continue;
        }
        s.add_entry(m.number, static_cast<long>(main.offset), main.generation, 'n');
        if (main.kind == 'o' && named_streams.insert(m.number).second)
            s.cobjects.push_back(m.number);
    }
    std::vector<long> freed_only;
    for (const auto& freed : freed_at_)
        if (freed.first > 0 && s.position_of(freed.first) < 0)
            freed_only.push_back(freed.first);
    std::sort(freed_only.begin(), freed_only.end());
    for (const long n : freed_only)
        s.add_entry(n, 0, 0, 'f');
}

long pdf_reader::definition_at(std::size_t k) const
{
    const auto& s = state;
    const char kind = ascii_lower(s.object_free[k]);
    if (kind == 'n')
        return s.object_loc[k];
    if (kind == 'c') {
        const long stream = s.position_of(s.object_loc[k]);
        return stream < 0 ? -1 : s.object_loc[static_cast<std::size_t>(stream)];
    }
    const auto freed = freed_at_.find(s.object_nos[k]);
    return freed == freed_at_.end() ? LONG_MAX : freed->second;
}

void pdf_reader::take_newer_packed_objects()
{
    auto& s = state;
    // As MuPDF's repair reads object streams: an object one holds is taken
    // over what a plain header, another stream or a section that freed it
    // gave before the stream in the file (an update that moved it there),
    // never over a later one (an update that took it out as a plain object).
    for (std::size_t u = 0; u < s.cob_nos.size(); ++u) {
        const long n = s.cob_nos[u];
        const long stream = s.unpacked_stream(static_cast<long>(u));
        const long stream_k = s.position_of(stream);
        if (n <= 0 || n == stream || stream_k < 0)
            continue;
        const long k = s.position_of(n);
        if (k < 0) {
            s.add_entry(n, stream, 0, 'c');
            continue;
        }
        const auto position = static_cast<std::size_t>(k);
        if (definition_at(position) >= s.object_loc[static_cast<std::size_t>(stream_k)])
            continue;
        s.object_loc[position] = stream;
        s.object_ver[position] = 0;
        s.object_free[position] = 'c';
        if (position < s.object_length.size())
            s.object_length[position] = 0;
    }
}

void pdf_reader::pick_trailer(const rebuild_scan& scan)
{
    auto& s = state;
    const std::string_view file(s.mb);
    // Every trailer and cross-reference stream's dictionary the scan met
    // outside stream data, in file order; as MuPDF's repair, the last whose
    // /Root is a catalog, else the last with a /Root, else the last.
    struct candidate {
        std::size_t at;
        bool stream;
    };
    std::vector<candidate> candidates;
    for (const std::size_t at : scan.trailers)
        candidates.push_back({at, false});
    for (const rebuild_scan::met_object& m : scan.met)
        if (m.kind == 'x')
            candidates.push_back({m.offset, true});
    std::sort(candidates.begin(), candidates.end(), [](const candidate& a, const candidate& b) { return a.at < b.at; });
    auto text_of = [&](const candidate& c) {
        if (!c.stream)
            return trailer_dictionary(file, static_cast<long>(c.at));
        const pdf_object_layout layout = layout_at(static_cast<long>(c.at));
        return std::string(file.substr(c.at, layout.value.end - std::min(c.at, layout.value.end)));
    };
    auto names_catalog = [&](const std::string& text) {
        const long root = first_number(dict_value(text, "Root"));
        return root > 0 && found_where_listed(root) &&
               equals_ignoring_case(dict_value(object_bytes(root, false), "Type"), "/Catalog");
    };
    std::optional<candidate> with_root, any;
    std::string taken;
    for (auto c = candidates.rbegin(); c != candidates.rend(); ++c) {
        std::string text = text_of(*c);
        if (text.empty())
            continue;
        if (names_catalog(text)) {
            s.trailer_object = std::move(text);
            s.newest_is_stream = c->stream;
            return;
        }
        if (!any)
            any = *c;
        if (!with_root && !dict_value(text, "Root").empty())
            with_root = *c;
    }
    s.trailer_object.clear();
    if (const std::optional<candidate> c = with_root ? with_root : any) {
        s.trailer_object = text_of(*c);
        s.newest_is_stream = c->stream;
    }
}

void pdf_reader::take_catalog_of_highest_number()
{
    auto& s = state;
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

void pdf_reader::keep_reached_generations()
{
    if (other_generations_.empty())
        return;
    auto& s = state;
    // Each generation a reference names is reached apart.
    std::unordered_set<std::pair<long, long>, number_pair_hash> reached;
    walk_reach([&](const reach_note& note) { note(s.trailer_object, by_trailer); },
               [&](const pdf_reference& r, std::uint8_t) { return reached.insert({r.number, r.generation}).second; },
               [&](const pdf_reference& r, const reach_note& note) { note(generation_bytes(r), by_trailer); });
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
        if (position < s.object_length.size())
            s.object_length[position] = 0;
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

} // namespace qv
