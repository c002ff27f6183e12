/*
 * Shows one top-level window per help text and tracks the open ones by name. show_help() first
 * asks find_help() for a visible window and raises it; otherwise it looks up the text, creates the
 * window and records it in the open_helps() map. The windows have no parent and delete themselves
 * when closed. The map therefore holds QPointers, which become null on deletion, and find_help()
 * drops such an entry when it next meets it.
 */
#include "ui/help_window.h"

#include <map>

#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "pdf/settings.h"
#include "ui/edit_menu.h"
#include "ui/logo.h"

namespace qv {
namespace {

std::map<std::string, QPointer<help_window>>& open_helps()
{
    static std::map<std::string, QPointer<help_window>> windows;
    return windows;
}

} // namespace

const help_text* find_help_text(const std::string& name)
{
    for (const auto& help : help_texts())
        if (help.name == name)
            return &help;
    return nullptr;
}

help_window::help_window(const help_text& help)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      name_(help.name)
{
    setObjectName(QString::fromStdString(help.name));
    // Closing the window leads to its deletion, so a pointer from show_help() must not be kept
    // past the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromStdString(help.title));

    // The Edit menu above the designed 600 x 400 area; the window takes the height of both.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Ties the window to the layout's size hint, so it follows the menu bar's height and the user
    // cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    menu_bar_ = new QMenuBar(this);
    menu_bar_->setObjectName(QStringLiteral("MenuBar1"));
    add_edit_menu(menu_bar_);
    layout->setMenuBar(menu_bar_);
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    client_->setFixedSize(600, 400);
    layout->addWidget(client_);

    text_area_ = new QPlainTextEdit(client_);
    text_area_->setObjectName(QStringLiteral("TextArea1"));
    text_area_->setGeometry(20, help.text_top, 560, 366);
    text_area_->setReadOnly(true);
    text_area_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_area_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text_area_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text_area_->setStyleSheet(QStringLiteral("QPlainTextEdit { color: black; background: white; }"));
    text_area_->setPlainText(QString::fromUtf8(help.text));

    copyright_label_ = make_copyright_label(client_, 439, 380);
}

void help_window::showEvent(QShowEvent* event)
{
    // Read at each show and not in the constructor, so the label takes the setting as it stands at
    // that time.
    copyright_label_->setText(QString::fromStdString(settings().copyright_text));
    QWidget::showEvent(event);
}

help_window* find_help(const std::string& name)
{
    auto& windows = open_helps();
    const auto it = windows.find(name);
    if (it == windows.end())
        return nullptr;
    // With WA_DeleteOnClose the object can outlive close() until the event loop deletes it. The
    // visibility test already treats such a window as gone.
    if (!it->second || !it->second->isVisible()) {
        windows.erase(it);
        return nullptr;
    }
    return it->second;
}

help_window* show_help(const std::string& name)
{
    if (help_window* open = find_help(name)) {
        open->raise();
        open->activateWindow();
        return open;
    }
    const help_text* help = find_help_text(name);
    if (!help)
        return nullptr;
    auto* window = new help_window(*help);
    open_helps()[name] = window;
    window->show();
    return window;
}

void close_help(const std::string& name)
{
    if (help_window* open = find_help(name))
        open->close();
    // Drops the entry at once instead of waiting for the QPointer to clear. Erasing a name that is
    // not in the map does nothing.
    open_helps().erase(name);
}

} // namespace qv
