// The help windows, the shared dialogs and the message boxes of every tool
// window, as a user meets them at the default font and at 10, 11 and 12 pt:
// nothing cut, past its frame, touching or elided, and every box wide
// enough to show its whole title.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QFont>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include "../ui/modal_answer.h"
#include "pdf/dialogs.h"
#include "pdf/settings.h"
#include "support/qt/layout_faults.h"
#include "support/qt/quit_state.h"
#include "support/recording_dialogs.h"
#include "ui/cmyk_values.h"
#include "ui/get_input.h"
#include "ui/get_variables.h"
#include "ui/help_window.h"
#include "ui/index_name_prompt.h"
#include "ui/qt_dialogs.h"
#include "ui/tool_window.h"

namespace {

// The application font at a size for the time of a test; 0 keeps the default.
class font_size {
public:
    explicit font_size(int points) : before_(QApplication::font())
    {
        QFont font = before_;
        if (points)
            font.setPointSize(points);
        QApplication::setFont(font);
    }
    ~font_size() { QApplication::setFont(before_); }
    font_size(const font_size&) = delete;
    font_size& operator=(const font_size&) = delete;

private:
    QFont before_;
};

class WindowLayoutDialogs : public testing::TestWithParam<int> {
protected:
    WindowLayoutDialogs() : font_(GetParam())
    {
        qvtest::clear_earlier_quit();
        qv::reset_settings();
        qv::settings().pref_unit = "mm";
    }
    ~WindowLayoutDialogs() override
    {
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qv::reset_settings();
    }

    font_size font_;
};

std::string size_name(const testing::TestParamInfo<int>& info)
{
    return info.param ? std::to_string(info.param) + "pt" : std::string("default");
}

} // namespace

TEST_P(WindowLayoutDialogs, HelpWindowsAndSharedDialogs)
{
    for (const qv::help_text& help : qv::help_texts()) {
        QWidget* window = qv::show_help(help.name);
        ASSERT_NE(window, nullptr) << help.name;
        EXPECT_EQ(qvtest::layout_faults(window), std::vector<std::string>{}) << help.name;
        qv::close_help(help.name);
    }
    std::vector<std::pair<std::string, std::unique_ptr<QWidget>>> dialogs;
    dialogs.emplace_back("cmyk_values", std::make_unique<qv::cmyk_values>());
    dialogs.emplace_back("get_input", std::make_unique<qv::get_input>());
    dialogs.emplace_back("get_variables", std::make_unique<qv::get_variables>());
    dialogs.emplace_back("index_name_prompt", std::make_unique<qv::message>());
    for (auto& [name, dialog] : dialogs) {
        dialog->show();
        EXPECT_EQ(qvtest::layout_faults(dialog.get()), std::vector<std::string>{}) << name;
        EXPECT_GE(dialog->width(), qvtest::title_width_needed(dialog.get())) << name;
        dialog->hide();
    }
}

// Each tool's message box stands over its window with the window's title,
// which the box is wide enough to show; its text is short, as most are.
TEST_P(WindowLayoutDialogs, MessageBoxesShowTheirWholeTitle)
{
    qv::qt_dialogs desktop;
    qv::dialog_service* previous = qv::set_dialogs(&desktop);
    for (const std::string& name : qv::registered_tool_windows()) {
        qv::tool_window* window = qv::make_tool_window(name);
        ASSERT_NE(window, nullptr) << name;
        window->show();
        int width = 0;
        int needed = 0;
        std::vector<std::string> faults;
        qvtest::answer_modal<QMessageBox>([&](QMessageBox& box) {
            width = box.width();
            needed = qvtest::title_width_needed(&box);
            faults = qvtest::layout_faults(&box);
            box.button(QMessageBox::Ok)->click();
        });
        {
            qv::window_dialogs_scope owner(window);
            qv::show_message("Done.");
        }
        EXPECT_GE(width, needed) << name << " \"" << window->windowTitle().toStdString() << "\"";
        EXPECT_EQ(faults, std::vector<std::string>{}) << name;
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    qv::set_dialogs(previous);
}

INSTANTIATE_TEST_SUITE_P(AtEachFontSize, WindowLayoutDialogs, testing::Values(0, 10, 11, 12), size_name);
