// The tool-window base: the registry of open tools, the window makers, the
// help window and logo every tool window owes, its own unit and guarded runs,
// the Edit menu above its design and the window its messages belong to.
#include <stdexcept>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

#include "pdf/dialogs.h"
#include "pdf/settings.h"
#include "pdf/text_utils.h"
#include "support/recording_dialogs.h"
#include "ui/help_window.h"
#include "ui/tool_window.h"

namespace {

class sample_tool final : public qv::tool_window {
public:
    explicit sample_tool(const std::string& name, const std::string& help = "help_combine") : tool_window(name, help) {}
    bool refuse = false;
    bool ask_on_close = false;
    int readied = 0;
    int opened = 0;

protected:
    void Event_Open() override
    {
        ++opened;
        tool_window::Event_Open();
    }
    bool Event_CancelClose() override
    {
        // True cancels the close. A set refuse is decided first and asks nothing; with
        // ask_on_close, the answer "no" to the question keeps the window.
        return refuse || (ask_on_close && !qv::ask_yes_no("Quit without saving changes ?"));
    }
    void return_to_ready() override { ++readied; }
};

// A deletion put off with deleteLater waits for an event loop, and these tests run none. The null
// receiver delivers the waiting deletions of every object at once.
void flush_deletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// The settings are shared by the whole program, so each test starts from reset values and leaves
// reset values behind. The unit "in" is a known starting point that differs from the "mm" and "cm"
// the tests set later.
class ToolWindow : public testing::Test {
protected:
    ToolWindow()
    {
        qv::reset_settings();
        qv::settings().pref_unit = "in";
        qv::settings().copyright_text = "notice";
    }
    ~ToolWindow() override
    {
        // The order matters: windows are closed while the settings still hold their entries, then
        // the put-off deletions run, and only then are the settings reset. A window that still
        // refuses to close here would stay open into the next test, so tests that set a refusal
        // take it back before they end.
        QApplication::closeAllWindows();
        flush_deletes();
        qv::reset_settings();
    }
    // Takes the place of real boxes and keeps each message, question and context. As a member it
    // is still alive while the destructor body closes the windows, so a box raised there is
    // recorded too.
    qvtest::recording_dialogs rec;
};

} // namespace

TEST(OpenTools, RegistryRules)
{
    qv::reset_settings();
    auto& tools = qv::settings().open_tools;
    qv::add_open_tool("combine");
    qv::add_open_tool("shapes");
    qv::add_open_tool("combine"); // each name at most once
    EXPECT_EQ(tools, (std::vector<std::string>{"combine", "shapes"}));
    EXPECT_TRUE(qv::is_tool_open("shapes"));
    // Names are compared with their case, so "Shapes" is not the open tool "shapes".
    EXPECT_FALSE(qv::is_tool_open("Shapes"));
    qv::remove_open_tool("ups"); // absent: nothing
    qv::remove_open_tool("combine");
    EXPECT_EQ(tools, std::vector<std::string>{"shapes"});
    qv::reset_settings();
}

TEST(ToolWindowMakers, RegisteredMakersBuildFreshWindows)
{
    EXPECT_FALSE(qv::tool_window_available("sample"));
    EXPECT_EQ(qv::make_tool_window("sample"), nullptr);
    {
        // The static object outlives the block, so the maker is still registered after it; that is
        // why the name is taken out again at the end of the test.
        static const qv::tool_window_registration registration("sample", [] { return new sample_tool("sample"); });
    }
    ASSERT_TRUE(qv::tool_window_available("sample"));
    qv::tool_window* a = qv::make_tool_window("sample");
    qv::tool_window* b = qv::make_tool_window("sample");
    EXPECT_NE(a, b);
    EXPECT_EQ(a->tool_name(), "sample");
    // The maker hands over a plain pointer. These two windows are never shown or closed, so the
    // test deletes them itself.
    delete a;
    delete b;
    qv::unregister_tool_window("sample");
    EXPECT_FALSE(qv::tool_window_available("sample"));
}

TEST_F(ToolWindow, RegisteredWhileOpenAndGoneWithItsHelpWhenClosed)
{
    auto* window = new sample_tool("combine");
    qv::add_open_tool("combine"); // as the main menu does before showing it
    window->show();
    // Showing a window adds its name as well, yet the list holds one entry, because a name that is
    // already there is not added again.
    EXPECT_EQ(qv::settings().open_tools, std::vector<std::string>{"combine"});
    EXPECT_EQ(qv::find_tool_window("combine"), window);
    EXPECT_EQ(window->opened, 1);

    window->help_button_Action();
    window->help_button_Action(); // one help window at a time
    qv::help_window* help = qv::find_help("help_combine");
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(QApplication::topLevelWidgets().count(help), 1);

    EXPECT_TRUE(window->close());
    EXPECT_TRUE(qv::settings().open_tools.empty());
    EXPECT_EQ(qv::find_help("help_combine"), nullptr);
    EXPECT_EQ(qv::find_tool_window("combine"), nullptr);
}

TEST_F(ToolWindow, AWindowShownAnyOtherWayRegistersItself)
{
    auto* window = new sample_tool("shapes");
    window->show();
    // Nobody called add_open_tool here, so the entry can only come from showing the window.
    EXPECT_EQ(qv::settings().open_tools, std::vector<std::string>{"shapes"});
    window->close();
    EXPECT_TRUE(qv::settings().open_tools.empty());
}

TEST_F(ToolWindow, AWindowThatKeepsItsHelpOpen)
{
    auto* window = new sample_tool("blank_pdf", "help_blank_pdf");
    // Without this call the close would take the help window along, as in the test of the
    // "combine" window. With it the help window outlives its tool and has to be closed by its own
    // name.
    window->keep_help_open_on_close();
    window->show();
    window->help_button_Action();
    window->close();
    EXPECT_TRUE(qv::settings().open_tools.empty());
    ASSERT_NE(qv::find_help("help_blank_pdf"), nullptr);
    qv::close_help("help_blank_pdf");
    EXPECT_EQ(qv::find_help("help_blank_pdf"), nullptr);
}

TEST_F(ToolWindow, ARefusedCloseKeepsTheWindowAndItsEntry)
{
    auto* window = new sample_tool("defaults");
    window->show();
    window->help_button_Action();
    window->refuse = true;
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(qv::settings().open_tools, std::vector<std::string>{"defaults"});
    EXPECT_NE(qv::find_help("help_combine"), nullptr);
    // Lets the fixture's destructor close the window; a refusal left on would keep it open past
    // this test.
    window->refuse = false;
}

TEST_F(ToolWindow, TheLogoShowsInEveryOpening)
{
    // The second window is built after the first has been closed and deleted, so a logo that
    // lasted for one window only would be missing in the second round. The picture is absent
    // before show, which proves that opening the window sets it.
    for (int opening = 0; opening < 2; ++opening) {
        auto* window = new sample_tool("combine");
        EXPECT_TRUE(window->Canvas1()->pixmap().isNull());
        window->show();
        EXPECT_FALSE(window->Canvas1()->pixmap().isNull());
        EXPECT_EQ(window->Canvas1()->size(), QSize(50, 50));
        window->close();
        flush_deletes();
    }
}

TEST_F(ToolWindow, AWindowsOwnUnit)
{
    sample_tool shared("combine");
    sample_tool own("shapes");
    // The field is a child of own, so asking for the unit by the field has to find the window it
    // stands in. A null widget belongs to no window and gets the shared unit.
    auto* field = new QLineEdit(&own);
    own.hold_unit("mm");
    EXPECT_EQ(shared.unit(), "in");
    EXPECT_EQ(own.unit(), "mm");
    EXPECT_EQ(qv::window_unit(field), "mm");
    EXPECT_EQ(qv::window_unit(nullptr), "in");
    // The shared unit other windows read never changes.
    EXPECT_EQ(qv::settings().pref_unit, "in");
    // A window without a held unit reads the setting each time and follows it to "cm"; the one
    // that holds "mm" keeps it.
    qv::settings().pref_unit = "cm";
    EXPECT_EQ(shared.unit(), "cm");
    EXPECT_EQ(own.unit(), "mm");
}

TEST_F(ToolWindow, ARunWorksInTheWindowsUnitAndNeverLetsAnExceptionOut)
{
    sample_tool window("shapes");
    window.hold_unit("mm");
    std::string unit_in_run;
    // The shared setting itself is switched for the length of the run, so code that knows nothing
    // of the window works in its unit: "in" before, "mm" inside, "in" again after. A run that
    // succeeds does not call return_to_ready.
    EXPECT_TRUE(window.run_guarded([&] { unit_in_run = qv::settings().pref_unit; }));
    EXPECT_EQ(unit_in_run, "mm");
    EXPECT_EQ(qv::settings().pref_unit, "in");
    EXPECT_EQ(window.readied, 0);

    EXPECT_FALSE(window.run_guarded([] { throw std::runtime_error("disk full"); }));
    // An int carries no text to show, so the user gets a general sentence instead. Both failures
    // return false, call return_to_ready once each, and still put the shared unit back.
    EXPECT_FALSE(window.run_guarded([] { throw 42; }));
    ASSERT_EQ(rec.messages.size(), 2u);
    EXPECT_EQ(rec.messages[0], "disk full");
    EXPECT_EQ(rec.messages[1], "The run stopped on an unexpected error.");
    EXPECT_EQ(window.readied, 2);
    EXPECT_EQ(qv::settings().pref_unit, "in");
}

TEST_F(ToolWindow, ARunsBoxesBelongToTheWindowAndNameTheFileInHand)
{
    sample_tool window("shapes");
    window.setWindowTitle(QStringLiteral("SHAPES"));
    window.run_guarded([] {
        qv::show_message("Starting.");
        // Boxes raised while this object lives carry the file's name. "Starting." came before it
        // and so names no file; the throw ends the scope before the failure is reported.
        qv::dialog_file_scope file("/in/a.pdf");
        qv::ask_yes_no("Black is 100%. Ok to proceed ?");
        throw std::runtime_error("Not a standard PDF file.");
    });
    qv::show_message("Elsewhere.");
    // In order these are "Starting.", the report of the thrown error and "Elsewhere.", which is
    // raised after the run has ended.
    ASSERT_EQ(rec.message_contexts.size(), 3u);
    ASSERT_EQ(rec.question_contexts.size(), 1u);
    for (const qv::dialog_context* context : {&rec.message_contexts[0], &rec.question_contexts[0]}) {
        EXPECT_EQ(context->owner, &window);
        EXPECT_EQ(context->title, "SHAPES");
    }
    EXPECT_EQ(rec.message_contexts[0].file, "");
    EXPECT_EQ(rec.question_contexts[0].file, "/in/a.pdf");
    // The failure is reported by the window once the file's scope has ended.
    EXPECT_EQ(rec.message_contexts[1].owner, &window);
    EXPECT_EQ(rec.message_contexts[1].file, "");
    // Outside the window's handlers no window claims the box.
    EXPECT_EQ(rec.message_contexts[2].owner, nullptr);
}

TEST_F(ToolWindow, AClosingQuestionStandsOverTheClosingWindow)
{
    auto* window = new sample_tool("defaults");
    window->setWindowTitle(QStringLiteral("Defaults"));
    window->ask_on_close = true;
    window->show();
    QWidget main_menu;
    main_menu.show();
    main_menu.activateWindow(); // the main menu's quit closes the window
    // Answering "no" to the question about quitting makes Event_CancelClose return true, so
    // close() fails. The other window is active at that moment, so the box's owner has to come
    // from the closing window and not from the active one.
    rec.answers.push_back(false);
    EXPECT_FALSE(window->close());
    ASSERT_EQ(rec.question_contexts.size(), 1u);
    EXPECT_EQ(rec.question_contexts[0].owner, window);
    EXPECT_EQ(rec.question_contexts[0].title, "Defaults");
    // Otherwise the fixture's closing of all windows would raise the same question a second time.
    window->ask_on_close = false;
}

TEST_F(ToolWindow, ControlsKeepTheirDesignPositionsBelowTheEditMenu)
{
    sample_tool window("shapes");
    window.setFixedSize(300, 200);
    auto* field = new QLineEdit(&window);
    field->setGeometry(10, 5, 100, 22);
    auto* hidden = new QLabel(QStringLiteral("later"), &window);
    hidden->hide();
    window.show();

    const int bar = window.menu_bar()->height();
    ASSERT_GT(bar, 0);
    // The window grows by the height of the menu bar, so the design area keeps its full size. With
    // a bar of 25 the window is 300 x 225, and the field at y 5 in the client area stands at y 30
    // in the window.
    EXPECT_EQ(window.size(), QSize(300, 200 + bar));
    EXPECT_EQ(QRect(window.client()->mapTo(&window, QPoint(0, 0)), window.client()->size()), QRect(0, bar, 300, 200));
    EXPECT_EQ(field->parentWidget(), window.client());
    EXPECT_EQ(field->geometry(), QRect(10, 5, 100, 22));
    EXPECT_EQ(field->mapTo(&window, QPoint(0, 0)), QPoint(10, 5 + bar));
    EXPECT_TRUE(field->isVisible());
    // The controls were made as children of the window and end up under client(). Qt hides a
    // widget when its parent changes, so a visible control has to be shown again while one hidden
    // on purpose must stay hidden.
    EXPECT_TRUE(hidden->isHidden());
    EXPECT_EQ(window.Canvas1()->parentWidget(), window.client());

    QMenu* edit = window.menu_bar()->findChild<QMenu*>(QStringLiteral("EditMenu"));
    ASSERT_NE(edit, nullptr);
    // A separator is an action without text, so the empty captions check where the dividing lines
    // stand in the menu.
    QStringList captions;
    for (const QAction* action : edit->actions())
        captions << action->text();
    EXPECT_EQ(captions, (QStringList{"&Undo", "", "Cu&t", "&Copy", "&Paste", "&Delete", "", "Select &All"}));
}
