#include <QApplication>
#include <QMainWindow>

#include "app/product.h"
#include "pdf/settings.h"
#include "ui/qt_dialogs.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    qv::qt_dialogs desktop_dialogs;
    qv::set_dialogs(&desktop_dialogs);

    QMainWindow window;
    window.setWindowTitle(QString::fromStdString(qv::main_window_title("Qiv Vorn", qv::build_version_text(), qv::is_release_build())));
    window.resize(400, 300);
    window.show();
    const int code = app.exec();
    qv::set_dialogs(nullptr);
    return code;
}
