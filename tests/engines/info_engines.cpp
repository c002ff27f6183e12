#include "engines/engines.h"

#include "pdf/output.h"
#include "tools/info/info_reader.h"

namespace {

using namespace qvtest;

// The standard conversion, as the information window offers it: only for a
// document whose newest cross-reference section is a stream.
std::vector<std::string> run_conversion(const std::string& input, const std::string&)
{
    const engine_output out(qv::output_path(input, qv::std_suffix));
    qv::info_reader reader;
    if (!reader.read_input(input) || !reader.analyze() || !reader.newest_is_stream)
        return {};
    qv::output_run run({input});
    reader.write_pdf(run);
    return out.written();
}

const engine_registration conversion{
    {.name = "standard conversion", .run = run_conversion, .pages = input_pages, .for_classic_tables = false}};

} // namespace
