// Every file dialog of the suite, opened as its user opens it and shown by
// the desktop's service: where it starts (the desktop folder, or the home
// folder where there is none), what stands typed and what it filters; and
// the file a user types into an open or a save dialog reaches the tool,
// answered as the screenshot program answers it.
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <QApplication>
#include <QPushButton>
#include <gtest/gtest.h>

#include "pdf/settings.h"
#include "pdf/text_utils.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"
#include "support/qt/deferred_start.h"
#include "support/qt/file_dialogs.h"
#include "support/qt/home_folder.h"
#include "support/recording_dialogs.h"
#include "tools/combine/combine_window.h"
#include "tools/info/pdf_info_window.h"
#include "tools/photos/resize_photos_window.h"
#include "tools/variable_data/variable_data_window.h"
#include "ui/action_button.h"
#include "ui/get_input.h"
#include "ui/qt_dialogs.h"
#include "ui/tool_window.h"

namespace {

// Messages and questions are recorded; file dialogs are the desktop's.
class desktop_file_dialogs : public testing::Test {
protected:
    desktop_file_dialogs()
    {
        qv::reset_settings();
        qv::settings().pref_unit = "mm";
        rec.file_dialogs = &desktop;
    }
    ~desktop_file_dialogs() override
    {
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qv::reset_settings();
    }

    // A tool's window as the main menu opens it.
    template <typename Window = qv::tool_window>
    Window& open(const std::string& tool)
    {
        qv::tool_window* window = qv::make_tool_window(tool);
        qv::add_open_tool(tool);
        window->show();
        return dynamic_cast<Window&>(*window);
    }

    qv::qt_dialogs desktop;
    qvtest::recording_dialogs rec;
};

struct caller_case {
    const char* what;
    std::string tool;                                // the window it is opened from; "" for none
    std::function<void(qv::tool_window*)> open_dialog; // as its user opens it
    std::string filter;                              // "" for a folder dialog, which lists folders
    const char* typed;                               // a save dialog's proposed name, else nothing
};

void PrintTo(const caller_case& c, std::ostream* os) { *os << c.what; }

void click_action_button(qv::tool_window* window)
{
    window->findChild<qv::action_button*>()->click();
    qvtest::run_deferred_starts();
}

// The information tool's dialog offers the five file types of the suite.
std::string every_type()
{
    const qv::file_types& types = qv::known_file_types();
    std::vector<std::string> all;
    for (const qv::file_type* type : {&types.pdf, &types.text, &types.templ, &types.script, &types.jpeg})
        all.insert(all.end(), type->extensions.begin(), type->extensions.end());
    return qvtest::name_filter(all);
}

const std::string pdf = qvtest::name_filter(qv::known_file_types().pdf.extensions);
const std::string text = qvtest::name_filter(qv::known_file_types().text.extensions);

const caller_case caller_cases[] = {
    {"ADD BLANKS' action button", "blank_page", click_action_button, pdf, ""},
    {"IMPOSE's action button", "single_copy", click_action_button, pdf, ""},
    {"IMPOSE FOLD & FUSE's action button", "ups", click_action_button, pdf, ""},
    {"SHAPES' action button", "shapes", click_action_button, pdf, ""},
    {"VARIABLE DATA's action button", "variable_data", click_action_button, pdf, ""},
    {"BLANK PDF's save dialog", "blank_pdf", click_action_button, pdf, "Untitled.pdf"},
    {"COMBINE's Add", "combine", [](qv::tool_window* w) { dynamic_cast<qv::combine::combine_window*>(w)->PushButton4_Action(); },
     pdf, ""},
    {"PDF INFO's open dialog", "pdf_info",
     [](qv::tool_window* w) { dynamic_cast<qv::pdf_info_window*>(w)->PushButton16_Action(); },
     every_type(), ""},
    {"VARIABLE DATA's Select Data File", "variable_data",
     [](qv::tool_window* w) { dynamic_cast<qv::variable::variable_data_window*>(w)->data_button_Action(); }, text, ""},
    {"VARIABLE DATA's Load Settings", "variable_data",
     [](qv::tool_window* w) { dynamic_cast<qv::variable::variable_data_window*>(w)->load_settings_Action(); }, text, ""},
    {"VARIABLE DATA's Save Settings", "variable_data",
     [](qv::tool_window* w) { dynamic_cast<qv::variable::variable_data_window*>(w)->save_settings_Action(); }, text,
     "variable_data.txt"},
    {"the text input's File Path", "",
     [](qv::tool_window*) {
         qv::get_input input;
         input.file_path();
     },
     pdf, ""},
    {"RESIZE PHOTOS' home folder", "resize_photos",
     [](qv::tool_window* w) { dynamic_cast<qv::photos::resize_photos_window*>(w)->homebox_MouseDown(); }, "", ""},
    {"RESIZE PHOTOS' destination folder", "resize_photos",
     [](qv::tool_window* w) { dynamic_cast<qv::photos::resize_photos_window*>(w)->destbox_MouseDown(); }, "", ""},
};

class FileDialogCallers : public desktop_file_dialogs, public testing::WithParamInterface<caller_case> {};

} // namespace

TEST_P(FileDialogCallers, StartInTheDesktopFolderElseTheHomeFolderFilteredToTheirType)
{
    for (const bool with_desktop : {true, false}) {
        SCOPED_TRACE(with_desktop ? "with a desktop folder" : "without a desktop folder");
        const qvtest::home_folder home(with_desktop);
        qv::tool_window* window = GetParam().tool.empty() ? nullptr : &open(GetParam().tool);
        qvtest::file_dialog_answers cancel;
        GetParam().open_dialog(window);
        ASSERT_EQ(cancel.seen.size(), 1u);
        const qvtest::seen_file_dialog& seen = cancel.seen[0];
        EXPECT_EQ(seen.folder, home.dialog_start());
        EXPECT_EQ(seen.typed, GetParam().typed);
        if (!GetParam().filter.empty()) {
            EXPECT_EQ(seen.filters, std::vector<std::string>{GetParam().filter});
        }
        EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCaller, FileDialogCallers, testing::ValuesIn(caller_cases));

// The input typed, whole path and all, into the multiple-up window's open
// dialog is imposed, as in the screenshot program's mid-run step; the folder
// the dialog starts in is not the input's.
TEST_F(desktop_file_dialogs, AFileTypedIntoAnOpenDialogIsRun)
{
    const qvtest::home_folder home(true);
    qvtest::temp_dir job;
    const std::string input = job.file("cards.pdf");
    qvtest::pdf_builder::simple(2, 80 / 25.4 * 72, 55 / 25.4 * 72).write(input);
    auto& window = open("ups");
    qvtest::file_dialog_answers answers({input});
    click_action_button(&window);
    EXPECT_EQ(answers.not_closed, 0);
    EXPECT_EQ(answers.seen.size(), 1u);
    EXPECT_EQ(qv::settings().input_files, std::vector<std::string>{input});
    EXPECT_QPDF_OK(job.file("cards_ups.pdf"));
    EXPECT_EQ(qvtest::pdfinfo(job.file("cards_ups.pdf"))["Pages"], "2");
}

// BLANK PDF writes the name typed into its save dialog, with ".pdf" added;
// VARIABLE DATA saves its settings under a typed name with ".txt" added and
// loads them back from the same file chosen in its open dialog.
TEST_F(desktop_file_dialogs, ANameTypedIntoASaveDialogIsWrittenWithItsExtension)
{
    const qvtest::home_folder home(false);
    qvtest::temp_dir job;
    {
        auto& window = open("blank_pdf");
        qvtest::file_dialog_answers answers({job.file("blank3")});
        click_action_button(&window);
        EXPECT_EQ(answers.not_closed, 0);
        EXPECT_EQ(rec.messages, std::vector<std::string>{"PDF blank3.pdf file created."});
        EXPECT_QPDF_OK(job.file("blank3.pdf"));
        EXPECT_FALSE(std::filesystem::exists(job.file("blank3")));
    }
    rec.messages.clear();
    {
        auto& window = open<qv::variable::variable_data_window>("variable_data");
        qvtest::file_dialog_answers answers(
            {job.file("job"), job.file("job.txt")});
        window.save_settings_Action();
        std::ifstream saved(job.file("job.txt"));
        std::string first_line;
        std::getline(saved, first_line);
        EXPECT_EQ(first_line, "variable_data");
        window.load_settings_Action();
        EXPECT_EQ(answers.not_closed, 0);
        EXPECT_EQ(answers.seen.size(), 2u);
        EXPECT_TRUE(rec.messages.empty()) << rec.messages.front(); // no "Invalid file."
    }
}
