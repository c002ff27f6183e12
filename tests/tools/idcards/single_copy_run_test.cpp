// The ID-card window's run, offscreen: files dropped on its action button are
// imposed with the controls' values, the window returns to rest, and the
// sheet size that Auto Sheet Size works out comes back to its fields.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pdf/settings.h"
#include "pdf/toolkit.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"
#include "support/qt/deferred_start.h"
#include "support/recording_dialogs.h"
#include "tools/idcards/single_copy_window.h"
#include "ui/action_button.h"
#include "ui/length_field.h"

namespace {

using qv::single_copy_window;

class IdCardWindowEndToEnd : public testing::Test {
protected:
    IdCardWindowEndToEnd()
    {
        qv::reset_settings();
        qv::settings().pref_unit = "mm";
        qv::settings().supported_filters = qv::start_filters;
    }
    ~IdCardWindowEndToEnd() override
    {
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qv::reset_settings();
    }

    single_copy_window* open()
    {
        auto* window = dynamic_cast<single_copy_window*>(qv::make_tool_window("single_copy"));
        EXPECT_NE(window, nullptr);
        window->show();
        return window;
    }

    // Front and back of one card, 85.6 x 54 mm.
    std::string card(const std::string& name)
    {
        qvtest::pdf_builder::simple(2, 242.65, 153.07).write(dir.file(name));
        return dir.file(name);
    }

    void drop(single_copy_window* w, const std::vector<std::string>& files)
    {
        w->action_button()->drop(files);
        qvtest::run_deferred_starts();
    }

    qvtest::recording_dialogs rec;
    qvtest::temp_dir dir;
};

TEST_F(IdCardWindowEndToEnd, DroppedFilesAreImposedBesideThemAndTheWindowReturnsToRest)
{
    single_copy_window* w = open();
    // Each card fills its sheet with blanks after the user agrees.
    rec.answers = {true, true};
    drop(w, {card("a.pdf"), card("b.pdf")});

    EXPECT_EQ(rec.questions.size(), 2u);
    EXPECT_EQ(rec.messages, std::vector<std::string>{"2 files imposed for single copy."});
    EXPECT_EQ(w->action_button()->text(), "Impose ID Cards");
    EXPECT_FALSE(w->action_button()->progress()->isVisible());
    EXPECT_EQ(w->pdf_file()->text(), "");
    for (const char* out : {"a_single.pdf", "b_single.pdf"}) {
        EXPECT_QPDF_OK(dir.file(out));
        // Duplex: a front and a back side on the window's 320 x 475 mm sheet.
        const auto info = qvtest::pdfinfo(dir.file(out));
        EXPECT_EQ(info.at("Pages"), "2") << out;
        EXPECT_EQ(info.at("Page size").substr(0, 18), "907.09 x 1346.46 p") << out;
    }
}

TEST_F(IdCardWindowEndToEnd, AutoSheetSizeRefusesAnIncompleteGridAndShowsTheSizeItWorkedOut)
{
    single_copy_window* w = open();
    w->rows()->setText(QStringLiteral("4"));
    w->columns()->setText(QStringLiteral("2"));
    w->auto_()->click();
    ASSERT_EQ(w->sh_wd()->text(), "Auto");
    // A count emptied after the box was ticked: the run reads nothing.
    w->columns()->setText(QString());
    drop(w, {card("a.pdf")});
    EXPECT_EQ(rec.messages,
              std::vector<std::string>{"Auto Page Size requires both rows and columns to be specified."});
    EXPECT_EQ(w->pdf_file()->text(), "");
    EXPECT_FALSE(std::filesystem::exists(dir.file("a_single.pdf")));

    rec.messages.clear();
    w->columns()->setText(QStringLiteral("2"));
    rec.answers = {true};
    drop(w, {dir.file("a.pdf")});
    EXPECT_EQ(rec.questions, std::vector<std::string>{"Add 14 blanks at end and proceed ?"});
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Single Copy a_single.pdf file created."});
    EXPECT_QPDF_OK(dir.file("a_single.pdf"));
    // The fields now hold the sheet the run imposed on: 2 x 4 cards of
    // 85.6 x 54 mm without margins or gutters.
    EXPECT_EQ(w->sh_wd()->text(), "171.20");
    EXPECT_EQ(w->sh_ht()->text(), "216.00");
    const double width = qv::number_value(w->sh_wd()->text().toStdString());
    const double height = qv::number_value(w->sh_ht()->text().toStdString());
    EXPECT_EQ(w->prt_wd()->text(), w->sh_wd()->text());
    EXPECT_EQ(w->prt_ht()->text(), w->sh_ht()->text());
    const std::string size = qvtest::pdfinfo(dir.file("a_single.pdf")).at("Page size");
    const std::size_t x = size.find(" x ");
    ASSERT_NE(x, std::string::npos) << size;
    EXPECT_NEAR(qv::number_value(size.substr(0, x)), width * 72 / 25.4, 0.02) << size;
    EXPECT_NEAR(qv::number_value(size.substr(x + 3, size.find(' ', x + 3) - x - 3)), height * 72 / 25.4, 0.02)
        << size;
}

} // namespace
