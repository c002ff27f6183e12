// Times the combine engine on two generated documents of 5,000 pages each and
// qpdf's page joining on the same files. Run by hand:
//   combine_bench [pages per document] [folder] [plain|odd_even|interleave]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "bench_documents.h"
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
    return 0;
}
