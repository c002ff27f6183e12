// The settings-line splitter shared by pref.txt and the variable-data
// settings files.
#include <gtest/gtest.h>

#include "pdf/settings_line.h"

namespace {

struct split_case {
    const char* what;
    const char* line;
    // In the order of the line: n bars give n + 1 items, so even an empty line expects one.
    std::vector<std::pair<std::string, std::string>> items;
};

void PrintTo(const split_case& c, std::ostream* os) { *os << c.what; }

struct SettingsLineSplit : ::testing::TestWithParam<split_case> {};

// The first tilde ends the key and a second one ends the value, so "k~v~w" gives "k" and "v" and
// the "w" is dropped.
TEST_P(SettingsLineSplit, KeysBeforeTheFirstTildeValuesUpToTheSecond)
{
    const auto items = qv::split_settings_line(GetParam().line);
    // The items become pairs so that one comparison covers count, order and both texts; losing the
    // empty middle item of "a~1||b~" would fail it too.
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto& item : items)
        got.emplace_back(item.key, item.value);
    EXPECT_EQ(got, GetParam().items);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsLineSplit,
    ::testing::Values(split_case{"two items", "a~1|B~x y", {{"a", "1"}, {"B", "x y"}}},
                      split_case{"empty line is one empty item", "", {{"", ""}}},
                      split_case{"no tilde: whole item is the key", "of_pages", {{"of_pages", ""}}},
                      split_case{"a second tilde ends the value", "k~v~w", {{"k", "v"}}},
                      split_case{"empty items keep their places", "a~1||b~", {{"a", "1"}, {"", ""}, {"b", ""}}},
                      split_case{"a final bar gives an empty item", "a~1|", {{"a", "1"}, {"", ""}}}));

} // namespace
