// The main menu window offscreen: start-up, controls, opening tools, the unit
// lock and quitting.
#include <filesystem>
#include <map>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/defaults_window.h"
#include "app/main_menu.h"
#include "pdf/settings.h"
#include "support/pdf_builder.h"
#include "support/recording_dialogs.h"
#include "ui/tool_window.h"

namespace fs = std::filesystem;

namespace {

// A tool window that records its closing.
class fake_tool final : public qv::tool_window {
public:
    // `closed` belongs to the fixture and is shared by all fakes, so its order shows the order in
    // which the windows closed. It must outlive every fake.
    fake_tool(const std::string& name, std::vector<std::string>* closed) : tool_window(name), closed_(closed) {}
    bool refuse = false;

protected:
    // True keeps the window open. Event_Close() then isn't reached, so a refusing tool adds no
    // name to the shared list.
    bool Event_CancelClose() override { return refuse; }
    void Event_Close() override { closed_->push_back(tool_name()); }

private:
    std::vector<std::string>* closed_;
};

void flush_deletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Starts each test with fresh settings, a private data root and fakes in place of two real tools.
// Tests press the menu's buttons, then read the outcome from `made`, `closed`, the settings and
// the recorded dialogs.
class MainMenu : public testing::Test {
protected:
    MainMenu()
    {
        qv::reset_settings();
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(dir.path()));
        for (const char* name : {"combine", "shapes"})
            real_makers[name] = qv::register_tool_window(name, [this, name] {
                auto* window = new fake_tool(name, &closed);
                // Entries follow the order of opening: made[0] is the first window a test opens,
                // whichever tool it belongs to.
                made.push_back(window);
                return window;
            });
    }
    ~MainMenu() override
    {
        // Fakes write to `closed` while closing, so they have to be closed and destroyed before
        // the fixture's members go.
        QApplication::closeAllWindows();
        flush_deletes();
        // The real windows stay registered for the tests that open every tool.
        for (const auto& [name, maker] : real_makers) {
            // An empty maker means that nothing was registered under the name before, so the name
            // is removed instead of being given an empty maker.
            if (maker)
                qv::register_tool_window(name, maker);
            else
                qv::unregister_tool_window(name);
        }
        qunsetenv("XDG_DATA_HOME");
        qv::reset_settings();
    }

    // The main menu after a successful start-up.
    std::unique_ptr<qv::main_menu> started(bool release = true)
    {
        // The caller owns the menu. As a local of the test body it is destroyed before the
        // fixture's destructor runs.
        auto window = std::make_unique<qv::main_menu>("1.4.0", release);
        EXPECT_TRUE(window->Event_Open());
        window->show();
        return window;
    }

    // Start-up creates this folder below XDG_DATA_HOME. Tests that need a pref or defaults file on
    // disk must create it and write there before calling started().
    std::string data_folder() const { return dir.path() + "/Qiv Vorn"; }

    qvtest::temp_dir dir;
    qvtest::recording_dialogs rec;
    std::vector<std::string> closed;
    // Not owned. A pointer dangles once its window has been closed and flush_deletes() has run, so
    // later steps must use the entry of a newer window.
    std::vector<fake_tool*> made;
    std::map<std::string, qv::tool_window_maker> real_makers;
};

} // namespace

TEST_F(MainMenu, StartUpCreatesTheDataFolderAndSetsTheStartSettings)
{
    auto window = started();
    const auto& s = qv::settings();
    EXPECT_TRUE(fs::is_directory(data_folder()));
    EXPECT_EQ(s.defaults_file, data_folder() + "/defaults.txt");
    EXPECT_EQ(s.pref_file, data_folder() + "/pref.txt");
    EXPECT_EQ(s.actual_product_name, "Qiv Vorn");
    EXPECT_EQ(s.version_text, "1.4.0");
    EXPECT_EQ(s.pref_unit, "mm");
    EXPECT_FALSE(s.open_when_done);
    EXPECT_FALSE(window->ignore_bookmarks()->isChecked());
    EXPECT_FALSE(s.ignore_bookmarks);
    EXPECT_TRUE(s.open_tools.empty());
    EXPECT_EQ(s.supported_filters,
              (std::vector<std::string>{"FlateDecode", "ASCIIHexDecode", "ASCII85Decode", "LZWDecode"}));
    EXPECT_FALSE(s.copyright_text.empty());
    EXPECT_EQ(window->copyright_label()->text().toStdString(), s.copyright_text);
    // Row 0 is "mm", matching the unit start-up stored.
    EXPECT_EQ(window->unit_menu()->currentIndex(), 0);
    ASSERT_FALSE(window->Canvas1()->pixmap().isNull());
    EXPECT_EQ(window->Canvas1()->pixmap().size(), QSize(50, 50));
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(MainMenu, TitleOfAReleaseAndOfABetaBuild)
{
    auto release = started(true);
    EXPECT_EQ(release->windowTitle().toStdString(), "Qiv Vorn Utilities - Version : 1.4.0");
    EXPECT_EQ(release->menu_panel()->tabText(0), release->windowTitle());
    // The release window is still alive here, so the two titles must come from each window's own
    // flag and not from shared state.
    auto beta = started(false);
    EXPECT_EQ(beta->windowTitle().toStdString(), "Qiv Vorn Utilities - Beta Version : 1.4.0");
    EXPECT_EQ(beta->menu_panel()->tabText(0), beta->windowTitle());
}

TEST_F(MainMenu, AnUnusableDataRootEndsTheStartUp)
{
    // A plain file stands where the data root should be, so no folder can be created below it,
    // whatever the user's permissions are.
    qvtest::write_file(dir.file("file"), "x");
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(dir.file("file")));
    qv::main_menu window("1.0.0", true);
    // Shown before start-up on purpose: the visibility check below then proves that the failing
    // start-up closed or hid the window.
    window.show();
    EXPECT_FALSE(window.Event_Open());
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Unable to install application."});
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
    // The settings were reset by the fixture, so an empty path shows that start-up stopped before
    // filling it in.
    EXPECT_TRUE(qv::settings().pref_file.empty());
}

TEST_F(MainMenu, PrefAndDefaultsFilesAreApplied)
{
    fs::create_directories(data_folder());
    // Entries are separated by "|" and each key from its value by "~". Here view_imposed~1 ends up
    // as open_when_done, and the upper-case IN selects row 1.
    qvtest::write_file(data_folder() + "/pref.txt", "ignore_bookmarks~1|view_imposed~1|pref_unit~IN\n");
    // The first field names the preset and the line after it continues the same one, so the two S
    // lines become a single record joined by "\r". The type decides the list: S goes to the sheet
    // presets, P to the plate presets.
    qvtest::write_file(data_folder() + "/defaults.txt", "S:type:sheet\nS:pref_unit:mm\nP:type:plate\n");
    auto window = started();
    const auto& s = qv::settings();
    EXPECT_EQ(window->unit_menu()->currentIndex(), 1);
    EXPECT_EQ(s.pref_unit, "in"); // moving the popup stores its row's text
    EXPECT_TRUE(s.open_when_done);
    EXPECT_TRUE(window->ignore_bookmarks()->isChecked());
    EXPECT_TRUE(s.ignore_bookmarks);
    EXPECT_EQ(s.sheet_preset_records, std::vector<std::string>{"S:type:sheet\rS:pref_unit:mm"});
    EXPECT_EQ(s.plate_preset_names, std::vector<std::string>{"P"});
}

TEST_F(MainMenu, SetDefaultsTakesTheFocusAndOpensTheDefaultsWindow)
{
    auto window = started();
    window->activateWindow();
    // Activation and focus arrive as events, so they must be processed before the focus widget can
    // be read.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), window->menu(101));

    window->menu(101)->click();
    // The second press must find the open window: the registry below holds "defaults" once.
    window->menu(101)->click();
    auto* defaults = qv::find_tool_window("defaults");
    ASSERT_NE(defaults, nullptr);
    EXPECT_NE(dynamic_cast<qv::defaults_window*>(defaults), nullptr);
    EXPECT_TRUE(defaults->isVisible());
    EXPECT_EQ(qv::settings().open_tools, std::vector<std::string>{"defaults"});
    defaults->close();
    flush_deletes();
    EXPECT_TRUE(qv::settings().open_tools.empty());
    EXPECT_TRUE(rec.questions.empty());
}

TEST_F(MainMenu, AUnitThePopupDoesNotKnowLeavesRowZero)
{
    fs::create_directories(data_folder());
    // "pt" has no row in the popup. The popup stays at row 0, which reads "mm", while the stored
    // unit remains "pt": moving no row means nothing overwrites it.
    qvtest::write_file(data_folder() + "/pref.txt", "pref_unit~pt");
    auto window = started();
    EXPECT_EQ(window->unit_menu()->currentIndex(), 0);
    EXPECT_EQ(qv::settings().pref_unit, "pt");
}

TEST_F(MainMenu, ControlsWhereTheDesignPutsThem)
{
    auto window = started();
    EXPECT_EQ(window->client()->size(), QSize(900, 600));
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    // Equal minimum and maximum sizes make the window impossible to resize.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());

    // `shown` is the caption as the user sees it, with a single "&", unlike the button's raw text.
    struct button_row {
        int index;
        const char* shown;
        QRect geometry;
    };
    const button_row buttons[] = {
        {101, "SET DEFAULTS", {375, 375, 150, 50}}, {102, "IMPOSE FOLD & FUSE", {271, 150, 150, 50}},
        {106, "COMBINE", {575, 225, 150, 50}},      {114, "ADD BLANKS", {375, 300, 150, 50}},
        {115, "PDF INFO", {375, 450, 150, 50}},     {121, "RESIZE PHOTOS", {175, 225, 150, 50}},
        {123, "SHAPES", {575, 300, 150, 50}},       {127, "VARIABLE DATA", {375, 225, 150, 50}},
        {128, "BLANK PDF", {175, 300, 150, 50}},    {129, "IMPOSE", {487, 150, 150, 50}},
    };
    // In window coordinates the panel covers x 50 to 849 and y 46 to 553. COMBINE, for example,
    // reaches from (575, 225) to (724, 274) and so lies inside.
    const QRect panel(50, 46, 800, 508);
    EXPECT_EQ(window->menu_panel()->geometry(), panel);
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.shown);
        QPushButton* button = window->menu(b.index);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->geometry(), b.geometry);
        EXPECT_TRUE(panel.contains(button->geometry()));
        // "&&" in a caption shows as one "&".
        EXPECT_EQ(button->text().replace(QStringLiteral("&&"), QStringLiteral("&")).toStdString(), b.shown);
        // Only the tools of this build open a window: the two fakes and the built tools.
        const bool built = b.index == 101 || b.index == 102 || b.index == 106 || b.index == 114 ||
                           b.index == 115 || b.index == 121 || b.index == 123 || b.index == 127 ||
                           b.index == 128 || b.index == 129;
        EXPECT_EQ(button->isEnabled(), built);
        // The size hint is what the caption needs in the current font, so a wider caption would be
        // cut off at the fixed width.
        EXPECT_LE(button->sizeHint().width(), button->width());
    }

    EXPECT_EQ(window->Canvas1()->geometry(), QRect(425, 85, 50, 50));
    EXPECT_EQ(window->Label1()->geometry(), QRect(79, 106, 39, 20));
    EXPECT_EQ(window->Label1()->text(), QStringLiteral("Units"));
    EXPECT_EQ(window->unit_menu()->geometry(), QRect(125, 106, 54, 20));
    EXPECT_EQ(window->unit_menu()->count(), 3);
    EXPECT_EQ(window->unit_menu()->itemText(0), QStringLiteral("mm"));
    EXPECT_EQ(window->unit_menu()->itemText(1), QStringLiteral("in"));
    EXPECT_EQ(window->unit_menu()->itemText(2), QStringLiteral("cm"));
    EXPECT_EQ(window->ignore_bookmarks()->geometry(), QRect(199, 84, 147, 20));
    EXPECT_EQ(window->view_imposed_pdf()->geometry(), QRect(199, 107, 147, 20));
    // The two check boxes have a place in the layout but are not shown. Their state still follows
    // the pref file.
    EXPECT_FALSE(window->ignore_bookmarks()->isVisible());
    EXPECT_FALSE(window->view_imposed_pdf()->isVisible());
    // QUIT spans y 22 to 49 and so overlaps the panel's top edge at 46, which is why it is left
    // out of the containment check below.
    EXPECT_EQ(window->PushButton1()->geometry(), QRect(748, 22, 100, 28));
    EXPECT_EQ(window->PushButton1()->text(), QStringLiteral("QUIT"));
    EXPECT_TRUE(window->PushButton1()->font().bold());
    EXPECT_EQ(window->build_date()->geometry(), QRect(759, 566, 84, 20));
    EXPECT_TRUE(window->build_date()->text().isEmpty());
    EXPECT_EQ(window->copyright_label()->geometry(), QRect(705, 560, 141, 20));

    // Every caption fits its control.
    for (QWidget* w : std::initializer_list<QWidget*>{window->Label1(), window->PushButton1(), window->copyright_label()})
        EXPECT_LE(w->sizeHint().width(), w->width()) << w->objectName().toStdString();
    for (const QRect& inside : {window->Canvas1()->geometry(), window->Label1()->geometry(),
                                window->unit_menu()->geometry()})
        EXPECT_TRUE(panel.contains(inside));
}

TEST_F(MainMenu, TheEditMenu)
{
    auto window = started();
    const auto menus = window->menuBar()->findChildren<QMenu*>(QStringLiteral("EditMenu"));
    ASSERT_EQ(menus.size(), 1);
    EXPECT_EQ(menus[0]->title(), QStringLiteral("&Edit"));
    // A caption of "-" stands for a separator. An empty shortcut means that the entry must have
    // none.
    struct item {
        const char* caption;
        QKeySequence shortcut;
    };
    const item items[] = {
        {"&Undo", QKeySequence::Undo}, {"-", {}},        {"Cu&t", QKeySequence::Cut}, {"&Copy", QKeySequence::Copy},
        {"&Paste", QKeySequence::Paste}, {"&Delete", {}}, {"-", {}}, {"Select &All", QKeySequence::SelectAll},
    };
    const auto actions = menus[0]->actions();
    // Asserted, not just expected, because the loop indexes `actions` by the positions of `items`.
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(std::size(items)));
    for (std::size_t i = 0; i < std::size(items); ++i) {
        SCOPED_TRACE(items[i].caption);
        if (std::string(items[i].caption) == "-") {
            EXPECT_TRUE(actions[i]->isSeparator());
            continue;
        }
        EXPECT_EQ(actions[i]->text().toStdString(), items[i].caption);
        EXPECT_EQ(actions[i]->shortcut(), items[i].shortcut);
    }
}

TEST_F(MainMenu, EditItemsWorkOnTheFocusedField)
{
    auto window = started();
    // A child of the menu's client area, so the window deletes it and it can take the focus within
    // the same window as the Edit menu.
    auto* field = new QLineEdit(QStringLiteral("sheet"), window->client());
    field->show();
    window->activateWindow();
    QApplication::processEvents();
    field->setFocus();
    // The Edit entries act on whichever field has the focus, so without it the steps below would
    // prove nothing.
    ASSERT_EQ(QApplication::focusWidget(), field);
    auto item = [&](const char* name) { return window->menuBar()->findChild<QAction*>(QString::fromLatin1(name)); };
    item("EditSelectAll")->trigger();
    item("EditCopy")->trigger();
    // Clearing the selection empties the field but leaves "sheet" on the clipboard. Two pastes
    // then give "sheetsheet", and one undo takes back only the second.
    item("EditClear")->trigger();
    EXPECT_TRUE(field->text().isEmpty());
    item("EditPaste")->trigger();
    item("EditPaste")->trigger();
    EXPECT_EQ(field->text(), QStringLiteral("sheetsheet"));
    item("EditUndo")->trigger();
    EXPECT_EQ(field->text(), QStringLiteral("sheet"));
    field->setReadOnly(true);
    item("EditSelectAll")->trigger();
    item("EditCut")->trigger(); // a read-only field keeps its text
    EXPECT_EQ(field->text(), QStringLiteral("sheet"));
}

TEST_F(MainMenu, ATwicePressedToolButtonOpensOneWindow)
{
    auto window = started();
    // Set by hand so that the press below has something to clear.
    qv::settings().lzw_warned = true;
    window->menu(106)->click();
    EXPECT_FALSE(qv::settings().lzw_warned); // every press lets the LZW notice show once more
    window->menu(106)->click();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(made[0]->isVisible());
    EXPECT_EQ(qv::settings().open_tools, std::vector<std::string>{"combine"});
    EXPECT_EQ(qv::find_tool_window("combine"), made[0]);

    // Closed by its own close box it leaves the registry, and the button opens a fresh one.
    made[0]->close();
    // From here on made[0] is destroyed. The next press must therefore create a second fake, found
    // at made[1].
    flush_deletes();
    EXPECT_TRUE(qv::settings().open_tools.empty());
    window->menu(106)->click();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_TRUE(made[1]->isVisible());

    // A button of a tool that this build lacks opens nothing.
    for (const auto& button : qv::tool_buttons())
        if (!qv::tool_window_available(button.tool_name))
            window->menu_Action(button.index);
    // Called directly because a disabled button would swallow a click. An index that opens no tool
    // must leave the registry as it was.
    window->menu_Action(999);
    EXPECT_EQ(qv::settings().open_tools, std::vector<std::string>{"combine"});
}

TEST_F(MainMenu, TheUnitIsLockedWhileAToolIsOpen)
{
    auto window = started();
    window->menu(106)->click();
    // Changing the index from code runs the same handler as a user's choice. With COMBINE open the
    // change is refused and the popup is put back to row 0.
    window->unit_menu()->setCurrentIndex(1); // "in"
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Please close all open windows before changing units."});
    EXPECT_EQ(window->unit_menu()->currentIndex(), 0);
    EXPECT_EQ(qv::settings().pref_unit, "mm");
    // Row 0 is already current after the refusal, so the count of messages must stay at one.
    window->unit_menu()->setCurrentIndex(0); // choosing "mm" again says nothing
    EXPECT_EQ(rec.messages.size(), 1u);

    made[0]->close();
    // No flush_deletes() comes between: closing alone takes the name out of the registry, and the
    // lock must end there, not when the window is destroyed.
    window->unit_menu()->setCurrentIndex(2); // no tool open: "cm" at once
    EXPECT_EQ(qv::settings().pref_unit, "cm");
    EXPECT_EQ(rec.messages.size(), 1u);
}

// Exercises the decision as a plain function, without a window or fixture. It is given the chosen
// unit, the current one and whether tools are open.
TEST(UnitLock, Decisions)
{
    struct row {
        const char* chosen;
        const char* current;
        bool tools_open;
        bool accepted;
        // The popup row to go back to after a refusal, or -1 to leave the popup alone. "mm" over
        // "cm" with a tool open gives 2, the row of "cm".
        int restore_row;
    };
    const row rows[] = {
        {"in", "mm", false, true, -1}, {"in", "mm", true, false, 0},  {"mm", "mm", true, true, -1},
        {"mm", "MM", true, true, -1},  {"mm", "cm", true, false, 2}, {"cm", "in", true, false, 1},
        {"in", "pt", true, false, -1}, // an unknown unit leaves the popup as the user set it
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.chosen) + " over " + r.current);
        const auto change = qv::decide_unit_change(r.chosen, r.current, r.tools_open);
        EXPECT_EQ(change.accepted, r.accepted);
        // The row to restore matters only after a refusal, so accepted rows don't check it.
        if (!r.accepted) {
            EXPECT_EQ(change.restore_row, r.restore_row);
        }
    }
    EXPECT_EQ(qv::unit_row("IN"), 1);
    EXPECT_EQ(qv::unit_row("Cm"), 2);
    // An empty text is no unit and gives -1, like any text the popup doesn't list.
    EXPECT_EQ(qv::unit_row(""), -1);
}

TEST_F(MainMenu, QuitWithNoToolOpenAsksNothing)
{
    auto window = started();
    window->PushButton1()->click();
    EXPECT_TRUE(rec.questions.empty());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainMenu, QuitAnsweredNoKeepsEverythingOpen)
{
    auto window = started();
    window->menu(106)->click();
    window->menu(123)->click();
    // The QUIT button and the close box ask the same question.
    rec.answers = {false, false};
    window->PushButton1()->click();
    window->close();
    EXPECT_EQ(rec.questions, std::vector<std::string>(2, "There are Open Windows. Do you wish to close them and logout?"));
    EXPECT_TRUE(window->isVisible());
    // COMBINE was opened first, so it is made[0] and SHAPES is made[1]. Neither may close after a
    // "no".
    EXPECT_TRUE(made[0]->isVisible());
    EXPECT_TRUE(made[1]->isVisible());
    EXPECT_EQ(qv::settings().open_tools, (std::vector<std::string>{"combine", "shapes"}));
    EXPECT_TRUE(closed.empty());
}

TEST_F(MainMenu, TheQuitQuestionIsTheMainMenusWhicheverToolWindowIsActive)
{
    auto window = started();
    window->menu(106)->click();
    made[0]->setWindowTitle(QStringLiteral("Combine PDF"));
    QApplication::setActiveWindow(made[0]); // COMBINE in front, as the user left it
    ASSERT_EQ(QApplication::activeWindow(), made[0]);
    rec.answers = {false};
    window->close();
    ASSERT_EQ(rec.question_contexts.size(), 1u);
    // The question must belong to the main menu although another window is active. Taking the
    // active window as its owner would show COMBINE's title instead.
    EXPECT_EQ(rec.question_contexts[0].owner, static_cast<QWidget*>(window.get()));
    EXPECT_EQ(rec.question_contexts[0].title, window->windowTitle().toStdString());
    EXPECT_NE(rec.question_contexts[0].title, "Combine PDF");
    EXPECT_TRUE(window->isVisible());
}

TEST_F(MainMenu, QuitAnsweredYesClosesLastOpenedFirstAndEndsTheProgram)
{
    auto window = started();
    // SHAPES is opened before COMBINE, so closing in reverse order must record "combine" first.
    window->menu(123)->click();
    window->menu(106)->click();
    rec.answers = {true};
    // The program's own event loop: it must end once the last window has closed.
    QTimer::singleShot(0, window.get(), [&] { window->PushButton1()->click(); });
    QTimer::singleShot(10000, [] { QCoreApplication::exit(2); }); // a hang fails instead of blocking
    // 0 means that the program ended by itself, while the timeout above would give 2.
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(closed, (std::vector<std::string>{"combine", "shapes"}));
    EXPECT_EQ(rec.questions.size(), 1u); // the main window's own close request finds nothing open
    EXPECT_TRUE(qv::settings().open_tools.empty());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainMenu, AToolThatRefusesToCloseIsAskedAboutAgain)
{
    auto window = started();
    window->menu(106)->click();
    window->menu(123)->click();
    made[0]->refuse = true; // like a window with unsaved changes whose user keeps it
    // The "yes" starts closing with SHAPES, the last opened. COMBINE refuses, so the main window's
    // own close request finds it still open and asks again; the "no" then keeps the menu.
    rec.answers = {true, false};
    window->PushButton1()->click();
    EXPECT_EQ(closed, std::vector<std::string>{"shapes"});
    EXPECT_EQ(rec.questions.size(), 2u); // asked again by the main window's close request
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(qv::settings().open_tools, std::vector<std::string>{"combine"});
    // Cleared so that the fixture's destructor can close this window while the list it writes to
    // still exists.
    made[0]->refuse = false;
}
