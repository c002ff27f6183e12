// The multiple-up window, offscreen: its start state, the interlocks of the
// printing methods as the user clicks them, the sheet presets and the job
// description editor.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "../../ui/modal_answer.h"
#include "pdf/settings.h"
#include "support/qt/clipped_captions.h"
#include "support/recording_dialogs.h"
#include "tools/multiup/ups_window.h"
#include "ui/action_button.h"
#include "ui/color_picker.h"
#include "ui/get_input.h"
#include "ui/length_field.h"
#include "ui/link_label.h"

namespace {

using qv::ups_window;

// Closing a window can only queue its deletion, and no event loop runs between the steps of a test
// to carry it out. Sending the posted events of this one type, with a null receiver meaning every
// object, destroys such windows at once.
void flush_deletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Takes any field derived from QLineEdit, length fields included, and gives its text as UTF-8, so
// expectations compare with plain literals and print readably.
std::string text(const QLineEdit* field) { return field->text().toStdString(); }

// Every test starts from reset settings in millimetres and gathers dialog messages in rec. As a
// member, rec is built before the constructor's body and destroyed after the destructor's, so it
// still listens while the windows close.
class MultiUpWindow : public testing::Test {
protected:
    // The reset has to come first, or it would wipe the two values set after it. Tests that need
    // another unit overwrite pref_unit before they call open().
    MultiUpWindow()
    {
        qv::reset_settings();
        qv::settings().pref_unit = "mm";
        qv::settings().copyright_text = "notice";
    }
    // The order matters: windows are closed, then their queued deletions carried out, and only
    // then are the settings reset, so that no closed window is still waiting for deletion when its
    // settings change.
    ~MultiUpWindow() override
    {
        QApplication::closeAllWindows();
        flush_deletes();
        qv::reset_settings();
    }

    // The unit and the stored presets are taken up while the window opens, so a test must put them
    // into the settings before this call. The caller does not delete the returned window; the
    // fixture's destructor closes whatever is still open.
    ups_window* open()
    {
        auto* window = dynamic_cast<ups_window*>(qv::make_tool_window("ups"));
        EXPECT_NE(window, nullptr);
        window->show();
        return window;
    }

    qvtest::recording_dialogs rec;
};

// ---- Opening.

TEST_F(MultiUpWindow, StartState)
{
    // Replaces the fixture's millimetres before opening; the unit labels checked further down must
    // then all read "in".
    qv::settings().pref_unit = "in";
    ups_window* w = open();
    EXPECT_EQ(w->windowTitle(), "IMPOSE");
    EXPECT_EQ(w->client()->size(), QSize(900, 600));
    EXPECT_EQ(w->TabPanel1()->count(), 1);
    EXPECT_EQ(w->TabPanel1()->tabText(0), "IMPOSE");
    EXPECT_EQ(w->copyright_label()->text(), "notice");
    EXPECT_EQ(w->action_button()->text(), "Impose Pages");
    EXPECT_TRUE(w->action_button()->acceptDrops());
    EXPECT_FALSE(w->pdf_file()->isEnabled());

    // The design texts "0" of the gutters give way to empty fields.
    for (const QLineEdit* field : std::initializer_list<const QLineEdit*>{w->xg(), w->yg(), w->rows(), w->columns()})
        EXPECT_EQ(text(field), "") << field->objectName().toStdString();
    // The fold fields keep their "0", unlike the gutters above, and a run receives that "0" as it
    // stands.
    EXPECT_EQ(text(w->fold_h()), "0");
    EXPECT_EQ(text(w->fold_v()), "0");
    EXPECT_FALSE(w->back_side()->isChecked());
    EXPECT_FALSE(w->back_side()->isEnabled());
    EXPECT_TRUE(w->auto_rotate()->isChecked());
    EXPECT_FALSE(w->opa()->isChecked());

    // isHidden() asks whether the control itself was hidden, whereas isVisible() would also depend
    // on its parents, such as a tab page not on show. Hidden controls still matter, because
    // current_settings() hands their values to the run.
    for (QWidget* hidden : std::initializer_list<QWidget*>{
             w->orientation(), w->cm_label(), w->c_margin(), w->unit_label(6), w->fill_blanks(),
             w->action_button()->progress(), w->opa(), w->s_margin(), w->t_margin(), w->w_margin(), w->rows(),
             w->columns(), w->auto_(), w->fit_page(), w->unit(), w->plate_names(), w->Label37(),
             w->cut_mark_color(), w->centre_page(), w->side_lay()})
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
    for (QWidget* shown : std::initializer_list<QWidget*>{w->mixed(), w->back_side(), w->head(), w->turn(), w->tumble(),
                                                         w->front_back(), w->sheet_centre(), w->plate_desc(),
                                                         w->job_desc(), w->Label38()})
        EXPECT_FALSE(shown->isHidden()) << shown->objectName().toStdString();
    // All ten labels carry the unit, number 6 included, which is hidden until work and turn or
    // tumble shows its centre margin.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(w->unit_label(i)->text(), "in") << i;

    // Qt shows a doubled ampersand as one; a single one would underline the next letter instead.
    EXPECT_EQ(w->turn()->text(), "Work && Turn");
    EXPECT_EQ(w->tumble()->text(), "Work && Tumble");
    EXPECT_EQ(w->front_back()->text(), "Front && Back");

    EXPECT_EQ(qvtest::clipped_captions(w), std::vector<std::string>{});
    EXPECT_TRUE(rec.messages.empty());
}

// The second pass shows that the metrics do not depend on something the first opening used up. The
// first window is closed and destroyed before the next one opens, so the two never share the test.
TEST_F(MultiUpWindow, MarkFontMetricsAreReadAtEveryOpening)
{
    for (int opening = 0; opening < 2; ++opening) {
        ups_window* w = open();
        const qv::font_metrics& m = w->mark_font();
        EXPECT_EQ(m.first_char, 0);
        // Stops the test here if the table is short, since the indexing below would run past its
        // end. With first_char at 0 and 256 widths the index is the character code itself: 32 is
        // the space and 65 is "A".
        ASSERT_EQ(m.widths.size(), 256u);
        EXPECT_EQ(m.widths[32], 260);
        EXPECT_EQ(m.widths[65], 690);
        EXPECT_EQ(m.ascent, 1069);
        EXPECT_EQ(m.descent, 293);
        w->close();
        flush_deletes();
    }
}

// ---- The printing methods.

// The state of the method boxes: per box "t"/"u" (ticked or not) and "E"/"D"
// (enabled or not), in the order mixed, back_side, head, turn, tumble,
// auto_rotate, front_back; then the work-and-turn controls.
std::string method_state(const ups_window& w)
{
    // Each box adds two letters and a space, so a ticked and locked box reads "tD ". The order of
    // this list fixes the order of every expected string in the table below, and changing one
    // means changing the other.
    std::string state;
    for (const QCheckBox* box : {w.mixed(), w.back_side(), w.head(), w.turn(), w.tumble(), w.auto_rotate(),
                                 w.front_back()}) {
        state += box->isChecked() ? 't' : 'u';
        state += box->isEnabled() ? "E " : "D ";
    }
    const std::initializer_list<const QWidget*> group = {w.orientation(), w.cm_label(), w.c_margin(),
                                                         w.cmb_label(), w.unit_label(6), w.fill_blanks()};
    // The orientation box serves as the reference for the whole group. If one of the others
    // differs from it, the function returns a sentence that no expected state contains, so the
    // test fails with the reason in its output.
    const bool shown = !w.orientation()->isHidden();
    for (const QWidget* control : group)
        if (control->isHidden() == shown)
            return state + "| the work-and-turn controls are not shown together";
    state += shown ? "| shown" : "| hidden";
    state += " c_margin=\"" + text(w.c_margin()) + "\"";
    // The centre mark box gets its own H or V because it does not follow the group: it is visible
    // when the window opens in step and repeat, but hidden after turn or tumble has been unticked.
    state += std::string(" centre=") + (w.sheet_centre()->isChecked() ? 't' : 'u') +
             (w.sheet_centre()->isHidden() ? "H" : "V");
    state += std::string(" orientation=") + (w.orientation()->isChecked() ? 't' : 'u');
    state += std::string(" fill=") + (w.fill_blanks()->isChecked() ? 't' : 'u');
    return state;
}

// The clicks are carried out in order on a freshly opened window, and the outcome is compared as
// one string from method_state(). The description only names the case in the test output.
struct click_case {
    const char* what;
    std::vector<std::string> clicks; // box names; "c_margin=5" types into the centre margin
    std::string state;
};

// GoogleTest finds this overload through the namespace of click_case, so it must stay beside the
// type. Without it a failure would print the raw bytes of the struct.
void PrintTo(const click_case& c, std::ostream* os) { *os << c.what; }

class MultiUpWindowInterlocks : public MultiUpWindow, public testing::WithParamInterface<click_case> {};

// The centre margin keeps its design text "0" until work and turn or tumble empties it.
const std::string step_and_repeat = "uE uD uE uE uE tE uE | hidden c_margin=\"0\" centre=uV orientation=u fill=u";
// Differs from the opening state in two places: the centre margin stays empty instead of returning
// to "0", and the centre mark box is hidden. Unticking turn or tumble therefore does not restore
// the window exactly.
const std::string back_to_step_and_repeat = "uE uD uE uE uE tE uE | hidden c_margin=\"\" centre=uH orientation=u fill=u";

// The rows copy the two strings above while the program starts, and globals of one source file are
// built in the order they are written, so the table must stay below them. Repeated names toggle:
// back_side clicked three times under mixed goes ticked, unticked, ticked, and ends as "tE".
const click_case click_cases[] = {
    {"the window opens in step and repeat", {}, step_and_repeat},
    {"mixed layout locks the other methods and frees the back side", {"mixed"},
     "tE uE uD uD uD uD uD | hidden c_margin=\"0\" centre=uV orientation=u fill=u"},
    {"the back side is free while mixed is ticked", {"mixed", "back_side", "back_side", "back_side"},
     "tE tE uD uD uD uD uD | hidden c_margin=\"0\" centre=uV orientation=u fill=u"},
    {"unticking mixed unticks and locks the back side", {"mixed", "back_side", "mixed"}, step_and_repeat},
    {"unticking mixed ticks a rotation the user had unticked", {"auto_rotate", "mixed", "mixed"}, step_and_repeat},
    {"head to head keeps rotation and front-and-back as they were", {"auto_rotate", "front_back", "head"},
     "uD uD tE uD uD uE tE | hidden c_margin=\"0\" centre=uV orientation=u fill=u"},
    {"unticking head to head frees the methods again", {"head", "head"}, step_and_repeat},
    {"work and turn shows its controls, ticks the centre mark and locks front-and-back", {"turn"},
     "uD uD uD tE uE uD tD | shown c_margin=\"\" centre=tV orientation=u fill=u"},
    {"work and tumble likewise", {"tumble"},
     "uD uD uD uE tE uD tD | shown c_margin=\"\" centre=tV orientation=u fill=u"},
    {"tumble after turn empties the centre margin and ticks the centre mark again",
     {"turn", "c_margin=5", "sheet_centre", "tumble"},
     "uD uD uD uE tE uD tD | shown c_margin=\"\" centre=tV orientation=u fill=u"},
    {"unticking turn returns to step and repeat and hides its controls", {"turn", "turn"}, back_to_step_and_repeat},
    {"turn and tumble keep orientation and fill blanks while hidden",
     {"turn", "orientation", "fill_blanks", "turn", "tumble"},
     "uD uD uD uE tE uD tD | shown c_margin=\"\" centre=tV orientation=t fill=t"},
    {"unticking tumble after turn then tumble", {"turn", "tumble", "tumble"}, back_to_step_and_repeat},
    {"a locked box takes no click", {"mixed", "turn", "head", "tumble"},
     "tE uE uD uD uD uD uD | hidden c_margin=\"0\" centre=uV orientation=u fill=u"},
};

TEST_P(MultiUpWindowInterlocks, ClicksKeepTheMethodsConsistent)
{
    const click_case& c = GetParam();
    ups_window* w = open();
    for (const std::string& click : c.clicks) {
        // Typing into the margin is no click and has no check box to find, so this entry is
        // handled before the lookup, which would otherwise return null and fail the test.
        if (click == "c_margin=5") {
            w->c_margin()->setText("5");
            continue;
        }
        // The table's names are looked up as Qt object names, so renaming a control in the window
        // breaks the rows that use it. The assertion turns a missing name into a failure instead
        // of a null access.
        auto* box = w->findChild<QCheckBox*>(QString::fromStdString(click));
        ASSERT_NE(box, nullptr) << click;
        // click() acts as the user would: it runs the handlers and does nothing on a disabled box.
        // The locked-box row relies on this, which setChecked() would defeat by changing the box
        // regardless.
        box->click();
    }
    EXPECT_EQ(method_state(*w), c.state);
    EXPECT_TRUE(rec.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, MultiUpWindowInterlocks, testing::ValuesIn(click_cases));

// The window opens with a 320 x 475 sheet and a 315 x 450 print area. "Auto" and an empty text are
// put in first, to show that the switch moves texts as they stand, whether or not they are
// numbers.
TEST_F(MultiUpWindow, SwitchExchangesTheSizesAndSelectsTheSheetWidth)
{
    ups_window* w = open();
    w->sh_ht()->setText("Auto");
    w->prt_wd()->setText("");
    w->do_switch();
    EXPECT_EQ(text(w->sh_wd()) + "/" + text(w->sh_ht()) + "/" + text(w->prt_wd()) + "/" + text(w->prt_ht()),
              "Auto/320.00/450.00/");
    // focusWidget() on the window names the child that holds or would receive the focus, so the
    // check does not need the offscreen window to be the active one.
    EXPECT_EQ(w->focusWidget(), w->sh_wd());
    EXPECT_EQ(w->sh_wd()->selectedText(), "Auto");
    // The button performs the same exchange, so a second switch brings back the four texts from
    // before the first.
    w->BevelButton1()->click();
    EXPECT_EQ(text(w->sh_wd()) + "/" + text(w->sh_ht()) + "/" + text(w->prt_wd()) + "/" + text(w->prt_ht()),
              "320.00/Auto//450.00");
}

// ---- Presets.

TEST_F(MultiUpWindow, WithoutStoredPresetsCustomIsLoadedInTheCurrentUnit)
{
    for (const char* unit : {"mm", "in"}) {
        qv::settings().pref_unit = unit;
        ups_window* w = open();
        ASSERT_EQ(w->set_names()->count(), 1);
        EXPECT_EQ(w->set_names()->currentText(), "Custom");
        // The inch texts are the millimetre sizes divided by 25.4 and rounded to two places: 320
        // gives 12.598, shown as 12.60, and 450 gives 17.717, shown as 17.72.
        EXPECT_EQ(text(w->sh_wd()) + " " + text(w->sh_ht()) + " " + text(w->prt_wd()) + " " + text(w->prt_ht()),
                  std::string(unit) == "mm" ? "320.00 475.00 315.00 450.00" : "12.60 18.70 12.40 17.72");
        EXPECT_TRUE(w->auto_()->isEnabled());
        EXPECT_EQ(text(w->cut_mark_color()), "0 0 0 1");
        w->close();
        flush_deletes();
        // Neither loading the preset nor closing the window may write a different unit back into
        // the settings.
        EXPECT_EQ(qv::settings().pref_unit, unit);
    }
}

TEST_F(MultiUpWindow, StoredSheetsAreListedAndTheFirstLoadedWhilePlatesStayNone)
{
    // A reference, so the lists below go into the shared settings that open() will read; a copy
    // would leave the window with Custom alone.
    auto& s = qv::settings();
    s.sheet_preset_names = {"A", "B", "C"};
    // Names and records are parallel lists matched by position. A record holds entries parted by
    // carriage returns, each made of preset name, key and value. Sheet A is stored in centimetres
    // on purpose, while the window works in millimetres.
    s.sheet_preset_records = {"A:type:sheet\rA:pref_unit:cm\rA:sh_wd:50\rA:cut_mark_color:Blue", "B:type:sheet",
                              "C:type:sheet"};
    s.plate_preset_names = {"GTO", "SM52"};
    s.plate_preset_records = {"GTO:type:plate\rGTO:pref_unit:mm\rGTO:pl_wd:1030\rGTO:pl_ht:790",
                              "SM52:type:plate\rSM52:pref_unit:mm\rSM52:pl_wd:525\rSM52:pl_ht:459"};
    ups_window* w = open();
    QStringList sheets;
    for (int i = 0; i < w->set_names()->count(); ++i)
        sheets << w->set_names()->itemText(i);
    EXPECT_EQ(sheets, (QStringList{"Custom", "A", "B", "C"}));
    // Custom heads the list, but the first stored sheet is the one selected at opening. Its 50 cm
    // becomes 500.00 in the window's unit, and the colour name Blue becomes four ink amounts, full
    // cyan and magenta.
    EXPECT_EQ(w->set_names()->currentText(), "A");
    EXPECT_EQ(text(w->sh_wd()), "500.00");
    EXPECT_EQ(text(w->cut_mark_color()), "1 1 0 0");
    // A stored sheet brings its own size, so Auto Sheet Size is both unticked and locked until
    // Custom is chosen again.
    EXPECT_FALSE(w->auto_()->isChecked());
    EXPECT_FALSE(w->auto_()->isEnabled());

    QStringList plates;
    for (int i = 0; i < w->plate_names()->count(); ++i)
        plates << w->plate_names()->itemText(i);
    EXPECT_EQ(plates, (QStringList{"None", "GTO", "SM52"}));
    // Plates behave differently from sheets: stored ones are listed, yet None stays selected.
    // Everything that depends on a plate is then empty, unticked or locked.
    EXPECT_EQ(w->plate_names()->currentText(), "None");
    EXPECT_EQ(text(w->plate_desc()), "");
    EXPECT_FALSE(w->plate_desc()->isEnabled());
    EXPECT_FALSE(w->plate_desc_size()->isEnabled());
    for (const QCheckBox* box : {w->side_lay(), w->sheet_outline()}) {
        EXPECT_FALSE(box->isChecked());
        EXPECT_FALSE(box->isEnabled());
    }
    EXPECT_EQ(w->plate_label()->text(), "");
    EXPECT_EQ(w->presets().pl_x, 0);

    // Custom again brings the built-in sizes back and frees Auto Sheet Size.
    w->set_names()->setCurrentIndex(0);
    EXPECT_EQ(text(w->sh_wd()), "320.00");
    EXPECT_TRUE(w->auto_()->isEnabled());
}

// ---- The record a run reads.

struct field_case {
    // One row takes one path through the window: open it, apply the change, read the record,
    // compare one string. A field function may join several values, so a row can cover controls
    // that belong together.
    const char* what;
    std::function<void(ups_window&)> change; // nothing: the value after opening
    std::function<std::string(const qv::multiup::ups_settings&)> field;
    std::string expected;
};

void PrintTo(const field_case& c, std::ostream* os) { *os << c.what; }

class MultiUpWindowSettings : public MultiUpWindow, public testing::WithParamInterface<field_case> {};

// Turns flags into words, so that flags and texts share the one string comparison and several
// flags can be joined in a row.
std::string yes_no(bool value) { return value ? "ticked" : "unticked"; }

using qv::multiup::ups_settings;
// A plain number passes through as typed, but a length with its own unit is converted to the
// window's: "1in" becomes 25.4 mm, written "25.40". Where rows click several boxes the order
// counts: front_back comes before head, which would lock it, and turn before the options it
// reveals.
const field_case field_cases[] = {
    // Hidden controls hand over the values they hold after opening.
    {"rows, hidden and emptied", nullptr, [](const ups_settings& s) { return s.rows; }, ""},
    {"fold_h, hidden", nullptr, [](const ups_settings& s) { return s.fold_h; }, "0"},
    {"opa, hidden", nullptr, [](const ups_settings& s) { return yes_no(s.opa); }, "unticked"},
    {"s_margin, hidden", nullptr, [](const ups_settings& s) { return s.s_margin; }, "12"},
    {"plate, hidden", nullptr, [](const ups_settings& s) { return s.plate_names + " " + s.plate_desc_size; },
     "None 36"},
    {"c_margin keeps its design text", nullptr, [](const ups_settings& s) { return s.c_margin; }, "0"},
    {"the unit is the window's", nullptr, [](const ups_settings& s) { return s.unit; }, "mm"},
    {"the mark font", nullptr,
     [](const ups_settings& s) { return std::to_string(s.mark_font.widths.size()); }, "256"},
    {"back_side's enabled flag", nullptr, [](const ups_settings& s) { return yes_no(s.back_side_enabled); },
     "unticked"},
    // Every control reaches its field.
    {"sh_wd", [](ups_window& w) { w.sh_wd()->setText("1in"); }, [](const ups_settings& s) { return s.sh_wd; },
     "25.40"},
    {"sh_ht", [](ups_window& w) { w.sh_ht()->setText("Auto"); }, [](const ups_settings& s) { return s.sh_ht; },
     "Auto"},
    {"prt_wd", [](ups_window& w) { w.prt_wd()->setText("300"); }, [](const ups_settings& s) { return s.prt_wd; },
     "300"},
    {"prt_ht", [](ups_window& w) { w.prt_ht()->setText("400"); }, [](const ups_settings& s) { return s.prt_ht; },
     "400"},
    {"auto", [](ups_window& w) { w.auto_()->setChecked(true); },
     [](const ups_settings& s) { return yes_no(s.auto_sheet); }, "ticked"},
    {"fit_page", [](ups_window& w) { w.fit_page()->setChecked(true); },
     [](const ups_settings& s) { return yes_no(s.fit_page); }, "ticked"},
    {"rows and columns", [](ups_window& w) { w.rows()->setText("3"); w.columns()->setText("4"); },
     [](const ups_settings& s) { return s.rows + "x" + s.columns; }, "3x4"},
    {"gutters", [](ups_window& w) { w.xg()->setText("2"); w.yg()->setText("3"); },
     [](const ups_settings& s) { return s.xg + "/" + s.yg; }, "2/3"},
    {"margins", [](ups_window& w) { w.left_margin()->setText("5"); w.top_margin()->setText("6"); },
     [](const ups_settings& s) { return s.left_margin + "/" + s.top_margin; }, "5/6"},
    {"c_margin", [](ups_window& w) { w.c_margin()->setText("7"); }, [](const ups_settings& s) { return s.c_margin; },
     "7"},
    {"centring boxes", [](ups_window& w) { w.centre_page()->setChecked(true); w.equal_margins()->setChecked(true); },
     [](const ups_settings& s) { return yes_no(s.centre_page) + "/" + yes_no(s.equal_margins); }, "ticked/ticked"},
    {"bleed and cut marks",
     [](ups_window& w) {
         w.bleed()->setText("3");
         w.bleed_length()->setText("4");
         // The negative offset must arrive with its sign.
         w.bleed_offset()->setText("-1");
     },
     [](const ups_settings& s) { return s.bleed + "/" + s.bleed_length + "/" + s.bleed_offset; }, "3/4/-1"},
    {"cut mark boxes", [](ups_window& w) { w.cut_marks()->click(); w.inner()->click(); },
     [](const ups_settings& s) { return yes_no(s.cut_marks) + "/" + yes_no(s.inner); }, "unticked/ticked"},
    {"cut mark colour from the popup", [](ups_window& w) { w.cut_color_picker()->setCurrentIndex(9); },
     [](const ups_settings& s) { return s.cut_mark_color; }, "None"},
    {"folds", [](ups_window& w) { w.fold_h()->setText("1"); w.fold_v()->setText("2"); },
     [](const ups_settings& s) { return s.fold_h + "/" + s.fold_v; }, "1/2"},
    {"marks",
     [](ups_window& w) {
         // setChecked() also works on locked boxes, and side_lay and sheet_outline are locked
         // while the plate is None. Their ticks must still reach the record.
         w.sheet_centre()->setChecked(true);
         w.r_mark()->setChecked(true);
         w.top_strip()->setChecked(true);
         w.side_lay()->setChecked(true);
         w.sheet_outline()->setChecked(true);
     },
     [](const ups_settings& s) {
         return yes_no(s.sheet_centre) + yes_no(s.r_mark) + yes_no(s.top_strip) + yes_no(s.side_lay) +
                yes_no(s.sheet_outline);
     },
     "tickedtickedtickedtickedticked"},
    {"OPA marks",
     [](ups_window& w) {
         w.opa()->setChecked(true);
         // Three different values, so that two fields swapped on the way to the record would
         // change the expected "123".
         w.s_margin()->setText("1");
         w.t_margin()->setText("2");
         w.w_margin()->setText("3");
     },
     [](const ups_settings& s) { return yes_no(s.opa) + " " + s.s_margin + s.t_margin + s.w_margin; }, "ticked 123"},
    {"mixed with its back side", [](ups_window& w) { w.mixed()->click(); w.back_side()->click(); },
     [](const ups_settings& s) {
         // Mixed has to be clicked first, because the back side takes no click before that. The
         // last word is "unticked" since ticking mixed also unticks the rotation the window opened
         // with.
         return yes_no(s.mixed) + yes_no(s.back_side) + yes_no(s.back_side_enabled) + yes_no(s.auto_rotate);
     },
     "tickedtickedtickedunticked"},
    {"head and front-and-back", [](ups_window& w) { w.front_back()->click(); w.head()->click(); },
     [](const ups_settings& s) { return yes_no(s.head) + yes_no(s.front_back); }, "tickedticked"},
    {"work and turn with its options", [](ups_window& w) { w.turn()->click(); w.orientation()->click(); w.fill_blanks()->click(); },
     [](const ups_settings& s) { return yes_no(s.turn) + yes_no(s.orientation) + yes_no(s.fill_blanks); },
     "tickedtickedticked"},
    {"work and tumble", [](ups_window& w) { w.tumble()->click(); },
     [](const ups_settings& s) { return yes_no(s.tumble) + yes_no(s.turn); }, "tickedunticked"},
    {"descriptions as typed",
     [](ups_window& w) {
         // The text holds brackets, one backslash (doubled only in the source) and a non-ASCII
         // letter. All must reach the record unchanged, with no PDF escaping applied at this
         // stage.
         w.job_desc()->setText("Job (a) [page] \\ é");
         w.job_desc_size()->setText("12");
         w.plate_desc()->setText("P");
         w.plate_desc_size()->setText("30");
     },
     [](const ups_settings& s) { return s.job_desc + "|" + s.job_desc_size + "|" + s.plate_desc + "|" + s.plate_desc_size; },
     "Job (a) [page] \\ é|12|P|30"},
};

TEST_P(MultiUpWindowSettings, EveryControlReachesItsField)
{
    const field_case& c = GetParam();
    ups_window* w = open();
    // Rows with nullptr hold an empty std::function, and calling one would throw; they check the
    // values the window has right after opening.
    if (c.change)
        c.change(*w);
    EXPECT_EQ(c.field(w->current_settings()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, MultiUpWindowSettings, testing::ValuesIn(field_cases));

TEST_F(MultiUpWindow, ARunThatUntickedMixedLeavesStepAndRepeat)
{
    ups_window* w = open();
    w->mixed()->click();
    w->back_side()->click();
    // A copy of the record, as a run would hold it, so changing it does not touch the window until
    // apply_run_changes(). Its auto_rotate is still unticked, because ticking mixed unticked it.
    ups_settings run = w->current_settings();
    run.mixed = false;
    run.back_side = false;
    run.back_side_enabled = false;
    w->apply_run_changes(run);
    // Rotation ends ticked although the record says otherwise, and the other methods are free
    // again: the same outcome as when the user unticks mixed by hand.
    EXPECT_EQ(method_state(*w), step_and_repeat);

    // A run that changed nothing leaves the boxes alone.
    w->mixed()->click();
    // Starts from mixed with its back side ticked once more. A record equal to the window's own
    // must not toggle either box.
    w->back_side()->click();
    w->apply_run_changes(w->current_settings());
    EXPECT_EQ(method_state(*w), "tE tE uD uD uD uD uD | hidden c_margin=\"0\" centre=uV orientation=u fill=u");
}

// ---- The job description.

TEST_F(MultiUpWindow, JobDescriptionIsEditedInTheTextDialog)
{
    ups_window* w = open();
    w->job_desc()->setText("Job [filename]");

    // The answer is set up before the dialog is opened, because the call that opens it returns
    // only after the dialog has closed. The callback acts on the open dialog in the user's place.
    qvtest::answer_modal<qv::get_input>([](qv::get_input& dialog) {
        EXPECT_EQ(dialog.text_area()->toPlainText(), "Job [filename]");
        dialog.text_area()->setPlainText("Run (A) [page]");
        dialog.ok_button()->click();
    });
    EXPECT_FALSE(w->Label38_MouseDown());
    EXPECT_EQ(text(w->job_desc()), "Run (A) [page]");

    qvtest::answer_modal<qv::get_input>([](qv::get_input& dialog) {
        dialog.text_area()->setPlainText("thrown away");
        dialog.cancel_button()->click();
    });
    // Cancelling leaves the field with the text of the previous accepted edit.
    w->Label38_MouseDown();
    EXPECT_EQ(text(w->job_desc()), "Run (A) [page]");

    // Unbalanced brackets keep the dialog open until they balance.
    bool stayed_open = false;
    // The check box for brackets is ticked from the start. "((a)" opens two and closes one, so OK
    // is refused with a message; "((a))" balances, and the second OK closes the dialog.
    qvtest::answer_modal<qv::get_input>([&stayed_open](qv::get_input& dialog) {
        EXPECT_TRUE(dialog.brackets()->isChecked());
        dialog.text_area()->setPlainText("((a)");
        dialog.ok_button()->click();
        // Noted between the two presses of OK, as the dialog is gone later. The flag starts as
        // false, so the test also fails if the callback never runs.
        stayed_open = dialog.isVisible();
        dialog.text_area()->setPlainText("((a))");
        dialog.ok_button()->click();
    });
    // A press on the label opens the same editor.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // sendEvent() delivers the press directly, so the whole editing round, both presses of OK
    // included, is over when it returns and the results can be checked at once.
    QApplication::sendEvent(w->Label38(), &press);
    EXPECT_TRUE(stayed_open);
    // Exactly one message: the refused OK reports once, and neither the balanced text nor the two
    // earlier edits add another.
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Brackets are not balanced."});
    EXPECT_EQ(text(w->job_desc()), "((a))");
}

} // namespace
