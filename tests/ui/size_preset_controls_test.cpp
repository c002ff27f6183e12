// The size presets and sizing rules that both imposition windows share, on a
// small form bound as the ID-card window binds them (every change made by
// code runs the rule too).
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>

#include "pdf/settings.h"
#include "support/recording_dialogs.h"
#include "ui/color_picker.h"
#include "ui/length_field.h"
#include "ui/size_preset_controls.h"

namespace {

// Two stored sheets (the first in millimetres, the second in inches) and one plate.
const std::string a3_sheet = "SRA3:type:sheet\rSRA3:pref_unit:mm\rSRA3:sh_wd:320\rSRA3:sh_ht:450\r"
                             "SRA3:prt_wd:310\rSRA3:prt_ht:440\rSRA3:left_margin:\rSRA3:top_margin:12.5\r"
                             "SRA3:bleed:3\rSRA3:bleed_length:5\rSRA3:bleed_offset:-2\rSRA3:cut_mark_color:Red\r"
                             "SRA3:pl_wd:\rSRA3:pl_ht:";
// Leaves out the margins, bleed_length and bleed_offset, so loading it shows that fields a record
// doesn't mention keep what they held. Mauve is there as a colour name the loader doesn't know.
const std::string letter_sheet = "Letter:type:sheet\rLetter:pref_unit:in\rLetter:sh_wd:8.5\rLetter:sh_ht:11\r"
                                 "Letter:prt_wd:8\rLetter:prt_ht:10.5\rLetter:bleed:0.2\r"
                                 "Letter:cut_mark_color:Mauve";
// Loading this plate shows pl_wd and pl_ht in plate_label and puts them in pl_x and pl_y, while
// pl_o and pl_g go to the members of the same names.
const std::string gto_plate = "GTO:type:plate\rGTO:pref_unit:mm\rGTO:pl_wd:1030\rGTO:pl_ht:790\r"
                              "GTO:pl_o:12\rGTO:pl_g:40";

// Fills the global settings only for the flags that are set and leaves the other lists alone, so
// it relies on a reset before it. Call it before init_defaults, which builds the popups from these
// lists.
void store_presets(bool sheets, bool plates = false)
{
    auto& s = qv::settings();
    if (sheets) {
        // Names and records are parallel lists: the record at an index belongs to the name at that
        // index, and each record line repeats that name as its prefix.
        s.sheet_preset_names = {"SRA3", "Letter"};
        s.sheet_preset_records = {a3_sheet, letter_sheet};
    }
    if (plates) {
        s.plate_preset_names = {"GTO"};
        s.plate_preset_records = {gto_plate};
    }
}

// The controls of the shared rules, bound to every change as in the ID-card window.
struct preset_form {
    // Builds every widget as a child of window, which therefore deletes them, and connects the
    // handlers last, so setting the starting values here runs no rule. The popups stay empty until
    // init_defaults is called.
    explicit preset_form(bool plate_stays_none = false)
    {
        qv::size_preset_controls& c = controls;
        c.window = &window;
        c.plate_stays_none = plate_stays_none;
        c.set_names = new QComboBox(&window);
        c.plate_names = new QComboBox(&window);
        c.plate_label = new QLabel(&window);
        // Walks over the addresses of the member pointers, so that the assignment in the loop sets
        // the members themselves and not copies of them.
        for (qv::measure** field : {&c.sh_wd, &c.sh_ht, &c.prt_wd, &c.prt_ht, &c.left_margin, &c.top_margin,
                                    &c.bleed, &c.bleed_length})
            *field = new qv::measure(&window);
        // Made as a measure_n, unlike the eight fields above; it is the one length that a stored
        // sheet here gives a negative value, -2.
        c.bleed_offset = new qv::measure_n(&window);
        c.rows = new QLineEdit(&window);
        c.columns = new QLineEdit(&window);
        for (QCheckBox** box : {&c.auto_, &c.fit_page, &c.auto_rotate, &c.r_mark, &c.side_lay, &c.sheet_outline})
            *box = new QCheckBox(&window);
        c.auto_rotate->setChecked(true);
        c.auto_rotate->setText(QStringLiteral("Auto Rotate"));
        c.cut_color_picker = new qv::color_picker(&window);
        // Not a member of the shared controls: a preset's colour reaches this field only through
        // the picker's change signal connected below.
        cut_mark_color = new QLineEdit(QStringLiteral("0 0 0 1"), &window);
        c.plate_desc = new QLineEdit(&window);
        c.plate_desc_size = new QLineEdit(&window);

        // Capturing c by reference refers to the controls member itself, not to the local name, so
        // the handlers stay valid after the constructor returns. currentIndexChanged is emitted
        // only when the index really changes; choosing the current row again loads nothing.
        QObject::connect(c.set_names, &QComboBox::currentIndexChanged, [&c] { c.set_names_Change(); });
        QObject::connect(c.plate_names, &QComboBox::currentIndexChanged, [&c] { c.plate_names_Change(); });
        // textChanged, unlike textEdited, is also emitted for setText. That is what makes the
        // count rules run when a preset load empties the fields or a test types into them.
        QObject::connect(c.rows, &QLineEdit::textChanged, [&c] { c.rows_TextChange(); });
        QObject::connect(c.columns, &QLineEdit::textChanged, [&c] { c.columns_TextChange(); });
        // toggled is emitted for setChecked from code as well as for a click, but only when the
        // state changes. A rule that unticks the other box therefore runs that box's rule too.
        QObject::connect(c.auto_, &QCheckBox::toggled, [&c] { c.auto_Action(); });
        QObject::connect(c.fit_page, &QCheckBox::toggled, [&c] { c.fit_page_Action(); });
        QObject::connect(c.cut_color_picker, &qv::color_picker::change,
                         [this] { qv::cut_color_picker_change(*controls.cut_color_picker, *cut_mark_color); });
        window.show();
    }

    // Declared before controls and so destroyed after it, together with all the child widgets.
    QWidget window;
    qv::size_preset_controls controls;
    QLineEdit* cut_mark_color = nullptr;
};

std::string text(const QLineEdit* field) { return field->text().toStdString(); }

// The settings are global to the process, so they are reset before and after each test to keep
// presets and units from leaking into the next. rec is new for each test and gathers the messages
// the rules raise.
class SizePresetControls : public ::testing::Test {
protected:
    SizePresetControls() { qv::reset_settings(); }
    ~SizePresetControls() override { qv::reset_settings(); }
    qvtest::recording_dialogs rec;
};

// ---- The sizing rules, as sequences of the user's steps.

enum class act { rows, columns, tick_auto, untick_auto, tick_fit, untick_fit, sheet_row, sw };
// One user action. The text is read only for rows, columns and sheet_row and stays empty for the
// others.
struct step {
    act what;
    std::string text = {}; // typed into rows or columns; for sheet_row the row number
};

// One row of the table: the steps to take from a freshly initialised form in millimetres, then the
// complete state expected after the last of them.
struct rule_case {
    const char* what;
    // When true, the popup holds Custom, SRA3 and Letter as rows 0 to 2 and opening selects SRA3;
    // when false, Custom is the only row.
    bool stored_sheets;
    std::vector<step> steps;
    // The state afterwards.
    std::string sizes; // sh_wd/sh_ht/prt_wd/prt_ht
    // One flag for all four size fields, since the rules lock and unlock them together.
    bool sizes_enabled;
    bool auto_checked, auto_enabled, fit_checked, rotate_checked;
    std::string rotate_caption, set_name, rows, columns;
    // Every message in the order raised. An empty list means the steps must stay silent, so a rule
    // that unticks a box without a word is told apart from one that refuses it aloud.
    std::vector<std::string> messages;
};

// GoogleTest finds this by argument-dependent lookup and prints the description when a case fails;
// without it the struct would appear as raw bytes.
void PrintTo(const rule_case& c, std::ostream* os) { *os << c.what; }

// WithParamInterface is added rather than TestWithParam because the fixture already derives from
// ::testing::Test, and a second such base would be ambiguous.
class SizingRules : public SizePresetControls, public ::testing::WithParamInterface<rule_case> {};

// These strings must stay above the tables: objects in one source file are initialised in order,
// and the tables copy them while being built.
const std::string custom = "320.00/475.00/315.00/450.00";
const std::string sra3 = "320.00/450.00/310.00/440.00";
const std::string all_auto = "Auto/Auto/Auto/Auto";
// Auto sheet size needs both counts and raises the first message without them; fit to page needs
// exactly one and raises the second.
const char* const fields_message = "Rows and Columns should be more than 0";
const char* const only_message = "Specify only rows or columns";

// Cases that tick auto with stored sheets first choose row 0, because opening selects SRA3, which
// locks auto. In the case with both counts given, rows 4 lets the first tick of fit to page
// through, columns 5 then unticks it silently, and the second tick is refused: two losses of the
// tick, but one message. Reloading a preset empties both counts, which is why cases ending in a
// reload expect "Auto Rotate" and blank counts even after counts were typed.
const rule_case rule_cases[] = {
    {"a zero row count is a text: rotation off; both counts zero: fit to page off",
     false, {{act::rows, "0"}}, custom, true, false, true, false, false, "Rotate", "Custom", "0", "", {}},
    {"emptying both counts turns rotation on again",
     false, {{act::rows, "3"}, {act::columns, "2"}, {act::rows, ""}, {act::columns, ""}},
     custom, true, false, true, false, true, "Auto Rotate", "Custom", "", "", {}},
    {"one count given: fit to page accepted",
     false, {{act::rows, "3"}, {act::tick_fit}}, custom, true, false, true, true, false, "Rotate", "Custom", "3", "", {}},
    {"a negative count is no count above zero: fit to page accepted",
     false, {{act::rows, "-2"}, {act::tick_fit}}, custom, true, false, true, true, false, "Rotate", "Custom", "-2", "", {}},
    {"a count that does not begin with a number counts as zero",
     false, {{act::rows, "x3"}, {act::tick_fit}}, custom, true, false, true, false, false, "Rotate", "Custom", "x3", "",
     {only_message}},
    {"fit to page with no counts is refused",
     false, {{act::tick_fit}}, custom, true, false, true, false, true, "Auto Rotate", "Custom", "", "", {only_message}},
    {"both counts given: fit to page refused, and unticked when the second count arrives",
     false, {{act::rows, "4"}, {act::tick_fit}, {act::columns, "5"}, {act::tick_fit}},
     custom, true, false, true, false, false, "Rotate", "Custom", "4", "5", {only_message}},
    {"auto sheet size with both counts: four locked Auto fields, fit to page off",
     false, {{act::rows, "4"}, {act::columns, "5"}, {act::tick_auto}},
     all_auto, false, true, true, false, false, "Rotate", "Custom", "4", "5", {}},
    {"auto sheet size with one count is refused and Custom reloaded",
     false, {{act::rows, "3"}, {act::tick_auto}}, custom, true, false, true, false, true, "Auto Rotate", "Custom", "", "",
     {fields_message}},
    {"fit to page unticks auto sheet size, whose rule reloads Custom and so empties the counts",
     false, {{act::rows, "4"}, {act::columns, "5"}, {act::tick_auto}, {act::columns, ""}, {act::tick_fit}},
     custom, true, false, true, false, true, "Auto Rotate", "Custom", "", "", {}},
    {"unticking auto sheet size on Custom alone reloads Custom and unlocks the sizes",
     false, {{act::rows, "4"}, {act::columns, "5"}, {act::tick_auto}, {act::untick_auto}},
     custom, true, false, true, false, true, "Auto Rotate", "Custom", "", "", {}},
    {"unticking auto sheet size on Custom loads the first stored sheet, which locks auto",
     true, {{act::sheet_row, "0"}, {act::rows, "4"}, {act::columns, "5"}, {act::tick_auto}, {act::untick_auto}},
     sra3, true, false, false, false, true, "Auto Rotate", "SRA3", "", "", {}},
    {"auto sheet size refused on Custom with stored sheets: the first is loaded and auto locked",
     true, {{act::sheet_row, "0"}, {act::tick_auto}}, sra3, true, false, false, false, true, "Auto Rotate", "SRA3", "", "",
     {fields_message}},
    {"a stored sheet chosen while the sizes read Auto unlocks them",
     true, {{act::sheet_row, "0"}, {act::rows, "4"}, {act::columns, "5"}, {act::tick_auto}, {act::sheet_row, "1"}},
     sra3, true, false, false, false, true, "Auto Rotate", "SRA3", "", "", {}},
    {"Switch exchanges the sizes as they stand, Auto included",
     false, {{act::rows, "4"}, {act::columns, "5"}, {act::sw}, {act::tick_auto}, {act::sw}},
     all_auto, false, true, true, false, false, "Rotate", "Custom", "4", "5", {}},
    {"Switch twice gives the sizes back",
     false, {{act::sw}, {act::sw}}, custom, true, false, true, false, true, "Auto Rotate", "Custom", "", "", {}},
    {"Switch once",
     false, {{act::sw}}, "475.00/320.00/450.00/315.00", true, false, true, false, true, "Auto Rotate", "Custom", "", "", {}},
};

// Acts through the widgets' setters, so each step runs its rule, and any rule that sets off in
// turn, before the next step begins. Only the final state is compared.
TEST_P(SizingRules, StepsLeaveTheControlsInStep)
{
    const rule_case& c = GetParam();
    // Set before init_defaults, which converts the lengths to this unit; the sizes in the table
    // are in millimetres.
    qv::settings().pref_unit = "mm";
    store_presets(c.stored_sheets);
    preset_form form;
    qv::size_preset_controls& p = form.controls;
    p.init_defaults();
    for (const step& s : c.steps) {
        switch (s.what) {
        case act::rows: p.rows->setText(QString::fromStdString(s.text)); break;
        case act::columns: p.columns->setText(QString::fromStdString(s.text)); break;
        // The rule runs inside setChecked, so after a refusal the box is already unticked again
        // when this call returns.
        case act::tick_auto: p.auto_->setChecked(true); break;
        case act::untick_auto: p.auto_->setChecked(false); break;
        case act::tick_fit: p.fit_page->setChecked(true); break;
        case act::untick_fit: p.fit_page->setChecked(false); break;
        // The text must hold a number, as std::stoi throws on anything else. Choosing the row
        // already selected does nothing.
        case act::sheet_row: p.set_names->setCurrentIndex(std::stoi(s.text)); break;
        // Called directly because the form has no button for Switch.
        case act::sw: p.BevelButton1_Action(); break;
        }
    }
    EXPECT_EQ(text(p.sh_wd) + "/" + text(p.sh_ht) + "/" + text(p.prt_wd) + "/" + text(p.prt_ht), c.sizes);
    // Checked field by field, with the text as the failure note, so a single field left locked or
    // unlocked can be recognised.
    for (const QLineEdit* field : {p.sh_wd, p.sh_ht, p.prt_wd, p.prt_ht})
        EXPECT_EQ(field->isEnabled(), c.sizes_enabled) << field->text().toStdString();
    EXPECT_EQ(p.auto_->isChecked(), c.auto_checked);
    EXPECT_EQ(p.auto_->isEnabled(), c.auto_enabled);
    EXPECT_EQ(p.fit_page->isChecked(), c.fit_checked);
    EXPECT_EQ(p.auto_rotate->isChecked(), c.rotate_checked);
    EXPECT_EQ(p.auto_rotate->text().toStdString(), c.rotate_caption);
    EXPECT_EQ(p.set_names->currentText().toStdString(), c.set_name);
    EXPECT_EQ(text(p.rows), c.rows);
    EXPECT_EQ(text(p.columns), c.columns);
    EXPECT_EQ(rec.messages, c.messages);
    // Every preset load and every Switch leaves the focus in sh_wd with its text
    // selected, unless sh_wd was locked by Auto at that moment.
    const bool locked_once = std::any_of(c.steps.begin(), c.steps.end(), [](const step& s) { return s.what == act::tick_auto; });
    // Leaves out every case that ticks auto, even where the tick was refused. The others keep the
    // focus from the load in init_defaults, since setText on the counts doesn't move it.
    // focusWidget() asks the window for its own focus child, so the window needn't be the active
    // one.
    if (!locked_once) {
        EXPECT_EQ(form.window.focusWidget(), p.sh_wd);
        EXPECT_EQ(p.sh_wd->selectedText(), p.sh_wd->text());
    }
}

// Cases are numbered by their place in the array, so a row inserted in the middle changes the test
// names of those after it.
INSTANTIATE_TEST_SUITE_P(Table, SizingRules, ::testing::ValuesIn(rule_cases));

// ---- Loading the presets, in every unit.

struct load_case {
    const char* what;
    const char* unit;
    // Row in the popup, not in the stored lists: 0 is Custom, 1 is SRA3 and 2 is Letter.
    int sheet_row;
    // sh_wd/sh_ht/prt_wd/prt_ht, left/top margin, bleed/length/offset, cut-mark colour
    std::string sizes, margins, bleeds, color;
};

void PrintTo(const load_case& c, std::ostream* os) { *os << c.what; }

class PresetLoading : public SizePresetControls, public ::testing::WithParamInterface<load_case> {};

// Values are converted, then shown with two decimals: SRA3's width of 320 mm is 320 / 25.4 =
// 12.598, shown as 12.60, and Letter's bleed of 0.2 in is 0.508 cm, shown as 0.51. Letter has no
// bleed length or offset, so the 0.10 in its row is Custom's 1 mm left in place. A margins entry
// of "/" means both fields are empty.
const load_case load_cases[] = {
    {"Custom in millimetres", "mm", 0, custom, "/", "0.00/1.00/1.00", "0 0 0 1"},
    {"Custom in inches", "in", 0, "12.60/18.70/12.40/17.72", "/", "0.00/0.04/0.04", "0 0 0 1"},
    {"Custom in centimetres", "cm", 0, "32.00/47.50/31.50/45.00", "/", "0.00/0.10/0.10", "0 0 0 1"},
    {"a millimetre preset in millimetres; an empty margin stays empty", "mm", 1, sra3, "/12.50", "3.00/5.00/-2.00",
     "0 1 1 0"},
    {"a millimetre preset in inches", "in", 1, "12.60/17.72/12.20/17.32", "/0.49", "0.12/0.20/-0.08", "0 1 1 0"},
    {"an inch preset in centimetres; an unknown colour name keeps the colour", "cm", 2, "21.59/27.94/20.32/26.67",
     "/", "0.51/0.10/0.10", "0 0 0 1"},
};

TEST_P(PresetLoading, LengthsArriveInTheWindowsUnit)
{
    const load_case& c = GetParam();
    qv::settings().pref_unit = c.unit;
    // Sheets are stored for the Custom cases too, so Custom has to replace SRA3's margins and
    // colour and not just fill an empty form.
    store_presets(true);
    preset_form form;
    qv::size_preset_controls& p = form.controls;
    p.init_defaults();
    // Custom first, so that every case starts from its values.
    p.set_names->setCurrentIndex(0);
    // Does nothing for row 0, which is already selected. Without the detour through Custom, the
    // Letter case would keep SRA3's bleed length of 5 mm and read 0.50 instead of 0.10.
    p.set_names->setCurrentIndex(c.sheet_row);
    EXPECT_EQ(text(p.sh_wd) + "/" + text(p.sh_ht) + "/" + text(p.prt_wd) + "/" + text(p.prt_ht), c.sizes);
    EXPECT_EQ(text(p.left_margin) + "/" + text(p.top_margin), c.margins);
    EXPECT_EQ(text(p.bleed) + "/" + text(p.bleed_length) + "/" + text(p.bleed_offset), c.bleeds);
    EXPECT_EQ(text(form.cut_mark_color), c.color);
    EXPECT_TRUE(rec.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, PresetLoading, ::testing::ValuesIn(load_cases));

// Loads records one after another without going through Custom, so what an earlier record left
// behind shows which fields a later one really writes.
TEST_F(SizePresetControls, RecordsWithoutAUnitOrWithGaps)
{
    qv::settings().pref_unit = "mm";
    auto& s = qv::settings();
    s.sheet_preset_names = {"Bare", "Unit", "Other"};
    s.sheet_preset_records = {
        // No unit line: an empty bleed reads "0", a suffix converts from itself.
        "Bare:type:sheet\rBare:bleed:\rBare:sh_wd:2in\rBare:sh_ht\rBare:left_margin:",
        // A unit line: an empty bleed stays empty; lines of another name are passed over.
        "Unit:type:sheet\rUnit:pref_unit:cm\rUnit:bleed:\rSomeone:sh_wd:99\rUnit:prt_wd:30",
        "Other:type:sheet"};
    preset_form form;
    qv::size_preset_controls& p = form.controls;
    p.init_defaults();
    EXPECT_EQ(text(p.bleed), "0");
    // 2 in is 50.80 mm: the suffix decides the unit although the record names none.
    EXPECT_EQ(text(p.sh_wd), "50.80");
    EXPECT_EQ(text(p.sh_ht), "0"); // a line with no value field
    EXPECT_EQ(text(p.left_margin), "");

    // Row 2 is "Unit", as Custom takes row 0.
    p.set_names->setCurrentIndex(2);
    EXPECT_EQ(text(p.bleed), "");
    // Still the value from "Bare": the line that begins with Someone was skipped and didn't put 99
    // cm here.
    EXPECT_EQ(text(p.sh_wd), "50.80");
    // 30 in a record with the unit cm, shown in the window's millimetres.
    EXPECT_EQ(text(p.prt_wd), "300.00");

    // A name the lists no longer hold loads nothing.
    p.rows->setText("4");
    // Called by name, since the popup can't select a name it doesn't hold. A real load would empty
    // the counts, so the 4 surviving in rows shows that nothing at all was run.
    p.load_defaults("Gone");
    EXPECT_EQ(text(p.prt_wd), "300.00");
    EXPECT_EQ(text(p.rows), "4");
}

// ---- Filling the popups when a window opens.

TEST_F(SizePresetControls, InitDefaultsFillsAndSelectsOnce)
{
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "stored presets" : "none stored");
        // The fixture resets only once per test, so each pass has to clear the presets of the one
        // before.
        qv::reset_settings();
        qv::settings().pref_unit = "mm";
        store_presets(stored, stored);
        preset_form form;
        qv::size_preset_controls& p = form.controls;
        // Typed before opening, to show that the first load empties the counts.
        p.rows->setText("4");
        int sheet_changes = 0;
        int plate_changes = 0;
        QObject::connect(p.set_names, &QComboBox::currentIndexChanged, [&] { ++sheet_changes; });
        QObject::connect(p.plate_names, &QComboBox::currentIndexChanged, [&] { ++plate_changes; });
        p.init_defaults();
        // A QComboBox selects its first row by itself when an item is added to an empty box, and
        // would signal that. Exactly one change means the filling stays silent and a single
        // selection loads the preset, also when Custom is the only row.
        EXPECT_EQ(sheet_changes, 1);
        EXPECT_EQ(plate_changes, 1);
        EXPECT_EQ(p.set_names->count(), stored ? 3 : 1);
        EXPECT_EQ(p.set_names->itemText(0), "Custom");
        EXPECT_EQ(p.set_names->currentText(), stored ? "SRA3" : "Custom");
        EXPECT_EQ(p.plate_names->count(), stored ? 2 : 1);
        EXPECT_EQ(p.plate_names->currentText(), "None");
        EXPECT_EQ(text(p.sh_wd), "320.00");
        // Custom and SRA3 are both 320 mm wide; the printable width is what tells which of them
        // was loaded.
        EXPECT_EQ(text(p.prt_wd), stored ? "310.00" : "315.00");
        EXPECT_EQ(text(p.rows), "");
        // Auto sheet size is open only on Custom; a stored sheet locks it.
        EXPECT_EQ(p.auto_->isEnabled(), !stored);
        EXPECT_FALSE(p.auto_->isChecked());
        EXPECT_FALSE(p.plate_desc->isEnabled());
        EXPECT_FALSE(p.side_lay->isEnabled());
        EXPECT_FALSE(p.sheet_outline->isEnabled());

        // Opening again starts from the stored lists, not from what was added before.
        p.init_defaults();
        // With stored sheets, appending to the old rows would give more than 3.
        EXPECT_EQ(p.set_names->count(), stored ? 3 : 1);
    }
}

// ---- Plates.

TEST_F(SizePresetControls, PlateChoiceAndItsMarks)
{
    for (const char* unit : {"mm", "in"}) {
        SCOPED_TRACE(unit);
        qv::reset_settings();
        qv::settings().pref_unit = unit;
        store_presets(false, true);
        preset_form form;
        qv::size_preset_controls& p = form.controls;
        p.init_defaults();
        // Unticked and locked beforehand, so that the checks below prove the plate choice turns
        // rotation back on.
        p.auto_rotate->setChecked(false);
        p.auto_rotate->setEnabled(false);
        p.plate_desc->setText("kept until None");

        p.plate_names->setCurrentIndex(1);
        const bool mm = std::string(unit) == "mm";
        EXPECT_EQ(p.plate_label->text(), mm ? "1030.00x790.00" : "40.55x31.10");
        EXPECT_DOUBLE_EQ(p.pl_x, mm ? 1030 : 40.55);
        EXPECT_DOUBLE_EQ(p.pl_y, mm ? 790 : 31.10);
        // The members hold the rounded figure, not the exact one: 12 / 25.4 is 0.4724, and
        // EXPECT_DOUBLE_EQ would reject that against 0.47.
        EXPECT_DOUBLE_EQ(p.pl_o, mm ? 12 : 0.47);
        EXPECT_DOUBLE_EQ(p.pl_g, mm ? 40 : 1.57);
        EXPECT_TRUE(p.plate_desc->isEnabled());
        EXPECT_TRUE(p.plate_desc_size->isEnabled());
        for (QCheckBox* box : {p.r_mark, p.side_lay, p.sheet_outline, p.auto_rotate}) {
            EXPECT_TRUE(box->isChecked());
            EXPECT_TRUE(box->isEnabled());
        }

        // "None" again: the label and description go, the plate values stay.
        p.plate_names->setCurrentIndex(0);
        EXPECT_EQ(p.plate_label->text(), "");
        EXPECT_EQ(text(p.plate_desc), "");
        EXPECT_FALSE(p.plate_desc->isEnabled());
        EXPECT_FALSE(p.plate_desc_size->isEnabled());
        EXPECT_FALSE(p.side_lay->isChecked() || p.side_lay->isEnabled());
        EXPECT_FALSE(p.sheet_outline->isChecked() || p.sheet_outline->isEnabled());
        // Unlike side_lay and sheet_outline, r_mark keeps its tick when the plate goes.
        EXPECT_TRUE(p.r_mark->isChecked());
        // A pl_x above zero therefore doesn't mean that a plate is chosen.
        EXPECT_DOUBLE_EQ(p.pl_x, mm ? 1030 : 40.55);
    }
}

TEST_F(SizePresetControls, APlateThatStaysNoneLeavesTheRotationAlone)
{
    qv::settings().pref_unit = "mm";
    store_presets(true, true);
    // With this flag the plate popup is still filled, but choosing a plate must have no effect.
    preset_form form(true);
    qv::size_preset_controls& p = form.controls;
    // The opposite of what a plate choice sets, so any plate rule that still ran during
    // init_defaults would show in the two rotation checks.
    p.auto_rotate->setChecked(false);
    p.auto_rotate->setEnabled(false);
    p.init_defaults();
    EXPECT_EQ(p.plate_names->count(), 2);
    EXPECT_EQ(p.plate_names->currentText(), "None");
    EXPECT_EQ(p.set_names->currentText(), "SRA3");
    EXPECT_FALSE(p.auto_rotate->isChecked());
    EXPECT_FALSE(p.auto_rotate->isEnabled());
    // The popup does move to GTO; the empty label, the locked boxes and a pl_x still at 0 show
    // that its record was not loaded.
    p.plate_names->setCurrentIndex(1);
    EXPECT_EQ(p.plate_label->text(), "");
    EXPECT_FALSE(p.side_lay->isEnabled());
    EXPECT_FALSE(p.r_mark->isChecked());
    EXPECT_DOUBLE_EQ(p.pl_x, 0);
}

} // namespace
