// The combine window, offscreen: adding files by drop and dialog, editing the
// list, the mode interlocks, the run from the action button and closing.
#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <gtest/gtest.h>

#include "combine_fixtures.h"
#include "pdf/settings.h"
#include "support/pdf_check.h"
#include "support/qt/clipped_captions.h"
#include "support/recording_dialogs.h"
#include "tools/combine/combine_window.h"
#include "ui/help_window.h"

namespace {

using namespace combinetest;
using qv::combine::combine_mode;
using qv::combine::combine_window;

// Deferred deletes wait for an event loop, which these tests never run, so they are sent by hand;
// nullptr covers every receiver.
void flush_deletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Gives each test a new window, with settings reset before and after so that no test sees
// another's list of open tools.
class CombineWindow : public testing::Test {
protected:
    CombineWindow()
    {
        qv::reset_settings();
        qv::settings().copyright_text = "notice";
        window = static_cast<combine_window*>(qv::make_tool_window("combine"));
        qv::add_open_tool("combine");
        window->show();
    }
    ~CombineWindow() override
    {
        // Windows go first and the settings are reset last, so whatever closing changes in the
        // settings is wiped too. The members outlive this body, so the dialog recorder is still
        // there while windows close.
        QApplication::closeAllWindows();
        flush_deletes();
        qv::reset_settings();
    }

    // Drags files onto the list and drops them, as a file manager would.
    void drop(const std::vector<std::string>& paths)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const auto& path : paths)
            urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
        data.setUrls(urls);
        // Item views take drag events on their viewport, not on the list itself. The enter event
        // must be accepted for each batch, even one that mixes a PDF with a text file and a
        // folder.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window->file_list->viewport(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window->file_list->viewport(), &event);
    }

    // Reads the rows from current_settings, so the tests compare the list a run would be given,
    // not the texts of the widgets.
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const auto& row : window->current_settings().rows)
            out.push_back(row.name);
        return out;
    }

    // Calls the click handler directly, with no mouse event, to choose the row that the editing
    // buttons act on.
    void click_row(int row) { window->file_list_CellClick(row, 0); }

    // A header line alone is enough for the list to take the file but not for a run to read it,
    // which AFailedRunKeepsTheRowsTakenInBold uses.
    std::string file(const std::string& name)
    {
        const std::string path = dir.file(name);
        qvtest::write_file(path, "%PDF-1.4\n");
        return path;
    }

    qvtest::temp_dir dir;
    // Supplies the open dialog's results and keeps the messages shown, so no test waits for a
    // user.
    qvtest::recording_dialogs rec;
    combine_window* window = nullptr;
};

TEST_F(CombineWindow, OpensEmptyWithItsDesign)
{
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Combine PDF");
    EXPECT_EQ(window->client()->size(), QSize(900, 600));
    EXPECT_EQ(window->copyright_label->text(), "notice");
    // The doubled ampersand is Qt's way to show a single one; a lone one would mark a shortcut
    // key.
    EXPECT_EQ(window->odd_even->text(), "Combine as Odd && Even pages");
    EXPECT_EQ(window->action_button->text(), "Combine PDF");
    EXPECT_EQ(window->file_list->headerItem()->text(0), "                  Files to combine");
    EXPECT_EQ(window->file_list->columnWidth(0), 250);
    EXPECT_EQ(window->file_list->topLevelItemCount(), 0);
    EXPECT_FALSE(window->odd_even->isChecked() || window->last_interleave->isChecked() || window->last_pdf->isChecked());
    // The current row is 0 even while the list is empty, so after files come from the dialog "-"
    // acts on the first row.
    EXPECT_EQ(window->crow, 0);
    EXPECT_FALSE(window->Canvas1()->pixmap().isNull());
    EXPECT_EQ(qv::find_tool_window("combine"), window);
    EXPECT_EQ(qvtest::clipped_captions(window), std::vector<std::string>{});
    // The path column lies beyond the list's right edge on purpose: no bar scrolls to it.
    EXPECT_EQ(window->file_list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST_F(CombineWindow, DropsAddRowsInDropOrder)
{
    const std::string a = file("a.pdf");
    const std::string b = file("b.pdf");
    drop({b, a});
    EXPECT_EQ(names(), (std::vector<std::string>{"b.pdf", "a.pdf"}));
    EXPECT_EQ(window->current_settings().rows[1].path, a);
    // A drop makes its last added row current: index 1 after two files, 2 after the third.
    EXPECT_EQ(window->crow, 1);
    // The same file again is one more row; other files and folders are not taken.
    drop({a, file("notes.txt"), dir.path()});
    EXPECT_EQ(names(), (std::vector<std::string>{"b.pdf", "a.pdf", "a.pdf"}));
    EXPECT_EQ(window->crow, 2);
    // Three more on a list of three: "-" removes the last dropped file.
    drop({file("c.pdf"), file("d.pdf"), file("e.pdf")});
    window->PushButton1->click();
    EXPECT_EQ(names(), (std::vector<std::string>{"b.pdf", "a.pdf", "a.pdf", "c.pdf", "d.pdf"}));
}

TEST_F(CombineWindow, FilesFromTheOpenDialog)
{
    // Each entry answers one dialog. The second click below finds none left, which counts as a
    // cancelled dialog.
    rec.open_results.push_back({file("x.pdf"), file("y.pdf"), file("z.pdf")});
    window->PushButton4->click();
    EXPECT_EQ(names(), (std::vector<std::string>{"x.pdf", "y.pdf", "z.pdf"}));
    // The current row is still 0: "-" removes the first row.
    window->PushButton1->click();
    EXPECT_EQ(names(), (std::vector<std::string>{"y.pdf", "z.pdf"}));
    // A cancelled dialog adds nothing.
    window->PushButton4->click();
    EXPECT_EQ(names().size(), 2u);
}

TEST_F(CombineWindow, SortByFileName)
{
    drop({file("b.pdf")});
    window->name_sort->setChecked(true);
    drop({file("a.pdf")});
    EXPECT_EQ(names(), (std::vector<std::string>{"a.pdf", "b.pdf"}));
    // The path moves with its name in the sort; otherwise a run would combine the files in another
    // order than the list shows.
    EXPECT_EQ(window->current_settings().rows[0].path, dir.file("a.pdf"));
    EXPECT_EQ(window->crow, 1); // the row the drop added, taken before the sort
    // Unticking keeps the sorted order, and the next drop simply adds its row at the end.
    window->name_sort->setChecked(false);
    drop({file("B2.pdf")});
    EXPECT_EQ(names(), (std::vector<std::string>{"a.pdf", "b.pdf", "B2.pdf"}));
}

TEST_F(CombineWindow, EditingButtons)
{
    drop({file("1.pdf"), file("2.pdf"), file("3.pdf"), file("4.pdf"), file("5.pdf")});
    click_row(1);
    window->PushButton2->click(); // "^"
    // The rows at 0 and 1 have changed places and the current row has followed the moved file to
    // 0, so the next "^" has nowhere to go.
    EXPECT_EQ(names(), (std::vector<std::string>{"2.pdf", "1.pdf", "3.pdf", "4.pdf", "5.pdf"}));
    EXPECT_EQ(window->file_list->currentItem(), window->file_list->topLevelItem(0));
    window->PushButton2->click(); // at the top: nothing
    EXPECT_EQ(names()[0], "2.pdf");
    click_row(4);
    window->PushButton3->click(); // "v" on the last row: nothing
    EXPECT_EQ(names()[4], "5.pdf");
    click_row(3);
    window->PushButton3->click();
    EXPECT_EQ(names(), (std::vector<std::string>{"2.pdf", "1.pdf", "3.pdf", "5.pdf", "4.pdf"}));
    // "v" also takes the current row along, from 3 to 4.
    EXPECT_EQ(window->crow, 4);
    click_row(2);
    // Removing leaves the current row at index 2. The first click takes 3.pdf, 5.pdf moves up into
    // its place, and the second click takes that.
    window->PushButton1->click(); // "-" on the third row, then again: the former fourth
    window->PushButton1->click();
    EXPECT_EQ(names(), (std::vector<std::string>{"2.pdf", "1.pdf", "4.pdf"}));
    // Index 2 is now the last row, so removing it leaves the current row one past the end of a
    // list of two.
    click_row(2);
    window->PushButton1->click();
    // The current row names no row now: the buttons do nothing.
    window->PushButton1->click();
    window->PushButton2->click();
    window->PushButton3->click();
    EXPECT_EQ(names(), (std::vector<std::string>{"2.pdf", "1.pdf"}));
    // Two rows are left, the count this mode asks for, so the tick holds. Clearing the list then
    // empties the rows but does not touch the mode.
    window->odd_even->setChecked(true);
    window->PushButton5->click(); // "C"
    EXPECT_TRUE(names().empty());
    EXPECT_TRUE(window->odd_even->isChecked());
    window->PushButton1->click();
    window->PushButton2->click();
    window->PushButton3->click();
    // Buttons with no row to act on stay silent; they do not show a message.
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(CombineWindow, ModeInterlocks)
{
    drop({file("a.pdf")});
    // One row is too few for this mode, so the box unticks itself and a message says why.
    window->last_pdf->setChecked(true);
    EXPECT_FALSE(window->last_pdf->isChecked());
    drop({file("b.pdf"), file("c.pdf")});
    // Three rows are too many here: this box and last_interleave each ask for exactly two.
    window->odd_even->setChecked(true);
    EXPECT_FALSE(window->odd_even->isChecked());
    window->last_interleave->setChecked(true);
    EXPECT_FALSE(window->last_interleave->isChecked());
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"At least two files should be selected.",
                                                      "Two files should be selected.", "Two files should be selected."}));
    // Cleared so that the check at the end covers only the changes from here on, none of which may
    // show a message.
    rec.messages.clear();

    // With "each with the last" ticked any count of rows is fine for the others, and it is unticked.
    window->last_pdf->setChecked(true);
    window->odd_even->setChecked(true);
    EXPECT_TRUE(window->odd_even->isChecked());
    EXPECT_FALSE(window->last_pdf->isChecked());
    EXPECT_EQ(window->current_settings().mode, combine_mode::odd_even);

    // The last drop left c.pdf current at index 2, so "-" removes it and a.pdf and b.pdf remain.
    window->PushButton1->click(); // two rows left
    window->last_interleave->setChecked(true);
    EXPECT_TRUE(window->last_interleave->isChecked());
    EXPECT_FALSE(window->odd_even->isChecked());
    EXPECT_EQ(window->current_settings().mode, combine_mode::interleave);
    // Ticking one mode unticks the one before, so current_settings reports a single mode.
    window->last_pdf->setChecked(true);
    EXPECT_FALSE(window->last_interleave->isChecked());
    EXPECT_EQ(window->current_settings().mode, combine_mode::each_with_last);
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(CombineWindow, ActionButtonCombinesTheList)
{
    // The files have a folder of their own, and the output lands there beside the first file,
    // named after it.
    qvtest::temp_dir files;
    const std::string a = files.file("a.pdf");
    const std::string b = files.file("b.pdf");
    sized_document({{200, 300}}).write(a);
    sized_document({{400, 500}}).write(b);
    drop({a, b});
    window->odd_even->setChecked(true);
    window->action_button->click();
    EXPECT_EQ(rec.messages, std::vector<std::string>{"2 PDF files combined as a_combined.pdf"});
    EXPECT_QPDF_OK(files.file("a_combined.pdf"));
    // With one page in each file, odd and even pairs page 1 of a.pdf with page 1 of b.pdf, so the
    // order is the same as in plain mode.
    EXPECT_EQ(pages_of(files.file("a_combined.pdf")), (std::vector<page_info>{{200, 300, 0}, {400, 500, 0}}));
    // A run that succeeds empties the list but keeps the mode ticked for the next one.
    EXPECT_EQ(window->file_list->topLevelItemCount(), 0);
    EXPECT_TRUE(window->odd_even->isChecked());
    EXPECT_EQ(window->action_button->text(), "Combine PDF");
}

TEST_F(CombineWindow, AFailedRunKeepsTheRowsTakenInBold)
{
    const std::string a = dir.file("a.pdf");
    sized_document({{200, 300}}).write(a);
    drop({a, file("b.pdf")}); // b.pdf has a header and nothing else
    window->action_button->click();
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Not a valid PDF."});
    EXPECT_EQ(window->file_list->topLevelItemCount(), 2);
    // The run marks a row once it has taken the file: a.pdf is read and turns bold, b.pdf fails
    // before its mark. The rows stay, unlike after a successful run.
    EXPECT_TRUE(window->row_is_bold(0));
    EXPECT_FALSE(window->row_is_bold(1));
    EXPECT_EQ(window->action_button->text(), "Combine PDF");
    // Moving texts leaves the bold mark where it is.
    click_row(1);
    window->PushButton2->click();
    EXPECT_EQ(names(), (std::vector<std::string>{"b.pdf", "a.pdf"}));
    // Bold belongs to the row's position, so row 0 is still bold although it now names b.pdf.
    EXPECT_TRUE(window->row_is_bold(0));
}

// With no rows the button neither reports nor complains, and its caption is the usual one
// afterwards.
TEST_F(CombineWindow, EmptyListRunShowsNothing)
{
    window->action_button->click();
    EXPECT_TRUE(rec.messages.empty());
    EXPECT_EQ(window->action_button->text(), "Combine PDF");
}

TEST_F(CombineWindow, ClosingLeavesTheRegistryWithItsHelp)
{
    window->help_button->click();
    ASSERT_NE(qv::find_help("help_combine"), nullptr);
    window->close();
    // Carries out the deletes that closing has posted, so the checks below see the state after
    // them.
    flush_deletes();
    EXPECT_TRUE(qv::settings().open_tools.empty());
    EXPECT_EQ(qv::find_help("help_combine"), nullptr);
    // Opened again, it is a fresh window.
    auto* again = static_cast<combine_window*>(qv::make_tool_window("combine"));
    again->show();
    EXPECT_EQ(again->file_list->topLevelItemCount(), 0);
    // No add_open_tool call is made for this second window, yet it is listed, and only once.
    EXPECT_EQ(qv::settings().open_tools, std::vector<std::string>{"combine"});
    again->close();
}

} // namespace
