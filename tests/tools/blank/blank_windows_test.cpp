// The two windows offscreen: the field rules of the blank-pages window, its
// open dialog and drops, the blank-document window's own millimetres, and
// what each leaves open when it closes.
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <filesystem>

#include "pdf/settings.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"
#include "support/qt/deferred_start.h"
#include "support/recording_dialogs.h"
#include "tools/blank/blank_page_window.h"
#include "tools/blank/blank_pdf_window.h"
#include "ui/action_button.h"
#include "ui/help_window.h"
#include "ui/length_field.h"

namespace {

namespace fs = std::filesystem;

// Drives the two tool windows through their fields, buttons and drops, then checks the texts, the
// recorded messages and the PDF files that come out. Tests share the global settings, which the
// fixture resets before and after each one, a temporary folder, and a recorder that answers
// dialogs from queues filled beforehand. Windows are made with new and are not deleted by the
// tests, so flush_deletes delivers pending deferred deletes without a running event loop. It has
// to follow the closing of the windows.
void flush_deletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Types a text key by key at the end of the field.
void type(QLineEdit* field, const std::string& text)
{
    // Moving the cursor without marking also drops any selection, which the first insert would
    // otherwise replace. Inserting one character at a time makes the field pass through every
    // intermediate text: "12" is first "1", so rules that react to changes see both.
    field->end(false);
    for (char c : text)
        field->insert(QString(QChar(c)));
}

// Selects the whole text and types over it; an empty text deletes it.
void retype(QLineEdit* field, const std::string& text)
{
    // The first insert replaces the selection and the later ones append after it. With an empty
    // text the loop below has nothing to insert, so the selection must be deleted explicitly.
    field->selectAll();
    if (text.empty())
        field->del();
    for (char c : text)
        field->insert(QString(QChar(c)));
}

std::string text_of(const QLineEdit* field) { return field->text().toStdString(); }
std::string text_of(const QLabel* label) { return label->text().toStdString(); }

struct blank_windows : ::testing::Test {
    blank_windows()
    {
        qv::reset_settings();
        // Inches differ from the blank-document window's millimetres, so a mix-up of the two units
        // shows in the field texts.
        qv::settings().pref_unit = "in";
        qv::settings().copyright_text = "notice";
    }
    ~blank_windows() override
    {
        // Closing a window changes the list of open tools in the settings, so the reset comes
        // last. The recorder and the folder are members, destroyed only after this body, and still
        // exist while the windows close.
        QApplication::closeAllWindows();
        flush_deletes();
        qv::reset_settings();
    }
    qvtest::recording_dialogs rec;
    qvtest::temp_dir dir;
};

TEST_F(blank_windows, BlankPagesWindowAtOpen)
{
    ASSERT_TRUE(qv::tool_window_available("blank_page"));
    // The cast gives null for a window of another type as well as for none, so the assertion below
    // covers both.
    auto* w = dynamic_cast<qv::blank_page_window*>(qv::make_tool_window("blank_page"));
    ASSERT_NE(w, nullptr);
    // A child of an unshown window is never visible, so the check that the progress bar is hidden
    // means something only after this call.
    w->show();
    EXPECT_EQ(w->windowTitle(), "Blank Pages");
    EXPECT_EQ(w->client()->size(), QSize(900, 600));
    EXPECT_EQ(w->findChild<QTabWidget*>("TabPanel1")->tabText(0), "BLANK PAGES");
    for (QLineEdit* f : {w->fblanks(), w->lblanks(), w->ablanks(), w->pg_after(), w->vblanks(), w->vpage()})
        EXPECT_EQ(text_of(f), "");
    // With both fields empty the labels fall back to the plural wording.
    EXPECT_EQ(text_of(w->vlabel1()), "pages after every");
    EXPECT_EQ(text_of(w->vlabel2()), "pages");
    EXPECT_FALSE(w->pdf_file()->isEnabled());
    EXPECT_EQ(w->action_button()->text(), "Add Blank Pages");
    EXPECT_FALSE(w->action_button()->progress()->isVisible());
    EXPECT_TRUE(w->action_button()->acceptDrops());
    EXPECT_EQ(text_of(w->copyright_label()), "notice");
    EXPECT_EQ(qv::settings().open_tools, std::vector<std::string>{"blank_page"});
}

TEST_F(blank_windows, FieldRules)
{
    struct step {
        const char* field;
        std::string text;
        bool over = false; // typed over the whole text (an empty text: deleted)
    };
    // The complete expected content of the window, so a case also catches changes in fields it did
    // not type into.
    struct state {
        std::string fblanks, lblanks, ablanks, pg_after, vblanks, vpage, vlabel1, vlabel2;
    };
    const std::string every = "pages after every";
    const std::string every1 = "page after every";
    // In the first case typing 2 into vblanks empties the four fields filled before it and sets
    // vpage to 1, hence the singular "page". A rejected count such as -1 or abc leaves fblanks at
    // 2 and vpage empty. Filling another row empties vblanks but keeps vpage: after 2 and 3,
    // typing fblanks 1 leaves the 3. Replacing the count by 5 sets vpage back to 1.
    const struct {
        std::vector<step> steps;
        state after;
    } cases[] = {
        // The fourth row excludes the others, and its interval starts again at 1.
        {{{"fblanks", "3"}, {"lblanks", "4"}, {"ablanks", "1"}, {"pg_after", "5"}, {"vblanks", "2"}},
         {"", "", "", "", "2", "1", every, "page"}},
        {{{"vblanks", "2"}, {"vpage", "3", true}}, {"", "", "", "", "2", "3", every, "pages"}},
        {{{"vblanks", "2"}, {"vpage", "3", true}, {"vblanks", "5", true}}, {"", "", "", "", "5", "1", every, "page"}},
        {{{"vblanks", "2"}, {"vpage", "3", true}, {"fblanks", "1"}}, {"1", "", "", "", "", "3", every, "pages"}},
        {{{"vblanks", "2"}, {"lblanks", "1"}}, {"", "1", "", "", "", "1", every, "page"}},
        {{{"vblanks", "1"}}, {"", "", "", "", "1", "1", every1, "page"}},
        {{{"vblanks", "0.5"}}, {"", "", "", "", "0.5", "1", every1, "page"}},
        {{{"fblanks", "2"}, {"vblanks", "-1"}}, {"2", "", "", "", "-1", "", every, "pages"}},
        {{{"fblanks", "2"}, {"vblanks", "abc"}}, {"2", "", "", "", "abc", "", every, "pages"}},
        {{{"vblanks", "1"}, {"vblanks", "3", true}}, {"", "", "", "", "3", "1", every, "page"}},
        // The third row: no count, no page list.
        {{{"ablanks", "2"}, {"pg_after", "10,20"}, {"ablanks", "0", true}}, {"", "", "0", "", "", "", every, "pages"}},
        {{{"ablanks", "2"}, {"pg_after", "10"}, {"ablanks", "", true}}, {"", "", "", "", "", "", every, "pages"}},
        {{{"vblanks", "3"}, {"pg_after", "7"}, {"ablanks", "2"}}, {"", "", "2", "7", "", "1", every, "page"}},
        {{{"pg_after", "10,20,25"}}, {"", "", "", "10,20,25", "", "", every, "pages"}},
        // The interval's label.
        {{{"vpage", "1.0"}}, {"", "", "", "", "", "1.0", every, "page"}},
        {{{"vpage", "01"}}, {"", "", "", "", "", "01", every, "page"}},
        {{{"vpage", "12"}}, {"", "", "", "", "", "12", every, "pages"}},
    };
    for (const auto& c : cases) {
        // Every case starts in a newly opened window.
        auto* w = new qv::blank_page_window;
        w->show();
        // Collects the steps taken so that a failed check names the case.
        std::string typed;
        for (const auto& s : c.steps) {
            // Fields are found by object name, so the names in the table must match those the
            // window gives its children.
            QLineEdit* field = w->findChild<QLineEdit*>(s.field);
            ASSERT_NE(field, nullptr) << s.field;
            s.over ? retype(field, s.text) : type(field, s.text);
            typed += std::string(s.field) + "=" + s.text + " ";
        }
        const state& e = c.after;
        EXPECT_EQ(text_of(w->fblanks()), e.fblanks) << typed;
        EXPECT_EQ(text_of(w->lblanks()), e.lblanks) << typed;
        EXPECT_EQ(text_of(w->ablanks()), e.ablanks) << typed;
        EXPECT_EQ(text_of(w->pg_after()), e.pg_after) << typed;
        EXPECT_EQ(text_of(w->vblanks()), e.vblanks) << typed;
        EXPECT_EQ(text_of(w->vpage()), e.vpage) << typed;
        EXPECT_EQ(text_of(w->vlabel1()), e.vlabel1) << typed;
        EXPECT_EQ(text_of(w->vlabel2()), e.vlabel2) << typed;
        w->close();
        // Clears away the closed window before the next case opens its own.
        flush_deletes();
    }
}

TEST_F(blank_windows, OpenDialogDropAndRun)
{
    const std::string input = dir.file("job.pdf");
    qvtest::pdf_builder::simple(2).write(input);
    auto* w = new qv::blank_page_window;
    w->show();
    type(w->fblanks(), "1");

    // Cancelled: no run, and the list of inputs stays as it was.
    qv::settings().input_files = {"earlier.pdf"};
    // No answer is queued, which the recorder treats as a cancelled dialog.
    w->action_button()->click();
    // The run does not start inside the click, so the deferred start must be carried out before
    // anything is checked.
    qvtest::run_deferred_starts();
    ASSERT_EQ(rec.open_requests.size(), 1u);
    EXPECT_EQ(rec.open_requests[0].extensions, std::vector<std::string>{".pdf"});
    EXPECT_EQ(qv::settings().input_files, std::vector<std::string>{"earlier.pdf"});
    EXPECT_TRUE(rec.messages.empty());

    rec.open_results.push_back({input});
    w->action_button()->click();
    qvtest::run_deferred_starts();
    EXPECT_EQ(qv::settings().input_files, std::vector<std::string>{input});
    EXPECT_EQ(rec.messages, std::vector<std::string>{"job_blank.pdf file created with blank pages."});
    // Two input pages and one blank page make three.
    EXPECT_EQ(qvtest::pdfinfo(dir.file("job_blank.pdf"))["Pages"], "3");
    EXPECT_EQ(w->action_button()->text(), "Add Blank Pages");
    EXPECT_FALSE(w->action_button()->progress()->isVisible());
    EXPECT_EQ(w->action_button()->progress()->value(), 0);
    EXPECT_EQ(text_of(w->pdf_file()), "");

    // A drop runs over the dropped files; the fields are read anew.
    fs::remove(dir.file("job_blank.pdf"));
    // The earlier output is gone, so a count of 2 + 3 = 5 can only come from this run.
    retype(w->fblanks(), "3");
    w->action_button()->drop({input});
    qvtest::run_deferred_starts();
    EXPECT_EQ(rec.messages.back(), "job_blank.pdf file created with blank pages.");
    EXPECT_EQ(qvtest::pdfinfo(dir.file("job_blank.pdf"))["Pages"], "5");
}

TEST_F(blank_windows, BlankPagesWindowClosesItsHelp)
{
    auto* w = new qv::blank_page_window;
    w->show();
    w->help_button()->click();
    ASSERT_NE(qv::find_help("help_blank"), nullptr);
    EXPECT_EQ(qv::find_help("help_blank")->windowTitle(), "BLANK PAGE - Help");
    w->close();
    // The help is gone as soon as close returns, without flushing deletes.
    EXPECT_EQ(qv::find_help("help_blank"), nullptr);
    EXPECT_TRUE(qv::settings().open_tools.empty());
}

// A window that follows the shared unit, open beside the blank-document window.
class other_tool final : public qv::tool_window {
public:
    // Registers under its own tool name, which must remain in the open list after the
    // blank-document window closes.
    other_tool() : tool_window("shapes") { length = new qv::measure(this); }
    qv::measure* length;
};

TEST_F(blank_windows, BlankDocumentWindowKeepsItsOwnMillimetres)
{
    auto* other = new other_tool;
    other->show();
    auto* w = dynamic_cast<qv::blank_pdf_window*>(qv::make_tool_window("blank_pdf"));
    ASSERT_NE(w, nullptr);
    w->show();
    EXPECT_EQ(w->windowTitle(), "BLANK PDF");
    EXPECT_EQ(w->client()->size(), QSize(900, 600));
    EXPECT_EQ(text_of(w->page_width()), "320");
    EXPECT_EQ(text_of(w->page_height()), "475");
    EXPECT_EQ(text_of(w->page_nos()), "1");
    EXPECT_EQ(w->action_button()->text(), "Create BLANK PDF");
    EXPECT_FALSE(w->action_button()->acceptDrops());
    EXPECT_EQ(w->page_width()->geometry(), QRect(359, 236, 50, 22));

    // 0.1 inch times 25.4 is 2.54 mm; the text is converted once the unit has been typed.
    retype(w->page_width(), "0.1in");
    EXPECT_EQ(text_of(w->page_width()), "2.54");
    retype(w->page_height(), "0.5cm");
    EXPECT_EQ(text_of(w->page_height()), "5.00");
    // Text without a number is left as typed.
    retype(w->page_height(), "max");
    EXPECT_EQ(text_of(w->page_height()), "max");
    // The other window still shows inches, and the shared unit never changed.
    type(other->length, "25.4mm");
    EXPECT_EQ(text_of(other->length), "1.00");
    EXPECT_EQ(qv::settings().pref_unit, "in");

    w->close();
    EXPECT_EQ(qv::settings().pref_unit, "in");
    EXPECT_EQ(qv::settings().open_tools, std::vector<std::string>{"shapes"});
}

TEST_F(blank_windows, BlankDocumentRunAndItsHelpStaysOpen)
{
    auto* w = new qv::blank_pdf_window;
    w->show();
    // At 72 points to the inch, 1in by 2in must give a page of 72 x 144 points, although the
    // fields hold millimetres.
    retype(w->page_width(), "1in");
    retype(w->page_height(), "2in");
    const std::string path = dir.file("Untitled.pdf");
    rec.save_results.push_back(path);
    // This run finishes within the click, so no deferred start is needed. It uses up the one
    // queued path, which leaves the second click with a cancelled dialog.
    w->action_button()->click();
    EXPECT_EQ(rec.messages, std::vector<std::string>{"PDF Untitled.pdf file created."});
    EXPECT_EQ(qvtest::pdfinfo(path)["Page size"], "72 x 144 pts");
    EXPECT_EQ(w->action_button()->text(), "Create BLANK PDF");
    EXPECT_FALSE(w->action_button()->progress()->isVisible());

    // Cancelled: nothing written, nothing shown.
    w->action_button()->click();
    EXPECT_EQ(rec.messages.size(), 1u);

    w->help_button()->click();
    ASSERT_NE(qv::find_help("help_blank_pdf"), nullptr);
    w->close();
    EXPECT_NE(qv::find_help("help_blank_pdf"), nullptr);
    // This help outlives its window, so the test closes it itself.
    qv::close_help("help_blank_pdf");
}

} // namespace
