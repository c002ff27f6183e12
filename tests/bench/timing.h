#pragma once
// Wall-clock timing for the timing programs.
#include <algorithm>
#include <chrono>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qvbench {

inline double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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
    long peak_kb = 0;
    int status = -1;
};

// Runs `work` (true for success) in a child process, so its peak memory is its own.
template <typename Work>
child_measure in_child(Work work)
{
    child_measure m;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0)
        _exit(work() ? 0 : 1);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    m.seconds = seconds_since(start);
    m.peak_kb = usage.ru_maxrss;
    m.status = status;
    return m;
}

} // namespace qvbench
