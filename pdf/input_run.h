#pragma once
// The frame of a run that writes one output per input: the inputs in order,
// an entry without a file ending the run where it stands, the window's
// caption and progress bar put back after every input, the reader emptied
// between inputs, messages naming the input in hand, the run's closing
// summary naming none, the file-name field emptied at the end and the last
// output of the run opened when the user asked for it.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "pdf/output.h"
#include "pdf/settings.h"
#include "pdf/writer.h"

namespace qv {

// Runs `pass`, the reading and writing of one input into `output`. When an
// input it reads is found cut short or changed meanwhile, the pass stops at
// that first sign: the output is dropped (an older file at its name stays),
// "Cannot read <name>." is the one message shown, and the answer is false.
bool run_reading_pass(pdf_output_state& output, const std::function<bool()>& pass);

// `handle` reads, analyses and writes input i (the path inputs[i]) through the
// run's output frame, as a reading pass (above), and answers whether it
// wrote the output. When the last input was written, `summary` gives the
// message that closes the run (it counts `run.written_count()`; the writer
// still holds that input's output).
// `input_done` is called after every input, written or not.
void run_each_input(pdf_writer& writer, const std::vector<std::string>& inputs, const std::string& idle_caption,
                    const std::function<bool(std::size_t i, output_run& run)>& handle,
                    const std::function<std::string(const output_run& run)>& summary,
                    const std::function<void()>& input_done = {}, bool open_when_done = settings().open_when_done);

// The run of a tool that draws over every page of each input (shapes,
// variable data): each input read, analysed for its pages and handed to
// `write`; a run of one input closes with "<output name> file created.", a
// run of several with "<what> added to <n> files." (n the outputs written).
void run_overlay_inputs(pdf_writer& writer, const std::vector<std::string>& inputs, const std::string& idle_caption,
                        const std::string& what, const std::function<bool(output_run& run)>& write,
                        const std::function<void()>& input_done = {}, bool open_when_done = settings().open_when_done);

} // namespace qv
