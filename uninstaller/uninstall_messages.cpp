#include "uninstaller/uninstall_messages.h"

#include <QApplication>
#include <QMessageBox>

namespace qvu {
namespace {

class qt_messages final : public message_service {
public:
    void message(const QString& text) override
    {
        QMessageBox box(QApplication::activeWindow());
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
