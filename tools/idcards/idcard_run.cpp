/*
 * Shows a settings refusal and stops, or gives run_each_input a step that reads, analyses and
 * checks one input before passing it to the writer, and a function that words the closing summary.
 */
#include "tools/idcards/idcard_run.h"

#include "pdf/dialogs.h"
#include "pdf/input_run.h"
#include "pdf/number_text.h"
#include "pdf/toolkit.h"

namespace qv {

void do_action(pdf_writer& writer, const idcard_write_step& write_pdf, const std::vector<std::string>& inputs,
               const std::optional<std::string>& refusal, const std::function<void()>& input_done)
{
    if (refusal) {
        show_message(*refusal);
        return;
    }
    run_each_input(
        writer, inputs, "Impose ID Cards",
        [&](std::size_t i, output_run& run) {
            // The order matters: analyze runs only after a successful read. This step adds no
            // message of its own for either failure.
            if (!writer.read_input(inputs[i]) || !writer.analyze())
                return false;
            if (writer.state.diff_size) {
                show_message("Cannot impose file with different page sizes.");
                return false;
            }
            return write_pdf(run);
        },
        [&](const output_run& run) {
            // The summary counts the outputs actually written.
            if (inputs.size() == 1)
                return "Single Copy " + file_name_of(writer.output.pdf_out) + " file created.";
            return integer_text(run.written_count()) + " files imposed for single copy.";
        },
        input_done);
}

} // namespace qv
