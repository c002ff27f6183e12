#include "pdf/output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <limits>
#include <numeric>
#include <string_view>

#include "pdf/dialogs.h"
#include "pdf/file_replacing.h"
#include "pdf/lexer.h"
#include "pdf/input_bytes.h"
#include "pdf/number_text.h"
#include "pdf/settings.h"
#include "pdf/toolkit.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

constexpr char cr = '\r';

// Ten digits are all a table entry holds.
constexpr long max_entry_offset = 9999999999L;

// The longest run of unused numbers a table subsection lists as free entries.
constexpr long max_free_run = 1024;

// Bytes from this many on go to the file at once, not through the stream's buffer.
constexpr std::size_t direct_write_size = std::size_t{1} << 16;

// Writes all of `bytes` at the descriptor's offset: file to file where they
// lie whole in a mapped input, else from memory. 0, or the error code.
int write_all(int out, std::string_view bytes)
{
    if (const std::optional<file_place> place = mapped_file_place(bytes)) {
        loff_t from = place->offset;
        while (!bytes.empty()) {
            const ssize_t r = ::copy_file_range(place->fd, &from, out, nullptr, bytes.size(), 0);
            if (r < 0 && errno == EINTR)
                continue;
            if (r == 0)
                stop_if_input_lost(); // the input lost its end: a reading pass stops here
            if (r <= 0)
                break; // not between these files, or the input lost its end: the rest from memory
            bytes.remove_prefix(static_cast<std::size_t>(r));
        }
    }
    while (!bytes.empty()) {
        const ssize_t r = ::write(out, bytes.data(), bytes.size());
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return r < 0 ? errno : EIO;
        bytes.remove_prefix(static_cast<std::size_t>(r));
    }
    return 0;
}

std::string zero_padded(long value, std::size_t width)
{
    std::string digits = integer_text(value);
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), '0');
    return digits;
}

// The generation an object's text gives in its header, where the header names
// `number` and the generation is one a table entry can hold; else 0.
long header_generation(long number, std::string_view text)
{
    const std::optional<pdf_object_header> header = read_object_header(text);
    return header && header->number == number && header->generation >= 0 && header->generation <= 65535
               ? header->generation
               : 0;
}

} // namespace

std::string file_name_of(const std::string& path) { return fs::path(path).filename().string(); }

std::string path_key(const std::string& path)
{
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec)
        p = fs::absolute(path, ec).lexically_normal();
    return p.string();
}

std::string io_error(const std::string& what, const std::string& path, int code)
{
    return what + file_name_of(path) + cr + "I/O Error Code : " + integer_text(code);
}

std::string output_path(const std::string& input_path, const std::string& suffix)
{
    const fs::path input(input_path);
    std::string name = input.filename().string();
    const std::size_t cut = find_ignoring_case(name, ".pdf");
    if (cut != std::string::npos)
        name.erase(cut);
    return (input.parent_path() / (name + suffix)).string();
}

namespace {

// The reference the reader follows for a /Root value: the value itself when
// it is "n g R"; for a damaged one ("1 0 R0000062 ...", "1") its first number
// with the generation that follows it, or 0, so that the output's trailer is
// a reference to the catalog the reader took.
std::string root_reference(const std::string& value)
{
    pdf_lexer lexer(value);
    const pdf_token number = lexer.next();
    if (!lexer.is_whole_number(number))
        return value;
    pdf_token generation;
    if (reference_after(lexer, number, &generation) && lexer.is_whole_number(generation))
        return value;
    lexer.seek(number.end);
    generation = lexer.next();
    return std::string(lexer.text(number)) + " " +
           (lexer.is_whole_number(generation) ? std::string(lexer.text(generation)) : std::string("0")) + " R";
}

} // namespace

std::string trailer_root_ref(const std::string& trailer)
{
    // The dictionary's own /Root, its value only: never a key of a nested
    // dictionary, nor a comment after the value.
    if (const auto entry = find_own_dict_entry(trailer, "Root"))
        return root_reference(trim_white(trailer.substr(entry->key.end, entry->value.end - entry->key.end)));
    const std::size_t p = find_ignoring_case(trailer, "/Root");
    if (p == std::string::npos)
        return {};
    const std::size_t b = p + 5;
    std::size_t e = b;
    while (e < trailer.size() && trailer[e] != '/' && trailer[e] != '>')
        ++e;
    return root_reference(trim_white(trailer.substr(b, e - b)));
}

output_run::output_run(const std::vector<std::string>& inputs)
{
    input_keys_.reserve(inputs.size());
    for (const auto& input : inputs)
        input_keys_.push_back(path_key(input));
    std::sort(input_keys_.begin(), input_keys_.end());
}

bool output_run::may_write(const std::string& path) const
{
    const std::string key = path_key(path);
    if (std::binary_search(input_keys_.begin(), input_keys_.end(), key)) {
        show_message(file_name_of(path) + " is an input file of this run and is not overwritten.");
        return false;
    }
    if (std::find(written_keys_.begin(), written_keys_.end(), key) != written_keys_.end()) {
        show_message(file_name_of(path) + " was already written in this run and is not overwritten.");
        return false;
    }
    return true;
}

void output_run::record_written(const std::string& path)
{
    written_keys_.push_back(path_key(path));
    written_.push_back(path);
}

void output_index::reset_index()
{
    obj_no.assign(1, 0);
    obj_loc.assign(1, 0);
    obj_gen.assign(1, 0);
    numbered_first = -1;
    numbered_offsets.clear();
    numbered_offsets.shrink_to_fit();
}

void output_index::reserve_rows(std::size_t more)
{
    // One copy after another (a run of many inputs), or one row after
    // another, grows the lists by half at a time: not moved for each input,
    // nor doubled past what they hold.
    std::size_t rows = obj_no.size() + more;
    if (rows <= obj_no.capacity())
        return;
    if (obj_no.size() > 1)
        rows = std::max(rows, obj_no.capacity() + obj_no.capacity() / 2);
    obj_no.reserve(rows);
    obj_loc.reserve(rows);
    obj_gen.reserve(rows);
}

void output_index::sort_by_number()
{
    // Rows written in number order (a copy of an input listed so) need no
    // second set of lists to sort through.
    if (std::is_sorted(obj_no.begin(), obj_no.end()))
        return;
    // The order alone is sorted (4 bytes a row; a number written twice keeps
    // its rows in writing order), then each list is put in it in place,
    // cycle by cycle, with no second copy of any list.
    std::vector<std::uint32_t> order(obj_no.size());
    std::iota(order.begin(), order.end(), std::uint32_t{0});
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return obj_no[a] != obj_no[b] ? obj_no[a] < obj_no[b] : a < b; });
    constexpr std::uint32_t placed = UINT32_MAX;
    for (std::size_t start = 0; start < order.size(); ++start) {
        if (order[start] == placed || order[start] == start) {
            order[start] = placed;
            continue;
        }
        const long no = obj_no[start];
        const long loc = obj_loc[start];
        const std::uint16_t gen = obj_gen[start];
        std::size_t at = start;
        while (order[at] != start) {
            const std::size_t from = order[at];
            obj_no[at] = obj_no[from];
            obj_loc[at] = obj_loc[from];
            obj_gen[at] = obj_gen[from];
            order[at] = placed;
            at = from;
        }
        obj_no[at] = no;
        obj_loc[at] = loc;
        obj_gen[at] = gen;
        order[at] = placed;
    }
}

pdf_output_state::~pdf_output_state() { abandon(); }

bool pdf_output_state::open_output(const std::string& input_path, const std::string& suffix, output_run& run,
                                   const std::string& header)
{
    return open_output_at(output_path(input_path, suffix), run, header);
}

std::FILE* create_temporary_beside(const std::string& target_path, std::string& temp_path)
{
    const fs::path target(target_path);
    const std::string name = target.filename().string();
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // The target's name is shortened where needed, so that a target whose
        // own name is near the longest a folder allows still gets its file.
        const std::string tail = ".part" + integer_text(static_cast<long>(getpid())) + "-" + integer_text(attempt);
        const std::size_t room = NAME_MAX - 1 - tail.size();
        temp_path = (target.parent_path() / ("." + name.substr(0, room) + tail)).string();
        fd = ::open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    std::FILE* file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (!file) {
        const int code = errno;
        if (fd >= 0) {
            ::close(fd);
            ::unlink(temp_path.c_str());
        }
        temp_path.clear();
        errno = code;
    }
    return file;
}

bool pdf_output_state::open_output_at(const std::string& path, output_run& run, const std::string& header)
{
    abandon();
    pdf_out = path;
    if (!run.may_write(path))
        return false;
    std::error_code ec;
    if (fs::is_directory(fs::symlink_status(path, ec))) {
        show_message(io_error("Unable to delete existing ", path, EISDIR));
        return false;
    }
    // A name the folder cannot hold is refused before anything is written.
    if (file_name_of(path).size() > NAME_MAX) {
        show_message(io_error("Unable to create ", path, ENAMETOOLONG));
        return false;
    }
    out_stream_ = create_temporary_beside(path, temp_path_);
    if (!out_stream_) {
        show_message(io_error("Unable to create ", path, errno));
        return false;
    }
    run_ = &run;
    position_ = 0;
    written_back_ = 0;
    write_error_ = 0;
    forget_cut_short_inputs();
    reset_index();
    write_bytes(header + cr);
    return true;
}

void pdf_output_state::write_bytes(std::string_view bytes)
{
    if (!out_stream_ || write_error_ || bytes.empty())
        return;
    if (bytes.size() < direct_write_size) {
        if (std::fwrite(bytes.data(), 1, bytes.size(), out_stream_) != bytes.size())
            write_error_ = errno ? errno : EIO;
    } else if (std::fflush(out_stream_) != 0) {
        write_error_ = errno ? errno : EIO;
    } else {
        write_error_ = write_all(fileno(out_stream_), bytes);
    }
    position_ += static_cast<long>(bytes.size());
    start_writeback();
}

void pdf_output_state::start_writeback()
{
    // The disk takes what is written while the run goes on, so that the sync
    // at the end waits only for the last of it. Only a start: finish() still
    // syncs the whole file before the rename.
    constexpr long writeback_step = 8L << 20;
    if (write_error_ || position_ - written_back_ < writeback_step)
        return;
    if (std::fflush(out_stream_) != 0) {
        write_error_ = errno ? errno : EIO;
        return;
    }
    start_sync_to_disk(out_stream_, written_back_, position_ - written_back_);
    written_back_ = position_;
}

void pdf_output_state::put_object(long number, std::string_view text, std::string_view rest, std::string_view tail)
{
    if (!row_number_fits(number))
        return;
    if (obj_no.size() == obj_no.capacity())
        reserve_rows(1);
    obj_loc.push_back(position_);
    obj_no.push_back(static_cast<std::uint32_t>(number));
    obj_gen.push_back(static_cast<std::uint16_t>(header_generation(number, text)));
    write_bytes(text);
    write_bytes(rest);
    write_bytes(tail);
    write_bytes(std::string_view(&cr, 1));
    reached_reading_step(reading_step::objects);
}

bool pdf_output_state::row_number_fits(long number)
{
    // Every writer refuses an input whose numbers leave no room for its
    // objects before it writes; a number no table may list fails the output
    // rather than stand in it under another.
    if (number >= 0 && number <= 2147483647L)
        return true;
    if (!write_error_)
        write_error_ = EOVERFLOW;
    return false;
}

void pdf_output_state::start_numbered(long first, std::size_t reserve)
{
    numbered_first = first;
    numbered_offsets.clear();
    numbered_offsets.reserve(reserve);
}

void pdf_output_state::put_numbered_object(long number, const std::string& text)
{
    if (numbered_first < 0 || number < numbered_first || header_generation(number, text) != 0) {
        put_object(number, text);
        return;
    }
    const auto at = static_cast<std::size_t>(number - numbered_first);
    if (at >= numbered_offsets.size())
        numbered_offsets.resize(at + 1, 0);
    numbered_offsets[at] = static_cast<unsigned long long>(position_) + 1;
    write_bytes(text);
    write_bytes(std::string(1, cr));
}

void pdf_output_state::put_object_in_pieces(
    long number, const std::function<void(const std::function<void(const std::string&)>&)>& pieces, long generation)
{
    if (!row_number_fits(number))
        return;
    if (obj_no.size() == obj_no.capacity())
        reserve_rows(1);
    obj_loc.push_back(position_);
    obj_no.push_back(static_cast<std::uint32_t>(number));
    obj_gen.push_back(generation >= 0 && generation <= 65535 ? static_cast<std::uint16_t>(generation) : 0);
    pieces([this](const std::string& piece) { write_bytes(piece); });
    write_bytes(std::string(1, cr));
}

namespace {

// The objects of an output in number order: the rows (sorted) and the
// numbered block merged. A number written twice keeps its first row.
class index_walk {
public:
    explicit index_walk(const output_index& index) : index_(index) { skip_unwritten(); }
    bool done() const { return row_ >= index_.obj_no.size() && block_ >= index_.numbered_offsets.size(); }
    long number() const
    {
        const long block = block_ < index_.numbered_offsets.size() ? index_.numbered_first + static_cast<long>(block_)
                                                                   : std::numeric_limits<long>::max();
        return row_ < index_.obj_no.size() ? std::min(static_cast<long>(index_.obj_no[row_]), block) : block;
    }
    // The entry of the number in hand: its offset and generation.
    std::pair<long, long> entry() const
    {
        if (row_ < index_.obj_no.size() && index_.obj_no[row_] == number())
            return {index_.obj_loc[row_], index_.obj_gen[row_]};
        return {static_cast<long>(index_.numbered_offsets[block_] - 1), 0};
    }
    void step()
    {
        const long n = number();
        while (row_ < index_.obj_no.size() && index_.obj_no[row_] == n)
            ++row_;
        if (block_ < index_.numbered_offsets.size() && index_.numbered_first + static_cast<long>(block_) == n) {
            ++block_;
            skip_unwritten();
        }
    }

private:
    void skip_unwritten()
    {
        while (block_ < index_.numbered_offsets.size() && index_.numbered_offsets[block_] == 0)
            ++block_;
    }
    const output_index& index_;
    std::size_t row_ = 0;
    std::size_t block_ = 0;
};

} // namespace

bool pdf_output_state::write_xref_table(const std::string& root)
{
    if (!out_stream_)
        return false;
    sort_by_number();
    const long xref_offset = position_;
    long size = obj_no.back() + 1;
    for (std::size_t at = numbered_offsets.size(); at > 0; --at)
        if (numbered_offsets[at - 1] != 0) {
            size = std::max(size, numbered_first + static_cast<long>(at));
            break;
        }
    std::string table;
    // The table goes out in pieces of this size, not whole: 20 bytes an object.
    constexpr std::size_t piece = 1 << 16;
    table.reserve(piece + 100);
    table += "xref";
    table += cr;
    // One subsection with free entries for the unused numbers, except that a
    // run of more than max_free_run unused numbers ends it and the next number
    // in use starts a new one: a high object number costs one line.
    index_walk walk(*this);
    while (!walk.done()) {
        const long first = walk.number();
        index_walk ahead = walk;
        long last = first;
        for (ahead.step(); !ahead.done() && ahead.number() - last - 1 <= max_free_run; ahead.step())
            last = ahead.number();
        table += integer_text(first) + " " + integer_text(last - first + 1) + '\n';
        for (long n = first; n <= last; ++n) {
            if (walk.number() == n) {
                const auto [offset, generation] = walk.entry();
                if (offset > max_entry_offset)
                    write_error_ = EFBIG;
                table += zero_padded(offset, 10);
                table += n == 0 ? " 65535 f " : " " + zero_padded(generation, 5) + " n ";
                walk.step();
            } else {
                table += "0000000000 00000 f ";
            }
            table += cr;
            if (table.size() >= piece) {
                write_bytes(table);
                table.clear();
            }
        }
    }
    table += "trailer";
    table += cr;
    table += "<</Size " + integer_text(size) + " /Root " + root + ">>" + cr;
    table += "startxref";
    table += cr;
    table += integer_text(xref_offset) + cr;
    table += "%%EOF";
    write_bytes(table);
    return finish();
}

bool pdf_output_state::finish()
{
    if (!out_stream_)
        return false;
    // What was read from an input cut short meanwhile may be zeros: such an
    // output is no copy of it. Within a reading pass that pass stops here.
    stop_if_input_lost();
    if (!cut_short_input().empty()) {
        abandon();
        return false;
    }
    int code = write_error_;
    if (std::fflush(out_stream_) != 0 && !code)
        code = errno;
    if (!code)
        code = sync_to_disk(out_stream_);
    if (std::fclose(out_stream_) != 0 && !code)
        code = errno;
    out_stream_ = nullptr;
    if (code) {
        ::unlink(temp_path_.c_str());
        temp_path_.clear();
        show_message(io_error("Unable to write ", pdf_out, code));
        return false;
    }
    if (std::rename(temp_path_.c_str(), pdf_out.c_str()) != 0) {
        code = errno;
        ::unlink(temp_path_.c_str());
        temp_path_.clear();
        // A file that stood there and could not be replaced, or a file that could not be made.
        struct stat existing {};
        const bool exists = ::lstat(pdf_out.c_str(), &existing) == 0;
        show_message(io_error(exists ? "Unable to delete existing " : "Unable to create ", pdf_out, code));
        return false;
    }
    temp_path_.clear();
    if (run_)
        run_->record_written(pdf_out);
    run_ = nullptr;
    return true;
}

void pdf_output_state::abandon()
{
    // An output dropped while an input it was made from was cut short says
    // why, whatever the writer met in its place; within a reading pass, the
    // pass says it.
    if (out_stream_) {
        if (!input_loss_stops::active())
            if (const std::string lost = take_cut_short_input(); !lost.empty())
                show_message("Cannot read " + lost + ".");
        std::fclose(out_stream_);
        out_stream_ = nullptr;
    }
    if (!temp_path_.empty()) {
        ::unlink(temp_path_.c_str());
        temp_path_.clear();
    }
    run_ = nullptr;
}

void launch_output(const output_run& run) { launch_output(run, settings().open_when_done); }

void launch_output(const output_run& run, bool open_when_done)
{
    if (!open_when_done || run.written().empty())
        return;
    const std::string& last = run.written().back();
    std::error_code ec;
    if (fs::is_regular_file(last, ec))
        dialogs().open_document(last);
}

} // namespace qv
