/*
 * Shrinks a window to the room its screen leaves, so that its client scrolls. An event filter on
 * the window and the client calls fit(), which measures the frame, the bars and the scroll bars,
 * passes them to fitted_window_size and applies the result when it differs from the present size.
 * Scroll bars are allowed for only when the client lies in a QScrollArea, as make_client_scroll
 * arranges.
 */
#include "ui/screen_fit.h"

#include <algorithm>

#include <QEvent>
#include <QFrame>
#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <QWindow>

namespace qv {
namespace {

class screen_fitter final : public QObject {
public:
    // The window is the QObject parent, so the filter is deleted with it and needs no other owner.
    screen_fitter(QWidget* window, QWidget* client, std::function<int()> bars)
        : QObject(window), window_(window), client_(client), bars_(std::move(bars))
    {
        window->installEventFilter(this);
        client->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == client_ && event->type() == QEvent::Resize)
            fit();
        else if (watched == window_ && event->type() == QEvent::Show) {
            // The native window may not exist before the show, so its screen signal is connected
            // here.
            follow_screen();
            fit();
        } else if (watched == window_ && event->type() == QEvent::Move && frame() != frame_)
            fit(); // the window manager has framed the window
        // The filter only watches; false lets the event go on to its receiver.
        return false;
    }

private:
    QMargins frame() const
    {
        if (!window_->isVisible())
            return {};
        const QRect outer = window_->frameGeometry();
        const QRect inner = window_->geometry();
        // QRect's right and bottom lie one short of the true edge in both rectangles, so the
        // differences come out exact.
        return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                outer.bottom() - inner.bottom()};
    }

    void follow_screen()
    {
        QWindow* handle = window_->windowHandle();
        if (!handle || handle == watched_handle_)
            return;
        // As a QPointer this turns null when the native window is destroyed, so its successor is
        // connected afresh.
        watched_handle_ = handle;
        connect(handle, &QWindow::screenChanged, this, [this] { fit(); });
    }

    QSize scroll_bars() const
    {
        QWidget* viewport = client_->parentWidget();
        const auto* area = qobject_cast<QScrollArea*>(viewport ? viewport->parentWidget() : nullptr);
        if (!area)
            return {};
        return {area->verticalScrollBar()->sizeHint().width(), area->horizontalScrollBar()->sizeHint().height()};
    }

    void fit()
    {
        QScreen* screen = window_->screen();
        if (!screen)
            return;
        // Remembered so that a later Move with the same frame starts no new fit.
        frame_ = frame();
        const QSize design = client_->size() + QSize(0, bars_());
        const QSize size = fitted_window_size(design, screen->availableGeometry(), frame_, scroll_bars());
        // Equal limits mark a fixed-size window, which has to have both limits moved.
        if (window_->minimumSize() == window_->maximumSize()) {
            if (window_->minimumSize() != size)
                window_->setFixedSize(size);
        } else if (window_->size() != size) {
            window_->resize(size);
        }
    }

    QWidget* window_;
    QWidget* client_;
    std::function<int()> bars_;
    QPointer<QWindow> watched_handle_;
    QMargins frame_;
};

} // namespace

QSize fitted_window_size(const QSize& design, const QRect& available, const QMargins& frame,
                         const QSize& scroll_bars)
{
    const int room_width = available.width() - frame.left() - frame.right();
    const int room_height = available.height() - frame.top() - frame.bottom();
    // A screen too small to show anything is no reason to shrink the window away.
    if (room_width <= 0 || room_height <= 0)
        return design;
    // For a design of 1000 x 800, a room of 1366 x 738 and bars of 16, the height is cut to 738
    // and the width grows to 1016.
    QSize size(std::min(design.width(), room_width), std::min(design.height(), room_height));
    if (size.height() < design.height())
        size.setWidth(std::min(design.width() + scroll_bars.width(), room_width));
    if (size.width() < design.width())
        size.setHeight(std::min(design.height() + scroll_bars.height(), room_height));
    return size;
}

QScrollArea* make_client_scroll(QWidget* client, QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setObjectName(QStringLiteral("client_scroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(false);
    // The area takes ownership and puts the client under its viewport, the parent chain
    // scroll_bars() climbs.
    area->setWidget(client);
    return area;
}

void keep_fitted_to_screen(QWidget* window, QWidget* client, std::function<int()> bars)
{
    new screen_fitter(window, client, std::move(bars));
}

} // namespace qv
