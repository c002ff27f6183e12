/*
 * Tests the colour popup, the CMYK entry dialog and the text functions between them. A colour
 * travels as text of four ink amounts from 0 to 1, such as "0 1 1 0", or as "None"; the dialog
 * shows the same amounts as percentages. Picking the Custom row opens the dialog, which leaves its
 * result in the shared setting custom_cmyk for the popup to read. Some tests put a fake in place
 * of the dialog, one answers the real modal dialog, and others drive the dialog without showing
 * it.
 */
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <gtest/gtest.h>

#include "fake_shared_dialogs.h"
#include "modal_answer.h"
#include "pdf/settings.h"
#include "support/recording_dialogs.h"
#include "ui/cmyk_values.h"
#include "ui/color_picker.h"
#include "ui/select_all_field.h"

namespace {

// The settings outlive a test, so they are reset on both sides: a custom_cmyk left behind would
// change what the next dialog opens with.
class Colors : public ::testing::Test {
protected:
    void SetUp() override { qv::reset_settings(); }
    void TearDown() override { qv::reset_settings(); }
};

std::string field_texts(const qv::cmyk_values& dialog)
{
    return (dialog.cyan()->text() + "/" + dialog.magenta()->text() + "/" + dialog.yellow()->text() + "/" +
            dialog.black()->text())
        .toStdString();
}

void set_fields(qv::cmyk_values& dialog, const char* c, const char* m, const char* y, const char* k)
{
    dialog.cyan()->setText(c);
    dialog.magenta()->setText(m);
    dialog.yellow()->setText(y);
    dialog.black()->setText(k);
}


} // namespace

TEST_F(Colors, PopupRowsAndValues)
{
    qv::color_picker popup;
    const std::vector<std::string> names = {"Black", "White", "Red",    "Green",  "Blue",
                                            "Cyan",  "Magenta", "Yellow", "Custom", "None"};
    // Row 8, Custom, holds only a placeholder here: color_value(8) answers from custom_cmyk
    // instead.
    const std::vector<std::string> values = {"0 0 0 1", "0 0 0 0", "0 1 1 0", "1 0 1 0", "1 1 0 0",
                                             "1 0 0 0", "0 1 0 0", "0 0 1 0", "0 0 0 0", "None"};
    ASSERT_EQ(popup.count(), 10);
    for (int row = 0; row < 10; ++row)
        EXPECT_EQ(popup.itemText(row).toStdString(), names[static_cast<std::size_t>(row)]);
    EXPECT_EQ(popup.cname, names);
    EXPECT_EQ(popup.cvalue, values);
    EXPECT_EQ(popup.currentIndex(), 0);

    qvtest::fake_shared_dialogs dialogs;
    // Row 8 is left out because asking for it opens the CMYK dialog; the count of 0 below proves
    // that no other row does.
    for (int row : {0, 1, 2, 3, 4, 5, 6, 7, 9})
        EXPECT_EQ(popup.color_value(row), values[static_cast<std::size_t>(row)]) << row;
    // No row, or a number past the rows, answers black.
    EXPECT_EQ(popup.color_value(-1), "0 0 0 1");
    EXPECT_EQ(popup.color_value(10), "0 0 0 1");
    EXPECT_EQ(dialogs.cmyk_shown, 0);
}

TEST_F(Colors, SetColorByNameRaisesTheChangeHandler)
{
    qv::color_picker popup;
    QLineEdit cut_mark_color;
    cut_mark_color.setText("0 0 0 1");
    std::vector<int> changes;
    QObject::connect(&popup, &qv::color_picker::change, [&](int index) {
        changes.push_back(index);
        qv::cut_color_picker_change(popup, cut_mark_color);
    });

    popup.set_color("Magenta");
    EXPECT_EQ(popup.currentIndex(), 6);
    EXPECT_EQ(cut_mark_color.text(), "0 1 0 0");
    // The name matches in any case: "none" finds the row "None".
    popup.set_color("none");
    EXPECT_EQ(popup.currentIndex(), 9);
    EXPECT_EQ(cut_mark_color.text(), "None");
    // An unknown name clears the selection. The change is still raised, with -1, and the field
    // goes back to black instead of keeping "None".
    popup.set_color("Orange");
    EXPECT_EQ(popup.currentIndex(), -1);
    EXPECT_EQ(cut_mark_color.text(), "0 0 0 1");
    EXPECT_EQ(changes, (std::vector<int>{6, 9, -1}));

    // Opening again builds the rows anew and lands on Black.
    changes.clear();
    popup.set_color("Red");
    popup.open_rows();
    EXPECT_EQ(popup.currentIndex(), 0);
    EXPECT_EQ(changes.back(), 0);
    EXPECT_EQ(cut_mark_color.text(), "0 0 0 1");

    // A preset saved with the Custom row asks the CMYK dialog for its value.
    qvtest::fake_shared_dialogs dialogs;
    dialogs.on_cmyk_values = [] { qv::settings().custom_cmyk = ".25 1 0 .05"; };
    popup.set_color("Custom");
    EXPECT_EQ(popup.currentIndex(), 8);
    EXPECT_EQ(dialogs.cmyk_shown, 1);
    EXPECT_EQ(cut_mark_color.text(), ".25 1 0 .05");
}

TEST_F(Colors, CustomRowOpensTheDialogEveryTime)
{
    qv::color_picker shapes_popup;
    qv::color_picker idcard_popup;
    qvtest::fake_shared_dialogs dialogs;
    dialogs.on_cmyk_values = [] { qv::settings().custom_cmyk = ".50 0 0 0"; };
    EXPECT_EQ(shapes_popup.color_value(8), ".50 0 0 0");
    // Cancelled: the custom colour of every window stays the last confirmed one.
    dialogs.on_cmyk_values = nullptr;
    // With no answer set, the fake counts the showing and changes nothing, so this popup gets the
    // value the first one stored.
    EXPECT_EQ(idcard_popup.color_value(8), ".50 0 0 0");
    EXPECT_EQ(dialogs.cmyk_shown, 2);
}

TEST_F(Colors, CmykFormatting)
{
    // Entries are percentages, and the text keeps two decimals of the fraction: 25.4 gives .25,
    // while 99.6 rounds up to a plain 1. The zero before the point is dropped, and 0 and 1 stand
    // without decimals.
    const struct {
        double c, m, y, k;
        const char* text;
    } cases[] = {
        {50, 0, 0, 0, ".50 0 0 0"},      {100, 100, 0, 0, "1 1 0 0"},  {0, 0, 0, 0, "0 0 0 0"},
        {0, 0, 0, 100, "0 0 0 1"},       {25, 100, 0, 5, ".25 1 0 .05"}, {5, 0, 0, 100, ".05 0 0 1"},
        {0.4, 99.6, 25.4, 99.9, "0 1 .25 1"}, {50, 0, 0, 100, ".50 0 0 1"},
        // Entries outside 0 to 100 are bounded before they are written.
        {150, -5, 1000, 100.5, "1 0 1 1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qv::cmyk_color_text(c.c, c.m, c.y, c.k), c.text) << c.c << " " << c.m << " " << c.y << " " << c.k;

    // True when black is full and another ink is above 0, both judged after bounding: 150 counts
    // as 100 and -5 as 0. Nothing is rounded first, so 99.9 asks nothing although it is written as
    // 1.
    EXPECT_TRUE(qv::cmyk_needs_black_question(5, 0, 0, 100));
    EXPECT_TRUE(qv::cmyk_needs_black_question(0, 0, 0.5, 100));
    EXPECT_TRUE(qv::cmyk_needs_black_question(0, 1, 0, 150));
    EXPECT_FALSE(qv::cmyk_needs_black_question(0, 0, 0, 100));
    EXPECT_FALSE(qv::cmyk_needs_black_question(5, 0, 0, 99.9));
    EXPECT_FALSE(qv::cmyk_needs_black_question(-5, 0, 0, 100));

    EXPECT_EQ(qv::cmyk_field_text(".50 0 0 1", 0), "50");
    EXPECT_EQ(qv::cmyk_field_text(".50 0 0 1", 3), "100");
    // 0.29 * 100 falls just below 29 in floating point, so cutting off the decimals would show 28.
    // A part that is no number, or is absent, reads as 0.
    EXPECT_EQ(qv::cmyk_field_text(".29 .05 x", 0), "29");
    EXPECT_EQ(qv::cmyk_field_text(".29 .05 x", 1), "5");
    EXPECT_EQ(qv::cmyk_field_text(".29 .05 x", 2), "0");
    EXPECT_EQ(qv::cmyk_field_text(".29 .05 x", 3), "0");

    EXPECT_EQ(qv::cmyk_swatch(0, 0, 0, 0), QColor(255, 255, 255));
    EXPECT_EQ(qv::cmyk_swatch(0, 0, 0, 100), QColor(0, 0, 0));
    EXPECT_EQ(qv::cmyk_swatch(100, 0, 0, 0), QColor(0, 255, 255));
    // Half of 255 is 127.5, rounded up to 128.
    EXPECT_EQ(qv::cmyk_swatch(50, 0, 0, 0), QColor(128, 255, 255));
}

TEST_F(Colors, CmykDialogOpensFromTheCustomColour)
{
    {
        // First opening in a run: black, and Cancel keeps black as the custom colour.
        qv::cmyk_values dialog;
        EXPECT_EQ(field_texts(dialog), "0/0/0/100");
        EXPECT_EQ(dialog.black_slider()->value(), 100);
        EXPECT_EQ(dialog.swatch_color(), QColor(0, 0, 0));
        dialog.cancel_button()->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(qv::settings().custom_cmyk, "0 0 0 1");
    }
    {
        qv::cmyk_values dialog;
        set_fields(dialog, "50", "0", "0", "0");
        EXPECT_EQ(dialog.swatch_color(), QColor(128, 255, 255));
        dialog.ok_button()->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(qv::settings().custom_cmyk, ".50 0 0 0");
    }
    qv::cmyk_values dialog;
    EXPECT_EQ(field_texts(dialog), "50/0/0/0");
    EXPECT_EQ(dialog.cyan_slider()->value(), 50);
}

TEST_F(Colors, CmykDialogFieldsAndSliders)
{
    qv::cmyk_values dialog;
    // A moved slider rewrites its field, and the swatch follows.
    dialog.cyan_slider()->setValue(42);
    EXPECT_EQ(dialog.cyan()->text(), "42");
    // The dialog opened with black at 100, under which the swatch would be black whatever cyan
    // says.
    dialog.black_slider()->setValue(0);
    EXPECT_EQ(dialog.black()->text(), "0");
    EXPECT_EQ(dialog.swatch_color(), qv::cmyk_swatch(42, 0, 0, 0));

    // Typed text moves the slider and stays as typed.
    dialog.magenta()->setText("99.6");
    // The slider holds whole numbers and drops the decimals; 150 below stops at its upper end.
    EXPECT_EQ(dialog.magenta_slider()->value(), 99);
    EXPECT_EQ(dialog.magenta()->text(), "99.6");
    dialog.yellow()->setText("150");
    EXPECT_EQ(dialog.yellow_slider()->value(), 100);
    EXPECT_EQ(dialog.yellow()->text(), "150");
    dialog.cyan()->setText("abc");
    EXPECT_EQ(dialog.cyan_slider()->value(), 0);
    EXPECT_EQ(dialog.cyan()->text(), "abc");

    // OK works from the typed text, not the sliders: 99.6 is written as 1, where the slider's 99
    // would give .99. "abc" counts as 0 and 150 as 100.
    dialog.ok();
    EXPECT_EQ(qv::settings().custom_cmyk, "0 1 1 0");
}

TEST_F(Colors, FullBlackUnderOtherInksAsksFirst)
{
    qvtest::recording_dialogs messages;
    qv::settings().custom_cmyk = ".50 0 0 0";
    qv::cmyk_values dialog;
    set_fields(dialog, "5", "0", "0", "100");
    // Answering No keeps the old setting, and the dialog keeps its fields so that the user can
    // correct them.
    messages.answers = {false};
    dialog.ok();
    EXPECT_EQ(messages.questions, std::vector<std::string>{"Black is 100%. Ok to proceed ?"});
    EXPECT_EQ(qv::settings().custom_cmyk, ".50 0 0 0");
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(field_texts(dialog), "5/0/0/100");

    messages.answers = {true};
    dialog.ok();
    EXPECT_EQ(qv::settings().custom_cmyk, ".05 0 0 1");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // Black alone, or black just under 100, asks nothing.
    messages.questions.clear();
    qv::cmyk_values plain_black;
    set_fields(plain_black, "0", "0", "0", "100");
    plain_black.ok();
    qv::cmyk_values nearly;
    set_fields(nearly, "5", "0", "0", "99.9");
    nearly.ok();
    EXPECT_TRUE(messages.questions.empty());
    // The dialog before this one stored "0 0 0 1", so this text comes from 99.9 rounded to 1 and
    // not from the question answered earlier.
    EXPECT_EQ(qv::settings().custom_cmyk, ".05 0 0 1");
}

TEST_F(Colors, CustomRowRoundTripThroughTheModalDialog)
{
    qv::color_picker popup;
    // Must be set up before color_value, which blocks in the dialog's event loop until the answer
    // closes it. Each call answers one dialog, so the second round needs its own.
    qvtest::answer_modal<qv::cmyk_values>([](qv::cmyk_values& dialog) {
        set_fields(dialog, "25", "100", "0", "5");
        dialog.ok_button()->click();
    });
    EXPECT_EQ(popup.color_value(8), ".25 1 0 .05");
    EXPECT_FALSE(QApplication::activeModalWidget());

    qvtest::answer_modal<qv::cmyk_values>([](qv::cmyk_values& dialog) {
        EXPECT_EQ(field_texts(dialog), "25/100/0/5");
        set_fields(dialog, "1", "2", "3", "4");
        dialog.cancel_button()->click();
    });
    EXPECT_EQ(popup.color_value(8), ".25 1 0 .05");
}
