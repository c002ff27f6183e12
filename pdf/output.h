#pragma once
// The output file every PDF tool writes: a header line, the objects one after
// another, one classic cross-reference table, a trailer with /Size and /Root
// only, startxref and "%%EOF".
//
// An output is written to a temporary file in the target's folder and renamed
// over the target only when it is complete and flushed, so a failed run never
// leaves half a file and never destroys the file that stood there. A run
// record keeps every run from overwriting one of its own inputs or outputs.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Output names beside the input, one per tool.
inline constexpr const char* blank_suffix = "_blank.pdf";       // blank pages
inline constexpr const char* combined_suffix = "_combined.pdf"; // combine, beside the first input
inline constexpr const char* single_suffix = "_single.pdf";     // ID cards
inline constexpr const char* std_suffix = "_std.pdf";           // standard conversion
inline constexpr const char* shapes_suffix = "_shapes.pdf";
inline constexpr const char* ups_suffix = "_ups.pdf";           // multiple-up
inline constexpr const char* back_ups_suffix = "_back_ups.pdf"; // multiple-up with back sides
inline constexpr const char* variable_suffix = "_variable.pdf";

inline constexpr const char* default_header = "%PDF-1.4";

// The output beside `input_path`: the input's folder, its name up to the first
// ".pdf" (in any letter case; a name without it is taken whole), then the suffix.
std::string output_path(const std::string& input_path, const std::string& suffix);

// The name of a file with its extension: the last part of its path.
std::string file_name_of(const std::string& path);

// One key per file however its path is written: the path made absolute, with
// ".", ".." and symbolic links resolved as far as it exists. Two paths whose
// keys are equal name one file.
std::string path_key(const std::string& path);

// The message for a file that could not be written: `what`, the file's name,
// a CR, then "I/O Error Code : " and the error number.
std::string io_error(const std::string& what, const std::string& path, int code);


// The catalog reference of a trailer text (or of a cross-reference stream
// object): what follows the first "/Root" (any letter case) up to the next "/"
// or ">", without the white space around it; "" when the text has no "/Root".
std::string trailer_root_ref(const std::string& trailer);

// A new, empty file beside `target_path`, open for writing, never one that
// exists already; its path goes to temp_path. nullptr, with errno set, when
// none can be made.
std::FILE* create_temporary_beside(const std::string& target_path, std::string& temp_path);

// What one run of a tool has read and written. An output is never written over
// an input of the run or over an output the run has already written.
class output_run {
public:
    explicit output_run(const std::vector<std::string>& inputs = {});

    // True when `path` may be written in this run; otherwise shows why and gives false.
    bool may_write(const std::string& path) const;
    // Notes an output that was written completely.
    void record_written(const std::string& path);

    // The outputs written, in order; their number is what completion messages count.
    const std::vector<std::string>& written() const { return written_; }
    long written_count() const { return static_cast<long>(written_.size()); }

private:
    std::vector<std::string> input_keys_;
    std::vector<std::string> written_keys_;
    std::vector<std::string> written_;
};

// The output index: one row per object written, in writing order until
// sort_by_number. The generation is the one the object's own first line gives
// (0 to 65535, as a table entry holds it); the number fits 32 bits, as every
// number a table may list does: 14 bytes a row.
struct output_index {
    std::vector<std::uint32_t> obj_no;
    std::vector<long> obj_loc; // offset of the object's first byte: its table entry
    std::vector<std::uint16_t> obj_gen;

    // Objects of a long run of numbers (a run's produced pages), kept apart
    // from the rows above by their number alone: 8 bytes an object and no
    // sort. Offsets are kept plus one, 0 standing for a number not written;
    // generation 0 only. numbered_first is -1 until a block is started.
    long numbered_first = -1;
    std::vector<unsigned long long> numbered_offsets;

    // Empties the index and enters object 0 (offset 0, end 0).
    void reset_index();
    // Room for `more` rows beyond those held: a copy that knows how many
    // objects it writes keeps no lists twice as long as it needs.
    void reserve_rows(std::size_t more);
    // Sorts the rows by object number, ascending, the values of a row moving together.
    void sort_by_number();
};

// The writer's record: one per tool window, the output in hand and the box of
// the page being turned into a form.
class pdf_output_state : public output_index {
public:
    pdf_output_state() = default;
    ~pdf_output_state();
    pdf_output_state(const pdf_output_state&) = delete;
    pdf_output_state& operator=(const pdf_output_state&) = delete;

    std::string pdf_out; // the output named last (kept after it is written)

    // The page box in hand: "x1 y1 x2 y2", and its numbers.
    std::string pg_dim;
    double pg_left = 0;
    double pg_bottom = 0;
    double pg_width = 0;
    double pg_height = 0;

    // Names the output beside `input_path` with the tool's suffix and opens it.
    bool open_output(const std::string& input_path, const std::string& suffix, output_run& run,
                     const std::string& header = default_header);
    // Opens an output at a path chosen by the user or the tool. False after a
    // message when the run may not write there, when a directory stands at the
    // path, or when the temporary file cannot be created. Writes the header
    // line and a CR, and resets the index.
    bool open_output_at(const std::string& path, output_run& run, const std::string& header = default_header);

    // Writes the object's text, then `rest` (the text's continuation, such as
    // stream data read in place), then `tail` (its end, where the copy writes
    // it anew), then one CR, and records it in the index.
    void put_object(long number, std::string_view text, std::string_view rest = {}, std::string_view tail = {});
    // The same for one of many objects whose numbers follow each other
    // closely from the number that start_numbered gave (`reserve` of them
    // expected): indexed in the numbered block, so that an output of millions
    // of pages holds 8 bytes for each of their objects. An object of another
    // generation, below the block or put before it started, goes to the rows
    // as put_object does.
    void start_numbered(long first, std::size_t reserve);
    void put_numbered_object(long number, const std::string& text);
    // Writes an object given in pieces (a long /Kids array), recorded in the
    // rows as put_object does; `pieces` calls its argument with each piece,
    // the first beginning with the header "number generation obj".
    void put_object_in_pieces(long number, const std::function<void(const std::function<void(const std::string&)>&)>& pieces,
                              long generation = 0);

    // Writes the table, the trailer with /Root `root`, startxref and "%%EOF",
    // then puts the file in place. True when the output was written completely.
    bool write_xref_table(const std::string& root);

    // For writers with a table of their own: raw bytes, and the current offset.
    // A long run of bytes goes to the file at once, file to file where it lies
    // in a mapped input.
    void write_bytes(std::string_view bytes);
    long position() const { return position_; }
    // Flushes the output and renames it over the target. False after a message
    // (the temporary file removed, the old target untouched) when any step
    // failed, or when an input read for it was cut short meanwhile.
    bool finish();
    // Drops an unfinished output: its temporary file is removed.
    void abandon();
    bool is_open() const { return out_stream_ != nullptr; }

private:
    // Hands what was written since the last call to the disk once it is 8 MB.
    void start_writeback();
    // Whether the index may hold `number`; one that no table may list fails the output.
    bool row_number_fits(long number);

    std::FILE* out_stream_ = nullptr;
    std::string temp_path_;
    long position_ = 0;
    long written_back_ = 0; // the bytes handed to the disk so far
    int write_error_ = 0;
    output_run* run_ = nullptr;
};

// Opens the last output this run wrote with the desktop's default
// application, when the user asked for it and the file is still there.
void launch_output(const output_run& run);
// The same for a run that carries the option in its own settings record.
void launch_output(const output_run& run, bool open_when_done);

} // namespace qv
