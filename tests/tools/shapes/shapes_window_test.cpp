// The "Add Shapes" window offscreen: its state when it opens, the field
// rules of each shape kind, colours, opacities and thickness, repeat steps,
// the gradient table, the clip-mask locks, closing, and a run from a drop.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "pdf/settings.h"
#include "shapes_fixtures.h"
#include "support/content_check.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"
#include "support/recording_dialogs.h"
#include "tools/shapes/shapes_window.h"
#include "ui/action_button.h"
#include "ui/color_picker.h"
#include "ui/help_window.h"
#include "ui/length_field.h"
#include "ui/page_list.h"
#include "ui/select_all_field.h"

namespace {

using qv::shapes::shapes_window;

// deleteLater() only posts a DeferredDelete event, and no event loop runs here to deliver it. A
// null receiver means the events of all objects, so whatever is waiting for deletion goes at this
// call.
void flush_deletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// One name for the three widget types keeps the checks alike, and std::string makes a failed
// comparison print as plain text. For a popup it is the text of the current entry.
std::string text_of(const QLineEdit* field) { return field->text().toStdString(); }
std::string text_of(const QLabel* label) { return label->text().toStdString(); }
std::string text_of(const QComboBox* popup) { return popup->currentText().toStdString(); }

// The rows of the gradient table as "colour|location".
std::vector<std::string> rows_of(const QTreeWidget* table)
{
    // A stop without a location ends in a bare bar: "0 0 0 1|" is black with an empty second
    // column.
    std::vector<std::string> rows;
    for (int i = 0; i < table->topLevelItemCount(); ++i)
        rows.push_back(table->topLevelItem(i)->text(0).toStdString() + "|" +
                       table->topLevelItem(i)->text(1).toStdString());
    return rows;
}

struct ShapesWindow : ::testing::Test {
    // The shared unit is set to inches before the window is made, so that a test can tell the
    // window's own millimetres from it. The settings are reset first because the two values
    // written next would otherwise be lost.
    ShapesWindow()
    {
        shapestest::reset_settings();
        qv::settings().pref_unit = "in";
        qv::settings().copyright_text = "notice";
        w = dynamic_cast<shapes_window*>(qv::make_tool_window("shapes"));
        qv::add_open_tool("shapes");
        w->show();
    }
    // Closes the windows while this test's settings still stand, then delivers the pending
    // deletions, and resets the settings last. closeAllWindows() also takes any help window a test
    // left open.
    ~ShapesWindow() override
    {
        QApplication::closeAllWindows();
        flush_deletes();
        qv::reset_settings();
    }
    // Goes through click() as a user would, because setChecked() emits no clicked signal. The
    // indexes are 0 line, 1 box, 2 circle, 3 oval, 4 triangle and 5 free path.
    void kind(int index) { w->line_box(index)->click(); }

    // Members are built before the constructor body and destroyed after the destructor body, so
    // the recorder and the folder outlive every window of the test.
    qvtest::recording_dialogs rec;
    qvtest::temp_dir dir;
    // The fixture does not delete the window itself; closing it and flushing the deletions ends
    // its life. A test that closes it earlier must assign a new one before using the pointer
    // again.
    shapes_window* w = nullptr;
};

// Looks at the window as the fixture leaves it, shown but with nothing clicked or typed.
TEST_F(ShapesWindow, OpensOnALineInItsOwnMillimetres)
{
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Add Shapes");
    EXPECT_EQ(w->client()->size(), QSize(900, 600));
    EXPECT_EQ(w->findChild<QTabWidget*>("TabPanel1")->tabText(0), "ADD SHAPES");
    EXPECT_EQ(w->action_button()->text(), "Add Lines, Boxes or Circles");
    EXPECT_FALSE(w->action_button()->progress()->isVisible());

    EXPECT_TRUE(w->line_box(0)->isChecked());
    EXPECT_EQ(w->lbc, 0);
    EXPECT_EQ(text_of(w->Label18()), "Origin X");
    EXPECT_EQ(text_of(w->type_def1()), "End Point X");
    EXPECT_EQ(text_of(w->type_def2()), "Y");
    for (QLineEdit* f : {static_cast<QLineEdit*>(w->p_x1()), static_cast<QLineEdit*>(w->p_y1()),
                         static_cast<QLineEdit*>(w->p_x2()), static_cast<QLineEdit*>(w->p_y2())})
        EXPECT_EQ(text_of(f), "");

    EXPECT_EQ(text_of(w->fill_color_picker()), "None");
    EXPECT_EQ(text_of(w->fill_col()), "None");
    EXPECT_EQ(text_of(w->fill_opacity()), "0");
    // A line has no area to fill, so None at opacity 0 is fixed: picker, field and slider are all
    // locked until another kind is chosen.
    EXPECT_FALSE(w->fill_color_picker()->isEnabled());
    EXPECT_FALSE(w->fill_opacity()->isEnabled());
    EXPECT_FALSE(w->fill_opacity_slider()->isEnabled());
    EXPECT_EQ(text_of(w->stroke_color_picker()), "Black");
    EXPECT_EQ(text_of(w->stroke_col()), "0 0 0 1");
    EXPECT_EQ(text_of(w->stroke_opacity()), "100");
    EXPECT_EQ(text_of(w->p_t()), "0.25");
    EXPECT_FALSE(w->dash()->isChecked());

    // isVisible() is false for every child of a window that is not shown, so this list proves
    // something only because the fixture has called show().
    for (QWidget* hidden : std::initializer_list<QWidget*>{
             w->p_r(), w->type_def4(), w->circle_menu(), w->path_box(), w->pg_no(), w->pg_label(), w->rx_label(),
             w->ry_label(), w->r_x(), w->r_y(), w->ang_rad_label(), w->ang_rad(), w->ang_menu()})
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    EXPECT_TRUE(w->odd_even(2)->isChecked());
    EXPECT_EQ(w->sindex, 2);
    EXPECT_EQ(text_of(w->r_n()), "0");
    EXPECT_EQ(w->gradient_box()->topLevelItemCount(), 0);
    // With no stops there is no gradient to choose a kind for. One true operand is enough to fail
    // the check.
    EXPECT_FALSE(w->linear()->isEnabled() || w->Radial()->isEnabled() || w->linear()->isChecked());
    // Asks the window for its own focus child. QApplication::focusWidget() would also depend on
    // the window being the active one, which is uncertain offscreen.
    EXPECT_EQ(w->focusWidget(), w->p_x1());

    // The window works in millimetres and leaves the unit of the others alone.
    EXPECT_EQ(w->unit(), "mm");
    EXPECT_EQ(qv::settings().pref_unit, "in");
    // The suffix is converted as soon as the text changes, without Enter or loss of focus: 1 inch
    // is 25.4 mm, shown with two decimals.
    w->p_x1()->setText(QStringLiteral("1in"));
    EXPECT_EQ(text_of(w->p_x1()), "25.40");
}

// Clicks through all six kinds in one window, so each row also proves that what the kind before it
// showed, hid or locked has been undone.
TEST_F(ShapesWindow, EachKindRelabelsItsFieldsAndSetsItsColours)
{
    // The flags tell which extra fields show: the corner radius, the popup for part of a circle,
    // the pattern box and the second size. Line comes last on purpose: the window opens on it, so
    // only a return from another kind shows that the fill is locked again and the thickness goes
    // from 0 back to 0.25.
    const struct {
        int kind;
        const char* origin;
        const char* first;
        const char* second;
        bool radius, part, path, height;
        const char* fill;
        const char* stroke;
        const char* thickness;
    } cases[] = {
        {1, "Box Centre X", "Box Wd", "Ht", true, false, false, true, "Black", "None", "0"},
        {2, "Circle Centre X", "Circle Dia", "mm", false, true, false, false, "Black", "None", "0"},
        {3, "Oval Centre X", "Oval Wd.", "Ht.", false, false, false, true, "Black", "None", "0"},
        {4, "Triangle Centre X", "Triangle Base", "Ht.", false, false, false, true, "Black", "None", "0"},
        {5, "Triangle Centre X", "Triangle Base", "Ht.", false, false, true, true, "Black", "None", "0"},
        {0, "Origin X", "End Point X", "Y", false, false, false, true, "None", "Black", "0.25"},
    };
    for (const auto& c : cases) {
        kind(c.kind);
        // Added to the checks below so that a failure inside the loop names the kind it came from.
        const std::string what = std::to_string(c.kind);
        EXPECT_EQ(w->lbc, c.kind);
        EXPECT_EQ(text_of(w->Label18()), c.origin) << what;
        EXPECT_EQ(text_of(w->type_def1()), c.first) << what;
        EXPECT_EQ(text_of(w->type_def2()), c.second) << what;
        EXPECT_EQ(w->p_r()->isVisible(), c.radius) << what;
        EXPECT_EQ(w->type_def4()->isVisible(), c.radius) << what;
        // Checked for kinds that hide the radius too: a hidden field must hold 0, not a radius
        // left from a box.
        EXPECT_EQ(text_of(w->p_r()), "0") << what;
        EXPECT_EQ(w->circle_menu()->isVisible(), c.part) << what;
        EXPECT_EQ(w->path_box()->isVisible(), c.path) << what;
        EXPECT_EQ(w->p_y2()->isVisible(), c.height) << what;
        EXPECT_EQ(w->Label22()->isVisible(), c.height) << what;
        EXPECT_EQ(text_of(w->fill_color_picker()), c.fill) << what;
        EXPECT_EQ(w->fill_color_picker()->isEnabled(), c.kind != 0) << what;
        EXPECT_EQ(text_of(w->stroke_color_picker()), c.stroke) << what;
        // The stroke picker stays open even at None, since it is the way back to a stroke. The
        // thickness is open for the line alone, because the other kinds start with no stroke.
        EXPECT_TRUE(w->stroke_color_picker()->isEnabled()) << what;
        EXPECT_EQ(text_of(w->p_t()), c.thickness) << what;
        EXPECT_EQ(w->p_t()->isEnabled(), c.kind == 0) << what;
        // Focus lands where typing starts: in the pattern box for the free path, otherwise in the
        // first coordinate. The cast gives both arms of the conditional one pointer type.
        EXPECT_EQ(w->focusWidget(), c.path ? static_cast<QWidget*>(w->path_box()) : w->p_x1()) << what;
    }

    // Free puts the pattern back each time; Circle goes back to the whole circle.
    kind(5);
    // This text is lost on purpose: leaving the free path and coming back must show the pattern,
    // not the user's path.
    w->path_box()->setPlainText(QStringLiteral("1,2,3,4\n0 0 m 1 1 l"));
    kind(1);
    kind(5);
    EXPECT_EQ(w->path_box()->toPlainText(), "CX,CY,W,H\npath");
    kind(2);
    // Index 1 is "Top". Choosing Oval hides the popup but does not reset it; a click on Circle
    // does.
    w->circle_menu()->setCurrentIndex(1);
    kind(3);
    EXPECT_EQ(text_of(w->circle_menu()), "Top"); // the oval is drawn as the part last chosen
    kind(2);
    EXPECT_EQ(text_of(w->circle_menu()), "Full");
}

// Runs on the line kind at first, where the stroke is open and the fill locked, and turns to the
// box when it reaches the fill opacity.
TEST_F(ShapesWindow, ColoursOpacitiesAndThickness)
{
    // A stroke colour other than None puts the thickness back to 0.25.
    w->p_t()->setText(QStringLiteral("2"));
    w->stroke_color_picker()->setCurrentIndex(2);
    EXPECT_EQ(text_of(w->stroke_col()), "0 1 1 0");
    EXPECT_EQ(text_of(w->p_t()), "0.25");
    // Index 9 is None. It takes the opacity to 0 and locks the opacity field, its slider and the
    // thickness together.
    w->stroke_color_picker()->setCurrentIndex(9);
    EXPECT_EQ(text_of(w->stroke_col()), "None");
    EXPECT_EQ(text_of(w->stroke_opacity()), "0");
    EXPECT_EQ(w->stroke_opacity_slider()->value(), 0);
    EXPECT_FALSE(w->stroke_opacity()->isEnabled() || w->stroke_opacity_slider()->isEnabled() || w->p_t()->isEnabled());
    // Leaving None for a colour brings the opacity from 0 back to 100, so the new stroke is not
    // invisible, and opens the thickness again.
    w->stroke_color_picker()->setCurrentIndex(4);
    EXPECT_EQ(text_of(w->stroke_opacity()), "100");
    EXPECT_TRUE(w->p_t()->isEnabled());

    // Each opacity field and its slider show the same whole number.
    kind(1);
    EXPECT_EQ(text_of(w->fill_opacity()), "100");
    // The link is tested in both directions: text moves the slider here, and the slider writes the
    // text next.
    w->fill_opacity()->setText(QStringLiteral("35"));
    EXPECT_EQ(w->fill_opacity_slider()->value(), 35);
    w->fill_opacity_slider()->setValue(60);
    EXPECT_EQ(text_of(w->fill_opacity()), "60");
    // What the user types stays as typed while the slider shows what it can.
    w->fill_opacity()->setText(QStringLiteral("150"));
    // The slider stops at its maximum and moves from 60 to 100. That move must not be written
    // back, or the field would read 100 under the user's hands.
    EXPECT_EQ(w->fill_opacity_slider()->value(), 100);
    EXPECT_EQ(text_of(w->fill_opacity()), "150");
    w->fill_opacity()->setText(QStringLiteral("12.7"));
    // The fraction is dropped, not rounded: 12.7 gives 12, where rounding would give 13. The
    // slider moves again here, and again the field keeps its text.
    EXPECT_EQ(w->fill_opacity_slider()->value(), 12);
    EXPECT_EQ(text_of(w->fill_opacity()), "12.7");
}

// A count above 0 shows the two step fields and fills them with a proposal: X from the field p_x2,
// Y as 0.
TEST_F(ShapesWindow, RepeatStepsFollowTheCount)
{
    // p_x2 is still empty here, so the X step falls back to 5.
    w->r_n()->setText(QStringLiteral("3"));
    EXPECT_EQ(text_of(w->r_x()), "5");
    EXPECT_EQ(text_of(w->r_y()), "0");
    for (QWidget* shown : std::initializer_list<QWidget*>{w->r_x(), w->r_y(), w->rx_label(), w->ry_label()})
        EXPECT_TRUE(shown->isVisible());
    // Going back to 0 ends the first series, so the next count starts a new one and proposes its
    // step afresh.
    w->r_n()->setText(QStringLiteral("0"));
    w->p_x2()->setText(QStringLiteral("20.00"));
    w->r_n()->setText(QStringLiteral("2"));
    // The proposal is the text of p_x2 as it stands, decimals included.
    EXPECT_EQ(text_of(w->r_x()), "20.00");
    // An empty count is treated like 0: the step returns to 0 and its field and label disappear.
    w->r_n()->setText(QString());
    EXPECT_EQ(text_of(w->r_x()), "0");
    EXPECT_FALSE(w->r_x()->isVisible() || w->rx_label()->isVisible());
}

// Builds a table stop by stop, then removes stops, changes the kind and empties it. Each part goes
// on from the rows the part before it left.
TEST_F(ShapesWindow, GradientTableAndItsKind)
{
    // The line kind has no fill colour to add as a stop; the box starts with Black.
    kind(1);
    // Each click adds the current fill colour as a stop. One stop makes no gradient yet, so its
    // location stays empty and both kinds stay locked.
    w->PushButton1()->click();
    EXPECT_EQ(rows_of(w->gradient_box()), std::vector<std::string>{"0 0 0 1|"});
    EXPECT_FALSE(w->linear()->isEnabled() || w->linear()->isChecked() || w->Radial()->isEnabled());
    w->fill_color_picker()->setCurrentIndex(5);
    // The second stop is what makes a gradient: both kinds open, Linear is chosen by itself, and
    // the angle starts at 0.
    w->PushButton1()->click();
    EXPECT_EQ(rows_of(w->gradient_box()), (std::vector<std::string>{"0 0 0 1|", "1 0 0 0|"}));
    EXPECT_TRUE(w->linear()->isChecked() && w->linear()->isEnabled() && w->Radial()->isEnabled());
    EXPECT_TRUE(w->ang_menu()->isVisible());
    EXPECT_EQ(text_of(w->ang_rad_label()), "Angle");
    EXPECT_EQ(text_of(w->ang_rad()), "0");
    // The first and last rows have no location; the inner ones are spaced evenly. Row i of n
    // stands at i / (n - 1): with three rows 1/2 = 0.50, with four rows 1/3 = 0.33 and 2/3 = 0.67.
    w->PushButton1()->click();
    EXPECT_EQ(rows_of(w->gradient_box()), (std::vector<std::string>{"0 0 0 1|", "1 0 0 0|0.50", "1 0 0 0|"}));
    w->PushButton1()->click();
    EXPECT_EQ(rows_of(w->gradient_box())[1], "1 0 0 0|0.33");
    EXPECT_EQ(rows_of(w->gradient_box())[2], "1 0 0 0|0.67");

    // Removing clears every location, spreads the inner ones and selects the last row.
    w->gradient_box()->clearSelection();
    w->PushButton2()->click(); // nothing selected: nothing happens
    EXPECT_EQ(w->gradient_box()->topLevelItemCount(), 4);
    // The top row is removed twice, taking the black stop and then the first of the three left. It
    // has to be selected again in between, because a removal moves the selection to the last row.
    w->gradient_box()->setCurrentItem(w->gradient_box()->topLevelItem(0));
    w->PushButton2()->click();
    w->gradient_box()->setCurrentItem(w->gradient_box()->topLevelItem(0));
    w->PushButton2()->click();
    EXPECT_EQ(rows_of(w->gradient_box()), (std::vector<std::string>{"1 0 0 0|", "1 0 0 0|"}));
    EXPECT_EQ(w->gradient_box()->currentItem(), w->gradient_box()->topLevelItem(1));

    // Radial offers half the width as its radius; Linear goes back to the angle popup.
    w->p_x2()->setText(QStringLiteral("25.00"));
    w->Radial()->click();
    EXPECT_FALSE(w->linear()->isChecked());
    EXPECT_EQ(text_of(w->ang_rad_label()), "Radius");
    EXPECT_TRUE(w->ang_rad()->isVisible());
    EXPECT_FALSE(w->ang_menu()->isVisible());
    EXPECT_EQ(text_of(w->ang_rad()), "12");
    w->linear()->click();
    EXPECT_FALSE(w->Radial()->isChecked());
    EXPECT_TRUE(w->ang_menu()->isVisible());
    EXPECT_EQ(text_of(w->ang_rad()), "0");
    // Index 2 of the popup writes its angle, 180, into the same field that held the radius before.
    w->ang_menu()->setCurrentIndex(2);
    EXPECT_EQ(text_of(w->ang_rad()), "180");

    // "C" empties the table and leaves the kind as it is.
    w->PushButton3()->click();
    EXPECT_EQ(w->gradient_box()->topLevelItemCount(), 0);
    EXPECT_TRUE(w->linear()->isChecked() && w->linear()->isEnabled());

    // A stop added while the fill is None keeps "None" (the run refuses it).
    w->fill_color_picker()->setCurrentIndex(9);
    w->PushButton1()->click();
    EXPECT_EQ(rows_of(w->gradient_box()), std::vector<std::string>{"None|"});
}

// Clip mask and back ground exclude each other, and the clip mask also locks the line kind and the
// repeats. The test goes from one to the other and back, then switches the clip mask off by
// itself.
TEST_F(ShapesWindow, ClipMaskAndBackGroundLockEachOther)
{
    // A count of 2 is set first, so that the fall to 0 and the hiding of the steps can be seen.
    w->r_n()->setText(QStringLiteral("2"));
    w->clip()->click();
    // A line encloses no area to clip to, so the window moves from Line to Box and relabels the
    // fields as a click on Box would.
    EXPECT_TRUE(w->line_box(1)->isChecked());
    EXPECT_EQ(text_of(w->Label18()), "Box Centre X");
    EXPECT_FALSE(w->line_box(0)->isEnabled());
    EXPECT_EQ(text_of(w->r_n()), "0");
    EXPECT_FALSE(w->r_n()->isEnabled());
    EXPECT_FALSE(w->r_x()->isVisible());

    w->back_ground()->click();
    EXPECT_FALSE(w->clip()->isChecked());
    EXPECT_TRUE(w->line_box(0)->isEnabled() && w->r_n()->isEnabled());
    // Releasing the locks does not undo the move to Box: Line can be chosen again but is not
    // chosen for the user.
    EXPECT_TRUE(w->line_box(1)->isChecked());

    w->clip()->click();
    EXPECT_FALSE(w->back_ground()->isChecked());
    // A second click switches the clip mask off, and all it had locked must open again.
    w->clip()->click();
    EXPECT_TRUE(w->back_ground()->isEnabled() && w->r_n()->isEnabled() && w->line_box(0)->isEnabled());
}

TEST_F(ShapesWindow, PageChoice)
{
    // Index 3 is the choice that needs page numbers, so it shows their field and puts the focus
    // there. sindex follows the index of the chosen button.
    w->odd_even(3)->click();
    EXPECT_EQ(w->sindex, 3);
    EXPECT_TRUE(w->pg_no()->isVisible() && w->pg_label()->isVisible());
    EXPECT_EQ(w->focusWidget(), w->pg_no());
    w->pg_no()->setText(QStringLiteral("2-3"));
    w->odd_even(0)->click();
    EXPECT_EQ(w->sindex, 0);
    // The typed range is cleared, not just hidden, so "2-3" cannot come back with a later choice.
    EXPECT_EQ(text_of(w->pg_no()), "");
    EXPECT_FALSE(w->pg_no()->isVisible());
}

TEST_F(ShapesWindow, ClosingForgetsEverything)
{
    // Help is opened first to show that closing the tool window takes its help along.
    w->help_button()->click();
    ASSERT_NE(qv::find_help("help_shapes"), nullptr);
    // Any kind but Line will do: the new window below must open on Line and not on this choice.
    kind(2);
    w->close();
    // The close may only have posted the deletion, so it is delivered before the checks. From here
    // until the next assignment w must not be used.
    flush_deletes();
    EXPECT_FALSE(qv::is_tool_open("shapes"));
    EXPECT_EQ(qv::find_help("help_shapes"), nullptr);
    EXPECT_EQ(qv::settings().pref_unit, "in");

    w = dynamic_cast<shapes_window*>(qv::make_tool_window("shapes"));
    w->show();
    EXPECT_TRUE(w->line_box(0)->isChecked());
    // add_open_tool() is not called for this second window, so the tool must have entered itself
    // as open.
    EXPECT_TRUE(qv::is_tool_open("shapes"));
}

// The centre fields stay empty, so the box must land in the middle of the page, in both files
// alike.
TEST_F(ShapesWindow, TwoDroppedFilesGiveTwoOutputsAndTheSummary)
{
    const std::string a = dir.file("a.pdf");
    const std::string b = dir.file("b.pdf");
    qvtest::pdf_builder::simple(1).write(a);
    qvtest::pdf_builder::simple(2).write(b);
    kind(1);
    w->p_x2()->setText(QStringLiteral("20"));
    w->p_y2()->setText(QStringLiteral("10"));
    w->action_button()->drop({a, b});
    // Lets events the drop has queued run before the results are checked.
    QApplication::processEvents();
    // One summary for the whole drop, with no message for each file.
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Shapes added to 2 files."});
    for (const char* out : {"a_shapes.pdf", "b_shapes.pdf"}) {
        EXPECT_QPDF_OK(dir.file(out));
        const auto streams = qvtest::plain_streams(qvtest::read_file(dir.file(out)));
        ASSERT_FALSE(streams.empty());
        // 20 by 10 mm is 56.69 by 28.35 points. The corner follows from the centre of a page of
        // 612 by 792: 306 - 56.69 / 2 = 277.655 and 396 - 28.35 / 2 = 381.825. "k" sets the CMYK
        // fill and "f" fills without a stroke. Spaces and carriage returns are part of the match.
        EXPECT_NE(streams.front().find("0 0 0 1 k \r277.655 381.825 56.69 28.35 re  f\r"), std::string::npos)
            << streams.front();
    }
    // After the run the button, the file field and the progress bar must look as they did on
    // opening, ready for another drop.
    EXPECT_EQ(w->action_button()->text(), "Add Lines, Boxes or Circles");
    EXPECT_EQ(text_of(w->pdf_file()), "");
    EXPECT_FALSE(w->action_button()->progress()->isVisible());
}

} // namespace
