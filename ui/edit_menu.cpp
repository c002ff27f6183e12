/*
 * Builds the Edit menu and routes each command to whichever text control has the focus at that
 * moment. One set of rules, can_perform_on(), decides both whether an item is enabled while the
 * menu is open and whether a triggered command acts at all. The second check is needed because all
 * items are enabled again when the menu closes, so a shortcut can arrive when its command does not
 * apply.
 */
#include "ui/edit_menu.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <type_traits>
#include <utility>
#include <vector>

namespace qv {
namespace {

enum class edit_command { undo, cut, copy, paste, clear, select_all };

// Looks at text only, so a clipboard holding just a picture leaves Paste disabled.
bool clipboard_has_text() { return !QApplication::clipboard()->text().isEmpty(); }

// Whether a line edit can perform a command now...
bool can_perform_on(const QLineEdit* line, edit_command command)
{
    const bool writable = !line->isReadOnly();
    const bool shown = line->echoMode() == QLineEdit::Normal; // hidden text is never copied
    switch (command) {
    case edit_command::undo: return writable && line->isUndoAvailable();
    case edit_command::cut: return writable && shown && line->hasSelectedText();
    case edit_command::copy: return shown && line->hasSelectedText();
    case edit_command::paste: return writable && clipboard_has_text();
    // Unlike Cut, this does not ask for shown text: deleting puts nothing on the clipboard, so a
    // selection in a password field may be deleted.
    case edit_command::clear: return writable && line->hasSelectedText();
    // Selecting changes nothing in the text, so a read-only field allows it too.
    case edit_command::select_all: return !line->text().isEmpty();
    }
    return false;
}

// ... and a text area (QTextEdit or QPlainTextEdit, which share these calls).
template <typename area>
bool can_perform_on(const area* text, edit_command command)
{
    // A text area has no echo mode, so Cut and Copy depend on the selection alone, plus write
    // access for Cut.
    const bool writable = !text->isReadOnly();
    const bool selected = text->textCursor().hasSelection();
    switch (command) {
    case edit_command::undo: return writable && text->document()->isUndoAvailable();
    case edit_command::cut: return writable && selected;
    case edit_command::copy: return selected;
    case edit_command::paste: return writable && clipboard_has_text();
    case edit_command::clear: return writable && selected;
    case edit_command::select_all: return !text->document()->isEmpty();
    }
    return false;
}

template <typename editor>
void perform_on(editor* edit, edit_command command)
{
    // For a QLineEdit the plain overload is chosen over the template, so the echo mode rules hold
    // here as well.
    if (!can_perform_on(edit, command))
        return;
    switch (command) {
    case edit_command::undo: edit->undo(); break;
    case edit_command::cut: edit->cut(); break;
    case edit_command::copy: edit->copy(); break;
    case edit_command::paste: edit->paste(); break;
    case edit_command::clear:
        // The branch is chosen at compile time because QLineEdit has no textCursor() and the text
        // areas have no del(). Without a selection del() would remove the character after the
        // cursor; the check above rules that out. textCursor() returns a copy, but removing
        // through it edits the document itself.
        if constexpr (std::is_same_v<editor, QLineEdit>)
            edit->del();
        else
            edit->textCursor().removeSelectedText();
        break;
    case edit_command::select_all: edit->selectAll(); break;
    }
}

// The focused text control: the line edit of an editable popup counts.
QWidget* focused_text()
{
    // An editable combo box holds the focus on behalf of its line edit, so the combo box is what
    // turns up here. One that is not editable has no line edit and gives null, as does having no
    // focus; the casts in the callers then fail and nothing happens.
    QWidget* w = QApplication::focusWidget();
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->lineEdit();
    return w;
}

bool can_perform(edit_command command)
{
    // The control is looked up afresh for each command. Any other kind of widget answers false,
    // which greys out the item.
    QWidget* w = focused_text();
    if (auto* line = qobject_cast<QLineEdit*>(w))
        return can_perform_on(line, command);
    if (auto* text = qobject_cast<QTextEdit*>(w))
        return can_perform_on(text, command);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        return can_perform_on(plain, command);
    return false;
}

void perform(edit_command command)
{
    // The casts repeat those of can_perform() because perform_on() needs the concrete type to pick
    // its calls.
    QWidget* w = focused_text();
    if (auto* line = qobject_cast<QLineEdit*>(w))
        perform_on(line, command);
    else if (auto* text = qobject_cast<QTextEdit*>(w))
        perform_on(text, command);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        perform_on(plain, command);
}

} // namespace

QMenu* add_edit_menu(QMenuBar* bar)
{
    QMenu* menu = bar->addMenu(QStringLiteral("&Edit"));
    menu->setObjectName(QStringLiteral("EditMenu"));
    struct item {
        const char* name;
        const char* caption;
        QKeySequence::StandardKey key;
        edit_command command;
    };
    // An entry without a name is a separator; its key and command are never used.
    const item items[] = {
        {"EditUndo", "&Undo", QKeySequence::Undo, edit_command::undo},
        {nullptr, nullptr, QKeySequence::UnknownKey, edit_command::undo},
        {"EditCut", "Cu&t", QKeySequence::Cut, edit_command::cut},
        {"EditCopy", "&Copy", QKeySequence::Copy, edit_command::copy},
        {"EditPaste", "&Paste", QKeySequence::Paste, edit_command::paste},
        {"EditClear", "&Delete", QKeySequence::UnknownKey, edit_command::clear},
        {nullptr, nullptr, QKeySequence::UnknownKey, edit_command::undo},
        {"EditSelectAll", "Select &All", QKeySequence::SelectAll, edit_command::select_all},
    };
    std::vector<std::pair<QAction*, edit_command>> actions;
    for (const item& it : items) {
        if (!it.name) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromLatin1(it.caption));
        action->setObjectName(QString::fromLatin1(it.name));
        // Delete has no shortcut of its own, so the key still goes to the focused control.
        if (it.key != QKeySequence::UnknownKey)
            action->setShortcut(QKeySequence(it.key));
        // Copied so that the lambda holds the value itself; the table is gone when this function
        // returns.
        const edit_command command = it.command;
        QObject::connect(action, &QAction::triggered, action, [command] { perform(command); });
        actions.emplace_back(action, command);
    }
    // Each item is enabled when the focused control can perform it.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [actions] {
        // The handlers keep their own copies of the list, since the local vector ends with this
        // function. The action pointers stay valid because the menu owns the actions it created.
        for (const auto& [action, command] : actions)
            action->setEnabled(can_perform(command));
    });
    // Closed again, the items take their shortcuts whatever the focus; each
    // one still does nothing when the focused control cannot perform it.
    QObject::connect(menu, &QMenu::aboutToHide, menu, [actions] {
        // A disabled action ignores its shortcut, so an item greyed out while the menu was open
        // would otherwise stay dead after the focus moved on.
        for (const auto& entry : actions)
            entry.first->setEnabled(true);
    });
    return menu;
}

} // namespace qv
