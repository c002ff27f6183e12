// Every registered tool window, as a user meets it: readable at the desktop's
// usual font sizes, fitted to a screen smaller than it with its controls in
// place, and with an Edit menu that acts on its focused field.
// Windows registered later are covered without a change here.
#include <algorithm>
#include <cctype>
#include <string>
#include <tuple>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QFont>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTextEdit>
#include <gtest/gtest.h>

#include "app/main_menu.h"
#include "pdf/settings.h"
#include "support/qt/layout_faults.h"
#include "support/qt/test_screens.h"
#include "support/recording_dialogs.h"
#include "ui/tool_window.h"

namespace {

void flush_deletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Opens a tool's window as the main menu does, at an application font size.
class open_tool {
public:
    // On `screen` when one is given, else where the platform puts it.
    open_tool(const std::string& name, int point_size = 0, QScreen* screen = nullptr) : font_(QApplication::font())
    {
        qv::reset_settings();
        qv::settings().pref_unit = "mm";
        qv::settings().copyright_text = "(c) Qiv Vorn";
        if (point_size > 0) {
            QFont font = font_;
            font.setPointSize(point_size);
            QApplication::setFont(font);
        }
        window = qv::make_tool_window(name);
        qv::add_open_tool(name);
        if (screen) {
            window->setScreen(screen);
            window->move(screen->availableGeometry().topLeft());
        }
        window->show();
    }
    ~open_tool()
    {
        QApplication::closeAllWindows();
        flush_deletes();
        QApplication::setFont(font_);
        qv::reset_settings();
    }
    open_tool(const open_tool&) = delete;
    open_tool& operator=(const open_tool&) = delete;

    qv::tool_window* window = nullptr;

private:
    QFont font_;
    qvtest::recording_dialogs dialogs_;
};

std::string test_name(std::string name)
{
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

using font_case = std::tuple<std::string, int>;

class WindowLayout : public testing::TestWithParam<font_case> {};

} // namespace

TEST_P(WindowLayout, NothingCutPastItsFrameTouchingOrElided)
{
    const auto& [tool, points] = GetParam();
    open_tool open(tool, points);
    ASSERT_NE(open.window, nullptr);
    EXPECT_EQ(qvtest::layout_faults(open.window), std::vector<std::string>{});
}

// The checks above see every control the design places on a window's client
// (captions, fields, buttons, lists), the scrolling that fits a window to a
// small screen notwithstanding.
TEST(WindowLayoutControls, EveryControlOnTheClientIsChecked)
{
    for (const std::string& tool : qv::registered_tool_windows()) {
        SCOPED_TRACE(tool);
        open_tool open(tool);
        ASSERT_NE(open.window, nullptr);
        const QWidget* client = open.window->findChild<QWidget*>(QStringLiteral("client"));
        ASSERT_NE(client, nullptr);
        const auto checked = qvtest::visible_controls(open.window);
        int placed = 0;
        for (const QWidget* w : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const auto* label = qobject_cast<const QLabel*>(w);
            const bool control = (label && !label->text().isEmpty()) || qobject_cast<const QLineEdit*>(w) ||
                                 qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
                                 qobject_cast<const QAbstractScrollArea*>(w);
            if (!w->isVisible() || !control)
                continue;
            ++placed;
            EXPECT_NE(std::find(checked.begin(), checked.end(), w), checked.end()) << qvtest::control_name(w);
        }
        EXPECT_GT(placed, 0);
    }
}

// 0: the default font.
INSTANTIATE_TEST_SUITE_P(EveryToolWindow, WindowLayout,
                         testing::Combine(testing::ValuesIn(qv::registered_tool_windows()),
                                          testing::Values(0, 10, 11, 12)),
                         [](const testing::TestParamInfo<font_case>& info) {
                             const int points = std::get<1>(info.param);
                             return test_name(std::get<0>(info.param)) + "_" +
                                    (points ? std::to_string(points) + "pt" : std::string("default"));
                         });

namespace {

class WindowLayoutRows : public testing::TestWithParam<int> {};

} // namespace

// The variable-data table with a row of each kind as the "+" button adds
// it: every cell is shown whole, the colour spec too.
TEST_P(WindowLayoutRows, VariableDataCellsAreShownWhole)
{
    open_tool open("variable_data", GetParam());
    ASSERT_NE(open.window, nullptr);
    auto* type = open.window->findChild<QComboBox*>(QStringLiteral("variable_type"));
    auto* add = open.window->findChild<QPushButton*>(QStringLiteral("PushButton1"));
    ASSERT_TRUE(type && add);
    for (const char* kind : {"Text", "Code 128", "Jpeg"}) {
        type->setCurrentText(QString::fromLatin1(kind));
        add->click();
    }
    const auto* table = open.window->findChild<QTableWidget*>(QStringLiteral("variable_box"));
    ASSERT_TRUE(table);
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(qvtest::layout_faults(open.window), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(AtEachFontSize, WindowLayoutRows, testing::Values(0, 10, 11, 12),
                         [](const testing::TestParamInfo<int>& info) {
                             return info.param ? std::to_string(info.param) + "pt" : std::string("default");
                         });

TEST(WindowLayoutMainMenu, ReadableAtTheUsualFontSizes)
{
    const QFont before = QApplication::font();
    for (int points : {0, 10, 11, 12}) {
        SCOPED_TRACE(points);
        QFont font = before;
        if (points)
            font.setPointSize(points);
        QApplication::setFont(font);
        qv::main_menu menu("1.4.0", true);
        menu.show();
        EXPECT_EQ(qvtest::layout_faults(&menu), std::vector<std::string>{});
        menu.hide();
    }
    QApplication::setFont(before);
}

namespace {

// What a window shows of its client area, and where each control stands on it.
struct client_view {
    QSize window; // with its frame
    QSize client;
    QSize viewport;
    int scroll_width = 0;  // the scroll bars' ranges; 0 without a bar
    int scroll_height = 0;
    std::vector<std::pair<QString, QRect>> places;
};

client_view view_of(QWidget* window)
{
    client_view view;
    const auto* area = window->findChild<QScrollArea*>(QStringLiteral("client_scroll"));
    if (!area || !area->widget())
        return view;
    view.window = window->frameGeometry().size();
    view.client = area->widget()->size();
    view.viewport = area->viewport()->size();
    view.scroll_width = area->horizontalScrollBar()->isVisible() ? area->horizontalScrollBar()->maximum() : 0;
    view.scroll_height = area->verticalScrollBar()->isVisible() ? area->verticalScrollBar()->maximum() : 0;
    for (const QWidget* control : area->widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        view.places.emplace_back(control->objectName(), control->geometry());
    return view;
}

// The main menu, or a tool's window, shown on `screen` (the desktop's when none).
client_view shown_view(const std::string& name, QScreen* screen)
{
    if (name != "main_menu") {
        open_tool open(name, 0, screen);
        QApplication::processEvents();
        return view_of(open.window);
    }
    qv::main_menu menu("1.4.0", true);
    if (screen) {
        menu.setScreen(screen);
        menu.move(screen->availableGeometry().topLeft());
    }
    menu.show();
    QApplication::processEvents();
    return view_of(&menu);
}

std::vector<std::string> every_window()
{
    std::vector<std::string> names = qv::registered_tool_windows();
    names.push_back("main_menu");
    return names;
}

class SmallScreen : public testing::TestWithParam<std::string> {};

} // namespace

TEST_P(SmallScreen, TheWindowTakesTheScreensRoomAndItsClientAreaScrolls)
{
    QScreen* laptop = qvtest::laptop_screen();
    if (!laptop)
        GTEST_SKIP() << "no small screen on this platform";
    const client_view desk = shown_view(GetParam(), nullptr);
    ASSERT_FALSE(desk.places.empty());
    // Where the screen holds the window, it shows its whole client area without a scroll bar.
    EXPECT_EQ(desk.viewport, desk.client);
    EXPECT_EQ(desk.scroll_width + desk.scroll_height, 0);
    ASSERT_GT(desk.window.height(), laptop->availableGeometry().height()) << "the window would fit the small screen";

    const client_view small = shown_view(GetParam(), laptop);
    const QSize room = laptop->availableGeometry().size();
    EXPECT_LE(small.window.width(), room.width());
    EXPECT_LE(small.window.height(), room.height());
    EXPECT_EQ(small.window.height(), room.height());
    // Only the cut side scrolls: the window is wider by the scroll bar, as the screen has room for it.
    EXPECT_GT(small.window.width(), desk.window.width());
    EXPECT_EQ(small.scroll_width, 0);
    // The client area keeps the design, every control in its place, and scrolls to its last pixel.
    EXPECT_EQ(small.client, desk.client);
    EXPECT_EQ(small.places, desk.places);
    EXPECT_GT(small.scroll_height, 0);
    EXPECT_EQ(small.viewport.width() + small.scroll_width, small.client.width());
    EXPECT_EQ(small.viewport.height() + small.scroll_height, small.client.height());
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, SmallScreen, testing::ValuesIn(every_window()),
                         [](const testing::TestParamInfo<std::string>& info) { return test_name(info.param); });

namespace {

class EditMenu : public testing::TestWithParam<std::string> {};

QAction* edit_item(const qv::tool_window* window, const char* name)
{
    return window->menu_bar()->findChild<QAction*>(QString::fromLatin1(name));
}

// The first field a user can type in, in the order the window lists them.
QLineEdit* writable_field(const QWidget* window)
{
    for (QLineEdit* field : window->findChildren<QLineEdit*>())
        if (field->isVisible() && field->isEnabled() && !field->isReadOnly() && field->echoMode() == QLineEdit::Normal)
            return field;
    return nullptr;
}

QTextEdit* text_area(const QWidget* window)
{
    for (QTextEdit* area : window->findChildren<QTextEdit*>())
        if (area->isVisible())
            return area;
    return nullptr;
}

} // namespace

TEST_P(EditMenu, CopiesAndPastesInTheFocusedField)
{
    open_tool open(GetParam());
    qv::tool_window* window = open.window;
    ASSERT_NE(window, nullptr);
    for (const char* name : {"EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll"})
        ASSERT_NE(edit_item(window, name), nullptr) << name;
    window->activateWindow();
    QApplication::processEvents();
    QApplication::clipboard()->clear();

    if (QLineEdit* field = writable_field(window)) {
        field->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), field);
        field->setText(QStringLiteral("12"));
        edit_item(window, "EditSelectAll")->trigger();
        edit_item(window, "EditCopy")->trigger();
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("12"));
        edit_item(window, "EditClear")->trigger();
        EXPECT_EQ(field->text(), QString());
        edit_item(window, "EditPaste")->trigger();
        EXPECT_EQ(field->text(), QStringLiteral("12"));
        edit_item(window, "EditUndo")->trigger();
        EXPECT_EQ(field->text(), QString());
        return;
    }
    // A window whose only text is a report: it can be selected and copied.
    QTextEdit* area = text_area(window);
    if (!area) {
        // Nothing to edit (a list of files and check boxes): the menu offers nothing.
        QMenu* menu = window->menu_bar()->findChild<QMenu*>(QStringLiteral("EditMenu"));
        emit menu->aboutToShow();
        for (const QAction* action : menu->actions())
            EXPECT_TRUE(action->isSeparator() || !action->isEnabled()) << action->text().toStdString();
        emit menu->aboutToHide();
        return;
    }
    area->setPlainText(QStringLiteral("Page Count : 2"));
    area->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), area);
    edit_item(window, "EditSelectAll")->trigger();
    edit_item(window, "EditCopy")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Page Count : 2"));
    edit_item(window, "EditPaste")->trigger(); // read-only: nothing changes
    EXPECT_EQ(area->toPlainText(), QStringLiteral("Page Count : 2"));
}

INSTANTIATE_TEST_SUITE_P(EveryToolWindow, EditMenu, testing::ValuesIn(qv::registered_tool_windows()),
                         [](const testing::TestParamInfo<std::string>& info) { return test_name(info.param); });
