#include "uninstaller/uninstall_messages.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QShowEvent>

namespace qvu {
namespace {

// The width the title bar of a common window manager needs for the whole
// title: drawn in its own bold font, a little larger than the program's,
// beside the icon, three buttons and the bar's edges.
int title_bar_width(const QWidget* window)
{
    QFont font = window->font();
    font.setBold(true);
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 1.25);
    else
        font.setPixelSize(font.pixelSize() * 5 / 4);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(window->windowTitle()) + 5 * (metrics.height() + 8);
}

// A box wide enough for its whole title; Qt sizes a box again whenever its
// layout is asked for, also after it is shown, so the width is kept at each.
class titled_box final : public QMessageBox {
public:
    explicit titled_box(QWidget* parent) : QMessageBox(parent) {}

    bool event(QEvent* event) override
    {
        const bool handled = QMessageBox::event(event);
        if (event->type() == QEvent::LayoutRequest)
            widen_for_title();
        return handled;
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        widen_for_title();
    }

private:
    void widen_for_title()
    {
        const int needed = title_bar_width(this);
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
