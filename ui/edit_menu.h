#pragma once
// The Edit menu: Undo, Cut, Copy, Paste, Delete and Select All on the focused
// text field, with the platform's standard shortcuts.
class QMenu;
class QMenuBar;

namespace qv {

// Appends "&Edit" with its items to the menu bar and returns it.
QMenu* add_edit_menu(QMenuBar* bar);

} // namespace qv
