// The real-files harness: every engine of tests/engines/ and the information
// tool's pass over real PDFs, run at one commit, and what got worse from an
// older commit's runs to a newer one's. scripts/compare-heads.sh builds this
// program at both commits and runs it; docs/real-files.md says how.
//
//   real_files partner <path>
//       writes the one-page partner document the joining engines take
//   real_files run <input> <folder> <partner> <seconds> <megabytes>
//       runs each engine over a copy of <input> in <folder>/<k>/ (the
//       engines write beside their input), and each joining engine again
//       with the input as the later document, each in a process of its own
//       limited to <seconds> and <megabytes>; <folder>/results.txt records
//       what each did
//   real_files compare <older folder> <newer folder> <name> <seconds> <megabytes>
//       measures the outputs that differ and prints what the newer run did
//       worse, as lines "file", "worse" or "note" (TAB-separated)
//   real_files summary <compare output>...
//       prints the findings per file and engine, a line per kind and
//       "N files, M worse"
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engines/engines.h"
#include "pdf/toolkit.h"
#include "real_files/file_results.h"
#include "support/destinations.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"
#include "support/recording_dialogs.h"
#include "support/text_boxes.h"
#include "tools/info/info_reader.h"

namespace {

namespace fs = std::filesystem;
using namespace qvtest::real_files;

const char* const information = "information";

// Runs `work` in a child process of its own (its process group too, so what
// it starts goes with it) under `seconds` of time and `megabytes` of address
// space; the child's end as an outcome: wrote when it returned.
outcome isolated(const std::function<void()>& work, long seconds, long megabytes, std::string& detail)
{
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        detail = "fork failed";
        return outcome::crashed;
    }
    if (child == 0) {
        ::setpgid(0, 0);
        if (megabytes > 0) {
            const rlim_t bytes = static_cast<rlim_t>(megabytes) << 20;
            const rlimit memory{bytes, bytes};
            ::setrlimit(RLIMIT_AS, &memory);
        }
        ::alarm(static_cast<unsigned>(seconds));
        work();
        std::fflush(nullptr);
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            break;
    ::kill(-child, SIGKILL); // what the child left running
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return outcome::wrote;
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
        return outcome::timed_out;
    detail = WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                 : "exit " + std::to_string(WEXITSTATUS(status));
    return outcome::crashed;
}

std::string joined(const std::vector<std::string>& messages)
{
    std::string text;
    for (const std::string& m : messages)
        text += (text.empty() ? "" : " | ") + m;
    return text;
}

// The information window's pass: its page count, or its messages.
engine_result information_pass(const std::string& input)
{
    qvtest::recording_dialogs dialogs;
    engine_result r{.engine = information};
    qv::info_reader reader;
    if (reader.read_input(input) && reader.analyze() && reader.input_whole()) {
        r.end = outcome::wrote;
        r.reported_pages = static_cast<long>(reader.state.pages.size());
    } else {
        r.detail = joined(dialogs.messages);
    }
    return r;
}

// One engine's run of `first` and `second` (the input and the partner, or
// the earlier document and the input), recorded under `name`.
engine_result engine_run(const std::string& name,
                         const std::function<std::vector<std::string>(const std::string&, const std::string&)>& engine,
                         const std::string& first, const std::string& second, const std::string& folder)
{
    qvtest::recording_dialogs dialogs;
    engine_result r{.engine = name};
    for (const std::string& path : engine(first, second))
        r.outputs.push_back({.name = fs::relative(path, folder).string()});
    r.end = r.outputs.empty() ? outcome::refused : outcome::wrote;
    if (r.outputs.empty())
        r.detail = joined(dialogs.messages);
    return r;
}

// The document the joining engines take before the input, in their runs
// with the input as the later one: two pages, so that a page shown after
// each of its pages is shown twice.
std::string earlier_document() { return qvtest::pdf_builder::simple(2, 150, 150).build(); }

// A run of the harness: its record's name and what it does with the copy
// of the input in its own folder.
struct harness_run {
    std::string name;
    std::function<engine_result(const std::string& copy, const std::string& own)> run;
};

// The runs of a joining engine with the input after the earlier document.
// An older commit's engines (the harness builds at both commits) have no
// such runs: the engine is a template parameter so that their absence
// compiles to nothing.
template <class engine>
void add_later_runs(std::vector<harness_run>& runs, const engine& e, const std::string& folder)
{
    if constexpr (requires { e.run_after; }) {
        if (e.run_after)
            runs.push_back({e.name + ", the input later", [&e, folder](const std::string& copy, const std::string& own) {
                                // A folder of its own: the outputs stand beside the earlier document.
                                const std::string earlier = own + "/earlier/earlier.pdf";
                                fs::create_directories(own + "/earlier");
                                qvtest::write_file(earlier, earlier_document());
                                return engine_run(e.name + ", the input later", e.run_after, earlier, copy, folder);
                            }});
    }
}

// The information pass, every engine with the input first (joined with the
// partner where the engine joins two documents), then every joining engine
// with the input after the earlier document.
std::vector<harness_run> harness_runs(const std::string& partner, const std::string& folder)
{
    std::vector<harness_run> runs{{information, [](const std::string& copy, const std::string&) {
                                       return information_pass(copy);
                                   }}};
    for (const qvtest::writing_engine& e : qvtest::writing_engines())
        runs.push_back({e.name, [&e, partner, folder](const std::string& copy, const std::string&) {
                            return engine_run(e.name, e.run, copy, partner, folder);
                        }});
    for (const qvtest::writing_engine& e : qvtest::writing_engines())
        add_later_runs(runs, e, folder);
    return runs;
}

int run(const std::string& input, const std::string& folder, const std::string& partner, long seconds,
        long megabytes)
{
    const std::vector<harness_run> runs = harness_runs(partner, folder);
    std::vector<engine_result> results;
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const std::string own = folder + "/" + std::to_string(k);
        fs::create_directories(own);
        const std::string copy = own + "/" + fs::path(input).filename().string();
        fs::copy_file(input, copy, fs::copy_options::overwrite_existing);
        const std::string record = own + "/result.txt";
        std::string detail;
        const outcome end = isolated(
            [&] { qvtest::write_file(record, result_text({runs[k].run(copy, own)})); }, seconds, megabytes, detail);
        std::vector<engine_result> got = end == outcome::wrote ? read_results(qvtest::read_file(record))
                                                               : std::vector<engine_result>{};
        if (got.size() != 1)
            got = {{.engine = runs[k].name, .end = end == outcome::wrote ? outcome::crashed : end, .detail = detail}};
        results.push_back(got.front());
        std::error_code ec;
        fs::remove(copy, ec);
        fs::remove(own + "/earlier/earlier.pdf", ec);
        fs::remove(record, ec);
    }
    qvtest::write_file(folder + "/results.txt", result_text(results));
    return 0;
}

long lost_destinations(const qvtest::document_destinations& d)
{
    long lost = d.open_action < 0 ? 1 : 0;
    for (const auto& [name, page] : d.names)
        lost += page <= 0;
    for (const auto& [title, page] : d.outline)
        lost += page < 0;
    for (const std::vector<long>& links : d.links)
        for (const long page : links)
            lost += page < 0;
    return lost;
}

output_measure measured(const std::string& folder, const std::string& name)
{
    const std::string path = folder + "/" + name;
    output_measure m{.name = name, .measured = true};
    // qpdf walks the page tree for its count, never trusting /Count.
    const qvtest::command_result pages =
        qvtest::run_command("{ qpdf --show-npages " + qvtest::shell_quote(path) + " 2>/dev/null; }");
    m.pages = pages.exit_code == 0 || pages.exit_code == 3 ? qv::integer_value(pages.output) : -1;
    for (const auto& page : qvtest::page_words(path, qvtest::text_reader::poppler))
        for (const std::string& word : page)
            ++m.words[word];
    const qvtest::command_result check = qvtest::qpdf_check(path);
    m.check_exit = check.exit_code;
    m.check_messages = check_messages(check.output, path);
    qvtest::recording_dialogs dialogs;
    const qvtest::document_destinations d = qvtest::read_destinations(path);
    for (const long unreached : d.unreached_widgets)
        m.unreached_widgets += unreached;
    m.lost_destinations = lost_destinations(d);
    return m;
}

// The measure of an output, made in a process of its own; unmeasured, with a
// note, when the checkers crash or hang on it.
output_measure measured_apart(const std::string& folder, const std::string& name, long seconds, long megabytes,
                              std::vector<std::string>& notes)
{
    const std::string record = folder + "/" + name + ".measure";
    std::string detail;
    const outcome end = isolated(
        [&] { qvtest::write_file(record, result_text({{.outputs = {measured(folder, name)}}})); }, seconds,
        megabytes, detail);
    std::vector<engine_result> got = end == outcome::wrote ? read_results(qvtest::read_file(record))
                                                           : std::vector<engine_result>{};
    std::error_code ec;
    fs::remove(record, ec);
    if (got.size() == 1 && got.front().outputs.size() == 1)
        return got.front().outputs.front();
    notes.push_back("the checkers " + std::string(end == outcome::timed_out ? "timed out" : "failed") + " on " +
                    fs::path(folder).filename().string() + "/" + name);
    return {.name = name};
}

int compare(const std::string& older, const std::string& newer, const std::string& name, long seconds,
            long megabytes)
{
    std::vector<engine_result> before = read_results(qvtest::read_file(older + "/results.txt"));
    std::vector<engine_result> now = read_results(qvtest::read_file(newer + "/results.txt"));
    std::vector<std::string> notes;
    if (before.empty())
        notes.push_back("the older commit's run left no record");
    if (now.empty())
        notes.push_back("the newer commit's run left no record");
    // Only outputs whose bytes differ are measured: the same bytes read the same.
    for (engine_result& b : before)
        for (engine_result& n : now) {
            if (b.engine != n.engine || b.end != outcome::wrote || n.end != outcome::wrote)
                continue;
            for (output_measure& was : b.outputs)
                for (output_measure& is : n.outputs) {
                    if (fs::path(was.name).filename() != fs::path(is.name).filename())
                        continue;
                    if (qvtest::read_file(older + "/" + was.name) == qvtest::read_file(newer + "/" + is.name))
                        continue;
                    was = measured_apart(older, was.name, seconds, megabytes, notes);
                    is = measured_apart(newer, is.name, seconds, megabytes, notes);
                }
        }
    std::vector<finding> found = worse_at_new(before, now);
    for (const std::string& note : notes)
        found.push_back({.kind = worse_kind::unjudged, .what = note, .worse = false});
    std::cout << report_text(name, found);
    return 0;
}

int summary(const std::vector<std::string>& paths)
{
    std::vector<std::string> reports;
    for (const std::string& path : paths)
        reports.push_back(qvtest::read_file(path));
    std::cout << summary_text(reports);
    return 0;
}

int usage()
{
    std::cerr << "usage: real_files partner <path>\n"
                 "       real_files run <input> <folder> <partner> <seconds> <megabytes>\n"
                 "       real_files compare <older folder> <newer folder> <name> <seconds> <megabytes>\n"
                 "       real_files summary <compare output>...\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "partner") {
        qvtest::write_file(args[1], qvtest::linked_back_page());
        return 0;
    }
    if (args.size() == 6 && args[0] == "run")
        return run(args[1], args[2], args[3], qv::integer_value(args[4]), qv::integer_value(args[5]));
    if (args.size() == 6 && args[0] == "compare")
        return compare(args[1], args[2], args[3], qv::integer_value(args[4]), qv::integer_value(args[5]));
    if (!args.empty() && args[0] == "summary")
        return summary({args.begin() + 1, args.end()});
    return usage();
}
