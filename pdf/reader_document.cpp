// The document as a whole: reading the input, the analysis pass, progress and the catalog rewrite.
#include "pdf/reader.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <malloc.h>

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
#include "pdf/text_utils.h"
#include "pdf/toolkit.h"

namespace qv {

namespace {

// How far from its end a file's "startxref" is looked for. PDF puts it in the
// last 1,024 bytes; junk appended after "%%EOF" is allowed for generously, but
// a file of garbage is refused without a search through all of it.
constexpr std::size_t startxref_window = std::size_t{1} << 20;

std::string cannot_read(const std::string& name) { return "Cannot read " + name + "."; }

bool contains_ignoring_case(const std::string& text, const std::string& word)
{
    return ascii_lower(text).find(ascii_lower(word)) != std::string::npos;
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

} // namespace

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
    freed_at_.clear();
    starts_ready_ = false;
    object_starts_.clear();
    section_starts_.clear();
    xref_streams_.clear();
    other_generations_.clear();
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
    last_page_is_page_.reset();
    fresh_layout_.reset();
    box_memo_ = false;
    named_memo_.clear();
    page_nodes_.clear();
    missing_contents_.clear();
    content_arrays_missing_.clear();
    named_resources_.clear();
    named_resources_highest_ = 0;
    contents_walked_ = false;
    found_listed_.clear();
    stream_marks_.clear();
    stream_lengths_.clear();
    resolved_memo_.clear();
    // Lexing objects costs at most a few times the file: damaged text that
    // would make it scan on and on falls back to the plain "endobj" search.
    lex_budget_ = 4 * static_cast<long>(state.mb.size()) + (1L << 16);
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
    progress().caption("Analyzing PDF");
    if (!read_index())
        return false;
    if (contains_ignoring_case(s.trailer_object, "Encrypt") && !lists_encrypted_pages()) {
        show_message("Cannot process this PDF file. It is encrypted.");
        return false;
    }
    // Every object the index lists in use is where it lists it: the index
    // was trusted only so, or rebuilt from the objects found.
    s.object_length.assign(s.object_loc.size(), 0);
    found_listed_.assign(s.object_loc.size(), 0);
    s.root_object = get_object(first_number(dict_value(s.trailer_object, "Root")));
    if (s.root_object.empty()) {
        show_message("Root Object not found. Aborting.");
        return false;
    }
    s.pages_object = get_object(first_number(dict_value(s.root_object, "Pages")));
    return true;
}

bool pdf_reader::read_index()
{
    auto& s = state;
    // Without its header line, or without "startxref", a file is read as
    // MuPDF reads it: its index rebuilt from the objects it holds; one that
    // holds no catalog either is no PDF.
    s.header_at = std::max(0L, header_position());
    const long size = static_cast<long>(s.mb.size());
    const long p = last_startxref();
    s.cpos = p < 0 ? size : p + 9;
    long digits = s.cpos;
    while (digits < size && static_cast<unsigned char>(s.mb[digits]) <= 47)
        ++digits;
    // A start that is no number or leads outside the file is followed no
    // further: the index is rebuilt, and a file that cannot be rebuilt either is no PDF.
    s.xref_start = -1;
    if (p >= 0 && digits < size && s.mb[digits] >= '0' && s.mb[digits] <= '9')
        s.xref_start = landing(integer_value(std::string_view(s.mb).substr(static_cast<std::size_t>(digits), 20)));
    const bool in_file = s.xref_start >= 0 && s.xref_start < size;
    if (!in_file)
        unfollowed_start_message_ = not_valid_pdf;
    const bool ok = get_xref_stream();
    unfollowed_start_message_ = nullptr;
    return ok;
}

long pdf_reader::header_position() const
{
    const std::string_view mb(state.mb);
    if (mb.compare(0, 4, "%PDF") == 0)
        return 0;
    const std::size_t at = std::string_view(mb).substr(0, 1024).find("%PDF-");
    return at == std::string_view::npos ? -1 : static_cast<long>(at);
}

long pdf_reader::last_startxref() const
{
    const std::string_view mb(state.mb);
    const std::size_t tail = std::min(mb.size(), startxref_window);
    const long p = find_token_back(mb.substr(mb.size() - tail), "startxref", 0);
    return p < 0 ? -1 : p + static_cast<long>(mb.size() - tail);
}

long pdf_reader::landing(long offset, long number) const
{
    const std::string_view file(state.mb);
    // What the offset names begins there: a table's "xref" right there, an
    // object's header after blanks at most (never after a comment).
    auto lands = [&](long at) {
        if (at < 0 || at >= static_cast<long>(file.size()))
            return false;
        const auto p = static_cast<std::size_t>(at);
        if (number < 0 && file.compare(p, 4, "xref") == 0)
            return true;
        const std::string_view text = header_text(p);
        if (text.empty() || text[0] < '0' || text[0] > '9')
            return false;
        const auto header = read_object_header(text);
        return header && (number < 0 || header->number == number);
    };
    if (state.header_at <= 0 || lands(offset) || offset > LONG_MAX - state.header_at || !lands(offset + state.header_at))
        return offset;
    return offset + state.header_at;
}

bool pdf_reader::run_analysis(bool shapes_form)
{
    {
        // What the pass says counts only where its index stands.
        message_hold held;
        const bool done = analysis_pass(shapes_form);
        if (!index_followed_ || !unreadable_read_) {
            held.release();
            return done;
        }
    }
    // The cross-reference data led to an object the document reaches that
    // cannot be read: as MuPDF does on the first such object, the whole
    // index is rebuilt from the objects the file holds, and read again.
    rebuild_forced_ = true;
    const bool done = analysis_pass(shapes_form);
    rebuild_forced_ = false;
    return done;
}

bool pdf_reader::analysis_pass(bool shapes_form)
{
    auto& s = state;
    unreadable_read_ = false;
    if (!read_document())
        return false;

    s.pages.clear();
    progress().caption("Reading Page details");
    get_pages(s.pages_object);
    // A page that cannot be read, or has no size, would be lost or misplaced by every tool.
    if (const std::string problem = page_tree_problem(); !problem.empty()) {
        show_message(problem);
        return false;
    }

    // Every copy leaves out of a page's /Contents what the file does not
    // hold: each page's content is walked for every tool, by get_pages as it
    // lists the page, else here; a tool that makes page forms walks it
    // below, for the streams it draws.
    const page_reading reads = analysis_reads();
    const bool forms = reads == page_reading::page_forms;
    if (!forms)
        walk_page_contents();
    s.cxstream.clear();
    s.cstream.clear();
    s.first_stream.assign(forms ? s.pages.size() + 1 : 0, 0);
    s.ccobj.clear();
    if (shows_resource_caption())
        progress().caption("Reading Page Resource details");
    const long step = std::max(1, settings().progress_step);
    progress().progress_value(0, false);
    progress().progress_maximum(static_cast<long>(s.pages.size()) - 1);
    // A page that the tree lists more than once is read once: it repeats what
    // its first listing added, the streams from first_streams on.
    number_positions first_listed;
    std::vector<std::size_t>& first_streams = s.first_stream;
    long named_highest = 0;
    if (forms) {
        // Room for one content stream a page, the common case; more grows as needed.
        s.cxstream.reserve(s.pages.size());
        s.ccobj.reserve(s.pages.size());
        s.cstream.reserve(s.pages.size());
        contents_walked_ = true;
    }
    // get_pages found the named numbers as it held each page.
    if (pages_named_highest_)
        named_highest = *pages_named_highest_;
    const bool per_page = forms || (reads == page_reading::named_numbers && !pages_named_highest_);
    for (std::size_t i = 0; per_page && i < s.pages.size(); ++i) {
        if (static_cast<long>(i) % step == 0)
            progress().progress_value(static_cast<long>(i), true);
        const long number = s.pages.number(i);
        const long first = first_listed.find(number);
        if (forms)
            first_streams[i] = s.cstream.size();
        if (first >= 0) {
            if (!forms)
                continue;
            // The first listing came before this one, so its streams end where the next page's begin.
            const auto f = static_cast<std::size_t>(first);
            s.cxstream.push_back(s.cxstream[f]);
            for (std::size_t k = first_streams[f]; k < first_streams[f + 1]; ++k)
                s.cstream.push_back(s.cstream[k]);
            continue;
        }
        first_listed.insert(number, static_cast<long>(i), i + 1);
        hold_page(number);
        const std::string contents = own_page_value(number, "Contents");
        // The streams first: highest_named_number then finds each read already.
        const std::vector<pdf_reference> streams = forms ? content_streams(number, contents) : std::vector<pdf_reference>();
        named_highest = std::max(named_highest, highest_named_number(number, contents));
        if (!forms)
            continue;
        std::string listed;
        for (const pdf_reference& r : streams) {
            listed += (listed.empty() ? "" : ",") + reference_text(r);
            s.cstream.push_back(r.number);
        }
        s.cxstream.push_back(std::move(listed));
    }
    if (forms)
        first_streams.back() = s.cstream.size();
    // The numbers reserved here and every new object's come after each number a page names.
    s.last_obj = std::max(s.last_obj, named_highest);
    if (forms)
        for (std::size_t i = 0; i < s.pages.size(); ++i)
            s.ccobj.push_back(++s.last_obj);
    if (!shapes_form)
        progress().progress_value(0, false);
    // The tree node held for the box lookups is let go: a flat tree's root
    // is megabytes, and is read again only where a later lookup asks for it.
    std::string().swap(last_node_text_);
    last_node_entries_ = {};
    last_node_ = 0;
    // What the analysis let go of lies among what it keeps, where the
    // allocator would hold it for the whole write: it goes back to the system.
    malloc_trim(0);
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

long pdf_reader::first_number(const std::string& text) { return integer_value(field(text, 1)); }

// ---------------------------------------------------------------------------
// Catalog rewrite

std::string pdf_reader::new_root(long n)
{
    const long pages = catalog_rule.pages > 0 ? catalog_rule.pages : state.last_obj + 1;
    std::string catalog = dict_set_value(get_object(n), "Pages", " " + std::to_string(pages) + " 0 R");
    if (!catalog_rule.outline)
        catalog = dict_remove_key(catalog, "Outlines");
    if (!catalog_rule.structure)
        catalog = dict_remove_key(dict_remove_key(catalog, "StructTreeRoot"), "MarkInfo");
    if (!catalog_rule.destinations) {
        catalog = dict_remove_key(catalog, "Dests");
        // The name dictionary without its destinations, written in place
        // (one held in an object of its own is then left behind).
        const std::string names = held_value(dict_value(catalog, "Names"));
        if (!dict_value(names, "Dests").empty()) {
            const std::string rest = dict_remove_key(names, "Dests");
            catalog = value_pairs(rest).empty() ? dict_remove_key(catalog, "Names")
                                                : dict_set_value(catalog, "Names", " " + rest);
        }
        const std::string open = held_value(dict_value(catalog, "OpenAction"));
        if (open.compare(0, 1, "[") == 0 || equals_ignoring_case(dict_value(open, "S"), "/GoTo"))
            catalog = dict_remove_key(catalog, "OpenAction");
    }
    return catalog;
}

} // namespace qv
