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

class action_button;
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

// Where a tool takes its inputs: the "PDF Filename" label (Label1) in front of
// the field pdf_file, which only shows the input in hand (disabled), the action
// button with its progress bar, and the drop hint (Label11, 11 pt) under it.
struct input_area {
    QLabel* label;
    QLineEdit* pdf_file;
    qv::action_button* action_button;
    QLabel* hint;
};
input_area build_input_area(QWidget* parent, const QRect& label, const QRect& field, const QRect& button,
                            const QRect& hint, const char* caption);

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
