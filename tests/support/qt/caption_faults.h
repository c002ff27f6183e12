#pragma once
// What a user sees go wrong in a window at a larger desktop font: captions
// cut short (clipped_captions.h) and controls lying over one another.
//
// To check one window of your own, open it at the font sizes that matter and
// expect caption_faults(window) to be empty; every registered tool window is
// checked at 10, 11 and 12 pt by the ClippedCaptions tests of app_tests:
//     build/asan/tests/app_tests --gtest_filter='*ClippedCaptions*/<tool_name>*'
#include <algorithm>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QWidget>

#include "support/qt/clipped_captions.h"
#include "ui/caption_fit.h"

namespace qvtest {

// The visible controls of a window a user reads or operates, without the parts
// of a control (a popup's field, a text area's viewport, a button's progress
// bar); panels, group boxes and frames hold controls and are not counted, nor
// is an empty label.
inline std::vector<const QWidget*> visible_controls(const QWidget* window)
{
    const auto is_control = [](const QWidget* w) {
        return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) ||
               qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
               qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractScrollArea*>(w) ||
               qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QProgressBar*>(w);
    };
    // A label with no text, picture, frame or background of its own draws nothing.
    const auto shows_nothing = [](const QWidget* w) {
        const auto* label = qobject_cast<const QLabel*>(w);
        return label && label->text().isEmpty() && label->pixmap().isNull() && label->frameShape() == QFrame::NoFrame &&
               !label->autoFillBackground();
    };
    // A scroll area that shows a window's client (screen_fit.h) is a frame for
    // the controls on that client, not a control; its scroll bars are its own.
    const auto client_scroll = [](const QWidget* w) {
        const auto* area = qobject_cast<const QScrollArea*>(w);
        return area && area->widget();
    };
    std::vector<const QWidget*> controls;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->isWindow() || !is_control(w) || client_scroll(w) || shows_nothing(w))
            continue;
        bool part = false;
        const QWidget* below = w;
        for (const QWidget* up = w->parentWidget(); up && up != window; below = up, up = up->parentWidget()) {
            if (client_scroll(up))
                part = part || below != static_cast<const QScrollArea*>(up)->viewport();
            else
                part = part || is_control(up);
        }
        if (!part)
            controls.push_back(w);
    }
    return controls;
}

inline std::string control_name(const QWidget* w)
{
    const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    return name.toStdString();
}

// Each pair of visible controls whose areas share a pixel.
inline std::vector<std::string> overlapping_controls(const QWidget* window)
{
    const auto controls = visible_controls(window);
    std::vector<QRect> areas;
    for (const QWidget* w : controls)
        areas.emplace_back(w->mapTo(window, QPoint(0, 0)), w->size());
    std::vector<std::string> overlaps;
    for (std::size_t i = 0; i < controls.size(); ++i)
        for (std::size_t j = i + 1; j < controls.size(); ++j)
            if (areas[i].intersects(areas[j]))
                overlaps.push_back(control_name(controls[i]) + " overlaps " + control_name(controls[j]));
    return overlaps;
}

// The column headings of the window's visible tables and lists that do not fit
// their sections as shown.
inline std::vector<std::string> clipped_headings(const QWidget* window)
{
    std::vector<std::string> clipped;
    for (const QHeaderView* header : window->findChildren<QHeaderView*>()) {
        if (!header->isVisible() || header->orientation() != Qt::Horizontal || !header->model())
            continue;
        for (int section = 0; section < header->count(); ++section) {
            const int needed = qv::heading_width(header, section);
            if (header->isSectionHidden(section) || needed == 0)
                continue;
            // The last section ends where the view's area ends, not where its size
            // says, unless the view scrolls sideways to show it whole.
            const auto* view = qobject_cast<const QAbstractScrollArea*>(header->parentWidget());
            const bool scrolls = view && view->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
                                 header->length() > header->viewport()->width();
            const int shown = scrolls ? header->sectionSize(section)
                                      : std::min(header->sectionSize(section),
                                                 header->viewport()->width() - header->sectionViewportPosition(section));
            if (needed > shown)
                clipped.push_back(control_name(header->parentWidget()) + " heading \"" +
                                  header->model()->headerData(section, Qt::Horizontal).toString().toStdString() +
                                  "\" (" + std::to_string(shown) + " of " + std::to_string(needed) + ")");
        }
    }
    return clipped;
}

// A label shows "&&" as it stands: only buttons and check boxes read "&" as a mnemonic.
inline std::vector<std::string> doubled_ampersands(const QWidget* window)
{
    std::vector<std::string> doubled;
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (label->text().contains(QStringLiteral("&&")))
            doubled.push_back(control_name(label) + " \"" + label->text().toStdString() + "\"");
    return doubled;
}

// Clipped captions and headings of visible controls, overlapping controls and
// labels that show a doubled ampersand, together.
inline std::vector<std::string> caption_faults(const QWidget* window)
{
    std::vector<std::string> faults;
    for (const std::string& clipped : clipped_captions(window, true))
        faults.push_back("clipped: " + clipped);
    for (const std::string& clipped : clipped_headings(window))
        faults.push_back("clipped: " + clipped);
    for (const std::string& doubled : doubled_ampersands(window))
        faults.push_back("doubled ampersand: " + doubled);
    for (const std::string& overlap : overlapping_controls(window))
        faults.push_back(overlap);
    return faults;
}

} // namespace qvtest
