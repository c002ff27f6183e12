// Times the reading passes and the writing passes that start with them, on
// generated documents (classic and object-stream forms of 1,000 to 200,000
// pages, and 8 pages each holding a 25 MB picture), beside the peer command on
// the same file. Each run is a child process, so that its peak memory is its
// own; the reading passes, their peers and cat show the best of three runs.
// Beside the peak it prints what a pass keeps of its own (the mapped input's
// pages not counted) and that per page of input, and on the picture file the
// ratios the passes are held to (against pdfinfo, cat, mutool merge and qpdf),
// where the conversion's and blank pages' wall time went: the sync of their
// output to disk (timed through the writer's sync step) and the rest, and its
// refusals when it is cut short at each step of a run (to 4 KB, to nothing,
// by its last 40 bytes) and of a garbage file of its size, beside its
// analysis, with their CPU time and peak memory; and the file written over
// at its length as it is analysed and as its page tree is read. The imposing
// and overlay passes (multiple up, ID cards, shapes, variable data) stand
// beside combine's row on the picture file, held to its CPU time and peak
// memory, and among the refusals beside combine's. Then the picture file is
// written in each cross-reference form (a classic table, a cross-reference
// stream, a hybrid file), and every writing pass's peak memory stands beside
// combine's on the same form, within 10 MB of it. Last, the analysis of
// a 100 MB document damaged in each way that makes the reader rebuild its
// index, in each cross-reference form, beside the same document sound.
// Not a test; run by scripts/bench.sh:
//   read_bench [folder] [largest page count]    (0: the picture file alone)
// For profiling one pass in this process:
//   read_bench --files folder pages    writes the classic, object-stream and picture documents
//   read_bench --pass analysis|report|combine|conversion|blank|ups|idcards|shapes|variable file
// For the refusals of the cut picture file and the garbage file alone:
//   read_bench --cut folder
// For the writing passes beside combine on the picture file in each
// cross-reference form alone:
//   read_bench --forms folder
// For the analysis of the damaged 100 MB files beside the sound ones alone:
//   read_bench --damaged folder
// For those files, kept, for a profiler (then --pass analysis on each):
//   read_bench --damaged-files folder [pages]
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "bench_documents.h"
#include "pdf/file_replacing.h"
#include "pdf/input_bytes.h"
#include "pdf/output.h"
#include "pdf/reader.h"
#include "pdf/settings.h"
#include "support/pdf_builder.h"
#include "support/child_peak.h"
#include "support/pdf_check.h"
#include "support/picture_document.h"
#include "support/recording_dialogs.h"
#include "timing.h"
#include "tools/blank/blank_pages.h"
#include "tools/combine/combine_engine.h"
#include "syntax/tool_runs.h"
#include "tools/info/info_reader.h"
#include "tools/variable_data/variable_writer.h"

namespace {

namespace fs = std::filesystem;

using measure = qvbench::child_measure;
using qvbench::in_child;

// Seconds after which a peer command is stopped (shown as FAILED); a peer
// stopped once is not run again on the larger files of its pass.
constexpr unsigned peer_time_limit = 60;

// The reading passes take well under a second and vary with the machine's
// load: each side of their rows is the run of least CPU time out of three.
constexpr int reading_runs = 3;

template <typename Work>
measure best_in_child(int runs, Work work)
{
    measure best = in_child(work);
    for (int k = 1; k < runs && best.ok(); ++k) {
        const measure again = in_child(work);
        if (!again.ok())
            return again;
        if (again.cpu_seconds < best.cpu_seconds)
            best = again;
    }
    return best;
}

// A peer command's run in a child process (the best of `runs`).
measure command(const std::vector<std::string>& args, int runs = 1)
{
    return best_in_child(runs, [&] {
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (std::freopen("/dev/null", "w", stdout) == nullptr)
            return false;
        alarm(peer_time_limit); // kept across exec: a peer that takes too long is stopped
        execvp(argv[0], argv.data());
        return false;
    });
}

bool have(const char* program)
{
    return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

// A ratio a row is held to: "name 0.23x (at most 2.0)", and OVER past it;
// a figure in another unit names it ("name 4.20 MB (at most 10.0)").
// A figure with no limit (held false) shows as "name 12.3".
struct limit {
    std::string name;
    double ratio;
    double at_most;
    bool held = true;
    const char* unit = "x";
};

std::string limit_text(const std::vector<limit>& limits)
{
    std::string text;
    for (const limit& l : limits) {
        char part[96];
        if (!l.held)
            std::snprintf(part, sizeof part, "  %s %.1f", l.name.c_str(), l.ratio);
        else
            std::snprintf(part, sizeof part, "  %s %.2f%s (at most %.1f)%s", l.name.c_str(), l.ratio, l.unit,
                          l.at_most, l.ratio <= l.at_most ? "" : " OVER");
        text += part;
    }
    return text;
}

// What a pass keeps of its own for each page of its input; "-" for the
// picture file, whose few pages say nothing. From 100,000 pages of input on,
// where the program's own start no longer counts, "!" marks a pass past 0.5
// KB a page.
constexpr double own_kb_per_page_rule = 0.5;
constexpr long per_page_from = 1000;
constexpr long rule_from = 100000;

std::string per_page_text(const measure& ours, long input_pages)
{
    if (input_pages < per_page_from || ours.peak_own_kb < 0)
        return "-";
    const double per_page = static_cast<double>(ours.peak_own_kb) / static_cast<double>(input_pages);
    char text[32];
    const bool over = input_pages >= rule_from && per_page > own_kb_per_page_rule;
    std::snprintf(text, sizeof text, "%.3f%s", per_page, over ? "!" : "");
    return text;
}

double ratio(double ours, double theirs) { return ours / std::max(theirs, 1e-6); }

std::string ours_text(const std::string& file, const std::string& what, const measure& ours, long input_pages)
{
    char text[160];
    std::snprintf(text, sizeof text, "%-20s %-20s %7.3f %7.3f %7.1f %7.1f %7s%s", file.c_str(), what.c_str(),
                  ours.seconds, ours.cpu_seconds, ours.peak_kb / 1024.0,
                  ours.peak_own_kb < 0 ? -1.0 : ours.peak_own_kb / 1024.0, per_page_text(ours, input_pages).c_str(),
                  ours.ok() ? "" : " FAILED");
    return text;
}

void row(const std::string& file, const std::string& what, const measure& ours, long input_pages,
         const std::string& peer, const measure& theirs, const std::vector<limit>& limits)
{
    std::printf("%s | %-34s %7.3f %7.3f %7.1f%s | %6.2f %6.2f%s\n",
                ours_text(file, what, ours, input_pages).c_str(), peer.c_str(), theirs.seconds, theirs.cpu_seconds,
                theirs.peak_kb / 1024.0, theirs.ok() ? "" : " FAILED", ratio(ours.seconds, theirs.seconds),
                ratio(ours.cpu_seconds, theirs.cpu_seconds), limit_text(limits).c_str());
    std::fflush(stdout);
}

// Runs the peer command of a pass unless it was stopped on a smaller file.
// `at_most` holds the wall-time ratio to this peer to a limit (shown as
// "wall to peer"); `others` are further limits the row carries.
measure peer_row(const std::string& file, const std::string& what, const measure& ours, long input_pages,
                 const std::string& peer, const std::vector<std::string>& args, int runs = 1,
                 std::optional<double> at_most = std::nullopt, std::vector<limit> others = {})
{
    static std::set<std::string> stopped;
    const std::string key = file.substr(0, file.rfind(' ')) + "|" + what + "|" + peer; // per form of document
    if (stopped.count(key)) {
        std::printf("%s | %-34s (stopped on a smaller file)\n", ours_text(file, what, ours, input_pages).c_str(),
                    peer.c_str());
        return {};
    }
    const measure theirs = command(args, runs);
    if (!theirs.ok())
        stopped.insert(key);
    if (at_most)
        others.insert(others.begin(), limit{"wall to peer", ratio(ours.seconds, theirs.seconds), *at_most});
    row(file, what, ours, input_pages, peer, theirs, others);
    return theirs;
}

// The time a pass's child spends putting its output on the disk, passed back
// through a page it shares with this process.
double& shared_sync_seconds()
{
    static double* seconds = static_cast<double*>(
        mmap(nullptr, sizeof(double), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    return *seconds;
}

class timed_sync : public qv::file_writing {
public:
    int sync(std::FILE* file) override
    {
        const auto start = std::chrono::steady_clock::now();
        const int code = qv::file_writing::sync(file);
        shared_sync_seconds() += qvbench::seconds_since(start);
        return code;
    }
    void start_sync(std::FILE* file, long from, long length) override
    {
        const auto start = std::chrono::steady_clock::now();
        qv::file_writing::start_sync(file, from, length);
        shared_sync_seconds() += qvbench::seconds_since(start);
    }
};

// A writing pass in a child process, with the time its output's sync took.
struct writing_measure {
    measure run;
    double sync_seconds = 0;
};

template <typename Work>
writing_measure writing_in_child(Work work)
{
    shared_sync_seconds() = 0;
    writing_measure m;
    m.run = in_child([&] {
        timed_sync steps;
        qv::set_file_writing(&steps);
        return work();
    });
    m.sync_seconds = shared_sync_seconds();
    return m;
}

// Where a writing pass's wall time went, beside its peer's: the wait for its
// output's sync to disk (which the peer does not make) and the rest, with its
// CPU time (which the sync's own work in the kernel is part of).
void wall_parts(const std::string& file, const std::string& what, const writing_measure& ours, const measure& peer)
{
    const double rest = ours.run.seconds - ours.sync_seconds;
    std::printf("%-20s %-20s wall %.3f s: sync to disk %.3f, the rest %.3f; cpu %.3f | peer wall %.3f, cpu %.3f, "
                "no sync | wall x %.2f, without the sync %.2f\n",
                file.c_str(), what.c_str(), ours.run.seconds, ours.sync_seconds, rest, ours.run.cpu_seconds,
                peer.seconds, peer.cpu_seconds, ratio(ours.run.seconds, peer.seconds), ratio(rest, peer.seconds));
    std::fflush(stdout);
}

// The picture document: 8 pages (or `pages`), each showing its own 25 MB
// uncompressed picture (2887 x 2887 RGB), in one of the cross-reference forms.
constexpr int picture_pages = 8;
constexpr long picture_side = 2887;
void write_picture_document(const std::string& path, qvtest::xref_form form = qvtest::xref_form::table,
                            int pages = picture_pages)
{
    qvtest::write_picture_document(path, pages, picture_side, form);
}

// The writing passes of the imposing and overlay tools, each run on one
// input as its window runs it (as the syntax tests run them): multiple up by
// step and repeat, ID cards (one card a side), a box of the shapes tool on
// every page, and variable data's running number on every page. On the picture file
// each stands beside combine's row, within 1.5 times its CPU time and 10 MB
// of its peak memory.
struct imposing_pass {
    const char* name; // as --pass names it
    const char* what; // in the rows
    const char* suffix;
    void (*run)(const std::string& path);
};

void number_pages(const std::string& path)
{
    qv::variable::variable_job job;
    qv::variable::variable_row number;
    number.cells = {"Text", "20", "40", "Left", "0", "", "5", "", "1", "12", "0 0 0 1,None,.25,100,100"};
    job.rows = {number};
    job.digits = "6";
    job.odd_even = qv::variable::page_choice::all;
    qv::variable::variable_writer writer;
    qv::variable::run_variable_data(writer, job, {path});
}

const imposing_pass imposing_passes[] = {
    {"ups", "multiple up", qv::ups_suffix, [](const std::string& path) { qvtest::run_ups({path}); }},
    {"idcards", "ID cards", qv::single_suffix, [](const std::string& path) { qvtest::run_idcards({path}); }},
    {"shapes", "shapes", qv::shapes_suffix, [](const std::string& path) { qvtest::run_shapes({path}); }},
    {"variable", "variable numbering", qv::variable_suffix, number_pages},
};

// Runs the pass on `path`; whether it wrote its output (which is removed).
bool imposed(const imposing_pass& pass, const std::string& path)
{
    pass.run(path);
    const std::string out = qv::output_path(path, pass.suffix);
    const bool written = fs::exists(out);
    fs::remove(out);
    return written;
}

// What the picture file's rows are held to besides their peers: `cat` is
// the run of cat over it, which the reading passes stay within half of.
struct picture_limits {
    measure cat;
};

writing_measure conversion_of(const std::string& path)
{
    return writing_in_child([&] {
        qv::info_reader reader;
        if (!reader.read_input(path) || !reader.analyze())
            return false;
        qv::output_run run({path});
        const bool written = reader.write_pdf(run);
        fs::remove(qv::output_path(path, qv::std_suffix));
        return written;
    });
}

void conversion_row(const std::string& label, const std::string& path, long pages, const fs::path& folder,
                    std::optional<double> at_most, bool with_parts = false)
{
    const std::string out = (folder / "peer_out.pdf").string();
    const writing_measure ours = conversion_of(path);
    const measure peer = peer_row(label, "standard conversion", ours.run, pages, "qpdf --object-streams=disable",
                                  {"qpdf", "--object-streams=disable", path, out}, 1, at_most);
    if (with_parts)
        wall_parts(label, "standard conversion", ours, peer);
    fs::remove(out);
}

// What an imposing pass on the picture file is held to: combine's CPU time
// and peak memory on the same file.
std::vector<limit> beside_combine(const measure& ours, const measure& combined)
{
    return {{"cpu to combine", ratio(ours.cpu_seconds, combined.cpu_seconds), 1.5},
            {"peak over combine", static_cast<double>(ours.peak_kb - combined.peak_kb) / 1024.0, 10, true, " MB"}};
}

// The plain combine of a file with a copy of itself, the best of three.
measure combine_with_copy(const std::string& path, const std::string& copy)
{
    return best_in_child(reading_runs, [&] {
        qv::combine::combine_settings settings;
        settings.rows = {{"a.pdf", path}, {"copy.pdf", copy}};
        qv::combine::combine_view view;
        qv::combine::do_action(settings, view);
        const bool written = fs::exists(qv::output_path(path, qv::combined_suffix));
        fs::remove(qv::output_path(path, qv::combined_suffix));
        return written;
    });
}

// "own MB": the peak of the pass's own memory beyond its start (resident
// anonymous pages, the mapped input's pages not counted); "KB/page": that
// per page of input, "!" past 0.5.
void print_header()
{
    std::printf("%-20s %-20s %7s %7s %7s %7s %7s | %-34s %7s %7s %7s | %6s %6s\n", "file", "pass", "wall s", "cpu s",
                "peak MB", "own MB", "KB/page", "peer", "wall s", "cpu s", "peak MB", "wall x", "cpu x");
}

// The picture file written in each cross-reference form (a classic table, a
// cross-reference stream, a hybrid file): every writing pass's peak memory
// beside combine's on the same form, within 10 MB of it. The copy reads no
// picture's data whatever the form, so no row grows with the pictures.
void picture_form_rows(const fs::path& folder)
{
    for (const qvtest::xref_form form :
         {qvtest::xref_form::table, qvtest::xref_form::stream, qvtest::xref_form::hybrid}) {
        const std::string path = (folder / "pictures_form.pdf").string();
        const std::string copy = (folder / "copy.pdf").string();
        write_picture_document(path, form);
        fs::copy_file(path, copy, fs::copy_options::overwrite_existing);
        const std::string label = std::string("pictures, ") + (form == qvtest::xref_form::table    ? "table"
                                                               : form == qvtest::xref_form::stream ? "xref stream"
                                                                                                   : "hybrid");
        const measure combined = combine_with_copy(path, copy);
        std::printf("%s\n", ours_text(label, "combine", combined, picture_pages).c_str());
        auto beside = [&](const std::string& what, const measure& ours) {
            row(label, what, ours, picture_pages, "combine", combined,
                {{"peak over combine", static_cast<double>(ours.peak_kb - combined.peak_kb) / 1024.0, 10, true, " MB"}});
        };
        const writing_measure blank = writing_in_child([&] {
            qv::blank_pages_writer writer;
            writer.fields.vblanks = "1";
            writer.fields.vpage = "2";
            qv::run_blank_pages(writer, {path});
            const bool written = fs::exists(qv::output_path(path, qv::blank_suffix));
            fs::remove(qv::output_path(path, qv::blank_suffix));
            return written;
        });
        beside("blank pages every 2", blank.run);
        // The conversion rewrites files whose newest section is a stream.
        if (form == qvtest::xref_form::stream)
            beside("standard conversion", conversion_of(path).run);
        for (const imposing_pass& pass : imposing_passes)
            beside(pass.what, best_in_child(1, [&] { return imposed(pass, path); }));
        fs::remove(path);
        fs::remove(copy);
    }
}

void time_file(const std::string& label, const std::string& path, long pages, const fs::path& folder,
               const picture_limits* picture = nullptr)
{
    const std::string n = std::to_string(pages);
    const std::string copy = (folder / "copy.pdf").string();
    fs::copy_file(path, copy, fs::copy_options::overwrite_existing);
    const std::string out = (folder / "peer_out.pdf").string();
    // On the picture file a reading pass stays within 2 times pdfinfo and half of cat.
    const std::optional<double> reading_limit = picture ? std::optional<double>(2.0) : std::nullopt;
    auto within_cat = [&](const measure& ours) {
        return picture ? std::vector<limit>{{"wall to cat", ratio(ours.seconds, picture->cat.seconds), 0.5}}
                       : std::vector<limit>{};
    };

    const measure analysis = best_in_child(reading_runs, [&] {
        qv::pdf_reader reader;
        return reader.read_input(path) && reader.analyze() && static_cast<long>(reader.state.pages.size()) == pages;
    });
    peer_row(label, "analysis", analysis, pages, "pdfinfo -f 1 -l N -box",
             {"pdfinfo", "-f", "1", "-l", n, "-box", path}, reading_runs, reading_limit, within_cat(analysis));
    peer_row(label, "analysis", analysis, pages, "qpdf --show-npages", {"qpdf", "--show-npages", path}, reading_runs);

    bool stream_xref = false;
    {
        qv::info_reader reader;
        stream_xref = reader.read_input(path) && reader.analyze() && reader.newest_is_stream;
    }
    const measure report = best_in_child(reading_runs, [&] {
        qv::info_reader reader;
        return reader.read_input(path) && reader.analyze() && !reader.report.empty();
    });
    peer_row(label, "information report", report, pages, "pdfinfo -f 1 -l N", {"pdfinfo", "-f", "1", "-l", n, path},
             reading_runs, reading_limit, within_cat(report));

    if (stream_xref)
        conversion_row(label, path, pages, folder, std::nullopt);

    measure combined_plain;
    for (const auto mode : {qv::combine::combine_mode::plain, qv::combine::combine_mode::interleave}) {
        const bool plain = mode == qv::combine::combine_mode::plain;
        // On the picture file the imposing passes are held to the plain
        // combine: each side is the best of three, as the reading passes are.
        const measure combined = best_in_child(picture && plain ? reading_runs : 1, [&] {
            qv::combine::combine_settings settings;
            settings.mode = mode;
            settings.rows = {{"a.pdf", path}, {"copy.pdf", copy}};
            qv::combine::combine_view view;
            qv::combine::do_action(settings, view);
            return fs::exists(qv::output_path(path, qv::combined_suffix));
        });
        const std::string what = plain ? "combine" : "combine interleaved";
        if (plain)
            combined_plain = combined;
        if (plain) {
            peer_row(label, what, combined, 2 * pages, "qpdf --empty --pages a b",
                     {"qpdf", "--empty", "--pages", path, copy, "--", out});
            if (have("mutool")) {
                // Two picture files within mutool's time, in less than 0.3 times their size.
                std::vector<limit> memory;
                if (picture)
                    memory.push_back({"peak to inputs", static_cast<double>(combined.peak_kb) * 1024.0 /
                                                             (2.0 * static_cast<double>(fs::file_size(path))),
                                      0.3});
                peer_row(label, what, combined, 2 * pages, "mutool merge", {"mutool", "merge", "-o", out, path, copy},
                         1, picture ? std::optional<double>(1.0) : std::nullopt, memory);
            }
        } else {
            peer_row(label, what, combined, 2 * pages, "qpdf --empty --collate --pages a b",
                     {"qpdf", "--empty", "--collate", "--pages", path, copy, "--", out});
        }
        fs::remove(qv::output_path(path, qv::combined_suffix));
    }
    if (picture)
        for (const imposing_pass& pass : imposing_passes) {
            const measure ours = best_in_child(reading_runs, [&] { return imposed(pass, path); });
            row(label, pass.what, ours, pages, "combine", combined_plain, beside_combine(ours, combined_plain));
        }

    const writing_measure blank = writing_in_child([&] {
        qv::blank_pages_writer writer;
        writer.fields.vblanks = "1";
        writer.fields.vpage = "2";
        qv::run_blank_pages(writer, {path});
        return fs::exists(qv::output_path(path, qv::blank_suffix));
    });
    const measure peer = peer_row(label, "blank pages every 2", blank.run, pages, "qpdf --empty --pages a",
                                  {"qpdf", "--empty", "--pages", path, "--", out});
    if (picture)
        wall_parts(label, "blank pages every 2", blank, peer);
    fs::remove(qv::output_path(path, qv::blank_suffix));
    fs::remove(out);
    fs::remove(copy);
}

// The peak resident memory of this process beyond its size now, in KB (the
// mapped input's pages included): its high-water mark is set back to what
// it holds now, and `peak_beyond_kb` reads it later.
long start_peak_count()
{
    std::ofstream("/proc/self/clear_refs") << "5";
    return qvtest::status_kb("VmRSS:");
}

long peak_beyond_kb(long start_kb) { return qvtest::status_kb("VmHWM:") - start_kb; }

// Bytes of no PDF syntax.
std::string garbage_bytes(std::size_t size)
{
    std::string bytes(size, '\0');
    unsigned long long x = 88172645463325252ULL;
    for (char& c : bytes) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        c = static_cast<char>(x & 0xff);
    }
    return bytes;
}

// A 200 MB file of garbage, with or without a PDF header before it.
void write_garbage(const std::string& path, bool header, std::size_t size)
{
    std::string bytes = garbage_bytes(size);
    if (header)
        bytes.replace(0, 9, "%PDF-1.7\n");
    std::ofstream(path, std::ios::binary) << bytes;
}

// The refusals of a file that another program cuts short at a step of a run
// (to 4 KB, to nothing, or by its last 40 bytes) or writes over with other
// bytes of the same length, and of a garbage file of its size, beside the
// analysis of the whole file: a refusal costs no more than reading up to the
// cut, so each is held to the analysis's CPU time, and one of a file cut to
// nothing to 30 MB of memory beyond the run's start (the mapped input's pages
// included: "beyond MB"). The imposing passes' rows follow combine's for the
// same cut. The cut is made in the run's process at the step; what the cut
// itself takes (the file system freeing 200 MB, or writing it) is the other
// program's work and is left out. Each side is the run of least CPU time out
// of five: both take a few hundredths of a second, where wall time on a
// loaded machine says little.
// The standard conversion's rows read `packed`, the file's object-stream form.
void cut_refusal_rows(const std::string& label, const std::string& path, const std::string& packed,
                      const fs::path& folder)
{
    constexpr int cut_runs = 5;
    constexpr double cut_to_nothing_mb = 30;
    const measure analysis = best_in_child(cut_runs, [&] {
        qv::pdf_reader reader;
        return reader.read_input(path) && reader.analyze();
    });
    const std::string cut = (folder / "cut.pdf").string();
    const std::string garbage = (folder / "garbage.pdf").string();
    // What another program writes over the file, again and again.
    const std::string garbage_piece = garbage_bytes(std::size_t{1} << 20);
    // Where a run's child leaves the wall and CPU time its cut took, and its
    // peak memory beyond its start.
    auto* shared = static_cast<double*>(
        mmap(nullptr, 3 * sizeof(double), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    // Blank pages, combine, the conversion, or an imposing pass.
    enum class tool { blank, combine, conversion, imposing };
    // Cut as its table is read, a refusal has read less than the analysis;
    // later, it has read as much, and is held to half as much again.
    struct cut_run {
        std::string what;
        qv::reading_step step;
        tool by;
        off_t length; // negative: that many bytes cut off its end
        double at_most;
        const char* garbage = nullptr; // the garbage file's form instead of a cut
        bool written_over = false;     // written over at its length instead of cut
        const imposing_pass* pass = nullptr;
    };
    const auto analysis_step = qv::reading_step::analysis;
    const auto tree_step = qv::reading_step::page_tree;
    const auto objects_step = qv::reading_step::objects;
    std::vector<cut_run> runs = {{"blank to 4K: analysis", analysis_step, tool::blank, 4096, 1.0},
                                 {"blank to 4K: tree", tree_step, tool::blank, 4096, 1.5},
                                 {"blank to 4K: analysed", qv::reading_step::analysed, tool::blank, 4096, 1.5},
                                 {"blank to 4K: objects", objects_step, tool::blank, 4096, 1.5},
                                 {"combine to 4K: anal.", analysis_step, tool::combine, 4096, 1.0},
                                 {"blank to 0: analysis", analysis_step, tool::blank, 0, 1.0},
                                 {"blank to 0: analysed", qv::reading_step::analysed, tool::blank, 0, 1.5},
                                 {"blank to 0: objects", objects_step, tool::blank, 0, 1.5},
                                 {"combine to 0: objects", objects_step, tool::combine, 0, 1.5}};
    auto imposing_rows = [&](const char* cut_what, qv::reading_step step, off_t length, bool written_over) {
        for (const imposing_pass& pass : imposing_passes)
            runs.push_back({pass.name + std::string(cut_what), step, tool::imposing, length, 1.5, nullptr,
                            written_over, &pass});
    };
    imposing_rows(" to 0: objects", objects_step, 0, false);
    runs.push_back({"conversion to 0: obj.", objects_step, tool::conversion, 0, 1.5});
    runs.push_back({"blank -40 B: objects", objects_step, tool::blank, -40, 1.5});
    runs.push_back({"combine -40 B: objects", objects_step, tool::combine, -40, 1.5});
    imposing_rows(" -40 B: objects", objects_step, -40, false);
    runs.push_back({"conversion -40 B: obj.", objects_step, tool::conversion, -40, 1.5});
    for (const auto& [step, what] : {std::pair{analysis_step, ": analysis"}, std::pair{tree_step, ": tree"}}) {
        runs.push_back({std::string("blank over") + what, step, tool::blank, 0, 1.5, nullptr, true});
        runs.push_back({std::string("combine over") + what, step, tool::combine, 0, 1.5, nullptr, true});
        imposing_rows((std::string(" over") + what).c_str(), step, 0, true);
    }
    runs.push_back({"garbage, PDF header", analysis_step, tool::blank, 0, 1.0, "header"});
    runs.push_back({"garbage", analysis_step, tool::blank, 0, 1.0, "none"});
    for (const cut_run& r : runs) {
        const std::string& whole = r.by == tool::conversion ? packed : path;
        const auto whole_size = static_cast<off_t>(fs::file_size(whole));
        if (r.garbage)
            write_garbage(garbage, std::string(r.garbage) == "header", static_cast<std::size_t>(whole_size));
        const std::string input = r.garbage ? garbage : cut;
        const std::string name = r.garbage ? "garbage.pdf" : "cut.pdf";
        const std::string message = r.garbage ? "Not a valid PDF." : "Cannot read cut.pdf.";
        std::optional<measure> best;
        double best_beyond_mb = 0;
        for (int k = 0; k < cut_runs; ++k) {
            if (!r.garbage) {
                fs::copy_file(whole, cut, fs::copy_options::overwrite_existing);
                // Written a while ago: writing it over within the same tick
                // of the file system's clock would leave its time as it was.
                fs::last_write_time(cut, fs::file_time_type::clock::now() - std::chrono::hours(1));
            }
            shared[0] = shared[1] = shared[2] = 0;
            measure refusal = in_child([&] {
                const long start_kb = start_peak_count();
                const qvtest::recording_dialogs messages;
                bool done = r.garbage != nullptr;
                qv::watch_reading_steps([&](qv::reading_step step) {
                    if (done || step != r.step)
                        return;
                    const auto start = std::chrono::steady_clock::now();
                    rusage before{};
                    getrusage(RUSAGE_SELF, &before);
                    if (r.written_over)
                        done = qvtest::write_over(cut, garbage_piece);
                    else
                        done = ::truncate(cut.c_str(), r.length < 0 ? whole_size + r.length : r.length) == 0;
                    rusage after{};
                    getrusage(RUSAGE_SELF, &after);
                    shared[0] = qvbench::seconds_since(start);
                    shared[1] = qvbench::seconds_of(after.ru_utime) + qvbench::seconds_of(after.ru_stime) -
                                qvbench::seconds_of(before.ru_utime) - qvbench::seconds_of(before.ru_stime);
                });
                std::string out;
                if (r.by == tool::combine) {
                    qv::combine::combine_settings settings;
                    settings.rows = {{name, input}, {"whole.pdf", path}};
                    qv::combine::combine_view view;
                    qv::combine::do_action(settings, view);
                    out = qv::output_path(input, qv::combined_suffix);
                } else if (r.by == tool::conversion) {
                    qv::info_reader reader;
                    qv::output_run run({input});
                    if (reader.read_input(input) && reader.analyze() && reader.input_whole())
                        reader.write_pdf(run);
                    out = qv::output_path(input, qv::std_suffix);
                } else if (r.by == tool::imposing) {
                    r.pass->run(input);
                    out = qv::output_path(input, r.pass->suffix);
                } else {
                    qv::blank_pages_writer writer;
                    writer.fields.vblanks = "1";
                    writer.fields.vpage = "2";
                    qv::run_blank_pages(writer, {input});
                    out = qv::output_path(input, qv::blank_suffix);
                }
                shared[2] = static_cast<double>(peak_beyond_kb(start_kb)) / 1024.0;
                // Refused with the one message, nothing written.
                return done && messages.messages == std::vector<std::string>{message} && !fs::exists(out);
            });
            refusal.seconds -= shared[0];
            refusal.cpu_seconds -= shared[1];
            if (!best || !refusal.ok() || refusal.cpu_seconds < best->cpu_seconds) {
                best = refusal;
                best_beyond_mb = shared[2];
            }
            if (!refusal.ok())
                break;
        }
        // Below ten milliseconds, what a refusal and an analysis cost is the
        // clock's tick and the process's own start, not the reading.
        constexpr double least_cpu = 0.01;
        std::vector<limit> limits{{"cpu to analysis (10 ms at least)",
                                   ratio(std::max(best->cpu_seconds, least_cpu), std::max(analysis.cpu_seconds, least_cpu)),
                                   r.at_most}};
        if (r.length == 0 && !r.garbage && !r.written_over)
            limits.push_back({"beyond start to 30 MB", best_beyond_mb / cut_to_nothing_mb, 1.0});
        else
            limits.push_back({"beyond start MB", best_beyond_mb, 0, false});
        row(label, r.what, *best, 8, "analysis of the whole file", analysis, limits);
    }
    munmap(shared, 3 * sizeof(double));
    fs::remove(cut);
    fs::remove(garbage);
}

// The picture file's object-stream form, its pictures left as they are.
bool pack_pictures(const std::string& pictures, const std::string& packed)
{
    if (qvtest::qpdf_convert(pictures, packed, "--object-streams=generate --compress-streams=n"))
        return true;
    std::fprintf(stderr, "qpdf could not convert the picture document\n");
    return false;
}

// Writes the documents that time_file reads, and keeps them.
bool write_documents(const fs::path& folder, long pages)
{
    fs::create_directories(folder);
    const std::string classic = (folder / ("classic_" + std::to_string(pages) + ".pdf")).string();
    std::ofstream(classic, std::ios::binary) << qvbench::generated_document(pages);
    write_picture_document((folder / "pictures.pdf").string());
    return qvtest::qpdf_convert(classic, (folder / ("packed_" + std::to_string(pages) + ".pdf")).string(),
                                "--object-streams=generate");
}

// The damaged forms of a document of about 100 MB (220,000 small pages and
// four 12 MB pictures), each in every cross-reference form it applies to,
// beside the same document sound: every damage makes the reader rebuild the
// index in one pass over the objects, and its analysis is held to 1.5 times
// the sound file's CPU time and peak memory (the file's pages it maps
// count); its wall time and its own memory beside the sound file's are
// shown. An object stream whose /First is off leaves its pages unreadable:
// that file's analysis is a refusal, timed beside the sound file's the same.
// Each side is the run of least CPU time out of three.
struct damaged_form {
    qvbench::mixed_form form;
    const char* name;
};
constexpr damaged_form damaged_forms[] = {
    {qvbench::mixed_form::table, "table"},
    {qvbench::mixed_form::stream, "xref stream"},
    {qvbench::mixed_form::packed, "obj. streams"},
};
struct damage_kind {
    qvbench::mixed_damage damage;
    const char* what;
    bool table, streams; // the forms it applies to
    bool read = true;    // false: the analysis refuses the file
};
constexpr damage_kind damage_kinds[] = {
    {qvbench::mixed_damage::table_line, "a bad table line", true, false},
    {qvbench::mixed_damage::offsets_off, "offsets +7", true, true},
    {qvbench::mixed_damage::prev_in_stream, "/Prev into a stream", true, true},
    {qvbench::mixed_damage::subsection_short, "subsection short", true, true},
    {qvbench::mixed_damage::no_startxref, "no startxref", true, true},
    {qvbench::mixed_damage::unended, "no endstream, no sxr", true, true},
    {qvbench::mixed_damage::first_off, "/First off, refused", false, false, false},
};
constexpr long damaged_pages = 220000;
constexpr int damaged_pictures = 4;
constexpr long damaged_picture_side = 2048;

bool damage_applies(const damage_kind& kind, qvbench::mixed_form form)
{
    if (kind.damage == qvbench::mixed_damage::first_off)
        return form == qvbench::mixed_form::packed;
    return form == qvbench::mixed_form::table ? kind.table : kind.streams;
}

std::string damaged_file_name(const fs::path& folder, const damaged_form& form, qvbench::mixed_damage damage)
{
    return (folder / ("mixed_" + std::to_string(static_cast<int>(form.form)) + "_" +
                      std::to_string(static_cast<int>(damage)) + ".pdf"))
        .string();
}

void write_mixed(const std::string& path, qvbench::mixed_form form, qvbench::mixed_damage damage,
                 long pages = damaged_pages)
{
    std::ofstream(path, std::ios::binary)
        << qvbench::mixed_document(pages, damaged_pictures, damaged_picture_side, form, damage);
}

// Writes every file the damaged rows read, for a profiler (read_bench --pass
// analysis), with `pages` pages: fewer keep an instruction count quick.
void write_damaged_files(const fs::path& folder, long pages)
{
    for (const damaged_form& form : damaged_forms) {
        write_mixed(damaged_file_name(folder, form, qvbench::mixed_damage::none), form.form, qvbench::mixed_damage::none,
                    pages);
        for (const damage_kind& kind : damage_kinds)
            if (damage_applies(kind, form.form)) {
                const std::string path = damaged_file_name(folder, form, kind.damage);
                write_mixed(path, form.form, kind.damage, pages);
                std::printf("%-14s %-22s %s\n", form.name, kind.what, path.c_str());
            }
    }
}

void damaged_entry_rows(const fs::path& folder)
{
    constexpr double at_most = 1.5;
    auto analysis_of = [&](const std::string& path, bool read = true) {
        return best_in_child(reading_runs, [&] {
            qv::pdf_reader reader;
            return (reader.read_input(path) && reader.analyze() &&
                    static_cast<long>(reader.state.pages.size()) == damaged_pages) == read;
        });
    };
    for (const damaged_form& form : damaged_forms) {
        const std::string sound = damaged_file_name(folder, form, qvbench::mixed_damage::none);
        write_mixed(sound, form.form, qvbench::mixed_damage::none);
        const measure sound_analysis = analysis_of(sound);
        std::printf("%-20s %.1f MB, %ld pages, %d pictures\n", form.name,
                    static_cast<double>(fs::file_size(sound)) / (1024.0 * 1024.0), damaged_pages, damaged_pictures);
        for (const damage_kind& kind : damage_kinds) {
            if (!damage_applies(kind, form.form))
                continue;
            const std::string damaged = damaged_file_name(folder, form, kind.damage);
            write_mixed(damaged, form.form, kind.damage);
            const measure damaged_analysis = analysis_of(damaged, kind.read);
            row(form.name, kind.what, damaged_analysis, damaged_pages, "analysis of the sound file", sound_analysis,
                {{"cpu to sound", ratio(damaged_analysis.cpu_seconds, sound_analysis.cpu_seconds), at_most},
                 {"peak to sound", ratio(static_cast<double>(damaged_analysis.peak_kb),
                                         static_cast<double>(sound_analysis.peak_kb)),
                  at_most},
                 {"wall to sound", ratio(damaged_analysis.seconds, sound_analysis.seconds), 0, false},
                 {"own MB over sound",
                  static_cast<double>(damaged_analysis.peak_own_kb - sound_analysis.peak_own_kb) / 1024.0, 0, false}});
            fs::remove(damaged);
        }
        fs::remove(sound);
    }
}

// One pass over `path` in this process, for a profiler.
bool one_pass(const std::string& pass, const std::string& path)
{
    const auto start = std::chrono::steady_clock::now();
    bool ok = false;
    if (pass == "analysis") {
        qv::pdf_reader reader;
        ok = reader.read_input(path) && reader.analyze();
    } else if (pass == "report") {
        qv::info_reader reader;
        ok = reader.read_input(path) && reader.analyze() && !reader.report.empty();
    } else if (pass == "combine") {
        qv::combine::combine_settings settings;
        settings.rows = {{"a.pdf", path}, {"b.pdf", path}};
        qv::combine::combine_view view;
        qv::combine::do_action(settings, view);
        ok = fs::exists(qv::output_path(path, qv::combined_suffix));
        fs::remove(qv::output_path(path, qv::combined_suffix));
    } else if (pass == "conversion") {
        qv::info_reader reader;
        qv::output_run run({path});
        ok = reader.read_input(path) && reader.analyze() && reader.write_pdf(run);
        fs::remove(qv::output_path(path, qv::std_suffix));
    } else if (pass == "blank") {
        qv::blank_pages_writer writer;
        writer.fields.vblanks = "1";
        writer.fields.vpage = "2";
        qv::run_blank_pages(writer, {path});
        ok = fs::exists(qv::output_path(path, qv::blank_suffix));
        fs::remove(qv::output_path(path, qv::blank_suffix));
    } else {
        for (const imposing_pass& imposing : imposing_passes)
            if (pass == imposing.name)
                ok = imposed(imposing, path);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s %s: %.3f s wall, %.3f s cpu, %.1f MB peak%s\n", pass.c_str(), path.c_str(),
                qvbench::seconds_since(start), qvbench::seconds_of(usage.ru_utime) + qvbench::seconds_of(usage.ru_stime),
                usage.ru_maxrss / 1024.0, ok ? "" : " FAILED");
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    qv::settings().pref_unit = "mm";
    qv::settings().supported_filters = qv::start_filters;
    if (argc == 4 && std::string(argv[1]) == "--files")
        return write_documents(argv[2], std::atol(argv[3])) ? 0 : 1;
    if (argc == 4 && std::string(argv[1]) == "--pass") {
        const qvtest::recording_dialogs dialogs;
        if (one_pass(argv[2], argv[3]))
            return 0;
        // A failed pass says why, as the tool would have told its user.
        for (const std::string& message : dialogs.messages)
            std::fprintf(stderr, "%s\n", message.c_str());
        return 1;
    }
    if (argc == 3 && std::string(argv[1]) == "--forms") {
        fs::create_directories(argv[2]);
        const qvtest::recording_dialogs dialogs;
        print_header();
        picture_form_rows(argv[2]);
        return 0;
    }
    if (argc == 3 && std::string(argv[1]) == "--cut") {
        const fs::path folder = argv[2];
        fs::create_directories(folder);
        const std::string pictures = (folder / "pictures.pdf").string();
        write_picture_document(pictures);
        const std::string packed = (folder / "pictures_packed.pdf").string();
        if (!pack_pictures(pictures, packed))
            return 1;
        cut_refusal_rows("8 pictures of 25 MB", pictures, packed, folder);
        fs::remove(pictures);
        fs::remove(packed);
        return 0;
    }
    if (argc == 3 && std::string(argv[1]) == "--damaged") {
        fs::create_directories(argv[2]);
        const qvtest::recording_dialogs dialogs;
        print_header();
        damaged_entry_rows(argv[2]);
        return 0;
    }
    if ((argc == 3 || argc == 4) && std::string(argv[1]) == "--damaged-files") {
        fs::create_directories(argv[2]);
        write_damaged_files(argv[2], argc == 4 ? std::atol(argv[3]) : damaged_pages);
        return 0;
    }
    // Anything else that looks like an option would become a folder of timing documents.
    if (argc > 1 && argv[1][0] == '-') {
        std::fprintf(stderr, "usage: read_bench [folder] [largest page count]\n"
                             "       read_bench --files folder pages\n"
                             "       read_bench --pass analysis|report|combine|conversion|blank|ups|idcards|shapes|"
                             "variable file\n"
                             "       read_bench --cut folder\n"
                             "       read_bench --forms folder\n"
                             "       read_bench --damaged folder\n"
                             "       read_bench --damaged-files folder [pages]\n");
        return 2;
    }
    const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "read_bench";
    const long largest = argc > 2 ? std::atol(argv[2]) : 200000;
    fs::create_directories(folder);
    // Engines' messages are recorded, not shown.
    const qvtest::recording_dialogs dialogs;
    print_header();
    for (const long pages : {1000L, 10000L, 100000L, 200000L}) {
        if (pages > largest)
            break;
        const std::string classic = (folder / ("classic_" + std::to_string(pages) + ".pdf")).string();
        const std::string packed = (folder / ("packed_" + std::to_string(pages) + ".pdf")).string();
        std::ofstream(classic, std::ios::binary) << qvbench::generated_document(pages);
        if (!qvtest::qpdf_convert(classic, packed, "--object-streams=generate")) {
            std::fprintf(stderr, "qpdf could not convert the document\n");
            return 1;
        }
        time_file("classic " + std::to_string(pages), classic, pages, folder);
        time_file("obj. streams " + std::to_string(pages), packed, pages, folder);
        fs::remove(classic);
        fs::remove(packed);
    }
    const std::string pictures = (folder / "pictures.pdf").string();
    write_picture_document(pictures);
    const std::string label = "8 pictures of 25 MB";
    const picture_limits limits{command({"cat", pictures}, reading_runs)};
    std::printf("%-20s %-20s %7.3f %7.3f\n", label.c_str(), "cat file > /dev/null", limits.cat.seconds,
                limits.cat.cpu_seconds);
    time_file(label, pictures, 8, folder, &limits);
    // The conversion applies to documents with cross-reference streams: the
    // picture file's object-stream form, within half of qpdf's time.
    const std::string packed_pictures = (folder / "pictures_packed.pdf").string();
    if (pack_pictures(pictures, packed_pictures)) {
        cut_refusal_rows(label, pictures, packed_pictures, folder);
        conversion_row("8 pictures, obj. str.", packed_pictures, 8, folder, 0.5, true);
    }
    picture_form_rows(folder);
    fs::remove(packed_pictures);
    fs::remove(pictures);
    damaged_entry_rows(folder);
    return 0;
}
