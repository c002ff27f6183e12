// The main menu's imposition buttons open their windows once, and closing a
// window takes only its own name out of the registry and closes its help.
#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <memory>

#include "app/main_menu.h"
#include "pdf/settings.h"
#include "support/pdf_builder.h"
#include "support/recording_dialogs.h"
#include "ui/help_window.h"
#include "ui/tool_window.h"

namespace {

// Deferred deletions run only when their events are delivered. With no event loop running between
// test steps, closed windows would linger, so they are delivered here for all receivers.
void flush_deletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Goes through Qt's top-level widgets rather than the registry, so a second window under the same
// name would be counted too. A window that is closed but not yet deleted is hidden and doesn't
// count.
int open_windows_of(const std::string& tool)
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<qv::tool_window*>(widget); window && window->isVisible() &&
                                                                   window->tool_name() == tool)
            ++count;
    return count;
}

// One row of expectations. `caption` is the raw button text, where "&&" stands for a displayed
// "&", because Qt reads a single "&" as a shortcut marker.
struct imposition_button {
    int index;
    const char* caption;
    const char* tool;
    const char* title;
    const char* tab;
    const char* help;
};

// Each window opened by its button; a second press opens nothing; closing
// leaves the other registered tool, the unit and no help window behind.
void check_button(const imposition_button& b)
{
    SCOPED_TRACE(b.tool);
    qv::main_menu menu("1.0.0", true);
    ASSERT_TRUE(menu.Event_Open());
    menu.show();
    // Set after Event_Open(), since start-up chooses a unit of its own. The value is compared
    // again once the window has closed.
    qv::settings().pref_unit = "in";
    // Only the name is registered and no window opens. It gives the list a second entry that must
    // survive when the tool under test removes its own.
    qv::add_open_tool("shapes");

    QPushButton* button = menu.menu(b.index);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), b.caption);
    ASSERT_TRUE(button->isEnabled());
    button->click();
    button->click();
    EXPECT_EQ(open_windows_of(b.tool), 1);
    qv::tool_window* window = qv::find_tool_window(b.tool);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), b.title);
    EXPECT_EQ(window->findChild<QTabWidget*>("TabPanel1")->tabText(0), b.tab);
    // The name appears once although the button was clicked twice, and it comes after the one
    // registered earlier.
    EXPECT_EQ(qv::settings().open_tools, (std::vector<std::string>{"shapes", b.tool}));

    window->findChild<QPushButton*>("help_button")->click();
    ASSERT_NE(qv::find_help(b.help), nullptr);
    EXPECT_TRUE(qv::find_help(b.help)->isVisible());

    window->close();
    flush_deletes();
    EXPECT_EQ(qv::settings().open_tools, std::vector<std::string>{"shapes"});
    // Both outcomes are accepted: the help window may be destroyed or merely hidden. The lookup is
    // repeated after the flush because an earlier pointer could be dangling.
    EXPECT_TRUE(qv::find_help(b.help) == nullptr || !qv::find_help(b.help)->isVisible());
    EXPECT_EQ(qv::settings().pref_unit, "in");
    EXPECT_EQ(open_windows_of(b.tool), 0);
}

class ImpositionMenu : public testing::Test {
protected:
    ImpositionMenu()
    {
        qv::reset_settings();
        // Must be set before a main menu is built, because start-up creates its data folder below
        // this root. The temporary folder keeps the user's own data untouched.
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(dir.path()));
    }
    ~ImpositionMenu() override
    {
        // Windows are closed and destroyed first, while the settings and the recorder they may
        // still use exist.
        QApplication::closeAllWindows();
        flush_deletes();
        qunsetenv("XDG_DATA_HOME");
        qv::reset_settings();
    }
    qvtest::temp_dir dir;
    qvtest::recording_dialogs rec;
};

using MultiUpWindow = ImpositionMenu;
using IdCardWindow = ImpositionMenu;

} // namespace

TEST_F(MultiUpWindow, OpensFromTheMainMenu)
{
    check_button({102, "IMPOSE FOLD && FUSE", "ups", "IMPOSE", "IMPOSE", "help_ups"});
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(IdCardWindow, OpensFromTheMainMenu)
{
    check_button({129, "IMPOSE", "single_copy", "Impose ID Cards", "IMPOSE ID CARDS", "help_single"});
    EXPECT_TRUE(rec.messages.empty());
}
