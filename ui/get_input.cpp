/*
 * Runs a modal editor over settings().input_text. The constructor loads the setting into the text
 * box, and ok() is the one slot here that writes it back. A caller therefore sets input_text
 * before the dialog is built and reads it after the dialog has closed. file_path() only inserts
 * into the text box, so a chosen path also reaches the setting through ok().
 */
#include "ui/caption_fit.h"
#include "ui/get_input.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include "pdf/dialogs.h"
#include "pdf/settings.h"
#include "pdf/text_utils.h"

namespace qv {

// Compares counts instead of nesting: ")(" gives 1 and 1 and passes, "(()" gives 2 and 1 and
// fails, and an empty text passes with 0 and 0.
bool brackets_balanced(const std::string& text)
{
    long long open = 0;
    long long close = 0;
    for (char c : text) {
        // Each comparison adds 1 or 0. In the UTF-8 that toStdString() gives, the bytes of a
        // multi-byte character are 0x80 or above, so none is taken for a bracket.
        open += c == '(';
        close += c == ')';
    }
    return open == close;
}

get_input::get_input(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Text Input"));
    setFixedSize(490, 226);
    setModal(true);

    text_ = new QPlainTextEdit(this);
    text_->setGeometry(20, 20, 450, 150);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setGeometry(390, 182, 80, 20);
    cancel_ = new QPushButton(QStringLiteral("CANCEL"), this);
    cancel_->setGeometry(289, 182, 80, 20);
    brackets_ = new QCheckBox(QStringLiteral("Validate Brackets"), this);
    brackets_->setGeometry(20, 182, 136, 20);
    brackets_->setChecked(true);
    file_path_ = new QPushButton(QStringLiteral("File Path"), this);
    file_path_->setGeometry(180, 182, 80, 20);
    // No default button: Return in the text box starts a new line.
    for (QPushButton* button : {ok_, cancel_, file_path_})
        button->setAutoDefault(false);
    setTabOrder(text_, ok_);
    setTabOrder(ok_, cancel_);
    setTabOrder(cancel_, brackets_);
    setTabOrder(brackets_, file_path_);

    connect(ok_, &QPushButton::clicked, this, &get_input::ok);
    connect(cancel_, &QPushButton::clicked, this, &get_input::cancel);
    connect(file_path_, &QPushButton::clicked, this, &get_input::file_path);

    text_->setPlainText(QString::fromStdString(settings().input_text));
    // A caption that does not fit at a larger desktop font widens its control.
    fit_captions(this);
}

void get_input::ok()
{
    const std::string text = text_->toPlainText().toStdString();
    if (brackets_->isChecked() && !brackets_balanced(text)) {
        // The dialog stays open with the typed text and the setting untouched, so the user can
        // correct the text or untick the box.
        show_message("Brackets are not balanced.");
        return;
    }
    // Stored before accept(), so that code reacting to the dialog's end already finds the new
    // text.
    settings().input_text = text;
    accept();
}

void get_input::cancel() { reject(); }

void get_input::file_path()
{
    const auto chosen = dialogs().open_files("", known_file_types().pdf.extensions, false);
    if (chosen.empty())
        return;
    // The path replaces the selection, or goes in at the caret when nothing is selected.
    QTextCursor cursor = text_->textCursor();
    cursor.insertText(QString::fromStdString(chosen.front()));
    // textCursor() hands out a copy; setting it back puts the visible caret after the inserted
    // path.
    text_->setTextCursor(cursor);
}

} // namespace qv
