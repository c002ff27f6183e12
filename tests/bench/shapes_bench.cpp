// Timing of the shapes tool (not a test): a box filled with a two-stop
// gradient on every page of generated documents of 1,000 and 2,000 pages,
// beside qpdf copying the pages alone and qpdf laying a stamp over every page
// (the same job; the stamp is this tool's output on a blank page). Then one
// run on 100,000 pages in a child process: its time, peak memory and the
// memory it keeps beyond its start, without the mapped input, per input page.
#include <sys/resource.h>

#include <cstdio>
#include <string>

#include "bench/timing.h"
#include "pdf/settings.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"
#include "tools/shapes/shapes_writer.h"

using qvbench::best_time;

namespace {

qv::shapes::shape_settings gradient_box()
{
    qv::shapes::shape_settings f;
    f.lbc = qv::shapes::box_kind;
    f.p_x2 = "100";
    f.p_y2 = "50";
    f.stroke_col = "None";
    f.fill_col = "0 0 0 1";
    f.fill_opacity = "100";
    f.gradient_box = {{"0 0 0 1", ""}, {"0 1 1 0", ""}};
    f.linear = true;
    return f;
}

// One input through the writer; false when it wrote no sound output.
bool add_shapes(const std::string& input)
{
    qv::shapes::shapes_writer writer;
    writer.fields = gradient_box();
    qv::output_run run({input});
    return writer.prepare() && writer.read_input(input) && writer.analyze_shapes() && writer.write_pdf(run);
}

long peak_kilobytes(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main()
{
    qv::settings().supported_filters = qv::start_filters;
    qvtest::temp_dir dir;

    // The stamp for qpdf's overlay: this tool's output on one blank page of the same size.
    const std::string blank = dir.file("blank.pdf");
    qvtest::pdf_builder b;
    b.object(1, "<</Type /Catalog /Pages 2 0 R>>");
    b.object(2, "<</Type /Pages /Kids [3 0 R] /Count 1>>");
    b.object(3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 612 792]>>");
    b.write(blank);
    if (!add_shapes(blank)) {
        std::fprintf(stderr, "the stamp could not be written\n");
        return 1;
    }
    const std::string stamp = qvtest::shell_quote(dir.file("blank_shapes.pdf"));

    std::printf("%-8s %12s %18s %18s %12s\n", "pages", "shapes", "qpdf --pages", "qpdf --overlay", "ours/overlay");
    for (int pages : {1000, 2000}) {
        const std::string input = dir.file("in" + std::to_string(pages) + ".pdf");
        qvtest::pdf_builder::simple(pages).write(input);
        bool ok = true;
        const double ours = best_time([&] { ok = add_shapes(input) && ok; });
        const std::string output = dir.file("in" + std::to_string(pages) + "_shapes.pdf");
        if (!ok || qvtest::qpdf_check(output).exit_code != 0) {
            std::fprintf(stderr, "the shapes output of %d pages is not sound\n", pages);
            return 1;
        }
        const std::string quoted = qvtest::shell_quote(input);
        const double copy = best_time(
            [&] { qvtest::run_command("qpdf --empty --pages " + quoted + " -- " + qvtest::shell_quote(dir.file("c.pdf"))); });
        const double overlay = best_time([&] {
            qvtest::run_command("qpdf " + quoted + " --overlay " + stamp + " --repeat=1 -- " +
                                qvtest::shell_quote(dir.file("o.pdf")));
        });
        std::printf("%-8d %10.3f s %16.3f s %16.3f s %12.3f\n", pages, ours, copy, overlay, ours / overlay);
    }
    std::printf("peak memory: shapes %ld KB, qpdf %ld KB\n", peak_kilobytes(RUSAGE_SELF),
                peak_kilobytes(RUSAGE_CHILDREN));

    const int large = 100000;
    const std::string input = dir.file("in" + std::to_string(large) + ".pdf");
    qvtest::pdf_builder::simple(large).write(input);
    const qvbench::child_measure m = qvbench::in_child([&] { return add_shapes(input); });
    std::printf("%d pages: %.3f s, %.1f MB peak, %.1f MB own (%.3f KB per input page)%s\n", large, m.seconds,
                m.peak_kb / 1024.0, m.peak_own_kb / 1024.0, qvbench::own_kb_per_page(m, large),
                m.ok() ? "" : " (FAILED)");
    return m.ok() ? 0 : 1;
}
