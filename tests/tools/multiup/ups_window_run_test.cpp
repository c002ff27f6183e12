// The multiple-up window's run, offscreen: files dropped on its action button
// are imposed with the controls' values, the window returns to rest, and a
// record the writers changed comes back to the method boxes.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <gtest/gtest.h>

#include <filesystem>

#include "pdf/settings.h"
#include "support/pdf_check.h"
#include "support/qt/deferred_start.h"
#include "tools/multiup/ups_window.h"
#include "ui/action_button.h"
#include "ups_fixtures.h"

namespace {

using qv::ups_window;
using upstest::mm;

class MultiUpWindowRun : public upstest::ups_run_test {
protected:
    ~MultiUpWindowRun() override
    {
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ups_window* open(const char* unit = "mm")
    {
        qv::settings().pref_unit = unit;
        auto* window = dynamic_cast<ups_window*>(qv::make_tool_window("ups"));
        EXPECT_NE(window, nullptr);
        window->show();
        return window;
    }

    void drop(ups_window* w, const std::vector<std::string>& files)
    {
        w->action_button()->drop(files);
        qvtest::run_deferred_starts();
    }
};

TEST_F(MultiUpWindowRun, DroppedFilesAreImposedBesideThemAndTheWindowReturnsToRest)
{
    ups_window* w = open();
    const std::string a = input("a.pdf", 1);
    const std::string b = input("b.pdf", 2);
    const std::string c = dir.file("c.pdf");
    qvtest::write_file(c, "not a PDF at all");
    drop(w, {a, c, b});

    EXPECT_EQ(rec.messages, (std::vector<std::string>{"Not a valid PDF.", "2 files imposed."}));
    EXPECT_EQ(qv::settings().input_files, (std::vector<std::string>{a, c, b}));
    EXPECT_EQ(w->action_button()->text(), "Impose Pages");
    EXPECT_FALSE(w->action_button()->progress()->isVisible());
    EXPECT_EQ(w->pdf_file()->text(), "");
    EXPECT_FALSE(std::filesystem::exists(dir.file("c_ups.pdf")));
    EXPECT_QPDF_OK(dir.file("a_ups.pdf"));
    EXPECT_QPDF_OK(dir.file("b_ups.pdf"));
    EXPECT_EQ(qvtest::pdfinfo(dir.file("b_ups.pdf")).at("Pages"), "2");

    // The window's start state turns the 80 x 55 mm page a quarter: 5 x 5
    // copies centred on the 320 x 475 mm sheet, all turned the same way.
    constexpr int dpi = 20;
    const auto image = qvtest::render_page(dir.file("a_ups.pdf"), 1, dpi);
    ASSERT_GT(image.width, 0);
    for (int r = 0; r < 5; ++r)
        for (int col = 0; col < 5; ++col)
            EXPECT_TRUE(upstest::head_at(image, dpi, mm(22.5 + 55 * col), mm(37.5 + 80 * r), mm(55), mm(80), "tr"))
                << "row " << r << " column " << col;
}

TEST_F(MultiUpWindowRun, TheRunReadsTheControlsInTheWindowsUnit)
{
    // The sheet presets arrive rounded in inches and centimetres; the run
    // converts them with the window's unit and lays out the same grid.
    for (const char* unit : {"mm", "in", "cm"}) {
        SCOPED_TRACE(unit);
        rec.messages.clear();
        ups_window* w = open(unit);
        w->auto_rotate()->click();
        drop(w, {input("a.pdf", 1)});
        EXPECT_EQ(rec.messages, std::vector<std::string>{"a_ups.pdf file created with 3 columns and 8 rows."});
        EXPECT_QPDF_OK(dir.file("a_ups.pdf"));
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(MultiUpWindowRun, RunThatUnticksTheMixedLayoutPutsTheWindowBackInStepAndRepeat)
{
    ups_window* w = open();
    w->mixed()->click();
    ASSERT_TRUE(w->mixed()->isChecked());
    ASSERT_TRUE(w->back_side()->isEnabled());
    ASSERT_FALSE(w->turn()->isEnabled());
    // Ticking mixed unticks rotation; set back by code (no handler runs), the
    // record asks for both and the quarter-turned grid, holding more than the
    // upright one with strips, wins.
    w->auto_rotate()->setChecked(true);
    drop(w, {input("a.pdf", 1)});
    EXPECT_EQ(rec.messages, std::vector<std::string>{"a_ups.pdf file created with 5 columns and 5 rows."});
    EXPECT_FALSE(w->mixed()->isChecked());
    EXPECT_FALSE(w->back_side()->isChecked());
    EXPECT_FALSE(w->back_side()->isEnabled());
    EXPECT_TRUE(w->auto_rotate()->isChecked());
    EXPECT_TRUE(w->turn()->isEnabled());
    EXPECT_QPDF_OK(dir.file("a_ups.pdf"));

    // The next run imposes in step and repeat from the first input on.
    rec.messages.clear();
    drop(w, {input("b.pdf", 1), input("c.pdf", 1)});
    EXPECT_EQ(rec.messages, std::vector<std::string>{"2 files imposed."});
}

} // namespace
