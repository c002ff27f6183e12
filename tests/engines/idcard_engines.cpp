#include "engines/engines.h"

#include "pdf/output.h"
#include "pdf/settings.h"
#include "tools/idcards/idcard_writer.h"

namespace {

using namespace qvtest;

// One card a side (no blanks question), with cut marks, folds and a job
// description; and the earlier writer of the same document on a turned sheet.
qv::idcards::idcard_settings card_settings()
{
    qv::idcards::idcard_settings s;
    s.columns = s.rows = "1";
    s.duplex = false;
    s.fold_h = "1";
    s.job_desc = "[filename] [page] [pageof]";
    return s;
}

std::vector<std::string> run_idcards(const std::string& input, bool earlier)
{
    const engine_output out(qv::output_path(input, qv::single_suffix));
    // The filters the main menu supports when the suite starts: the cards are page forms.
    qv::settings().supported_filters = qv::start_filters;
    qv::idcards::idcard_settings settings = card_settings();
    if (earlier)
        settings.plate_names = "";
    qv::idcards::idcard_writer writer(settings);
    qv::output_run run({input});
    if (writer.read_input(input) && writer.analyze() && !writer.state.diff_size)
        earlier ? writer.write_pdf_old(run) : writer.write_pdf(run);
    return out.written();
}

const engine_registration idcards{
    {.name = "ID cards",
     .run = [](const std::string& input, const std::string&) { return run_idcards(input, false); },
     .imposes = true}};
const engine_registration earlier_idcards{
    {.name = "ID cards, earlier writer",
     .run = [](const std::string& input, const std::string&) { return run_idcards(input, true); },
     .imposes = true}};

} // namespace
