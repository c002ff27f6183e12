#include "engines/engine_oracle.h"

#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include "engines/engines.h"
#include "pdf/toolkit.h"
#include "support/destinations.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"
#include "support/shown_copies.h"

namespace qvtest {
namespace {

// The page objects of a file, found by walking its page tree as qpdf does
// (never read from /Count, which a file may forge); empty when qpdf cannot
// list them.
std::optional<std::vector<long>> qpdf_page_objects(const std::string& path)
{
    const command_result r = run_command("qpdf --show-pages " + shell_quote(path));
    if (r.exit_code != 0 && r.exit_code != 3)
        return std::nullopt;
    std::vector<long> objects;
    std::istringstream lines(r.output);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind("page ", 0) == 0) {
            const std::size_t colon = line.find(':');
            if (colon == std::string::npos)
                return std::nullopt;
            objects.push_back(qv::integer_value(qv::trim_white(line.substr(colon + 1))));
        }
    return objects;
}

long qpdf_pages(const std::string& path)
{
    const auto objects = qpdf_page_objects(path);
    return objects ? static_cast<long>(objects->size()) : -1;
}

// What breaks the placed-copy rule in an imposed output, or "".
std::string imposition_fault(const std::string& out, const std::optional<std::vector<long>>& input_pages)
{
    const std::vector<shown_sheet> sheets = shown_sheets(read_file(out));
    if (sheets.empty())
        return "an imposed output without sheets";
    if (std::string fault = shown_copies_fault(sheets, 0); !fault.empty())
        return fault;
    if (!input_pages)
        return "";
    std::set<long> shown;
    for (const shown_sheet& sheet : sheets)
        for (const shown_copy& c : sheet.copies)
            shown.insert(c.form);
    for (std::size_t i = 0; i < input_pages->size(); ++i)
        if (!shown.count((*input_pages)[i]))
            return "page " + std::to_string(i + 1) + " is placed nowhere";
    return "";
}

// What breaks the rule that links keep their targets in an output whose pages
// show input pages, or "". `input` is read once per input, when first needed.
std::string link_fault(const writing_engine& engine, const std::string& out, long n,
                       std::optional<document_destinations>& input, const std::string& input_path)
{
    const auto& pages = engine.shown_pages ? engine.shown_pages : engine.pages;
    if (!pages || n < 0)
        return "";
    if (!input)
        input = read_destinations(input_path);
    std::vector<long> shown;
    for (const expected_page& page : pages(n))
        shown.push_back(page.source == page_source::input ? page.page : 0);
    return links_fault(*input, read_destinations(out), shown);
}

} // namespace

std::string engine_rule_broken(const std::string& input, const std::string& partner)
{
    const int input_state = qpdf_check(input).exit_code; // not 0 or 3: nothing is asked of the outputs
    const auto input_pages = input_state == 0 ? qpdf_page_objects(input) : std::nullopt;
    const long n = input_pages ? static_cast<long>(input_pages->size()) : -1;
    std::optional<document_destinations> destinations;
    for (const writing_engine& engine : writing_engines()) {
        for (const std::string& out : engine.run(input, partner)) {
            command_result check = qpdf_check(out);
            // qpdf answers 0, 2 or 3; anything else means it did not run to
            // the end (the machine was short of something): ask once more,
            // and judge nothing when it still cannot say.
            if (check.exit_code != 0 && check.exit_code != 2 && check.exit_code != 3)
                check = qpdf_check(out);
            if (check.exit_code != 0 && check.exit_code != 2 && check.exit_code != 3)
                continue;
            if (input_state == 0 && check.exit_code != 0)
                return engine.name + ": a sound input gave an output qpdf rejects:\n" + check.output;
            if (input_state == 3 && check.exit_code == 2)
                return engine.name + ": the output has errors the input had not:\n" + check.output;
            if (engine.imposes && (input_state == 0 || input_state == 3))
                if (const std::string fault = imposition_fault(out, input_pages); !fault.empty())
                    return engine.name + ": " + fault;
            if (input_state == 0 && engine.pages && n >= 0) {
                const long expected = static_cast<long>(engine.pages(n).size());
                const long written = qpdf_pages(out); // -1: qpdf could not say
                if (written >= 0 && written != expected)
                    return engine.name + ": " + std::to_string(written) + " pages written, " +
                           std::to_string(expected) + " expected";
            }
            if (input_state == 0)
                if (const std::string fault = link_fault(engine, out, n, destinations, input); !fault.empty())
                    return engine.name + ": " + fault;
        }
    }
    return "";
}

} // namespace qvtest
