#pragma once
// A tool's own run view (a reader_progress with the tool's extra calls) drawn
// on the window's action button and file-name field; the tool's window view
// derives from action_view<its view> and adds only its own calls.
#include <string>

#include "ui/action_progress.h"

namespace qv {

template <class View>
class action_view : public View {
public:
    action_view(action_button* button, QLineEdit* file_field) : progress_(button, file_field) {}

    void file_name(const std::string& name) override { progress_.file_name(name); }
    void caption(const std::string& text) override { progress_.caption(text); }
    void progress_maximum(long maximum) override { progress_.progress_maximum(maximum); }
    void progress_value(long value, bool redraw) override { progress_.progress_value(value, redraw); }

    // The bar back at 0 and hidden, as at rest.
    void hide_progress() { progress_.hide_progress(); }

private:
    action_progress progress_;
};

} // namespace qv
