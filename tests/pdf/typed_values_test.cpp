// The bounds of typed values: what reads as a number, and the message that
// names the first field outside its bounds, in each unit.
#include <gtest/gtest.h>

#include "pdf/typed_values.h"

namespace {

using qv::typed_value;
using qv::value_kind;

// One row of the number table. Where number is false, value is only a filler 0 that the test does
// not compare.
struct number_case {
    const char* what;
    const char* text;
    bool number;
    double value;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// number_case. A failing row is then reported by its label.
void PrintTo(const number_case& c, std::ostream* out) { *out << c.what; }

class TypedNumber : public testing::TestWithParam<number_case> {};

TEST_P(TypedNumber, IsOneDecimalNumberAndNothingElse)
{
    const auto n = qv::typed_number(GetParam().text);
    ASSERT_EQ(n.has_value(), GetParam().number);
    // A refused row holds no value, and reading *n there would be undefined, so the comparison
    // runs only for accepted text.
    if (n) {
        // Zero and minus zero compare equal here, so the "-0" row passes whichever sign comes
        // back.
        EXPECT_DOUBLE_EQ(*n, GetParam().value);
    }
}

// The refused rows include forms that the C library's strtod accepts, such as "inf", "nan" and
// "0x10", and "12mm", where strtod would stop after 12. The whole text must be one finite decimal
// number, with only blanks around it; 1e400 is refused because it exceeds the range of a double.
const number_case number_cases[] = {
    {"whole", "12", true, 12},
    {"fraction", "-0.5", true, -0.5},
    {"leading point", ".25", true, 0.25},
    {"trailing point", "3.", true, 3},
    {"plus sign", "+7", true, 7},
    {"blanks around", " \t4.5 ", true, 4.5},
    {"exponent", "1e20", true, 1e20},
    {"minus zero", "-0", true, 0},
    {"letters", "abc", false, 0},
    {"empty", "", false, 0},
    {"blanks only", "  ", false, 0},
    {"number then letters", "12mm", false, 0},
    {"two numbers", "1 2", false, 0},
    {"two signs", "--1", false, 0},
    {"sign alone", "-", false, 0},
    {"inf", "inf", false, 0},
    {"minus infinity", "-infinity", false, 0},
    {"nan", "nan", false, 0},
    {"overflow", "1e400", false, 0},
    {"hexadecimal", "0x10", false, 0},
    {"comma decimal", "2,5", false, 0},
};

// Tests are named by row index because the labels contain blanks, which GoogleTest does not allow
// in test names. A row inserted in the middle therefore renames the tests after it.
INSTANTIATE_TEST_SUITE_P(Table, TypedNumber, testing::ValuesIn(number_cases),
                         [](const auto& info) { return std::to_string(info.index); });

struct refusal_case {
    const char* what;
    typed_value value;
    // The unit in which sizes and positions are read and their bounds written. Text sizes stay in
    // points and counts have no unit, so those rows hold whatever stands here.
    const char* unit;
    const char* message; // "" when the value holds
};
void PrintTo(const refusal_case& c, std::ostream* out) { *out << c.what; }

class TypedValueRefusal : public testing::TestWithParam<refusal_case> {};

TEST_P(TypedValueRefusal, NamesTheFieldAndItsBounds)
{
    // The inner braces make a list of one value. No refusal becomes "", so a single comparison
    // covers both the rows that hold and those that are refused.
    const auto refusal = qv::typed_value_refusal({GetParam().value}, GetParam().unit);
    EXPECT_EQ(refusal.value_or(""), GetParam().message);
}

// The lower bound of a size is 3 points, shown rounded up to two decimals: 3 / 72 is 0.0417 in,
// shown as 0.05, and 1.058 mm is shown as 1.06. The upper bound is 200 in, which is 508 cm or 5080
// mm. The fourth member lets a field be empty but does not excuse letters, and the fifth is the
// largest count.
const refusal_case refusal_cases[] = {
    {"a size in millimetres", {"Sheet Width", "320", value_kind::size}, "mm", ""},
    {"a size below 3 points", {"Sheet Width", "1", value_kind::size}, "mm",
     "Sheet Width must be a number from 1.06 to 5080.00 mm."},
    {"a size of 0", {"Sheet Width", "0", value_kind::size}, "mm",
     "Sheet Width must be a number from 1.06 to 5080.00 mm."},
    {"a negative size", {"Sheet Width", "-100", value_kind::size}, "mm",
     "Sheet Width must be a number from 1.06 to 5080.00 mm."},
    {"a size in inches, bounds in inches", {"Print Height", "201", value_kind::size}, "in",
     "Print Height must be a number from 0.05 to 200.00 in."},
    {"the largest size in inches", {"Print Height", "200", value_kind::size}, "in", ""},
    {"a size in centimetres", {"Print Width", "508.1", value_kind::size}, "cm",
     "Print Width must be a number from 0.11 to 508.00 cm."},
    {"an empty size where the field allows one", {"Sheet Height", "", value_kind::size, true}, "mm", ""},
    {"a required size may not be empty", {"Sheet Height", "", value_kind::size}, "mm",
     "Sheet Height must be a number from 1.06 to 5080.00 mm."},
    {"a negative position", {"Margin Left", "-5080", value_kind::position}, "mm", ""},
    {"a bleed of 1e20", {"Bleed", "1e20", value_kind::position}, "mm",
     "Bleed must be a number from -5080.00 to 5080.00 mm."},
    {"letters in a gutter", {"Gutter X", "abc", value_kind::position, true}, "mm",
     "Gutter X must be a number from -5080.00 to 5080.00 mm."},
    {"an empty margin that centres", {"Margin Top", "", value_kind::position, true}, "mm", ""},
    {"a text size", {"Job description size", "1000", value_kind::text_size}, "in", ""},
    {"a text size above 1000 points", {"Job description size", "1001", value_kind::text_size}, "mm",
     "Job description size must be a number from 0 to 1000 points."},
    {"a negative text size", {"Row 1 Size", "-1", value_kind::text_size}, "mm",
     "Row 1 Size must be a number from 0 to 1000 points."},
    {"a count", {"Rows", "8", value_kind::count, true, 100}, "mm", ""},
    {"a count above its bound", {"Rows", "101", value_kind::count, true, 100}, "mm",
     "Rows must be a whole number from 0 to 100."},
    {"letters in a count", {"Cols", "two", value_kind::count, true, 100}, "mm",
     "Cols must be a whole number from 0 to 100."},
    {"a fraction in a count", {"Cols", "2.5", value_kind::count, true, 100}, "mm",
     "Cols must be a whole number from 0 to 100."},
};

INSTANTIATE_TEST_SUITE_P(Table, TypedValueRefusal, testing::ValuesIn(refusal_cases),
                         [](const auto& info) { return std::to_string(info.index); });

TEST(TypedValueRefusalOrder, TheFirstFieldOutsideItsBoundsIsNamed)
{
    // Bleed and Gutter X are both out of bounds, so the expected message depends on the order of
    // the list, and the valid first entry shows that the check goes on past fields that hold.
    const std::vector<typed_value> values = {{"Sheet Width", "320", value_kind::size},
                                             {"Bleed", "abc", value_kind::position},
                                             {"Gutter X", "1e300", value_kind::position}};
    EXPECT_EQ(qv::typed_value_refusal(values, "mm").value_or(""),
              "Bleed must be a number from -5080.00 to 5080.00 mm.");
}

} // namespace
