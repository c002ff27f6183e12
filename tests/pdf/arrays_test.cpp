// An array's items as the array lists them: a reference, a dictionary or an
// array written in place is one item, whatever it holds inside.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pdf/arrays.h"

namespace {

// One array text with what two readers must make of it: `items` from array_items, in order and
// letter for letter, and `references`, the object numbers array_references picks out of those same
// items.
struct items_case {
    const char* what;
    const char* array;
    std::vector<std::string> items;
    std::vector<long> references; // the numbers of the items that are references
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// items_case; a failing case then shows its description instead of the struct's raw bytes.
void PrintTo(const items_case& c, std::ostream* out) { *out << c.what; }

class ArrayItems : public testing::TestWithParam<items_case> {};

TEST_P(ArrayItems, AreTheArraysOwnItems)
{
    const items_case& c = GetParam();
    std::vector<std::string> items;
    // The items are copied into std::string with emplace_back, as a string_view does not convert
    // to a string implicitly, and the comparison needs the table's own type.
    for (const std::string_view item : qv::array_items(c.array))
        items.emplace_back(item);
    EXPECT_EQ(items, c.items);
    std::vector<long> numbers;
    for (const qv::pdf_reference& r : qv::array_references(c.array))
        numbers.push_back(r.number);
    EXPECT_EQ(numbers, c.references);
}

// Items keep the blanks and line ends they hold, so "11\n0\nR" comes back unchanged, while the "12
// 0 R" after % is comment text up to the line end. In "[1 2 3 0 R]" only the last two numbers
// before R join it, which leaves 1 and 2 as items. The ] inside the string (a]b) must not close
// the array.
const items_case items_cases[] = {
    {"references", "[10 0 R 11 0 R]", {"10 0 R", "11 0 R"}, {10, 11}},
    {"blanks, line ends and comments around them", " \r\n[ 10 0 R%note 12 0 R\n11\n0\nR ]",
     {"10 0 R", "11\n0\nR"}, {10, 11}},
    {"a dictionary in place is one item, its reference no item of the array",
     "[<</Parent 5 0 R /T (a]b)>> 6 0 R]", {"<</Parent 5 0 R /T (a]b)>>", "6 0 R"}, {6}},
    {"a nested array is one item", "[[1 0 R /XYZ] 2 0 R null]", {"[1 0 R /XYZ]", "2 0 R", "null"}, {2}},
    {"numbers that make no reference", "[1 2 3 0 R]", {"1", "2", "3 0 R"}, {3}},
    {"a signed generation is one item, and no reference", "[2 -1 R 3 0 R]", {"2 -1 R", "3 0 R"}, {3}},
    {"no array", "10 0 R", {}, {}},
    {"an empty array", "[]", {}, {}},
    {"an array without its closing bracket runs to the end", "[7 0 R 8", {"7 0 R", "8"}, {7}},
};

// The index makes the test name because GoogleTest allows only letters, digits and underscores
// there, which the descriptions break; moving a row renames its test.
INSTANTIATE_TEST_SUITE_P(Table, ArrayItems, testing::ValuesIn(items_cases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// Every reference of a value at any depth, read by the same rule as an
// array's items, with where it stands: what renumbering rewrites.
struct placed_case {
    const char* what;
    const char* text;
    std::vector<std::string> references; // each as it stands in the text
    // Runs parallel to `references`, one entry for each, so a reference that names no object still
    // needs its "none" here.
    std::vector<std::string> named;      // what each names: "n g", or "none"
};
void PrintTo(const placed_case& c, std::ostream* out) { *out << c.what; }

class ValueReferences : public testing::TestWithParam<placed_case> {};

TEST_P(ValueReferences, AreTheItemsThatAreReferencesAtEveryDepth)
{
    const placed_case& c = GetParam();
    const std::string_view text = c.text;
    std::vector<std::string> references;
    std::vector<std::string> named;
    qv::each_value_reference(text, 0, [&](const qv::placed_reference& r) {
        // `where` is a half-open range of offsets into `text`: the end is one past the R, so end
        // minus begin is the length.
        references.emplace_back(text.substr(r.where.begin, r.where.end - r.where.begin));
        // The numbers are read only when names_object is set; a reference without an object is
        // still reported, with its place.
        named.push_back(r.names_object ? std::to_string(r.reference.number) + " " + std::to_string(r.reference.generation)
                                       : "none");
    });
    EXPECT_EQ(references, c.references);
    EXPECT_EQ(named, c.named);
}

// "[1 2 3 R]" yields "2 3 R", object 2 of generation 3. A signed generation such as "-0" is still
// reported but names nothing, whereas a sign on the object number, as in "+4 0 R", makes no
// reference at all. Reading ends at the stream keyword, so the "5 0 R" in the stream's data must
// not appear.
const placed_case placed_cases[] = {
    {"in a dictionary, an array in it and a dictionary in that", "<</P 4 0 R /Kids [5 0 R [6 2 R] <</Q 7 0 R>>]>>",
     {"4 0 R", "5 0 R", "6 2 R", "7 0 R"}, {"4 0", "5 0", "6 2", "7 0"}},
    {"a run of numbers: the last two before R", "[1 2 3 0 R 4]", {"3 0 R"}, {"3 0"}},
    {"a number before a reference is no part of it", "[1 2 3 R]", {"2 3 R"}, {"2 3"}},
    {"strings, names and comments hold none", "<</T (4 0 R) /U <3420302052> /V /R % 5 0 R\n/W 6 0 R>>",
     {"6 0 R"}, {"6 0"}},
    {"blanks, line ends and comments inside a reference", "[4\r\n0 % gap\nR]", {"4\r\n0 % gap\nR"}, {"4 0"}},
    {"a signed generation is one item that names no object", "[2 -1 R 3 0 R 4 -0 R]",
     {"2 -1 R", "3 0 R", "4 -0 R"}, {"none", "3 0", "none"}},
    {"no reading past the stream keyword", "<</Length 4 0 R>>stream\n5 0 R\nendstream", {"4 0 R"}, {"4 0"}},
    {"\"stream\" as a name or in a string is no keyword", "<</S /stream /T (stream) /L 4 0 R>>", {"4 0 R"}, {"4 0"}},
    {"decimals, signs and R glued to a word make none", "[1.5 0 R -1 0 R 4 0 RG +4 0 R]", {}, {}},
    {"null items and an unclosed array", "[null 4 0 R null 5 0 R", {"4 0 R", "5 0 R"}, {"4 0", "5 0"}},
};

INSTANTIATE_TEST_SUITE_P(Table, ValueReferences, testing::ValuesIn(placed_cases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// The blank goes between items only, so an empty list gives "[]" with nothing inside.
TEST(ArrayText, ListsTheItemsWithABlankBetween)
{
    EXPECT_EQ(qv::array_text({}), "[]");
    EXPECT_EQ(qv::array_text({"1 0 R", "<</A 2 0 R>>"}), "[1 0 R <</A 2 0 R>>]");
}

} // namespace
