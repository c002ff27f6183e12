// Times the combine engine on two generated documents of 5,000 pages each and
// qpdf's page joining on the same files; then the merge of a form whose
// 64,000 kids /Fields lists as well with itself, beside qpdf on the same
// files (wall and CPU time and peak memory, each run in a process of its
// own). Run by hand:
//   combine_bench [pages per document] [folder] [plain|odd_even|interleave] [kids of the form]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "bench_documents.h"
#include "timing.h"
#include "pdf/dialogs.h"
#include "tools/combine/combine_engine.h"

namespace {

namespace fs = std::filesystem;

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    const long pages = argc > 1 ? std::atol(argv[1]) : 5000;
    const fs::path folder = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "combine_bench";
    fs::create_directories(folder);
    const std::string a = (folder / "a.pdf").string();
    const std::string b = (folder / "b.pdf").string();
    std::ofstream(a, std::ios::binary) << qvbench::generated_document(pages);
    std::ofstream(b, std::ios::binary) << qvbench::generated_document(pages);

    qv::combine::combine_settings settings;
    settings.rows = {{"a.pdf", a}, {"b.pdf", b}};
    const std::string mode = argc > 3 ? argv[3] : "plain";
    if (mode == "odd_even")
        settings.mode = qv::combine::combine_mode::odd_even;
    else if (mode == "interleave")
        settings.mode = qv::combine::combine_mode::interleave;
    qv::combine::combine_view view;
    auto start = std::chrono::steady_clock::now();
    qv::combine::do_action(settings, view);
    const double ours = seconds_since(start);

    const std::string qpdf_out = (folder / "qpdf_out.pdf").string();
    const std::string command = "qpdf --empty --pages '" + a + "' '" + b + "' -- '" + qpdf_out + "'";
    start = std::chrono::steady_clock::now();
    const int qpdf_status = std::system(command.c_str());
    const double theirs = seconds_since(start);

    std::cout << "pages per document: " << pages << "\n"
              << "combine (" << mode << "): " << ours << " s -> " << (folder / "a_combined.pdf").string() << "\n"
              << "qpdf --empty --pages: " << theirs << " s (exit " << qpdf_status << ")\n";

    // A form listing its kids at the top as well, joined with itself: every
    // step of the merge (top fields, names, resources) is linear.
    const long kids = argc > 4 ? std::atol(argv[4]) : 64000;
    const std::string form = (folder / "form.pdf").string();
    std::ofstream(form, std::ios::binary) << qvbench::generated_form(kids);
    fs::remove(folder / "form_combined.pdf");
    qv::combine::combine_settings form_settings;
    form_settings.rows = {{"form.pdf", form}, {"form.pdf", form}};
    const qvbench::child_measure merged = qvbench::in_child([&] {
        qv::combine::do_action(form_settings, view);
        return fs::exists(folder / "form_combined.pdf");
    });
    const std::string qpdf_form = (folder / "qpdf_form.pdf").string();
    const qvbench::child_measure qpdf_merged = qvbench::in_child([&] {
        // qpdf warns of every kid it meets again through /Fields.
        const std::string joined =
            "qpdf --empty --pages '" + form + "' '" + form + "' -- '" + qpdf_form + "' >/dev/null 2>&1";
        const int status = std::system(joined.c_str());
        return WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 3); // 3: with warnings
    });
    const auto line = [](const char* who, const qvbench::child_measure& m) {
        std::printf("%-44s %7.2f s (%6.2f s CPU) %5ld MB peak%s\n", who, m.seconds, m.cpu_seconds, m.peak_kb / 1024,
                    m.ok() ? "" : " FAILED");
    };
    std::printf("form of %ld kids listed in /Fields, joined with itself:\n", kids);
    line("  combine", merged);
    line("  qpdf --empty --pages", qpdf_merged);
    return merged.ok() ? 0 : 1;
}
