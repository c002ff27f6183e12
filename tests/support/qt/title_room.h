#pragma once
// The room a window's title takes in the title bar of a common window
// manager (openbox, xfwm, KWin, Mutter): the manager draws the title in its
// own font, bold and commonly a little larger than the application's, beside
// the window's icon and three buttons. Qt only, so the uninstaller's tests
// use it too.
#include <QFont>
#include <QFontMetrics>
#include <QWidget>

namespace qvtest {

// The width a window needs for its title to be read whole in such a bar.
inline int title_width_needed(const QWidget* window)
{
    QFont font = window->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.25);
    const QFontMetrics metrics(font);
    // Icon, three buttons and the bar's two edges, each about as wide as the bar is high.
    const int bar = metrics.height() + 8;
    return metrics.horizontalAdvance(window->windowTitle()) + 5 * bar;
}

} // namespace qvtest
