#include "uninstaller/uninstall_window.h"

namespace qvu {

uninstall_window::uninstall_window(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Qiv Vorn Unistaller"));
    resize(360, 160);
}

} // namespace qvu
