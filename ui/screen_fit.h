#pragma once
// Windows larger than their screen. A window whose design does not fit the
// available area of its screen (a font scale of 1.25 on a 1366 x 768 laptop
// screen) takes that area, and its client area scrolls; every control keeps
// its place on the client. Where the screen holds the window nothing changes:
// the window keeps its design size and shows no scroll bar.
#include <functional>

#include <QMargins>
#include <QRect>
#include <QSize>

class QScrollArea;
class QWidget;

namespace qv {

// The size of a window whose design (client area and the bars above it)
// is `design`, on a screen that leaves `available` for the window and its
// frame, the frame taking `frame` around it. A side the screen cuts gets a
// scroll bar (`scroll_bars`: a vertical bar's width, a horizontal bar's
// height), and the other side grows by it where the screen has room.
QSize fitted_window_size(const QSize& design, const QRect& available, const QMargins& frame,
                         const QSize& scroll_bars);

// A frameless scroll area on `parent` that shows `client` at the client's own
// size, with scroll bars only where the area is smaller than the client.
QScrollArea* make_client_scroll(QWidget* client, QWidget* parent);

// Keeps `window` at its fitted size: the client's size with `bars` (the height
// of what stands above the client) added, or the room its screen leaves when
// that is less. Fitted again when the client's size changes, when the window
// is shown, when its frame becomes known and when it moves to another screen.
// A window of fixed size stays fixed, at its fitted size.
void keep_fitted_to_screen(QWidget* window, QWidget* client, std::function<int()> bars);

} // namespace qv
