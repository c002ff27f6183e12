#pragma once
// The one door between the tools and the person at the screen: message boxes,
// Yes/No questions, file dialogs and opening a finished output. The windows
// install the Qt implementation; tests install a recorder that answers for the
// user, so nothing blocks and every message can be checked.
#include <memory>
#include <string>
#include <vector>

namespace qv {

class dialog_service {
public:
    virtual ~dialog_service() = default;

    // A plain message box with an OK button.
    virtual void message(const std::string& text) = 0;
    // A modal question with "Yes" and "No"; true for Yes.
    virtual bool ask_yes_no(const std::string& question) = 0;
    // Open dialog starting in start_folder (empty: the platform's choice); extensions such as
    // {".pdf"} filter the files shown; empty result when cancelled.
    virtual std::vector<std::string> open_files(const std::string& title,
                                                const std::vector<std::string>& extensions, bool multiple,
                                                const std::string& start_folder) = 0;
    // Save dialog; empty result when cancelled.
    virtual std::string save_file(const std::string& title, const std::string& suggested_path) = 0;
    // Folder dialog; empty result when cancelled.
    virtual std::string select_folder(const std::string& title, const std::string& start) = 0;
    // Opens a written output with the desktop's default application.
    virtual bool open_document(const std::string& path) = 0;
};

// The service in use. Until a window layer installs one, messages go to
// standard error and questions are answered No.
dialog_service& dialogs();

// Installs a service and returns the one it replaces; nullptr restores the default.
dialog_service* set_dialogs(dialog_service* service);

// Shows a plain message through the service in use.
void show_message(const std::string& text);

} // namespace qv
