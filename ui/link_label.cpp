/*
 * Turns a mouse press on a label into a signal, and passes a field's text through the shared input
 * dialog by way of settings().input_text.
 */
#include "ui/link_label.h"

#include <QLineEdit>
#include <QMouseEvent>

#include "pdf/settings.h"
#include "ui/shared_dialogs.h"

namespace qv {

void link_label::mousePressEvent(QMouseEvent* event)
{
    QLabel::mousePressEvent(event);
    emit pressed();
}

void edit_description(QLineEdit* field)
{
    settings().input_text = field->text().toStdString();
    shared_dialogs().show_get_input();
    field->setText(QString::fromStdString(settings().input_text));
}

} // namespace qv
