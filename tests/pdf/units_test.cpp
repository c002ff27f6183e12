/*
 * Checks the conversion of lengths between the preferred unit, points and millimetres, and the
 * texts written for the results. The preferred unit lives in settings shared by the whole process,
 * so the fixture resets them around each of its tests, and a test picks a unit before it converts.
 * Unknown units and a locale with a decimal comma are covered as well.
 */
#include <clocale>
#include <gtest/gtest.h>

#include "pdf/number_text.h"
#include "pdf/settings.h"
#include "pdf/units.h"

namespace {

struct unit_case {
    const char* unit;
    double value;
    const char* expected;
};

class Units : public ::testing::Test {
protected:
    void SetUp() override { qv::reset_settings(); }
    void TearDown() override { qv::reset_settings(); }
    static void use(const char* unit) { qv::settings().pref_unit = unit; }
};

} // namespace

TEST_F(Units, UnitToPointsText)
{
    // One millimetre is 72 / 25.4 = 2.8346 points, written as 2.83. The unit's case is ignored,
    // trailing zeros are dropped, and a unit that is not known gives an empty text rather than a
    // number.
    const unit_case cases[] = {
        {"mm", 1, "2.83"}, {"mm", -0.5, "-1.42"}, {"in", 1, "72"},   {"cm", 2.54, "72"},
        {"MM", 1, "2.83"}, {"in", 0.1, "7.2"},    {"pt", 1, ""},     {"", 1, ""},
    };
    for (const auto& c : cases) {
        use(c.unit);
        EXPECT_EQ(qv::unit_to_points_text(c.value), c.expected) << c.unit << " " << c.value;
    }
    use("mm");
    EXPECT_EQ(qv::unit_to_points_abs_text(-0.5), "1.42");
    use("xx");
    EXPECT_EQ(qv::unit_to_points_abs_text(-0.5), "");
}

TEST_F(Units, PointsToUnitAndMillimetreTexts)
{
    use("mm");
    EXPECT_DOUBLE_EQ(qv::points_to_unit(72), 25.4);
    use("cm");
    EXPECT_DOUBLE_EQ(qv::points_to_unit(72), 2.54);
    use("in");
    EXPECT_DOUBLE_EQ(qv::points_to_unit(36), 0.5);
    use("feet");
    // With an unknown unit the numeric conversion gives 0, where the text conversions give "".
    EXPECT_DOUBLE_EQ(qv::points_to_unit(36), 0);
    // Millimetre conversions must not depend on the preferred unit, so even an unknown one is
    // tried.
    for (const char* unit : {"mm", "in", "other"}) {
        use(unit);
        EXPECT_EQ(qv::mm_to_points_fixed(1), "2.83");
        EXPECT_EQ(qv::mm_to_points_fixed(2.54), "7.20");
        EXPECT_EQ(qv::mm_to_points_text(1), "2.83");
        EXPECT_EQ(qv::mm_to_points_text(2.54), "7.2");
    }
    EXPECT_DOUBLE_EQ(qv::round_to(2.836, 2), 2.84);
    EXPECT_DOUBLE_EQ(qv::round_to(-1.417, 2), -1.42);
}

TEST_F(Units, ParseLength)
{
    // A unit at the end of the entry wins over the preferred one: 0.1in is 0.1 * 25.4 = 2.54 mm.
    // An entry ending in a digit is read as its leading number in the preferred unit, so "5.5 in x
    // 2" gives 5.50.
    const struct {
        const char* unit;
        const char* entry;
        const char* expected;
    } cases[] = {
        {"mm", "5", "5.00"},      {"mm", "-3", "-3.00"},   {"mm", "0.1in", "2.54"},  {"mm", "0.5cm", "5.00"},
        {"mm", "5 mm", "5.00"},   {"mm", "5MM", "5.00"},   {"mm", "mm", ""},         {"mm", "  In ", ""},
        {"mm", "", "0"},          {"mm", "12pt", "0"},     {"mm", "12 ", "0"},       {"mm", "abc5", "0.00"},
        {"mm", "xmm", "0.00"},    {"mm", "max", "0"},      {"in", "25.4mm", "1.00"}, {"in", "2.54cm", "1.00"},
        {"cm", "1in", "2.54"},    {"cm", "10mm", "1.00"},  {"other", "5cm", ""},     {"other", "5", "5.00"},
        {"other", "12pt", ""},    {"mm", "5.5 in x 2", "5.50"},
    };
    for (const auto& c : cases) {
        use(c.unit);
        EXPECT_EQ(qv::parse_length(c.entry), c.expected) << c.unit << " '" << c.entry << "'";
    }
}

TEST_F(Units, NumberTextIgnoresACommaLocale)
{
    // The locale belongs to the whole process, and setlocale returns null where this one is not
    // installed.
    const char* set = std::setlocale(LC_ALL, "de_DE.UTF-8");
    if (!set)
        GTEST_SKIP() << "no comma locale on this machine";
    use("mm");
    EXPECT_EQ(qv::unit_to_points_text(1), "2.83");
    // Reading stops at the comma even in this locale, leaving 2.
    EXPECT_EQ(qv::parse_length("2,5"), "2.00");
    EXPECT_EQ(qv::parse_length("0.1in"), "2.54");
    EXPECT_EQ(qv::fixed_number_text(1234.5, 3), "1234.500");
    // The fixture resets only the settings, so the locale is put back here; the checks above use
    // EXPECT so that a failure still reaches this line.
    std::setlocale(LC_ALL, "C");
}

TEST(NumberText, PlainAndFixed)
{
    EXPECT_EQ(qv::plain_number_text(72), "72");
    EXPECT_EQ(qv::plain_number_text(-0.0), "0");
    EXPECT_EQ(qv::plain_number_text(1e20), "100000000000000000000");
    EXPECT_EQ(qv::plain_number_text(0.000001), "0.000001");
    // The value rounds to zero, and the minus sign must go with it.
    EXPECT_EQ(qv::fixed_number_text(-0.001, 2), "0.00");
    EXPECT_EQ(qv::fixed_number_text(5, 2), "5.00");
}
