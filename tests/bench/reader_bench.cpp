// Timing of the analysis pass on generated documents with object streams (not
// a test): the time should grow linearly with the size of the document. qpdf
// and pdfinfo are timed on the same files for comparison.
#include <cstdio>
#include <string>

#include "bench/timing.h"
#include "pdf/reader.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"

using qvbench::best_time;

int main()
{
    qvtest::temp_dir dir;
    std::printf("%8s %12s %10s %12s %14s %12s\n", "pages", "bytes", "analyze s", "per page us", "qpdf npages s",
                "pdfinfo s");
    for (const int pages : {20000, 40000}) {
        const std::string plain = dir.file("plain.pdf");
        const std::string packed = dir.file("packed_" + std::to_string(pages) + ".pdf");
        qvtest::pdf_builder::simple(pages).write(plain);
        if (!qvtest::qpdf_convert(plain, packed, "--object-streams=generate")) {
            std::fprintf(stderr, "qpdf could not convert the document\n");
            return 1;
        }
        const std::string bytes = qvtest::read_file(packed);
        std::size_t found = 0;
        const double analyze = best_time([&] {
            qv::pdf_reader reader;
            reader.state.mb = bytes;
            reader.analyze();
            found = reader.state.pages.size();
        });
        if (found != static_cast<std::size_t>(pages)) {
            std::fprintf(stderr, "read %zu pages of %d\n", found, pages);
            return 1;
        }
        const std::string quoted = qvtest::shell_quote(packed);
        const double npages = best_time([&] { qvtest::run_command("qpdf --show-npages " + quoted); });
        const double info =
            best_time([&] { qvtest::run_command("pdfinfo -l " + std::to_string(pages) + " " + quoted); });
        std::printf("%8d %12zu %10.3f %12.2f %14.3f %12.3f\n", pages, bytes.size(), analyze, analyze / pages * 1e6,
                    npages, info);
    }
    return 0;
}
