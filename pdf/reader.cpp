#include "pdf/reader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <new>
#include <optional>

#include "pdf/dialogs.h"
#include "pdf/filters.h"
#include "pdf/lexer.h"
#include "pdf/number_text.h"
#include "pdf/output.h"
#include "pdf/page_form.h"
#include "pdf/settings.h"
#include "pdf/toolkit.h"

namespace qv {

namespace {

constexpr const char* not_valid_pdf = "Not a valid PDF.";
constexpr const char* not_standard_pdf = "Not a standard PDF file.";

std::string cannot_read(const std::string& name) { return "Cannot read " + name + "."; }

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowered(std::string text)
{
    for (char& c : text)
        c = lower(c);
    return text;
}

bool contains_ignoring_case(const std::string& text, const std::string& word)
{
    return lowered(text).find(lowered(word)) != std::string::npos;
}

std::string replace_all(const std::string& text, const std::string& from, const std::string& to)
{
    std::string out;
    std::size_t pos = 0;
    while (true) {
        const std::size_t hit = text.find(from, pos);
        if (hit == std::string::npos)
            break;
        out.append(text, pos, hit - pos);
        out += to;
        pos = hit + from.size();
    }
    out.append(text, pos, std::string::npos);
    return out;
}

long first_number(const std::string& text) { return integer_value(field(text, 1)); }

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
// object streams), by the stream's own /Filter: none, or FlateDecode, with
// the predictor its /DecodeParms name (a dictionary, or an array holding one).
// Nothing when the filter or the parameters are beyond the reader.
std::optional<unpredicted> reader_stream_data(std::string_view file, std::size_t start, const pdf_object_layout& layout)
{
    std::string data(file.substr(layout.data.begin, layout.data.end - layout.data.begin));
    const std::string head(file.substr(start, layout.stream_keyword - start));
    const std::vector<std::string> names = filter_names(dict_value(head, "Filter"));
    if (names.size() > 1 || (names.size() == 1 && !equals_ignoring_case(names.front(), "FlateDecode")))
        return std::nullopt;
    if (!names.empty()) {
        std::optional<std::string> inflated = flate_inflate(data);
        if (!inflated)
            return std::nullopt;
        data = std::move(*inflated);
    }
    std::string parms = dict_value(head, "DecodeParms");
    if (!parms.empty() && parms.front() == '[') {
        pdf_lexer lexer(parms, 1);
        const pdf_span first = next_value(lexer);
        parms = parms.substr(first.begin, first.end - first.begin);
    }
    const std::optional<predictor_parms> predictor = read_predictor_parms(parms);
    if (!predictor)
        return std::nullopt;
    if (predictor->predictor == 1)
        return unpredicted{std::move(data), 0};
    return undo_predictor(data, *predictor);
}

// A rectangle with its corners as lower-left and upper-right: [612 792 0 0]
// becomes [0 0 612 792], each number keeping its text. A rectangle already in
// that order, or one that is not four numbers, stays as it is.
std::string normalized_box(const std::string& box)
{
    if (box.empty() || box.front() != '[')
        return box;
    std::vector<std::string> f = fields(without_chars(box, "[]"));
    if (f.size() != 4)
        return box;
    const bool swap_x = number_value(f[0]) > number_value(f[2]);
    const bool swap_y = number_value(f[1]) > number_value(f[3]);
    if (!swap_x && !swap_y)
        return box;
    if (swap_x)
        std::swap(f[0], f[2]);
    if (swap_y)
        std::swap(f[1], f[3]);
    return "[" + f[0] + " " + f[1] + " " + f[2] + " " + f[3] + "]";
}

// A large buffer is asked to be backed by large pages: filling it then costs a
// few hundred page faults instead of one every 4 KB, which on a large file was
// most of the reading time.
void ask_for_large_pages(char* data, std::size_t size)
{
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t large = std::uintptr_t{1} << 21;
    const auto from = (reinterpret_cast<std::uintptr_t>(data) + large - 1) & ~(large - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(large - 1);
    if (to > from)
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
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

void pdf_reader_state::add_unpacked_data(std::string data, std::size_t objects)
{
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

// ---------------------------------------------------------------------------
// Progress

void reader_progress::file_name(const std::string&) {}
void reader_progress::caption(const std::string&) {}
void reader_progress::progress_maximum(long) {}
void reader_progress::progress_value(long, bool) {}

pdf_reader::pdf_reader(reader_progress* progress) : progress_(progress) {}

pdf_reader::~pdf_reader() = default;

void pdf_reader::set_progress(reader_progress* progress) { progress_ = progress; }

reader_progress& pdf_reader::progress() { return progress_ ? *progress_ : silent_; }

void pdf_reader::forget_document()
{
    endobj_positions_.clear();
    endobj_scanned_ = false;
    freed_numbers_.clear();
    xref_streams_.clear();
    reached_.reset();
    inflated_total_ = 0;
    inherited_memo_.clear();
    last_page_ = 0;
    last_page_text_.clear();
    last_node_ = 0;
    last_node_text_.clear();
    last_node_entries_ = pdf_dict_entries();
    last_page_entries_ = pdf_dict_entries();
    last_page_parent_known_ = false;
    fresh_layout_.reset();
    box_memo_ = false;
    named_memo_.clear();
    named_resources_.clear();
    named_resources_highest_ = 0;
    stream_marks_.clear();
    stream_lengths_.clear();
    // Lexing objects costs at most a few times the file: damaged text that
    // would make it scan on and on falls back to the plain "endobj" search.
    lex_budget_ = 4 * static_cast<long>(state.mb.size()) + (1L << 16);
}

namespace {

// What dict_value(text, key) gives, from the entries already read from text.
std::string entry_value(const std::string& text, const pdf_dict_entries& entries, const std::string& key)
{
    if (equals_ignoring_case(key, "obj"))
        return dict_value(text, key);
    const auto entry = entries.find(text, key);
    return entry ? clean_value(std::string_view(text).substr(entry->value.begin, entry->value.end - entry->value.begin))
                 : std::string();
}

} // namespace

pdf_object_layout pdf_reader::layout_of_read(const std::string& text)
{
    // Where the header, own value and stream keyword lie, as read_object_layout
    // finds them; the stream data's place is not kept.
    if (fresh_layout_ && fresh_layout_->end == text.size() && text == state.current_object)
        return *fresh_layout_;
    return read_object_layout(text);
}

pdf_reader::named_object pdf_reader::facts_of(const std::string& text)
{
    named_object facts;
    // One reading gives both: the own value is what dict_value(text, "obj") reads.
    const pdf_object_layout layout = layout_of_read(text);
    facts.stream = layout.stream;
    if (layout.header)
        facts.body = clean_value(std::string_view(text).substr(layout.value.begin, layout.value.end - layout.value.begin));
    return facts;
}

const pdf_reader::named_object& pdf_reader::named(long n)
{
    const auto known = named_memo_.find(n);
    if (known != named_memo_.end())
        return known->second;
    return named_memo_.emplace(n, facts_of(get_object(n))).first->second;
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
    const std::string text = get_object(n);
    if (!layout_of_read(text).stream)
        return named_memo_.emplace(n, facts_of(text)).first->second.stream;
    if (static_cast<std::size_t>(n) >= stream_marks_.size())
        stream_marks_.resize(std::min(limit, std::max(static_cast<std::size_t>(n) + 1, 2 * stream_marks_.size())));
    stream_marks_[n] = true;
    return true;
}

// ---------------------------------------------------------------------------
// Reading the input and the analysis pass

bool pdf_reader::read_input(const std::string& path)
{
    state.pdf_in = path;
    progress().file_name("");
    if (path.empty())
        return false;
    const std::size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    progress().file_name(name);
    // Opened without blocking, and only a regular file is read: a FIFO or a
    // device chosen as input could otherwise hold the run for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        show_message("Cannot open " + name + ".");
        return false;
    }
    progress().caption("Reading PDF");
    // The document in hand goes first: a run over many inputs holds one at a time.
    state.mb.release();
    state.clear_entries();
    state.clear_unpacked();
    forget_document();
    // Mapped, the file is read where it lies: nothing is copied or zero-filled.
    const auto size = static_cast<std::size_t>(info.st_size);
    if (state.mb.map(fd, size, name)) {
        forget_document();
        return true;
    }
    // Read in large pieces into reserved room: the buffer is written once,
    // never zero-filled first.
    std::string bytes;
    bool complete = true;
    try {
        bytes.reserve(size);
        ask_for_large_pages(bytes.data(), bytes.capacity());
        std::string piece(std::min<std::size_t>(size, std::size_t{1} << 20), '\0');
        while (bytes.size() < size) {
            const ssize_t r = ::read(fd, piece.data(), std::min(piece.size(), size - bytes.size()));
            if (r < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (r <= 0) {
                complete = false;
                break;
            }
            bytes.append(piece, 0, static_cast<std::size_t>(r));
        }
    } catch (const std::bad_alloc&) {
        complete = false; // too large to hold in memory
    } catch (const std::length_error&) {
        complete = false;
    }
    ::close(fd);
    if (!complete) {
        show_message(cannot_read(name));
        return false;
    }
    state.mb = std::move(bytes);
    forget_document();
    return true;
}

bool pdf_reader::input_whole()
{
    if (!state.mb.cut_short())
        return true;
    // Said once: the input is not named again when it is let go.
    if (const std::string lost = take_cut_short_input(); !lost.empty())
        show_message(cannot_read(lost));
    return false;
}

bool pdf_reader::analyze() { return run_analysis(false); }

bool pdf_reader::analyze_shapes() { return run_analysis(true); }

bool pdf_reader::read_document()
{
    auto& s = state;
    forget_document();
    if (!input_whole())
        return false;
    s.header_at = header_position();
    if (s.header_at < 0) {
        s.header_at = 0;
        show_message(not_valid_pdf);
        return false;
    }
    const long size = static_cast<long>(s.mb.size());
    const long p = find_token_back(s.mb, "startxref", 0);
    if (p < 0) {
        show_message(not_valid_pdf);
        return false;
    }
    s.cpos = p + 9;
    progress().caption("Analyzing PDF");
    long digits = s.cpos;
    while (digits < size && static_cast<unsigned char>(s.mb[digits]) <= 47)
        ++digits;
    if (digits >= size || s.mb[digits] < '0' || s.mb[digits] > '9') {
        show_message(not_valid_pdf);
        return false;
    }
    s.xref_start = landing(integer_value(std::string_view(s.mb).substr(static_cast<std::size_t>(digits), 20)));
    if (s.xref_start < 0 || s.xref_start >= size) {
        show_message(not_valid_pdf);
        return false;
    }

    const bool ok = s.mb.compare(static_cast<std::size_t>(s.xref_start), 4, "xref") == 0 ? get_xrefs()
                                                                                         : get_xref_stream();
    if (!ok)
        return false;
    if (contains_ignoring_case(s.trailer_object, "Encrypt")) {
        show_message("Cannot process this PDF file. It is encrypted.");
        return false;
    }
    s.object_end.assign(s.object_loc.size(), 0);

    s.root_object = get_object(first_number(dict_value(s.trailer_object, "Root")));
    s.pages_object = get_object(first_number(dict_value(s.root_object, "Pages")));
    s.page_count = integer_value(dict_value(s.pages_object, "Count"));
    return true;
}

long pdf_reader::header_position() const
{
    const std::string_view mb(state.mb);
    if (mb.compare(0, 4, "%PDF") == 0)
        return 0;
    const std::size_t at = std::string_view(mb).substr(0, 1024).find("%PDF-");
    return at == std::string_view::npos ? -1 : static_cast<long>(at);
}

long pdf_reader::landing(long offset, long number) const
{
    const std::string_view file(state.mb);
    // What the offset names begins there: a table's "xref" right there, an
    // object's header after blanks at most (never after a comment).
    auto lands = [&](long at) {
        if (at < 0 || at >= static_cast<long>(file.size()))
            return false;
        auto p = static_cast<std::size_t>(at);
        if (number < 0 && file.compare(p, 4, "xref") == 0)
            return true;
        while (p < file.size() && static_cast<unsigned char>(file[p]) <= 32)
            ++p;
        if (p >= file.size())
            return false;
        if (file[p] < '0' || file[p] > '9')
            return false;
        const auto header = read_object_header(file.substr(p));
        return header && (number < 0 || header->number == number);
    };
    if (state.header_at <= 0 || lands(offset) || offset > LONG_MAX - state.header_at || !lands(offset + state.header_at))
        return offset;
    return offset + state.header_at;
}

bool pdf_reader::run_analysis(bool shapes_form)
{
    auto& s = state;
    if (!read_document())
        return false;

    s.pages.clear();
    progress().caption("Reading Page details");
    get_pages(s.pages_object);

    s.cxstream.clear();
    s.cstream.clear();
    s.cres.clear();
    s.ccobj.clear();
    progress().caption("Reading Page Resource details");
    const long step = std::max(1, settings().progress_step);
    progress().progress_value(0, false);
    progress().progress_maximum(static_cast<long>(s.pages.size()) - 1);
    // A page that the tree lists more than once is read once: it repeats what
    // its first listing added, the streams from first_streams on.
    number_positions first_listed;
    std::vector<std::size_t> first_streams(s.pages.size(), 0);
    long named_highest = 0;
    // Room for one content stream a page, the common case; more grows as needed.
    s.cxstream.reserve(s.pages.size());
    s.ccobj.reserve(s.pages.size());
    s.cstream.reserve(s.pages.size());
    s.cres.reserve(s.pages.size());
    for (std::size_t i = 0; i < s.pages.size(); ++i) {
        if (static_cast<long>(i) % step == 0)
            progress().progress_value(static_cast<long>(i), true);
        first_streams[i] = s.cstream.size();
        const long number = first_number(s.pages[i]);
        const long first = first_listed.find(number);
        if (first >= 0) {
            // The first listing came before this one, so its streams end where the next page's begin.
            const auto f = static_cast<std::size_t>(first);
            const std::size_t from = first_streams[f];
            const std::size_t to = first_streams[f + 1];
            s.cxstream.push_back(s.cxstream[f]);
            for (std::size_t k = from; k < to; ++k) {
                s.cstream.push_back(s.cstream[k]);
                s.cres.push_back(s.cres[k]);
            }
            continue;
        }
        first_listed.insert(number, static_cast<long>(i), i + 1);
        const std::string page = get_object(number);
        const std::string res = get_resource(page);
        std::string c = get_contents(page);
        named_highest = std::max(named_highest, highest_named_number(page, res));
        if (!c.empty()) {
            c = without_chars(c, "[]");
            c = shapes_form ? trim_white(c) : clean_spaces(c);
        }
        if (!c.empty()) {
            s.cxstream.push_back(replace_all(c, "R ", "R,"));
            std::size_t from = 0;
            while (from <= c.size()) {
                std::size_t cut = c.find('R', from);
                if (cut == std::string::npos)
                    cut = c.size();
                const std::string piece = trim_white(c.substr(from, cut - from));
                if (!piece.empty()) {
                    s.cstream.push_back(first_number(piece));
                    s.cres.push_back(res);
                }
                from = cut + 1;
            }
        } else {
            s.cxstream.emplace_back();
        }
    }
    // The numbers reserved here and every new object's come after each number a page names.
    s.last_obj = std::max(s.last_obj, named_highest);
    for (std::size_t i = 0; i < s.pages.size(); ++i)
        s.ccobj.push_back(++s.last_obj);
    if (!shapes_form)
        progress().progress_value(0, false);
    reached_reading_step(reading_step::analysed);
    return true;
}

void pdf_reader::blank()
{
    state.cpos = 0;
    state.objects.clear();
    state.clear_entries();
    state.pages.clear();
    forget_document();
}

// ---------------------------------------------------------------------------
// Cross-reference data

bool pdf_reader::get_xrefs() { return read_xref_chain(); }

bool pdf_reader::get_xref_stream() { return read_xref_chain(); }

// Reads every section along the /Prev chain, newest first, each once. A
// section is a classic table when its first four bytes are "xref", else a
// cross-reference stream; a table's /XRefStm stream is read right after the
// table. The newest entry of a number wins, a free one included.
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
    long offset = s.xref_start = landing(s.xref_start);
    bool newest = true;
    while (visited.insert(offset).second) {
        s.cpos = offset;
        if (offset < 0 || offset >= size) {
            show_message(not_standard_pdf);
            return false;
        }
        std::string prev;
        if (s.mb.compare(static_cast<std::size_t>(offset), 4, "xref") == 0) {
            std::string hidden_stream;
            std::vector<long> freed;
            if (!read_table_section(offset, newest, prev, hidden_stream, freed))
                return false;
            if (!hidden_stream.empty()) {
                const long stream_offset = landing(integer_value(hidden_stream));
                std::string ignored_prev;
                if (visited.insert(stream_offset).second) {
                    if (stream_offset < 0 || stream_offset >= size) {
                        show_message(not_standard_pdf);
                        return false;
                    }
                    if (!read_stream_section(stream_offset, false, ignored_prev))
                        return false;
                }
            }
            freed_numbers_.insert(freed.begin(), freed.end());
        } else if (!read_stream_section(offset, newest, prev)) {
            return false;
        }
        newest = false;
        if (prev.empty())
            break;
        offset = landing(integer_value(prev));
    }
    if (s.header_at > 0)
        for (std::size_t k = 0; k < s.object_nos.size(); ++k)
            if (lower(s.object_free[k]) == 'n')
                s.object_loc[k] = landing(s.object_loc[k], s.object_nos[k]);
    const bool unpacked = unpack_object_streams();
    // A length kept in an object stream is known only now.
    stream_lengths_.clear();
    return unpacked;
}

bool pdf_reader::read_table_section(long offset, bool newest, std::string& prev, std::string& hidden_stream,
                                    std::vector<long>& freed)
{
    auto& s = state;
    const long t = find_token(s.mb, "trailer", offset + 4);
    const std::string trailer = t < 0 ? std::string{} : trailer_dictionary(s.mb, t);
    if (trailer.empty()) {
        show_message(not_standard_pdf);
        return false;
    }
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
        long start = bounded(field(header, 1));
        s.object_count = bounded(field(header, 2));
        // The oldest section's first subsection may number its free entry of object 0 wrongly.
        if (first_header && prev.empty()) {
            std::size_t ahead = cursor;
            std::string_view second;
            if (next_line(ahead, second) && field(second, 2) == "65535" && lowered(field(second, 3)) == "f")
                start = 0;
        }
        first_header = false;
        long j = start;
        std::string_view line;
        for (long c = 0; c < s.object_count && next_line(cursor, line); ++c) {
            std::string_view entry[3];
            const std::size_t found = entry_fields(line, entry);
            const std::string_view kind = found >= 3 ? entry[2] : std::string_view{};
            const bool in_use = kind.size() == 1 && (kind[0] == 'n' || kind[0] == 'N');
            const bool free = kind.size() == 1 && (kind[0] == 'f' || kind[0] == 'F');
            if (j >= 0 && s.position_of(j) < 0 && freed_numbers_.count(j) == 0 && (in_use || j == 0)) {
                s.add_entry(j, j == 0 ? 0 : integer_value(found >= 1 ? entry[0] : std::string_view{}),
                            integer_value(found >= 2 ? entry[1] : std::string_view{}), kind.size() == 1 ? kind[0] : ' ');
            } else if (free && j != 0) {
                freed.push_back(j);
            }
            s.last_obj = std::max(s.last_obj, j);
            ++j;
        }
    }
    return true;
}

bool pdf_reader::read_stream_section(long offset, bool newest, std::string& prev)
{
    auto& s = state;
    s.cpos = offset;
    const pdf_object_layout layout = layout_at(offset);
    const std::string section = layout.endobj ? s.mb.substr(static_cast<std::size_t>(offset),
                                                            layout.end - static_cast<std::size_t>(offset))
                                              : std::string{};
    if (section.empty() || !layout.stream || lowered(dict_value(section, "Type")) != "/xref") {
        show_message(not_standard_pdf);
        return false;
    }
    if (!dict_value(section, "Encrypt").empty()) {
        show_message("This is an encrypted file.");
        return false;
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
    const std::optional<unpredicted> rows = reader_stream_data(s.mb, static_cast<std::size_t>(offset), layout);
    const long width = w1 + w2 + w3;
    if (!rows || width <= 0 || !take_inflate_budget(rows->data.size())) {
        show_message(not_standard_pdf);
        return false;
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
    return true;
}

bool pdf_reader::unpack_object_streams()
{
    auto& s = state;
    s.clear_unpacked();
    const long size = static_cast<long>(s.mb.size());
    for (const long stream : s.cobjects) {
        const long k = s.position_of(stream);
        if (k < 0 || lower(s.object_free[k]) != 'n')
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
        const long first = bounded(dict_value(head, "First"));
        const long count = bounded(dict_value(head, "N"));
        std::optional<unpredicted> decoded = reader_stream_data(s.mb, static_cast<std::size_t>(location), layout);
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
            if (state.mb.pages_lost())
                stop_if_input_lost();
        }
        endobj_scanned_ = true;
    }
    const auto it = std::lower_bound(endobj_positions_.begin(), endobj_positions_.end(), offset);
    return it == endobj_positions_.end() ? -1 : *it;
}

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
// Object lookup

std::string pdf_reader::get_object(long n) { return object_text(n, true); }

std::string pdf_reader::object_text(long n, bool report)
{
    const std::string_view text = object_bytes(n, report);
    if (text.empty())
        return {};
    if (text.data() != state.current_object.data())
        state.current_object.assign(text);
    return state.current_object;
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
            show_message(std::to_string(n) + " Object not found");
        return std::string_view{};
    };
    if (k < 0)
        return not_found();
    const char letter = lower(s.object_free[k]);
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
        s.unpacked_text(u, s.current_object);
        return std::string_view(s.current_object);
    }
    const long size = static_cast<long>(s.mb.size());
    long start = s.object_loc[k];
    if (start < 0 || start >= size)
        return not_found();
    while (start < size && static_cast<unsigned char>(s.mb[start]) <= 32) {
        ++start;
        // Blanks that run on into lost pages are zeros: each page's first one asks.
        if (start % 4096 == 0 && s.mb.pages_lost())
            stop_if_input_lost();
    }
    if (s.object_end.size() != s.object_nos.size())
        s.object_end.resize(s.object_nos.size(), 0);
    long end = s.object_end[k];
    if (end <= start || end > size) {
        const pdf_object_layout layout = layout_at(start);
        if (layout.endobj) {
            end = static_cast<long>(layout.end);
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
        } else {
            const long e = endobj_at_or_after(start);
            end = e < 0 ? -1 : e + 6;
        }
        if (end < 0)
            return not_found(); // cut off before its "endobj": there is no whole object to give
        s.object_end[k] = end;
    }
    return std::string_view(s.mb).substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

pdf_object_layout pdf_reader::layout_at(long start)
{
    if (state.mb.pages_lost())
        stop_if_input_lost();
    const std::string_view file(state.mb);
    const long size = static_cast<long>(file.size());
    if (start < 0 || start >= size)
        return {};
    if (lex_budget_ > 0) {
        const long limit = std::min(size, start + lex_budget_);
        const stream_length_lookup lengths = [this](const pdf_reference& r) { return stream_length(r); };
        // A stream's end that the input has lost reads as zeros, which count
        // as blanks: the rest of the file is not scanned for "endstream" then.
        const std::function<void(std::size_t)> before_scan = [this](std::size_t at) {
            if (state.mb.lost_at(at))
                stop_if_input_lost();
        };
        pdf_object_layout layout = read_object_layout(file.substr(0, static_cast<std::size_t>(limit)),
                                                      static_cast<std::size_t>(start), &lengths, &before_scan);
        if (layout.endobj) {
            lex_budget_ -= static_cast<long>(layout.end) - start;
            return layout;
        }
        lex_budget_ -= limit - start;
    }
    const long e = endobj_at_or_after(start);
    if (e < 0)
        return {};
    return read_object_layout(file.substr(0, static_cast<std::size_t>(e) + 6), static_cast<std::size_t>(start));
}

pdf_object_layout pdf_reader::layout_with_lengths(std::string_view object)
{
    const stream_length_lookup lengths = [this](const pdf_reference& r) { return stream_length(r); };
    return read_object_layout(object, 0, &lengths);
}

long pdf_reader::object_end_at(long start)
{
    const pdf_object_layout layout = layout_at(start);
    if (layout.endobj)
        return static_cast<long>(layout.end);
    const long e = endobj_at_or_after(start);
    return e < 0 ? -1 : e + 6;
}

std::optional<long> pdf_reader::stream_length(const pdf_reference& reference)
{
    if (const auto known = stream_lengths_.find(reference.number); known != stream_lengths_.end())
        return known->second;
    std::optional<long> length;
    const long k = state.position_of(reference.number);
    const long size = static_cast<long>(state.mb.size());
    // Read in place, without a length lookup of its own, so no chain of lengths can recurse.
    auto whole_number_at = [&](std::string_view text, std::size_t from) {
        pdf_lexer lexer(text, from);
        const pdf_token t = lexer.next();
        if (lexer.is_whole_number(t))
            length = lexer.whole_value(t);
    };
    const char kind = k >= 0 ? lower(state.object_free[k]) : ' ';
    if (kind == 'n' && state.object_loc[k] >= 0 && state.object_loc[k] < size) {
        const std::string_view file(state.mb);
        const auto header = read_object_header(file.substr(static_cast<std::size_t>(state.object_loc[k])));
        if (header && header->number == reference.number)
            whole_number_at(file, static_cast<std::size_t>(state.object_loc[k]) + header->end);
    } else if (kind == 'c') {
        // Kept in an object stream, as a writer may keep any object that is not a stream.
        const long u = state.unpacked_position(state.object_loc[k], reference.number);
        if (u < 0)
            return std::nullopt; // not unpacked yet (an object stream's own length): asked again later
        whole_number_at(state.unpacked_body(u), 0);
    }
    stream_lengths_.emplace(reference.number, length);
    return length;
}

bool pdf_reader::found_where_listed(long n)
{
    const long k = state.position_of(n);
    if (k < 0)
        return false;
    const char kind = lower(state.object_free[k]);
    if (kind == 'c')
        return state.unpacked_position(state.object_loc[k], n) >= 0;
    const long at = state.object_loc[k];
    if (kind != 'n' || at < 0 || at >= static_cast<long>(state.mb.size()))
        return false;
    return object_header_generation(n, std::string_view(state.mb).substr(static_cast<std::size_t>(at))).has_value();
}

std::unordered_set<long> pdf_reader::reached_from_trailer()
{
    std::unordered_set<long> reached;
    std::vector<long> pending;
    auto note = [&](std::string_view text) {
        const pdf_span value = own_value(text);
        for (const pdf_reference& r : references_in(text.substr(value.begin, value.end - value.begin)))
            if (reached.insert(r.number).second)
                pending.push_back(r.number);
    };
    note(state.trailer_object);
    while (!pending.empty()) {
        const long n = pending.back();
        pending.pop_back();
        // What a stale entry points at is some other object's text: it names nothing.
        if (found_where_listed(n))
            note(object_bytes(n, false));
    }
    return reached;
}

bool pdf_reader::copy_leaves_out(long n)
{
    if (xref_streams_.count(n))
        return true;
    if (found_where_listed(n))
        return false;
    if (!reached_)
        reached_ = reached_from_trailer();
    return reached_->count(n) == 0;
}

// ---------------------------------------------------------------------------
// Page list and page boxes

std::optional<std::vector<pdf_reference>> pdf_reader::node_kids(const std::string& node)
{
    std::string kids = dict_value(node, "Kids");
    if (const auto held = single_reference(kids))
        kids = dict_value(object_text(held->number, false), "obj");
    if (kids.empty() || kids[0] != '[')
        return std::nullopt;
    std::vector<pdf_reference> found;
    pdf_lexer lexer(kids, 1);
    while (true) {
        const pdf_span item = next_value(lexer);
        if (item.empty())
            return found;
        if (const auto kid = single_reference(std::string_view(kids).substr(item.begin, item.end - item.begin)))
            found.push_back(*kid);
        else
            ++state.unreadable_pages; // a kid that is no reference: nothing to read
    }
}

std::vector<long> pdf_reader::destination_tree_leaves()
{
    auto& s = state;
    const std::string catalog = get_object(integer_value(s.root_object));
    std::string dests = trim_white(clean_spaces(dict_value(catalog, "Dests")));
    if (dests.empty()) {
        // The name dictionary, held in an object of its own or written in place.
        std::string names = dict_value(catalog, "Names");
        if (const auto holder = single_reference(names))
            names = get_object(holder->number);
        dests = dict_value(names, "Dests");
    }
    const long root = integer_value(dests);

    // The leaves, level by level, in the tree's left-to-right order; a node
    // met twice is not walked again.
    struct node {
        long number;
        bool leaf;
    };
    std::vector<node> leaves;
    if (root > 0) {
        std::unordered_set<long> seen{root};
        std::vector<node> level{{root, false}};
        while (true) {
            std::vector<node> next;
            bool any_kids = false;
            for (const node& item : level) {
                if (item.leaf) {
                    next.push_back(item);
                    continue;
                }
                const std::string text = get_object(item.number);
                const std::string kids = dict_value(text, "Kids");
                if (kids.empty()) {
                    next.push_back({integer_value(trim_white(text)), true});
                    continue;
                }
                any_kids = true;
                for (const pdf_reference& kid : references_in(kids))
                    if (seen.insert(kid.number).second)
                        next.push_back({kid.number, false});
            }
            level.swap(next);
            if (!any_kids)
                break;
        }
        leaves = level;
    }
    std::vector<long> numbers;
    for (const node& leaf : leaves)
        numbers.push_back(leaf.number);
    return numbers;
}

std::vector<pdf_reference> pdf_reader::page_tree_leaves(const std::string& root)
{
    // Depth first, each node's kids in order, so the pages come out in
    // document order at any depth. A kid that is missing, that is no
    // dictionary, or that is a node met before (a loop, or a subtree listed
    // twice) is a page that cannot be read; a page listed again is a page again.
    reached_reading_step(reading_step::page_tree);
    auto& s = state;
    s.unreadable_pages = 0;
    s.sizeless_page = 0;
    s.page_tree_read = false;
    std::vector<pdf_reference> pages;
    std::optional<std::vector<pdf_reference>> root_kids = node_kids(root);
    if (!root_kids)
        return pages;
    s.page_tree_read = true;
    std::unordered_set<long> nodes;
    std::unordered_set<long> leaves;
    if (const auto header = read_object_header(root))
        nodes.insert(header->number);
    struct level {
        std::vector<pdf_reference> kids;
        std::size_t next = 0;
    };
    std::vector<level> stack;
    stack.push_back({std::move(*root_kids)});
    while (!stack.empty()) {
        if (stack.back().next == stack.back().kids.size()) {
            stack.pop_back();
            continue;
        }
        const pdf_reference kid = stack.back().kids[stack.back().next++];
        if (leaves.count(kid.number)) {
            pages.push_back(kid);
            continue;
        }
        if (nodes.count(kid.number)) {
            ++s.unreadable_pages;
            continue;
        }
        const std::string text = object_text(kid.number, false);
        const pdf_object_layout layout = layout_of_read(text);
        const pdf_span value = layout.value; // the own value, as own_value reads it
        // A stream's dictionary is neither a page nor a node.
        if (value.empty() || text.compare(value.begin, 2, "<<") != 0 || layout.stream) {
            ++s.unreadable_pages;
            continue;
        }
        if (!find_dict_entry(text, value, "Kids")) {
            leaves.insert(kid.number);
            pages.push_back(kid);
            continue;
        }
        nodes.insert(kid.number);
        std::optional<std::vector<pdf_reference>> below = node_kids(text);
        if (!below) {
            ++s.unreadable_pages;
            continue;
        }
        stack.push_back({std::move(*below)});
    }
    return pages;
}

std::string pdf_reader::page_tree_problem() const
{
    const std::string name = file_name_of(state.pdf_in);
    if (!state.page_tree_read)
        return name + ": the page tree cannot be read.";
    if (state.unreadable_pages > 0)
        return name + ": " + std::to_string(state.unreadable_pages) + " pages of the page tree cannot be read.";
    return page_size_problem();
}

std::string pdf_reader::page_size_problem() const
{
    if (state.sizeless_page == 0)
        return {};
    return "Page " + std::to_string(state.sizeless_page) + " has no page size.";
}

void pdf_reader::get_pages(const std::string& root)
{
    auto& s = state;
    const std::vector<pdf_reference> page_references = page_tree_leaves(root);
    s.diff_size = false;
    s.pages.clear();
    s.page_dim.clear();
    const long step = std::max(1, settings().progress_step);
    progress().progress_maximum(static_cast<long>(page_references.size()) - 1);
    progress().progress_value(0, false);
    std::string reference_width;
    std::string reference_height;
    number_positions first_listed; // a page listed again is measured once
    s.pages.reserve(page_references.size());
    s.page_dim.reserve(page_references.size());
    for (std::size_t i = 0; i < page_references.size(); ++i) {
        if (static_cast<long>(i) % step == 0)
            progress().progress_value(static_cast<long>(i), true);
        const long number = page_references[i].number;
        const long first = first_listed.find(number);
        std::string box = first >= 0 ? std::string(s.page_dim[static_cast<std::size_t>(first)]) : get_dimension(number);
        if (first < 0) {
            first_listed.insert(number, static_cast<long>(i), i + 1);
            if (!last_box_had_media_ && s.sizeless_page == 0)
                s.sizeless_page = static_cast<long>(i) + 1;
        }
        s.pages.push_back(reference_text(page_references[i]));
        // The same box text as the page before gives the same size.
        if (!s.diff_size && !(i > 0 && box == s.page_dim.back())) {
            const std::vector<std::string> f = fields(box);
            auto value = [&](std::size_t k) { return k < f.size() ? number_value(f[k]) : 0.0; };
            const std::string width = fixed_number_text((value(2) - value(0)) / 72 * 25.4, 2);
            const std::string height = fixed_number_text((value(3) - value(1)) / 72 * 25.4, 2);
            if (i == 0) {
                reference_width = width;
                reference_height = height;
            } else if (width != reference_width || height != reference_height) {
                s.diff_size = true;
            }
        }
        s.page_dim.push_back(std::move(box));
    }
}

std::string pdf_reader::unrotated_box(long n)
{
    const std::string crop = get_page_dimension(n, "CropBox");
    const std::string bleed = get_page_dimension(n, "BleedBox");
    const std::string media = get_page_dimension(n, "MediaBox");
    last_box_had_media_ = !media.empty();
    // Pages of one document mostly share their boxes: the last result serves the same three.
    if (!box_memo_ || crop != last_box_inputs_[0] || bleed != last_box_inputs_[1] || media != last_box_inputs_[2]) {
        last_box_result_ = clean_spaces(without_chars(intersect_boxes(crop, bleed, media), "[]"));
        last_box_inputs_[0] = crop;
        last_box_inputs_[1] = bleed;
        last_box_inputs_[2] = media;
        box_memo_ = true;
    }
    return last_box_result_;
}

std::string pdf_reader::get_dimension(long n)
{
    const std::string box = unrotated_box(n);
    const double rotation = number_value(get_page_dimension(n, "Rotate"));
    // Only a whole number can be a quarter turn; a huge one is no page's rotation.
    const bool whole = rotation == std::trunc(rotation) && std::fabs(rotation) < 1e9;
    const long turn = whole ? quarter_turn(static_cast<long>(rotation)) : 0;
    if (turn != 90 && turn != 270)
        return box;
    const std::vector<std::string> f = fields(box);
    auto value = [&](std::size_t k) { return k < f.size() ? number_value(f[k]) : 0.0; };
    const double x1 = value(0), y1 = value(1), x2 = value(2), y2 = value(3);
    return plain_number_text(y1) + " " + plain_number_text(x1) + " " + plain_number_text(y1 + (y2 - y1)) + " " +
           plain_number_text(x1 + (x2 - x1));
}

// The value of `key` on node `start` or on its nearest ancestor through
// /Parent; "" when none has it. What each node leads to is kept, so pages that
// inherit from a large page-tree node do not read it again and again; a
// /Parent chain that loops ends with "".
std::string pdf_reader::with_inherited_attributes(const std::string& page)
{
    static const char* const inheritable_keys[] = {"MediaBox", "CropBox", "Resources", "Rotate"};
    const long parent = integer_value(field(dict_value(page, "Parent"), 1));
    if (parent <= 0)
        return page;
    std::string out = page;
    for (const char* key : inheritable_keys) {
        if (!dict_value(out, key).empty())
            continue;
        const std::string value = inherited_value(parent, key);
        if (!value.empty())
            out = dict_add_key(out, key, value);
    }
    return out;
}

std::string pdf_reader::inherited_value(long start, const std::string& key, bool start_is_page)
{
    // A handful of keys: found by comparing, without hashing the key on every lookup.
    // (A deque: a key added later never moves the memo in hand.)
    auto keyed = std::find_if(inherited_memo_.begin(), inherited_memo_.end(),
                              [&](const auto& entry) { return entry.first == key; });
    auto& memo = keyed != inherited_memo_.end() ? keyed->second
                                                : inherited_memo_.emplace_back(key, std::unordered_map<long, std::string>{}).second;
    std::vector<long> nodes; // the nodes passed, which are told the answer
    // The chain met so far: a short one is searched in place, a long one through a set.
    std::vector<long> chain;
    std::unordered_set<long> long_chain;
    auto first_visit = [&](long n) {
        if (long_chain.empty()) {
            if (std::find(chain.begin(), chain.end(), n) != chain.end())
                return false;
            chain.push_back(n);
            if (chain.size() > 16)
                long_chain.insert(chain.begin(), chain.end());
            return true;
        }
        return long_chain.insert(n).second;
    };
    std::string result;
    long current = start;
    bool node = !start_is_page;
    while (true) {
        if (node) {
            if (const auto it = memo.find(current); it != memo.end()) {
                result = it->second;
                break;
            }
        }
        if (!first_visit(current))
            break;
        if (node)
            nodes.push_back(current);
        const std::string* text = node ? &last_node_text_ : &last_page_text_;
        const pdf_dict_entries* entries = node ? &last_node_entries_ : &last_page_entries_;
        if (node && (current != last_node_ || last_node_ == 0)) {
            last_node_text_ = get_object(current);
            last_node_entries_ = pdf_dict_entries(last_node_text_);
            // A node that cannot be read is asked for again, with its message, as before.
            last_node_ = last_node_text_.empty() ? 0 : current;
        } else if (!node && (current != last_page_ || last_page_ == 0)) {
            last_page_ = current;
            last_page_text_ = get_object(current);
            last_page_entries_ = pdf_dict_entries(last_page_text_);
            last_page_parent_known_ = false;
        }
        // The entries of the page, and of the node met last, are read once for all their lookups.
        auto value_of = [&](const std::string& name) { return entry_value(*text, *entries, name); };
        result = value_of(key);
        if (!result.empty())
            break;
        if (node) {
            const std::string parent = value_of("Parent");
            if (parent.empty())
                break;
            current = first_number(parent);
        } else {
            // A page's parent is read once for all its lookups.
            if (!last_page_parent_known_) {
                const std::string parent = value_of("Parent");
                last_page_parent_ = parent.empty() ? std::nullopt : std::optional<long>(first_number(parent));
                last_page_parent_known_ = true;
            }
            if (!last_page_parent_)
                break;
            current = *last_page_parent_;
        }
        node = true;
    }
    for (const long n : nodes)
        memo[n] = result;
    return result;
}

std::string pdf_reader::own_page_value(long n, const std::string& key)
{
    if (n == 0 || n != last_page_)
        return dict_value(get_object(n), key);
    return entry_value(last_page_text_, last_page_entries_, key);
}

std::string pdf_reader::get_page_dimension(long n, const std::string& key)
{
    std::string value = inherited_value(n, key, true);
    // Only a value that begins as a number can be a reference.
    const bool may_refer = !value.empty() && ((value[0] >= '0' && value[0] <= '9') || value[0] == '+' ||
                                              value[0] == '-' || value[0] == '.');
    if (const auto held = may_refer ? single_reference(value) : std::nullopt)
        value = named(held->number).body;
    if (key.size() > 3 && key.compare(key.size() - 3, 3, "Box") == 0) {
        // Pages mostly repeat one box: the last one's answer serves again.
        if (value.empty() || value.front() != '[')
            return normalized_box(value);
        if (value.find('R') != std::string::npos)
            value = with_numbers_resolved(value);
        if (value != last_box_value_) {
            last_normalized_box_ = normalized_box(value);
            last_box_value_ = std::move(value);
        }
        return last_normalized_box_;
    }
    return value;
}

std::string pdf_reader::with_numbers_resolved(const std::string& array)
{
    // Each item that is a reference stands for the number its object holds.
    std::string out = "[";
    pdf_lexer lexer(array, 1);
    while (true) {
        const pdf_span item = next_value(lexer);
        if (item.empty())
            break;
        const std::string_view text = std::string_view(array).substr(item.begin, item.end - item.begin);
        const auto held = single_reference(text);
        out += out.size() > 1 ? " " : "";
        out += held ? named(held->number).body : std::string(text);
    }
    return out + "]";
}

std::string pdf_reader::get_kids(const std::string& pages_node)
{
    const std::string kids = trim_white(without_chars(dict_value(pages_node, "Kids"), "[]"));
    const bool pages_below = find_token(get_object(first_number(clean_spaces(kids))), "Page", 0) >= 0;
    return (pages_below ? "0|" : "1|") + kids;
}

// ---------------------------------------------------------------------------
// Page resources and content streams

std::string pdf_reader::get_resource(const std::string& page)
{
    std::string value = dict_value(page, "Resources");
    if (value.empty()) {
        const std::string parent = dict_value(page, "Parent");
        if (!parent.empty())
            value = inherited_value(first_number(parent), "Resources");
    }
    if (value.empty())
        return {};
    if (value[0] != '<') {
        value = named(first_number(value)).body;
        if (value.empty())
            value = "<<>>"; // the lookup has reported the missing object; the page draws with no resources
    }
    return "/Resources" + value;
}

long pdf_reader::highest_named_number(const std::string& page, const std::string& resources)
{
    long highest = 0;
    const auto note = [&highest](std::string_view text) {
        for (const pdf_reference& r : references_in(text))
            highest = std::max(highest, r.number);
    };
    const std::string contents = dict_value(page, "Contents");
    note(page);
    for (const pdf_reference& r : references_in(contents)) {
        // Read without a message: a missing object is what this guards against.
        const std::string_view text = object_bytes(r.number, false);
        const pdf_span value = own_value(text);
        if (!value.empty() && text[value.begin] == '[')
            note(text.substr(value.begin, value.end - value.begin));
    }
    if (resources != named_resources_) {
        named_resources_ = resources;
        named_resources_highest_ = 0;
        for (const pdf_reference& r : references_in(resources))
            named_resources_highest_ = std::max(named_resources_highest_, r.number);
    }
    return std::max(highest, named_resources_highest_);
}

void pdf_reader::reserve_named_numbers()
{
    auto& s = state;
    for (const std::string& listed : s.pages) {
        const long n = first_number(listed);
        const std::string page = get_object(n);
        // The resources as the page uses them, their own object read without a
        // message: one the file lacks is what this guards against.
        std::string resources = inherited_value(n, "Resources", true);
        if (const auto one = single_reference(resources)) {
            const std::string_view text = object_bytes(one->number, false);
            const pdf_span value = own_value(text);
            resources += ' ';
            resources.append(text.substr(value.begin, value.end - value.begin));
        }
        s.last_obj = std::max(s.last_obj, highest_named_number(page, resources));
    }
}

std::string pdf_reader::get_contents(const std::string& page)
{
    // An array of references is replaced by its items where it stands, so the
    // streams come out in drawing order at any depth of indirection. Arrays are
    // expanded once each: an array that holds itself adds nothing more.
    const std::vector<pdf_reference> listed = references_in(dict_value(page, "Contents"));
    std::vector<pdf_reference> pending(listed.rbegin(), listed.rend()); // the next one last
    std::unordered_set<long> expanded_arrays;
    std::string result;
    while (!pending.empty()) {
        const pdf_reference reference = pending.back();
        pending.pop_back();
        if (reference.number <= 0)
            continue;
        if (names_stream(reference.number)) {
            result += (result.empty() ? "" : " ") + reference_text(reference);
            continue;
        }
        // Only an array of references stands for more streams; anything else drops out.
        const std::string& body = named(reference.number).body;
        if (body.empty() || body[0] != '[' || !expanded_arrays.insert(reference.number).second)
            continue;
        const std::vector<pdf_reference> items = references_in(body);
        pending.insert(pending.end(), items.rbegin(), items.rend());
    }
    return result;
}

// ---------------------------------------------------------------------------
// Catalog rewrite

std::string pdf_reader::new_root(long n)
{
    const std::string catalog = get_object(n);
    const std::string pages_reference = " " + std::to_string(state.last_obj + 1) + " 0 R";
    return dict_remove_key(dict_set_value(catalog, "Pages", pages_reference), "StructTreeRoot");
}

} // namespace qv
