/*
 * Prepares settings, file types and dialogs, then runs the main menu; the inner block destroys the
 * window before the dialogs are detached, and a failed opening returns 1.
 */
#include <QApplication>

#include "app/main_menu.h"
#include "pdf/settings.h"
#include "pdf/text_utils.h"
#include "ui/qt_dialogs.h"

int main(int argc, char** argv)
{
    qv::reset_settings();
    qv::init_file_types();
    QApplication app(argc, argv);
    qv::qt_dialogs desktop_dialogs;
    qv::set_dialogs(&desktop_dialogs);

    int code = 1;
    {
        qv::main_menu window;
        if (window.Event_Open()) {
            window.show();
            code = app.exec();
        }
    }
    qv::set_dialogs(nullptr);
    return code;
}
