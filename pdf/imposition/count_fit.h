#pragma once
// The one counting rule of every imposition grid (ID cards, step and repeat,
// mixed strips, work-and-turn and work-and-tumble).
namespace qv {

// How many items of `size` fit `length` in a run with `gutter` between items,
// `missing_gutters` gutters fewer than items (1 for a plain run, 2 for a run
// divided into two halves) and a `fixed` part (mark room, margins): the
// largest n with n * size + (n - missing_gutters) * gutter + fixed <= length,
// the terms added from left to right, searched down from Floor(length / size).
//
// A requested count above 0 is taken as given (its whole part), without a fit
// test; a request of 0 or below asks for the search. The result is never below
// 0, and 0 for a size that is not a positive finite number or a length that is
// not finite. No count is ever larger than max_grid_count.
long count_fit(double length, double size, double gutter, double fixed, int missing_gutters = 1,
               double requested = 0);

inline constexpr long max_grid_count = 100000;

} // namespace qv
