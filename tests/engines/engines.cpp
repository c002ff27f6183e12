/*
 * Gathers the engines that registration objects add during static initialization and hands them to
 * the tests sorted by name, once all have registered.
 */
#include "engines/engines.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <system_error>
#include <utility>

namespace qvtest {
namespace {

std::vector<writing_engine>& registry()
{
    // Built on first call, so registrations in other source files work whatever order their
    // constants are initialized in.
    static std::vector<writing_engine> engines;
    return engines;
}

} // namespace

const std::vector<writing_engine>& writing_engines()
{
    // Registration order follows link order; sorted, runs are repeatable.
    static const bool sorted = [] {
        std::sort(registry().begin(), registry().end(),
                  [](const writing_engine& a, const writing_engine& b) { return a.name < b.name; });
        return true;
    }();
    (void)sorted;
    return registry();
}

void PrintTo(const engine_param& p, std::ostream* out) { *out << p.engine->name; }

std::vector<engine_param> every_engine()
{
    std::vector<engine_param> params;
    // The parameters point into the registry's vector; an engine registered after this could
    // reallocate it and leave them dangling.
    for (const writing_engine& e : writing_engines())
        params.push_back({&e});
    return params;
}

engine_registration::engine_registration(writing_engine engine) { registry().push_back(std::move(engine)); }

engine_output::engine_output(std::string path) : path_(std::move(path))
{
    // Passing an error code keeps a failed removal from throwing.
    std::error_code ec;
    std::filesystem::remove(path_, ec);
}

std::vector<std::string> engine_output::written() const
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path_, ec) ? std::vector<std::string>{path_} : std::vector<std::string>{};
}

std::vector<expected_page> input_pages(long n)
{
    std::vector<expected_page> pages;
    // With n = 2 this gives pages 1 and 2; zero or a negative n gives none.
    for (long k = 1; k <= n; ++k)
        pages.push_back({page_source::input, k});
    return pages;
}

} // namespace qvtest
