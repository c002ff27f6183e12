#pragma once
// Holds each run started while it lives on its worker (worker_run.h) at a
// known point, and looks at the window from the windows' thread while the
// run stands there: the look is a turn of the window's event loop during the
// run, and what it sees does not depend on how fast the machine is. The run
// goes on when the look returns.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include <QTimer>

#include "ui/worker_run.h"

namespace qvtest {

class held_run {
public:
    enum class point {
        start,   // before the run's work begins
        progress // at the first progress value above 0 its engine reports
    };

    explicit held_run(std::function<void()> look, point at = point::start) : look_(std::move(look)), at_(at)
    {
        qv::set_run_hold([this](long progress) { pass(progress); });
        // The look runs from a timer of the window's thread, as a user's input
        // arrives, not from inside the delivery of a posted call: what the
        // window's thread receives meanwhile reaches the window as it does
        // for a user. The interval only spaces the checks.
        QObject::connect(&poll_, &QTimer::timeout, [this] { look_if_held(); });
        poll_.start(2);
    }
    ~held_run() { qv::set_run_hold({}); }
    held_run(const held_run&) = delete;
    held_run& operator=(const held_run&) = delete;

    int looks = 0; // runs looked at

private:
    // On the window's thread.
    void look_if_held()
    {
        {
            const std::lock_guard lock(mutex_);
            if (!holding_)
                return;
        }
        poll_.stop();
        look_();
        ++looks;
        poll_.start();
        const std::lock_guard lock(mutex_);
        holding_ = false;
        changed_.notify_all();
    }

    // On the worker.
    void pass(long progress)
    {
        if (progress < 0)
            held_this_run_ = false;
        const bool here = at_ == point::start ? progress < 0 : progress > 0;
        if (held_this_run_ || !here)
            return;
        held_this_run_ = true;
        std::unique_lock lock(mutex_);
        holding_ = true;
        // A window thread that never looks (a run that holds it) leaves the
        // run held; a minute's guard lets it go on, unlooked, so the test fails
        // instead of hanging.
        if (!changed_.wait_for(lock, std::chrono::minutes(1), [this] { return !holding_; }))
            holding_ = false;
    }

    std::function<void()> look_;
    point at_;
    bool held_this_run_ = false; // the worker's own
    std::mutex mutex_;
    std::condition_variable changed_;
    bool holding_ = false; // a run stands at the hold
    QTimer poll_;
};

} // namespace qvtest
