// The main menu's "RESIZE PHOTOS" button opens the photo window once.
#include <QApplication>
#include <QPushButton>
#include <gtest/gtest.h>

#include "app/main_menu.h"
#include "pdf/settings.h"
#include "support/pdf_builder.h"
#include "support/recording_dialogs.h"
#include "ui/tool_window.h"

// Points XDG_DATA_HOME at a temporary directory, opens the main menu and clicks its button 121
// twice, then looks up the photo window by its key. The list of open tools must hold that key once
// after both clicks and be empty as soon as the window is closed.
TEST(PhotoWindow, TheMainMenuButtonOpensIt)
{
    qv::reset_settings();
    qvtest::temp_dir dir;
    qvtest::recording_dialogs rec;
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(dir.path()));
    {
        qv::main_menu menu("1.0.0", true);
        ASSERT_TRUE(menu.Event_Open());
        menu.show();
        ASSERT_TRUE(menu.menu(121)->isEnabled());
        menu.menu(121)->click();
        menu.menu(121)->click();
        qv::tool_window* window = qv::find_tool_window("resize_photos");
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle().toStdString(), "RESIZE PHOTOS");
        EXPECT_EQ(qv::settings().open_tools, std::vector<std::string>{"resize_photos"});
        window->close();
        EXPECT_TRUE(qv::settings().open_tools.empty());
        QApplication::closeAllWindows();
        // Widgets queued for deletion are destroyed here, while the menu and the temporary folder
        // still exist, since no event loop runs to do it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    qunsetenv("XDG_DATA_HOME");
    qv::reset_settings();
}
