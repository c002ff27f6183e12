#include "pdf/dialogs.h"

#include <cstdio>

namespace qv {
namespace {

class console_dialogs final : public dialog_service {
public:
    void message(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    bool ask_yes_no(const std::string& question) override
    {
        std::fprintf(stderr, "%s (No)\n", question.c_str());
        return false;
    }
    std::vector<std::string> open_files(const std::string&, const std::vector<std::string>&, bool,
                                        const std::string&) override
    {
        return {};
    }
    std::string save_file(const std::string&, const std::string&) override { return {}; }
    std::string select_folder(const std::string&, const std::string&) override { return {}; }
    bool open_document(const std::string&) override { return false; }
};

console_dialogs& console()
{
    static console_dialogs instance;
    return instance;
}

dialog_service* current = nullptr;

} // namespace

dialog_service& dialogs() { return current ? *current : console(); }

dialog_service* set_dialogs(dialog_service* service)
{
    dialog_service* previous = current;
    current = service;
    return previous;
}

void show_message(const std::string& text) { dialogs().message(text); }

} // namespace qv
