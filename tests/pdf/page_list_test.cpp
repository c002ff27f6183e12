/*
 * Checks how the text of a page choice becomes a list of page numbers framed by commas, and how a
 * lookup built from such a list answers for single pages. The expansion may pass on entries that
 * are no page number, so the lookup has to ignore them. The two are joined once, with the odd
 * pages of five.
 */
#include <gtest/gtest.h>

#include "pdf/page_list.h"

TEST(PageList, Expansion)
{
    // Keywords count only as the whole text, so "Odd,2" stays as typed. A missing range end reads
    // as 0: "-3" starts at page 0 and "2-" is empty. Single numbers are not held to the page
    // count.
    const struct {
        const char* text;
        long long page_count;
        const char* pages;
    } cases[] = {
        {"", 5, ""},
        {"Odd", 5, ",1,3,5,"},
        {"even", 5, ",2,4,"},
        {"All", 3, ",1,2,3,"},
        {"Right,Left", 3, ",1,2,3,"},
        {"Bottom,Top", 3, ",1,2,3,"},
        {"1,3-4", 5, ",1,3,4,"},
        {"1, 3 - 4", 5, ",1,3,4,"},
        {"ODD", 5, ",1,3,5,"},
        {"Odd", 0, ","},
        {"12", 5, ",12,"},
        {"3,1,3", 5, ",3,1,3,"},
        {"7-5", 5, ","},
        {"-3", 5, ",0,1,2,3,"},
        {"2-", 5, ","},
        {"1-3-9", 5, ",1,2,3,"},
        {"1,,2", 5, ",1,,2,"},
        {"1,", 5, ",1,,"},
        {"a,b", 5, ",a,b,"},
        {"Odd,2", 5, ",Odd,2,"},
        {"  Odd  ", 5, ",1,3,5,"},
        {"right , LEFT", 2, ",1,2,"},
        {" ", 5, ""},
        // A range stops at the last page of the document.
        {"1-500", 5, ",1,2,3,4,5,"},
        {"1-999999999", 3, ",1,2,3,"},
        {"4-999999999999999999999", 5, ",4,5,"},
        {"6-9", 5, ","},
        {"2.5-4", 5, ",2,3,4,"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qv::expand_page_list(c.text, c.page_count), c.pages) << "'" << c.text << "' of " << c.page_count;
}

TEST(PageList, LookupMatchesTheListedEntries)
{
    const qv::page_lookup odd(qv::expand_page_list("Odd", 5));
    EXPECT_TRUE(odd.contains(1));
    EXPECT_TRUE(odd.contains(5));
    EXPECT_FALSE(odd.contains(2));
    EXPECT_FALSE(odd.contains(7));
    // Entries that are not the text of a page number choose nothing.
    const qv::page_lookup odd_text(",02,a,,+3,12,-0,-1,");
    // 02 is not the plain text of 2, so it does not match.
    EXPECT_FALSE(odd_text.contains(2));
    EXPECT_FALSE(odd_text.contains(3));
    EXPECT_FALSE(odd_text.contains(0));
    EXPECT_TRUE(odd_text.contains(12));
    EXPECT_TRUE(odd_text.contains(-1));
    EXPECT_TRUE(qv::page_lookup("").empty());
}
