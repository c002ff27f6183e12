/*
 * Drives the text dialogs: a text input with a bracket check and file path insertion, a form that
 * fills in {name} placeholders, and a prompt for an index name. They exchange data with their
 * opener through the global settings. A test stores the opener's values first, constructs the
 * dialog, works its widgets, and then checks what was written back and what was left alone. Most
 * dialogs are driven directly without being run modally; for real modal showings the answer is
 * arranged before the call that opens the dialog. The placeholder functions are also tested on
 * their own, from a table.
 */
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextCursor>
#include <gtest/gtest.h>

#include "fake_shared_dialogs.h"
#include "modal_answer.h"
#include "pdf/settings.h"
#include "support/recording_dialogs.h"
#include "ui/get_input.h"
#include "ui/get_variables.h"
#include "ui/index_name_prompt.h"
#include "ui/shared_dialogs.h"

namespace {

using texts = std::vector<std::string>;

// Resets the global settings around each test so no text carries over. The dialogs member records
// messages and supplies the answers of the file chooser.
class TextDialogs : public ::testing::Test {
protected:
    void SetUp() override { qv::reset_settings(); }
    void TearDown() override { qv::reset_settings(); }

    qvtest::recording_dialogs dialogs;
};

// Places the anchor at start and drags the position to the end; a length of 0 leaves a plain
// caret.
void select(QPlainTextEdit& area, int start, int length)
{
    QTextCursor cursor = area.textCursor();
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    // textCursor() returns a copy, so the selection takes effect only once it is set back.
    area.setTextCursor(cursor);
}

// Reads column 0, the placeholder names, from top to bottom; column 1 holds the values.
std::vector<std::string> keys(const qv::get_variables& form)
{
    std::vector<std::string> out;
    for (int row = 0; row < form.var_list()->rowCount(); ++row)
        out.push_back(form.var_list()->item(row, 0)->text().toStdString());
    return out;
}

} // namespace

TEST_F(TextDialogs, InputBracketCheck)
{
    // Only round brackets count, and only their number: ")(" has one of each and passes, "((a)"
    // has two against one and is refused, and "[x {y <z" has none. With the check unticked even
    // "(((" is stored.
    const struct {
        const char* text;
        bool validate;
        bool stored;
    } cases[] = {
        {"Job (front)", true, true},
        {"Job (front", true, false},
        {")(", true, true},
        {"((a)", true, false},
        {"[x {y <z", true, true},
        {"", true, true},
        {"(((", false, true},
        {"line one\nline (two)", true, true},
    };
    for (const auto& c : cases) {
        // One recorder serves all the cases, so the message of a refused case has to be cleared
        // before the next.
        dialogs.messages.clear();
        qv::settings().input_text = "opener's text";
        qv::get_input dialog;
        EXPECT_EQ(dialog.text_area()->toPlainText(), "opener's text");
        // Every showing starts with the check ticked.
        EXPECT_TRUE(dialog.brackets()->isChecked());
        dialog.text_area()->setPlainText(QString::fromUtf8(c.text));
        dialog.brackets()->setChecked(c.validate);
        dialog.ok_button()->click();
        // Skipped for unticked cases, where text is stored whether it balances or not.
        if (c.validate) {
            EXPECT_EQ(qv::brackets_balanced(c.text), c.stored) << c.text;
        }
        if (c.stored) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.text;
            EXPECT_EQ(qv::settings().input_text, c.text);
            EXPECT_TRUE(dialogs.messages.empty()) << c.text;
        } else {
            // Rejected is also the result a QDialog has before it finishes, so this says that OK
            // didn't accept the text, not that the dialog was closed.
            EXPECT_EQ(dialog.result(), QDialog::Rejected) << c.text;
            EXPECT_EQ(qv::settings().input_text, "opener's text");
            EXPECT_EQ(dialogs.messages, texts{"Brackets are not balanced."}) << c.text;
            // The refused text stays in the field, where the user can correct it.
            EXPECT_EQ(dialog.text_area()->toPlainText().toStdString(), c.text);
        }
    }
}

TEST_F(TextDialogs, InputCancelKeepsTheOpenersText)
{
    qv::settings().input_text = "Plate 1";
    qv::get_input dialog;
    dialog.text_area()->setPlainText("edited");
    dialog.cancel_button()->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(qv::settings().input_text, "Plate 1");

    // Through the real modal showing: OK hands the text back.
    qvtest::answer_modal<qv::get_input>([](qv::get_input& shown) {
        shown.text_area()->setPlainText("Plate 2");
        shown.ok_button()->click();
    });
    // Blocks until the dialog is closed, which is why the answer had to be arranged before this
    // call.
    qv::shared_dialogs().show_get_input();
    EXPECT_EQ(qv::settings().input_text, "Plate 2");
}

TEST_F(TextDialogs, InputFilePathSplice)
{
    // The chosen path replaces the selection: start 2 and length 2 in "abcdef" take out "cd",
    // giving "ab", the path, "ef". With length 0 nothing is removed and the path goes in at the
    // caret.
    const struct {
        int start;
        int length;
        const char* result;
    } cases[] = {
        {2, 2, "ab/jobs/card one.pdfef"},
        {6, 0, "abcdef/jobs/card one.pdf"},
        {0, 0, "/jobs/card one.pdfabcdef"},
        {0, 6, "/jobs/card one.pdf"},
    };
    for (const auto& c : cases) {
        qv::settings().input_text = "abcdef";
        qv::get_input dialog;
        select(*dialog.text_area(), c.start, c.length);
        // One answer per click. None is queued for the call after the loop, which therefore counts
        // as cancelled.
        dialogs.open_results.push_back({"/jobs/card one.pdf"});
        dialog.file_path_button()->click();
        EXPECT_EQ(dialog.text_area()->toPlainText().toStdString(), c.result);
        // The path reaches the opener only through OK.
        EXPECT_EQ(qv::settings().input_text, "abcdef");
    }
    qv::get_input dialog;
    // With "bc" selected, inserting an empty path on cancel would be noticed, as it would delete
    // those two letters.
    select(*dialog.text_area(), 1, 2);
    dialog.file_path(); // cancelled
    EXPECT_EQ(dialog.text_area()->toPlainText(), "abcdef");
}

TEST_F(TextDialogs, PlaceholderScanAndReplace)
{
    // A name runs from an opening brace to the next closing one, so "{a{b}" yields "a{b", and
    // "{{a}}" yields "{a" with one "}" left over. A brace that is never closed stays as text.
    // Names differing only in case are one name in its first spelling, and spaces inside the
    // braces belong to the name.
    const struct {
        const char* text;
        texts names;
        texts values;
        const char* result;
    } cases[] = {
        {"{a} and {b}, again {a}", {"a", "b"}, {"1", "2"}, "1 and 2, again 1"},
        {"{Name} / {NAME}", {"Name"}, {"Ann"}, "Ann / Ann"},
        {"x{}y", {""}, {"-"}, "x-y"},
        {"{a{b}", {"a{b"}, {"v"}, "v"},
        {"{{a}}", {"{a"}, {"v"}, "v}"},
        {"open {a", {}, {}, "open {a"},
        {"{a} and {b", {"a"}, {"1"}, "1 and {b"},
        {"} {a} }", {"a"}, {"1"}, "} 1 }"},
        {"{a}{b}", {"a", "b"}, {"", "{c}"}, "{c}"},
        {"no placeholders", {}, {}, "no placeholders"},
        {"{ spaced Name }", {" spaced Name "}, {"x"}, "x"},
    };
    for (const auto& c : cases) {
        const QStringList names = qv::placeholder_names(QString::fromUtf8(c.text));
        texts got;
        for (const QString& name : names)
            got.push_back(name.toStdString());
        EXPECT_EQ(got, c.names) << c.text;
        QStringList values;
        for (const auto& value : c.values)
            values << QString::fromStdString(value);
        // values runs parallel to names, the value at an index replacing each occurrence of the
        // name at that index.
        EXPECT_EQ(qv::replace_placeholders(QString::fromUtf8(c.text), names, values).toStdString(), c.result)
            << c.text;
    }
}

TEST_F(TextDialogs, VariableForm)
{
    qv::settings().variable_form_title = "Data for Job Description";
    // {a} and {A} share one row, so a single value fills both.
    qv::settings().variable_text = "{a} and {b}, again {A}";
    {
        qv::get_variables form;
        EXPECT_EQ(form.windowTitle(), "Data for Job Description");
        EXPECT_EQ(form.text_area()->toPlainText(), "{a} and {b}, again {A}");
        EXPECT_EQ(keys(form), (texts{"a", "b"}));
        form.var_list()->item(0, 1)->setText("1");
        form.var_list()->item(1, 1)->setText("2");
        form.cancel_button()->click();
        EXPECT_EQ(qv::settings().variable_text, "{a} and {b}, again {A}");
    }
    qv::get_variables form;
    // A new form starts with empty values; what was typed into the cancelled one is gone.
    EXPECT_EQ(form.var_list()->item(0, 1)->text(), "");
    form.var_list()->item(0, 1)->setText("1");
    form.ok_button()->click();
    // b was left empty: its placeholder goes.
    EXPECT_EQ(qv::settings().variable_text, "1 and , again 1");
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

// Clicking a name cell opens the text dialog on the value beside it, passing the value there and
// back through input_text.
TEST_F(TextDialogs, VariableKeyCellEditsThroughTheTextDialog)
{
    qv::settings().variable_text = "{plate} {job}";
    qv::get_variables form;
    form.var_list()->item(1, 1)->setText("old");
    // Stands in for the real dialogs while it lives, so cell_click returns without waiting for a
    // user.
    qvtest::fake_shared_dialogs shared;
    std::string offered;
    // Runs in place of the showing: it notes the text offered, then leaves a new one as OK would.
    shared.on_get_input = [&] {
        offered = qv::settings().input_text;
        qv::settings().input_text = "Job (42)";
    };
    form.cell_click(1, 0);
    EXPECT_EQ(shared.input_shown, 1);
    EXPECT_EQ(offered, "old");
    EXPECT_EQ(form.var_list()->item(1, 1)->text(), "Job (42)");

    // Cancelled: input_text comes back as it went in.
    shared.on_get_input = nullptr;
    form.cell_click(1, 0);
    EXPECT_EQ(form.var_list()->item(1, 1)->text(), "Job (42)");

    // A value cell is edited in place; no dialog.
    form.cell_click(0, 1);
    // Still 2, from the two clicks on the name cell.
    EXPECT_EQ(shared.input_shown, 2);
    form.ok();
    // {plate} was left empty, and the space that followed it in the template remains in front.
    EXPECT_EQ(qv::settings().variable_text, " Job (42)");
}

TEST_F(TextDialogs, IndexPromptKeys)
{
    // Neither the key nor its text decides alone: "\r" closes the prompt with Key_Return but not
    // with Key_Enter, while "\n" closes it with Key_J. Escape doesn't close it either, although a
    // plain QDialog would.
    const struct {
        int key;
        const char* text;
        bool closes;
    } cases[] = {
        {Qt::Key_Return, "\r", true},    {Qt::Key_J, "\n", true},      {Qt::Key_Enter, "\r", false},
        {Qt::Key_Tab, "\t", false},      {Qt::Key_Escape, "\x1b", false}, {Qt::Key_A, "a", false},
    };
    for (const auto& c : cases) {
        qv::settings().index_file_name = "earlier.txt";
        qv::message prompt;
        // Each showing starts empty.
        EXPECT_EQ(prompt.text_field()->text(), "");
        bool closed = false;
        QObject::connect(&prompt, &QDialog::finished, [&] { closed = true; });
        prompt.show();
        prompt.text_field()->setText("index list");
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, QString::fromLatin1(c.text));
        // sendEvent delivers the key before it returns, so closed is settled by the next line.
        QApplication::sendEvent(prompt.text_field(), &press);
        EXPECT_EQ(closed, c.closes) << c.key;
        EXPECT_EQ(qv::settings().index_file_name, c.closes ? "index list" : "earlier.txt") << c.key;
        prompt.hide();
    }
}

// The prompt has no way to cancel: closing the window stores the text just as Return does, with
// its spaces untouched.
TEST_F(TextDialogs, IndexPromptStoresOnEveryClose)
{
    qv::settings().index_file_name = "earlier.txt";
    {
        qv::message prompt;
        prompt.show();
        prompt.text_field()->setText(" my index ");
        prompt.close(); // the window's close button
        EXPECT_EQ(qv::settings().index_file_name, " my index ");
    }
    {
        qv::message prompt;
        prompt.show();
        prompt.close();
        // Closing an untouched prompt replaces the earlier name with an empty one.
        EXPECT_EQ(qv::settings().index_file_name, "");
    }
    // Through the real modal showing: type a name and press Return.
    qvtest::answer_modal<qv::message>([](qv::message& shown) {
        shown.text_field()->setText("photos.txt");
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(shown.text_field(), &press);
    });
    qv::shared_dialogs().show_index_name();
    EXPECT_EQ(qv::settings().index_file_name, "photos.txt");
}
