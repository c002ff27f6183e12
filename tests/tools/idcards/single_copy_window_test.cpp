// The ID-card window, offscreen: its start state in each unit, the mark
// font's metrics, its field rules as sequences of clicks and typing, the
// presets, the job description editor and its own unit change.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <map>
#include <ostream>

#include "../../ui/modal_answer.h"
#include "pdf/settings.h"
#include "support/qt/clipped_captions.h"
#include "support/recording_dialogs.h"
#include "tools/idcards/single_copy_window.h"
#include "ui/action_button.h"
#include "ui/color_picker.h"
#include "ui/get_input.h"
#include "ui/length_field.h"
#include "ui/link_label.h"

namespace {

using qv::single_copy_window;

// Objects waiting on deleteLater are normally destroyed by a running event loop, and these tests
// run none of their own. A null receiver makes this cover waiting objects throughout the thread.
void flush_deletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

std::string text(const QLineEdit* field) { return field->text().toStdString(); }

// Must run before open(), since the window fills its popups and loads the first stored sheet while
// opening.
void store_presets()
{
    auto& s = qv::settings();
    s.sheet_preset_names = {"SRA3", "Bare"};
    // Names and records pair up by index, and a record is a run of name:key:value entries parted
    // by carriage returns. The differences matter to the tests: SRA3 carries a unit entry and an
    // empty bleed, Bare has an empty bleed but no unit entry.
    s.sheet_preset_records = {"SRA3:type:sheet\rSRA3:pref_unit:mm\rSRA3:sh_wd:320\rSRA3:sh_ht:450\r"
                              "SRA3:prt_wd:310\rSRA3:prt_ht:440\rSRA3:bleed:\rSRA3:cut_mark_color:Red",
                              "Bare:type:sheet\rBare:sh_wd:200\rBare:bleed:"};
    s.plate_preset_names = {"GTO"};
    s.plate_preset_records = {"GTO:type:plate\rGTO:pref_unit:mm\rGTO:pl_wd:1030\rGTO:pl_ht:790\rGTO:pl_o:10"};
}

// The tests open the window themselves, because unit and presets have to be in the shared settings
// beforehand.
class IdCardWindow : public testing::Test {
protected:
    // The settings are shared by the whole process, so they are reset first to drop what an
    // earlier test left there.
    IdCardWindow()
    {
        qv::reset_settings();
        qv::settings().pref_unit = "mm";
        qv::settings().copyright_text = "notice";
    }
    // The windows are closed and destroyed before the settings are reset, so none outlives the
    // settings it was opened with. The dialog recorder is a member and is still in place while
    // they close.
    ~IdCardWindow() override
    {
        QApplication::closeAllWindows();
        flush_deletes();
        qv::reset_settings();
    }

    // The cast also checks that the name "single_copy" yields this window type. Tests need not
    // delete the result: the fixture's destructor closes what is still open.
    single_copy_window* open()
    {
        auto* window = dynamic_cast<single_copy_window*>(qv::make_tool_window("single_copy"));
        EXPECT_NE(window, nullptr);
        window->show();
        return window;
    }

    qvtest::recording_dialogs rec;
};

// ---- Opening.

struct start_case {
    const char* unit;
    bool stored;
    const char* sh_wd;
    // The s, t and w margins joined by slashes, as the fields show them.
    const char* opa_margins;
};

TEST_F(IdCardWindow, StartState)
{
    // The design lengths are in mm and are converted with two decimals: 320 / 25.4 gives 12.60 and
    // 13.5 / 25.4 gives 0.53. In mm the margins keep their short texts, such as 3 rather than
    // 3.00.
    const start_case cases[] = {
        {"mm", false, "320.00", "3/13.5/2"},
        {"in", false, "12.60", "0.12/0.53/0.08"},
        {"cm", false, "32.00", "0.30/1.35/0.20"},
        {"mm", true, "320.00", "3/13.5/2"},
    };
    for (const start_case& c : cases) {
        SCOPED_TRACE(std::string(c.unit) + (c.stored ? " with stored presets" : ""));
        qv::reset_settings();
        qv::settings().pref_unit = c.unit;
        qv::settings().copyright_text = "notice";
        if (c.stored)
            store_presets();
        single_copy_window* w = open();
        EXPECT_EQ(w->windowTitle(), "Impose ID Cards");
        EXPECT_EQ(w->client()->size(), QSize(900, 600));
        EXPECT_EQ(w->TabPanel1()->tabText(0), "IMPOSE ID CARDS");
        EXPECT_EQ(w->copyright_label()->text(), "notice");
        EXPECT_EQ(w->action_button()->text(), "Impose ID Cards");
        EXPECT_TRUE(w->action_button()->acceptDrops());

        // Custom comes first in the popup and the stored names follow, so two presets make three
        // entries. With presets stored the window opens on index 1, SRA3.
        EXPECT_EQ(w->set_names()->count(), c.stored ? 3 : 1);
        EXPECT_EQ(w->set_names()->currentText(), c.stored ? "SRA3" : "Custom");
        // Auto is open to the Custom sheet and locked while a stored sheet is selected.
        EXPECT_EQ(w->auto_()->isEnabled(), !c.stored);
        EXPECT_FALSE(w->auto_()->isChecked());
        EXPECT_EQ(text(w->sh_wd()), c.sh_wd);
        // SRA3 stores the colour by name, and Red arrives in the field as "0 1 1 0". Without
        // presets the design value stays.
        EXPECT_EQ(text(w->cut_mark_color()), c.stored ? "0 1 1 0" : "0 0 0 1");
        EXPECT_EQ(w->focusWidget(), w->sh_wd());
        // The width is selected as well as focused, so the first typed digit replaces it.
        EXPECT_EQ(w->sh_wd()->selectedText(), w->sh_wd()->text());
        for (const QLineEdit* field : std::initializer_list<const QLineEdit*>{
                 w->xg(), w->yg(), w->rows(), w->columns(), w->left_margin(), w->top_margin(), w->layout()})
            EXPECT_EQ(text(field), "") << field->objectName().toStdString();
        EXPECT_EQ(text(w->s_margin()) + "/" + text(w->t_margin()) + "/" + text(w->w_margin()), c.opa_margins);
        EXPECT_EQ(text(w->job_color()), "None");
        EXPECT_EQ(w->job_color_picker()->count(), 10);
        EXPECT_EQ(w->cut_color_picker()->count(), 10);
        EXPECT_EQ(w->plate_names()->currentText(), "None");
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(w->unit_label(i)->text(), c.unit) << i;

        EXPECT_TRUE(w->duplex()->isChecked());
        // Duplex is ticked by design, so ticking it again at opening runs no rule:
        // Cut & Stack keeps its design state, ticked and enabled.
        EXPECT_TRUE(w->cut_stack()->isChecked());
        EXPECT_TRUE(w->cut_stack()->isEnabled());
        EXPECT_TRUE(w->hor_ver(0)->isChecked());
        EXPECT_FALSE(w->repeat()->isChecked());
        EXPECT_TRUE(w->auto_rotate()->isChecked());
        EXPECT_TRUE(w->cut_marks()->isChecked());
        EXPECT_FALSE(w->inner()->isChecked());
        EXPECT_TRUE(w->inner()->isEnabled());
        EXPECT_FALSE(w->pdf_file()->isEnabled());
        // The element type is spelled out because line edits and check boxes have different
        // pointer types, from which a braced list could not deduce a common one. These controls
        // are locked as no plate is chosen.
        for (QWidget* locked : std::initializer_list<QWidget*>{w->plate_desc(), w->plate_desc_size(), w->side_lay(),
                                                              w->sheet_outline()})
            EXPECT_FALSE(locked->isEnabled()) << locked->objectName().toStdString();
        EXPECT_FALSE(w->side_lay()->isChecked());
        EXPECT_FALSE(w->r_mark()->isChecked());

        for (QWidget* shown : std::initializer_list<QWidget*>{w->opa(), w->s_margin(), w->t_margin(), w->w_margin(),
                                                             w->unit_label(6), w->unit_label(8), w->Label36(),
                                                             w->layout(), w->dir_label(), w->hor_ver(1), w->Label40()})
            EXPECT_FALSE(shown->isHidden()) << shown->objectName().toStdString();
        // isHidden reads a control's own state, whereas isVisible would also depend on its
        // parents.
        for (QWidget* hidden : std::initializer_list<QWidget*>{
                 w->action_button()->progress(), w->auto_(), w->fit_page(), w->plate_names(), w->rows(),
                 w->left_margin(), w->unit_label(5), w->page_wise(), w->cut_stack(), w->cut_mark_color(),
                 w->side_lay(), w->job_color_picker(), w->job_color(), w->plate_desc(), w->unit()})
            EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
        // Qt takes a single ampersand in a button text as a shortcut mark; the doubled one is
        // drawn as one ampersand.
        EXPECT_EQ(w->cut_stack()->text(), "Cut && Stack");
        EXPECT_EQ(qvtest::clipped_captions(w), std::vector<std::string>{});
        EXPECT_TRUE(rec.messages.empty());
        w->close();
        flush_deletes();
        // Checked once the window is gone, so that a change made while closing would be caught
        // too.
        EXPECT_EQ(qv::settings().pref_unit, c.unit);
    }
}

// The first window is destroyed before the second opens, so metrics that were loaded for the first
// opening alone would leave the second without them.
TEST_F(IdCardWindow, MarkFontMetricsAreReadAtEveryOpening)
{
    for (int opening = 0; opening < 2; ++opening) {
        single_copy_window* w = open();
        const qv::font_metrics& m = w->mark_font();
        EXPECT_EQ(m.first_char, 0);
        // This has to stop the test on failure, since the checks below index up to code 32. As the
        // first character is 0, a code is its own index.
        ASSERT_EQ(m.widths.size(), 256u);
        // The control codes share one width of 600; the space at 32 is the first with its own,
        // 260.
        for (int code = 0; code < 32; ++code)
            EXPECT_EQ(m.widths[static_cast<std::size_t>(code)], 600) << code;
        EXPECT_EQ(m.widths[32], 260);
        EXPECT_EQ(m.ascent, 1069);
        EXPECT_EQ(m.descent, 293);
        w->close();
        flush_deletes();
    }
}

// ---- Field rules.

std::string box_state(const QAbstractButton* box)
{
    // Three letters: ticked or unticked, enabled or disabled, hidden or visible. A box that is
    // ticked, locked and out of sight reads "tDH".
    return std::string(box->isChecked() ? "t" : "u") + (box->isEnabled() ? "E" : "D") + (box->isHidden() ? "H" : "V");
}

// Flattens the window into named texts, so that a table row can list the parts it cares about and
// a failure prints readable values. The keys are the ones the rows use in their expected maps.
std::map<std::string, std::string> rule_state(const single_copy_window& w, const qvtest::recording_dialogs& rec)
{
    std::string messages;
    // Each message ends in a semicolon, so an expected text needs one too, and no messages give an
    // empty text.
    for (const std::string& m : rec.messages)
        messages += m + ";";
    // The label decides whether the direction counts as shown, and both radios must agree with it.
    // If one does not, extra words enter the text and it matches no row.
    const bool direction_shown = !w.dir_label()->isHidden();
    std::string direction = direction_shown ? "shown" : "hidden";
    if (w.hor_ver(0)->isHidden() == direction_shown || w.hor_ver(1)->isHidden() == direction_shown)
        direction += ", radios apart";
    direction += w.hor_ver(0)->isChecked() ? " Horizontal" : " Vertical";
    std::string sizes = text(w.sh_wd()) + "/" + text(w.sh_ht()) + "/" + text(w.prt_wd()) + "/" + text(w.prt_ht());
    // The first and last of the four size fields stand for the group: if either is disabled the
    // text ends in " locked".
    sizes += w.sh_wd()->isEnabled() && w.prt_ht()->isEnabled() ? "" : " locked";
    return {{"inner", box_state(w.inner())},
            {"cut_stack", box_state(w.cut_stack())},
            {"page_wise", box_state(w.page_wise())},
            {"direction", direction},
            {"sizes", sizes},
            {"auto", box_state(w.auto_())},
            {"fit_page", box_state(w.fit_page())},
            {"rotate", box_state(w.auto_rotate()) + " " + w.auto_rotate()->text().toStdString()},
            {"grid", text(w.rows()) + "x" + text(w.columns())},
            {"sheet", w.set_names()->currentText().toStdString()},
            {"plate", w.plate_label()->text().toStdString()},
            {"messages", messages}};
}

// A step without an equals sign clicks the button of that object name, except "switch", which
// stands for BevelButton1. A step with one sets a popup by index, for "sheet" and "plate", or
// types into the field so named.
struct rule_case {
    const char* what;
    std::vector<std::string> steps;
    std::map<std::string, std::string> expected; // only these parts of the state are checked
};

void PrintTo(const rule_case& c, std::ostream* os) { *os << c.what; }

// The base fixture is already a testing::Test, so the parameter comes in through the interface
// class. TestWithParam would add a second Test base.
class IdCardWindowRules : public IdCardWindow, public testing::WithParamInterface<rule_case> {};

// Steps start from the opened window with presets stored: SRA3 selected, duplex and cut marks
// ticked. A first "duplex" or "cut_marks" step therefore unticks. Rows that use Auto choose sheet
// 0 first, because Auto is locked under a stored sheet.
const rule_case rule_cases[] = {
    {"unticking duplex hides the direction, selects Horizontal and frees Cut & Stack",
     {"hor_ver1", "duplex"}, {{"direction", "hidden Horizontal"}, {"cut_stack", "tEH"}}},
    {"ticking duplex again locks Cut & Stack ticked", {"duplex", "cut_stack", "duplex"},
     {{"direction", "shown Horizontal"}, {"cut_stack", "tDH"}}},
    {"repeat shows Page Wise; unticking repeat unticks and hides it", {"repeat", "page_wise"},
     {{"page_wise", "tEV"}}},
    {"unticking repeat unticks and hides Page Wise", {"repeat", "page_wise", "repeat"}, {{"page_wise", "uEH"}}},
    {"a manual layout ticks and locks the inner marks", {"layout=1 1 0", "cut_marks", "cut_marks"},
     {{"inner", "tDV"}}},
    {"emptying the layout unticks and frees them", {"inner", "layout=1", "layout="}, {{"inner", "uEV"}}},
    {"cut marks off lock the inner marks unticked, whatever the layout", {"inner", "cut_marks", "layout=1"},
     {{"inner", "uDV"}}},
    {"cut marks on again with no layout free them unticked", {"inner", "cut_marks", "cut_marks"},
     {{"inner", "uEV"}}},
    // The shared sizing rules, as this window binds them.
    {"rows and columns then Auto: four locked Auto fields", {"sheet=0", "rows=4", "columns=5", "auto"},
     {{"sizes", "Auto/Auto/Auto/Auto locked"}, {"auto", "tEH"}, {"rotate", "uEV Rotate"}, {"messages", ""}}},
    {"Auto with an empty grid: refused, the first stored sheet loaded, Auto locked", {"sheet=0", "auto"},
     {{"sizes", "320.00/450.00/310.00/440.00"}, {"sheet", "SRA3"}, {"auto", "uDH"},
      {"messages", "Rows and Columns should be more than 0;"}}},
    {"Fit to Page with both counts 0 is refused", {"fit_page"},
     {{"fit_page", "uEH"}, {"messages", "Specify only rows or columns;"}}},
    {"Fit to Page with rows -2 is accepted", {"rows=-2", "fit_page"}, {{"fit_page", "tEH"}, {"messages", ""}}},
    {"Switch twice gives the four texts back", {"rows=3", "switch", "switch"},
     {{"sizes", "320.00/450.00/310.00/440.00"}, {"grid", "3x"}}},
    {"a chosen plate shows its size and turns its marks on", {"plate=1"}, {{"plate", "1030.00x790.00"}}},
};

// Plays the row's steps in order on one window and compares the state once, at the end.
TEST_P(IdCardWindowRules, StepsLeaveTheControlsInStep)
{
    const rule_case& c = GetParam();
    store_presets();
    single_copy_window* w = open();
    for (const std::string& step : c.steps) {
        const auto equals = step.find('=');
        if (equals == std::string::npos && step == "switch") {
            w->BevelButton1()->click();
        } else if (equals == std::string::npos) {
            auto* box = w->findChild<QAbstractButton*>(QString::fromStdString(step));
            ASSERT_NE(box, nullptr) << step;
            // A click on a disabled button does nothing, so the locks hold here as they do for a
            // user. A hidden button still takes the click, so steps need not switch tabs.
            box->click();
        } else {
            const std::string name = step.substr(0, equals);
            // The value is whatever follows the first equals sign, so "layout=" empties the field.
            const QString value = QString::fromStdString(step.substr(equals + 1));
            if (name == "sheet")
                w->set_names()->setCurrentIndex(value.toInt());
            else if (name == "plate")
                w->plate_names()->setCurrentIndex(value.toInt());
            else
                w->findChild<QLineEdit*>(QString::fromStdString(name))->setText(value);
        }
    }
    const auto state = rule_state(*w, rec);
    // Parts the row leaves out are not compared. A misspelt part name makes at() throw, so it
    // cannot pass unnoticed.
    for (const auto& [part, value] : c.expected)
        EXPECT_EQ(state.at(part), value) << part;
}

INSTANTIATE_TEST_SUITE_P(Table, IdCardWindowRules, testing::ValuesIn(rule_cases));

TEST_F(IdCardWindow, APlateChoiceTurnsItsMarksOnAndNoneOffAgain)
{
    store_presets();
    single_copy_window* w = open();
    // Auto rotate is ticked at opening; unticking it shows that choosing a plate ticks it again.
    w->auto_rotate()->setChecked(false);
    w->plate_names()->setCurrentIndex(1);
    EXPECT_DOUBLE_EQ(w->presets().pl_x, 1030);
    EXPECT_DOUBLE_EQ(w->presets().pl_o, 10);
    // Two of the three letters are compared, leaving out whether the box is on the tab in view.
    for (const QCheckBox* box : {w->r_mark(), w->side_lay(), w->sheet_outline(), w->auto_rotate()})
        EXPECT_EQ(box_state(box).substr(0, 2), "tE") << box->objectName().toStdString();
    EXPECT_TRUE(w->plate_desc()->isEnabled());
    w->plate_desc()->setText("GTO front");
    w->plate_names()->setCurrentIndex(0);
    EXPECT_EQ(w->plate_label()->text(), "");
    EXPECT_EQ(text(w->plate_desc()), "");
    EXPECT_FALSE(w->plate_desc()->isEnabled());
    EXPECT_EQ(box_state(w->side_lay()), "uDH");
    // Going back to None clears the label and the description, but the size of the last plate
    // stays in the presets. Code that reads it has to look at the plate choice as well.
    EXPECT_DOUBLE_EQ(w->presets().pl_x, 1030);
}

// ---- Presets in another unit.

TEST_F(IdCardWindow, PresetsLoadInTheWindowsUnit)
{
    // Set before opening, because the window takes its unit from the shared settings at that
    // point.
    qv::settings().pref_unit = "in";
    store_presets();
    single_copy_window* w = open();
    // SRA3 says it is in mm, so its 320 is divided by 25.4.
    EXPECT_EQ(text(w->sh_wd()), "12.60");
    EXPECT_EQ(text(w->bleed()), ""); // an empty bleed with a unit line
    w->set_names()->setCurrentIndex(2);
    EXPECT_EQ(text(w->sh_wd()), "200.00"); // no unit line: taken as already in inches
    // The same empty bleed becomes 0 when the record has no unit entry.
    EXPECT_EQ(text(w->bleed()), "0");
    w->set_names()->setCurrentIndex(0);
    // Custom brings back its own sizes rather than keeping those of the last preset. SRA3's print
    // height of 440 mm would read 17.32 here, so 17.72 cannot come from it.
    EXPECT_EQ(text(w->sh_wd()) + "/" + text(w->prt_ht()) + "/" + text(w->bleed_length()), "12.60/17.72/0.04");
    EXPECT_TRUE(w->auto_()->isEnabled());
}

// The window holds a unit of its own once the popup is used. Lengths typed or loaded later follow
// that unit, while the shared one stays at mm.
TEST_F(IdCardWindow, TheUnitPopupConvertsTheWindowAndLeavesTheSharedUnit)
{
    store_presets();
    single_copy_window* w = open();
    w->plate_names()->setCurrentIndex(1);
    w->xg()->setText("25.4");
    w->unit()->setCurrentIndex(2); // "in"
    // The popup falls back to its first entry after a choice; the unit in force is read from the
    // labels.
    EXPECT_EQ(w->unit()->currentIndex(), 0);
    EXPECT_EQ(qv::settings().pref_unit, "mm");
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(w->unit_label(i)->text(), "in") << i;
    // 25.4 mm becomes 1.00, and an empty field stays empty instead of turning into a zero.
    EXPECT_EQ(text(w->sh_wd()) + "/" + text(w->xg()) + "/" + text(w->yg()), "12.60/1.00/");
    EXPECT_EQ(text(w->left_margin()), "");
    EXPECT_EQ(text(w->s_margin()), "0.12");
    // The plate size is converted along with the fields and kept rounded to two decimals: 1030 /
    // 25.4 is 40.551, stored as 40.55.
    EXPECT_DOUBLE_EQ(w->presets().pl_x, 40.55);
    // A length typed with a unit word now arrives in the window's unit.
    w->bleed()->setText("2.54cm");
    EXPECT_EQ(text(w->bleed()), "1.00");
    // So does a preset chosen afterwards.
    w->set_names()->setCurrentIndex(1);
    // SRA3's 310 mm over 25.4 gives 12.20, although the shared unit is still mm.
    EXPECT_EQ(text(w->prt_wd()), "12.20");
    // Auto keeps its word.
    w->set_names()->setCurrentIndex(0);
    // Auto refuses an empty grid, so both counts are filled in before the click.
    w->rows()->setText("2");
    w->columns()->setText("2");
    w->auto_()->click();
    w->unit()->setCurrentIndex(3); // "cm"
    EXPECT_EQ(text(w->sh_wd()), "Auto");
    // The second change starts from the window's inches, so 1.00 becomes 2.54. Taking the value as
    // mm, the shared unit, would give 0.10.
    EXPECT_EQ(text(w->xg()), "2.54");
}

// ---- The job description.

TEST_F(IdCardWindow, JobDescriptionIsEditedInTheTextDialog)
{
    single_copy_window* w = open();
    w->job_desc()->setText("[filename] [pageof]");
    // The answer is set up before the press, because the modal dialog holds up the calling code
    // until it is closed. The bracketed words reach the editor as typed, not filled in.
    qvtest::answer_modal<qv::get_input>([](qv::get_input& dialog) {
        EXPECT_EQ(dialog.text_area()->toPlainText(), "[filename] [pageof]");
        dialog.text_area()->setPlainText("Cards [date]");
        dialog.ok_button()->click();
    });
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // Sending the event straight to the label takes the same way as a real click. It returns after
    // the dialog has closed, so the field can be checked at once.
    QApplication::sendEvent(w->Label40(), &press);
    EXPECT_EQ(text(w->job_desc()), "Cards [date]");

    qvtest::answer_modal<qv::get_input>([](qv::get_input& dialog) {
        dialog.text_area()->setPlainText("thrown away");
        dialog.cancel_button()->click();
    });
    // The handler is called directly this time, so its return value can be checked too. Cancel
    // drops the edited text and the field keeps what the first dialog stored.
    EXPECT_FALSE(w->Label40_MouseDown());
    EXPECT_EQ(text(w->job_desc()), "Cards [date]");
}

} // namespace
