#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf/text_list.h"

namespace {

// The list against a vector of strings fed the same texts: short ones that
// fill blocks to their last byte, long ones with a block of their own, empty
// ones, repeats of the entry before, and entries of the list itself appended
// again while a new block is being made.
TEST(TextList, HoldsWhatWasAppended)
{
    qv::text_list list;
    std::vector<std::string> expected;
    const auto add = [&](std::string_view text) {
        expected.emplace_back(text);
        list.push_back(text);
    };
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 5000; ++i) {
            add(std::to_string(i) + " 0 0 " + std::string(static_cast<std::size_t>(i % 37), 'x'));
            if (i % 7 == 0)
                add(list.back());
            if (i % 11 == 0)
                add(list[static_cast<std::size_t>(i / 2)]);
            if (i % 13 == 0)
                add("");
            if (i % 997 == 0)
                add(std::string(20000 + static_cast<std::size_t>(i), static_cast<char>('a' + i % 26)));
        }
        ASSERT_EQ(list.size(), expected.size());
        EXPECT_TRUE(list == expected);
        const qv::text_list copy = list;
        EXPECT_TRUE(copy == list);
        EXPECT_EQ(list.at(expected.size() - 1), expected.back());
        EXPECT_THROW(list.at(expected.size()), std::out_of_range);
        list.clear();
        expected.clear();
        EXPECT_TRUE(copy != qv::text_list()); // the copy keeps its own bytes
    }
}

} // namespace
