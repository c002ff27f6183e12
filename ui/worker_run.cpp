#include "ui/worker_run.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QProgressBar>
#include <QThread>
#include <exception>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "pdf/dialogs.h"
#include "ui/tool_window.h"

namespace qv {
namespace {

// Every box and dialog a worker asks for is shown by the windows' thread
// through the service that was in use when the run started.
class forwarding_dialogs final : public dialog_service {
public:
    explicit forwarding_dialogs(dialog_service& target) : target_(target) {}

    void message(const std::string& text, const dialog_context& context) override
    {
        call_on_window_thread([&] { target_.message(text, context); });
    }
    bool ask_yes_no(const std::string& question, const dialog_context& context) override
    {
        bool yes = false;
        call_on_window_thread([&] { yes = target_.ask_yes_no(question, context); });
        return yes;
    }
    std::vector<std::string> open_files(const std::string& title, const std::vector<std::string>& extensions,
                                        bool multiple) override
    {
        std::vector<std::string> files;
        call_on_window_thread([&] { files = target_.open_files(title, extensions, multiple); });
        return files;
    }
    std::string save_file(const std::string& title, const std::vector<std::string>& extensions,
                          const std::string& proposed_name) override
    {
        std::string path;
        call_on_window_thread([&] { path = target_.save_file(title, extensions, proposed_name); });
        return path;
    }
    std::string select_folder(const std::string& title, const std::string& start,
                              const std::string& accept_caption) override
    {
        std::string folder;
        call_on_window_thread([&] { folder = target_.select_folder(title, start, accept_caption); });
        return folder;
    }
    bool open_document(const std::string& path) override
    {
        bool opened = false;
        call_on_window_thread([&] { opened = target_.open_document(path); });
        return opened;
    }

private:
    dialog_service& target_;
};

// The run that works now; only the windows' thread reads or changes it.
struct working_run {
    QPointer<QWidget> window;
    std::vector<QPointer<QWidget>> disabled; // the controls the run disabled
    dialog_service* previous_dialogs = nullptr;
};

working_run* current = nullptr;

// Set only while no run works, so a worker reads it without a lock.
std::function<void(long)> run_hold;

// Turns the event loop until `done` holds. Not a QEventLoop of its own: a quit
// of the application would end that at once, and the run's end would never be
// seen (closing or quitting during a run waits for it).
void turn_event_loop_until(const std::function<bool()>& done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// A control a user changes a setting with, or starts a run with: not the
// help button, a plain caption or a progress bar.
bool locked_during_run(const QWidget* w)
{
    if (w->isWindow() || w->objectName() == QLatin1String("help_button"))
        return false;
    if (w->metaObject() == &QLabel::staticMetaObject || qobject_cast<const QProgressBar*>(w))
        return false;
    // A control the window disabled itself stays as the window left it.
    return !w->testAttribute(Qt::WA_ForceDisabled);
}

void lock_controls(working_run& run)
{
    if (!run.window)
        return;
    auto* tool = qobject_cast<tool_window*>(run.window.data());
    QWidget* area = tool ? tool->client() : run.window.data();
    for (QObject* child : area->children()) {
        auto* control = qobject_cast<QWidget*>(child);
        if (!control || !locked_during_run(control))
            continue;
        control->setEnabled(false);
        run.disabled.emplace_back(control);
    }
}

void unlock_controls(working_run& run)
{
    for (const QPointer<QWidget>& control : run.disabled)
        if (control)
            control->setEnabled(true);
    run.disabled.clear();
}

// The run's end, on the windows' thread: everything is put back at once, also
// when a wait for the run above the run's own one keeps its caller on the stack.
void end_run(working_run& run)
{
    set_dialogs(run.previous_dialogs);
    unlock_controls(run);
    current = nullptr;
}

} // namespace

bool on_window_thread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

bool run_working() { return current != nullptr; }

bool run_works_in(const QWidget* window) { return current && window && current->window == window; }

void wait_for_run_end()
{
    turn_event_loop_until([] { return current == nullptr; });
}

void call_on_window_thread(const std::function<void()>& call)
{
    if (on_window_thread()) {
        call();
        return;
    }
    std::exception_ptr failure;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
            try {
                call();
            } catch (...) {
                failure = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (failure)
        std::rethrow_exception(failure);
}

void window_step(const std::function<void()>& step)
{
    call_on_window_thread([&] {
        if (!current) {
            step();
            return;
        }
        working_run& run = *current;
        unlock_controls(run);
        try {
            step();
        } catch (...) {
            lock_controls(run);
            throw;
        }
        lock_controls(run);
    });
}

void set_run_hold(std::function<void(long progress)> hold) { run_hold = std::move(hold); }

void pass_run_hold(long progress)
{
    if (run_hold && !on_window_thread())
        run_hold(progress);
}

void post_to_window_thread(QObject* context, std::function<void()> call)
{
    if (on_window_thread()) {
        call();
        return;
    }
    QMetaObject::invokeMethod(context, std::move(call), Qt::QueuedConnection);
}

void run_on_worker(QWidget* window, const std::function<void()>& work)
{
    wait_for_run_end();
    working_run run;
    run.window = window ? window->window() : nullptr;
    lock_controls(run);
    dialog_service& target = dialogs();
    forwarding_dialogs forwarder(target);
    run.previous_dialogs = set_dialogs(&forwarder);
    current = &run;

    const dialog_context context = current_dialog_context();
    std::exception_ptr failure;
    QThread* worker = QThread::create([&] {
        // Below the window's thread, so that on a busy machine the window is drawn first.
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), getpriority(PRIO_PROCESS, 0) + 5);
        dialog_owner_scope owner(context.owner, context.title);
        dialog_file_scope file(context.file);
        try {
            pass_run_hold(-1);
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    bool ended = false;
    QObject receiver; // lives on the windows' thread, so the end arrives there
    // Queued behind everything the worker posted, so the window has shown it all first.
    QObject::connect(worker, &QThread::finished, &receiver, [&] {
        end_run(run);
        ended = true;
    });
    worker->start();
    turn_event_loop_until([&] { return ended; });
    worker->wait();
    delete worker;
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace qv
