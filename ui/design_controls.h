#pragma once
// Making a window's controls from its design data: a control of a class at
// its design place under its design name, a button with its caption, and
// the point size of a caption that the design sets apart.
#include <QRect>
#include <QString>
#include <QWidget>

namespace qv {

template <class Control>
Control* make_control(QWidget* parent, const char* name, const QRect& place)
{
    auto* control = new Control(parent);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(place);
    return control;
}

template <class Button>
Button* make_button(QWidget* parent, const char* name, const QRect& place, const char* caption)
{
    auto* button = make_control<Button>(parent, name, place);
    button->setText(QString::fromLatin1(caption));
    return button;
}

inline void set_point_size(QWidget* control, int points)
{
    QFont font = control->font();
    font.setPointSize(points);
    control->setFont(font);
}

} // namespace qv
