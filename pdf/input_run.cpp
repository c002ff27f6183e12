#include "pdf/input_run.h"

#include "pdf/dialogs.h"

namespace qv {

void run_each_input(pdf_writer& writer, const std::vector<std::string>& inputs, const std::string& idle_caption,
                    const std::function<void(std::size_t i, output_run& run)>& handle,
                    const std::function<void()>& input_done)
{
    output_run run(inputs);
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (inputs[i].empty())
            return;
        {
            // Messages raised while this input is in hand name it.
            const dialog_file_scope in_hand(inputs[i]);
            handle(i, run);
        }
        writer.progress().caption(idle_caption);
        writer.progress().progress_value(0, true);
        if (input_done)
            input_done();
        writer.blank();
    }
    writer.progress().file_name("");
    launch_output(run);
}

} // namespace qv
