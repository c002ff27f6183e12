#pragma once
// What a reader or writer shows while it works, drawn on a tool window's
// controls: the input's name in the window's file-name field, the phase on
// the action button's caption and the count on the progress bar inside it.
// Every change is drawn at once, since a run holds the main thread.
#include "pdf/reader.h"

class QLineEdit;

namespace qv {

class action_button;

class action_progress final : public reader_progress {
public:
    // Either control may be missing (nullptr): what would go there is dropped.
    action_progress(action_button* button, QLineEdit* file_field);

    void file_name(const std::string& name) override;
    void caption(const std::string& text) override;
    // A new maximum shows the progress bar.
    void progress_maximum(long maximum) override;
    void progress_value(long value, bool redraw) override;

    // The bar back at 0 and hidden, as at rest.
    void hide_progress();

private:
    action_button* button_;
    QLineEdit* file_field_;
};

} // namespace qv
