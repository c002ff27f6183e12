#pragma once
// The door to the small modal dialogs that the tool windows share. Each one
// hands its result over through the shared settings: the opener sets the
// setting, shows the dialog and reads the setting when the call returns.
// Tests install a replacement that answers at once instead of blocking.
namespace qv {

class shared_dialog_service {
public:
    virtual ~shared_dialog_service() = default;

    // CMYK colour dialog: reads and writes settings().custom_cmyk.
    virtual void show_cmyk_values();
    // Text-input dialog: edits settings().input_text.
    virtual void show_get_input();
    // Variable-input form: fills the placeholders of settings().variable_text,
    // titled settings().variable_form_title.
    virtual void show_get_variables();
    // Index-name prompt: stores the typed name in settings().index_file_name.
    virtual void show_index_name();
};

// The service in use; by default the real dialogs.
shared_dialog_service& shared_dialogs();

// Installs a service and returns the one it replaces; nullptr restores the default.
shared_dialog_service* set_shared_dialogs(shared_dialog_service* service);

} // namespace qv
