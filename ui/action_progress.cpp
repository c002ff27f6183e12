#include "ui/action_progress.h"

#include <algorithm>
#include <climits>

#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>

#include "ui/action_button.h"
#include "ui/worker_run.h"

namespace qv {
namespace {

int bar_value(long value) { return static_cast<int>(std::clamp(value, 0L, static_cast<long>(INT_MAX))); }

} // namespace

action_progress::action_progress(action_button* button, QLineEdit* file_field)
    : button_(button), file_field_(file_field)
{
}

void action_progress::file_name(const std::string& name)
{
    if (!file_field_)
        return;
    post_to_window_thread(file_field_, [field = QPointer<QLineEdit>(file_field_), text = QString::fromStdString(name)] {
        field->setText(text);
        field->repaint();
    });
}

void action_progress::caption(const std::string& text)
{
    if (!button_)
        return;
    post_to_window_thread(button_, [button = QPointer<action_button>(button_), text] { button->show_phase(text); });
}

void action_progress::progress_maximum(long maximum)
{
    if (!button_)
        return;
    // A value posted before this maximum may already be the newest one, read
    // while the older maximum stood and so refused by the bar: it is shown again.
    post_to_window_thread(button_, [button = QPointer<action_button>(button_), maximum, newest = newest_] {
        button->progress()->setMaximum(bar_value(maximum));
        button->progress()->setValue(bar_value(newest->value));
        button->progress()->show();
    });
}

void action_progress::progress_value(long value, bool redraw)
{
    if (!button_)
        return;
    if (on_window_thread()) {
        if (redraw)
            button_->show_progress(bar_value(value));
        else
            button_->progress()->setValue(bar_value(value));
        return;
    }
    // One posted call at a time shows the newest value: a run of many pages
    // does not fill the window's queue with values nobody sees.
    newest_->value = value;
    if (!newest_->posted.exchange(true))
        post_to_window_thread(button_, [button = QPointer<action_button>(button_), newest = newest_] {
            newest->posted = false;
            button->show_progress(bar_value(newest->value));
        });
    pass_run_hold(value);
}

void action_progress::hide_progress()
{
    if (!button_)
        return;
    post_to_window_thread(button_, [button = QPointer<action_button>(button_), newest = newest_] {
        button->progress()->setValue(0);
        button->progress()->hide();
    });
}

} // namespace qv
