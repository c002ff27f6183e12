/*
 * Builds small PDFs on disk for the combine tests and reads page sizes and rotations back through
 * pdfinfo. Each fixture kind starts from plain numbered objects, which are written as they are,
 * updated or converted by qpdf. The sizes written for a kind and the list expected for it are kept
 * in two separate functions, so a change to one needs the same change in the other. A run's
 * settings are made from the paths, in the order given.
 */
#include "combine_fixtures.h"

#include <cmath>
#include <filesystem>

#include "pdf/text_utils.h"
#include "pdf/toolkit.h"
#include "support/page_fixtures.h"
#include "support/pdf_update.h"
#include "support/pdf_check.h"

namespace combinetest {

using qvtest::pdf_builder;

pdf_builder sized_document(const std::vector<page_size>& sizes)
{
    pdf_builder b;
    b.object(1, "<</Type /Catalog /Pages 2 0 R>>");
    std::string kids;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        // Page i is object 3 + 2i and its content the next one, so the second page is object 5
        // with content 6. Tests that replace page 2 count on these numbers.
        const int page = 3 + 2 * static_cast<int>(i);
        const auto [w, h] = sizes[i];
        kids += std::to_string(page) + " 0 R ";
        b.object(page, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(w) + " " + std::to_string(h) +
                           "] /Contents " + std::to_string(page + 1) + " 0 R /Resources <<>>>>");
        b.stream(page + 1, "", qvtest::page_marks(0, 0, w, h));
    }
    b.object(2, "<</Type /Pages /Kids [" + kids + "] /Count " + std::to_string(sizes.size()) + ">>");
    return b;
}

std::string write_fixture(const std::string& folder, const std::string& kind)
{
    const std::string path = folder + "/" + kind + ".pdf";
    if (kind == "classic") {
        sized_document({{200, 300}, {210, 310}}).write(path);
    } else if (kind == "incremental") {
        const std::string base = sized_document({{220, 320}, {230, 330}}).build();
        // Object 5 is the second page: the update turns its 230 x 330 into 240 x 340, so a reader
        // that misses the update shows the old size.
        qvtest::write_file(path, qvtest::append_update(
                                     base, {{5, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 240 340] /Contents 6 0 R>>"}}));
    } else if (kind == "objstm") {
        const std::string plain = folder + "/objstm-plain.tmp";
        sized_document({{250, 350}, {260, 360}}).write(plain);
        qvtest::qpdf_convert(plain, path, "--object-streams=generate");
        std::filesystem::remove(plain);
    } else if (kind == "inherited") {
        pdf_builder b;
        b.object(1, "<</Type /Catalog /Pages 2 0 R>>");
        // /Count is 3, not 2, because it counts the pages below the nested node 4. Page 3 takes
        // 270 x 370 from here; page 5 takes 280 x 380 and the rotation from node 4; page 6 has its
        // own box but still inherits the 90 degrees.
        b.object(2, "<</Type /Pages /Kids [3 0 R 4 0 R] /Count 3 /MediaBox [0 0 270 370] "
                    "/Resources <</XObject <</Fm 10 0 R>>>>>>");
        b.object(3, "<</Type /Page /Parent 2 0 R /Contents 11 0 R>>");
        b.object(4, "<</Type /Pages /Parent 2 0 R /Kids [5 0 R 6 0 R] /Count 2 /MediaBox [0 0 280 380] /Rotate 90>>");
        b.object(5, "<</Type /Page /Parent 4 0 R /Contents 11 0 R>>");
        b.object(6, "<</Type /Page /Parent 4 0 R /MediaBox [0 0 290 390] /Contents 11 0 R>>");
        b.stream(10, "/Type /XObject /Subtype /Form /BBox [0 0 290 390]", qvtest::page_marks(0, 0, 270, 370));
        b.stream(11, "", "/Fm Do");
        b.write(path);
    }
    return path;
}

std::vector<page_info> fixture_pages(const std::string& kind)
{
    if (kind == "classic")
        return {{200, 300, 0}, {210, 310, 0}};
    if (kind == "incremental")
        return {{220, 320, 0}, {240, 340, 0}};
    if (kind == "objstm")
        return {{250, 350, 0}, {260, 360, 0}};
    return {{270, 370, 0}, {280, 380, 90}, {290, 390, 90}};
}

std::vector<page_info> pages_of(const std::string& path)
{
    // Without a page range pdfinfo reports one size only; the high last page is cut to the real
    // count.
    const auto r = qvtest::run_command("pdfinfo -f 1 -l 100000 " + qvtest::shell_quote(path));
    std::vector<page_info> pages;
    if (r.exit_code != 0)
        return pages;
    auto number_after = [](const std::string& line, std::size_t at) {
        return static_cast<int>(std::lround(qv::number_value(std::string_view(line).substr(at))));
    };
    for (const std::string& line : qv::split_lines(r.output)) {
        if (line.rfind("Page ", 0) != 0)
            continue;
        // In "Page    1 size: 200 x 300 pts" the match starts at the blank before "size:", so 7
        // more characters reach 200, and 3 past the start of " x " reach 300.
        if (const std::size_t size = line.find(" size: "); size != std::string::npos) {
            const std::size_t by = line.find(" x ", size);
            pages.push_back({number_after(line, size + 7), number_after(line, by + 3), 0});
        } else if (const std::size_t rot = line.find(" rot: "); rot != std::string::npos && !pages.empty()) {
            pages.back().rotation = number_after(line, rot + 6);
        }
    }
    return pages;
}

qv::combine::combine_settings listed(const std::vector<std::string>& paths, qv::combine::combine_mode mode)
{
    qv::combine::combine_settings s;
    for (const std::string& path : paths)
        s.rows.push_back({std::filesystem::path(path).filename().string(), path});
    s.mode = mode;
    return s;
}

} // namespace combinetest
