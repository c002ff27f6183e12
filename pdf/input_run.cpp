/*
 * Runs a batch of inputs one after another, each as a guarded pass that yields an output or false.
 * The overlay variant only supplies callbacks to the general loop, which wraps every handler call
 * in the guarded pass. One output_run is shared by the whole batch, so the closing summary and the
 * final launch see what all passes did.
 */
#include "pdf/input_run.h"

#include "pdf/dialogs.h"
#include "pdf/number_text.h"

namespace qv {

bool run_reading_pass(pdf_output_state& output, const std::function<bool()>& pass)
{
    std::string lost;
    {
        const input_loss_stops stops;
        try {
            const bool done = pass();
            // A pass that gave up without a word about its lost input gets it now.
            if (!done)
                stop_if_input_lost();
            return done;
        } catch (const input_lost& e) {
            // The text is copied because the exception is gone once the handler ends, and the
            // message is shown only after the output is dropped and the guard's block is left.
            lost = e.what();
        }
        output.abandon();
    }
    show_message(lost);
    return false;
}

void run_each_input(pdf_writer& writer, const std::vector<std::string>& inputs, const std::string& idle_caption,
                    const std::function<bool(std::size_t i, output_run& run)>& handle,
                    const std::function<std::string(const output_run& run)>& summary,
                    const std::function<void()>& input_done, bool open_when_done)
{
    output_run run(inputs);
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        // Returns at once, skipping the launch below too: with "a", "", "c", only "a" is handled
        // and no summary appears.
        if (inputs[i].empty())
            return;
        // Stays false when the pass fails, so a failed last input means no summary even if earlier
        // ones were written.
        bool written = false;
        {
            // Messages raised while this input is in hand name it.
            const dialog_file_scope in_hand(inputs[i]);
            written = run_reading_pass(writer.output, [&] { return handle(i, run); });
        }
        // The summary speaks of the whole run, not of the last input.
        if (written && i + 1 == inputs.size())
            show_message(summary(run));
        writer.progress().caption(idle_caption);
        writer.progress().progress_value(0, true);
        if (input_done)
            input_done();
        writer.blank();
    }
    writer.progress().file_name("");
    launch_output(run, open_when_done);
}

void run_overlay_inputs(pdf_writer& writer, const std::vector<std::string>& inputs, const std::string& idle_caption,
                        const std::string& what, const std::function<bool(output_run& run)>& write,
                        const std::function<void()>& input_done, bool open_when_done)
{
    run_each_input(
        writer, inputs, idle_caption,
        [&](std::size_t i, output_run& run) {
            // The order matters: a failed read or analysis keeps write from being called.
            return writer.read_input(inputs[i]) && writer.analyze_shapes() && write(run);
        },
        [&](const output_run& run) {
            // The report counts the outputs actually written.
            if (inputs.size() > 1)
                return what + " added to " + integer_text(run.written_count()) + " files.";
            return file_name_of(writer.output.pdf_out) + " file created.";
        },
        input_done, open_when_done);
}

} // namespace qv
