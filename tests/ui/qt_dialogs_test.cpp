// The desktop's message boxes: over the window that owns them, with its
// title, and naming the input file in hand below the unchanged text; and
// where its file dialogs start.
#include <ostream>

#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include "modal_answer.h"
#include "pdf/dialogs.h"
#include "pdf/text_utils.h"
#include "support/pdf_builder.h"
#include "support/qt/file_dialogs.h"
#include "support/qt/home_folder.h"
#include "support/recording_dialogs.h"
#include "ui/qt_dialogs.h"

namespace {

struct seen_box {
    QWidget* parent = nullptr;
    QString title;
    QString text;
    QString file;
};

void answer_box(seen_box& seen, const QString& button)
{
    qvtest::answer_modal<QMessageBox>([&seen, button](QMessageBox& box) {
        seen = {box.parentWidget(), box.windowTitle(), box.text(), box.informativeText()};
        for (QAbstractButton* b : box.buttons())
            if (b->text() == button)
                b->click();
    });
}

class QtDialogs : public testing::Test {
protected:
    QtDialogs() : previous(qv::set_dialogs(&service)) {}
    ~QtDialogs() override { qv::set_dialogs(previous); }
    qv::qt_dialogs service;
    qv::dialog_service* previous;
};

} // namespace

TEST_F(QtDialogs, BoxesStandOverTheirWindowWithItsTitleAndFile)
{
    QWidget tool;
    tool.setWindowTitle(QStringLiteral("Add Blank Pages"));
    tool.show();
    QWidget other; // the active window, e.g. the main menu
    other.setWindowTitle(QStringLiteral("Qiv Vorn Utilities"));
    other.show();
    other.activateWindow();

    seen_box seen;
    {
        qv::window_dialogs_scope owner(&tool);
        qv::dialog_file_scope file("/jobs/report.pdf");
        answer_box(seen, QStringLiteral("OK"));
        qv::show_message("Not a standard PDF file.");
    }
    EXPECT_EQ(seen.parent, &tool);
    EXPECT_EQ(seen.title, QStringLiteral("Add Blank Pages"));
    EXPECT_EQ(seen.text, QStringLiteral("Not a standard PDF file."));
    EXPECT_EQ(seen.file, QStringLiteral("/jobs/report.pdf"));

    // A question of the window's own, about no one file.
    {
        qv::window_dialogs_scope owner(&tool);
        answer_box(seen, QStringLiteral("Yes"));
        EXPECT_TRUE(qv::ask_yes_no("Quit without saving changes ?"));
    }
    EXPECT_EQ(seen.parent, &tool);
    EXPECT_EQ(seen.title, QStringLiteral("Add Blank Pages"));
    EXPECT_TRUE(seen.file.isEmpty());
}

namespace {

// An open dialog of the desktop's service, for a user whose home folder has
// a desktop folder or has none.
struct start_case {
    const char* what;
    bool desktop_exists;
};

void PrintTo(const start_case& c, std::ostream* os) { *os << c.what; }

class FileDialogStart : public QtDialogs, public testing::WithParamInterface<start_case> {
protected:
    qvtest::home_folder home{GetParam().desktop_exists};
};

} // namespace

TEST_P(FileDialogStart, StartsInTheDesktopFolderOrTheHomeFolderWithNothingTyped)
{
    qvtest::file_dialog_answers answers;
    const auto chosen = qv::dialogs().open_files("", {".pdf"}, true);
    EXPECT_TRUE(chosen.empty());
    ASSERT_EQ(answers.seen.size(), 1u);
    EXPECT_EQ(answers.seen[0].folder, home.dialog_start());
    EXPECT_EQ(answers.seen[0].typed, "");
}

INSTANTIATE_TEST_SUITE_P(HomeFolders, FileDialogStart,
                         testing::Values(start_case{"with a desktop folder", true},
                                         start_case{"without a desktop folder", false}));

namespace {

// A name chosen in a save dialog, and the file the dialog hands back: a name
// without one of the type's extensions gets the proposed name's.
struct save_case {
    const char* what;
    std::vector<std::string> extensions;
    const char* proposed;
    const char* typed; // in the folder the dialog lists
    const char* chosen;
};

void PrintTo(const save_case& c, std::ostream* os) { *os << c.what; }

class SaveDialog : public QtDialogs, public testing::WithParamInterface<save_case> {
protected:
    qvtest::home_folder home{true};
};

const std::vector<std::string> pdf = {".pdf"};
const std::vector<std::string> text = qv::known_file_types().text.extensions;

const save_case save_cases[] = {
    {"the proposed name as it stands", pdf, "Untitled.pdf", "Untitled.pdf", "Untitled.pdf"},
    {"a name without an extension", pdf, "Untitled.pdf", "blank3", "blank3.pdf"},
    {"the extension in capitals", pdf, "Untitled.pdf", "Blank3.PDF", "Blank3.PDF"},
    {"a name with another extension", pdf, "Untitled.pdf", "report.v2", "report.v2.pdf"},
    {"a settings file without an extension", text, "variable_data.txt", "job", "job.txt"},
    {"a settings file with another text extension", text, "variable_data.txt", "job.text", "job.text"},
};

} // namespace

TEST_P(SaveDialog, FiltersItsTypeAndGivesATypedNameItsExtension)
{
    qvtest::file_dialog_answers answers({home.desktop() + "/" + GetParam().typed});
    const std::string chosen = qv::dialogs().save_file("Save", GetParam().extensions, GetParam().proposed);
    EXPECT_EQ(answers.not_closed, 0);
    EXPECT_EQ(chosen, home.desktop() + "/" + GetParam().chosen);
    ASSERT_EQ(answers.seen.size(), 1u);
    EXPECT_TRUE(answers.seen[0].save);
    EXPECT_EQ(answers.seen[0].typed, GetParam().proposed);
    EXPECT_EQ(answers.seen[0].filters, std::vector<std::string>{qvtest::name_filter(GetParam().extensions)});
}

INSTANTIATE_TEST_SUITE_P(Names, SaveDialog, testing::ValuesIn(save_cases));

// Whether to replace a file is asked of the name the file will have, the
// extension added; No shows the dialog again, where the user may choose anew.
TEST_F(QtDialogs, ReplacingAFileIsAskedOfTheNameWithItsExtension)
{
    const qvtest::home_folder home(true);
    const std::string earlier = home.desktop() + "/blank3.pdf";
    qvtest::write_file(earlier, "earlier");
    qvtest::recording_dialogs rec;
    rec.file_dialogs = &service;
    rec.answers = {false, true};
    qvtest::file_dialog_answers answers({home.desktop() + "/blank3", home.desktop() + "/blank3"});
    EXPECT_EQ(qv::dialogs().save_file("Save", {".pdf"}, "Untitled.pdf"), earlier);
    const std::string question = "blank3.pdf already exists.\nDo you want to replace it?";
    EXPECT_EQ(rec.questions, (std::vector<std::string>{question, question}));
    EXPECT_EQ(answers.seen.size(), 2u);
    EXPECT_EQ(answers.not_closed, 0);
}
