#pragma once
// Wall-clock timing for the timing programs.
#include <algorithm>
#include <chrono>
#include <cstdio>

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

// What one run in a child process took: wall-clock time, peak memory, exit status.
struct child_measure {
    double seconds = 0;
    double cpu_seconds = 0; // user and system: comparable on a shared machine
    long peak_kb = 0;
    int status = -1;
    bool ok() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }
};

// Runs `work` (true for success) in a child process, so its peak memory is its own.
template <typename Work>
child_measure in_child(Work work)
{
    child_measure m;
    std::fflush(stdout);
    // The child starts with what this process holds: hand freed memory back
    // first, so a peak is the child's own.
    malloc_trim(0);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0)
        _exit(work() ? 0 : 1);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    m.seconds = seconds_since(start);
    m.cpu_seconds = seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
    m.peak_kb = usage.ru_maxrss;
    m.status = status;
    return m;
}

} // namespace qvbench
