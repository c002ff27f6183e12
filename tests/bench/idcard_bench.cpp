// Times the ID-card engine on generated documents of 1,000, 2,000 and
// 100,000 card pages (85.6 x 54 mm, each with its own picture of about
// 10 KB; the largest is a run of 100,000 cards, about 1 GB) on the Custom
// sheet with cut marks (25 cards a side, duplex), beside qpdf --empty --pages
// on the same files. Each run is a child process, so that its peak memory is
// its own; the memory it keeps beyond its start, without the mapped input, is
// shown per page of input, also for the 100,000 cards without their pictures.
// Run by hand:
//   idcard_bench [folder]
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "bench_documents.h"
#include "pdf/output.h"
#include "timing.h"
#include "tools/idcards/idcard_writer.h"

namespace {

namespace fs = std::filesystem;

// Card pages, each drawing its own 60 x 56 RGB picture (10,080 bytes,
// unfiltered): catalog 1, page tree 2, then per page the page, its content
// and its picture. Written as it is made, so a large document is never held
// whole; its size in bytes is returned.
long write_card_document(long pages, std::ostream& out)
{
    long at = 0;
    std::vector<long> offsets(static_cast<std::size_t>(3 + 3 * pages), 0);
    auto put = [&](const std::string& text) {
        out << text;
        at += static_cast<long>(text.size());
    };
    auto add = [&](long number, const std::string& body) {
        offsets[static_cast<std::size_t>(number)] = at;
        put(std::to_string(number) + " 0 obj\n" + body + "\nendobj\n");
    };
    put("%PDF-1.4\n");
    add(1, "<</Type /Catalog /Pages 2 0 R>>");
    std::string kids;
    for (long i = 0; i < pages; ++i)
        kids += std::to_string(3 + 3 * i) + " 0 R ";
    add(2, "<</Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) +
               " /MediaBox [0 0 242.65 153.07]>>");
    unsigned state = 12345;
    std::string picture(60 * 56 * 3, '\0');
    for (long i = 0; i < pages; ++i) {
        const long page = 3 + 3 * i;
        add(page, "<</Type /Page /Parent 2 0 R /Contents " + std::to_string(page + 1) +
                      " 0 R /Resources <</XObject <</Im1 " + std::to_string(page + 2) + " 0 R>>>>>>");
        const std::string data = "q 60 0 0 56 10 10 cm /Im1 Do Q 0 g 80 20 100 10 re f";
        add(page + 1, "<</Length " + std::to_string(data.size()) + ">>\nstream\n" + data + "\nendstream");
        for (char& c : picture) {
            state = state * 1103515245u + 12345u;
            c = static_cast<char>(state >> 24);
        }
        add(page + 2, "<</Type /XObject /Subtype /Image /Width 60 /Height 56 /ColorSpace /DeviceRGB "
                      "/BitsPerComponent 8 /Length " + std::to_string(picture.size()) + ">>\nstream\n" + picture +
                          "\nendstream");
    }
    const long xref = at;
    std::string table = "xref\n0 " + std::to_string(offsets.size()) + "\n0000000000 65535 f \n";
    for (std::size_t n = 1; n < offsets.size(); ++n) {
        const std::string digits = std::to_string(offsets[n]);
        table += std::string(10 - digits.size(), '0') + digits + " 00000 n \n";
    }
    table += "trailer\n<</Size " + std::to_string(offsets.size()) + " /Root 1 0 R>>\nstartxref\n" +
             std::to_string(xref) + "\n%%EOF\n";
    put(table);
    return at;
}

using measure = qvbench::child_measure;
using qvbench::in_child;

measure impose(const std::string& path)
{
    return in_child([&] {
        qv::idcards::idcard_settings settings; // the Custom sheet, cut marks, duplex
        qv::idcards::idcard_writer writer(settings);
        qv::output_run run({path});
        return writer.read_input(path) && writer.analyze() && writer.write_pdf(run);
    });
}

measure qpdf_pages(const std::string& path, const std::string& out)
{
    return in_child([&] {
        execlp("qpdf", "qpdf", "--empty", "--pages", path.c_str(), "--", out.c_str(), nullptr);
        return false;
    });
}

void report(const std::string& what, long pages, const measure& ours, const measure& theirs, long input_bytes)
{
    std::cout << what << ": ours " << ours.seconds << " s, " << ours.peak_kb / 1024 << " MB peak, "
              << ours.peak_own_kb / 1024 << " MB own (" << qvbench::own_kb_per_page(ours, pages)
              << " KB per input page)" << (ours.status == 0 ? "" : " (FAILED)") << "; qpdf " << theirs.seconds << " s, "
              << theirs.peak_kb / 1024 << " MB peak; time ratio " << ours.seconds / theirs.seconds
              << "; input " << input_bytes / (1024 * 1024) << " MB, peak / input "
              << static_cast<double>(ours.peak_kb) * 1024 / static_cast<double>(input_bytes) << "\n";
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "idcard_bench";
    fs::create_directories(folder);
    measure small;
    for (long pages : {1000L, 2000L, 100000L}) {
        const std::string in = (folder / ("cards" + std::to_string(pages) + ".pdf")).string();
        long input_bytes = 0;
        {
            std::ofstream out(in, std::ios::binary);
            input_bytes = write_card_document(pages, out);
        }
        const measure theirs = qpdf_pages(in, (folder / "qpdf_out.pdf").string());
        const measure ours = impose(in);
        report(std::to_string(pages) + " card pages", pages, ours, theirs, input_bytes);
        if (pages == 1000)
            small = ours;
        else if (pages == 2000)
            std::cout << "2,000 / 1,000 pages: time " << ours.seconds / small.seconds << ", memory "
                      << static_cast<double>(ours.peak_kb) / static_cast<double>(small.peak_kb) << "\n";
        // A large run's files are not left behind.
        if (pages > 2000) {
            fs::remove(in);
            fs::remove(qv::output_path(in, qv::single_suffix));
            fs::remove(folder / "qpdf_out.pdf");
        }
    }
    // The same 100,000 cards without their pictures (a page and its drawing
    // each): what the pass keeps per page where the reader holds two objects a
    // page instead of three.
    const long pages = 100000;
    const std::string in = (folder / "plain_cards.pdf").string();
    std::ofstream(in, std::ios::binary) << qvbench::generated_document(pages, 242.65, 153.07);
    const measure plain = impose(in);
    std::cout << pages << " card pages without pictures: ours " << plain.seconds << " s, " << plain.peak_kb / 1024
              << " MB peak, " << plain.peak_own_kb / 1024 << " MB own (" << qvbench::own_kb_per_page(plain, pages)
              << " KB per input page)" << (plain.ok() ? "" : " (FAILED)") << "\n";
    fs::remove(in);
    fs::remove(qv::output_path(in, qv::single_suffix));
    return 0;
}
