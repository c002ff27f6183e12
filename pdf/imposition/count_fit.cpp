#include "pdf/imposition/count_fit.h"

#include <cmath>

namespace qv {
namespace {

bool fits(long n, double length, double size, double gutter, double fixed, int missing_gutters)
{
    const double nd = static_cast<double>(n);
    return nd * size + (nd - missing_gutters) * gutter + fixed <= length;
}

} // namespace

long count_fit(double length, double size, double gutter, double fixed, int missing_gutters, double requested)
{
    if (std::isfinite(requested) && requested >= 1)
        return requested >= static_cast<double>(max_grid_count) ? max_grid_count : static_cast<long>(requested);
    if (!std::isfinite(length) || !std::isfinite(size) || size <= 0 || !std::isfinite(gutter) ||
        !std::isfinite(fixed))
        return 0;
    const double start = std::floor(length / size);
    if (!(start >= 1))
        return 0;
    long n = start >= static_cast<double>(max_grid_count) ? max_grid_count : static_cast<long>(start);
    // With a positive pitch the answer lies at or below the closed-form bound,
    // so the search never walks down from a huge start one step at a time.
    const double pitch = size + gutter;
    if (pitch > 0) {
        const double bound = std::floor((length - fixed + missing_gutters * gutter) / pitch) + 2;
        if (bound < static_cast<double>(n))
            n = bound < 0 ? 0 : static_cast<long>(bound);
    }
    while (n > 0 && !fits(n, length, size, gutter, fixed, missing_gutters))
        --n;
    return n;
}

} // namespace qv
