// Runs one ctest entry's GoogleTest program (suite_tests.cmake) and tells
// ctest what became of its cases, which its exit status alone does not: a
// program whose cases all called GTEST_SKIP exits 0, as one whose cases passed.
//
//   suite_runner --cases <n> <program> <arguments>...
//
// The program's output passes through as it comes. GoogleTest writes it
// without colour and names every case's end whatever GTEST_COLOR and
// GTEST_BRIEF say (the runner adds --gtest_color=no and --gtest_brief=0),
// so its lines read the same under every setting. When the program fails
// (a failing case, a crash, a sanitizer's report), its status is the
// entry's, whatever its other cases did: a skip never hides a failure. When
// it passes but ended fewer than the <n> cases its listing gave the entry
// (a case that ended the program, a filter from outside), the entry fails.
// When it passes and every case it ran was skipped, the runner exits with
// skipped_status, which the entry's SKIP_RETURN_CODE makes "Not Run
// (Skipped)". Each skipped case is also named to ctest as a label,
// "skipped: <program>:<Suite>.<Case>", so ctest's summary lists it, also
// when other cases of its entry passed.
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// The status the entry's SKIP_RETURN_CODE names (automake's "skipped").
constexpr int skipped_status = 77;

// What the program's lines say of its cases: GoogleTest begins each case with
// "[ RUN      ] Suite.Case" and ends it with "[       OK ] Suite.Case",
// "[  SKIPPED ] ..." or "[  FAILED  ] ..." (a time or the parameter may
// follow). The summary names skipped and failed cases again; only the line
// that ends the case begun last counts.
struct case_results {
    int ran = 0;
    std::vector<std::string> skipped;
    std::string running; // the case begun and not yet ended

    void read(std::string_view line)
    {
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.size() < 13 || line.front() != '[')
            return;
        const std::string_view tag = line.substr(0, 13);
        std::string_view name = line.substr(13);
        name = name.substr(0, name.find_first_of(" ,"));
        if (tag == "[ RUN      ] ") {
            running = name;
            return;
        }
        const bool skip = tag == "[  SKIPPED ] ";
        if ((!skip && tag != "[       OK ] " && tag != "[  FAILED  ] ") || running.empty() || name != running)
            return;
        ++ran;
        if (skip)
            skipped.push_back(running);
        running.clear();
    }
};

void write_all(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return; // ctest went away: the status still counts
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

std::string base_name(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

int main(int argc, char** argv)
{
    int listed = -1;
    if (argc >= 4 && std::string_view(argv[1]) == "--cases") {
        const std::string_view count = argv[2];
        const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), listed);
        if (error != std::errc() || end != count.data() + count.size())
            listed = -1;
    }
    if (listed < 0) {
        std::fprintf(stderr, "usage: %s --cases <n> <program> <arguments>...\n", argv[0]);
        return 2;
    }
    // The program's arguments, then what makes its lines plain and whole;
    // given last, they win over the environment's settings and any earlier flag.
    std::vector<char*> arguments(argv + 3, argv + argc);
    char plain[] = "--gtest_color=no";
    char whole[] = "--gtest_brief=0";
    arguments.push_back(plain);
    arguments.push_back(whole);
    arguments.push_back(nullptr);
    const char* const program = argv[3];
    int out[2];
    if (::pipe(out) != 0) {
        std::perror("pipe");
        return 2;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        std::perror("fork");
        return 2;
    }
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::execv(program, arguments.data());
        std::perror(program);
        ::_exit(127);
    }
    ::close(out[1]);

    case_results results;
    std::string line;
    char buffer[65536];
    while (true) {
        const ssize_t got = ::read(out[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        write_all(STDOUT_FILENO, buffer, static_cast<std::size_t>(got));
        for (ssize_t i = 0; i < got; ++i) {
            if (buffer[i] != '\n') {
                line += buffer[i];
                continue;
            }
            results.read(line);
            line.clear();
        }
    }
    results.read(line);
    ::close(out[0]);

    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            std::perror("waitpid");
            return 2;
        }
    }

    std::string labels;
    for (const std::string& name : results.skipped)
        labels += "<CTestLabel>skipped: " + base_name(program) + ":" + name + "</CTestLabel>\n";
    write_all(STDOUT_FILENO, labels.data(), labels.size());

    if (WIFSIGNALED(status)) {
        // The entry dies as the program did, so ctest names the signal.
        std::signal(WTERMSIG(status), SIG_DFL);
        std::raise(WTERMSIG(status));
        return 128 + WTERMSIG(status);
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    if (code != 0)
        return code == skipped_status ? 1 : code; // a failure never reads as a skip
    if (results.ran < listed) {
        const std::string fault = "suite_runner: " + base_name(program) + " ended " + std::to_string(results.ran) +
                                  " of the " + std::to_string(listed) + " cases listed for this entry\n";
        write_all(STDOUT_FILENO, fault.data(), fault.size());
        return 1;
    }
    return results.ran > 0 && results.skipped.size() == static_cast<std::size_t>(results.ran) ? skipped_status : 0;
}
