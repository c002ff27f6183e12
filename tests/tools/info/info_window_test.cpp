/*
 * Drives the information tool's real window as a user would, by dropping files, choosing them with
 * Select and pressing the conversion button, and checks what it then shows. Every test starts with
 * an open window and two files of the same two pages, one with a classic table and one with object
 * streams; the conversion is offered for the second kind. Dialogs are recorded instead of shown,
 * and their answers are queued beforehand. Opening a document is put off by the window, so the
 * deferred starts have to be run before its result can be checked.
 */
#include <filesystem>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTextEdit>
#include <QUrl>
#include <gtest/gtest.h>

#include "info_fixtures.h"
#include "pdf/settings.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"
#include "support/qt/deferred_start.h"
#include "support/qt/held_run.h"
#include "support/recording_dialogs.h"
#include "tools/info/pdf_info_window.h"
#include "ui/action_button.h"
#include "ui/tool_window.h"

namespace {

using strings = std::vector<std::string>;

// Holds the window by a plain pointer that is closed but not deleted here. A test that closes the
// window itself must set the pointer to null, or TearDown would use it again.
class InfoWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        qv::reset_settings();
        qv::settings().pref_unit = "in";
        // The cast is unchecked, so the tool's name has to be the one that makes a
        // pdf_info_window.
        window = static_cast<qv::pdf_info_window*>(qv::make_tool_window("pdf_info"));
        ASSERT_NE(window, nullptr);
        // The conversion offer is read from the button's visibility, and Qt reports a child of a
        // hidden window as not visible.
        window->show();
        classic = dir.file("classic.pdf");
        qvtest::pdf_builder::simple(2, 288, 432).write(classic);
        packed = dir.file("packed.pdf");
        // qpdf puts objects into object streams here, which calls for a cross-reference stream.
        // The pages stay the same, so both files must give the same report.
        ASSERT_TRUE(qvtest::qpdf_convert(classic, packed, "--object-streams=generate"));
    }
    void TearDown() override
    {
        if (window)
            window->close();
        qv::reset_settings();
    }

    // A real drop of files on the drop box.
    void drop(const strings& paths)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const auto& path : paths)
            urls << QUrl::fromLocalFile(QString::fromStdString(path));
        data.setUrls(urls);
        // The drag has to enter before the drop, as Qt delivers them. Both events are sent
        // directly and handled before sendEvent returns, so the data on the stack outlives them.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window->opa_button(), &enter);
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window->opa_button(), &event);
        // Run here so that a test can look at the window as soon as drop() returns.
        qvtest::run_deferred_starts();
    }
    std::string shown_name() const { return window->pdf_file()->text().toStdString(); }
    // The text area gives line breaks as \n, so the texts expected here have \n where the reader's
    // own report has \r.
    std::string shown_report() const { return window->content()->toPlainText().toStdString(); }
    bool offered() const { return window->std_pdf()->isVisible(); }

    qvtest::recording_dialogs dialogs;
    qvtest::temp_dir dir;
    qv::pdf_info_window* window = nullptr;
    std::string classic;
    std::string packed;
};

TEST_F(InfoWindow, OpensEmpty)
{
    EXPECT_EQ(window->windowTitle().toStdString(), "PDF Information");
    EXPECT_EQ(window->client()->size(), QSize(900, 600));
    EXPECT_TRUE(qv::is_tool_open("pdf_info"));
    EXPECT_TRUE(shown_name().empty());
    EXPECT_TRUE(shown_report().empty());
    EXPECT_FALSE(offered());
    EXPECT_FALSE(window->pdf_file()->isEnabled());
    EXPECT_TRUE(window->opa_button()->acceptDrops());
    // The tool has to count as closed straight after close(), without a turn of the event loop.
    window->close();
    window = nullptr;
    EXPECT_FALSE(qv::is_tool_open("pdf_info"));
}

TEST_F(InfoWindow, DropShowsReportAndOffersConversionForStreams)
{
    drop({classic});
    EXPECT_EQ(shown_name(), "classic.pdf");
    EXPECT_EQ(shown_report(), "Page Size : 4.00 x 6.00 in\n\nPage Count : 2");
    EXPECT_FALSE(offered());

    // Of several files dropped together the first is the one shown. The classic files behind it
    // would have withdrawn the offer.
    drop({packed, classic, classic});
    EXPECT_EQ(shown_name(), "packed.pdf");
    EXPECT_EQ(shown_report(), "Page Size : 4.00 x 6.00 in\n\nPage Count : 2");
    EXPECT_TRUE(offered());

    // A refused file: the report area stays empty and nothing is offered.
    const std::string text = dir.file("notes.pdf");
    qvtest::write_file(text, "plain words\n");
    drop({text});
    EXPECT_EQ(dialogs.messages, (strings{"Not a valid PDF."}));
    // The box stands over this window, with its title, and names the file it is about.
    EXPECT_EQ(dialogs.message_contexts[0].owner, static_cast<QWidget*>(window));
    EXPECT_EQ(dialogs.message_contexts[0].title, "PDF Information");
    EXPECT_EQ(dialogs.message_contexts[0].file, text);
    EXPECT_TRUE(shown_report().empty());
    EXPECT_FALSE(offered());
    EXPECT_EQ(window->opa_button()->caption_color(), qv::caption_black);

    // A drop carrying no PDF file changes nothing.
    drop({packed});
    drop({dir.file("picture.jpg")});
    EXPECT_TRUE(offered());
    EXPECT_EQ(shown_name(), "packed.pdf");
}

TEST_F(InfoWindow, SelectClearsReportOnRefusalKeepsItOnCancel)
{
    // Each press of Select takes one queued answer; with none left the choice counts as cancelled,
    // which the last press in this test relies on.
    dialogs.open_results.push_back({packed});
    window->PushButton16_Action();
    qvtest::run_deferred_starts();
    EXPECT_EQ(shown_name(), "packed.pdf");
    EXPECT_TRUE(offered());
    const std::string report = shown_report();
    EXPECT_FALSE(report.empty());

    // A text file chosen with Select is refused: no report stands beside its name, nothing is offered.
    const std::string text = dir.file("notes.txt");
    qvtest::write_file(text, "plain words\n");
    dialogs.open_results.push_back({text});
    window->PushButton16_Action();
    qvtest::run_deferred_starts();
    EXPECT_EQ(dialogs.messages, (strings{"Not a valid PDF."}));
    EXPECT_EQ(shown_name(), "notes.txt");
    EXPECT_TRUE(shown_report().empty());
    EXPECT_FALSE(offered());

    dialogs.open_results.push_back({packed});
    window->PushButton16_Action();
    qvtest::run_deferred_starts();
    EXPECT_TRUE(offered());
    window->PushButton16_Action(); // cancelled
    qvtest::run_deferred_starts();
    // Cancelling clears the name and withdraws the offer but leaves the report. It still equals
    // the first one because the same file was opened again just before.
    EXPECT_TRUE(shown_name().empty());
    EXPECT_EQ(shown_report(), report);
    EXPECT_FALSE(offered());
}

TEST_F(InfoWindow, UnreadableFile)
{
    // Puts a report and an offer in place first, so that the checks below show both being cleared.
    drop({packed});
    // This file is not created, so the failure comes from opening it and not from its content.
    dialogs.open_results.push_back({dir.file("gone.pdf")});
    window->PushButton16_Action();
    qvtest::run_deferred_starts();
    EXPECT_EQ(dialogs.messages, (strings{"Cannot open gone.pdf."}));
    EXPECT_TRUE(shown_report().empty());
    EXPECT_FALSE(offered());
}

TEST_F(InfoWindow, EncryptedClassicDocumentIsReportedWithANotice)
{
    const std::string locked = dir.file("locked.pdf");
    // PDF encryption covers strings and streams, not numbers or names, so page sizes and the page
    // count can be read without a password.
    ASSERT_TRUE(qvtest::qpdf_convert(classic, locked, "--encrypt user owner 256 --"));
    drop({locked});
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(shown_report(), "Encrypted File.\n\nPage Size : 4.00 x 6.00 in\n\nPage Count : 2");
    EXPECT_FALSE(offered());

    // The next document's report carries no notice.
    drop({classic});
    EXPECT_EQ(shown_report(), "Page Size : 4.00 x 6.00 in\n\nPage Count : 2");
}

TEST_F(InfoWindow, ReportAlignment)
{
    const std::string mixed = dir.file("mixed.pdf");
    // Two sizes give the report with a line per page, which is set to the left so that its columns
    // line up; the short report of the next drop has to go back to the centre.
    infotest::page_document({"/MediaBox [0 0 72 72]", "/MediaBox [0 0 144 72]"}).write(mixed);
    drop({mixed});
    EXPECT_EQ(window->content()->document()->defaultTextOption().alignment(), Qt::AlignLeft);
    EXPECT_EQ(shown_report(), "Paper Size - Min. : 1.00 x 1.00 in     Max. : 2.00 x 1.00 in\n"
                              "Page Count : 2\n\nPage\tSize\n1\t1.00 x 1.00 in\n2\t2.00 x 1.00 in\n");
    drop({classic});
    EXPECT_EQ(window->content()->document()->defaultTextOption().alignment(), Qt::AlignHCenter);
}

TEST_F(InfoWindow, CreateStandardPdf)
{
    drop({packed});
    ASSERT_TRUE(offered());
    // The conversion is finished when click() returns: its message and its file are checked
    // without running deferred starts.
    window->std_pdf()->click();
    const std::string output = dir.file("packed_std.pdf");
    EXPECT_EQ(dialogs.messages, (strings{"Standard version packed_std.pdf created."}));
    EXPECT_FALSE(offered());
    EXPECT_QPDF_OK(output);
    EXPECT_TRUE(dialogs.opened_documents.empty());
    // Kept to compare with the second conversion, which must give the same bytes.
    const std::string first = qvtest::read_file(output);

    // The same document again: offered again, and the second conversion replaces the first.
    qv::settings().open_when_done = true;
    drop({packed});
    EXPECT_TRUE(offered());
    window->std_pdf_Action();
    // The list still holds the first conversion's message, so two means one more, and the existing
    // file raised no question or error of its own.
    EXPECT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(qvtest::read_file(output), first);
    EXPECT_TRUE(dialogs.opened_documents.empty());

    // The converted file has a classic table: nothing to offer.
    drop({output});
    EXPECT_FALSE(offered());
    EXPECT_EQ(shown_report(), "Page Size : 4.00 x 6.00 in\n\nPage Count : 2");
}

TEST_F(InfoWindow, FailedConversionKeepsTheOffer)
{
    // A directory standing where the output belongs makes the conversion fail before it can write.
    std::filesystem::create_directory(dir.file("packed_std.pdf"));
    drop({packed});
    window->std_pdf_Action();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // Compares the beginning alone, since rfind from position 0 finds the text only at the start.
    // What follows the \r is left open.
    EXPECT_EQ(dialogs.messages[0].rfind("Unable to delete existing packed_std.pdf\r", 0), 0u);
    // After a success the offer goes away; here it stays, so the conversion can be tried again
    // once the path is free.
    EXPECT_TRUE(offered());
}

} // namespace

namespace {

// The analysis and the rewrite of a document work beside the window: while
// each run stands held on its worker the window's event loop turns, the drop
// box, Select and the conversion button are disabled, and the report and the
// output are those of a run that was never held.
TEST_F(InfoWindow, RunOnWorkerTheWindowAnswersWhileADocumentIsReadAndRewritten)
{
    // What one look at the window found while a run was held. The defaults are the values of an
    // idle window, the opposite of what the checks below want.
    struct seen {
        bool drop_box = true;
        bool select = true;
        bool convert = true;
        bool working = false;
    };
    std::vector<seen> looks;
    // Takes `looks` by reference, so that list has to be declared before the held run. Widgets are
    // read here and checked later, once the run is over.
    qvtest::held_run held([&] {
        looks.push_back({window->opa_button()->isEnabled(), window->PushButton16()->isEnabled(),
                         window->std_pdf()->isEnabled(), qv::run_works_in(window)});
    });
    drop({packed});
    // One look for each run. It has to stop the test, because the next lines index into the list.
    ASSERT_EQ(held.looks, 1);
    EXPECT_TRUE(looks[0].working);
    EXPECT_FALSE(looks[0].drop_box);
    EXPECT_FALSE(looks[0].select);
    EXPECT_EQ(shown_name(), "packed.pdf");
    EXPECT_EQ(shown_report(), "Page Size : 4.00 x 6.00 in\n\nPage Count : 2");
    ASSERT_TRUE(offered());
    // The controls must come back once the run ends, or no second document could be opened.
    EXPECT_TRUE(window->opa_button()->isEnabled());
    EXPECT_TRUE(window->PushButton16()->isEnabled());

    window->std_pdf()->click();
    // The conversion is a run of its own and is held in the same way, which adds the second look.
    ASSERT_EQ(held.looks, 2);
    EXPECT_TRUE(looks[1].working);
    EXPECT_FALSE(looks[1].convert);
    EXPECT_FALSE(looks[1].drop_box);
    EXPECT_EQ(dialogs.messages, (strings{"Standard version packed_std.pdf created."}));
    EXPECT_QPDF_OK(dir.file("packed_std.pdf"));
    EXPECT_FALSE(offered());
    EXPECT_TRUE(window->opa_button()->isEnabled());
}

} // namespace
