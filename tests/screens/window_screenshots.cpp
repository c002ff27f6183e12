// Saves a picture of every window of the suite as a user meets it: the main
// menu, every registered tool window, the help windows and the shared
// dialogs, each as <name>.png in the folder given. scripts/screenshot-windows.sh
// runs it under a virtual X server at 11 pt and at a scale factor of 2.
// Not a test: nothing is checked here; the pictures are for people to look at.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFont>
#include <QPixmap>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/main_menu.h"
#include "pdf/settings.h"
#include "pdf/text_utils.h"
#include "support/recording_dialogs.h"
#include "ui/cmyk_values.h"
#include "ui/get_input.h"
#include "ui/get_variables.h"
#include "ui/help_window.h"
#include "ui/index_name_prompt.h"
#include "ui/tool_window.h"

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

} // namespace

int main(int argc, char** argv)
{
    qv::reset_settings();
    qv::init_file_types();
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_screenshots <folder> [point size]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    if (argc > 2) {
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
