#include "ui/select_all_field.h"

#include <QFocusEvent>
#include <QTimer>

namespace qv {

select_all_field::select_all_field(QWidget* parent) : QLineEdit(parent) {}

void select_all_field::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    selectAll();
    // A click places the caret after the focus arrives; select again once it has.
    if (event->reason() == Qt::MouseFocusReason)
        QTimer::singleShot(0, this, &QLineEdit::selectAll);
}

} // namespace qv
