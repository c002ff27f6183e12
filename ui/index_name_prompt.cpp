/*
 * Asks for a file name in a modal window and keeps it in the settings. A filter on the field turns
 * Return into accept(), the close button ends in reject(), and both pass through done(), which
 * stores the text.
 */
#include "ui/index_name_prompt.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "pdf/settings.h"

namespace qv {

bool closes_index_prompt(int key, const QString& text)
{
    // The keypad Enter can also carry the text "\r", so it is turned away before the text is
    // compared.
    if (key == Qt::Key_Enter)
        return false;
    return key == Qt::Key_Return || text == QStringLiteral("\r") || text == QStringLiteral("\n");
}

message::message(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint)
{
    setWindowTitle(QStringLiteral("Index Name"));
    resize(442, 88);
    setModal(true);
    field_ = new QLineEdit(this);
    field_->setGeometry(37, 33, 368, 22);
    field_->installEventFilter(this);
}

bool message::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (closes_index_prompt(key->key(), key->text()))
            accept();
    }
    return QDialog::eventFilter(watched, event);
}

void message::keyPressEvent(QKeyEvent* event)
{
    // Escape would reject the dialog; only Return and the close button end this prompt.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void message::done(int result)
{
    // Stored whatever the result, so closing an empty field replaces the earlier name with an
    // empty one.
    settings().index_file_name = field_->text().toStdString();
    QDialog::done(result);
}

} // namespace qv
