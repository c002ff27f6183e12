/*
 * Runs each tool on real files with settings fixed in code, in place of what a user would type.
 * Each function fills a settings object or a writer's fields, then hands it with the input paths
 * to the tool's own run function. The objects are locals, so nothing carries over from one call to
 * the next except the files written.
 */
#include "syntax/tool_runs.h"

#include <filesystem>

#include "pdf/output.h"
#include "tools/blank/blank_pages.h"
#include "tools/combine/combine_engine.h"
#include "tools/idcards/idcard_run.h"
#include "tools/idcards/idcard_writer.h"
#include "tools/info/info_reader.h"
#include "tools/multiup/ups_writer.h"
#include "tools/shapes/shapes_writer.h"
#include "tools/variable_data/variable_writer.h"

namespace qvtest {

void run_shapes(const inputs& files, const std::function<void()>& input_done)
{
    qv::shapes::shapes_writer writer;
    writer.fields.lbc = qv::shapes::box_kind;
    writer.fields.p_x1 = "10";
    writer.fields.p_y1 = "10";
    writer.fields.p_x2 = "30";
    writer.fields.p_y2 = "20";
    writer.fields.fill_col = "0 1 0 0";
    qv::shapes::run_shapes(writer, files, input_done);
}

void run_variable(const inputs& files, const std::function<void()>& input_done)
{
    qv::variable::variable_job job;
    qv::variable::variable_row text;
    text.cells = {"Text", "10", "10", "Left", "0", "0", "4", "Hello", "1", "12", "0 0 0 1,0 0 0 1,.25,100,100"};
    job.rows = {text};
    qv::variable::variable_writer writer;
    qv::variable::run_variable_data(writer, job, files, input_done);
}

std::string run_variable_quantity(const std::string& file)
{
    qv::variable::variable_job job;
    qv::variable::variable_row row;
    row.cells = {"Text", "10", "-12", "Left", "15", "0", "4", "", "3", "12", "0 0 0 1,0 0 0 1,.25,100,100"};
    job.rows = {row};
    job.odd_even = qv::variable::page_choice::selected;
    job.pg_no = "1";
    job.pg_qty = "3";
    qv::variable::variable_writer writer;
    qv::variable::run_variable_data(writer, job, {file});
    // The path is worked out from the input's name, not reported by the run, so it comes back even
    // when nothing was written.
    return qv::output_path(file, qv::variable_suffix);
}

void run_ups(const inputs& files, const std::function<void()>& input_done)
{
    qv::multiup::ups_settings settings = qv::multiup::default_ups_settings();
    struct view_after_each : qv::multiup::ups_view {
        std::function<void()> done;
        void input_done() override
        {
            // The default argument is an empty std::function, and calling one throws
            // std::bad_function_call.
            if (done)
                done();
        }
    } view;
    view.done = input_done;
    qv::multiup::do_action(settings, files, view);
}

void run_idcards(const inputs& files, const std::function<void()>& input_done)
{
    qv::idcards::idcard_settings settings;
    settings.columns = settings.rows = "1";
    // Settings must be complete here: the writer is built from them next, and run_refusal judges
    // the same object.
    settings.duplex = false;
    qv::idcards::idcard_writer writer(settings);
    qv::do_action(writer, [&](qv::output_run& run) { return writer.write_pdf(run); }, files,
                  qv::idcards::run_refusal(settings), input_done);
}

void run_blank(const inputs& files, const std::function<void()>& input_done)
{
    qv::blank_pages_writer writer;
    writer.fields.vblanks = "1";
    writer.fields.vpage = "1";
    qv::run_blank_pages(writer, files, input_done);
}

void run_combine(qv::combine::combine_mode mode, const inputs& files)
{
    qv::combine::combine_settings settings;
    settings.mode = mode;
    // "/tmp/a/input.pdf" gives the row {"input.pdf", "/tmp/a/input.pdf"}, so files of one name in
    // two directories differ only in the second value.
    for (const std::string& file : files)
        settings.rows.push_back({std::filesystem::path(file).filename().string(), file});
    qv::combine::combine_view view;
    qv::combine::do_action(settings, view);
}

bool run_information(const std::string& file, bool convert)
{
    qv::info_reader reader;
    // The order matters: analyze works on what read_input loaded, and the first failure skips the
    // rest.
    if (!reader.read_input(file) || !reader.analyze() || !reader.input_whole())
        return false;
    if (!convert)
        return true;
    qv::output_run run({file});
    // If newest_is_stream is false, write_pdf is not called, so false can mean not converted as
    // well as failed.
    return reader.newest_is_stream && reader.write_pdf(run);
}

} // namespace qvtest
