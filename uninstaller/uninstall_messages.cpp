#include "uninstaller/uninstall_messages.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>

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

// Makes a box wide enough for its whole title. Qt sizes a box from its
// layout when it is shown, places it over its window from that size, and
// sizes it again whenever the layout is asked for; a box resized after it is
// shown hands the window manager a stale position (its title bar can land
// above the screen). So the room goes into the layout once the box holds its
// title and text, and the box keeps the one size Qt gives it.
void make_room_for_title(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    const QMargins margins = box.contentsMargins() + grid->contentsMargins();
    const int room = title_bar_width(&box) - margins.left() - margins.right();
    grid->addItem(new QSpacerItem(room, 0, QSizePolicy::Fixed, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

class qt_messages final : public message_service {
public:
    void message(const QString& text) override
    {
        QWidget* parent = QApplication::activeWindow();
        QMessageBox box(parent);
        // Titled like the window it answers; without a title the platform shows the program's file name.
        box.setWindowTitle(parent && !parent->windowTitle().isEmpty() ? parent->windowTitle()
                                                                       : QStringLiteral("Qiv Vorn Uninstaller"));
        box.setText(text);
        box.setStandardButtons(QMessageBox::Ok);
        make_room_for_title(box);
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
