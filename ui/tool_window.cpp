#include "ui/tool_window.h"

#include <algorithm>
#include <exception>
#include <map>
#include <vector>

#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScrollArea>
#include <QTimer>

#include "pdf/dialogs.h"
#include "pdf/settings.h"
#include "ui/caption_fit.h"
#include "ui/edit_menu.h"
#include "ui/help_window.h"
#include "ui/logo.h"
#include "ui/qt_dialogs.h"
#include "ui/screen_fit.h"
#include "ui/worker_run.h"

namespace qv {
namespace {

std::map<std::string, tool_window_maker>& makers()
{
    static std::map<std::string, tool_window_maker> instance;
    return instance;
}

std::vector<tool_window*>& live_windows()
{
    static std::vector<tool_window*> instance;
    return instance;
}

} // namespace

bool is_tool_open(const std::string& tool_name)
{
    const auto& tools = settings().open_tools;
    return std::find(tools.begin(), tools.end(), tool_name) != tools.end();
}

void add_open_tool(const std::string& tool_name)
{
    if (!is_tool_open(tool_name))
        settings().open_tools.push_back(tool_name);
}

void remove_open_tool(const std::string& tool_name)
{
    auto& tools = settings().open_tools;
    const auto it = std::find(tools.begin(), tools.end(), tool_name);
    if (it != tools.end())
        tools.erase(it);
}

tool_window_maker register_tool_window(const std::string& tool_name, tool_window_maker make)
{
    tool_window_maker previous = std::move(makers()[tool_name]);
    makers()[tool_name] = std::move(make);
    return previous;
}

void unregister_tool_window(const std::string& tool_name) { makers().erase(tool_name); }

bool tool_window_available(const std::string& tool_name) { return makers().count(tool_name) != 0; }

tool_window* make_tool_window(const std::string& tool_name)
{
    const auto it = makers().find(tool_name);
    return it == makers().end() || !it->second ? nullptr : it->second();
}

std::vector<std::string> registered_tool_windows()
{
    std::vector<std::string> names;
    for (const auto& entry : makers())
        names.push_back(entry.first);
    return names;
}

tool_window_registration::tool_window_registration(const std::string& tool_name, tool_window_maker make)
{
    register_tool_window(tool_name, std::move(make));
}

tool_window* find_tool_window(const std::string& tool_name)
{
    for (tool_window* window : live_windows())
        if (window->tool_name() == tool_name && window->isVisible())
            return window;
    return nullptr;
}

// A unit that is already set is not written again: a run's worker may be reading it.
unit_scope::unit_scope(const std::string& unit) : previous_(settings().pref_unit)
{
    if (settings().pref_unit != unit)
        settings().pref_unit = unit;
}

unit_scope::~unit_scope()
{
    if (settings().pref_unit != previous_)
        settings().pref_unit = previous_;
}

std::string window_unit(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (const auto* tool = qobject_cast<const tool_window*>(w))
            return tool->unit();
    return settings().pref_unit;
}

tool_window::tool_window(std::string tool_name, std::string help_name)
    : QWidget(nullptr), tool_name_(std::move(tool_name)), help_name_(std::move(help_name))
{
    setObjectName(QString::fromStdString(tool_name_));
    setAttribute(Qt::WA_DeleteOnClose);
    menu_bar_ = new QMenuBar(this);
    menu_bar_->setObjectName(QStringLiteral("MenuBar1"));
    add_edit_menu(menu_bar_);
    client_ = new QWidget;
    client_->setObjectName(QStringLiteral("client"));
    client_->installEventFilter(this);
    scroll_ = make_client_scroll(client_, this);
    keep_fitted_to_screen(this, client_, [this] { return menu_bar_->sizeHint().height(); });
    canvas_ = make_logo_canvas(this, 0, 0);
    live_windows().push_back(this);
}

tool_window::~tool_window()
{
    auto& windows = live_windows();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
    // A window destroyed without closing (at program end) still leaves the registry.
    if (registered_)
        remove_open_tool(tool_name_);
}

std::string tool_window::unit() const { return holds_unit() ? own_unit_ : settings().pref_unit; }

void tool_window::hold_unit(const std::string& unit) { own_unit_ = unit; }

void tool_window::help_button_Action()
{
    if (!help_name_.empty())
        show_help(help_name_);
}

bool tool_window::run_guarded(const std::function<void()>& run)
{
    bool done = false;
    {
        unit_scope scope(unit());
        window_dialogs_scope owner(this);
        std::string failure;
        try {
            run();
            done = true;
        } catch (const std::exception& e) {
            failure = e.what();
        } catch (...) {
        }
        if (!done) {
            show_message(failure.empty() ? std::string("The run stopped on an unexpected error.") : failure);
            return_to_ready();
        }
    }
    // A close asked for during the run is done once nothing of the run is left on the stack.
    if (close_after_run_) {
        close_after_run_ = false;
        QTimer::singleShot(0, this, [this] { close(); });
    }
    return done;
}

void tool_window::Event_Open() { do_variant(); }

void tool_window::do_variant() { show_logo(canvas_); }

void tool_window::adopt_controls()
{
    const QObjectList children_now = children();
    for (QObject* child : children_now) {
        auto* control = qobject_cast<QWidget*>(child);
        if (!control || control == scroll_ || control == menu_bar_ || control->isWindow())
            continue;
        const bool hidden = control->isHidden();
        const QRect geometry = control->geometry();
        control->setParent(client_);
        control->setGeometry(geometry);
        control->setVisible(!hidden);
    }
    if (adopted_)
        return;
    adopted_ = true;
    // The design's size becomes the client area's; the bar is added above it.
    // Where the screen is smaller, the window is fitted to it when shown.
    const int bar = menu_bar_->sizeHint().height();
    const QSize design = size();
    client_->resize(design);
    if (minimumSize() == maximumSize())
        setFixedSize(design.width(), design.height() + bar);
    else
        resize(design.width(), design.height() + bar);
    place_client();
}

void tool_window::place_client()
{
    if (!adopted_)
        return;
    const int bar = menu_bar_->sizeHint().height();
    menu_bar_->setGeometry(0, 0, width(), bar);
    scroll_->setGeometry(0, bar, width(), height() - bar);
}

bool tool_window::event(QEvent* event)
{
    if (event->type() == QEvent::Polish)
        adopt_controls();
    return QWidget::event(event);
}

bool tool_window::eventFilter(QObject* watched, QEvent* event)
{
    // A caption changed, or a control was shown or hidden: captions are fitted again once the
    // handler that did it has returned (the run's phase captions wait for the run's end).
    if (watched == client_ && event->type() == QEvent::LayoutRequest && opened_)
        fit_captions(client_);
    return QWidget::eventFilter(watched, event);
}

void tool_window::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place_client();
}

void tool_window::showEvent(QShowEvent* event)
{
    adopt_controls();
    QWidget::showEvent(event);
    if (opened_)
        return;
    opened_ = true;
    // The main menu registers a tool before showing it; a window shown any
    // other way registers itself, so the registry always lists what is open.
    add_open_tool(tool_name_);
    registered_ = true;
    Event_Open();
    // After the window's own opening steps, which show and hide controls for its first state.
    fit_captions(client_);
}

void tool_window::closeEvent(QCloseEvent* event)
{
    // A run works on: the window closes when it has ended (the quit of the main menu included).
    if (run_works_in(this)) {
        close_after_run_ = true;
        event->ignore();
        return;
    }
    // A close may come from the main menu's quit: its questions still stand over this window.
    window_dialogs_scope owner(this);
    if (Event_CancelClose()) {
        event->ignore();
        return;
    }
    Event_Close();
    if (registered_) {
        remove_open_tool(tool_name_);
        registered_ = false;
    }
    if (!keep_help_open_ && !help_name_.empty())
        close_help(help_name_);
    opened_ = false;
    event->accept();
}

} // namespace qv
