/*
 * Measures the peak memory of a piece of work by forking, running it in the child and sending a
 * single number back through a pipe. The child reads the kernel's high-water mark before and after
 * the work and sends the difference. The parent reads the pipe, then reaps the child, and needs
 * both to have gone well.
 */
#include "support/child_peak.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace qvtest {

long status_kb(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::atol(line.c_str() + std::strlen(key));
    return -1;
}

std::optional<long> peak_kb_in_child(const std::function<bool()>& work)
{
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0)
        return std::nullopt;
    // Text still buffered at the fork would exist in both processes and could come out twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipe_ends[0]);
        ::close(pipe_ends[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        ::close(pipe_ends[0]);
        // A child's high-water mark starts at what it holds after the fork.
        const long start = status_kb("VmHWM:");
        // Stays -1 when the work fails, which the parent turns into no result.
        long peak = -1;
        if (work() && start >= 0)
            peak = status_kb("VmHWM:") - start;
        const bool sent = ::write(pipe_ends[1], &peak, sizeof peak) == static_cast<ssize_t>(sizeof peak);
        // No exit handlers: they belong to the parent (the leak check among them).
        ::_exit(sent ? 0 : 1);
    }
    ::close(pipe_ends[1]);
    long peak = -1;
    const bool got = ::read(pipe_ends[0], &peak, sizeof peak) == static_cast<ssize_t>(sizeof peak);
    ::close(pipe_ends[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!got || peak < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return peak;
}

} // namespace qvtest
