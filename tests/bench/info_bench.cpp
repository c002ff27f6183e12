// Timing of the information tool (not a test): its analysis pass and the
// standard conversion on a generated 20,000-page document with object
// streams, beside pdfinfo listing every page and qpdf writing the same
// document without object streams.
#include <cstdio>
#include <string>

#include "bench/timing.h"
#include "pdf/settings.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"
#include "tools/info/info_reader.h"

using qvbench::best_time;

// Builds the document once, then times four jobs on the packed copy; a failed conversion, analysis
// or output check returns 1 before any figure is printed.
int main()
{
    constexpr int pages = 20000;
    qv::settings().pref_unit = "mm";
    qvtest::temp_dir dir;
    const std::string plain = dir.file("plain.pdf");
    const std::string packed = dir.file("packed.pdf");
    qvtest::pdf_builder::simple(pages).write(plain);
    // The builder's file serves only as qpdf's input here; everything timed below reads the packed
    // copy.
    if (!qvtest::qpdf_convert(plain, packed, "--object-streams=generate")) {
        std::fprintf(stderr, "qpdf could not convert the document\n");
        return 1;
    }

    qv::info_reader reader;
    bool ok = true;
    const double analyze = best_time([&] {
        // With ok last, the pass runs in full even after an earlier failure, and one failed run
        // keeps ok false for good.
        ok = reader.read_input(packed) && reader.analyze() && ok;
    });
    // A pass that stopped early would look fast, so its time counts only with all 20,000 pages
    // read and newest_is_stream set.
    if (!ok || reader.state.pages.size() != static_cast<std::size_t>(pages) || !reader.newest_is_stream) {
        std::fprintf(stderr, "the analysis read %zu pages of %d\n", reader.state.pages.size(), pages);
        return 1;
    }
    // This reuses the reader as the analysis left it, so it must come second, and its time
    // excludes reading and analysing.
    const double convert = best_time([&] {
        qv::output_run run({packed});
        ok = reader.write_pdf(run) && ok;
    });
    // The qpdf check stays outside the timed lambda, so it adds nothing to the conversion's
    // figure.
    if (!ok || qvtest::qpdf_check(reader.output.pdf_out).exit_code != 0) {
        std::fprintf(stderr, "the conversion failed\n");
        return 1;
    }

    const std::string quoted = qvtest::shell_quote(packed);
    const double info = best_time([&] { qvtest::run_command("pdfinfo -f 1 -l " + std::to_string(pages) + " " + quoted); });
    const double qpdf = best_time([&] {
        qvtest::run_command("qpdf --object-streams=disable " + quoted + " " + qvtest::shell_quote(dir.file("qpdf.pdf")));
    });
    std::printf("%d pages, %zu bytes with object streams\n", pages, reader.state.mb.size());
    std::printf("%-44s %8.3f s\n", "information pass (read and analyse)", analyze);
    std::printf("%-44s %8.3f s\n", "standard conversion", convert);
    std::printf("%-44s %8.3f s\n", "pdfinfo -f 1 -l 20000", info);
    std::printf("%-44s %8.3f s\n", "qpdf --object-streams=disable", qpdf);
    return 0;
}
