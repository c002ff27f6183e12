// Saves a picture of every window of the suite as a user meets it: the main
// menu, every registered tool window, the help windows and the shared
// dialogs, each as <name>.png in the folder given. With "mid-run" it saves
// instead the screen around the multiple-up window halfway through a run
// started from its file dialog (mid_run.png): the dialog must be gone and the
// window drawn. With "boxes" it saves a message box over every tool window
// and the uninstaller's, with the window manager's frame around each, and
// fails when the manager did not frame a box or framed one off the screen,
// its title bar not drawn, or away from the centre of its window.
// scripts/screenshot-windows.sh runs it under a virtual X server.
// Not a test: apart from the boxes' places, nothing is checked here; the
// pictures are for people to look at.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFont>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QProgressBar>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/main_menu.h"
#include "pdf/settings.h"
#include "pdf/text_utils.h"
#include "support/pdf_builder.h"
#include "support/qt/file_dialogs.h"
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
#include "uninstaller/uninstall_window.h"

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
            if (!qvtest::choose_file(*dialog, input)) {
                std::printf("FAILED the open dialog did not take %s\n", input.toLocal8Bit().constData());
                dialog->reject();
            }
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

// What an X tool prints (xwininfo, xprop, import), or "" when it fails.
QString x_tool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The number a pattern of xwininfo's output catches.
int caught(const QString& text, const QString& pattern)
{
    const QRegularExpressionMatch match = QRegularExpression(pattern).match(text);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QString window_id(WId id) { return QStringLiteral("0x") + QString::number(id, 16); }

// Where the X server has a window, on the screen: xwininfo -id.
QRect x_geometry(const QString& id)
{
    const QString info = x_tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    return {caught(info, QStringLiteral("Absolute upper-left X:\\s+(-?\\d+)")),
            caught(info, QStringLiteral("Absolute upper-left Y:\\s+(-?\\d+)")),
            caught(info, QStringLiteral("Width:\\s+(\\d+)")), caught(info, QStringLiteral("Height:\\s+(\\d+)"))};
}

// What the window manager did with a window, asked of the X server rather
// than of Qt: the frame it put the window in (the window's ancestor that is
// a child of the root) and the frame's edges it announces.
struct managed_place {
    bool framed = false; // reparented, with a title bar of its own
    QRect frame;
    QRect client;
    int left = 0, right = 0, top = 0, bottom = 0; // _NET_FRAME_EXTENTS
};

managed_place managed(const QWidget* window)
{
    managed_place place;
    const QString client = window_id(window->winId());
    QString top = client;
    for (int depth = 0; depth < 8; ++depth) {
        const QString tree = x_tool(QStringLiteral("xwininfo"), {QStringLiteral("-tree"), QStringLiteral("-id"), top});
        const QRegularExpressionMatch root = QRegularExpression(QStringLiteral("Root window id: (0x[0-9a-f]+)")).match(tree);
        const QRegularExpressionMatch parent = QRegularExpression(QStringLiteral("Parent window id: (0x[0-9a-f]+)")).match(tree);
        if (!root.hasMatch() || !parent.hasMatch() || parent.captured(1) == root.captured(1))
            break;
        top = parent.captured(1);
    }
    const QString extents =
        x_tool(QStringLiteral("xprop"), {QStringLiteral("-id"), client, QStringLiteral("_NET_FRAME_EXTENTS")});
    const QRegularExpressionMatch edges =
        QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(extents);
    if (edges.hasMatch()) {
        place.left = edges.captured(1).toInt();
        place.right = edges.captured(2).toInt();
        place.top = edges.captured(3).toInt();
        place.bottom = edges.captured(4).toInt();
    }
    place.frame = x_geometry(top);
    place.client = x_geometry(client);
    place.framed = top != client && edges.hasMatch() && place.top > 0 && place.frame.isValid();
    return place;
}

// The whole screen as the X server shows it (ImageMagick's import).
QImage grab_screen(const QString& folder)
{
    const QString path = folder + QStringLiteral("/screen.png");
    x_tool(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
    QImage screen(path);
    QFile::remove(path);
    return screen;
}

// A title bar on the screen holds the manager's title and buttons drawn on
// its ground: many colours, never one.
int colours_in(const QImage& screen, const QRect& area)
{
    QSet<QRgb> colours;
    const QRect inside = area & screen.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            colours.insert(screen.pixel(x, y));
    return static_cast<int>(colours.size());
}

// What is wrong with where the manager stood a framed box, judged from the
// X server's geometry and the screen's picture: its frame lies within the
// screen, its title bar is drawn there, and it stands centred over its
// window (over the screen when it has none).
std::vector<std::string> box_faults(const managed_place& box, const managed_place* window, const QImage& screen)
{
    std::vector<std::string> faults;
    const QRect screen_area = screen.rect();
    const auto text = [](const QRect& r) {
        return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" + std::to_string(r.x()) + "+" +
               std::to_string(r.y());
    };
    if (!screen_area.contains(box.frame))
        faults.push_back("its frame " + text(box.frame) + " is not within the screen " + text(screen_area));
    const QRect title_bar(box.frame.x() + box.left, box.frame.y(), box.frame.width() - box.left - box.right, box.top);
    if (!screen_area.contains(title_bar) || colours_in(screen, title_bar) < 3)
        faults.push_back("its title bar " + text(title_bar) + " is not drawn on the screen");
    // Qt centres a box's client area less the frame edges it has seen on
    // other windows, the manager then adds its frame above: a box stands up
    // to one title bar higher than the middle, and a pixel or two aside.
    const QPoint centre = window ? window->frame.center() : screen_area.center();
    const QPoint off = box.frame.center() - centre;
    if (std::abs(off.x()) > 2 + std::abs(box.left - box.right) || off.y() > 2 || off.y() < -box.top - 2)
        faults.push_back("it stands " + std::to_string(off.x()) + "," + std::to_string(off.y()) + " off the centre of " +
                         (window ? "its window " + text(window->frame) : std::string("the screen")));
    return faults;
}

// Waits, with a long guard for a loaded machine, until the window manager
// has framed a window and its frame has stopped moving; the last place seen.
managed_place framed_place(const QWidget* window)
{
    managed_place place = managed(window);
    int still = 0;
    for (int turn = 0; turn < 150 && still < 3; ++turn) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(100);
        const managed_place now = managed(window);
        still = now.framed && now.frame == place.frame && now.client == place.client ? still + 1 : 0;
        place = now;
    }
    return place;
}

// A message box over every tool window and over the uninstaller's window,
// each judged from what the window manager did with it and saved as the
// screen shows it, the manager's frame and title included (<tool>_box.png).
// A box the manager did not frame is reported as such; a framed box that
// stands wrong is reported with what is wrong.
bool save_boxes(const QString& folder)
{
    qv::qt_dialogs desktop;
    qv::dialog_service* previous = qv::set_dialogs(&desktop);
    int boxes = 0;
    int right = 0;
    std::string name;
    // Each box is judged once it is shown, then answered as a user would.
    QTimer answer;
    answer.setInterval(100);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || name.empty())
            return;
        answer.stop();
        ++boxes;
        // The window the box belongs to, as Qt placed it.
        const QWidget* over = box->parentWidget() ? box->parentWidget()->window() : nullptr;
        const managed_place place = framed_place(box);
        const managed_place window = over ? managed(over) : managed_place{};
        const QImage screen = grab_screen(folder);
        std::vector<std::string> faults;
        if (!place.framed)
            faults.push_back("the window manager did not frame its box");
        else if (over && !window.framed)
            faults.push_back("the window manager did not frame its window");
        else if (screen.isNull())
            faults.push_back("no picture of the screen");
        else
            faults = box_faults(place, over ? &window : nullptr, screen);
        for (const std::string& fault : faults)
            std::printf("FAILED %s: %s\n", name.c_str(), fault.c_str());
        if (faults.empty()) {
            ++right;
            const QString path = folder + QLatin1Char('/') + QString::fromStdString(name) + QStringLiteral("_box.png");
            const bool saved = screen.copy(place.frame.adjusted(-20, -20, 20, 20) & screen.rect()).save(path);
            std::printf("%s %s (frame %dx%d%+d%+d)\n", saved ? "saved" : "FAILED", path.toLocal8Bit().constData(),
                        place.frame.width(), place.frame.height(), place.frame.x(), place.frame.y());
            right -= saved ? 0 : 1;
        }
        std::fflush(stdout);
        name.clear();
        box->accept();
        answer.start();
    });
    answer.start();
    for (const std::string& tool : qv::registered_tool_windows()) {
        qv::tool_window* window = qv::make_tool_window(tool);
        qv::add_open_tool(tool);
        window->show();
        framed_place(window);
        name = tool;
        {
            qv::window_dialogs_scope owner(window);
            qv::show_message("Done.");
        }
        window->close();
        settle();
    }
    // The uninstaller's closing box, over its window, the active one.
    {
        qvu::uninstall_window window;
        window.show();
        framed_place(&window);
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        settle();
        name = "uninstaller";
        qvu::messages().message(QStringLiteral("Qiv Vorn Uninstalled."));
        window.hide();
    }
    answer.stop();
    qv::set_dialogs(previous);
    std::printf("%d of %d boxes framed right\n", right, boxes);
    return boxes > 0 && right == boxes;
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
