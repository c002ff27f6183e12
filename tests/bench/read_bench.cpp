// Times the reading passes and the writing passes that start with them, on
// generated documents (classic and object-stream forms of 1,000 to 200,000
// pages, and 8 pages each holding a 25 MB picture), beside the peer command on
// the same file. Each run is a child process, so that its peak memory is its
// own; the reading passes, their peers and cat show the best of three runs.
// Not a test; run by scripts/bench.sh:
//   read_bench [folder] [largest page count]
// For profiling one pass in this process:
//   read_bench --files folder pages    writes the classic, object-stream and picture documents
//   read_bench --pass analysis|report|combine file
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "bench_documents.h"
#include "pdf/output.h"
#include "pdf/reader.h"
#include "pdf/settings.h"
#include "support/pdf_check.h"
#include "support/recording_dialogs.h"
#include "timing.h"
#include "tools/blank/blank_pages.h"
#include "tools/combine/combine_engine.h"
#include "tools/info/info_reader.h"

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

void row(const std::string& file, const std::string& what, const measure& ours, const std::string& peer,
         const measure& theirs)
{
    std::printf("%-20s %-20s %7.3f %7.3f %7.1f%s | %-34s %7.3f %7.3f %7.1f%s | %6.2f\n", file.c_str(), what.c_str(),
                ours.seconds, ours.cpu_seconds, ours.peak_kb / 1024.0, ours.ok() ? "" : " FAILED", peer.c_str(),
                theirs.seconds, theirs.cpu_seconds, theirs.peak_kb / 1024.0, theirs.ok() ? "" : " FAILED",
                ours.cpu_seconds / std::max(theirs.cpu_seconds, 1e-6));
    std::fflush(stdout);
}

// Runs the peer command of a pass unless it was stopped on a smaller file.
void peer_row(const std::string& file, const std::string& what, const measure& ours, const std::string& peer,
              const std::vector<std::string>& args, int runs = 1)
{
    static std::set<std::string> stopped;
    const std::string key = file.substr(0, file.rfind(' ')) + "|" + what + "|" + peer; // per form of document
    if (stopped.count(key)) {
        std::printf("%-20s %-20s %7.3f %7.3f %7.1f%s | %-34s (stopped on a smaller file)\n", file.c_str(),
                    what.c_str(), ours.seconds, ours.cpu_seconds, ours.peak_kb / 1024.0, ours.ok() ? "" : " FAILED",
                    peer.c_str());
        return;
    }
    const measure theirs = command(args, runs);
    if (!theirs.ok())
        stopped.insert(key);
    row(file, what, ours, peer, theirs);
}

// The picture document: 8 pages, each showing its own 25 MB uncompressed picture.
void write_picture_document(const std::string& path)
{
    constexpr long side = 2887; // 2887 x 2887 RGB: 25 MB
    const std::string picture(static_cast<std::size_t>(side * side * 3), '\x7f');
    std::ofstream out(path, std::ios::binary);
    long at = 0;
    std::vector<long> offsets(1, 0);
    auto add = [&](const std::string& head, const std::string* data) {
        offsets.push_back(at);
        std::string text = std::to_string(offsets.size() - 1) + " 0 obj\n" + head;
        if (data)
            text += "\nstream\n";
        out << text;
        at += static_cast<long>(text.size());
        if (data) {
            out << *data;
            at += static_cast<long>(data->size());
        }
        const std::string tail = data ? "\nendstream\nendobj\n" : "\nendobj\n";
        out << tail;
        at += static_cast<long>(tail.size());
    };
    out << "%PDF-1.4\n";
    at = 9;
    add("<</Type /Catalog /Pages 2 0 R>>", nullptr);
    std::string kids;
    for (int i = 0; i < 8; ++i)
        kids += std::to_string(3 + 3 * i) + " 0 R ";
    add("<</Type /Pages /Kids [" + kids + "] /Count 8 /MediaBox [0 0 612 792]>>", nullptr);
    const std::string draw = "q 600 0 0 600 6 96 cm /Im0 Do Q";
    for (int i = 0; i < 8; ++i) {
        const int page = 3 + 3 * i;
        add("<</Type /Page /Parent 2 0 R /Contents " + std::to_string(page + 1) +
                " 0 R /Resources <</XObject <</Im0 " + std::to_string(page + 2) + " 0 R>>>>>>",
            nullptr);
        add("<</Length " + std::to_string(draw.size()) + ">>", &draw);
        add("<</Type /XObject /Subtype /Image /Width " + std::to_string(side) + " /Height " + std::to_string(side) +
                " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Length " + std::to_string(picture.size()) + ">>",
            &picture);
    }
    out << "xref\n0 " << offsets.size() << "\n0000000000 65535 f \n";
    for (std::size_t n = 1; n < offsets.size(); ++n) {
        char line[24];
        std::snprintf(line, sizeof line, "%010ld 00000 n \n", offsets[n]);
        out << line;
    }
    out << "trailer\n<</Size " << offsets.size() << " /Root 1 0 R>>\nstartxref\n" << at << "\n%%EOF\n";
}

void time_file(const std::string& label, const std::string& path, long pages, const fs::path& folder)
{
    const std::string n = std::to_string(pages);
    const std::string copy = (folder / "copy.pdf").string();
    fs::copy_file(path, copy, fs::copy_options::overwrite_existing);
    const std::string out = (folder / "peer_out.pdf").string();

    const measure analysis = best_in_child(reading_runs, [&] {
        qv::pdf_reader reader;
        return reader.read_input(path) && reader.analyze() && static_cast<long>(reader.state.pages.size()) == pages;
    });
    peer_row(label, "analysis", analysis, "pdfinfo -f 1 -l N -box", {"pdfinfo", "-f", "1", "-l", n, "-box", path},
             reading_runs);
    peer_row(label, "analysis", analysis, "qpdf --show-npages", {"qpdf", "--show-npages", path}, reading_runs);

    bool stream_xref = false;
    {
        qv::info_reader reader;
        stream_xref = reader.read_input(path) && reader.analyze() && reader.newest_is_stream;
    }
    const measure report = best_in_child(reading_runs, [&] {
        qv::info_reader reader;
        return reader.read_input(path) && reader.analyze() && !reader.report.empty();
    });
    peer_row(label, "information report", report, "pdfinfo -f 1 -l N", {"pdfinfo", "-f", "1", "-l", n, path},
             reading_runs);

    if (stream_xref) {
        const measure conversion = in_child([&] {
            qv::info_reader reader;
            if (!reader.read_input(path) || !reader.analyze())
                return false;
            qv::output_run run({path});
            return reader.write_pdf(run);
        });
        peer_row(label, "standard conversion", conversion, "qpdf --object-streams=disable", {"qpdf", "--object-streams=disable", path, out});
    }

    for (const auto mode : {qv::combine::combine_mode::plain, qv::combine::combine_mode::interleave}) {
        const bool plain = mode == qv::combine::combine_mode::plain;
        const measure combined = in_child([&] {
            qv::combine::combine_settings settings;
            settings.mode = mode;
            settings.rows = {{"a.pdf", path}, {"copy.pdf", copy}};
            qv::combine::combine_view view;
            qv::combine::do_action(settings, view);
            return fs::exists(qv::output_path(path, qv::combined_suffix));
        });
        const std::string what = plain ? "combine" : "combine interleaved";
        if (plain) {
            peer_row(label, what, combined, "qpdf --empty --pages a b", {"qpdf", "--empty", "--pages", path, copy, "--", out});
            if (have("mutool"))
                peer_row(label, what, combined, "mutool merge", {"mutool", "merge", "-o", out, path, copy});
        } else {
            peer_row(label, what, combined, "qpdf --empty --collate --pages a b", {"qpdf", "--empty", "--collate", "--pages", path, copy, "--", out});
        }
        fs::remove(qv::output_path(path, qv::combined_suffix));
    }

    const measure blank = in_child([&] {
        qv::blank_pages_writer writer;
        writer.fields.vblanks = "1";
        writer.fields.vpage = "2";
        qv::run_blank_pages(writer, {path});
        return fs::exists(qv::output_path(path, qv::blank_suffix));
    });
    peer_row(label, "blank pages every 2", blank, "qpdf --empty --pages a", {"qpdf", "--empty", "--pages", path, "--", out});
    fs::remove(qv::output_path(path, qv::blank_suffix));
    fs::remove(out);
    fs::remove(copy);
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
    if (argc == 4 && std::string(argv[1]) == "--files")
        return write_documents(argv[2], std::atol(argv[3])) ? 0 : 1;
    if (argc == 4 && std::string(argv[1]) == "--pass") {
        const qvtest::recording_dialogs dialogs;
        return one_pass(argv[2], argv[3]) ? 0 : 1;
    }
    // Anything else that looks like an option would become a folder of timing documents.
    if (argc > 1 && argv[1][0] == '-') {
        std::fprintf(stderr, "usage: read_bench [folder] [largest page count]\n"
                             "       read_bench --files folder pages\n"
                             "       read_bench --pass analysis|report|combine file\n");
        return 2;
    }
    const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "read_bench";
    const long largest = argc > 2 ? std::atol(argv[2]) : 200000;
    fs::create_directories(folder);
    // Engines' messages are recorded, not shown.
    const qvtest::recording_dialogs dialogs;
    std::printf("%-20s %-20s %7s %7s %7s | %-34s %7s %7s %7s | %6s\n", "file", "pass", "wall s", "cpu s", "peak MB",
                "peer", "wall s", "cpu s", "peak MB", "cpu ratio");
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
    time_file("8 pictures of 25 MB", pictures, 8, folder);
    const measure cat = command({"cat", pictures}, reading_runs);
    std::printf("%-20s %-20s %7.3f %7.3f\n", "8 pictures of 25 MB", "cat file > /dev/null", cat.seconds,
                cat.cpu_seconds);
    fs::remove(pictures);
    return 0;
}
