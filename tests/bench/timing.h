#pragma once
// Wall-clock timing for the timing programs.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <fcntl.h>
#include <malloc.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qvbench {

inline double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double seconds_of(const timeval& t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// Best of three runs, in seconds.
template <typename Run>
double best_time(Run run)
{
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        best = std::min(best, seconds_since(start));
    }
    return best;
}

// The memory a process holds of its own, in KB: its resident anonymous and
// shared-memory pages (RssAnon + RssShmem of /proc/<pid>/status), without
// the pages of files it maps, which count as the files'. -1 when unknown.
inline long own_resident_kb(pid_t pid)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/status";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    char text[4096];
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0)
        return -1;
    text[got] = '\0';
    long kb = 0;
    bool found = false;
    for (const char* key : {"RssAnon:", "RssShmem:"}) {
        if (const char* at = std::strstr(text, key)) {
            kb += std::strtol(at + std::strlen(key), nullptr, 10);
            found = true;
        }
    }
    return found ? kb : -1;
}

// Waits for the child `pid` like wait4, sampling its own memory every
// millisecond from a thread meanwhile, so the child's time is its own and the
// wait ends the moment the child does. Gives the highest sample (-1 for none).
inline long wait_sampling_own(pid_t pid, int& status, rusage& usage)
{
    std::atomic<bool> done{false};
    long peak = -1;
    std::thread sampler([&] {
        while (!done.load()) {
            peak = std::max(peak, own_resident_kb(pid));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    wait4(pid, &status, 0, &usage);
    done.store(true);
    sampler.join();
    return peak;
}

// What one run in a child process took: wall-clock time, peak memory, exit status.
struct child_measure {
    double seconds = 0;
    double cpu_seconds = 0; // user and system: comparable on a shared machine
    long peak_kb = 0;       // peak resident size, mapped input pages and the program's start included
    // Peak of the child's own memory beyond what it started with: anonymous
    // and shared-memory resident pages sampled every millisecond, less the
    // parent's at the fork (which the child starts with). A mapped input's
    // pages count as the file's, not the pass's, and are left out. -1 when
    // /proc cannot tell.
    long peak_own_kb = -1;
    int status = -1;
    bool ok() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }
};

// Own memory per page of input, in KB.
inline double own_kb_per_page(const child_measure& m, long pages)
{
    return pages > 0 && m.peak_own_kb >= 0 ? static_cast<double>(m.peak_own_kb) / static_cast<double>(pages) : 0;
}

// Runs `work` (true for success) in a child process, so its peak memory is its own.
template <typename Work>
child_measure in_child(Work work)
{
    child_measure m;
    std::fflush(stdout);
    // The child starts with what this process holds: hand freed memory back
    // first, so a peak is the child's own.
    malloc_trim(0);
    // The child's anonymous pages at its start are this process's: a fork
    // copies their page entries.
    const long start_kb = own_resident_kb(getpid());
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0)
        _exit(work() ? 0 : 1);
    int status = 0;
    rusage usage{};
    const long own_peak = wait_sampling_own(pid, status, usage);
    m.seconds = seconds_since(start);
    m.cpu_seconds = seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
    m.peak_kb = usage.ru_maxrss;
    if (start_kb >= 0 && own_peak >= 0)
        m.peak_own_kb = std::max(0L, own_peak - start_kb);
    m.status = status;
    return m;
}

} // namespace qvbench
