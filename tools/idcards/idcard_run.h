#pragma once
// The ID-card tool's run over its inputs, without a window: each input is
// read and analysed, refused when its pages differ in size, and handed to the
// writer, which writes "<name>_single.pdf" beside it. What the window shows
// meanwhile (the input's name, the phase captions, the progress bar) goes
// through the writer's reader_progress; messages through the dialog service.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pdf/output.h"
#include "pdf/writer.h"

namespace qv {

// The writer's step for the analysed input in hand: writes its output through
// the run's output frame and answers true, or shows why and answers false.
using idcard_write_step = std::function<bool(output_run&)>;

// The run. A `refusal` (the settings' own check: Auto Sheet Size without both
// counts, a mark colour that is no colour) is shown and nothing is read.
// After every input, written or not, `input_done` puts the window's
// caption and progress bar back. The summary counts the outputs written and
// is shown when the last input was written; the last output of the run is
// opened when the user asked for it.
void do_action(pdf_writer& writer, const idcard_write_step& write_pdf, const std::vector<std::string>& inputs,
               const std::optional<std::string>& refusal, const std::function<void()>& input_done = {});

} // namespace qv
