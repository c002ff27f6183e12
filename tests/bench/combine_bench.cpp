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

#include "pdf/dialogs.h"
#include "tools/combine/combine_engine.h"

namespace {

namespace fs = std::filesystem;

// A document of `pages` pages, each with its own content stream: catalog 1,
// page tree 2, page i as object 3 + 2i and its content as 4 + 2i.
std::string generated_document(long pages)
{
    std::string out = "%PDF-1.4\n";
    std::vector<long> offsets(static_cast<std::size_t>(3 + 2 * pages), 0);
    auto add = [&](long number, const std::string& body) {
        offsets[static_cast<std::size_t>(number)] = static_cast<long>(out.size());
        out += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
    };
    add(1, "<</Type /Catalog /Pages 2 0 R>>");
    std::string kids;
    for (long i = 0; i < pages; ++i)
        kids += std::to_string(3 + 2 * i) + " 0 R ";
    add(2, "<</Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " /MediaBox [0 0 612 792]>>");
    for (long i = 0; i < pages; ++i) {
        const long page = 3 + 2 * i;
        add(page, "<</Type /Page /Parent 2 0 R /Contents " + std::to_string(page + 1) + " 0 R /Resources <<>>>>");
        const std::string data = "0 0 1 rg 10 10 " + std::to_string(100 + i % 400) + " 100 re f";
        add(page + 1, "<</Length " + std::to_string(data.size()) + ">>\nstream\n" + data + "\nendstream");
    }
    const long xref = static_cast<long>(out.size());
    out += "xref\n0 " + std::to_string(offsets.size()) + "\n0000000000 65535 f \n";
    for (std::size_t n = 1; n < offsets.size(); ++n) {
        std::string digits = std::to_string(offsets[n]);
        out += std::string(10 - digits.size(), '0') + digits + " 00000 n \n";
    }
    out += "trailer\n<</Size " + std::to_string(offsets.size()) + " /Root 1 0 R>>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return out;
}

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
    std::ofstream(a, std::ios::binary) << generated_document(pages);
    std::ofstream(b, std::ios::binary) << generated_document(pages);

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
