#include "uninstaller/uninstall_messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QShowEvent>

namespace qvu {
namespace {

// A box wide enough for its whole title (with the room of the title bar's buttons).
class titled_box final : public QMessageBox {
public:
    explicit titled_box(QWidget* parent) : QMessageBox(parent) {}

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        const int needed = fontMetrics().horizontalAdvance(windowTitle()) + 100;
        if (width() < needed)
            setFixedWidth(needed);
    }
};

class qt_messages final : public message_service {
public:
    void message(const QString& text) override
    {
        QWidget* parent = QApplication::activeWindow();
        titled_box box(parent);
        // Titled like the window it answers; without a title the platform shows the program's file name.
        box.setWindowTitle(parent && !parent->windowTitle().isEmpty() ? parent->windowTitle()
                                                                       : QStringLiteral("Qiv Vorn Uninstaller"));
        box.setText(text);
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
    }
};

qt_messages desktop_messages;
message_service* current = &desktop_messages;

} // namespace

message_service& messages() { return *current; }

message_service* set_messages(message_service* service)
{
    message_service* previous = current;
    current = service ? service : &desktop_messages;
    return previous == &desktop_messages ? nullptr : previous;
}

} // namespace qvu
