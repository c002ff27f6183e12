/*
 * Runs each shared dialog modally over the active window and returns once it closes. Callers go
 * through shared_dialogs(), which picks the installed service or else a built-in one.
 */
#include "ui/shared_dialogs.h"

#include <QApplication>

#include "ui/cmyk_values.h"
#include "ui/get_input.h"
#include "ui/get_variables.h"
#include "ui/index_name_prompt.h"

namespace qv {
namespace {

// Not owned: an installed service must outlive its use here.
shared_dialog_service* current = nullptr;

// Every showing builds the dialog afresh, so it starts from its design values.
template <typename Dialog>
void show_modal()
{
    Dialog dialog(QApplication::activeWindow());
    dialog.exec();
}

} // namespace

void shared_dialog_service::show_cmyk_values() { show_modal<cmyk_values>(); }
void shared_dialog_service::show_get_input() { show_modal<get_input>(); }
void shared_dialog_service::show_get_variables() { show_modal<get_variables>(); }
void shared_dialog_service::show_index_name() { show_modal<message>(); }

shared_dialog_service& shared_dialogs()
{
    static shared_dialog_service real;
    return current ? *current : real;
}

shared_dialog_service* set_shared_dialogs(shared_dialog_service* service)
{
    // May be nullptr; passing it back in restores the earlier state.
    shared_dialog_service* previous = current;
    current = service;
    return previous;
}

} // namespace qv
