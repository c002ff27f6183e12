#include "ui/action_progress.h"

#include <algorithm>
#include <climits>

#include <QLineEdit>
#include <QProgressBar>

#include "ui/action_button.h"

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
    file_field_->setText(QString::fromStdString(name));
    file_field_->repaint();
}

void action_progress::caption(const std::string& text)
{
    if (button_)
        button_->show_phase(text);
}

void action_progress::progress_maximum(long maximum)
{
    if (!button_)
        return;
    button_->progress()->setMaximum(bar_value(maximum));
    button_->progress()->show();
}

void action_progress::progress_value(long value, bool redraw)
{
    if (!button_)
        return;
    if (redraw)
        button_->show_progress(bar_value(value));
    else
        button_->progress()->setValue(bar_value(value));
}

void action_progress::hide_progress()
{
    if (!button_)
        return;
    button_->progress()->setValue(0);
    button_->progress()->hide();
}

} // namespace qv
