/*
 * Registers the combine tool once for each of four modes, all going through run_combine, which
 * fills a two-row job and returns what was written. A plain run pairs the input with itself or
 * with the one-page partner, while run_after puts an earlier output in the first row and the input
 * in the second. Each pages function lists the order expected from a plain run on an input of n
 * pages.
 */
#include "engines/engines.h"

#include <filesystem>

#include "pdf/output.h"
#include "tools/combine/combine_engine.h"

namespace {

using namespace qvtest;
using qv::combine::combine_mode;

std::vector<std::string> run_combine(combine_mode mode, const std::string& first, const std::string& second)
{
    // The output path derives from the first file alone, so in run_after the result is looked for
    // under the earlier output's name, not the input's.
    const engine_output out(qv::output_path(first, qv::combined_suffix));
    qv::combine::combine_settings settings;
    settings.mode = mode;
    namespace fs = std::filesystem;
    // Row order matters: the first row leads in plain mode, gives the odd pages in odd_even, and
    // the second row is the "last" file of each_with_last.
    settings.rows = {{fs::path(first).filename().string(), first}, {fs::path(second).filename().string(), second}};
    qv::combine::combine_view view;
    qv::combine::do_action(settings, view);
    return out.written();
}

// The input joined with itself.
const engine_registration plain{{
    .name = "combine",
    .run = [](const std::string& input, const std::string&) { return run_combine(combine_mode::plain, input, input); },
    .run_after = [](const std::string& earlier,
                    const std::string& input) { return run_combine(combine_mode::plain, earlier, input); },
    .pages =
        [](long n) {
            // For n = 2 the list is 1, 2, 1, 2: the whole input, then the whole input again.
            std::vector<expected_page> pages = input_pages(n);
            for (long k = 1; k <= n; ++k)
                pages.push_back({page_source::input, k});
            return pages;
        },
}};

// The input with itself as odd and even pages: each page twice.
const engine_registration odd_even{{
    .name = "combine odd and even",
    .run = [](const std::string& input,
              const std::string&) { return run_combine(combine_mode::odd_even, input, input); },
    .run_after = [](const std::string& earlier,
                    const std::string& input) { return run_combine(combine_mode::odd_even, earlier, input); },
    .pages =
        [](long n) {
            std::vector<expected_page> pages;
            // Both rows are the same file, so page k is taken once as the odd and once as the even
            // page: n = 2 gives 1, 1, 2, 2.
            for (long k = 1; k <= n; ++k) {
                pages.push_back({page_source::input, k});
                pages.push_back({page_source::input, k});
            }
            return pages;
        },
    // A first file without pages has nothing to alternate with: a message, nothing written.
    .writes_for = [](long n) { return n > 0; },
}};

// The one-page partner follows every page of the input.
const engine_registration interleave{{
    .name = "combine interleaved",
    .run = [](const std::string& input,
              const std::string& partner) { return run_combine(combine_mode::interleave, input, partner); },
    .run_after = [](const std::string& earlier,
                    const std::string& input) { return run_combine(combine_mode::interleave, earlier, input); },
    .pages =
        [](long n) {
            std::vector<expected_page> pages;
            for (long k = 1; k <= n; ++k) {
                pages.push_back({page_source::input, k});
                // The partner's page number stays 1 because its single page is used again after
                // each input page: n = 2 gives input 1, partner 1, input 2, partner 1.
                pages.push_back({page_source::partner, 1});
            }
            return pages;
        },
    // A first file without pages has none to interleave with: a message, nothing written.
    .writes_for = [](long n) { return n > 0; },
}};

// With two rows, the input is the only file to join with the last one, so one result is expected:
// for n = 3, input pages 1, 2, 3 and then the partner's page.
const engine_registration each_with_last{{
    .name = "combine each with the last",
    .run = [](const std::string& input,
              const std::string& partner) { return run_combine(combine_mode::each_with_last, input, partner); },
    .run_after = [](const std::string& earlier,
                    const std::string& input) { return run_combine(combine_mode::each_with_last, earlier, input); },
    .pages =
        [](long n) {
            std::vector<expected_page> pages = input_pages(n);
            pages.push_back({page_source::partner, 1});
            return pages;
        },
}};

} // namespace
