#include "engines/engines.h"

#include "pdf/output.h"
#include "pdf/settings.h"
#include "tools/variable_data/variable_writer.h"

namespace {

using namespace qvtest;

// A numbered text row with a gradient, a stroked text row and a barcode, on
// every page, with the outline carried over.
std::vector<std::string> run_variable_engine(const std::string& input, bool quantity)
{
    const engine_output out(qv::output_path(input, qv::variable_suffix));
    // The filters the shell lists at start: page forms decode their contents.
    qv::settings().supported_filters = qv::start_filters;
    qv::variable::variable_job job;
    using row = qv::variable::variable_row;
    row text;
    text.cells = {"Text", "10", "-12", "Left", "15", "0", "4", "(x) \\|two", "3", "12+0.5",
                  "linear@1%radial@0%ang_menu@1%ang_rad@90%gradient_box@1 0 0 0*$0 1 0 0*%text_col@None%"
                  "stroke_col@0 0 0 1%stroke_width@.25%fill_opacity@80%stroke_opacity@100"};
    row stroked;
    stroked.cells = {"Text", "", "", "Centre", "0", "2C", "4", "", "6", "20", "None,0 1 1 0,.5,100,50"};
    row code;
    code.cells = {"Code 128", "-5", "5", "Right", "90", "40", "12", "QV-1234", "1", "8",
                  "0 0 0 1,0 0 0 1,.25,100,100"};
    job.rows = {text, stroked, code};
    job.prefix_text = "No. ";
    job.num_start = "7";
    job.digits = "3";
    job.of_pages = true;
    if (quantity) {
        job.odd_even = qv::variable::page_choice::selected;
        job.pg_no = "1";
        job.pg_qty = "3";
    }
    qv::variable::variable_writer writer;
    qv::variable::run_variable_data(writer, job, {input});
    return out.written();
}

const engine_registration variable{{.name = "variable data",
                                     .run = [](const std::string& input,
                                               const std::string&) { return run_variable_engine(input, false); },
                                     .shown_pages = input_pages}};

// Three pages made from the first: the page shown three times, each with its
// own annotations, its widgets joined to their fields.
const engine_registration variable_quantity{
    {.name = "variable data quantity",
     .run = [](const std::string& input, const std::string&) { return run_variable_engine(input, true); },
     .shown_pages = [](long) { return std::vector<expected_page>(3, {page_source::input, 1}); }}};

} // namespace
