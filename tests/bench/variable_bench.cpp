// Times the variable-data run on a one-page A4 template turned into 10,000 and
// 100,000 pages (quantity mode), one data record a page: a name, the running
// number with six digits and a Code 128 of the record. Each size runs in a
// process of its own, so its time and peak memory are its own; beside it,
// qpdf reading and writing the same pages once, and qpdf repeating the
// template page as often. Then the same template turned into 100,000 and
// 1,000,000 pages without a data file, each with its running number and an
// EAN-13 of it: the peak memory must not grow with the pages (less than 20 MB
// between the two) and the time per page stays within 1.2 times; the memory
// a run keeps of its own (anonymous, beyond a one-page run's) per page
// produced. Run by scripts/bench.sh, or by hand:
//   variable_bench [folder] [records...]
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "pdf/dialogs.h"
#include "pdf/settings.h"
#include "timing.h"
#include "tools/variable_data/variable_writer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string template_page()
{
    const std::string content = "0 0 1 rg 40 700 200 60 re f";
    std::string out = "%PDF-1.4\n";
    std::vector<long> offsets;
    const auto add = [&](const std::string& body) {
        offsets.push_back(static_cast<long>(out.size()));
        out += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    add("<</Type /Catalog /Pages 2 0 R>>");
    add("<</Type /Pages /Kids [3 0 R] /Count 1>>");
    add("<</Type /Page /Parent 2 0 R /MediaBox [0 0 595.276 841.89] /Contents 4 0 R /Resources <<>>>>");
    add("<</Length " + std::to_string(content.size()) + ">>\nstream\n" + content + "\nendstream");
    const long xref = static_cast<long>(out.size());
    out += "xref\n0 5\n0000000000 65535 f \n";
    for (const long offset : offsets) {
        const std::string digits = std::to_string(offset);
        out += std::string(10 - digits.size(), '0') + digits + " 00000 n \n";
    }
    out += "trailer\n<</Size 5 /Root 1 0 R>>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return out;
}

qv::variable::variable_job job_of(long records)
{
    using namespace qv::variable;
    variable_job job;
    variable_row name, number, code;
    name.cells = {"Text", "20", "250", "Left", "0", "", "5", "[Name]", "3", "14", "0 0 0 1,None,.25,100,100"};
    number.cells = {"Text", "20", "240", "Left", "0", "", "5", "", "1", "12", "0 0 0 1,None,.25,100,100"};
    code.cells = {"Code 128", "20", "200", "Left", "0", "60", "15", "[Code]", "1", "8", "0 0 0 1,0 0 0 1"};
    job.rows = {name, number, code};
    job.digits = "6";
    job.odd_even = page_choice::selected;
    job.pg_no = "1";
    job.pg_qty = std::to_string(records);
    job.head = {"Name", "Code"};
    for (long i = 1; i <= records; ++i)
        job.filedata.push_back("Name " + std::to_string(i) + "\tQV-" + std::to_string(i));
    return job;
}

// Numbered pages without a data file: the running number of twelve digits as
// text and as an EAN-13 symbol.
qv::variable::variable_job numbered_job(long pages)
{
    using namespace qv::variable;
    variable_job job;
    variable_row number, code;
    number.cells = {"Text", "20", "240", "Left", "0", "", "5", "", "1", "12", "0 0 0 1,None,.25,100,100"};
    code.cells = {"EAN 13", "20", "200", "Left", "0", "40", "15", "", "1", "12", "0 0 0 1,0 0 0 1"};
    job.rows = {number, code};
    job.digits = "12";
    job.odd_even = page_choice::selected;
    job.pg_no = "1";
    job.pg_qty = std::to_string(pages);
    return job;
}

// Messages go to standard error, counted; none is expected.
struct quiet_dialogs : qv::dialog_service {
    void message(const std::string& text, const qv::dialog_context&) override { std::cerr << "message: " << text << "\n"; }
    bool ask_yes_no(const std::string&, const qv::dialog_context&) override { return false; }
    std::vector<std::string> open_files(const std::string&, const std::vector<std::string>&, bool) override
    {
        return {};
    }
    std::string save_file(const std::string&, const std::vector<std::string>&, const std::string&) override
    {
        return {};
    }
    std::string select_folder(const std::string&, const std::string&, const std::string&) override { return {}; }
    bool open_document(const std::string&) override { return false; }
};

struct measured {
    double seconds = 0;
    long peak_kb = 0;
    long peak_anon_kb = 0; // the process's own memory: its anonymous and shared resident peak
    int status = -1;
};

// Runs a program in a process of its own: its wall time and peak memory.
measured spawn(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    measured m;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return m;
    int status = 0;
    rusage usage{};
    m.peak_anon_kb = qvbench::wait_sampling_own(pid, status, usage);
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.peak_kb = usage.ru_maxrss;
    m.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return m;
}

int run_one(const std::string& input, long records, bool numbered)
{
    quiet_dialogs dialogs;
    qv::set_dialogs(&dialogs);
    qv::settings().supported_filters = qv::start_filters;
    const qv::variable::variable_job job = numbered ? numbered_job(records) : job_of(records);
    qv::variable::variable_writer writer;
    qv::variable::run_variable_data(writer, job, {input});
    qv::set_dialogs(nullptr);
    return writer.output.pdf_out.empty() ? 1 : 0;
}

void report(const std::string& what, const measured& m)
{
    std::printf("  %-44s %8.2f s %8.1f MB%s\n", what.c_str(), m.seconds, m.peak_kb / 1024.0,
                m.status == 0 ? "" : "  (failed)");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && (std::string(argv[1]) == "--run" || std::string(argv[1]) == "--run-numbered"))
        return run_one(argv[2], std::atol(argv[3]), std::string(argv[1]) == "--run-numbered");

    const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "variable_bench";
    std::vector<long> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.push_back(std::atol(argv[i]));
    if (sizes.empty())
        sizes = {10000, 100000};
    fs::create_directories(folder);
    const std::string self = fs::canonical("/proc/self/exe").string();

    double first = 0;
    for (const long records : sizes) {
        const fs::path dir = folder / std::to_string(records);
        fs::create_directories(dir);
        const std::string input = (dir / "t.pdf").string();
        std::ofstream(input, std::ios::binary) << template_page();
        const std::string output = (dir / "t_variable.pdf").string();

        std::printf("%ld records on a one-page A4 template:\n", records);
        const measured ours = spawn({self, "--run", input, std::to_string(records)});
        report("variable data", ours);
        std::printf("  %-44s %8.1f MB\n", "output size", fs::file_size(output) / 1048576.0);
        const measured copy = spawn({"qpdf", "--empty", "--pages", output, "1-z", "--", (dir / "copy.pdf").string()});
        report("qpdf --empty --pages <output> 1-z", copy);
        // The template page N times; the page list goes through an argument file.
        std::string pages;
        for (long i = 0; i < records; ++i)
            pages += i ? ",1" : "1";
        const std::string args = (dir / "args.txt").string();
        std::ofstream(args) << "--empty\n--pages\n" << input << "\n" << pages << "\n--\n" << (dir / "out.pdf").string() << "\n";
        const measured repeat = spawn({"qpdf", "@" + args});
        report("qpdf --empty --pages t.pdf 1,1,... (N times)", repeat);
        std::printf("  ratio to the qpdf copy: %.2f, to the repeat: %.2f\n", ours.seconds / copy.seconds,
                    ours.seconds / repeat.seconds);
        if (first == 0)
            first = ours.seconds;
        else
            std::printf("  time against the first size: %.2f times\n", ours.seconds / first);
    }

    // Numbered pages: memory flat in the pages produced, time in proportion.
    // A one-page run gives the program's start.
    std::printf("Numbered pages with an EAN-13, no data file:\n");
    std::vector<std::pair<long, measured>> numbered;
    long start_anon_kb = 0;
    for (const long pages : {1L, 100000L, 1000000L}) {
        const fs::path dir = folder / ("numbered-" + std::to_string(pages));
        fs::create_directories(dir);
        const std::string input = (dir / "t.pdf").string();
        std::ofstream(input, std::ios::binary) << template_page();
        const measured m = spawn({self, "--run-numbered", input, std::to_string(pages)});
        fs::remove(dir / "t_variable.pdf");
        if (pages == 1) {
            start_anon_kb = m.peak_anon_kb;
            continue;
        }
        report(std::to_string(pages) + " pages", m);
        std::printf("  %-44s %8.2f us\n", "time per page", m.seconds / pages * 1e6);
        const long own = std::max(0L, m.peak_anon_kb - start_anon_kb);
        std::printf("  %-44s %8.1f MB, %.3f KB per page\n", "own memory beyond a one-page run", own / 1024.0,
                    static_cast<double>(own) / static_cast<double>(pages));
        numbered.emplace_back(pages, m);
    }
    const auto& [small_pages, small] = numbered.front();
    const auto& [large_pages, large] = numbered.back();
    const double growth_mb = (large.peak_kb - small.peak_kb) / 1024.0;
    const double per_page = (large.seconds / large_pages) / (small.seconds / small_pages);
    std::printf("  peak memory grows by %.1f MB (less than 20 wanted), time per page %.2f times (at most 1.2)%s\n",
                growth_mb, per_page, growth_mb < 20 && per_page <= 1.2 ? "" : "  (outside the bounds)");
    return 0;
}
