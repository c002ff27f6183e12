// Which pages a document becomes: template page, record, numbering text and
// whether the rows draw, planned once per document and made page by page.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "tools/variable_data/page_plan.h"
#include "tools/variable_data/record_text.h"

namespace {

using namespace qv::variable;

// Each page as "d" (rows drawn) or "-", its numbering text, "@" and the input
// page it shows (from 1), and "#" and its record (from 1) when it has one.
std::string summary(const variable_job& job, const page_plan& plan)
{
    // template_page and record count from 0 and are written from 1; a negative record means the
    // page has none. The third copy of page 2, with a total of 3 and the third record, reads "d3
    // of 3@2#3".
    std::string out;
    page_walk walk(job, plan);
    for (planned_page p; walk.next(p);) {
        if (!out.empty())
            out += ' ';
        out += (p.rows_drawn ? "d" : "-") + p.numbering + "@" + std::to_string(p.template_page + 1);
        if (p.record >= 0)
            out += "#" + std::to_string(p.record + 1);
    }
    return out;
}

struct plan_case {
    const char* what;
    long input_pages;
    // Changes a default job, so a case sets just the fields it is about. The defaults number pages
    // from 1 and draw the rows on all of them.
    std::function<void(variable_job&)> setup;
    const char* pages;
    long count;
};
void PrintTo(const plan_case& c, std::ostream* out) { *out << c.what; }

class VariableWriterPlan : public testing::TestWithParam<plan_case> {};

TEST_P(VariableWriterPlan, PagesRecordsNumbersAndRows)
{
    variable_job job;
    GetParam().setup(job);
    const page_plan plan = plan_pages(job, GetParam().input_pages);
    ASSERT_EQ(plan.refused, page_plan::problem::none);
    EXPECT_EQ(summary(job, plan), GetParam().pages);
    EXPECT_EQ(plan.count, GetParam().count);
}

std::vector<std::string> records(int n)
{
    std::vector<std::string> out;
    for (int i = 1; i <= n; ++i)
        out.push_back("r" + std::to_string(i));
    return out;
}

// Numbering is compared as text, so 9000000000, more than 32 bits hold, must come out digit for
// digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, VariableWriterPlan,
    testing::Values(
        plan_case{"odd pages count every page", 5, [](variable_job& j) { j.odd_even = page_choice::odd; },
                  "d1@1 -2@2 d3@3 -4@4 d5@5", 5},
        plan_case{"even pages", 4, [](variable_job& j) { j.odd_even = page_choice::even; }, "-1@1 d2@2 -3@3 d4@4", 4},
        plan_case{"all pages", 2, [](variable_job&) {}, "d1@1 d2@2", 2},
        plan_case{"skip first page still uses its number", 3,
                  [](variable_job& j) { j.first_page = true; }, "-1@1 d2@2 d3@3", 3},
        plan_case{"odd pages skipping the first", 3,
                  [](variable_job& j) {
                      // Both rules have to allow a page: page 1 is odd but skipped and page 2 is
                      // even, so page 3 alone is drawn, still with number 3.
                      j.odd_even = page_choice::odd;
                      j.first_page = true;
                  },
                  "-1@1 -2@2 d3@3", 3},
        plan_case{"selected pages are the counted ones, of their own total", 5,
                  [](variable_job& j) {
                      // The number is how many selected pages have come up so far, so page 1 shows
                      // 0 and page 3 repeats the 1 of page 2. The total counts the two selected
                      // pages, not all five.
                      j.odd_even = page_choice::selected;
                      j.pg_no = "2,4";
                      j.of_pages = true;
                  },
                  "-0 of 2@1 d1 of 2@2 -1 of 2@3 d2 of 2@4 -2 of 2@5", 5},
        plan_case{"quantity of one input page, a record each", 5,
                  [](variable_job& j) {
                      // A quantity replaces the walk over the input: the five pages become three
                      // copies of page 2, numbered from 1, each with the next record.
                      j.odd_even = page_choice::selected;
                      j.pg_no = "2";
                      j.pg_qty = "3";
                      j.filedata = records(3);
                      j.of_pages = true;
                  },
                  "d1 of 3@2#1 d2 of 3@2#2 d3 of 3@2#3", 3},
        plan_case{"quantity with Right,Left shows the first page", 3,
                  [](variable_job& j) {
                      // This holds no page number, yet with a quantity it is accepted and page 1
                      // is copied.
                      j.odd_even = page_choice::selected;
                      j.pg_no = "right,left";
                      j.pg_qty = "2";
                  },
                  "d1@1 d2@1", 2},
        plan_case{"a fractional quantity makes its whole number of pages", 1,
                  [](variable_job& j) {
                      j.odd_even = page_choice::selected;
                      j.pg_no = "1";
                      // 2.5 is cut to 2, and the total after "of" has to use the same cut value.
                      j.pg_qty = "2.5";
                      j.of_pages = true;
                  },
                  "d1 of 2@1 d2 of 2@1", 2},
        plan_case{"minimum digits", 1,
                  [](variable_job& j) {
                      j.num_start = "7";
                      j.digits = "3";
                  },
                  "d007@1", 1},
        plan_case{"no digits: the plain number and no total", 1,
                  [](variable_job& j) {
                      j.num_start = "7";
                      // Zero switches off more than the padding: the "of 1" that of_pages asks for
                      // is left out too.
                      j.digits = "0";
                      j.of_pages = true;
                  },
                  "d7@1", 1},
        plan_case{"prefix and suffix stay raw", 1,
                  [](variable_job& j) {
                      // Parentheses and the backslash are special in PDF strings. The plan leaves
                      // them as typed, so they still need escaping before they go into one.
                      j.num_start = "7";
                      j.prefix_text = "(A";
                      j.suffix_text = ")\\";
                  },
                  "d(A7)\\@1", 1},
        plan_case{"numbering off: prefix and suffix on every page", 2,
                  [](variable_job& j) {
                      // An empty start drops the number but keeps the texts around it, "P-" and
                      // "-S" joining to "P--S", and the records still move on page by page.
                      j.num_start = "";
                      j.prefix_text = "P-";
                      j.suffix_text = "-S";
                      j.filedata = records(2);
                  },
                  "dP--S@1#1 dP--S@2#2", 2},
        plan_case{"more pages than records", 12, [](variable_job& j) { j.filedata = records(10); },
                  "d1@1#1 d2@2#2 d3@3#3 d4@4#4 d5@5#5 d6@6#6 d7@7#7 d8@8#8 d9@9#9 d10@10#10 d11@11 d12@12", 12},
        plan_case{"a running number past 32 bits", 1, [](variable_job& j) { j.num_start = "9000000000"; },
                  "d9000000000@1", 1}));

TEST(VariableWriterPlanLimits, RefusalsAndDataWarnings)
{
    variable_job job;
    job.odd_even = page_choice::selected;
    job.pg_qty = "2";
    // Page 9 is past the three input pages, 0 is before the first, and the last two give no
    // number.
    for (const char* page : {"9", "0", "", "abc"}) {
        job.pg_no = page;
        EXPECT_EQ(plan_pages(job, 3).refused, page_plan::problem::no_template_page) << page;
    }
    job.pg_no = "1";
    // The exponent is read as a number, and the plan itself refuses it, before a page is made.
    job.pg_qty = "1e12";
    EXPECT_EQ(plan_pages(job, 3).refused, page_plan::problem::too_many_pages);

    variable_job data;
    data.filedata = records(10);
    // Ten records leave two of twelve pages without one, three pages leave seven records over, and
    // ten pages raise neither flag.
    EXPECT_TRUE(plan_pages(data, 12).not_enough_data);
    EXPECT_FALSE(plan_pages(data, 12).excess_data);
    EXPECT_TRUE(plan_pages(data, 3).excess_data);
    EXPECT_FALSE(plan_pages(data, 10).not_enough_data || plan_pages(data, 10).excess_data);
}

struct text_case {
    const char* what;
    const char* cell;
    const char* record;
    const char* expanded;
};
void PrintTo(const text_case& c, std::ostream* out) { *out << c.what; }

class VariableWriterRecordText : public testing::TestWithParam<text_case> {};

TEST_P(VariableWriterRecordText, BracketedNamesTakeTheRecordsFields)
{
    const std::vector<std::string> head = {"Name", "City", "x[y"};
    // A record's fields are split at tabs and matched to head by position, so "Ann" alone has a
    // Name but no City. "N7" is the numbering text that [$auto] takes.
    EXPECT_EQ(get_text(GetParam().cell, GetParam().record, "N7", head), GetParam().expanded);
}

// A name runs from the first [ to the next ], so "[x[y]" looks up "x[y", the third heading, and
// gives "c".
INSTANTIATE_TEST_SUITE_P(
    Cases, VariableWriterRecordText,
    testing::Values(text_case{"no bracket, a lone ] kept", "a]b", "Ann\tOslo", "a]b"},
                    text_case{"a field by its heading name", "in [City]", "Ann\tOslo", "in Oslo"},
                    text_case{"names ignore case, $auto too", "[name]/[$AUTO]", "Ann\tOslo", "Ann/N7"},
                    text_case{"an unknown name and a missing field give nothing", "<[Zip]><[City]>", "Ann", "<><>"},
                    text_case{"an empty record leaves only $auto", "[Name][$auto]", "", "N7"},
                    text_case{"two fields in a row", "[City][Name]!", "Ann\tOslo", "OsloAnn!"},
                    text_case{"a second [ belongs to the name", "[x[y]", "a\tb\tc", "c"},
                    text_case{"an unclosed [ stays as text", "A[City", "Ann\tOslo", "A[City"},
                    text_case{"a | in a field is kept for the line split", "[Name]", "a|b", "a|b"}));

} // namespace
