#pragma once
// The one door between the tools and the person at the screen: message boxes,
// Yes/No questions, file dialogs and opening a finished output. The windows
// install the Qt implementation; tests install a recorder that answers for the
// user, so nothing blocks and every message can be checked.
#include <memory>
#include <string>
#include <vector>

namespace qv {

// Where a message or question comes from: the window it belongs to and that
// window's title, and the input file it is about. The owner is opaque here
// (the window layer's own handle); null means no window claims the box.
struct dialog_context {
    void* owner = nullptr;
    std::string title;
    std::string file; // the path of the input in hand; empty when the box is about no one file
};

class dialog_service {
public:
    virtual ~dialog_service() = default;

    // A plain message box with an OK button, over the context's window; the
    // text is shown as it stands, the context's file beside it.
    virtual void message(const std::string& text, const dialog_context& context) = 0;
    // A modal question with "Yes" and "No" over the context's window; true for Yes.
    virtual bool ask_yes_no(const std::string& question, const dialog_context& context) = 0;
    // Every file dialog starts in the user's desktop folder, or in the home
    // folder where there is none, with no name typed but a save dialog's
    // proposed one: the callers do not choose.

    // Open dialog; extensions such as {".pdf"} filter the files shown; empty result when cancelled.
    virtual std::vector<std::string> open_files(const std::string& title,
                                                const std::vector<std::string>& extensions, bool multiple) = 0;
    // Save dialog for one file type: its extensions are the filter, proposed_name
    // ("Untitled.pdf") stands typed, and a name chosen without one of the
    // extensions gets the proposed name's. Empty result when cancelled.
    virtual std::string save_file(const std::string& title, const std::vector<std::string>& extensions,
                                  const std::string& proposed_name) = 0;
    // Folder dialog on `start` (where file dialogs start when that is no
    // folder) whose accept button reads accept_caption; empty result when cancelled.
    virtual std::string select_folder(const std::string& title, const std::string& start,
                                      const std::string& accept_caption) = 0;
    // Opens a written output with the desktop's default application.
    virtual bool open_document(const std::string& path) = 0;
};

// The service in use. Until a window layer installs one, messages go to
// standard error and questions are answered No.
dialog_service& dialogs();

// Installs a service and returns the one it replaces; nullptr restores the default.
dialog_service* set_dialogs(dialog_service* service);

// Shows a plain message through the service in use, in the current context.
// Within a reading pass whose input has been cut short or changed, the pass
// stops instead (stop_if_input_lost): its frame shows the one message.
void show_message(const std::string& text);

// Holds the messages show_message gives on this thread while it lives, for
// a pass that may be run again (the analysis of an index found wanting):
// release() shows those held so far, in order; the end of the scope drops
// any still held. Holds nest.
class message_hold {
public:
    message_hold();
    ~message_hold();
    message_hold(const message_hold&) = delete;
    message_hold& operator=(const message_hold&) = delete;
    void release();

private:
    friend void show_message(const std::string& text);
    message_hold* outer_;
    std::vector<std::string> held_;
};

// The context every message and question is raised in now.
const dialog_context& current_dialog_context();

// Names the window that messages and questions belong to while the scope
// lives (a tool window sets it around its handlers and runs); the file in
// hand is cleared for that time. Scopes nest; each puts back what it found.
class dialog_owner_scope {
public:
    dialog_owner_scope(void* owner, std::string title);
    ~dialog_owner_scope();
    dialog_owner_scope(const dialog_owner_scope&) = delete;
    dialog_owner_scope& operator=(const dialog_owner_scope&) = delete;

private:
    dialog_context previous_;
};

// Names the input file a run is working on while the scope lives, so that a
// message about that file says which one it is. Engines open one per input.
class dialog_file_scope {
public:
    explicit dialog_file_scope(std::string path);
    ~dialog_file_scope();
    dialog_file_scope(const dialog_file_scope&) = delete;
    dialog_file_scope& operator=(const dialog_file_scope&) = delete;

private:
    std::string previous_;
};

} // namespace qv
