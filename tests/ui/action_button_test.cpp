#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QProgressBar>
#include <QUrl>
#include <gtest/gtest.h>
#include <stdexcept>

#include "pdf/settings.h"
#include "pdf/text_utils.h"
#include "support/pdf_builder.h"
#include "support/qt/deferred_start.h"
#include "support/recording_dialogs.h"
#include "ui/action_button.h"

namespace {

using files = std::vector<std::string>;

class ActionButton : public ::testing::Test {
protected:
    void SetUp() override
    {
        qv::reset_settings();
        button.set_do_action([this] {
            ++runs;
            seen = qv::settings().input_files;
        });
        button.accept_file_drops(qv::known_file_types().pdf);
    }
    void TearDown() override { qv::reset_settings(); }

    QMimeData* file_drag(const files& paths)
    {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const auto& path : paths)
            urls << QUrl::fromLocalFile(QString::fromStdString(path));
        data->setUrls(urls);
        drags.emplace_back(data);
        return data;
    }
    bool enter(const QMimeData* data)
    {
        QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&button, &event);
        return event.isAccepted();
    }
    void leave()
    {
        QDragLeaveEvent event;
        QApplication::sendEvent(&button, &event);
    }
    // A drop always follows the drag's entry; the run it starts waits for the event loop.
    void drop_only(const QMimeData* data)
    {
        enter(data);
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&button, &event);
    }
    void drop(const QMimeData* data)
    {
        drop_only(data);
        qvtest::run_deferred_starts();
    }

    qv::action_button button{QStringLiteral("Add Lines, Boxes or Circles")};
    qvtest::recording_dialogs dialogs;
    qvtest::temp_dir dir;
    std::vector<std::unique_ptr<QMimeData>> drags;
    int runs = 0;
    files seen;
};

} // namespace

TEST_F(ActionButton, DragHighlight)
{
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir.file("job.2024/inner"))));
    const struct {
        files dragged;
        QColor caption;
    } cases[] = {
        {{"/work/report.final.pdf"}, qv::caption_green},
        {{"/work/REPORT.PDF"}, qv::caption_green},
        {{"/work/job.2024/card.pdf"}, qv::caption_green},
        {{"/work/notes.txt"}, qv::caption_red},
        {{dir.file("job.2024/inner")}, qv::caption_red},
        {{"/work/pdf"}, qv::caption_red},
        {{"/work/notes.txt", "/work/a.pdf", "/work/b.pdf"}, qv::caption_red},
        {{"/work/a.pdf", "/work/notes.txt"}, qv::caption_green},
    };
    for (const auto& c : cases) {
        // Red only warns: every drag that carries files is accepted.
        EXPECT_TRUE(enter(file_drag(c.dragged))) << c.dragged.front();
        EXPECT_EQ(button.caption_color(), c.caption) << c.dragged.front();
        EXPECT_EQ(button.palette().color(QPalette::ButtonText), c.caption);
        leave();
        EXPECT_EQ(button.caption_color(), qv::caption_black);
    }

    // A drag without files is not taken and leaves the caption alone.
    auto* text = new QMimeData;
    text->setText("some text");
    drags.emplace_back(text);
    EXPECT_FALSE(enter(text));
    EXPECT_EQ(button.caption_color(), qv::caption_black);
    EXPECT_EQ(runs, 0);
}

TEST_F(ActionButton, DropReplacesInputFilesAndRunsOnce)
{
    qv::settings().input_files = {"1.pdf", "2.pdf", "3.pdf", "4.pdf", "5.pdf"};
    const files dropped = {dir.file("c.pdf"), dir.file("a.pdf"), dir.file("B.PDF")};
    EXPECT_TRUE(enter(file_drag(dropped)));
    EXPECT_EQ(button.caption_color(), qv::caption_green);
    drop(file_drag(dropped));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seen, dropped);
    EXPECT_EQ(qv::settings().input_files, dropped);
    EXPECT_EQ(button.caption_color(), qv::caption_black);
}

TEST_F(ActionButton, DropTakesOnlyFilesOfTheAcceptedType)
{
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir.file("folder.pdf"))));
    qv::settings().input_files = {"earlier.pdf"};

    // Nothing of the accepted type: no run, the list stays.
    enter(file_drag({dir.file("notes.txt")}));
    EXPECT_EQ(button.caption_color(), qv::caption_red);
    drop(file_drag({dir.file("notes.txt"), dir.file("folder.pdf")}));
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(qv::settings().input_files, files{"earlier.pdf"});
    EXPECT_EQ(button.caption_color(), qv::caption_black);

    drop(file_drag({dir.file("notes.txt"), dir.file("x.pdf"), dir.file("folder.pdf"), dir.file("y.Pdf")}));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(qv::settings().input_files, (files{dir.file("x.pdf"), dir.file("y.Pdf")}));

    // A window with its own drop handler gets the files instead of the shared run.
    files handled;
    button.set_drop_handler([&](const files& dropped) { handled = dropped; });
    drop(file_drag({dir.file("z.pdf")}));
    EXPECT_EQ(handled, files{dir.file("z.pdf")});
    EXPECT_EQ(runs, 1);
}

TEST_F(ActionButton, FileDialog)
{
    qv::settings().input_files = {"earlier.pdf"};
    // Cancelled: nothing changes and nothing runs.
    button.choose_files();
    qvtest::run_deferred_starts();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(qv::settings().input_files, files{"earlier.pdf"});

    dialogs.open_results.push_back({"/in/b.pdf", "/in/a.pdf"});
    button.click();
    qvtest::run_deferred_starts();
    EXPECT_EQ(runs, 0); // a click reaches the dialog only where the window connects it
    QObject::connect(&button, &QPushButton::clicked, &button, &qv::action_button::choose_files);
    button.click();
    EXPECT_EQ(runs, 0); // the run waits until the dialog has gone
    qvtest::run_deferred_starts();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seen, (files{"/in/b.pdf", "/in/a.pdf"}));
    EXPECT_TRUE(dialogs.open_results.empty());
    // The dialog offers PDF documents, several at once.
    ASSERT_FALSE(dialogs.open_requests.empty());
    EXPECT_EQ(dialogs.open_requests.back().extensions, files{".pdf"});
    EXPECT_TRUE(dialogs.open_requests.back().multiple);
}

TEST_F(ActionButton, PhasesProgressAndAFailedRun)
{
    EXPECT_FALSE(button.progress()->isVisible());
    EXPECT_TRUE(button.progress()->isHidden());
    button.set_do_action([this] {
        button.show_phase("Reading PDF");
        button.progress()->show();
        button.show_progress(50);
        EXPECT_EQ(button.text(), "Reading PDF");
        EXPECT_EQ(button.progress()->value(), 50);
        throw std::runtime_error("Unable to read report.pdf");
    });
    dialogs.open_results.push_back({"/in/report.pdf"});
    button.choose_files();
    qvtest::run_deferred_starts();
    // The failure is reported and the button is ready for the next run.
    EXPECT_EQ(dialogs.messages, files{"Unable to read report.pdf"});
    EXPECT_EQ(button.text(), "Add Lines, Boxes or Circles");
    EXPECT_EQ(button.progress()->value(), 0);
    EXPECT_TRUE(button.progress()->isHidden());
}

TEST_F(ActionButton, ADroppedRunStartsAfterTheEventLoopOverItsWindow)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("SHAPES"));
    auto* inner = new qv::action_button(QStringLiteral("Add"), &window);
    inner->accept_file_drops(qv::known_file_types().pdf);
    files ran;
    inner->set_do_action([&] {
        ran = qv::settings().input_files;
        qv::show_message("Not a standard PDF file.");
    });
    window.show();

    qv::settings().input_files = {"earlier.pdf"};
    inner->drop({dir.file("a.pdf")});
    // Nothing has run yet: the drop (or dialog) goes away and the window is redrawn first.
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(qv::settings().input_files, files{"earlier.pdf"});
    qvtest::run_deferred_starts();
    EXPECT_EQ(ran, files{dir.file("a.pdf")});
    // The run's boxes belong to the button's window and carry its title.
    ASSERT_EQ(dialogs.message_contexts.size(), 1u);
    EXPECT_EQ(dialogs.message_contexts[0].owner, &window);
    EXPECT_EQ(dialogs.message_contexts[0].title, "SHAPES");

    // A window closed before its run could start runs nothing.
    ran.clear();
    inner->drop({dir.file("b.pdf")});
    window.close();
    qvtest::run_deferred_starts();
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(qv::waiting_starts(), 0);
}
