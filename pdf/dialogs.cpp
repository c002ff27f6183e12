/*
 * Routes messages to the installed service or, when there is none, to a console one that prints to
 * standard error and answers questions and file dialogs with No or an empty result. The service
 * pointer is shared by all threads, while the context and the innermost hold are kept per thread.
 * Scopes and holds each save the value they replace and put it back, so they must end in reverse
 * order of their start.
 */
#include "pdf/dialogs.h"

#include <cstdio>
#include <utility>

#include "pdf/input_bytes.h"

namespace qv {
namespace {

class console_dialogs final : public dialog_service {
public:
    void message(const std::string& text, const dialog_context& context) override
    {
        if (context.file.empty())
            std::fprintf(stderr, "%s\n", text.c_str());
        else
            std::fprintf(stderr, "%s (%s)\n", text.c_str(), context.file.c_str());
    }
    bool ask_yes_no(const std::string& question, const dialog_context&) override
    {
        std::fprintf(stderr, "%s (No)\n", question.c_str());
        return false;
    }
    std::vector<std::string> open_files(const std::string&, const std::vector<std::string>&, bool) override
    {
        return {};
    }
    std::string save_file(const std::string&, const std::vector<std::string>&, const std::string&) override
    {
        return {};
    }
    std::string select_folder(const std::string&, const std::string&, const std::string&) override { return {}; }
    bool open_document(const std::string&) override { return false; }
};

console_dialogs& console()
{
    static console_dialogs instance;
    return instance;
}

dialog_service* current = nullptr;
// Each thread names its own owner and file: a run on a worker keeps its window and input.
thread_local dialog_context context_now;
thread_local message_hold* hold_now = nullptr;

} // namespace

dialog_service& dialogs() { return current ? *current : console(); }

dialog_service* set_dialogs(dialog_service* service)
{
    dialog_service* previous = current;
    current = service;
    return previous;
}

void show_message(const std::string& text)
{
    // Whatever a pass would say about an input lost under it, it says only that.
    stop_if_input_lost();
    if (hold_now) {
        // Only the text is kept; the context is the one current when release() shows it.
        hold_now->held_.push_back(text);
        return;
    }
    dialogs().message(text, context_now);
}

message_hold::message_hold() : outer_(hold_now) { hold_now = this; }

message_hold::~message_hold() { hold_now = outer_; }

void message_hold::release()
{
    // Stepping out first keeps show_message from appending to held_ while the loop walks it. With
    // two holds nested, the inner one's texts move to the outer's list instead of being shown.
    hold_now = outer_;
    for (const std::string& text : held_)
        show_message(text);
    held_.clear();
    hold_now = this;
}

const dialog_context& current_dialog_context() { return context_now; }

dialog_owner_scope::dialog_owner_scope(void* owner, std::string title) : previous_(context_now)
{
    context_now = dialog_context{owner, std::move(title), {}};
}

dialog_owner_scope::~dialog_owner_scope() { context_now = previous_; }

dialog_file_scope::dialog_file_scope(std::string path) : previous_(std::move(context_now.file))
{
    // Owner and title stay as the enclosing owner scope set them.
    context_now.file = std::move(path);
}

dialog_file_scope::~dialog_file_scope() { context_now.file = std::move(previous_); }

} // namespace qv
