#pragma once
// Building a tool window from its design data: the fixed frame every tool
// window shares (title, 900 x 600, one tab, HELP, logo, maker's notice) and
// the controls placed at their design places in window coordinates (the
// controls of the tab lie above the tab panel).
#include <QLineEdit>
#include <QRect>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace qv {

class tool_window;

struct tool_frame {
    QTabWidget* TabPanel1;
    QPushButton* help_button;
    QLabel* copyright_label;
};

// The title; a fixed 900 x 600 window with a close and a minimise button; the
// panel TabPanel1 (50, 29; 800 x 525) with its one tab; the HELP button
// (785, 20), the logo canvas (785, 60) and the maker's notice (705, 560).
tool_frame build_tool_frame(tool_window* window, const QString& title, const QString& tab);

QLabel* make_label(QWidget* parent, const char* name, const QRect& place, const char* text,
                   Qt::Alignment alignment = Qt::AlignLeft);
// A hint label in a smaller size.
QLabel* make_hint(QWidget* parent, const char* name, const QRect& place, const char* text, int point_size,
                  Qt::Alignment alignment = Qt::AlignHCenter);
QCheckBox* make_check_box(QWidget* parent, const char* name, const QRect& place, const char* caption, bool checked);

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
