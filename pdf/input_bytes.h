#pragma once
// The bytes of one input document: a regular file mapped read-only, so that
// reading it copies nothing, or a buffer of its own when the file cannot be
// mapped (an empty file, a file system that refuses) or when a caller hands
// the bytes over. Reads go through the calls a std::string offers.
//
// A mapped file that another program cuts short while it is read would stop
// the process with SIGBUS on the pages it lost. Here those pages read as
// zeros instead and the input counts as cut short: the reader and the output
// frame then refuse it with the reader's message for an unreadable file, and
// no output built from the zeros is put in place.
#include <cstddef>
#include <optional>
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
    // True when the mapped file has lost bytes since it was mapped; a held buffer never is.
    bool cut_short() const;

private:
    std::string held_;
    void* map_ = nullptr;
    std::size_t map_length_ = 0;
    int fd_ = -1;
    int slot_ = -1;
    std::string name_;
    std::string_view view_;
};

// The name of an input mapped by this thread that was cut short while mapped:
// one still held, or one released since forget_cut_short_inputs; "" when none.
std::string cut_short_input();
// Forgets released inputs that were cut short (an output starts afresh).
void forget_cut_short_inputs();

// Where `bytes` lie in an input file this thread holds mapped and whole: its
// descriptor and the offset of the first byte. Nothing when they lie in no
// such file, so that a writer copies them from memory instead.
struct file_place {
    int fd;
    long long offset;
};
std::optional<file_place> mapped_file_place(std::string_view bytes);

} // namespace qv
