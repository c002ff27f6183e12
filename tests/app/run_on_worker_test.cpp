// A run started from a tool window works beside it: the window's event loop
// keeps turning, the action button stays disabled until the end, a message
// of the engine stands over the window while the run waits for the answer,
// a close asked for during the run waits for its end, and the output is the
// one the same run gives on the window's own thread.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <gtest/gtest.h>

#include "pdf/output.h"
#include "pdf/settings.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"
#include "support/qt/deferred_start.h"
#include "support/recording_dialogs.h"
#include "tools/multiup/ups_window.h"
#include "tools/multiup/ups_writer.h"
#include "ui/action_button.h"
#include "ui/qt_dialogs.h"
#include "ui/worker_run.h"

namespace {

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

constexpr double card_w = 80 / 25.4 * 72;
constexpr double card_h = 55 / 25.4 * 72;

// How long the calling thread has waited for a processor (ns): on a loaded
// machine a thread is not run for a while, which is no fault of the window.
long long waited_for_processor()
{
    std::ifstream stat("/proc/thread-self/schedstat");
    long long on_cpu = 0;
    long long waited = 0;
    stat >> on_cpu >> waited;
    return waited;
}

// What the window showed at one turn of its event loop.
struct tick {
    clock_type::time_point at;
    long long waited_ns; // waited_for_processor() then
    bool working;
    bool button_enabled;
    bool box_opened = false; // a message box opened since the tick before
};

// A message box the run raised, as it stood over the window.
struct seen_box {
    bool over_window = false; // parented to the run's window
    QString title;
    QString text;
    bool output_grew = false; // the run went on while the box was open
    bool button_enabled = true;
};

class RunOnWorker : public testing::Test {
protected:
    RunOnWorker()
    {
        qv::reset_settings();
        qv::settings().pref_unit = "mm";
        qv::settings().supported_filters = {"FlateDecode"};
    }
    ~RunOnWorker() override
    {
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qv::reset_settings();
    }

    // The imposition of `pages` card pages on this thread, as the window's
    // controls stand; its output's bytes and how long it took.
    std::string run_here(qv::ups_window& window, const std::string& input, double& seconds)
    {
        qvtest::recording_dialogs quiet;
        qv::multiup::ups_settings run = window.current_settings();
        qv::multiup::ups_view view;
        QElapsedTimer timer;
        timer.start();
        qv::multiup::do_action(run, {input}, view);
        seconds = timer.elapsed() / 1000.0;
        const std::string out = qv::output_path(input, qv::ups_suffix);
        std::string bytes = qvtest::read_file(out);
        fs::remove(out);
        return bytes;
    }

    qvtest::temp_dir dir;
};

TEST_F(RunOnWorker, TheWindowStaysAliveAndTheOutputIsTheSame)
{
    QPointer<qv::ups_window> window = dynamic_cast<qv::ups_window*>(qv::make_tool_window("ups"));
    ASSERT_TRUE(window);
    window->show();

    // An input large enough for a run of at least 2 s on this machine, as it is loaded now.
    const std::string big = dir.file("big.pdf");
    int pages = 200;
    double seconds = 0;
    std::string expected;
    for (int round = 0; round < 6; ++round) {
        qvtest::pdf_builder::simple(pages, card_w, card_h).write(big);
        expected = run_here(*window, big, seconds);
        if (seconds >= 2.2)
            break;
        pages = static_cast<int>(pages * std::min(8.0, 2.8 / std::max(seconds, 0.05)));
    }
    ASSERT_GE(seconds, 2.2) << pages << " pages";
    ASSERT_FALSE(expected.empty());

    const std::string bad = dir.file("bad.pdf");
    qvtest::write_file(bad, "not a PDF at all");
    const std::string out = qv::output_path(big, qv::ups_suffix);

    qv::qt_dialogs desktop;
    qv::dialog_service* previous = qv::set_dialogs(&desktop);
    std::vector<tick> ticks;
    std::vector<seen_box> boxes;
    clock_type::time_point box_since{};
    bool close_asked = false;
    bool open_after_close = false;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const bool working = qv::run_working();
        ticks.push_back(
            {clock_type::now(), waited_for_processor(), working, window && window->action_button()->isEnabled(),
             QApplication::activeModalWidget() && box_since == clock_type::time_point{}});
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // Held open a while: a run that did not wait would go on meanwhile.
            if (box_since == clock_type::time_point{}) {
                box_since = clock_type::now();
                boxes.push_back({box->parentWidget() == window.data(), box->windowTitle(), box->text(), false,
                                 window->action_button()->isEnabled()});
                return;
            }
            if (clock_type::now() - box_since < std::chrono::milliseconds(300))
                return;
            boxes.back().output_grew = fs::exists(out);
            box_since = {};
            box->button(QMessageBox::Ok)->click();
            return;
        }
        // Halfway through the big file the user closes the window.
        if (working && !close_asked && window && window->action_button()->progress()->value() > 0 &&
            boxes.size() == 1) {
            close_asked = true;
            window->close();
            open_after_close = window && window->isVisible();
        }
    });
    ticker.start();
    window->action_button()->drop({bad, big});
    qvtest::run_deferred_starts();
    // The window closes once the run has ended.
    for (int i = 0; i < 100 && window; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ticker.stop();
    qv::set_dialogs(previous);

    // The event loop turned at least every 100 ms while the run worked, not
    // counting the time the machine gave the window's thread no processor.
    std::size_t working_ticks = 0;
    long long longest_ms = 0;
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        if (!ticks[i].working || !ticks[i - 1].working)
            continue;
        ++working_ticks;
        const long long wall_ns =
            std::chrono::duration_cast<std::chrono::nanoseconds>(ticks[i].at - ticks[i - 1].at).count();
        const long long gap = (wall_ns - (ticks[i].waited_ns - ticks[i - 1].waited_ns)) / 1000000;
        // Building a message box the run asked for is the window's own work, not the run's.
        if (!ticks[i].box_opened)
            longest_ms = std::max(longest_ms, gap);
        EXPECT_FALSE(ticks[i].button_enabled) << "tick " << i;
    }
    EXPECT_GT(working_ticks, 100u);
    EXPECT_LE(longest_ms, 100);

    // The engine's messages, in order, over the window with its title; the run waited for each.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Not a valid PDF."));
    EXPECT_EQ(boxes[1].text, QStringLiteral("1 files imposed."));
    for (const seen_box& box : boxes) {
        EXPECT_TRUE(box.over_window) << box.text.toStdString();
        EXPECT_EQ(box.title, QStringLiteral("IMPOSE"));
        EXPECT_FALSE(box.button_enabled);
    }
    EXPECT_FALSE(boxes[0].output_grew);

    // The close waited for the run; then the window closed.
    EXPECT_TRUE(close_asked);
    EXPECT_TRUE(open_after_close);
    EXPECT_FALSE(window);

    ASSERT_TRUE(fs::exists(out));
    EXPECT_QPDF_OK(out);
    EXPECT_TRUE(qvtest::read_file(out) == expected) << "the output differs from the run on the window's thread";
}

} // namespace
