#pragma once
// Wall-clock timing for the timing programs.
#include <algorithm>
#include <chrono>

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

} // namespace qvbench
