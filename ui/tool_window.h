#pragma once
// The base of every tool window, the registry of open tools (the shared list
// settings().open_tools) and the makers of the tool windows.
//
// A tool registers the maker of its window once, at program start, with a
// namespace-scope registration in its window's source file:
//
//     static const qv::tool_window_registration registration("combine",
//         [] { return new combine_window; });
//
// The main menu opens a tool only when its maker is registered; every opening
// builds a fresh window, which deletes itself when it closes.
//
// Every tool window carries the Edit menu in a menu bar above its design. A
// window places its controls on itself in the design's coordinates; when it
// is first polished the base moves them onto client(), the area below the
// menu bar, keeping their geometry, and makes the window taller by the bar.
// A window larger than its screen's available area is fitted to it and its
// client area scrolls (screen_fit.h).
// Controls a window makes after it has been shown go on client() directly.
#include <functional>
#include <string>
#include <vector>

#include <QWidget>

class QLabel;
class QMenuBar;
class QScrollArea;

namespace qv {

// ---- The registry of open tools: tool names in the order they were opened.

bool is_tool_open(const std::string& tool_name);
// Appends the name unless it is already registered.
void add_open_tool(const std::string& tool_name);
// Removes the first entry equal to the name; nothing when it is absent.
void remove_open_tool(const std::string& tool_name);

// ---- The makers of the tool windows.

class tool_window;
using tool_window_maker = std::function<tool_window*()>;

// Returns the maker it replaces (empty when there was none), so a test that
// stands in for a tool can put the real one back.
tool_window_maker register_tool_window(const std::string& tool_name, tool_window_maker make);
void unregister_tool_window(const std::string& tool_name);
bool tool_window_available(const std::string& tool_name);
// A fresh window of the tool; nullptr when no maker is registered.
tool_window* make_tool_window(const std::string& tool_name);
// The names of every registered tool window, in name order.
std::vector<std::string> registered_tool_windows();

struct tool_window_registration {
    tool_window_registration(const std::string& tool_name, tool_window_maker make);
};

// The open (shown) window of a tool, or nullptr.
tool_window* find_tool_window(const std::string& tool_name);

// ---- Units.

// Sets the shared unit for the time a window's own code runs and puts it back.
class unit_scope {
public:
    explicit unit_scope(const std::string& unit);
    ~unit_scope();
    unit_scope(const unit_scope&) = delete;
    unit_scope& operator=(const unit_scope&) = delete;

private:
    std::string previous_;
};

// The unit of the tool window a widget lies in, or the shared unit.
std::string window_unit(const QWidget* widget);

// ---- The base class.

class tool_window : public QWidget {
    Q_OBJECT
public:
    // help_name: the window's help window ("help_combine"), empty when it has none.
    explicit tool_window(std::string tool_name, std::string help_name = {});
    ~tool_window() override;

    const std::string& tool_name() const { return tool_name_; }
    const std::string& help_name() const { return help_name_; }

    // The unit of this window's lengths: its own unit once it holds one, the
    // shared unit otherwise. A window that works in its own unit holds it
    // instead of switching the unit every other window reads.
    std::string unit() const;
    void hold_unit(const std::string& unit);
    bool holds_unit() const { return !own_unit_.empty(); }

    // The logo canvas `Canvas1`, 50 x 50; the window moves it to its place.
    QLabel* Canvas1() const { return canvas_; }

    // The area the design's coordinates are taken in, below the menu bar; it
    // keeps the design's size and scrolls where the screen is smaller.
    QWidget* client() const { return client_; }
    // The menu bar with the Edit menu.
    QMenuBar* menu_bar() const { return menu_bar_; }

    // Shows the window's help window.
    void help_button_Action();
    // The window leaves its help window open when it closes.
    void keep_help_open_on_close() { keep_help_open_ = true; }

    // Runs a tool in the window's unit, with this window owning its messages
    // and questions. An exception never reaches the event loop: it is shown
    // as a message, the window is put back into its ready state and false is
    // returned. A close asked for while the run works on a worker
    // (run_on_worker) waits for the run's end.
    bool run_guarded(const std::function<void()>& run);

protected:
    // Runs once, when the window is first shown; shows the logo by default.
    virtual void Event_Open();
    // Puts the logo into Canvas1.
    virtual void do_variant();
    // The close request: true keeps the window open.
    virtual bool Event_CancelClose() { return false; }
    // The window's own steps while it closes, before it leaves the registry.
    virtual void Event_Close() {}
    // Puts the window back into its ready state after a failed run.
    virtual void return_to_ready() {}

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Moves the window's own controls onto the client area; the first time,
    // the window grows by the menu bar's height.
    void adopt_controls();
    void place_client();

    std::string tool_name_;
    std::string help_name_;
    std::string own_unit_;
    QLabel* canvas_;
    QMenuBar* menu_bar_;
    QWidget* client_;
    QScrollArea* scroll_;
    bool adopted_ = false;
    bool opened_ = false;
    bool registered_ = false;
    bool keep_help_open_ = false;
    bool close_after_run_ = false;
};

} // namespace qv
