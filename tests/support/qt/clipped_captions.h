#pragma once
// The controls of a window whose caption does not fit in the control as laid
// out: a clipped "Sort by File nam" is a real fault a user sees.
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace qvtest {

// visible_only: only controls a user can see now (a shown window's current tab),
// else every control not hidden itself.
inline std::vector<std::string> clipped_captions(const QWidget* window, bool visible_only = false)
{
    std::vector<std::string> clipped;
    // A push button's size hint holds the style's minimum width, not the room its
    // caption needs: for those the caption's own width (with a small margin) counts.
    const auto needed = [](const QWidget* control, const QString& text) {
        if (qobject_cast<const QPushButton*>(control))
            return control->fontMetrics().horizontalAdvance(QString(text).replace(QStringLiteral("&&"), "&")) + 6;
        return control->sizeHint().width();
    };
    const auto check = [&](const QWidget* control, const QString& text) {
        if (text.trimmed().isEmpty() || control->isHidden() || (visible_only && !control->isVisible()))
            return;
        if (needed(control, text) > control->width())
            clipped.push_back(control->objectName().toStdString() + " \"" + text.toStdString() + "\"");
    };
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>())
        check(button, button->text());
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (!label->wordWrap())
            check(label, label->text());
    return clipped;
}

} // namespace qvtest
