#pragma once
// The bytes of one input document: a regular file mapped read-only, so that
// reading it copies nothing, or a buffer of its own when the file cannot be
// mapped (an empty file, a file system that refuses) or when a caller hands
// the bytes over. Reads go through the calls a std::string offers.
//
// A mapped file that another program cuts short while it is read would stop
// the process with SIGBUS on the pages it lost. Here those pages read as
// zeros instead and the input counts as cut short, as does a file written
// over since it was mapped: the reader and the output frame then refuse it
// with the reader's message for an unreadable file, and no output built
// from the zeros is put in place.
//
// Within a reading pass (input_loss_stops) the first sign of such an input
// stops the pass: stop_if_input_lost throws input_lost, whose frame shows
// its one message. This is where every pass asks whether its input went bad.
#include <cstddef>
#include <ctime>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qv {

class input_bytes {
public:
    static constexpr std::size_t npos = std::string_view::npos;

    input_bytes() = default;
    ~input_bytes();
    input_bytes(const input_bytes&) = delete;
    input_bytes& operator=(const input_bytes&) = delete;

    // Holds `bytes` as a buffer of its own; a mapping held before is released.
    input_bytes& operator=(std::string bytes);
    // Maps the regular file open at `fd`, of `size` bytes, named `name` in
    // messages. On success the descriptor is kept (and closed on release);
    // false, with the descriptor left to the caller, when it cannot be mapped.
    bool map(int fd, std::size_t size, const std::string& name);
    // Lets go of the bytes, mapped or held.
    void release();

    std::size_t size() const { return view_.size(); }
    bool empty() const { return view_.empty(); }
    const char* data() const { return view_.data(); }
    char operator[](std::size_t i) const { return view_[i]; }
    operator std::string_view() const { return view_; }
    int compare(std::size_t pos, std::size_t count, const char* text) const { return view_.compare(pos, count, text); }
    std::string substr(std::size_t pos, std::size_t count = npos) const { return std::string(view_.substr(pos, count)); }
    std::size_t find(char c, std::size_t pos = 0) const { return view_.find(c, pos); }
    std::size_t rfind(char c, std::size_t pos = npos) const { return view_.rfind(c, pos); }

    bool mapped() const { return map_ != nullptr; }
    const std::string& name() const { return name_; }
    // True when the mapped file has lost bytes or been written since it was
    // mapped; a held buffer never is.
    bool cut_short() const;
    // True when a page of the mapping has already read as zeros: the check a
    // loop can afford for every object (no system call).
    bool pages_lost() const;
    // Whether the page that holds byte `at` (when within the bytes) or any
    // other has read as zeros: the byte is read first, so that a lost page
    // shows as such.
    bool lost_at(std::size_t at) const;
    // pages_lost, and besides, once every megabyte or so of the input a pass
    // has been given (`given` bytes now, a lookup counting as at least a
    // page), cut_short: a cut inside the last page raises no fault, and a
    // pass that only went by pages_lost would run to its end before it saw one.
    bool lost_by_now(std::size_t given) const;

private:
    std::string held_;
    void* map_ = nullptr;
    std::size_t map_length_ = 0;
    int fd_ = -1;
    int slot_ = -1;
    std::string name_;
    std::string_view view_;
    timespec modified_{}; // the file's modification time when it was mapped
    mutable std::size_t given_unchecked_ = 0; // bytes given since the file was last asked (lost_by_now)
    // The pass that met this input cut short has been stopped and told: it
    // gives no second sign.
    mutable bool reported_ = false;
    friend std::string cut_short_input();
    friend std::string take_cut_short_input();
};

// The name of an input mapped by this thread that was cut short while mapped:
// one still held, or one released since forget_cut_short_inputs; "" when none.
// An input whose pass has been stopped for it (input_lost) is not named again.
std::string cut_short_input();
// Forgets released inputs that were cut short (an output starts afresh).
void forget_cut_short_inputs();
// cut_short_input, for the one that says so to the user: the input named is
// not named again.
std::string take_cut_short_input();

// What stops a reading pass whose input was found cut short or changed;
// what() is the one message the user gets: "Cannot read <name>.".
class input_lost : public std::runtime_error {
public:
    explicit input_lost(const std::string& name);
};

// While one lives on this thread, the reading pass it frames stops at the
// first sign of a lost input; its owner catches input_lost. Without one, a
// lost input is only noted (cut_short_input) and the output frame refuses it.
class input_loss_stops {
public:
    input_loss_stops();
    ~input_loss_stops();
    input_loss_stops(const input_loss_stops&) = delete;
    input_loss_stops& operator=(const input_loss_stops&) = delete;
    // Whether one lives on this thread.
    static bool active();
};

// Throws input_lost, within an input_loss_stops frame, when an input this
// thread holds mapped (or released since forget_cut_short_inputs) was cut
// short or changed; once per input. Called wherever a pass meets something
// amiss (a message it would show, an object it cannot find, an output it
// would finish) and at every object lookup when pages read as zeros.
void stop_if_input_lost();

// The steps of reading at which a test may act on an input (cut it short)
// to see what each step does with it: the cross-reference data begins to be
// read, the page tree begins to be walked, the analysis has ended, an object
// has been written to the output.
enum class reading_step { analysis, page_tree, analysed, objects };
// Calls `watch` at each such step of this thread, until it is set again
// (an empty function: none). For tests and timing programs only.
void watch_reading_steps(std::function<void(reading_step)> watch);
// Tells the watch, if any, that `step` is reached.
void reached_reading_step(reading_step step);

// Where `bytes` lie in an input file this thread holds mapped and whole: its
// descriptor and the offset of the first byte. Nothing when they lie in no
// such file, so that a writer copies them from memory instead; within a
// reading pass, bytes of a file cut short stop it (stop_if_input_lost).
struct file_place {
    int fd;
    long long offset;
};
std::optional<file_place> mapped_file_place(std::string_view bytes);

} // namespace qv
