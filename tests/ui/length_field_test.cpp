#include <QApplication>
#include <QFocusEvent>
#include <gtest/gtest.h>

#include "pdf/settings.h"
#include "ui/length_field.h"

namespace {

class LengthField : public ::testing::Test {
protected:
    void SetUp() override { qv::reset_settings(); }
    void TearDown() override { qv::reset_settings(); }
};

void type_text(QLineEdit& field, const std::string& typed)
{
    for (char c : typed)
        field.insert(QString(QChar::fromLatin1(c)));
}

void send_focus(QWidget& widget, QEvent::Type type)
{
    QFocusEvent event(type, Qt::TabFocusReason);
    QApplication::sendEvent(&widget, &event);
}

} // namespace

TEST_F(LengthField, TextRules)
{
    enum kind { m, n }; // measure, measure_n
    const struct {
        const char* unit;
        kind field;
        const char* typed;
        const char* after_change;
        const char* after_leaving;
    } cases[] = {
        // Unit words in any case, with or without a blank before them.
        {"cm", m, "3in", "7.62", "7.62"},
        {"cm", m, "3 IN", "7.62", "7.62"},
        {"cm", n, "3In", "7.62", "7.62"},
        {"mm", m, "5mm", "5.00", "5.00"},
        {"mm", m, "0.5cm", "5.00", "5.00"},
        {"in", m, "-5cm", "-1.97", "-1.97"},
        {"in", m, "5cm", "1.97", "1.97"},
        {"in", m, "25.4mm", "1.00", "1.00"},
        {"cm", m, "2in", "5.08", "5.08"},
        {"cm", m, "15mm", "1.50", "1.50"},
        {"in", m, "210.00mm", "8.27", "8.27"},
        {"mm", m, "210.00mm", "210.00", "210.00"},
        // A unit word alone empties the field.
        {"mm", m, "mm", "", ""},
        {"mm", m, "  cm", "", ""},
        {"mm", n, "In", "", ""},
        // Unknown suffixes wait for the user to leave.
        {"mm", m, "5pt", "5pt", "5.00"},
        {"mm", n, "12 px", "12 px", "12.00"},
        {"mm", m, "abcin", "0.00", "0.00"},
        {"in", m, "5min", "5.00", "5.00"},
        // An unknown unit of the window empties an entry with a unit word.
        {"", m, "5cm", "", ""},
        {"pt", n, "5cm", "", ""},
        // Keywords are kept exactly as typed; only the whole text is one.
        {"in", m, "min", "min", "min"},
        {"mm", m, "Max", "Max", "Max"},
        {"cm", n, "MAX", "MAX", "MAX"},
        {"in", n, "mIn", "mIn", "mIn"},
        {"mm", m, " max", " max", " max"},
        {"mm", n, " max", " max", "0.00"},
        // Leaving: measure keeps zero values, measure_n writes them with two decimals.
        {"mm", m, "", "", ""},
        {"mm", m, "0", "0", "0"},
        {"mm", m, "0.0", "0.0", "0.0"},
        {"mm", m, "-", "-", "-"},
        {"mm", m, "abc", "abc", "abc"},
        {"mm", n, "", "", ""},
        {"mm", n, "0", "0", "0.00"},
        {"mm", n, "0.000", "0.000", "0.00"},
        {"mm", n, "-", "-", "-0.00"},
        {"mm", n, "-0", "-0", "-0.00"},
        {"mm", n, "-abc", "-abc", "-0.00"},
        {"mm", n, "abc", "abc", "0.00"},
        {"mm", n, "x-1", "x-1", "0.00"},
        {"mm", m, "7", "7", "7.00"},
        {"mm", n, "7", "7", "7.00"},
        {"mm", m, "7.456", "7.456", "7.46"},
        {"mm", m, "3.14159", "3.14159", "3.14"},
        {"mm", m, "-2", "-2", "-2.00"},
        {"mm", m, "12abc", "12abc", "12.00"},
        {"mm", n, "1,5", "1,5", "1.00"},
    };
    for (const auto& c : cases) {
        const std::string changed = qv::length_text_after_change(c.typed, c.unit);
        EXPECT_EQ(changed, c.after_change) << c.unit << " '" << c.typed << "'";
        const std::string left = c.field == m ? qv::measure_text_after_leaving(changed)
                                              : qv::measure_n_text_after_leaving(changed);
        EXPECT_EQ(left, c.after_leaving) << c.unit << (c.field == m ? " measure '" : " measure_n '") << c.typed << "'";
        // Leaving and entering again changes nothing more.
        EXPECT_EQ(qv::length_text_after_change(left, c.unit), left) << c.typed;
    }
}

TEST_F(LengthField, ConvertsWhileTypingAndFormatsOnLeaving)
{
    qv::settings().pref_unit = "cm";
    qv::measure field;
    // The unit word is consumed the moment its second letter is typed.
    type_text(field, "3");
    EXPECT_EQ(field.text(), "3");
    type_text(field, "i");
    EXPECT_EQ(field.text(), "3i");
    type_text(field, "n");
    EXPECT_EQ(field.text(), "7.62");

    // Entering selects the whole text, so the first key replaces it.
    send_focus(field, QEvent::FocusIn);
    EXPECT_EQ(field.selectedText(), "7.62");
    type_text(field, "4");
    EXPECT_EQ(field.text(), "4");
    send_focus(field, QEvent::FocusOut);
    EXPECT_EQ(field.text(), "4.00");

    // A keyword survives typing, leaving and entering again.
    field.clear();
    type_text(field, "min");
    send_focus(field, QEvent::FocusOut);
    send_focus(field, QEvent::FocusIn);
    EXPECT_EQ(field.text(), "min");

    qv::measure_n zero;
    zero.setText("-");
    send_focus(zero, QEvent::FocusOut);
    EXPECT_EQ(zero.text(), "-0.00");
    zero.clear();
    send_focus(zero, QEvent::FocusOut);
    EXPECT_EQ(zero.text(), "");
}

TEST_F(LengthField, UnitComesFromTheWindow)
{
    qv::settings().pref_unit = "in";
    qv::measure shared_unit;
    qv::measure_n own_unit;
    own_unit.set_unit("mm");
    // Text the window sets converts like typed text.
    shared_unit.setText("210.00mm");
    own_unit.setText("1in");
    EXPECT_EQ(shared_unit.text(), "8.27");
    EXPECT_EQ(own_unit.text(), "25.40");
    EXPECT_EQ(qv::settings().pref_unit, "in");

    // Without a unit of its own the field follows the shared unit as it changes.
    qv::settings().pref_unit = "cm";
    shared_unit.setText("1in");
    EXPECT_EQ(shared_unit.text(), "2.54");
    EXPECT_EQ(shared_unit.unit(), "cm");
    EXPECT_EQ(own_unit.unit(), "mm");
}
