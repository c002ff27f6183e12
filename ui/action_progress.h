#pragma once
// What a reader or writer shows while it works, drawn on a tool window's
// controls: the input's name in the window's file-name field, the phase on
// the action button's caption and the count on the progress bar inside it.
// On the windows' thread every change is drawn at once; from a run's worker
// it is posted to that thread, and of a quick series of progress values
// only the newest is drawn.
#include <atomic>
#include <memory>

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
    struct newest_value {
        std::atomic<long> value{0};
        std::atomic<bool> posted{false};
    };

    action_button* button_;
    QLineEdit* file_field_;
    std::shared_ptr<newest_value> newest_ = std::make_shared<newest_value>();
};

} // namespace qv
