// The "Variable Data" window offscreen: its opening state, the row buttons,
// clicks on the row table, the colour and gradient controls writing into the
// current row, and what a run reads.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QPointer>

#include "support/pdf_check.h"
#include "support/qt/layout_faults.h"
#include "support/qt/deferred_start.h"
#include "support/text_boxes.h"
#include "ui/action_button.h"
#include "writer_fixtures.h"
#include "tools/variable_data/colour_spec.h"
#include "ui/color_picker.h"
#include "ui/help_window.h"
#include "window_fixture.h"

namespace {

using vdtest::cells;
using VariableWindow = vdtest::WindowTest;

// One name for fields, popups and labels, so the checks compare with plain string literals.
std::string text_of(const QLineEdit* field) { return field->text().toStdString(); }
std::string text_of(const QComboBox* popup) { return popup->currentText().toStdString(); }
std::string text_of(const QLabel* label) { return label->text().toStdString(); }

// A colour cell is complete: five plain fields, or the gradient form.
bool complete_colour(const std::string& spec)
{
    // A gradient cell has its own marks and no fixed number of commas, so it is accepted before
    // the commas are counted.
    if (qv::variable::is_gradient_spec(spec))
        return true;
    // Four commas separate five fields: fill, stroke, stroke width, fill opacity and stroke
    // opacity. Ink values inside a colour are separated by spaces and do not add to the count.
    return std::count(spec.begin(), spec.end(), ',') == 4;
}

// The headings for text rows. Barcode and picture rows rename some columns, so the heading row
// depends on the row being shown.
const cells text_heading = {"Type", "X (mm)", "Y (mm)", "Align", "Angle", "Kern", "Leading", "Text", "Font", "Size", "Color"};

TEST_F(VariableWindow, OpensEmptyInItsOwnMillimetresAndClosesClean)
{
    // The fixture's dynamic_cast gives nullptr if the tool is unknown or of another class, so this
    // stops the test before w is used.
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Variable Data");
    EXPECT_EQ(w->client()->size(), QSize(900, 600));
    EXPECT_EQ(w->findChild<QTabWidget*>("TabPanel1")->count(), 1);
    EXPECT_EQ(w->findChild<QTabWidget*>("TabPanel1")->tabText(0), "VARIABLE DATA");
    EXPECT_EQ(headings(), text_heading);
    EXPECT_EQ(w->row_count(), 0);
    EXPECT_EQ(text_of(w->font_name()), "OpenSans-Regular");
    EXPECT_EQ(w->font_name()->count(), 8);
    ASSERT_NE(w->metrics, nullptr);
    EXPECT_EQ(text_of(w->text_color_picker()), "Black");
    EXPECT_EQ(text_of(w->stroke_color_picker()), "None");
    EXPECT_EQ(text_of(w->text_col()), "0 0 0 1");
    EXPECT_EQ(text_of(w->stroke_col()), "None");
    EXPECT_TRUE(w->odd_even(2)->isChecked());
    EXPECT_FALSE(w->field_names()->isVisible());
    EXPECT_FALSE(w->vtext_align()->isVisible());
    EXPECT_EQ(w->data_button()->x(), 495);
    EXPECT_EQ(w->focusWidget(), w->num_start());
    EXPECT_TRUE(qvtest::caption_faults(w).empty()) << ::testing::PrintToString(qvtest::caption_faults(w));

    // The window works in millimetres although the fixture set the preference to inches, and it
    // must leave that preference alone, which is checked again after closing.
    EXPECT_EQ(w->unit(), "mm");
    EXPECT_EQ(qv::settings().pref_unit, "in");

    // Adds a row with its X editor still open and then opens the help window, so that closing has
    // both to clean up.
    w->PushButton1()->click();
    w->help_button()->click();
    ASSERT_NE(qv::find_help("help_variable_data"), nullptr);
    w->close();
    // Runs the pending deletions now; the checks after it then see the state once the window is
    // really gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(qv::is_tool_open("variable_data"));
    EXPECT_EQ(qv::find_help("help_variable_data"), nullptr);
    EXPECT_EQ(qv::settings().pref_unit, "in");

    // A second window must start from the defaults, without rows, records or colours from the
    // first.
    w = dynamic_cast<qv::variable::variable_data_window*>(qv::make_tool_window("variable_data"));
    w->show();
    EXPECT_EQ(w->row_count(), 0);
    EXPECT_EQ(text_of(w->text_color_picker()), "Black");
    EXPECT_TRUE(w->filedata.empty() && w->head.empty() && w->datacount == 0);
}

// ---- "+"

struct plus_case {
    const char* what;
    const char* type;
    // Popup indexes chosen before "+". The font index counts from 0 while the Font cell counts
    // from 1, so index 2 gives "3".
    int mtext, vtext, font;
    cells row;
    cells heading;
};
// Used by GoogleTest to print the case's name in a failure.
void PrintTo(const plus_case& c, std::ostream* os) { *os << c.what; }

// Adds the case parameter to the shared window fixture, so each case runs on a newly opened
// window.
struct VariableWindowPlus : vdtest::WindowTest, ::testing::WithParamInterface<plus_case> {};

TEST_P(VariableWindowPlus, AppendsTheTypeDefaultsAndEditsTheNewX)
{
    const plus_case& c = GetParam();
    w->variable_type()->setCurrentText(c.type);
    // A picture joins both popups into two letters, so index 2 in each gives "RT". Other rows use
    // the horizontal one alone and write the whole word, such as "Centre".
    w->mtext_align()->setCurrentIndex(c.mtext);
    w->vtext_align()->setCurrentIndex(c.vtext);
    w->font_name()->setCurrentIndex(c.font);
    w->PushButton1()->click();
    ASSERT_EQ(rows().size(), 1u);
    // Compares all eleven cells at once. Notable defaults are the blank X and Y of barcodes, the
    // digit size 8 of EAN 13, and font 1 for a picture even when popup index 4 is chosen.
    EXPECT_EQ(rows()[0], c.row);
    EXPECT_EQ(headings(), c.heading);
    EXPECT_EQ(w->crow, 0);
    // The X editor opens on the new row at once, so a test that goes on to other cells usually
    // ends that edit first.
    EXPECT_NE(editor(0, 1), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Types, VariableWindowPlus,
    ::testing::Values(
        plus_case{"text", "Text", 0, 0, 0,
                  {"Text", "10", "10", "Left", "0", "0", "4", "", "1", "10", "0 0 0 1,None,.25,100,100"}, text_heading},
        plus_case{"ean 13", "EAN 13", 0, 0, 2,
                  {"EAN 13", "", "", "Left", "0", "30", "10", "", "3", "8", "0 0 0 1,0 0 0 1,.25,100,100"},
                  {"Type", "X (mm)", "Y (mm)", "Align", "Angle", "Width", "Height", "Text", "Font", "Size", "Color"}},
        plus_case{"code 128", "Code 128", 1, 0, 0,
                  {"Code 128", "", "", "Centre", "0", "30", "10", "", "1", "10", "0 0 0 1,0 0 0 1,.25,100,100"},
                  {"Type", "X (mm)", "Y (mm)", "Align", "Angle", "Width", "Height", "Text", "Font", "Size", "Color"}},
        plus_case{"jpeg right top, font always 1", "Jpeg", 2, 2, 4,
                  {"Jpeg", "10", "10", "RT", "0", "30", "30", "", "1", "0", "None,None,.25,100,100"},
                  {"Type", "X (mm)", "Y (mm)", "Align", "Angle", "Width", "Height", "Text", "Font", "Radius",
                   "Outline"}}));

// "Centre" in the Align column was shown as "Cen...".
TEST_F(VariableWindow, RowCellsShowWholeAtTheUsualFontSizes)
{
    // "Centre" is the longest alignment word, and the second row adds negative positions and a
    // three-digit angle.
    add_row({"Text", "10", "20", "Centre", "90", "0", "0", "Hello", "1", "12", "Black"});
    add_row({"Text", "-10", "-20", "Right", "270", "0", "0", "World", "2", "12", "Black"});
    const QFont before = QApplication::font();
    // 0 stands for the font the application already has; the other sizes are set on a copy of it.
    for (int points : {0, 10, 11, 12}) {
        QFont font = before;
        if (points)
            font.setPointSize(points);
        QApplication::setFont(font);
        // Lets the table handle the font change and lay itself out before the cells are measured.
        QApplication::processEvents();
        EXPECT_EQ(qvtest::elided_cells(w), std::vector<std::string>{}) << points << " pt";
    }
    // The application font is global, so it is put back for the tests that follow.
    QApplication::setFont(before);
}

TEST_F(VariableWindow, PlusLeavesTheCurrentRowsColoursAlone)
{
    w->PushButton1()->click();
    w->text_color_picker()->setCurrentText("Red");
    w->fill_opacity()->setText("40");
    const cells first = rows()[0];
    EXPECT_EQ(first[10], "0 1 1 0,None,.25,40,100");
    // Adding a barcode puts other defaults in the colour controls. Those changes must not be
    // written to row 0, which is still the current row while the new one is being made.
    w->variable_type()->setCurrentText("Code 39");
    w->PushButton1()->click();
    EXPECT_EQ(rows()[0], first);
    EXPECT_EQ(w->crow, 1);
}

// ---- "++"

struct plusplus_case {
    const char* what;
    const char* type;
    bool filled; // a current row of the kind below exists
    // Ignored when filled is false, which is why those cases leave it empty.
    cells current;
    cells expected;
};
void PrintTo(const plusplus_case& c, std::ostream* os) { *os << c.what; }

// A separate fixture name keeps these cases from being mixed with those of "+".
struct VariableWindowPlusPlus : vdtest::WindowTest, ::testing::WithParamInterface<plusplus_case> {};

TEST_P(VariableWindowPlusPlus, CopiesTheCurrentRowOrStartsFromDefaults)
{
    const plusplus_case& c = GetParam();
    if (c.filled) {
        // add_row replaces the cells after "+" has filled the controls, so the click is needed to
        // make the row current and bring its colours and font into the controls.
        add_row(c.current);
        w->variable_box_CellClick(0, 0);
    }
    // Set after the click to a value neither source row has, so "Right" in the expected row can
    // only come from the popup.
    w->mtext_align()->setCurrentIndex(2);
    // Remembered to show that "++" leaves the fill colour control as it was, even when the new
    // picture row holds "None" or a copied colour.
    const std::string text_col = text_of(w->text_col());
    w->variable_type()->setCurrentText(c.type);
    w->PushButton4()->click();
    const int last = w->row_count() - 1;
    EXPECT_EQ(rows()[static_cast<std::size_t>(last)], c.expected);
    EXPECT_TRUE(complete_colour(w->cell(last, 10)));
    EXPECT_EQ(w->crow, last);
    EXPECT_NE(editor(last, 1), nullptr);
    EXPECT_EQ(text_of(w->text_col()), text_col);
}

// Each value differs from its default, so the expected rows show which cells are copied. Kern 1
// and leading 6 come back as 0 and 4, so these are not, while X, Y, text, font, size and colour
// are.
const cells text_current = {"Text", "25", "40", "Left", "5", "1", "6", "hello", "2", "12", "1 0 0 0,None,.5,90,80"};
// A picture copies this row's positions, alignment, angle, measures, font, size and colour. Its
// text "123" is left out, as a picture's Text cell holds a file name.
const cells ean_current = {"EAN 13", "7", "8", "Centre", "90", "40", "12", "123", "5", "9", "0 0 0 1,0 0 0 1,.3,100,100"};

INSTANTIATE_TEST_SUITE_P(
    Types, VariableWindowPlusPlus,
    ::testing::Values(
        plusplus_case{"text, empty table", "Text", false, {},
                      {"Text", "10", "10", "Right", "0", "0", "4", "", "1", "10", "0 0 0 1,None,.25,100,100"}},
        plusplus_case{"text copies x, y, text, size, colour", "Text", true, text_current,
                      {"Text", "25", "40", "Right", "0", "0", "4", "hello", "2", "12", "1 0 0 0,None,.5,90,80"}},
        plusplus_case{"jpeg, empty table", "Jpeg", false, {},
                      {"Jpeg", "10", "10", "RB", "0", "30", "30", "", "1", "0", "None,None,.25,100,100"}},
        plusplus_case{"jpeg copies a barcode row but its text", "Jpeg", true, ean_current,
                      {"Jpeg", "7", "8", "Centre", "90", "40", "12", "", "5", "9", "0 0 0 1,0 0 0 1,.3,100,100"}},
        plusplus_case{"ean 13 never copies", "EAN 13", true, text_current,
                      {"EAN 13", "", "", "Right", "0", "30", "10", "", "2", "8", "0 0 0 1,0 0 0 1,.5,90,80"}},
        plusplus_case{"code 39, empty table", "Code 39", false, {},
                      {"Code 39", "", "", "Right", "0", "30", "10", "", "1", "10", "0 0 0 1,0 0 0 1,.25,100,100"}}));

TEST_F(VariableWindow, PlusPlusOnAnEmptyTableWithStopsTakesTheGradient)
{
    w->gr_add()->click();
    // With one stop in the list and no row to copy, the new row takes the gradient form. Linear
    // and radial are both 0, because neither is ticked before there are two stops.
    w->PushButton4()->click();
    EXPECT_EQ(w->cell(0, 10), "linear@0%radial@0%ang_menu@0%ang_rad@0%gradient_box@0 0 0 1*%text_col@None%"
                              "stroke_col@None%stroke_width@.25%fill_opacity@100%stroke_opacity@100");
    EXPECT_FALSE(w->stroke_width()->isVisible());
}

// ---- Arrows

TEST_F(VariableWindow, ArrowsMoveTheCurrentRowAndStopAtTheEnds)
{
    for (const char* text : {"A", "B", "C"})
        add_row({"Text", "10", "10", "Left", "0", "0", "4", text, "1", "10", "0 0 0 1,None,.25,100,100"});
    // Joins the Text cells from top to bottom, so the row order reads as one short word.
    const auto texts = [this] {
        std::string t;
        for (const cells& row : rows())
            t += row[7];
        return t;
    };
    w->variable_box_CellClick(0, 0);
    // The first row cannot move up; the order and the current row both stay.
    w->arrow_up()->click();
    EXPECT_EQ(texts(), "ABC");
    EXPECT_EQ(w->crow, 0);
    // Two moves carry A past B and then past C: ABC, BAC, BCA. The current row travels with it
    // from 0 to 2, so the second click moves the same row.
    w->arrow_down()->click();
    w->arrow_down()->click();
    EXPECT_EQ(texts(), "BCA");
    EXPECT_EQ(w->crow, 2);
    // The selection must follow crow, otherwise the user would see one row marked while the
    // buttons move another.
    EXPECT_TRUE(w->variable_box()->item(2, 0)->isSelected());
    w->arrow_down()->click();
    EXPECT_EQ(texts(), "BCA");
    w->arrow_up()->click();
    EXPECT_EQ(texts(), "BAC");
    EXPECT_EQ(w->crow, 1);
}

// ---- Clicks on the table

TEST_F(VariableWindow, ClicksShowTheRowAndActOnTheirColumn)
{
    // One row of each kind with different colours, opacities and fonts, so that a control left
    // over from another row would show.
    add_row({"Jpeg", "10", "10", "LB", "0", "30", "30", "pic.jpg", "1", "0", "None,0 1 0 0,.5,100,100"});
    add_row({"Text", "10", "10", "Left", "0", "0", "4", "t", "6", "10", "0 0 0 0,None,.25,70,100"});
    add_row({"Code 39", "", "", "Left", "0", "30", "10", "X", "1", "10", "0 0 0 1,0 0 0 1,.4,80,60"});

    // Type: no editor, but the row's colours, font and heading.
    w->variable_box_CellClick(1, 0);
    EXPECT_EQ(w->crow, 1);
    EXPECT_EQ(editor(1, 0), nullptr);
    EXPECT_EQ(headings(), text_heading);
    // The popup names the colour from its ink values: "0 0 0 0" is White. Font cell 6 is the sixth
    // entry, TimesRoman-Italic.
    EXPECT_EQ(text_of(w->text_color_picker()), "White");
    EXPECT_EQ(text_of(w->fill_opacity()), "70");
    EXPECT_EQ(w->fill_opacity_slider()->value(), 70);
    EXPECT_EQ(text_of(w->font_name()), "TimesRoman-Italic");
    // Filling the controls from a row must not write back to it, so the cell reads as it did
    // before the click.
    EXPECT_EQ(w->cell(1, 10), "0 0 0 0,None,.25,70,100");
    w->variable_box_CellClick(0, 0);
    EXPECT_EQ(headings()[10], "Outline");
    EXPECT_TRUE(w->vtext_align()->isVisible());
    EXPECT_EQ(text_of(w->stroke_label()), "Stroke Color");

    // Align: the popups' choice.
    w->mtext_align()->setCurrentIndex(2);
    // Changing the popups alone is not enough here: the value reaches a row when its Align cell is
    // clicked. The picture gets "RT" from both popups, the text row "Right" from the horizontal
    // one.
    w->vtext_align()->setCurrentIndex(2);
    w->variable_box_CellClick(0, 3);
    EXPECT_EQ(w->cell(0, 3), "RT");
    w->variable_box_CellClick(1, 3);
    EXPECT_EQ(w->cell(1, 3), "Right");
    EXPECT_EQ(editor(1, 3), nullptr);

    // Font: a message naming the row's font.
    w->variable_box_CellClick(0, 8);
    // Exactly one message so far, so the clicks on the other columns asked and reported nothing.
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0], "Font : OpenSans-Regular");

    // A barcode's colour cell takes the fill and stroke just shown; the rest stays.
    w->variable_box_CellClick(2, 10);
    EXPECT_EQ(headings()[10], "Bar Code Color");
    EXPECT_EQ(text_of(w->stroke_label()), "Barcode Color");
    // The fill and stroke were loaded from this same row a moment earlier, so writing them back
    // gives the same text, and its own .4, 80 and 60 are kept.
    EXPECT_EQ(w->cell(2, 10), "0 0 0 1,0 0 0 1,.4,80,60");
    EXPECT_EQ(editor(2, 10), nullptr);

    // Other cells open their editor.
    w->variable_box_CellClick(1, 9);
    EXPECT_NE(editor(1, 9), nullptr);
    // The last clicks showed rows with other fonts. Row 0 still holds font 1, so showing one row
    // does not write its font into another.
    EXPECT_EQ(rows()[0][8], "1");
}

struct edge_case {
    const char* what;
    const char* type;
    // Column 1 is X and column 2 is Y; only a picture's alignment reacts to Y.
    int column;
    const char* typed;
    const char* align;
};
void PrintTo(const edge_case& c, std::ostream* os) { *os << c.what; }

// Opens a new window for each edit, so an alignment cannot carry over from the case before.
struct VariableWindowEdits : vdtest::WindowTest, ::testing::WithParamInterface<edge_case> {};

TEST_P(VariableWindowEdits, AnEndedPositionEditSetsTheAlignment)
{
    const edge_case& c = GetParam();
    w->variable_type()->setCurrentText(c.type);
    w->PushButton1()->click();
    // Ends the X edit that "+" opened, so the edit under test is the one made by type_into.
    w->finish_cell_edit();
    // Set after the row exists, so its cell still holds Left or LB. For a picture the edited
    // column decides its own letter and the other comes from the popup: Y of "-0" gives "CT", not
    // "LT".
    w->vtext_align()->setCurrentIndex(1);
    w->mtext_align()->setCurrentIndex(1);
    type_into(0, c.column, c.typed);
    EXPECT_EQ(w->cell(0, c.column), c.typed);
    // The sign is taken from the text, since -0 and 0 are equal as numbers: "-0" gives Right and
    // "0" gives Left. A blank centres, and letters count as not negative.
    EXPECT_EQ(w->cell(0, 3), c.align);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VariableWindowEdits,
    ::testing::Values(edge_case{"blank x centres", "Text", 1, "", "Centre"},
                      edge_case{"zero x is left", "Text", 1, "0", "Left"},
                      edge_case{"positive x is left", "Code 128", 1, "12.5", "Left"},
                      edge_case{"text x is left", "Text", 1, "abc", "Left"},
                      edge_case{"negative x is right", "Text", 1, "-5", "Right"},
                      edge_case{"minus zero is right", "Text", 1, "-0", "Right"},
                      edge_case{"picture blank x", "Jpeg", 1, "", "CC"},
                      edge_case{"picture minus zero y is top", "Jpeg", 2, "-0", "CT"},
                      edge_case{"picture positive y is bottom", "Jpeg", 2, "4", "CB"},
                      edge_case{"a text row's y changes nothing", "Text", 2, "-0", "Left"}));

TEST_F(VariableWindow, TypingAnEanWidthKeepsItsDigitSize)
{
    // Two kinds of barcode are added so that the effect of the width on the digit size can be
    // shown to belong to EAN 13 alone.
    w->variable_type()->setCurrentText("EAN 13");
    w->PushButton1()->click();
    w->variable_type()->setCurrentText("Code 128");
    w->PushButton1()->click();
    w->variable_box_CellClick(0, 5);
    QLineEdit* e = editor(0, 5);
    ASSERT_NE(e, nullptr);
    e->selectAll();
    e->insert("20");
    // Read while the editor is still open: the size follows each change of the text, not just the
    // end of the edit. A width of 20 gives 6, and an emptied width gives 0.
    EXPECT_EQ(w->cell(0, 9), "6");
    e->selectAll();
    e->del();
    EXPECT_EQ(w->cell(0, 9), "0");
    w->finish_cell_edit();
    type_into(1, 5, "20");
    // The same width typed into a Code 128 row leaves its size at the default 10.
    EXPECT_EQ(w->cell(1, 9), "10");
}

TEST_F(VariableWindow, ChosenFieldIsAppendedToTheClickedText)
{
    w->datacount = 0;
    w->field_names()->addItems({"Name", "Town"});
    w->PushButton1()->click();
    w->set_cell(0, 7, "Hi ");
    // Index 0 is the entry that stands for no field, so index 2 is "Town".
    w->field_names()->setCurrentIndex(2);
    w->variable_box_CellClick(0, 7);
    EXPECT_EQ(w->cell(0, 7), "Hi [Town]");
    // The choice is used up by one click. Going back to 0 is what lets the next click on the cell
    // open the editor instead of adding the field again.
    EXPECT_EQ(w->field_names()->currentIndex(), 0);
    EXPECT_EQ(editor(0, 7), nullptr);
    w->variable_box_CellClick(0, 7);
    EXPECT_NE(editor(0, 7), nullptr);
}

// ---- Colour, opacity and gradient controls

struct gradient_case {
    const char* what;
    int stops;
    // The expected location texts from first to last. The end stops stay blank, and only those
    // between them get a number.
    cells locations;
    bool linear_checked;
    bool enabled;
};
void PrintTo(const gradient_case& c, std::ostream* os) { *os << c.what; }

// The number of stops is the parameter, and each case starts from an empty gradient list.
struct VariableWindowStops : vdtest::WindowTest, ::testing::WithParamInterface<gradient_case> {};

TEST_P(VariableWindowStops, AddedStopsSpreadTheirInnerLocations)
{
    const gradient_case& c = GetParam();
    w->PushButton1()->click();
    // Kept to show that a single stop does not alter the row: the cell turns into a gradient from
    // the second stop on.
    const std::string plain = w->cell(0, 10);
    for (int i = 0; i < c.stops; ++i)
        w->gr_add()->click();
    cells locations;
    // Column 1 of the list holds the location. Inner stops are spaced evenly to two decimals: four
    // stops give 1/3 and 2/3, written 0.33 and 0.67.
    for (int i = 0; i < w->gradient_box()->topLevelItemCount(); ++i)
        locations.push_back(w->gradient_box()->topLevelItem(i)->text(1).toStdString());
    EXPECT_EQ(locations, c.locations);
    EXPECT_EQ(w->linear()->isChecked(), c.linear_checked);
    EXPECT_EQ(w->linear()->isEnabled(), c.enabled);
    EXPECT_EQ(w->ang_menu()->isEnabled(), c.enabled);
    // Below two stops the text must be exactly the earlier one; from two on only the form is
    // checked here, its content being checked in the next test.
    if (c.stops < 2)
        EXPECT_EQ(w->cell(0, 10), plain);
    else
        EXPECT_TRUE(qv::variable::is_gradient_spec(w->cell(0, 10)));
}

INSTANTIATE_TEST_SUITE_P(
    Stops, VariableWindowStops,
    ::testing::Values(gradient_case{"one", 1, {""}, false, false},
                      gradient_case{"two: linear", 2, {"", ""}, true, true},
                      gradient_case{"three", 3, {"", "0.50", ""}, true, true},
                      gradient_case{"four", 4, {"", "0.33", "0.67", ""}, true, true},
                      gradient_case{"five", 5, {"", "0.25", "0.50", "0.75", ""}, true, true}));

TEST_F(VariableWindow, GradientEditorWritesTheCurrentTextRow)
{
    w->PushButton1()->click();
    w->text_color_picker()->setCurrentText("Red");
    EXPECT_EQ(w->cell(0, 10), "0 1 1 0,None,.25,100,100");
    // The first stop takes the Red now shown. The later change to Blue does not recolour it, so
    // the list becomes red, blue, blue.
    w->gr_add()->click();
    w->text_color_picker()->setCurrentText("Blue");
    w->gr_add()->click();
    w->gr_add()->click();
    EXPECT_TRUE(w->ang_menu()->isVisible());
    // Index 1 is 90 degrees and is copied into the angle field, so the cell below carries both the
    // index and the value.
    w->ang_menu()->setCurrentIndex(1);
    EXPECT_EQ(text_of(w->ang_rad()), "90");
    // The stops follow gradient_box@, joined by $, each as colour, "*" and location. The ends have
    // nothing after the "*", and the middle one has 0.50.
    EXPECT_EQ(w->cell(0, 10), "linear@1%radial@0%ang_menu@1%ang_rad@90%gradient_box@0 1 1 0*$1 1 0 0*0.50$1 1 0 0*"
                              "%text_col@None%stroke_col@None%stroke_width@.25%fill_opacity@100%stroke_opacity@100");

    // "-" on the middle stop: two stops, locations emptied, the last selected.
    w->gradient_box()->setCurrentItem(w->gradient_box()->topLevelItem(1));
    // Removing the middle stop leaves two end stops, which need no location, so the old 0.50 must
    // not remain on either.
    w->gr_del()->click();
    ASSERT_EQ(w->gradient_box()->topLevelItemCount(), 2);
    EXPECT_EQ(w->gradient_box()->topLevelItem(0)->text(1), "");
    EXPECT_TRUE(w->gradient_box()->topLevelItem(1)->isSelected());
    EXPECT_TRUE(w->linear()->isChecked());

    // Radial, then Linear again.
    w->Radial()->setChecked(true);
    // Linear and Radial exclude each other. They share one field, so its label changes to "Radius"
    // and the old angle is emptied rather than taken as a radius.
    EXPECT_FALSE(w->linear()->isChecked());
    EXPECT_EQ(w->ang_rad_label()->text(), "Radius");
    EXPECT_TRUE(w->ang_rad()->isVisible());
    EXPECT_FALSE(w->ang_menu()->isVisible());
    EXPECT_EQ(text_of(w->ang_rad()), "");
    w->linear()->setChecked(true);
    EXPECT_FALSE(w->ang_rad()->isVisible());
    EXPECT_TRUE(w->ang_menu()->isVisible());
    // Going back to Linear starts at angle 0; the earlier 90 is not restored.
    EXPECT_EQ(text_of(w->ang_menu()), "0");

    // Down to one stop: both unticked and disabled, the angle popup stays enabled.
    w->gr_del()->click();
    EXPECT_EQ(w->gradient_box()->topLevelItemCount(), 1);
    EXPECT_FALSE(w->linear()->isChecked() || w->linear()->isEnabled() || w->Radial()->isEnabled());
    EXPECT_TRUE(w->ang_menu()->isEnabled());
    // With one stop left the cell returns to the plain form and takes the fill popup's Blue, not
    // the Red of the remaining stop.
    EXPECT_EQ(w->cell(0, 10), "1 1 0 0,None,.25,100,100");

    // "C" empties the list only.
    w->gr_add()->click();
    w->PushButton7()->click();
    EXPECT_EQ(w->gradient_box()->topLevelItemCount(), 0);
    // Clearing does not untick Linear or rewrite the row, unlike removing stops one by one, so the
    // cell keeps its gradient.
    EXPECT_TRUE(w->linear()->isChecked());
    EXPECT_TRUE(qv::variable::is_gradient_spec(w->cell(0, 10)));
}

struct opacity_case {
    const char* what;
    const char* typed;
    // The starting value matters: whether the slider moves decides whether the typed text is
    // rewritten.
    int slider_before;
    int slider;
    const char* field;
};
void PrintTo(const opacity_case& c, std::ostream* os) { *os << c.what; }

// Each case needs its own row and slider position, so each opens a new window.
struct VariableWindowOpacity : vdtest::WindowTest, ::testing::WithParamInterface<opacity_case> {};

TEST_P(VariableWindowOpacity, FieldAndSliderFollowEachOther)
{
    const opacity_case& c = GetParam();
    w->PushButton1()->click();
    // The slider goes first because moving it also writes the field, which would replace the text
    // typed next.
    w->fill_opacity_slider()->setValue(c.slider_before);
    w->fill_opacity()->setText(c.typed);
    EXPECT_EQ(w->fill_opacity_slider()->value(), c.slider);
    // With the slider at 37, "37.0" does not move it and stays as typed. "abc" counts as 0, moves
    // the slider from 100 and is rewritten as "0".
    EXPECT_EQ(text_of(w->fill_opacity()), c.field);
    // The row stores the field's text, not the slider's number, so "37.0" reaches the cell with
    // its decimal.
    EXPECT_EQ(qv::variable::parse_colour_spec(w->cell(0, 10)).fopa, c.field);
}

INSTANTIATE_TEST_SUITE_P(Cases, VariableWindowOpacity,
                         ::testing::Values(opacity_case{"text is 0", "abc", 100, 0, "0"},
                                           opacity_case{"same whole number stays as typed", "37.0", 37, 37, "37.0"},
                                           opacity_case{"a new number moves the slider", "55", 100, 55, "55"}));

TEST_F(VariableWindow, NothingIsWrittenWithoutARowOrUnderTheGuard)
{
    // Without a current row these changes have nowhere to go; they must neither create a row nor
    // reach for a cell that does not exist.
    w->text_color_picker()->setCurrentText("Red");
    w->gr_add()->click();
    w->gr_add()->click();
    EXPECT_EQ(w->row_count(), 0);
    w->PushButton3()->click();
    w->PushButton1()->click();
    const std::string before = w->cell(0, 10);
    // While var_add is set, changes to the controls are not copied to the current row. It has to
    // be cleared again, or later edits by the user would be lost too.
    w->var_add = true;
    w->stroke_color_picker()->setCurrentText("Green");
    w->stroke_width()->setText("2");
    w->var_add = false;
    EXPECT_EQ(w->cell(0, 10), before);
}

TEST_F(VariableWindow, FontChoiceWritesTheCurrentRowOnly)
{
    for (int i = 0; i < 3; ++i)
        w->PushButton1()->click();
    // Ends the edit opened by the last "+" before another row is clicked.
    w->finish_cell_edit();
    w->variable_box_CellClick(2, 0);
    w->font_name()->setCurrentText("TimesRoman-Italic");
    // The sixth font is stored as "6" in row 2 alone; the row above keeps its 1.
    EXPECT_EQ(w->cell(2, 8), "6");
    EXPECT_EQ(w->cell(1, 8), "1");
    // The metrics are replaced together with the font, so they must exist and start at character
    // 32, the space.
    EXPECT_EQ(w->metrics->first_char, 32);
    // A font number outside the list: the click shows and writes nothing.
    w->set_cell(1, 8, "9");
    w->variable_box_CellClick(1, 0);
    // The list has eight fonts, so 9 selects none. The popup keeps the font of the row shown
    // before, and that font must not overwrite the 9.
    EXPECT_EQ(text_of(w->font_name()), "TimesRoman-Italic");
    EXPECT_EQ(w->cell(1, 8), "9");
}

// ---- Mended faults

TEST_F(VariableWindow, RemovingRowsNeverLeavesAMissingCurrentRow)
{
    w->PushButton1()->click();
    w->PushButton2()->click();
    // The second removal meets an empty table. The current row must then be -1, the value for no
    // row, and not an index past the end.
    w->PushButton2()->click();
    EXPECT_EQ(w->crow, -1);
    // With no current row the arrows have nothing to move, and "++" has nothing to copy, so it
    // adds a row from the defaults.
    w->arrow_up()->click();
    w->arrow_down()->click();
    w->PushButton4()->click();
    w->text_color_picker()->setCurrentText("Green");
    w->font_name()->setCurrentIndex(3);
    ASSERT_EQ(w->row_count(), 1);
    // The new row is current, so Green reaches its fill as "1 0 1 0" and popup index 3 is stored
    // as font 4.
    EXPECT_EQ(w->cell(0, 10), "1 0 1 0,None,.25,100,100");
    EXPECT_EQ(w->cell(0, 8), "4");
    for (const cells& row : rows())
        EXPECT_TRUE(complete_colour(row[10]));
}

TEST_F(VariableWindow, RemovingTheMiddleRowShowsTheOneThatMovedUp)
{
    add_row({"Text", "1", "1", "Left", "0", "0", "4", "A", "1", "10", "0 0 0 1,None,.25,100,100"});
    add_row({"Text", "2", "2", "Left", "0", "0", "4", "B", "2", "10", "0 1 0 0,None,.25,100,100"});
    add_row({"Text", "3", "3", "Left", "0", "0", "4", "C", "7", "10", "0 0 1 0,None,.5,50,100"});
    // B is made current. C below it has its own font, colour, width and opacity, so the controls
    // show which row they were filled from.
    w->variable_box_CellClick(1, 0);
    w->PushButton2()->click();
    ASSERT_EQ(w->row_count(), 2);
    // The index stays at 1 but now means the former third row, so the controls must be filled
    // again: Yellow, font 7 and opacity 50 are C's.
    EXPECT_EQ(w->crow, 1);
    EXPECT_TRUE(w->variable_box()->item(1, 0)->isSelected());
    EXPECT_EQ(text_of(w->text_color_picker()), "Yellow");
    EXPECT_EQ(text_of(w->font_name()), "TimesRoman-Bold");
    EXPECT_EQ(text_of(w->fill_opacity()), "50");
    // One change rewrites the whole colour cell from the controls. The .5 and 50 survive only
    // because C's values were loaded; stale ones from B would have replaced them.
    w->stroke_color_picker()->setCurrentText("Black");
    EXPECT_EQ(w->cell(1, 10), "0 0 1 0,0 0 0 1,.5,50,100");
    EXPECT_EQ(w->cell(0, 10), "0 0 0 1,None,.25,100,100");
}

TEST_F(VariableWindow, ACustomColourShownByCodeAsksNothingAndStays)
{
    add_row({"Text", "1", "1", "Left", "0", "0", "4", "A", "1", "10", ".5 0 0 1,None,.25,100,100"});
    w->variable_box_CellClick(0, 0);
    // The popup is set to "Custom" by code when no named colour fits. That must not open the
    // colour dialog, which the shared fake counts.
    EXPECT_EQ(shared.cmyk_shown, 0);
    EXPECT_EQ(text_of(w->text_color_picker()), "Custom");
    EXPECT_EQ(text_of(w->text_col()), ".5 0 0 1");
    w->stroke_width()->setText("1");
    // The custom ink values are written back exactly as typed, ".5" included, when another part of
    // the cell changes.
    EXPECT_EQ(w->cell(0, 10), ".5 0 0 1,None,1,100,100");
}

// ---- What a run reads

TEST_F(VariableWindow, JobHoldsTheCellsAndControlsShown)
{
    // The "|" in the text is also a separator in settings files; a job must receive it as shown in
    // the cell.
    add_row({"Text", "1", "2", "Left", "0", "0", "4", "A|B", "1", "10", "0 0 0 1,None,.25,100,100"});
    add_row({"Code 39", "", "", "Centre", "0", "30", "10", "[1]", "1", "10", "0 0 0 1,0 0 0 1,.25,100,100"});
    w->num_start()->setText("7");
    w->prefix_text()->setText("No. ");
    w->of_pages()->setChecked(true);
    // "Selected" is chosen before the list and quantity are typed, because choosing it sets the
    // list itself.
    w->odd_even(3)->setChecked(true);
    w->pg_no()->setText("2");
    w->pg_qty()->setText("5");
    const qv::variable::variable_job job = w->job();
    ASSERT_EQ(job.rows.size(), 2u);
    // Compares the job with the window cell by cell rather than with literals, so it holds for
    // whatever the table shows.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 11; ++c)
            EXPECT_EQ(job.rows[static_cast<std::size_t>(r)][c], w->cell(r, c));
    EXPECT_EQ(job.num_start, "7");
    EXPECT_EQ(job.prefix_text, "No. ");
    EXPECT_TRUE(job.of_pages);
    EXPECT_EQ(job.odd_even, qv::variable::page_choice::selected);
    EXPECT_EQ(job.pg_no, "2");
    EXPECT_EQ(job.pg_qty, "5");
    EXPECT_TRUE(job.quantity_mode());
}

TEST_F(VariableWindow, ADropRunsTheJobShown)
{
    vdtest::one_page(4).write(dir.file("in.pdf"));
    // The Text cell is blank, so the words on the page come from the prefix and the number alone.
    add_row({"Text", "20", "20", "Left", "0", "0", "4", "", "1", "12", "0 0 0 1,None,.25,100,100"});
    w->prefix_text()->setText("No. ");
    w->num_start()->setText("41");
    w->action_button()->drop({dir.file("in.pdf")});
    // The drop only schedules the run. The queued start is carried out here, before the messages
    // and the output are looked at.
    qvtest::run_deferred_starts();
    EXPECT_EQ(rec.messages, std::vector<std::string>{"in_variable.pdf file created."});
    EXPECT_QPDF_OK(dir.file("in_variable.pdf"));
    std::string words;
    // Reads the words back from the finished page. Each is followed by a space, hence the one at
    // the end of the expected text.
    for (const auto& box : qvtest::word_boxes(dir.file("in_variable.pdf")))
        words += box.word + " ";
    EXPECT_EQ(words, "No. 41 ");
    // The button shows its usual caption again once the run is over.
    EXPECT_EQ(w->action_button()->text(), "Variable Data");
}

} // namespace
