#pragma once
// Stands in for the shared modal dialogs: counts each showing and runs what
// the test gives it in place of the user, so nothing blocks.
#include <functional>

#include "ui/shared_dialogs.h"

namespace qvtest {

class fake_shared_dialogs final : public qv::shared_dialog_service {
public:
    fake_shared_dialogs() : previous_(qv::set_shared_dialogs(this)) {}
    ~fake_shared_dialogs() override { qv::set_shared_dialogs(previous_); }
    fake_shared_dialogs(const fake_shared_dialogs&) = delete;
    fake_shared_dialogs& operator=(const fake_shared_dialogs&) = delete;

    void show_cmyk_values() override { run(cmyk_shown, on_cmyk_values); }
    void show_get_input() override { run(input_shown, on_get_input); }
    void show_get_variables() override { run(variables_shown, on_get_variables); }
    void show_index_name() override { run(index_shown, on_index_name); }

    int cmyk_shown = 0;
    int input_shown = 0;
    int variables_shown = 0;
    int index_shown = 0;
    std::function<void()> on_cmyk_values;
    std::function<void()> on_get_input;
    std::function<void()> on_get_variables;
    std::function<void()> on_index_name;

private:
    static void run(int& count, const std::function<void()>& answer)
    {
        ++count;
        if (answer)
            answer();
    }

    qv::shared_dialog_service* previous_;
};

} // namespace qvtest
