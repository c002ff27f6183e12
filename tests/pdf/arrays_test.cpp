// An array's items as the array lists them: a reference, a dictionary or an
// array written in place is one item, whatever it holds inside.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pdf/arrays.h"

namespace {

struct items_case {
    const char* what;
    const char* array;
    std::vector<std::string> items;
    std::vector<long> references; // the numbers of the items that are references
};
void PrintTo(const items_case& c, std::ostream* out) { *out << c.what; }

class ArrayItems : public testing::TestWithParam<items_case> {};

TEST_P(ArrayItems, AreTheArraysOwnItems)
{
    const items_case& c = GetParam();
    std::vector<std::string> items;
    for (const std::string_view item : qv::array_items(c.array))
        items.emplace_back(item);
    EXPECT_EQ(items, c.items);
    std::vector<long> numbers;
    for (const qv::pdf_reference& r : qv::array_references(c.array))
        numbers.push_back(r.number);
    EXPECT_EQ(numbers, c.references);
}

const items_case items_cases[] = {
    {"references", "[10 0 R 11 0 R]", {"10 0 R", "11 0 R"}, {10, 11}},
    {"blanks, line ends and comments around them", " \r\n[ 10 0 R%note 12 0 R\n11\n0\nR ]",
     {"10 0 R", "11\n0\nR"}, {10, 11}},
    {"a dictionary in place is one item, its reference no item of the array",
     "[<</Parent 5 0 R /T (a]b)>> 6 0 R]", {"<</Parent 5 0 R /T (a]b)>>", "6 0 R"}, {6}},
    {"a nested array is one item", "[[1 0 R /XYZ] 2 0 R null]", {"[1 0 R /XYZ]", "2 0 R", "null"}, {2}},
    {"numbers that make no reference", "[1 2 3 0 R]", {"1", "2", "3 0 R"}, {3}},
    {"no array", "10 0 R", {}, {}},
    {"an empty array", "[]", {}, {}},
    {"an array without its closing bracket runs to the end", "[7 0 R 8", {"7 0 R", "8"}, {7}},
};

INSTANTIATE_TEST_SUITE_P(Table, ArrayItems, testing::ValuesIn(items_cases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(ArrayText, ListsTheItemsWithABlankBetween)
{
    EXPECT_EQ(qv::array_text({}), "[]");
    EXPECT_EQ(qv::array_text({"1 0 R", "<</A 2 0 R>>"}), "[1 0 R <</A 2 0 R>>]");
}

} // namespace
