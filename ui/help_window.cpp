#include "ui/help_window.h"

#include <map>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>

#include "pdf/settings.h"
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
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromStdString(help.title));
    setFixedSize(600, 400);

    text_area_ = new QPlainTextEdit(this);
    text_area_->setObjectName(QStringLiteral("TextArea1"));
    text_area_->setGeometry(20, help.text_top, 560, 366);
    text_area_->setReadOnly(true);
    text_area_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_area_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text_area_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text_area_->setStyleSheet(QStringLiteral("QPlainTextEdit { color: black; background: white; }"));
    text_area_->setPlainText(QString::fromUtf8(help.text));

    copyright_label_ = make_copyright_label(this, 439, 380);
}

void help_window::showEvent(QShowEvent* event)
{
    copyright_label_->setText(QString::fromStdString(settings().copyright_text));
    QWidget::showEvent(event);
}

help_window* find_help(const std::string& name)
{
    auto& windows = open_helps();
    const auto it = windows.find(name);
    if (it == windows.end())
        return nullptr;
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
    open_helps().erase(name);
}

} // namespace qv
