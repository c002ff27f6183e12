// The variable-data window's numbering and page choice, its data file and
// its settings files, with the dialogs answered by a recorder.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <filesystem>

#include "pdf/file_replacing.h"
#include "ui/color_picker.h"
#include "window_fixture.h"

namespace {

using vdtest::cells;
using VariableDataWindow = vdtest::WindowTest;

// These overloads let the checks compare fields and popups with plain string literals, which also
// print readably on failure.
std::string text_of(const QLineEdit* field) { return field->text().toStdString(); }
std::string text_of(const QComboBox* popup) { return popup->currentText().toStdString(); }

// ---- Numbering

TEST_F(VariableDataWindow, MinDigitsFollowsTheStartNumber)
{
    // Start from an empty number field so that the digit count is empty too; the steps below
    // depend on the count left by the step before.
    w->num_start()->clear();
    EXPECT_EQ(text_of(w->digits()), "");
    std::vector<std::string> seen;
    // The count grows with the length typed, leading zeros included: "000" gives 3 and "0001"
    // gives 4.
    for (const char* typed : {"0", "00", "000", "0001"}) {
        w->num_start()->setText(typed);
        seen.push_back(text_of(w->digits()));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "3", "4"}));
    // Shortening the number does not lower the count. After "0001" it stays at 4 even for "0";
    // emptying the field is what starts it afresh, so "5" then gives 1.
    for (const char* typed : {"000", "00", "0"}) {
        w->num_start()->setText(typed);
        EXPECT_EQ(text_of(w->digits()), "4");
    }
    w->num_start()->clear();
    EXPECT_EQ(text_of(w->digits()), "");
    w->num_start()->setText("5");
    EXPECT_EQ(text_of(w->digits()), "1");
    // Letters are not counted as digits: "Data" has four characters, yet the count stays at the 1
    // left by "5".
    w->num_start()->setText("Data");
    EXPECT_EQ(text_of(w->digits()), "1");
    // A count set by hand is kept when the number is shorter: 6 stays 6 for the three digits of
    // "123".
    w->digits()->setText("6");
    w->num_start()->setText("123");
    EXPECT_EQ(text_of(w->digits()), "6");
    // At most 13 digits can be typed.
    w->num_start()->clear();
    // Digits go in one by one through insert(), which applies the field's input checks as typing
    // does; QLineEdit's setText() skips a validator. Of the 17 digits offered, the first 13
    // remain.
    for (const char digit : std::string("12345678901234567"))
        w->num_start()->insert(QString(QChar::fromLatin1(digit)));
    EXPECT_EQ(text_of(w->num_start()), "1234567890123");
}

// ---- Page choice and list

struct page_case {
    const char* what;
    int choice;       // radio button chosen after "Selected"
    const char* list; // then typed into the page list ("" for nothing)
    // The list expected after the choice and the typing, which may differ from what was typed: "r"
    // becomes "Right,Left".
    const char* pg_no;
    // The quantity's text is checked apart from its visibility, because a hidden field can still
    // hold its value, as it does for all pages.
    const char* qty;
    bool qty_shown;
};
void PrintTo(const page_case& c, std::ostream* os) { *os << c.what; }

// Joins the window fixture with the case parameter; WithParamInterface is needed because
// WindowTest derives from plain testing::Test.
struct VariableDataPages : vdtest::WindowTest, ::testing::WithParamInterface<page_case> {};

TEST_P(VariableDataPages, ChoiceAndListKeepQtyInStep)
{
    const page_case& c = GetParam();
    // Sets the record count directly instead of loading a file. It has to come before "Selected"
    // is chosen, since that choice copies it into the quantity.
    w->datacount = 250;
    // Ticked first so that the check further down can show that choosing "Selected" unticks it.
    w->first_page()->setChecked(true);
    w->odd_even(3)->setChecked(true);
    EXPECT_EQ(text_of(w->pg_no()), "1");
    EXPECT_EQ(text_of(w->pg_qty()), "250");
    EXPECT_EQ(w->focusWidget(), w->pg_no());
    EXPECT_FALSE(w->first_page()->isChecked());
    // Choice 3 is already checked by now, so only another choice needs a second click. Choice 2
    // then empties the list but leaves "250" in the hidden quantity.
    if (c.choice != 3)
        w->odd_even(c.choice)->setChecked(true);
    // An empty list means no typing at all, not typing an empty text, which would change the
    // field.
    if (*c.list)
        w->pg_no()->setText(c.list);
    EXPECT_EQ(text_of(w->pg_no()), c.pg_no);
    EXPECT_EQ(text_of(w->pg_qty()), c.qty);
    // isVisible() is true only when the window itself is shown, which the fixture's constructor
    // has done. The label must follow its field.
    EXPECT_EQ(w->pg_qty()->isVisible(), c.qty_shown);
    EXPECT_EQ(w->qty_label()->isVisible(), c.qty_shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VariableDataPages,
    ::testing::Values(page_case{"selected with records", 3, "", "1", "250", true},
                      page_case{"all pages hides qty and keeps it", 2, "", "", "250", false},
                      page_case{"a comma empties and hides qty", 3, "1,3", "1,3", "", false},
                      page_case{"a range keeps qty", 3, "1-4", "1-4", "250", true},
                      page_case{"r is right, left", 3, "r", "Right,Left", "", false},
                      page_case{"l is right, left", 3, "L", "Right,Left", "", false},
                      page_case{"b is bottom, top", 3, "b", "Bottom,Top", "", false},
                      page_case{"t is bottom, top", 3, "T", "Bottom,Top", "", false}));

TEST_F(VariableDataWindow, EvenAndSelectedUntickSkipFirstPage)
{
    w->first_page()->setChecked(true);
    // Choice 0 leaves the tick alone, while choice 1 below removes it and also disables the page
    // list.
    w->odd_even(0)->setChecked(true);
    EXPECT_TRUE(w->first_page()->isChecked());
    w->odd_even(1)->setChecked(true);
    EXPECT_FALSE(w->first_page()->isChecked());
    EXPECT_FALSE(w->pg_no()->isEnabled());
}

// ---- Data files

struct DataFileWindow : vdtest::WindowTest {
    // Writes the bytes as given into the test's temporary folder and returns the path, ready for
    // load().
    std::string data(const std::string& name, const std::string& bytes)
    {
        const std::string path = dir.file(name);
        qvtest::write_file(path, bytes);
        return path;
    }
    // Both answers are queued before the click, because the click runs the file dialog and then
    // the heading question without returning to the test. The order of the queues must match the
    // order of the loads.
    void load(const std::string& path, bool heading)
    {
        rec.open_results.push_back({path});
        rec.answers.push_back(heading);
        w->data_button()->click();
    }
    // Lists the popup's entries including the first one, "Select Field", so a field's index here
    // is one more than its column in the data.
    std::vector<std::string> field_names() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < w->field_names()->count(); ++i)
            names.push_back(w->field_names()->itemText(i).toStdString());
        return names;
    }
};
using VariableDataFileWindow = DataFileWindow;

TEST_F(VariableDataFileWindow, LoadingChoosesSelectedAndOffersTheFields)
{
    // The heading answer is yes, so the first line goes to head and the other two become records.
    // The records keep their tabs but lose the line endings.
    load(data("names.txt", "Name\tTown\r\nAnn\tLeeds\r\nBob\tYork\r\n"), true);
    ASSERT_EQ(rec.questions.size(), 1u);
    EXPECT_EQ(rec.questions[0], "Name\tTown\nIs this a heading ?");
    EXPECT_EQ(w->head, (std::vector<std::string>{"Name", "Town"}));
    EXPECT_EQ(w->filedata, (std::vector<std::string>{"Ann\tLeeds", "Bob\tYork"}));
    EXPECT_EQ(w->datacount, 2);
    // The window opens on choice 2, all pages. Two records move it to "Selected", start the list
    // at page 1 and put 2 in the quantity.
    EXPECT_TRUE(w->odd_even(3)->isChecked());
    EXPECT_EQ(text_of(w->pg_no()), "1");
    EXPECT_EQ(text_of(w->pg_qty()), "2");
    EXPECT_EQ(field_names(), (std::vector<std::string>{"Select Field", "Name", "Town"}));
    EXPECT_TRUE(w->field_names()->isVisible());
    EXPECT_EQ(w->data_button()->text(), "Clear Data File");
    // The button moves right while a file is loaded; without one it stands at 495.
    EXPECT_EQ(w->data_button()->x(), 725);

    // A chosen field goes into the next clicked Text cell.
    w->PushButton1()->click();
    // Index 2 is "Town", since index 0 is "Select Field" and index 1 is "Name".
    w->field_names()->setCurrentIndex(2);
    w->variable_box_CellClick(0, 7);
    EXPECT_EQ(w->cell(0, 7), "[Town]");
    EXPECT_EQ(w->job().head, w->head);

    // Loading again while "Selected": Qty follows, the list stays.
    w->pg_no()->setText("3");
    w->data_button()->click(); // clear
    // Three records without a heading: the quantity becomes 3, the typed list "3" is kept, and the
    // single column is named by its number, "1".
    load(data("more.txt", "a\nb\nc\n"), false);
    EXPECT_EQ(text_of(w->pg_qty()), "3");
    EXPECT_EQ(text_of(w->pg_no()), "3");
    EXPECT_EQ(w->head, (std::vector<std::string>{"1"}));
}

TEST_F(VariableDataFileWindow, HeadingOnlyChangesNoPageChoice)
{
    // With the only line taken as heading there are no records, so the page choice stays on all
    // pages, although the fields are offered and the file counts as loaded.
    load(data("head.txt", "Name\tTown\n"), true);
    EXPECT_EQ(w->datacount, 0);
    EXPECT_TRUE(w->odd_even(2)->isChecked());
    EXPECT_EQ(field_names(), (std::vector<std::string>{"Select Field", "Name", "Town"}));
    EXPECT_EQ(w->data_button()->text(), "Clear Data File");
}

TEST_F(VariableDataFileWindow, LongAndForeignLinesAreShownAsText)
{
    load(data("long.txt", std::string(300, 'x') + "\nZ\xFCrich\n"), false);
    // The question quotes at most 200 characters of the first line, here 200 of 300, which keeps
    // the message box to a usable size.
    EXPECT_EQ(rec.questions.at(0), std::string(200, 'x') + "\nIs this a heading ?");
    // The byte FC is not valid UTF-8 here. It is read as Windows-1252 and stored as the two UTF-8
    // bytes C3 BC.
    EXPECT_EQ(w->filedata.at(1), "Z\xC3\xBCrich");
}

TEST_F(VariableDataFileWindow, ANulFileChangesNothing)
{
    // Good records are loaded first, so that each refusal below can be shown to keep them.
    load(data("names.txt", "Ann\nBob\n"), false);
    // A heading field may be named like the button: choosing it opens the dialog.
    rec.open_results.push_back({data("bin.txt", std::string("a\0b", 3))});
    w->field_names()->addItem("Select Data File");
    // The added entry is the last one; making it current starts the file dialog, which takes the
    // path queued above.
    w->field_names()->setCurrentIndex(w->field_names()->count() - 1);
    EXPECT_EQ(rec.messages.back(), "bin.txt is not a text file.");
    EXPECT_EQ(w->filedata, (std::vector<std::string>{"Ann", "Bob"}));
    // A spreadsheet's "Unicode Text" export, little- and big-endian, is told apart from a binary file.
    for (const std::string bom : {"\xFF\xFE", "\xFE\xFF"}) {
        // The length 12 is given because the text holds zero bytes and would otherwise end after
        // "N". The same twelve bytes follow both marks, so the leading two bytes are all that
        // differs between the rounds.
        rec.open_results.push_back({data("unicode.txt", bom + std::string("N\0a\0m\0e\0\r\0\n\0", 12))});
        // QComboBox signals only a change of index. Going to 0 first makes choosing the last entry
        // a change again, so the dialog opens in each round.
        w->field_names()->setCurrentIndex(0);
        w->field_names()->setCurrentIndex(w->field_names()->count() - 1);
        EXPECT_EQ(rec.messages.back(), "unicode.txt is UTF-16 text: save it as tab-delimited text in UTF-8 or "
                                       "Windows-1252 and select it again.");
    }
    EXPECT_EQ(w->filedata, (std::vector<std::string>{"Ann", "Bob"}));
    EXPECT_EQ(w->datacount, 2);
    EXPECT_EQ(w->data_button()->text(), "Clear Data File");
}

TEST_F(VariableDataFileWindow, ClearingDropsTheRecords)
{
    load(data("names.txt", "Ann\nBob\n"), false);
    // The same button clears when a file is loaded and selects when none is, so this click opens
    // no dialog.
    w->data_button()->click();
    EXPECT_EQ(w->data_button()->text(), "Select Data File");
    EXPECT_EQ(w->data_button()->x(), 495);
    EXPECT_FALSE(w->field_names()->isVisible());
    EXPECT_FALSE(w->pg_qty()->isVisible());
    EXPECT_EQ(text_of(w->pg_qty()), "");
    // Leaving "Selected" and coming back runs the step that fills the quantity again. It must stay
    // empty now that there are no records.
    w->odd_even(2)->setChecked(true);
    w->odd_even(3)->setChecked(true);
    EXPECT_EQ(text_of(w->pg_qty()), "");

    // A cancelled dialog loads nothing.
    w->data_button()->click();
    // No path was queued for this click, so the recorder answers as a cancelled dialog would.
    EXPECT_EQ(w->data_button()->text(), "Select Data File");
    EXPECT_TRUE(w->filedata.empty() && w->head.empty() && w->datacount == 0);
    EXPECT_EQ(w->focusWidget(), w->num_start());
}

// ---- Settings files

struct SettingsWindow : vdtest::WindowTest {
    // Fills every control the file carries with values apart from the defaults.
    void fill()
    {
        // The text holds the characters the settings file uses as separators or marks, such as | ~
        // ^ and the braces, plus UTF-8 letters of two and three bytes. Saving must carry them
        // through unchanged.
        add_row({"Text", "10", "", "Left", "0", "1C", "4", "a_b|c#d^e~f{x}g \xC3\xA9 \xE2\x82\xAC", "3", "12+1",
                 "0 0 0 1,None,.25,100,100"});
        // A gradient colour cell contains its own marks (@ % $ *), and "*" as the text must
        // survive although a lone "*" in the file can mean an empty cell.
        add_row({"Text", "-0", "5", "Right", "90", "", "10", "*", "2", "10",
                 "linear@1%radial@0%ang_menu@1%ang_rad@90%gradient_box@1 0 0 0*$0 1 0 0*%text_col@None%"
                 "stroke_col@None%stroke_width@.25%fill_opacity@100%stroke_opacity@100"});
        add_row({"Code 39", "", "", "Centre", "0", "30", "10", "[1]", "1", "10", "0 0 0 1,0 0 0 1,.25,100,100"});
        // The controls then edit row 0, as a user's changes do.
        w->variable_box_CellClick(0, 0);
        // From here on the controls are changed with row 0 current, so font and colour changes
        // also land in its cells.
        w->num_start()->setText("0042");
        w->digits()->setText("6");
        w->prefix_text()->setText("No|~ ");
        w->suffix_text()->setText(" {end}");
        w->font_name()->setCurrentIndex(4);
        w->text_color_picker()->setCurrentText("Red");
        w->fill_opacity()->setText("60");
        w->stroke_color_picker()->setCurrentText("Blue");
        w->stroke_width()->setText("1.5");
        w->stroke_opacity()->setText("30");
        // "Selected" comes first because choosing it writes its own list and quantity, which would
        // replace the values typed next. The range "2-4" leaves the quantity in use.
        w->odd_even(3)->setChecked(true);
        w->pg_no()->setText("2-4");
        w->pg_qty()->setText("12");
        w->of_pages()->setChecked(true);
        // Proves that the controls reached row 0: Red is "0 1 1 0", Blue is "1 1 0 0", then the
        // width and both opacities. Popup index 4 gives font 5, as fonts are counted from 1.
        ASSERT_EQ(w->cell(0, 10), "0 1 1 0,1 1 0 0,1.5,60,30");
        ASSERT_EQ(w->cell(0, 8), "5");
    }
    // What a save must preserve, held as plain strings so that two states compare member by member
    // with the defaulted operator.
    struct state {
        std::vector<cells> rows;
        std::vector<std::string> controls;
        bool operator==(const state&) const = default;
    };
    // Reads the table and the controls in a fixed order, so the same position means the same
    // control in two snapshots. A control added to the settings file needs a line here to be
    // covered by the round trip.
    state snapshot() const
    {
        state s{rows(), {}};
        const std::vector<const QLineEdit*> fields = {
            w->num_start(), w->digits(),     w->prefix_text(),  w->suffix_text(), w->text_col(), w->fill_opacity(),
            w->stroke_col(), w->stroke_width(), w->stroke_opacity(), w->pg_no(),       w->pg_qty()};
        for (const QLineEdit* f : fields)
            s.controls.push_back(f->text().toStdString());
        const std::vector<const QComboBox*> popups = {w->font_name(), w->text_color_picker(), w->stroke_color_picker()};
        for (const QComboBox* p : popups)
            s.controls.push_back(p->currentText().toStdString());
        for (int k = 0; k < 4; ++k)
            s.controls.push_back(w->odd_even(k)->isChecked() ? "1" : "0");
        s.controls.push_back(w->of_pages()->isChecked() ? "1" : "0");
        s.controls.push_back(w->first_page()->isChecked() ? "1" : "0");
        return s;
    }
    // Replaces the window by a new one. The deferred deletion is run before the new window is
    // made, so the old one is gone and w never points to it afterwards.
    void reopen()
    {
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        w = dynamic_cast<qv::variable::variable_data_window*>(qv::make_tool_window("variable_data"));
        w->show();
    }
    // Queues the path first, since the click opens the dialog and reads the file before it
    // returns.
    void load(const std::string& path)
    {
        rec.open_results.push_back({path});
        w->load_settings()->click();
    }
};
using VariableDataSettings = SettingsWindow;

TEST_F(VariableDataSettings, SaveThenLoadGivesTheSameJob)
{
    fill();
    // Taken before saving, while the window still holds the values; the comparison is made against
    // a new window that starts from the defaults.
    const state saved = snapshot();
    rec.save_results.push_back(dir.file("job.txt"));
    w->save_settings()->click();
    EXPECT_TRUE(rec.messages.empty());
    const std::string bytes = qvtest::read_file(dir.file("job.txt"));
    // The first line is the file's mark: 13 characters and a newline make the 14 compared.
    EXPECT_EQ(bytes.substr(0, 14), "variable_data\n");

    reopen();
    load(dir.file("job.txt"));
    EXPECT_TRUE(rec.messages.empty());
    EXPECT_EQ(snapshot(), saved);
    // Loading makes the first row current and selects it, which the next change to a control
    // relies on.
    EXPECT_EQ(w->crow, 0);
    EXPECT_TRUE(w->variable_box()->item(0, 0)->isSelected());
    // Row 0 is shown, so the next change edits what the user sees.
    w->stroke_width()->setText("2");
    EXPECT_EQ(w->cell(0, 10), "0 1 1 0,1 1 0 0,2,60,30");
}

TEST_F(VariableDataSettings, ALineInTheFileFormatLoads)
{
    // A row is present before loading, so the count of 1 afterwards shows that the file's rows
    // replace the table rather than add to it.
    w->PushButton1()->click();
    w->finish_cell_edit();
    qvtest::write_file(dir.file("hand.txt"),
                       "VARIABLE_DATA\r\nPG_NO~1,2|Variable_Box~Text^*^5^Left^0^0^4^a_b{note}^1^10^0 0 0 1,None,.25,100,100"
                       "|colour~red|Num_Start~9{x}|odd_even~1,0,0,0\r\n");
    load(dir.file("hand.txt"));
    ASSERT_EQ(w->row_count(), 1);
    // Reading the line turns "*" into an empty X, "_" into "|" and drops the part in braces:
    // "a_b{note}" becomes "a|b". Names match in any letter case, and the unknown "colour" entry is
    // passed over.
    EXPECT_EQ(rows()[0], (cells{"Text", "", "5", "Left", "0", "0", "4", "a|b", "1", "10", "0 0 0 1,None,.25,100,100"}));
    EXPECT_EQ(text_of(w->num_start()), "9");
    EXPECT_TRUE(w->odd_even(0)->isChecked());
    // The line gives the list "1,2", but it also picks choice 0, and the list ends up empty.
    EXPECT_EQ(text_of(w->pg_no()), "");
}

TEST_F(VariableDataSettings, OtherFilesAndCancelledDialogsChangeNothing)
{
    fill();
    const state before = snapshot();
    // A plausible entry follows the wrong first line; num_start must not become 7, which the
    // snapshot comparison below would show.
    qvtest::write_file(dir.file("other.txt"), "shapes\nnum_start~7\n");
    load(dir.file("other.txt"));
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Invalid file."});
    qvtest::write_file(dir.file("empty.txt"), "");
    load(dir.file("empty.txt"));
    EXPECT_EQ(rec.messages.size(), 2u);
    // Neither dialog has a queued answer, so both count as cancelled.
    w->load_settings()->click();
    w->save_settings()->click();
    EXPECT_EQ(snapshot(), before);
    // Only the two files written by this test are in the folder, so the cancelled save created
    // nothing.
    EXPECT_TRUE(qvtest::folder_names(dir.path()).size() == 2);
}

TEST_F(VariableDataSettings, HostileLinesLoadWithoutHarm)
{
    // A value past 64 KB is refused whole; one just within loads.
    qvtest::write_file(dir.file("huge.txt"), "variable_data\nprefix_text~" + std::string(1 << 20, 'x') + "\n");
    load(dir.file("huge.txt"));
    EXPECT_EQ(rec.messages, std::vector<std::string>{"huge.txt line 2 holds a value longer than 64 KB."});
    EXPECT_TRUE(w->prefix_text()->text().isEmpty());
    rec.messages.clear();
    // 60 KB is 61440 characters, under the limit of 65536, while the value above was a full
    // megabyte.
    const std::string big(60 * 1024, 'x');
    // Gives a colour index of 99, a font index of -3, six flags where four exist, fifteen cells
    // where a row has eleven, and letters for an index. The rest of the line must still load.
    qvtest::write_file(dir.file("bad.txt"), "variable_data\ntext_color_picker~99|font_name~-3|odd_even~1,0,0,0,1,1|"
                                            "variable_box~Text^1^2^3^4^5^6^7^9^9^10^11^12^13^14|prefix_text~" +
                                                big + "|stroke_color_picker~abc\n");
    load(dir.file("bad.txt"));
    EXPECT_EQ(text_of(w->font_name()), "OpenSans-Regular");
    EXPECT_TRUE(w->odd_even(0)->isChecked());
    EXPECT_FALSE(w->prefix_text()->text().isEmpty());
    ASSERT_EQ(w->row_count(), 1);
    // The first eleven cells are kept and the four beyond them dropped: column 8 receives "9" and
    // column 10 receives "10".
    EXPECT_EQ(w->cell(0, 8), "9");
    EXPECT_EQ(w->cell(0, 10), "10");
    // Showing this row means reading font 9 from a list of eight and a colour cell without its
    // commas. The clicks must get through both.
    w->variable_box_CellClick(0, 0);
    w->variable_box_CellClick(0, 8);
}

TEST_F(VariableDataSettings, AFailedSaveKeepsTheOldFile)
{
    // A folder with the chosen name makes the save fail on a real file system, without a stub.
    std::filesystem::create_directory(dir.file("folder.txt"));
    rec.save_results.push_back(dir.file("folder.txt"));
    w->save_settings()->click();
    ASSERT_EQ(rec.messages.size(), 1u);
    // rfind with position 0 tests only the start of the message, because the error number after it
    // depends on the platform.
    EXPECT_EQ(rec.messages[0].rfind("Unable to save " + dir.file("folder.txt") + "\nI/O Error Code : ", 0), 0u);

    // Replaces the rename step alone and inherits the rest, so the save gets as far as putting the
    // new file in place before it fails with 13.
    struct failing_rename final : qv::file_writing {
        int rename(const std::string&, const std::string&) override { return 13; }
    } fail;
    qv::file_writing* previous = qv::set_file_writing(&fail);
    qvtest::write_file(dir.file("old.txt"), "old");
    rec.save_results.push_back(dir.file("old.txt"));
    w->save_settings()->click();
    // The previous writer is restored before the checks, as the stub is a local object and must
    // not stay installed after the test ends.
    qv::set_file_writing(previous);
    EXPECT_EQ(rec.messages.back(), "Unable to save " + dir.file("old.txt") + "\nI/O Error Code : 13");
    EXPECT_EQ(qvtest::read_file(dir.file("old.txt")), "old");
}

} // namespace
