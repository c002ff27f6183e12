#pragma once
// The uninstaller's one door to the person at the screen: its message boxes.
// The program uses Qt message boxes; tests install a recorder so nothing blocks.
#include <QString>

namespace qvu {

class message_service {
public:
    virtual ~message_service() = default;
    // A plain message box with one button; returns when the user has dismissed it.
    virtual void message(const QString& text) = 0;
};

// The service in use: Qt message boxes until another one is installed.
message_service& messages();

// Installs a service and returns the one it replaces; nullptr restores the Qt message boxes.
message_service* set_messages(message_service* service);

} // namespace qvu
