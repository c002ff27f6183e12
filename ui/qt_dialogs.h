#pragma once
// The desktop implementation of the dialog service: Qt message boxes and file
// dialogs, and QDesktopServices for opening a finished output.
#include <string>

#include "pdf/dialogs.h"

class QWidget;

namespace qv {

// Boxes go over the context's window with its title, or over the active
// window when no window claims them; a box about one input file names that
// file below its text.
class qt_dialogs final : public dialog_service {
public:
    void message(const std::string& text, const dialog_context& context) override;
    bool ask_yes_no(const std::string& question, const dialog_context& context) override;
    std::vector<std::string> open_files(const std::string& title, const std::vector<std::string>& extensions,
                                        bool multiple) override;
    std::string save_file(const std::string& title, const std::vector<std::string>& extensions,
                          const std::string& proposed_name) override;
    std::string select_folder(const std::string& title, const std::string& start,
                              const std::string& accept_caption) override;
    bool open_document(const std::string& path) override;
};

// The width a window needs for its whole title to show in the title bar of
// a common window manager, which draws it in its own font beside its buttons.
int title_bar_width(const QWidget* window);

// Where every file dialog starts: the user's desktop folder, or the home
// folder where there is none.
std::string desktop_folder();

// Makes the window a widget lies in the owner of every message and question
// while the scope lives.
class window_dialogs_scope : public dialog_owner_scope {
public:
    explicit window_dialogs_scope(QWidget* widget);
};

} // namespace qv
