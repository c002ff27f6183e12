#include "pdf/input_bytes.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

namespace qv {

namespace {

// The mappings held at a time, for the SIGBUS handler to recognise their
// pages. A reader holds one input at a time; more readers than slots read
// their inputs into buffers.
constexpr int slot_count = 64;

struct mapping_slot {
    std::atomic<bool> taken{false};
    // What the handler reads: the mapped range (0: none) and whether it lost pages.
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::size_t> length{0};
    std::atomic<bool> lost{false};
    // The rest is only read by the thread that mapped it.
    std::thread::id thread;
    const input_bytes* owner = nullptr;
    int fd = -1;
};

mapping_slot slots[slot_count];
struct sigaction previous_bus_action {};
std::uintptr_t page_size = 4096;

// A page of a mapped input that the file no longer holds becomes a page of
// zeros, through to the end of that mapping, and the input is marked; the
// read that faulted then goes on. Any other SIGBUS goes to the action that
// stood before. Only system calls here: nothing that allocates or locks.
extern "C" void on_bus(int signal, siginfo_t* info, void*)
{
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (mapping_slot& slot : slots) {
        const std::uintptr_t begin = slot.begin.load(std::memory_order_acquire);
        const std::size_t length = slot.length.load(std::memory_order_relaxed);
        if (begin == 0 || address < begin || address - begin >= length)
            continue;
        const std::uintptr_t page = address & ~(page_size - 1);
        const long zeros = ::syscall(SYS_mmap, page, begin + length - page, PROT_READ,
                                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (zeros != -1) {
            slot.lost.store(true, std::memory_order_relaxed);
            return;
        }
        break;
    }
    ::sigaction(SIGBUS, &previous_bus_action, nullptr);
    if (info->si_code <= 0)
        ::raise(signal); // sent by a program, not raised by a fault: a return would drop it
}

void install_bus_handler()
{
    static std::once_flag once;
    std::call_once(once, [] {
        page_size = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        struct sigaction action {};
        action.sa_sigaction = on_bus;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &previous_bus_action);
    });
}

int take_slot()
{
    for (int k = 0; k < slot_count; ++k) {
        bool expected = false;
        if (slots[k].taken.compare_exchange_strong(expected, true))
            return k;
    }
    return -1;
}

// The last input this thread released after it was cut short.
thread_local std::string released_cut_short;
// The input_loss_stops frames alive on this thread.
thread_local int stopping_frames = 0;
thread_local std::function<void(reading_step)> step_watch;

} // namespace

input_bytes::~input_bytes() { release(); }

input_bytes& input_bytes::operator=(std::string bytes)
{
    release();
    held_ = std::move(bytes);
    view_ = held_;
    return *this;
}

bool input_bytes::map(int fd, std::size_t size, const std::string& name)
{
    release();
    if (size == 0)
        return false;
    install_bus_handler();
    const int k = take_slot();
    if (k < 0)
        return false;
    void* mapping = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapping == MAP_FAILED) {
        slots[k].taken.store(false);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0)
        modified_ = info.st_mtim;
    reported_ = false;
    given_unchecked_ = 0;
    map_ = mapping;
    map_length_ = (size + page_size - 1) & ~(page_size - 1);
    fd_ = fd;
    slot_ = k;
    name_ = name;
    view_ = std::string_view(static_cast<const char*>(mapping), size);
    mapping_slot& slot = slots[k];
    slot.thread = std::this_thread::get_id();
    slot.owner = this;
    slot.fd = fd;
    slot.lost.store(false, std::memory_order_relaxed);
    slot.length.store(map_length_, std::memory_order_relaxed);
    slot.begin.store(reinterpret_cast<std::uintptr_t>(mapping), std::memory_order_release);
    return true;
}

bool input_bytes::cut_short() const
{
    if (!map_)
        return false;
    if (slots[slot_].lost.load(std::memory_order_relaxed))
        return true;
    // A cut that ends inside the last page raises no SIGBUS: that page's lost
    // bytes read as zeros. A file written over in place keeps its length but
    // not its modification time.
    struct stat info {};
    return ::fstat(fd_, &info) != 0 || info.st_size < static_cast<off_t>(view_.size()) ||
           info.st_mtim.tv_sec != modified_.tv_sec || info.st_mtim.tv_nsec != modified_.tv_nsec;
}

bool input_bytes::pages_lost() const { return map_ && slots[slot_].lost.load(std::memory_order_relaxed); }

bool input_bytes::lost_at(std::size_t at) const
{
    if (!map_)
        return false;
    if (at < view_.size())
        static_cast<void>(*static_cast<const volatile char*>(view_.data() + at));
    return pages_lost();
}

bool input_bytes::lost_by_now(std::size_t given) const
{
    constexpr std::size_t ask_every = std::size_t{1} << 20;
    if (!map_)
        return false;
    if (pages_lost())
        return true;
    given_unchecked_ += std::max<std::size_t>(given, 4096);
    if (given_unchecked_ < ask_every)
        return false;
    given_unchecked_ = 0;
    return cut_short();
}

void input_bytes::release()
{
    if (map_) {
        if (!reported_ && cut_short())
            released_cut_short = name_;
        mapping_slot& slot = slots[slot_];
        slot.begin.store(0, std::memory_order_release);
        slot.owner = nullptr;
        slot.fd = -1;
        ::munmap(map_, map_length_);
        ::close(fd_);
        slot.taken.store(false);
        map_ = nullptr;
        map_length_ = 0;
        fd_ = -1;
        slot_ = -1;
        reported_ = false;
    }
    std::string().swap(held_);
    view_ = {};
}

std::string cut_short_input()
{
    const std::thread::id self = std::this_thread::get_id();
    for (const mapping_slot& slot : slots)
        if (slot.begin.load(std::memory_order_acquire) != 0 && slot.thread == self && slot.owner &&
            !slot.owner->reported_ && slot.owner->cut_short())
            return slot.owner->name();
    return released_cut_short;
}

void forget_cut_short_inputs() { released_cut_short.clear(); }

input_lost::input_lost(const std::string& name) : std::runtime_error("Cannot read " + name + ".") {}

input_loss_stops::input_loss_stops() { ++stopping_frames; }

input_loss_stops::~input_loss_stops() { --stopping_frames; }

bool input_loss_stops::active() { return stopping_frames > 0; }

std::string take_cut_short_input()
{
    const std::thread::id self = std::this_thread::get_id();
    for (const mapping_slot& slot : slots)
        if (slot.begin.load(std::memory_order_acquire) != 0 && slot.thread == self && slot.owner &&
            !slot.owner->reported_ && slot.owner->cut_short()) {
            slot.owner->reported_ = true;
            return slot.owner->name();
        }
    std::string released = std::move(released_cut_short);
    released_cut_short.clear();
    return released;
}

void stop_if_input_lost()
{
    if (stopping_frames == 0)
        return;
    if (const std::string lost = take_cut_short_input(); !lost.empty())
        throw input_lost(lost);
}

void watch_reading_steps(std::function<void(reading_step)> watch) { step_watch = std::move(watch); }

void reached_reading_step(reading_step step)
{
    if (step_watch)
        step_watch(step);
}

std::optional<file_place> mapped_file_place(std::string_view bytes)
{
    const std::thread::id self = std::this_thread::get_id();
    const auto from = reinterpret_cast<std::uintptr_t>(bytes.data());
    for (const mapping_slot& slot : slots) {
        const std::uintptr_t begin = slot.begin.load(std::memory_order_acquire);
        if (begin == 0 || slot.thread != self || !slot.owner || from < begin)
            continue;
        const std::string_view file = *slot.owner;
        if (from - begin > file.size() || bytes.size() > file.size() - (from - begin))
            continue;
        if (slot.owner->cut_short()) {
            // Its bytes from memory would be zeros: a reading pass stops here.
            stop_if_input_lost();
            return std::nullopt;
        }
        return file_place{slot.fd, static_cast<long long>(from - begin)};
    }
    return std::nullopt;
}

} // namespace qv
