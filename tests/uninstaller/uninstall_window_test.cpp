/*
 * Drives the uninstaller's window as a user would and checks its look, its two buttons, the
 * keyboard and the closing message box. YES runs the removal, reports the result through the
 * message service and closes the window; QUIT and the close box leave the disk as it was and
 * report nothing. Most of the tests let the fixture's recorder take the messages, so a click
 * returns at once and its results can be checked on the next line. The last test takes the
 * recorder out to examine the real box, which needs a timer to close it.
 */
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>

#include "support/qt/box_stand.h"
#include "support/qt/title_room.h"
#include "uninstaller/uninstall_window.h"
#include "uninstaller_fixture.h"

namespace fs = std::filesystem;

namespace {

using uninstall_window_test = qvutest::data_home_test;

// The window can be resized but not maximized, and its controls have fixed places, so the expected
// geometry is written out in full and checked again after a resize.
TEST_F(uninstall_window_test, LooksAsDesigned)
{
    qvu::uninstall_window window;
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Qiv Vorn Uninstaller"));
    EXPECT_EQ(window.actual_product_name, QStringLiteral("Qiv Vorn"));
    EXPECT_EQ(window.size(), QSize(600, 400));
    EXPECT_EQ(window.minimumSize(), QSize(64, 64));
    EXPECT_EQ(window.maximumSize(), QSize(32000, 32000));
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowFullscreenButtonHint);

    EXPECT_EQ(window.Canvas1->geometry(), QRect(275, 22, 50, 50));
    EXPECT_EQ(window.Canvas1->pixmap().size(), QSize(50, 50));

    EXPECT_EQ(window.Label1->text(), QStringLiteral("Are you sure you wish to delete"));
    EXPECT_EQ(window.Label2->text(), QStringLiteral("Qiv Vorn installation files ?"));
    EXPECT_EQ(window.Label1->geometry(), QRect(80, 119, 440, 33));
    EXPECT_EQ(window.Label2->geometry(), QRect(80, 164, 440, 33));
    for (const QLabel* label : {window.Label1, window.Label2}) {
        EXPECT_EQ(label->alignment(), Qt::AlignCenter);
        EXPECT_EQ(label->font().pointSize(), 20);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        EXPECT_FALSE(label->wordWrap());
        EXPECT_EQ(label->textInteractionFlags(), Qt::NoTextInteraction);
    }

    // "QUIT" stands left of "YES".
    EXPECT_EQ(window.PushButton1->text(), QStringLiteral("YES"));
    EXPECT_EQ(window.PushButton2->text(), QStringLiteral("QUIT"));
    EXPECT_EQ(window.PushButton1->geometry(), QRect(314, 221, 80, 44));
    EXPECT_EQ(window.PushButton2->geometry(), QRect(207, 221, 80, 44));
    for (const QPushButton* button : {window.PushButton1, window.PushButton2}) {
        EXPECT_TRUE(button->font().bold());
        // A default or auto-default button would be pressed by Return in a dialog, and one of
        // these two deletes files. The key test further down checks the behaviour that follows
        // from this.
        EXPECT_FALSE(button->isDefault());
        EXPECT_FALSE(button->autoDefault());
    }
    // The Tab key goes from YES to QUIT, although QUIT stands to the left of it.
    EXPECT_EQ(window.PushButton1->nextInFocusChain(), window.PushButton2);

    window.resize(900, 700);
    // Lets pending layout events run first, so that a control which moved with the window would be
    // caught by the two checks below.
    QApplication::processEvents();
    EXPECT_EQ(window.PushButton1->geometry(), QRect(314, 221, 80, 44));
    EXPECT_EQ(window.Label2->geometry(), QRect(80, 164, 440, 33));
}

TEST_F(uninstall_window_test, YesDeletesReportsAndCloses)
{
    make_data_folder();
    put("defaults.txt");
    put("pref.txt");
    qvu::uninstall_window window;
    window.show();
    // The handler runs to its end inside click(): the files are removed, the message is recorded
    // and the window is closed before the next line.
    window.PushButton1->click();
    EXPECT_FALSE(fs::exists(fs::symlink_status(data_folder())));
    EXPECT_EQ(recorder_.texts, QStringList{QStringLiteral("Qiv Vorn Uninstalled.")});
    EXPECT_FALSE(window.isVisible());
}

TEST_F(uninstall_window_test, YesWithoutDataFolderReportsAndCloses)
{
    // The fixture makes the application-data folder but not the program's folder in it, so the run
    // finds nothing to remove. The window closes after the report all the same.
    const auto before = qvutest::tree(temp_.path());
    qvu::uninstall_window window;
    window.show();
    window.PushButton1->click();
    EXPECT_EQ(qvutest::tree(temp_.path()), before);
    EXPECT_EQ(recorder_.texts, QStringList{QStringLiteral("Qiv Vorn installation files not found.")});
    EXPECT_FALSE(window.isVisible());
}

TEST_F(uninstall_window_test, QuitAndCloseBoxChangeNothing)
{
    make_data_folder();
    put("defaults.txt");
    put("pref.txt");
    const auto before = qvutest::tree(temp_.path());
    for (const bool by_button : {true, false}) {
        SCOPED_TRACE(by_button ? "QUIT" : "close box");
        // Starts from false, so the true found after the close can only have been set by the
        // window in this round. Being inside the loop, it makes both ways of leaving prove it.
        QApplication::setQuitOnLastWindowClosed(false);
        qvu::uninstall_window window;
        window.show();
        if (by_button)
            window.PushButton2->click();
        else
            window.close();
        EXPECT_FALSE(window.isVisible());
        EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
        EXPECT_EQ(qvutest::tree(temp_.path()), before);
        EXPECT_TRUE(recorder_.texts.isEmpty());
    }
}

TEST_F(uninstall_window_test, ReturnAndEscapePressNoButton)
{
    make_data_folder();
    put("pref.txt");
    const auto before = qvutest::tree(temp_.path());
    qvu::uninstall_window window;
    window.show();
    for (QPushButton* button : {window.PushButton1, window.PushButton2}) {
        // The keys are tried on both buttons, because a button with the focus is the one most
        // likely to react to Return.
        button->setFocus();
        for (const int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            // The event goes straight to the button. A key the button does not want is passed on
            // by Qt to its parent, so this also covers a window that would close on Escape.
            QApplication::sendEvent(button, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
            QApplication::sendEvent(button, &release);
        }
    }
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(qvutest::tree(temp_.path()), before);
    EXPECT_TRUE(recorder_.texts.isEmpty());
}

TEST_F(uninstall_window_test, TheClosingBoxIsTitledAndShowsItsWholeTitle)
{
    // An empty data folder is enough for the message "Uninstalled."; the settings files may be
    // absent.
    make_data_folder();
    // The call returns the service that was in use, which is kept here and put back after the
    // click.
    qvu::message_service* recorder = qvu::set_messages(nullptr); // the desktop's boxes
    qvu::uninstall_window window;
    window.show();
    QString title;
    QString text;
    int width = 0;
    int needed = 0;
    std::vector<std::string> stand;
    // A message box blocks click() until it is closed, so the inspection has to be queued
    // beforehand. The timer fires inside the box's own event loop, reads what is needed into the
    // outer variables and then accepts the box. If no box were found, those variables would keep
    // their starting values and the checks of the texts below would fail.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        // Also lays the box out again, as Qt does whenever its layout is asked for.
        stand = qvtest::box_stand_faults(*box);
        // Read after the box has been laid out again, so the width compared with the title's need
        // is the one that lasts.
        width = box->width();
        needed = qvtest::title_width_needed(box);
        box->accept();
    });
    window.PushButton1->click();
    qvu::set_messages(recorder);
    EXPECT_EQ(title, QStringLiteral("Qiv Vorn Uninstaller"));
    EXPECT_EQ(text, QStringLiteral("Qiv Vorn Uninstalled."));
    EXPECT_GE(width, needed);
    EXPECT_EQ(stand, std::vector<std::string>{}); // centred over the window, never moved or resized
    EXPECT_FALSE(window.isVisible());
}

} // namespace
