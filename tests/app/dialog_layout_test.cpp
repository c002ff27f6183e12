// The help windows, the shared dialogs and the message boxes of every tool
// window, as a user meets them at the default font and at 10, 11 and 12 pt:
// nothing cut, past its frame, touching or elided, every box wide enough to
// show its whole title, and messages spelt as they should be.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include "../ui/modal_answer.h"
#include "pdf/dialogs.h"
#include "pdf/settings.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"
#include "support/qt/box_stand.h"
#include "support/qt/deferred_start.h"
#include "support/qt/layout_faults.h"
#include "support/qt/quit_state.h"
#include "support/raw_pdf.h"
#include "support/recording_dialogs.h"
#include "tools/combine/combine_window.h"
#include "tools/info/pdf_info_window.h"
#include "ui/action_button.h"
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

// Each tool's message box stands centred over its window with the window's
// title, which the box is wide enough to show, and keeps the size and place
// it was shown with; its text is short, as most are.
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
        std::vector<std::string> stand;
        qvtest::answer_modal<QMessageBox>([&](QMessageBox& box) {
            // Also lays the box out again, as Qt does whenever its layout is asked for.
            stand = qvtest::box_stand_faults(box);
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
        EXPECT_EQ(stand, std::vector<std::string>{}) << name;
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    qv::set_dialogs(previous);
}

namespace {

// Each message box the windows raise, shown by the desktop's service and
// looked at before it is answered: its text, whether its whole title has
// room, and what of its layout goes wrong.
struct looked_box {
    std::string text;
    int width = 0;
    int needed = 0;
    std::vector<std::string> faults;
};

class looked_boxes final : public qv::dialog_service {
public:
    looked_boxes() : previous_(qv::set_dialogs(this)) {}
    ~looked_boxes() override { qv::set_dialogs(previous_); }

    void message(const std::string& text, const qv::dialog_context& context) override
    {
        qvtest::answer_modal<QMessageBox>([this](QMessageBox& box) {
            QEvent relayout(QEvent::LayoutRequest);
            QApplication::sendEvent(&box, &relayout);
            boxes.push_back({box.text().toStdString(), box.width(), qvtest::title_width_needed(&box),
                             qvtest::layout_faults(&box)});
            box.button(QMessageBox::Ok)->click();
        });
        desktop_.message(text, context);
    }
    bool ask_yes_no(const std::string&, const qv::dialog_context&) override { return false; }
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

    std::vector<looked_box> boxes;

private:
    qv::qt_dialogs desktop_;
    qv::dialog_service* previous_;
};

} // namespace

// Messages whose text once came with a typo, as their windows show them.
TEST_P(WindowLayoutDialogs, MessagesAreSpeltRightAsTheWindowsShowThem)
{
    qvtest::temp_dir dir;
    const std::string packed = dir.file("packed.pdf");
    qvtest::pdf_builder::simple(1, 200, 200).write(dir.file("plain.pdf"));
    ASSERT_TRUE(qvtest::qpdf_convert(dir.file("plain.pdf"), packed, "--object-streams=generate"));
    // The trailer names object 2 as the catalog, and the cross-reference stream lists 2 as free.
    const std::string free_root = dir.file("free_root.pdf");
    qvtest::raw_pdf raw = qvtest::pdf_start();
    raw.add(1, "(one)");
    const long table_at = static_cast<long>(raw.bytes.size());
    raw.add_xref_stream(3, qvtest::xref_stream_object({{0, 0, 65535}, {1, raw.offset[1], 0}, {0, 0, 1}, {1, table_at, 0}},
                                                      "1 2 1", false, "/Size 4 /Root 2 0 R"));
    qvtest::write_file(free_root, raw.bytes);

    const auto drop = [](qv::tool_window* window, const std::vector<std::string>& files) {
        window->findChild<qv::action_button*>()->drop(files);
        qvtest::run_deferred_starts();
    };
    const struct {
        const char* tool;
        std::function<void(qv::tool_window*)> act;
        std::string text;
    } cases[] = {
        {"combine",
         [](qv::tool_window* window) { static_cast<qv::combine::combine_window*>(window)->last_pdf->setChecked(true); },
         "At least two files should be selected."},
        {"pdf_info",
         [&](qv::tool_window* window) {
             drop(window, {packed});
             static_cast<qv::pdf_info_window*>(window)->std_pdf()->click();
         },
         "Standard version packed_std.pdf created."},
        {"pdf_info", [&](qv::tool_window* window) { drop(window, {free_root}); }, "Object 2. This object is free."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        qv::tool_window* window = qv::make_tool_window(c.tool);
        ASSERT_NE(window, nullptr);
        window->show();
        looked_boxes shown;
        c.act(window);
        ASSERT_FALSE(shown.boxes.empty());
        const looked_box& box = shown.boxes.front();
        EXPECT_EQ(box.text, c.text);
        EXPECT_GE(box.width, box.needed);
        EXPECT_EQ(box.faults, std::vector<std::string>{});
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

INSTANTIATE_TEST_SUITE_P(AtEachFontSize, WindowLayoutDialogs, testing::Values(0, 10, 11, 12), size_name);
