/*
 * Creates the common frame of a tool window and the labels, check boxes and input controls placed
 * on it. Each widget gets a parent, which owns it, so the returned structs hold plain pointers for
 * access only. The order of creation matters where places overlap, because a later sibling lies
 * above an earlier one.
 */
#include "ui/form_controls.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

#include "ui/action_button.h"
#include "ui/logo.h"
#include "ui/tool_window.h"

namespace qv {

tool_frame build_tool_frame(tool_window* window, const QString& title, const QString& tab)
{
    window->setWindowTitle(title);
    // With CustomizeWindowHint only the title bar parts listed here appear; there is no maximise
    // button, in keeping with the fixed size.
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    window->setFixedSize(900, 600);

    tool_frame frame{};
    frame.TabPanel1 = new QTabWidget(window);
    frame.TabPanel1->setObjectName(QStringLiteral("TabPanel1"));
    frame.TabPanel1->setGeometry(50, 29, 800, 525);
    // The page stays empty here; the tab widget takes ownership of it.
    frame.TabPanel1->addTab(new QWidget, tab);

    frame.help_button = new QPushButton(QStringLiteral("HELP"), window);
    frame.help_button->setObjectName(QStringLiteral("help_button"));
    frame.help_button->setGeometry(785, 20, 50, 19);
    window->Canvas1()->move(785, 60);
    // The panel covers 50..850 across and 29..554 down, which includes (785, 60), so the canvas
    // must be lifted above it.
    window->Canvas1()->raise();
    frame.copyright_label = make_copyright_label(window, 705, 560);
    return frame;
}

QLabel* make_label(QWidget* parent, const char* name, const QRect& place, const char* text, Qt::Alignment alignment)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(place);
    // Vertical centring is added here, so callers pass only the horizontal part.
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

QLabel* make_hint(QWidget* parent, const char* name, const QRect& place, const char* text, int point_size,
                  Qt::Alignment alignment)
{
    QLabel* label = make_label(parent, name, place, text, alignment);
    // Changing a copy of the label's font keeps its family and style.
    QFont small = label->font();
    small.setPointSize(point_size);
    label->setFont(small);
    return label;
}

QCheckBox* make_check_box(QWidget* parent, const char* name, const QRect& place, const char* caption, bool checked)
{
    auto* box = new QCheckBox(QString::fromLatin1(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(place);
    // Set before the caller can connect to the box, so the initial state triggers no handler of
    // the caller.
    box->setChecked(checked);
    return box;
}

input_area build_input_area(QWidget* parent, const QRect& label, const QRect& field, const QRect& button,
                            const QRect& hint, const char* caption)
{
    // The object names given here are fixed, so two input areas under one parent could not be told
    // apart by name.
    input_area area{};
    area.label = make_label(parent, "Label1", label, "PDF Filename", Qt::AlignRight);
    area.pdf_file = make_field(parent, "pdf_file", field, Qt::AlignLeft);
    // Disabling stops typing but not setText(), so code can still show a file name.
    area.pdf_file->setEnabled(false);
    area.action_button = new qv::action_button(QString::fromLatin1(caption), parent);
    area.action_button->setObjectName(QStringLiteral("action_button"));
    area.action_button->setGeometry(button);
    area.action_button->progress()->setObjectName(QStringLiteral("progress"));
    area.hint = make_hint(parent, "Label11", hint,
                          "Drop pdf files into the above button or Click the button to select pdf files", 11);
    return area;
}

} // namespace qv
