#pragma once
// A test that quits the application (the main menu's QUIT) leaves every later
// modal exec() returning at once, since tests never run the application's
// own loop. A test that needs real modal boxes takes that state back first.
#include <QApplication>
#include <QTimer>

namespace qvtest {

// Runs the application's loop for a moment: its start and end clear an earlier quit.
inline void clear_earlier_quit()
{
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QApplication::exec();
}

} // namespace qvtest
