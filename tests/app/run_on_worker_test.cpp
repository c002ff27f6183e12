// A run started from a tool window works beside it: while the run stands
// held on its worker, the window repaints, its help opens, its action button
// and settings are disabled and a second press starts nothing, and a close
// waits for the run's end; a message of the engine stands over the window
// while the run waits for the answer; and the output is the one the same run
// gives on the window's own thread.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <gtest/gtest.h>

#include "pdf/output.h"
#include "pdf/settings.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"
#include "support/qt/deferred_start.h"
#include "support/qt/held_run.h"
#include "support/qt/quit_state.h"
#include "support/recording_dialogs.h"
#include "tools/multiup/ups_window.h"
#include "tools/multiup/ups_writer.h"
#include "ui/action_button.h"
#include "ui/help_window.h"
#include "ui/worker_run.h"

namespace {

namespace fs = std::filesystem;
constexpr double card_w = 80 / 25.4 * 72;
constexpr double card_h = 55 / 25.4 * 72;

// A message box the run raised, as it stood over the window.
struct seen_box {
    bool over_window = false; // parented to the run's window
    QString title;
    QString text;
    bool on_window_thread = false;
    bool button_enabled = true;
    int looks = 0;            // times the run had been held by then
    bool output_named = false; // the output stood under its final name
};

// What the window showed while the run stood held halfway through the big file.
struct mid_run {
    bool working = false;
    int progress = 0;          // the value its progress bar showed
    bool output_named = false; // a half-written output stood under its final name
    bool repainted = false;    // the progress bar was drawn anew
    bool help_shown = false;
    bool button_enabled = true;
    std::vector<std::string> enabled_settings; // settings a user could change
    bool second_press_asked = false;           // a second press asked for files or a start
    bool open_after_close = false;
};

// A dialog service that records each message box as it stood, answering at
// once, and each open dialog asked for.
class looked_boxes final : public qv::dialog_service {
public:
    using looker = std::function<void(const std::string&, const qv::dialog_context&)>;
    explicit looked_boxes(looker look) : look_(std::move(look)), previous_(qv::set_dialogs(this)) {}
    ~looked_boxes() override { qv::set_dialogs(previous_); }

    void message(const std::string& text, const qv::dialog_context& context) override { look_(text, context); }
    bool ask_yes_no(const std::string&, const qv::dialog_context&) override { return false; }
    std::vector<std::string> open_files(const std::string&, const std::vector<std::string>&, bool) override
    {
        ++open_dialogs;
        return {};
    }
    std::string save_file(const std::string&, const std::vector<std::string>&, const std::string&) override
    {
        return {};
    }
    std::string select_folder(const std::string&, const std::string&, const std::string&) override { return {}; }
    bool open_document(const std::string&) override { return false; }

    int open_dialogs = 0;

private:
    looker look_;
    qv::dialog_service* previous_;
};

// The controls of a window a user changes its settings with, enabled now:
// fields, boxes, lists and buttons other than HELP.
std::vector<QWidget*> enabled_settings(const qv::tool_window& window)
{
    std::vector<QWidget*> found;
    for (QWidget* w : window.client()->findChildren<QWidget*>()) {
        const bool setting = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                             (qobject_cast<QAbstractButton*>(w) && w->objectName() != QLatin1String("help_button"));
        if (setting && w->isVisible() && w->isEnabled())
            found.push_back(w);
    }
    return found;
}

// Counts the paint events a widget receives.
class paint_count final : public QObject {
public:
    explicit paint_count(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

class RunOnWorker : public testing::Test {
protected:
    RunOnWorker()
    {
        qvtest::clear_earlier_quit();
        QApplication::setQuitOnLastWindowClosed(false);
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

    // The imposition of `input` on this thread, as the window's controls stand: its output's bytes.
    std::string run_here(qv::ups_window& window, const std::string& input)
    {
        qvtest::recording_dialogs quiet;
        qv::multiup::ups_settings run = window.current_settings();
        qv::multiup::ups_view view;
        qv::multiup::do_action(run, {input}, view);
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

    const std::string big = dir.file("big.pdf");
    qvtest::pdf_builder::simple(40, card_w, card_h).write(big);
    const std::string expected = run_here(*window, big);
    ASSERT_FALSE(expected.empty());
    const std::string bad = dir.file("bad.pdf");
    qvtest::write_file(bad, "not a PDF at all");
    const std::string out = qv::output_path(big, qv::ups_suffix);
    const std::vector<QWidget*> settings = enabled_settings(*window);
    ASSERT_GT(settings.size(), 10u);

    std::vector<seen_box> boxes;
    mid_run seen;
    paint_count bar_paints(window->action_button()->progress());
    int held_looks = 0;
    looked_boxes shown([&](const std::string& text, const qv::dialog_context& context) {
        boxes.push_back({context.owner == window.data(), QString::fromStdString(context.title),
                         QString::fromStdString(text), qv::on_window_thread(),
                         window && window->action_button()->isEnabled(), held_looks, fs::exists(out)});
    });
    // Halfway through the big file the run stands until the user has looked,
    // pressed HELP and the action button again, and closed the window.
    qvtest::held_run held(
        [&] {
            ++held_looks;
            seen.working = qv::run_works_in(window);
            // The value the run reported last reaches the window as a desktop
            // delivers it; a minute's guard only ends a wait that would never end.
            bool gave_up = false;
            QTimer guard;
            guard.setSingleShot(true);
            QObject::connect(&guard, &QTimer::timeout, [&] { gave_up = true; });
            guard.start(60000);
            const QProgressBar* bar = window->action_button()->progress();
            while (!(bar->isVisible() && bar->value() > 0) && !gave_up)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            seen.progress = bar->isVisible() ? bar->value() : 0;
            seen.repainted = bar_paints.paints > 0;
            seen.output_named = fs::exists(out);
            window->findChild<QAbstractButton*>(QStringLiteral("help_button"))->click();
            const QWidget* help = qv::find_help(window->help_name());
            seen.help_shown = help && help->isVisible();
            seen.button_enabled = window->action_button()->isEnabled();
            for (QWidget* control : enabled_settings(*window))
                seen.enabled_settings.push_back(control->objectName().toStdString());
            const int starts = qv::waiting_starts();
            const QPointF centre = QRectF(window->action_button()->rect()).center();
            QMouseEvent press(QEvent::MouseButtonPress, centre, window->action_button()->mapToGlobal(centre),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QMouseEvent release(QEvent::MouseButtonRelease, centre, window->action_button()->mapToGlobal(centre),
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(window->action_button(), &press);
            QApplication::sendEvent(window->action_button(), &release);
            QCoreApplication::processEvents();
            seen.second_press_asked = shown.open_dialogs > 0 || qv::waiting_starts() > starts;
            window->close();
            seen.open_after_close = window && window->isVisible();
        },
        qvtest::held_run::point::progress);
    window->action_button()->drop({bad, big});
    qvtest::run_deferred_starts();
    // The window closes once the run has ended.
    for (int i = 0; i < 100 && window; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ASSERT_EQ(held.looks, 1);
    EXPECT_TRUE(seen.working);
    EXPECT_GT(seen.progress, 0);
    EXPECT_FALSE(seen.output_named);
    EXPECT_TRUE(seen.repainted);
    EXPECT_TRUE(seen.help_shown);
    EXPECT_FALSE(seen.button_enabled);
    EXPECT_EQ(seen.enabled_settings, std::vector<std::string>{});
    EXPECT_FALSE(seen.second_press_asked);

    // The engine's messages, in order, over the window with its title; the
    // first came before the big file was begun, the last after its output.
    std::string texts;
    for (const seen_box& box : boxes)
        texts += box.text.toStdString() + " | ";
    ASSERT_EQ(boxes.size(), 2u) << texts;
    EXPECT_EQ(boxes[0].text, QStringLiteral("Not a valid PDF."));
    EXPECT_EQ(boxes[0].looks, 0);
    EXPECT_FALSE(boxes[0].output_named);
    EXPECT_EQ(boxes[1].text, QStringLiteral("1 files imposed."));
    EXPECT_EQ(boxes[1].looks, 1);
    EXPECT_TRUE(boxes[1].output_named);
    for (const seen_box& box : boxes) {
        EXPECT_TRUE(box.over_window) << box.text.toStdString();
        EXPECT_TRUE(box.on_window_thread) << box.text.toStdString();
        EXPECT_EQ(box.title, QStringLiteral("IMPOSE"));
        EXPECT_FALSE(box.button_enabled);
    }

    // The close waited for the run; then the window closed.
    EXPECT_TRUE(seen.open_after_close);
    EXPECT_FALSE(window);

    ASSERT_TRUE(fs::exists(out));
    EXPECT_QPDF_OK(out);
    EXPECT_TRUE(qvtest::read_file(out) == expected) << "the output differs from the run on the window's thread";
}

} // namespace
