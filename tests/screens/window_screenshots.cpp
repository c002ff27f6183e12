// Saves a picture of every window of the suite as a user meets it: the main
// menu, every registered tool window, the help windows and the shared
// dialogs, each as <name>.png in the folder given. With "mid-run" it saves
// instead the screen around the multiple-up window halfway through a run
// started from its file dialog (mid_run.png): the dialog must be gone and the
// window drawn. With "boxes" it saves a message box over every tool window
// and the uninstaller's, with the window manager's frame around each.
// scripts/screenshot-windows.sh runs it under a virtual X server.
// Not a test: nothing is checked here; the pictures are for people to look at.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFont>
#include <QMessageBox>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/main_menu.h"
#include "pdf/settings.h"
#include "pdf/text_utils.h"
#include "support/pdf_builder.h"
#include "support/recording_dialogs.h"
#include "tools/multiup/ups_window.h"
#include "ui/action_button.h"
#include "ui/qt_dialogs.h"
#include "ui/worker_run.h"
#include "ui/cmyk_values.h"
#include "ui/get_input.h"
#include "ui/get_variables.h"
#include "ui/help_window.h"
#include "ui/index_name_prompt.h"
#include "ui/tool_window.h"
#include "uninstaller/uninstall_messages.h"

namespace {

// Lets the window be mapped and drawn before it is grabbed.
void settle()
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 300) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
}

bool save(QWidget* window, const QString& folder, const std::string& name)
{
    window->show();
    settle();
    const QString path = folder + QLatin1Char('/') + QString::fromStdString(name) + QStringLiteral(".png");
    const bool saved = window->grab().save(path);
    std::printf("%s %s\n", saved ? "saved" : "FAILED", path.toLocal8Bit().constData());
    return saved;
}

// The multiple-up window imposing a document of many pages, chosen in the real
// open dialog; the screen around the window is saved once the run is well
// under way.
bool save_mid_run(const QString& folder)
{
    const QString input = folder + QStringLiteral("/many_pages.pdf");
    // Enough pages that an optimised build is still working at the timer's next turns.
    qvtest::pdf_builder::simple(40000, 80 / 25.4 * 72, 55 / 25.4 * 72).write(input.toStdString());
    qv::qt_dialogs desktop;
    qv::dialog_service* previous = qv::set_dialogs(&desktop);
    qv::tool_window* window = qv::make_tool_window("ups");
    qv::add_open_tool("ups");
    window->show();
    settle();
    auto* ups = static_cast<qv::ups_window*>(window);
    bool saved = false;
    // The open dialog is answered as a user would; the boxes at the end are closed the same way.
    QTimer answer;
    answer.setInterval(100);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            settle();
            dialog->selectFile(input);
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        } else if (auto* box = qobject_cast<QDialog*>(modal)) {
            box->accept();
        } else if (!saved && qv::run_working() && ups->action_button()->progress()->value() > 0) {
            const QRect around = window->frameGeometry().adjusted(-40, -40, 40, 40);
            const QPixmap screen = window->screen()->grabWindow(0, around.x(), around.y(), around.width(),
                                                                around.height());
            const QString path = folder + QStringLiteral("/mid_run.png");
            saved = screen.save(path);
            std::printf("%s %s\n", saved ? "saved" : "FAILED", path.toLocal8Bit().constData());
        }
    });
    answer.start();
    ups->action_button()->choose_files();
    while (qv::waiting_starts() > 0 || qv::run_working())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    answer.stop();
    window->close();
    settle();
    qv::set_dialogs(previous);
    QFile::remove(input);
    QFile::remove(folder + QStringLiteral("/many_pages_ups.pdf"));
    return saved;
}

// A message box over every tool window and the uninstaller's closing box,
// each saved as the screen shows it, the window manager's frame and title
// included (<tool>_box.png): run under a window manager, the pictures show
// whether the manager has room for the whole title.
bool save_boxes(const QString& folder)
{
    qv::qt_dialogs desktop;
    qv::dialog_service* previous = qv::set_dialogs(&desktop);
    bool all = true;
    std::string name;
    int unframed = 0; // turns the box waited for its frame
    // The box is saved once it is drawn, then answered as a user would.
    QTimer answer;
    answer.setInterval(100);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || name.empty())
            return;
        // Once the window manager has framed the box; a box it has not framed
        // in 30 s (a loaded machine) is reported, never saved without its title.
        if (box->frameGeometry() == box->geometry() && ++unframed < 300)
            return;
        const bool framed = unframed < 300;
        unframed = 0;
        if (!framed) {
            std::printf("FAILED %s: the window manager did not frame its box\n", name.c_str());
            all = false;
            name.clear();
            box->accept();
            return;
        }
        // A busy window manager frames a new box a little later.
        for (int turn = 0; turn < 4; ++turn)
            settle();
        // Room above for the title bar, whose height Qt may learn late.
        const QRect around = box->geometry().adjusted(-20, -60, 20, 20);
        const QPixmap screen =
            box->screen()->grabWindow(0, around.x(), around.y(), around.width(), around.height());
        const QString path = folder + QLatin1Char('/') + QString::fromStdString(name) + QStringLiteral("_box.png");
        const bool saved = screen.save(path);
        std::printf("%s %s\n", saved ? "saved" : "FAILED", path.toLocal8Bit().constData());
        all &= saved;
        name.clear();
        box->accept();
    });
    answer.start();
    for (const std::string& tool : qv::registered_tool_windows()) {
        qv::tool_window* window = qv::make_tool_window(tool);
        qv::add_open_tool(tool);
        window->show();
        // The first window waits for the window manager to start framing.
        for (int turn = 0; turn < 20 && window->frameGeometry() == window->geometry(); ++turn)
            settle();
        name = tool;
        {
            qv::window_dialogs_scope owner(window);
            qv::show_message("Done.");
        }
        window->close();
        settle();
    }
    name = "uninstaller";
    qvu::messages().message(QStringLiteral("Qiv Vorn Uninstalled."));
    answer.stop();
    qv::set_dialogs(previous);
    return all;
}

} // namespace

int main(int argc, char** argv)
{
    qv::reset_settings();
    // The unit the program reads from its settings at start.
    qv::settings().pref_unit = "mm";
    qv::init_file_types();
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_screenshots <folder> [point size | mid-run | boxes [point size]]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    if (argc > 2 && std::string(argv[2]) == "mid-run")
        return save_mid_run(folder) ? 0 : 1;
    if (argc > 3 && std::atoi(argv[3]) > 0) {
        QFont font = QApplication::font();
        font.setPointSize(std::atoi(argv[3]));
        QApplication::setFont(font);
    }
    if (argc > 2 && std::string(argv[2]) == "boxes")
        return save_boxes(folder) ? 0 : 1;
    if (argc > 2 && std::atoi(argv[2]) > 0) {
        QFont font = QApplication::font();
        font.setPointSize(std::atoi(argv[2]));
        QApplication::setFont(font);
    }
    qvtest::recording_dialogs answers; // no box may wait for a person
    bool all = true;

    qv::main_menu menu;
    if (!menu.Event_Open())
        return 1;
    all &= save(&menu, folder, "main_menu");

    for (const std::string& name : qv::registered_tool_windows()) {
        qv::tool_window* window = qv::make_tool_window(name);
        qv::add_open_tool(name);
        all &= save(window, folder, name);
        window->close();
        settle();
    }
    for (const qv::help_text& help : qv::help_texts()) {
        all &= save(qv::show_help(help.name), folder, help.name);
        qv::close_help(help.name);
    }
    {
        qv::cmyk_values dialog;
        all &= save(&dialog, folder, "cmyk_values");
    }
    {
        qv::get_input dialog;
        all &= save(&dialog, folder, "get_input");
    }
    {
        qv::get_variables dialog;
        all &= save(&dialog, folder, "get_variables");
    }
    {
        qv::message dialog;
        all &= save(&dialog, folder, "index_name_prompt");
    }
    return all ? 0 : 1;
}
