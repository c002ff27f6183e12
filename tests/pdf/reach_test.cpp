// What an output leaves out (left_behind): the objects the input's trailer
// leads to and the output's texts do not, found in one walk; what the input
// held unreached is left alone.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "pdf/reader.h"
#include "support/pdf_builder.h"
#include "support/recording_dialogs.h"

namespace {

struct reach_case {
    const char* what;
    // The output's own roots, and the texts it writes in place of objects' own.
    std::string roots;
    std::map<long, std::string> written;
    std::set<long> left;
};
void PrintTo(const reach_case& c, std::ostream* out) { *out << c.what; }

// Catalog 1 with outlines 5 (item 6); pages 2, page 3 with content 4 and an
// annotation 7 whose pop-up is 8; /Info 9; object 10 that nothing names, and
// 11 that only it names; 12 that only the annotation's pop-up names.
qvtest::pdf_builder reach_document()
{
    qvtest::pdf_builder b;
    b.object(1, "<</Type /Catalog /Pages 2 0 R /Outlines 5 0 R>>");
    b.object(2, "<</Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 612 792]>>");
    b.object(3, "<</Type /Page /Parent 2 0 R /Contents 4 0 R /Annots [7 0 R]>>");
    b.stream(4, "", "0 0 m 10 10 l S");
    b.object(5, "<</Type /Outlines /First 6 0 R /Last 6 0 R /Count 1>>");
    b.object(6, "<</Title (A) /Parent 5 0 R /Dest [3 0 R /Fit]>>");
    b.object(7, "<</Type /Annot /Subtype /Text /Rect [0 0 9 9] /P 3 0 R /Popup 8 0 R>>");
    b.object(8, "<</Type /Annot /Subtype /Popup /Rect [0 0 9 9] /Parent 7 0 R /T 12 0 R>>");
    b.object(9, "<</Producer (x)>>");
    b.object(10, "<</Held 11 0 R>>");
    b.object(11, "<</Kept true>>");
    b.object(12, "(name)");
    b.trailer_extra("/Info 9 0 R");
    return b;
}

std::string repeated(const std::string& text, int times)
{
    std::string all;
    for (int k = 0; k < times; ++k)
        all += text;
    return all;
}

const reach_case reach_cases[] = {
    {"an output of the whole catalog leaves out only the document information", "[1 0 R]", {}, {9}},
    {"a catalog written without its outline leaves the outline out",
     "[1 0 R]",
     {{1, "1 0 obj <</Type /Catalog /Pages 2 0 R>> endobj"}},
     {5, 6, 9}},
    {"an annotation written without its pop-up, under a page kept as it stands, leaves the pop-up out",
     "[1 0 R 9 0 R]",
     {{7, "7 0 obj <</Type /Annot /Subtype /Text /Rect [0 0 9 9] /P 3 0 R>> endobj"}},
     {8, 12}},
    {"what a text of the output's own names under a number the input lacks is kept",
     "[1 0 R 40 0 R]",
     {{1, "1 0 obj <</Type /Catalog /Pages 2 0 R>> endobj"}, {40, "40 0 obj [5 0 R] endobj"}},
     {9}},
    {"an object the output stops at keeps nothing it names", "[1 0 R]", {{3, ""}}, {4, 7, 8, 9, 12}},
    {"an output that names only the page tree", "[2 0 R]", {}, {1, 5, 6, 9}},
    // Texts longer than a page tree's /Kids of a thousand pages are read as
    // the short ones, their references met one by one as they are read.
    {"a long catalog written without its outline leaves the outline out",
     "[1 0 R]",
     {{1, "1 0 obj <</Type /Catalog /Pad (" + std::string(20000, 'x') + ") /Pages 2 0 R>> endobj"}},
     {5, 6, 9}},
    {"a long catalog whose dictionary is not closed names nothing",
     "[1 0 R]",
     {{1, "1 0 obj <</Type /Catalog /Pages 2 0 R /Pad [" + repeated("5 0 R ", 4000)}},
     {2, 3, 4, 5, 6, 7, 8, 9, 12}},
    {"long roots naming one object again and again keep it once", "[1 0 R " + repeated("9 0 R ", 4000) + "]", {}, {}},
    // A number beyond 32 bits waits apart from the others, and is followed all the same.
    {"a text of the output's own under a number beyond 32 bits keeps what it names",
     "[1 0 R 4294967336 0 R]",
     {{1, "1 0 obj <</Type /Catalog /Pages 2 0 R>> endobj"}, {4294967336L, "4294967336 0 obj [5 0 R] endobj"}},
     {9}},
    {"long roots with such a number keep what it names",
     "[1 0 R " + repeated("9 0 R ", 4000) + "4294967336 0 R]",
     {{1, "1 0 obj <</Type /Catalog /Pages 2 0 R>> endobj"}, {4294967336L, "4294967336 0 obj [5 0 R] endobj"}},
     {}},
};

class Reach : public testing::TestWithParam<reach_case> {};

TEST_P(Reach, OutputLeavesOutWhatTheTrailerReachesAndItDoesNot)
{
    qvtest::recording_dialogs dialogs;
    qv::pdf_reader reader;
    reader.state.mb = reach_document().build();
    ASSERT_TRUE(reader.analyze());
    const reach_case& c = GetParam();
    const std::vector<bool> left = reader.left_behind(c.roots, [&](long n) -> std::optional<std::string> {
        if (const auto it = c.written.find(n); it != c.written.end())
            return it->second;
        return std::nullopt;
    });
    std::set<long> found;
    for (const long n : reader.state.object_nos)
        if (const long k = reader.state.position_of(n); k >= 0 && left.at(static_cast<std::size_t>(k)))
            found.insert(n);
    EXPECT_EQ(found, c.left);
    // The trailer's reach, kept for the copy, is the input's alone.
    const std::vector<bool>& reached = reader.reached_from_trailer();
    for (const long n : reader.state.object_nos) {
        const bool unreached_in_input = n == 0 || n == 10 || n == 11;
        EXPECT_EQ(reached.at(static_cast<std::size_t>(reader.state.position_of(n))), !unreached_in_input) << n;
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, Reach, testing::ValuesIn(reach_cases));

} // namespace
