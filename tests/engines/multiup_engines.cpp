#include "engines/engines.h"

#include "pdf/output.h"
#include "pdf/settings.h"
#include "tools/multiup/ups_writer.h"

namespace {

using namespace qvtest;

// The multiple-up run as a freshly opened window starts it (step and repeat
// with cut marks), with `choose` setting the printing method.
template <class Choose>
std::vector<std::string> run_ups(const std::string& input, Choose choose)
{
    const engine_output front(qv::output_path(input, qv::ups_suffix));
    const engine_output back(qv::output_path(input, qv::back_ups_suffix));
    // The filters the main menu supports when the suite starts: the sheets draw page forms.
    qv::settings().supported_filters = qv::start_filters;
    qv::multiup::ups_settings settings = qv::multiup::default_ups_settings();
    choose(settings);
    qv::multiup::ups_view view;
    qv::multiup::do_action(settings, {input}, view, [] { return std::string("05-03-2026"); });
    std::vector<std::string> written = front.written();
    for (const std::string& path : back.written())
        written.push_back(path);
    return written;
}

const engine_registration step_repeat{{
    .name = "multiple up",
    .run = [](const std::string& input,
              const std::string&) { return run_ups(input, [](qv::multiup::ups_settings&) {}); },
    .imposes = true,
}};

// A mixed layout with strips and its back sides, described.
const engine_registration mixed_back{{
    .name = "multiple up mixed with back sides",
    .run =
        [](const std::string& input, const std::string&) {
            return run_ups(input, [](qv::multiup::ups_settings& s) {
                s.auto_rotate = false;
                s.mixed = true;
                s.back_side = true;
                s.back_side_enabled = true;
                s.job_desc = "[filename] [page] [date]";
            });
        },
    .imposes = true,
}};

// Work and tumble and work and turn (quarter-turned pages where they hold
// more) with a job description; both refuse a document of odd page count.
bool even(long n)
{
    return n % 2 == 0;
}

const engine_registration tumble{{
    .name = "multiple up work and tumble",
    .run =
        [](const std::string& input, const std::string&) {
            return run_ups(input, [](qv::multiup::ups_settings& s) {
                s.tumble = true;
                s.job_desc = "[filename] [page]";
            });
        },
    .writes_for = even,
    .imposes = true,
}};

const engine_registration turn{{
    .name = "multiple up work and turn",
    .run =
        [](const std::string& input, const std::string&) {
            return run_ups(input, [](qv::multiup::ups_settings& s) {
                s.turn = true;
                s.fill_blanks = true;
            });
        },
    .writes_for = even,
    .imposes = true,
}};

} // namespace
