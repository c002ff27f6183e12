// Times the multiple-up engine on generated documents of 1,000, 10,000 and
// 100,000 pages of 150 x 110 mm on the Custom sheet with cut marks (8 copies
// a sheet), and work and turn on the 10,000 and 100,000 pages (8 pages a
// sheet), beside qpdf --empty --pages on the same files. Each run is a child
// process, so that its peak memory is its own; the memory it keeps beyond its
// start, without the mapped input, is shown per page of input. Run by hand:
//   ups_bench [folder]
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "bench_documents.h"
#include "timing.h"
#include "tools/multiup/ups_writer.h"

namespace {

namespace fs = std::filesystem;

using measure = qvbench::child_measure;
using qvbench::in_child;

measure impose(const std::string& path, bool turn)
{
    return in_child([&] {
        auto settings = qv::multiup::default_ups_settings();
        settings.turn = turn;
        settings.auto_rotate = !turn;
        qv::multiup::ups_view view;
        qv::multiup::do_action(settings, {path}, view);
        return true;
    });
}

measure qpdf_pages(const std::string& path, const std::string& out)
{
    return in_child([&] {
        execlp("qpdf", "qpdf", "--empty", "--pages", path.c_str(), "--", out.c_str(), nullptr);
        return false;
    });
}

void report(const std::string& what, long pages, const measure& ours, const measure& theirs)
{
    std::cout << what << ": ours " << ours.seconds << " s, " << ours.peak_kb / 1024 << " MB peak, "
              << ours.peak_own_kb / 1024 << " MB own (" << qvbench::own_kb_per_page(ours, pages)
              << " KB per input page)" << (ours.ok() ? "" : " (FAILED)") << "; qpdf " << theirs.seconds << " s, "
              << theirs.peak_kb / 1024 << " MB peak; time ratio " << ours.seconds / theirs.seconds << "\n";
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "ups_bench";
    fs::create_directories(folder);
    const double w = 150 * 72 / 25.4;
    const double h = 110 * 72 / 25.4;
    measure small_ours;
    for (long pages : {1000L, 10000L, 100000L}) {
        const std::string in = (folder / ("in" + std::to_string(pages) + ".pdf")).string();
        std::ofstream(in, std::ios::binary) << qvbench::generated_document(pages, w, h);
        const measure theirs = qpdf_pages(in, (folder / "qpdf_out.pdf").string());
        const measure ours = impose(in, false);
        report(std::to_string(pages) + " pages, step and repeat", pages, ours, theirs);
        if (pages == 1000) {
            small_ours = ours;
        } else {
            if (pages == 10000)
                std::cout << "10,000 / 1,000 pages: time " << ours.seconds / small_ours.seconds << ", memory "
                          << static_cast<double>(ours.peak_kb) / static_cast<double>(small_ours.peak_kb) << "\n";
            report(std::to_string(pages) + " pages, work and turn", pages, impose(in, true), theirs);
        }
    }
    return 0;
}
