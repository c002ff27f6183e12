#pragma once
// Where a shown message box stands. A box must keep the size and place Qt
// gave it before showing it: one moved or resized after (Qt lays a box out
// again whenever its layout is asked for) hands a window manager a stale
// position, which can put its title bar above the screen. And it stands
// centred over the window it belongs to. Qt only, so the uninstaller's tests
// use it too.
#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace qvtest {

// What is wrong with where a shown box stands; empty when it stands right.
// Lays the box out again as Qt does, and looks for any move or resize.
inline std::vector<std::string> box_stand_faults(QWidget& box)
{
    class changes_seen final : public QObject {
    public:
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
                ++count;
            return false;
        }
    } changes;
    std::vector<std::string> faults;
    const QRect shown = box.geometry();
    box.installEventFilter(&changes);
    QEvent relayout(QEvent::LayoutRequest);
    QApplication::sendEvent(&box, &relayout);
    QCoreApplication::sendPostedEvents(&box);
    box.removeEventFilter(&changes);
    if (changes.count > 0 || box.geometry() != shown)
        faults.push_back("moved or resized " + std::to_string(changes.count) + " times after it was shown");
    if (const QWidget* parent = box.parentWidget()) {
        const QPoint off = box.geometry().center() - parent->window()->geometry().center();
        if (std::abs(off.x()) > 1 || std::abs(off.y()) > 1)
            faults.push_back("stands " + std::to_string(off.x()) + "," + std::to_string(off.y()) +
                             " off its window's centre");
    }
    return faults;
}

} // namespace qvtest
