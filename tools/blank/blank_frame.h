#pragma once
// What the two blank windows share: their frame, and how their labels and
// one-line fields are made at their design places (window coordinates; the
// controls of the tab lie above the tab panel).
#include <QLineEdit>
#include <QRect>
#include <QString>

class QLabel;
class QPushButton;
class QTabWidget;

namespace qv {

class tool_window;

struct blank_frame {
    QTabWidget* TabPanel1;
    QPushButton* help_button;
    QLabel* copyright_label;
};

// The title; a fixed 900 x 600 window with a close and a minimise button; the
// panel TabPanel1 (50, 29; 800 x 525) with its one tab; the HELP button
// (785, 20), the logo canvas (785, 60) and the maker's notice (705, 560).
blank_frame build_blank_frame(tool_window* window, const QString& title, const QString& tab);

QLabel* make_label(QWidget* parent, const char* name, const QRect& place, const char* text,
                   Qt::Alignment alignment = Qt::AlignLeft);

template <class Field = QLineEdit>
Field* make_field(QWidget* parent, const char* name, const QRect& place, Qt::Alignment alignment)
{
    auto* field = new Field(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setGeometry(place);
    field->setAlignment(alignment | Qt::AlignVCenter);
    return field;
}

} // namespace qv
