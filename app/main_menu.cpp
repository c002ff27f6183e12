/*
 * Provides the main window: a button for each tool, the shared unit popup and the orderly end of
 * the program. The constructor only builds controls; Event_Open() must follow to find the data
 * files and load presets and preferences. A button click goes through menu_Action(), which enters
 * the tool in the shared open_tools list before making its window. That list then decides whether
 * the unit may change and whether closing needs a question.
 */
#include "app/main_menu.h"

#include <exception>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>

#include "app/product.h"
#include "app/settings_files.h"
#include "pdf/dialogs.h"
#include "pdf/settings.h"
#include "pdf/text_utils.h"
#include "ui/caption_fit.h"
#include "ui/edit_menu.h"
#include "ui/logo.h"
#include "ui/qt_dialogs.h"
#include "ui/screen_fit.h"
#include "ui/tool_window.h"

namespace qv {
namespace {

// Gives the row order of the unit popup; unit_row() returns positions in this list.
const char* const unit_names[] = {"mm", "in", "cm"};

// Null for an unknown index. Otherwise the pointer stays valid, since it points into the static
// list.
const tool_button* find_button(int index)
{
    for (const auto& button : tool_buttons())
        if (button.index == index)
            return &button;
    return nullptr;
}

// Lets close_app() pass over entries of open_tools that belong to no menu button.
bool is_tool_name(const std::string& name)
{
    for (const auto& button : tool_buttons())
        if (name == button.tool_name)
            return true;
    return false;
}

QLabel* make_label(QWidget* parent, const char* name, const QRect& geometry, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    return label;
}

// A hidden box still holds its option and emits toggled when code ticks it.
QCheckBox* make_hidden_check_box(QWidget* parent, const char* name, const QRect& geometry, const QString& text)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(geometry);
    box->hide();
    return box;
}

} // namespace

// An entry holds index, caption, left, top and tool name. The index is the key in menu_ and part
// of the button's object name. The tool name must equal the one its window registers under, as
// "defaults" does. The list is built on the first call and kept, so references into it stay valid.
const std::vector<tool_button>& tool_buttons()
{
    static const std::vector<tool_button> buttons = {
        {101, "SET DEFAULTS", 375, 375, "defaults"},
        {102, "IMPOSE FOLD && FUSE", 271, 150, "ups"},
        {106, "COMBINE", 575, 225, "combine"},
        {114, "ADD BLANKS", 375, 300, "blank_page"},
        {115, "PDF INFO", 375, 450, "pdf_info"},
        {121, "RESIZE PHOTOS", 175, 225, "resize_photos"},
        {123, "SHAPES", 575, 300, "shapes"},
        {127, "VARIABLE DATA", 375, 225, "variable_data"},
        {128, "BLANK PDF", 175, 300, "blank_pdf"},
        {129, "IMPOSE", 487, 150, "single_copy"},
    };
    return buttons;
}

// Case is ignored, so "IN" gives row 1; an empty or unknown unit gives -1. The bound of 3 must
// follow the length of unit_names.
int unit_row(const std::string& unit)
{
    for (int row = 0; row < 3; ++row)
        if (same_text_ignoring_case(unit, unit_names[row]))
            return row;
    return -1;
}

// A real change is refused while tools are open, and the result then names the row to go back to:
// from "mm" to "in" gives {false, 0}. Choosing the current unit again is accepted even with tools
// open.
unit_change decide_unit_change(const std::string& chosen, const std::string& current, bool tools_open)
{
    if (!same_text_ignoring_case(chosen, current) && tools_open)
        return {false, unit_row(current)};
    return {true, -1};
}

main_menu::main_menu() : main_menu(build_version_text(), is_release_build()) {}

main_menu::main_menu(std::string version, bool release)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      version_(std::move(version)), release_(release)
{
    setObjectName(QStringLiteral("main_menu"));
    setWindowTitle(QStringLiteral("Qiv Vorn Utilities"));
    add_edit_menu(menuBar());

    // The design coordinates are those of the window's client area, below the menu bar.
    client_ = new QWidget;
    client_->setFixedSize(900, 600);
    setCentralWidget(make_client_scroll(client_, this));
    // The client area keeps its height of 600; the menu bar's height is added to it.
    setFixedSize(900, 600 + menuBar()->sizeHint().height());
    // Where the screen is smaller, the window takes its room and the client area scrolls.
    keep_fitted_to_screen(this, client_, [this] { return menuBar()->sizeHint().height(); });

    menu_panel_ = new QTabWidget(client_);
    menu_panel_->setObjectName(QStringLiteral("menu_panel"));
    menu_panel_->setGeometry(50, 46, 800, 508);
    menu_panel_->addTab(new QWidget, QStringLiteral("Qiv Vorn Utilities"));

    // The controls that lie in the panel are placed in window coordinates above it.
    for (const auto& button : tool_buttons()) {
        auto* b = new QPushButton(QString::fromLatin1(button.caption), client_);
        b->setObjectName(QStringLiteral("menu_%1").arg(button.index));
        b->setGeometry(button.left, button.top, 150, 50);
        // A tool whose window is not part of this build has a disabled button.
        b->setEnabled(tool_window_available(button.tool_name));
        // The handler captures the number and looks the entry up again when clicked.
        const int index = button.index;
        connect(b, &QPushButton::clicked, this, [this, index] { menu_Action(index); });
        menu_[button.index] = b;
    }
    canvas_ = make_logo_canvas(client_, 425, 85);
    label1_ = make_label(client_, "Label1", QRect(79, 106, 39, 20), QStringLiteral("Units"));
    label1_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    unit_menu_ = new QComboBox(client_);
    unit_menu_->setObjectName(QStringLiteral("unit_menu"));
    unit_menu_->setGeometry(125, 106, 54, 20);
    for (const char* unit : unit_names)
        unit_menu_->addItem(QString::fromLatin1(unit));
    unit_menu_->setCurrentIndex(0);
    // Connected after filling, so that the initial row does not overwrite the shared unit.
    connect(unit_menu_, &QComboBox::currentIndexChanged, this, [this] { unit_menu_Change(); });

    ignore_bookmarks_ =
        make_hidden_check_box(client_, "ignore_bookmarks", QRect(199, 84, 147, 20), QStringLiteral("Ignore Bookmarks"));
    connect(ignore_bookmarks_, &QCheckBox::toggled, this, [this] { ignore_bookmarks_Action(); });
    view_imposed_pdf_ =
        make_hidden_check_box(client_, "view_imposed_pdf", QRect(199, 107, 147, 20), QStringLiteral("View Imposed PDF"));
    connect(view_imposed_pdf_, &QCheckBox::toggled, this, [this] { view_imposed_pdf_Action(); });

    quit_button_ = new QPushButton(QStringLiteral("QUIT"), client_);
    quit_button_->setObjectName(QStringLiteral("PushButton1"));
    quit_button_->setGeometry(748, 22, 100, 28);
    QFont bold = quit_button_->font();
    bold.setBold(true);
    quit_button_->setFont(bold);
    connect(quit_button_, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    build_date_ = make_label(client_, "build_date", QRect(759, 566, 84, 20), QString());
    QPalette grey = build_date_->palette();
    grey.setColor(QPalette::WindowText, QColor(0x76, 0x79, 0x78));
    build_date_->setPalette(grey);

    copyright_label_ = make_copyright_label(client_, 705, 560);
}

QPushButton* main_menu::menu(int index) const
{
    // Null for an index without a button; Event_Open() relies on 101 being present.
    const auto it = menu_.find(index);
    return it == menu_.end() ? nullptr : it->second;
}

// The file paths must be set before the presets and preferences are read. False means the data
// folder could not be prepared; main() then skips the event loop and returns 1.
bool main_menu::Event_Open()
{
    auto& s = settings();
    s.copyright_text = copyright_notice();
    copyright_label_->setText(QString::fromStdString(s.copyright_text));
    s.actual_product_name = product_title();
    s.version_text = version_;
    const QString title = QString::fromStdString(main_window_title(s.actual_product_name, s.version_text, release_));
    setWindowTitle(title);
    menu_panel_->setTabText(0, title);

    const auto files = resolve_data_folder(application_data_root());
    if (!files) {
        show_message("Unable to install application.");
        QApplication::setQuitOnLastWindowClosed(true);
        close();
        return false;
    }
    s.defaults_file = files->defaults_file;
    s.pref_file = files->pref_file;
    s.open_tools.clear();
    load_size_records();
    // Uses the result unchecked, so entry 101 must stay in tool_buttons().
    menu(101)->setFocus();

    const start_preferences prefs = read_pref_file(s.pref_file);
    // Set before the popup, so that the handler raised by the new row finds chosen and current
    // unit equal and accepts it.
    s.pref_unit = prefs.unit;
    s.open_when_done = prefs.open_when_done;
    // A change of the tick raises toggled, and ignore_bookmarks_Action() copies it into the
    // settings.
    ignore_bookmarks_->setChecked(prefs.ignore_bookmarks);
    const int row = unit_row(s.pref_unit);
    if (row >= 0)
        unit_menu_->setCurrentIndex(row);

    s.supported_filters = start_filters;
    do_variant();
    return true;
}

void main_menu::do_variant() { show_logo(canvas_); }

// Opens a tool at most once: a click for a tool that is already open, or has no window available,
// does nothing further.
void main_menu::menu_Action(int index)
{
    settings().lzw_warned = false;
    const tool_button* button = find_button(index);
    if (!button)
        return;
    const std::string name = button->tool_name;
    if (is_tool_open(name) || !tool_window_available(name))
        return;
    // Entered before the window is made and taken out again if that fails. A leftover entry would
    // block changes of unit and bring up the question in close_app().
    add_open_tool(name);
    tool_window* window = nullptr;
    // Exceptions must not travel through Qt's signal delivery, so a failed construction ends in a
    // message and a null window.
    try {
        window = make_tool_window(name);
    } catch (const std::exception& e) {
        show_message(std::string("The window could not be opened: ") + e.what());
    } catch (...) {
        show_message("The window could not be opened.");
    }
    if (!window) {
        remove_open_tool(name);
        return;
    }
    window->show();
}

// The shared unit changes only when the choice is accepted. After a refusal, putting the old row
// back raises this handler again; chosen then equals the current unit and no second message
// appears.
void main_menu::unit_menu_Change()
{
    const std::string chosen = unit_menu_->currentText().toStdString();
    const unit_change change = decide_unit_change(chosen, settings().pref_unit, !settings().open_tools.empty());
    if (!change.accepted) {
        show_message("Please close all open windows before changing units.");
        if (change.restore_row >= 0)
            unit_menu_->setCurrentIndex(change.restore_row);
        return;
    }
    settings().pref_unit = chosen;
}

void main_menu::view_imposed_pdf_Action() { settings().open_when_done = view_imposed_pdf_->isChecked(); }

// The option is the box's ticked state; the shared setting mirrors it for the engines.
void main_menu::ignore_bookmarks_Action() { settings().ignore_bookmarks = ignore_bookmarks_->isChecked(); }

// True means the user declined and the program must stay open. False does not promise that the
// tools are gone, since a window may refuse to close over unsaved changes.
bool main_menu::close_app()
{
    // A reference to the live list, which shrinks while the loop below closes windows.
    auto& tools = settings().open_tools;
    if (tools.empty())
        return false;
    {
        // The main menu's own question, over it and under its title, whichever tool window is active.
        window_dialogs_scope owner(this);
        if (!ask_yes_no("There are Open Windows. Do you wish to close them and logout?"))
            return true;
    }
    // Last opened first: each window removes its own entry as it closes, so the
    // positions still to visit stay valid.
    for (std::size_t pos = tools.size(); pos-- > 0;) {
        // Closing one window may remove more than one entry: if three entries shrink to one,
        // position 1 no longer exists and is skipped.
        if (pos >= tools.size())
            continue;
        // Copied, because the entry disappears from the list while its window closes.
        const std::string name = tools[pos];
        if (!is_tool_name(name))
            continue;
        if (tool_window* window = find_tool_window(name))
            window->close();
    }
    return false;
}

// close() leads to closeEvent(), which calls close_app() again; once the tools are closed the list
// is empty and no second question appears.
void main_menu::PushButton1_Action()
{
    if (!close_app())
        close();
}

void main_menu::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Captions are fitted on the first showing only, not again when the window is hidden and shown
    // later.
    if (!fitted_) {
        fitted_ = true;
        fit_captions(client_);
    }
}

// Handles closing by the title bar as well as by QUIT. Ignoring the event keeps the window open
// after a declined question.
void main_menu::closeEvent(QCloseEvent* event)
{
    if (close_app()) {
        event->ignore();
        return;
    }
    // From now on the program ends when its last window has closed.
    QApplication::setQuitOnLastWindowClosed(true);
    event->accept();
}

} // namespace qv
