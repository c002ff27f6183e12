#pragma once
// The memory a piece of work takes at its peak, measured in a child process
// so that the figure is the work's own.
#include <functional>
#include <optional>

namespace qvtest {

// The figure of a "Key: 123 kB" line of /proc/self/status ("VmHWM:",
// "VmRSS:"), in KB; -1 when it has none.
long status_kb(const char* key);

// Runs `work` in a child process and gives how far its resident size rose
// above what the child held at its start, at the peak (VmHWM of
// /proc/self/status: the pages of a mapped input it read count), in KB.
// Nothing when the work failed (returned false) or the child could not be
// run or measured.
std::optional<long> peak_kb_in_child(const std::function<bool()>& work);

} // namespace qvtest
