// The desktop's message boxes: over the window that owns them, with its
// title, and naming the input file in hand below the unchanged text.
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include "modal_answer.h"
#include "pdf/dialogs.h"
#include "pdf/text_utils.h"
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
