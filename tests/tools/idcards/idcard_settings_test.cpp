// What refuses a whole ID-card run before any input is read, and what of the
// settings reaches the sheet writer.
#include <gtest/gtest.h>

#include "tools/idcards/idcard_settings.h"

namespace {

using qv::idcards::idcard_settings;

// Each row edits a default-constructed settings object, so it states just what differs from the
// starting state. The edit is a plain function pointer, so the lambdas in the table must not
// capture anything.
struct refusal_case {
    const char* what;
    void (*change)(idcard_settings&);
    const char* message; // "" when the run may start
};
// GoogleTest finds this by argument-dependent lookup and names a failing row by its text instead
// of dumping its bytes.
void PrintTo(const refusal_case& c, std::ostream* os) { *os << c.what; }

class IdCardRunRefusal : public testing::TestWithParam<refusal_case> {};

// An absent refusal is folded into an empty text, which lets one string column cover both
// outcomes.
TEST_P(IdCardRunRefusal, RefusesBeforeAnyInputIsRead)
{
    idcard_settings s;
    GetParam().change(s);
    EXPECT_EQ(qv::idcards::run_refusal(s).value_or(""), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    IdCardLayout, IdCardRunRefusal,
    testing::Values(
        refusal_case{"the window's starting state", [](idcard_settings&) {}, ""},
        refusal_case{"auto sheet size with rows only",
                     [](idcard_settings& s) {
                         // The column count stays at its default, which counts as not specified.
                         s.auto_size = true;
                         s.rows = "4";
                     },
                     "Auto Page Size requires both rows and columns to be specified."},
        refusal_case{"auto sheet size with both counts",
                     [](idcard_settings& s) {
                         s.auto_size = true;
                         s.rows = "4";
                         s.columns = "3";
                     },
                     ""},
        refusal_case{"a cut-mark colour of None", [](idcard_settings& s) { s.cut_mark_color = "None"; }, ""},
        refusal_case{"a cut-mark colour that is no colour", [](idcard_settings& s) { s.cut_mark_color = "0 0 0 1 K"; },
                     "Cut Mark Color \"0 0 0 1 K\" is not a colour: use None or four numbers from 0 to 1."},
        refusal_case{"a bad job colour while its picker shows None", [](idcard_settings& s) { s.job_color = "x"; }, ""},
        refusal_case{"a bad job colour in use",
                     [](idcard_settings& s) {
                         // The row before leaves the picker alone and its bad colour passes; here
                         // the picker is moved off None, so the text is checked. It has four
                         // numbers, but 2 is above 1.
                         s.job_color_picker = "Custom";
                         s.job_color = "2 0 0 0";
                     },
                     "Job ID Color \"2 0 0 0\" is not a colour: use None or four numbers from 0 to 1."}));

TEST(IdCardLayout, MarkSettingsFollowTheControls)
{
    idcard_settings s;
    auto m = qv::idcards::mark_settings_of(s);
    EXPECT_FALSE(m.plate);
    EXPECT_EQ(m.job_color, "None");
    EXPECT_EQ(m.metrics.widths.size(), 256u);
    EXPECT_EQ(m.metrics.ascent, 1069);
    EXPECT_EQ(m.metrics.descent, 293);

    // The upper-case spelling still means no plate.
    s.plate_names = "NONE";
    s.job_color_picker = "Red";
    s.job_color = "0 1 1 0";
    // The count is read from the front of the choice's text, so "2 folds" gives 2, while the empty
    // margin below gives 0.
    s.fold_h = "2 folds";
    s.w_margin = "";
    m = qv::idcards::mark_settings_of(s);
    EXPECT_FALSE(m.plate);
    EXPECT_EQ(m.job_color, "0 1 1 0");
    EXPECT_EQ(m.fold_h, 2);
    EXPECT_EQ(m.w_margin, 0);
    s.plate_names = "B2 plate";
    EXPECT_TRUE(qv::idcards::mark_settings_of(s).plate);
}

} // namespace
