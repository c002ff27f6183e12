#pragma once
// The desktop's file dialogs answered as a person at the screen answers them,
// for the tests and for the screenshot program: whatever folder a dialog
// starts in, the whole path is typed into its name field and the dialog is
// accepted. selectFile alone is no answer: it moves the dialog to the file's
// folder but leaves a name field that has the keyboard focus as it was
// (empty), so accept then does nothing and the dialog stays open.
#include <string>
#include <vector>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

namespace qvtest {

// Chooses `path` in an open or save dialog; true when the dialog closed
// with it chosen.
inline bool choose_file(QFileDialog& dialog, const QString& path)
{
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!name)
        return false;
    name->setText(path);
    static_cast<QDialog&>(dialog).accept(); // QFileDialog's own, which Qt keeps protected
    return dialog.result() == QDialog::Accepted && !dialog.isVisible();
}

// The one name filter a dialog of these extensions shows: "*.pdf", or "*.asc *.txt".
inline std::string name_filter(const std::vector<std::string>& extensions)
{
    std::string patterns;
    for (const auto& extension : extensions)
        patterns += (patterns.empty() ? "*" : " *") + extension;
    return patterns;
}

// What a file dialog showed when it opened.
struct seen_file_dialog {
    std::string title;
    std::string folder;               // the folder it lists
    std::string typed;                // its name field
    std::vector<std::string> filters; // its name filters ("*.pdf *.PDF" each)
    bool save = false;
};

// Answers every file dialog that opens while it lives, each with the next of
// `answers` (a path is chosen as choose_file does; an empty one, or none
// left, cancels), and keeps what each showed. A dialog that does not close
// with its file, or does not close within a guard's minutes (a question it
// raised that nobody answers), is closed so nothing waits for a person, and
// counted in not_closed.
class file_dialog_answers : public QObject {
public:
    explicit file_dialog_answers(const std::vector<std::string>& answers = {})
    {
        for (const auto& answer : answers)
            answers_ << QString::fromStdString(answer);
        qApp->installEventFilter(this);
        guard_.setSingleShot(true);
        guard_.setInterval(120000);
        QObject::connect(&guard_, &QTimer::timeout, [this] {
            ++not_closed;
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* open = qobject_cast<QDialog*>(widget); open && open->isVisible())
                    open->reject();
        });
    }
    ~file_dialog_answers() override { qApp->removeEventFilter(this); }
    file_dialog_answers(const file_dialog_answers&) = delete;
    file_dialog_answers& operator=(const file_dialog_answers&) = delete;

    std::vector<seen_file_dialog> seen;
    int not_closed = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<QFileDialog*>(watched);
        if (!dialog || event->type() != QEvent::Show)
            return false;
        const auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        std::vector<std::string> filters;
        for (const QString& filter : dialog->nameFilters())
            filters.push_back(filter.toStdString());
        seen.push_back({dialog->windowTitle().toStdString(), dialog->directory().absolutePath().toStdString(),
                        name ? name->text().toStdString() : std::string(), filters,
                        dialog->acceptMode() == QFileDialog::AcceptSave});
        const QString answer = answers_.isEmpty() ? QString() : answers_.takeFirst();
        // Answered from inside the dialog's own event loop, as a person's keys arrive.
        QTimer::singleShot(0, dialog, [this, dialog, answer] {
            // As on a desktop, the dialog is the active window and its name
            // field has the keyboard focus when the answer comes (the
            // offscreen platform activates a window by an event of its own).
            dialog->activateWindow();
            for (int round = 0; round < 100 && !dialog->isActiveWindow(); ++round)
                QCoreApplication::processEvents();
            guard_.start();
            if (answer.isEmpty())
                dialog->reject();
            else if (!choose_file(*dialog, answer)) {
                ++not_closed;
                dialog->reject();
            }
            guard_.stop();
        });
        return false;
    }

private:
    QStringList answers_;
    QTimer guard_;
};

} // namespace qvtest
