/*
 * Shows the uninstall window and returns the event loop's exit code.
 */
#include <QApplication>

#include "uninstaller/uninstall_window.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Declared after `app`, since widgets need a live QApplication.
    qvu::uninstall_window window;
    window.show();
    return app.exec();
}
