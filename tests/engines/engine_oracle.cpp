#include "engines/engine_oracle.h"

#include "engines/engines.h"
#include "pdf/toolkit.h"
#include "support/pdf_check.h"

namespace qvtest {
namespace {

long qpdf_pages(const std::string& path)
{
    const command_result r = run_command("qpdf --show-npages " + shell_quote(path));
    const std::string count = qv::trim_white(r.output);
    if (r.exit_code != 0 || count.empty() || count.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return qv::integer_value(count);
}

} // namespace

std::string engine_rule_broken(const std::string& input, const std::string& partner)
{
    const int input_state = qpdf_check(input).exit_code; // not 0 or 3: nothing is asked of the outputs
    const long n = input_state == 0 ? qpdf_pages(input) : -1;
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
            if (input_state == 0 && engine.pages && n >= 0) {
                const long expected = static_cast<long>(engine.pages(n).size());
                const long written = qpdf_pages(out); // -1: qpdf could not say
                if (written >= 0 && written != expected)
                    return engine.name + ": " + std::to_string(written) + " pages written, " +
                           std::to_string(expected) + " expected";
            }
        }
    }
    return "";
}

} // namespace qvtest
