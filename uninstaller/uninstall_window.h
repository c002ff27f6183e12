#pragma once
#include <QWidget>

namespace qvu {

// The uninstaller's single window.
class uninstall_window : public QWidget {
    Q_OBJECT
public:
    explicit uninstall_window(QWidget* parent = nullptr);
};

} // namespace qvu
