#pragma once
// What a user sees go wrong in a window's layout, beyond cut captions
// (caption_faults.h): a control reaching past the frame it lies in or past
// the window, two controls that the design kept apart touching, a table
// cell whose text is elided, a box too narrow for its own title.
//
// To check one window of your own, open it at the font sizes that matter and
// expect layout_faults(window) to be empty; every registered window, dialog
// and message box is checked at the default font and at 10, 11 and 12 pt by
// the WindowLayout tests of app_tests:
//     build/asan/tests/app_tests --gtest_filter='*WindowLayout*'
#include <algorithm>
#include <string>
#include <vector>

#include <QAbstractItemModel>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVariant>

#include "support/qt/caption_faults.h"
#include "support/qt/title_room.h"

namespace qvtest {

// What a control shows when it stands at `place` (its parent's coordinates):
// a caption label only its text, where its alignment puts it; any other
// control its whole area.
inline QRect shown_part(const QWidget* w, const QRect& place)
{
    const auto* label = qobject_cast<const QLabel*>(w);
    if (!label || label->text().isEmpty() || !label->pixmap().isNull() || label->wordWrap() ||
        label->frameShape() != QFrame::NoFrame)
        return place;
    const QSize text = label->fontMetrics().size(Qt::TextSingleLine, label->text());
    return QStyle::alignedRect(label->layoutDirection(), label->alignment(), text.boundedTo(place.size()), place);
}

inline QRect area_in(const QWidget* w, const QWidget* window)
{
    const QPoint origin = w->parentWidget() ? w->parentWidget()->mapTo(window, QPoint(0, 0)) : QPoint(0, 0);
    return shown_part(w, w->geometry()).translated(origin);
}

// Where a control was designed to stand, in the window's coordinates: the place
// it had before captions were fitted (caption_fit keeps it), else where it is.
inline QRect design_area_in(const QWidget* w, const QWidget* window)
{
    const QVariant design = w->property("qv_design_geometry");
    if (!design.isValid() || !w->parentWidget())
        return area_in(w, window);
    return shown_part(w, design.toRect()).translated(w->parentWidget()->mapTo(window, QPoint(0, 0)));
}

// How far apart two areas are: 0 when they touch or overlap.
inline int separation(const QRect& a, const QRect& b)
{
    const int dx = std::max(a.left() - (b.right() + 1), b.left() - (a.right() + 1));
    const int dy = std::max(a.top() - (b.bottom() + 1), b.top() - (a.bottom() + 1));
    return std::max({dx, dy, 0});
}

// The frames controls lie in: tab panels, group boxes and framed panels.
inline std::vector<const QWidget*> visible_frames(const QWidget* window)
{
    std::vector<const QWidget*> frames;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->isWindow())
            continue;
        const auto* frame = qobject_cast<const QFrame*>(w);
        const bool framed = frame && frame->frameShape() != QFrame::NoFrame && !qobject_cast<const QLabel*>(w) &&
                            !qobject_cast<const QAbstractScrollArea*>(w);
        if (qobject_cast<const QTabWidget*>(w) || qobject_cast<const QGroupBox*>(w) || framed)
            frames.push_back(w);
    }
    return frames;
}

// The line a frame draws, in the window's coordinates: a tab panel's pane
// below its tabs, a box's or panel's own edge.
inline QRect frame_line_in(const QWidget* frame, const QWidget* window)
{
    QRect area(frame->mapTo(window, QPoint(0, 0)), frame->size());
    if (const auto* tabs = qobject_cast<const QTabWidget*>(frame))
        area.setTop(area.top() + tabs->tabBar()->height());
    // A titled box draws its top line through the middle of its title.
    if (const auto* box = qobject_cast<const QGroupBox*>(frame); box && !box->title().isEmpty())
        area.setTop(area.top() + box->fontMetrics().height() / 2);
    return area;
}

// The area the window's design fills: its client area, else the whole window.
inline QRect design_area_of(const QWidget* window)
{
    const QWidget* client = window->findChild<QWidget*>(QStringLiteral("client"));
    return client ? QRect(QPoint(0, 0), client->size()).translated(client->mapTo(window, QPoint(0, 0)))
                  : window->rect();
}

// Controls that reach past the window, or that cross or touch the line of a
// frame: a control in a frame keeps 2 clear px between it and its line, a
// control outside it keeps 2 px away.
inline std::vector<std::string> controls_past_frames(const QWidget* window)
{
    std::vector<std::string> faults;
    const auto frames = visible_frames(window);
    const QRect window_area = design_area_of(window);
    for (const QWidget* control : visible_controls(window)) {
        const QRect area = area_in(control, window);
        // The logo stands over the corner of the tab panel by design.
        if (control->objectName() == QLatin1String("Canvas1"))
            continue;
        if (!window_area.contains(area))
            faults.push_back(control_name(control) + " reaches past the window");
        for (const QWidget* frame : frames) {
            if (control->isAncestorOf(frame))
                continue;
            const QRect line = frame_line_in(frame, window);
            // The line is the frame's outermost pixels: 2 clear ones lie between it and the control.
            if (separation(area, line) >= 2 || line.adjusted(3, 3, -3, -3).contains(area))
                continue;
            faults.push_back(control_name(control) + " crosses or touches the frame of " + control_name(frame) +
                             " at (" + std::to_string(area.left()) + "," + std::to_string(area.top()) + " " +
                             std::to_string(area.width()) + "x" + std::to_string(area.height()) + ")");
        }
    }
    return faults;
}

// Pairs of controls that the design kept at least 2 px apart and that now touch.
inline std::vector<std::string> touching_controls(const QWidget* window)
{
    const auto controls = visible_controls(window);
    std::vector<std::string> faults;
    for (std::size_t i = 0; i < controls.size(); ++i)
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const int designed = separation(design_area_in(controls[i], window), design_area_in(controls[j], window));
            const int now = separation(area_in(controls[i], window), area_in(controls[j], window));
            if (designed >= 2 && now < 2)
                faults.push_back(control_name(controls[i]) + " touches " + control_name(controls[j]) + " (" +
                                 std::to_string(now) + " px apart, designed " + std::to_string(designed) + ")");
        }
    return faults;
}

// The cells of the window's visible tables whose text is elided.
inline std::vector<std::string> elided_cells(const QWidget* window)
{
    std::vector<std::string> faults;
    for (const QTableView* table : window->findChildren<QTableView*>()) {
        const QAbstractItemModel* model = table->model();
        if (!table->isVisible() || !model)
            continue;
        // A cell's text has the focus frame's margin on each side, as the item delegate draws it.
        const int margin = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
        for (int row = 0; row < model->rowCount(); ++row)
            for (int column = 0; column < model->columnCount(); ++column) {
                if (table->isColumnHidden(column) || table->isRowHidden(row))
                    continue;
                const QModelIndex index = model->index(row, column);
                const QString text = index.data(Qt::DisplayRole).toString();
                if (text.isEmpty())
                    continue;
                QFont font = table->font();
                if (const QVariant cell_font = index.data(Qt::FontRole); cell_font.isValid())
                    font = cell_font.value<QFont>();
                const int needed = QFontMetrics(font).horizontalAdvance(text) + margin;
                // A table that scrolls sideways shows each column whole once scrolled to it.
                const bool scrolls = table->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
                                     table->horizontalHeader()->length() > table->viewport()->width();
                const int shown = scrolls ? table->columnWidth(column)
                                          : std::min(table->columnWidth(column),
                                                     table->viewport()->width() - table->columnViewportPosition(column));
                if (needed > shown)
                    faults.push_back(control_name(table) + " cell " + std::to_string(row) + "," +
                                     std::to_string(column) + " \"" + text.toStdString() + "\" (" +
                                     std::to_string(shown) + " of " + std::to_string(needed) + ")");
            }
    }
    return faults;
}

// Everything above and caption_faults, together.
inline std::vector<std::string> layout_faults(const QWidget* window)
{
    std::vector<std::string> faults = caption_faults(window);
    for (auto* found : {controls_past_frames, touching_controls, elided_cells})
        for (std::string& fault : found(window))
            faults.push_back(std::move(fault));
    return faults;
}

} // namespace qvtest
