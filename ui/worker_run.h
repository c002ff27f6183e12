#pragma once
// A tool's run works on a worker thread while its window's event loop goes
// on: the window repaints, its help and the other windows stay usable, and
// the window's action button and settings controls are disabled until the
// run ends, so no second run starts and no setting changes under a run.
// What the run shows goes back to the window's thread: progress is posted
// there without waiting; messages, questions and the window's own steps are
// done there while the worker waits for them, so they stay in order and
// stand over their window. One run works at a time.
#include <functional>

class QObject;
class QWidget;

namespace qv {

// Runs `work` on a worker thread and returns when it has ended; the event
// loop turns meanwhile. Called on the window's thread (the run's messages
// stand over `window`, in the dialog context of the caller). An exception of
// the work is thrown again here. A run asked for while another works waits
// for that one to end first.
void run_on_worker(QWidget* window, const std::function<void()>& work);

// True while a run works; run_works_in: a run of that window.
bool run_working();
bool run_works_in(const QWidget* window);

// Turns the event loop until no run works.
void wait_for_run_end();

// True on the thread the windows live on.
bool on_window_thread();

// Calls `call` on the windows' thread and waits for it; on that thread it
// calls at once. An exception of the call is thrown again in the caller.
void call_on_window_thread(const std::function<void()>& call);

// One of the window's own steps in the middle of a run (a record the writer
// changed goes back to the controls): done on the windows' thread with the
// controls the run disabled enabled again for its time, so the step reads
// and sets their real state.
void window_step(const std::function<void()>& step);

// Posts `call` to the thread of `context` without waiting; on that thread it
// calls at once. Nothing is called when the context is gone by then.
void post_to_window_thread(QObject* context, std::function<void()> call);

// A place where tests hold a run: the worker passes it at the run's start
// (progress -1) and at each progress value its engine reports through its
// window's view (action_progress), so a test can keep the run standing at a
// known point on a latch of its own and look at the window meanwhile, with
// no clock. Set between runs, on the windows' thread; empty (the default)
// holds nothing.
void set_run_hold(std::function<void(long progress)> hold);
// Called on a run's worker at those points.
void pass_run_hold(long progress);

} // namespace qv
