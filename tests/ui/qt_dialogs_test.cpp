// The desktop's message boxes: over the window that owns them, with its
// title, and naming the input file in hand below the unchanged text; and
// where its file dialogs start.
#include <filesystem>
#include <ostream>

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "modal_answer.h"
#include "pdf/dialogs.h"
#include "pdf/text_utils.h"
#include "support/pdf_builder.h"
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

// An open dialog as the tools start it, in the desktop folder, for a user
// whose home folder has a desktop folder or has none.
struct start_case {
    const char* what;
    bool desktop_exists;
};

void PrintTo(const start_case& c, std::ostream* os) { *os << c.what; }

class FileDialogStart : public QtDialogs, public testing::WithParamInterface<start_case> {
protected:
    FileDialogStart() : home_before(qgetenv("HOME")), config_before(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("HOME", QByteArray::fromStdString(home.path()));
        // No user-dirs.dirs of the machine's user names another desktop folder.
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home.file(".config")));
    }
    ~FileDialogStart() override
    {
        qputenv("HOME", home_before);
        if (config_before.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", config_before);
    }
    qvtest::temp_dir home;
    QByteArray home_before;
    QByteArray config_before;
};

} // namespace

TEST_P(FileDialogStart, StartsInTheDesktopFolderOrTheHomeFolderWithNothingTyped)
{
    const std::string desktop = home.file("Desktop");
    if (GetParam().desktop_exists)
        std::filesystem::create_directory(desktop);
    std::string folder;
    std::string typed = "(no name field)";
    qvtest::answer_modal<QFileDialog>([&](QFileDialog& dialog) {
        folder = dialog.directory().absolutePath().toStdString();
        if (const auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            typed = name->text().toStdString();
        dialog.reject();
    });
    // The start the tools give their open dialogs.
    const auto chosen = qv::dialogs().open_files(
        "", {".pdf"}, true, QStandardPaths::writableLocation(QStandardPaths::DesktopLocation).toStdString());
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(folder, GetParam().desktop_exists ? desktop : home.path());
    EXPECT_EQ(typed, "");
}

INSTANTIATE_TEST_SUITE_P(HomeFolders, FileDialogStart,
                         testing::Values(start_case{"with a desktop folder", true},
                                         start_case{"without a desktop folder", false}));
