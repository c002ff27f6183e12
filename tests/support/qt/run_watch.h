#pragma once
// Watches a window's event loop while a run works in it (worker_run.h): how
// often the loop turned then, and whether the run's control was ever enabled
// meanwhile. A run that held the window's thread leaves no turn.
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "ui/worker_run.h"

namespace qvtest {

class run_watch {
public:
    run_watch(QWidget* window, QWidget* control) : window_(window), control_(control)
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (!qv::run_works_in(window_))
                return;
            ++turns;
            control_enabled |= control_ && control_->isEnabled();
        });
        timer_.start();
    }

    int turns = 0;                // turns of the event loop while the run worked
    bool control_enabled = false; // the control was enabled at one of them

private:
    QPointer<QWidget> window_;
    QPointer<QWidget> control_;
    QTimer timer_;
};

} // namespace qvtest
