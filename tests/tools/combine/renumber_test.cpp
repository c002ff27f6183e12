// Renumbering one object's text: every reference in the dictionary part, and
// nothing in strings, comments or stream data.
#include <map>

#include <gtest/gtest.h>

#include "support/pdf_builder.h"
#include "support/pdf_update.h"
#include "support/raw_pdf.h"
#include "support/recording_dialogs.h"
#include "tools/combine/combine_engine.h"
#include "pdf/renumber.h"

namespace {

using qv::renumber_object;

// Objects 2, 4 and 5 of an input whose index lists 0 to 5 in order, copied
// with a renumbering offset of 10: n becomes 10 + 1 + n; 99 is not in the input.
struct offset_map : qv::number_map {
    long new_number(long n) override { return n >= 0 && n <= 5 ? 11 + n : -1; }
};

struct renumber_case {
    const char* what;
    const char* object;
    const char* expected;
};
// Test listings show what the case is about, not its bytes.
void PrintTo(const renumber_case& c, std::ostream* out) { *out << c.what; }

class Renumber : public testing::TestWithParam<renumber_case> {};

TEST_P(Renumber, RewritesReferencesOnlyWherePdfSyntaxHasThem)
{
    offset_map map;
    const auto result = renumber_object(GetParam().object, 14, map);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, GetParam().expected);
}

const renumber_case renumber_cases[] = {
    {"inner page-tree node, the first kid right after [",
     "3 0 obj\r<</Type /Pages /Kids [4 0 R 5 0 R] /Parent 2 0 R /Count 2>>\rendobj",
     "14 0 obj\r<</Type /Pages /Kids [15 0 R 16 0 R] /Parent 13 0 R /Count 2>>\rendobj"},
    {"compact name-tree array, references right after ) and >",
     "3 0 obj <</Names [(a)4 0 R(b)5 0 R<00>2 0 R]>> endobj",
     "14 0 obj <</Names [(a)15 0 R(b)16 0 R<00>13 0 R]>> endobj"},
    {"references glued to names and dictionary ends",
     "3 0 obj<</P 4 0 R/Q 5 0 R>>endobj", "14 0 obj<</P 15 0 R/Q 16 0 R>>endobj"},
    {"a reference inside a string, also after an escaped parenthesis, stays",
     "3 0 obj <</T (see 4 0 R) /U (a\\) 5 0 R (b) c) /V 4 0 R>> endobj",
     "14 0 obj <</T (see 4 0 R) /U (a\\) 5 0 R (b) c) /V 15 0 R>> endobj"},
    {"a reference in a comment stays", "3 0 obj <</A 4 0 R % 5 0 R\r/B 2 0 R>> endobj",
     "14 0 obj <</A 15 0 R % 5 0 R\r/B 13 0 R>> endobj"},
    {"an indirect /Length is renumbered, the stream data are not",
     "3 0 obj\r<</Length 5 0 R>>\rstream\r\n4 0 R 2 0 R\rendstream\rendobj",
     "14 0 obj\r<</Length 16 0 R>>\rstream\r\n4 0 R 2 0 R\rendstream\rendobj"},
    {"\"stream\" in a name or a string is not the stream keyword",
     "3 0 obj\r<</S /stream /T (stream) /Length 4 0 R>>\rstream\r\n5 0 R\rendstream\rendobj",
     "14 0 obj\r<</S /stream /T (stream) /Length 15 0 R>>\rstream\r\n5 0 R\rendstream\rendobj"},
    {"a generation-2 reference, and the object's own generation",
     "3 2 obj <</P 4 2 R>> endobj", "14 0 obj <</P 15 0 R>> endobj"},
    {"a reference to an object the input does not hold becomes null",
     "3 0 obj <</P 99 0 R /Q [99 0 R 4 0 R]>> endobj", "14 0 obj <</P null /Q [null 15 0 R]>> endobj"},
    {"numbers that are no references stay",
     "3 0 obj <</MediaBox [0 0 612 792] /W [1 0 2] /X 4 0 RG /Y 1.5 0 R>> endobj",
     "14 0 obj <</MediaBox [0 0 612 792] /W [1 0 2] /X 4 0 RG /Y 1.5 0 R>> endobj"},
    {"a negative generation names no object: null, never a number before the old tail",
     "3 0 obj <</Parent 2 -1 R /Kids [4 -1 R 5 0 R]>> endobj", "14 0 obj <</Parent null /Kids [null 16 0 R]>> endobj"},
    {"an object that is a bare reference", "3 0 obj\r4 0 R\rendobj", "14 0 obj\r15 0 R\rendobj"},
    {"an unpacked object stream member", "3 0 obj\r[4 0 R]\rendobj", "14 0 obj\r[15 0 R]\rendobj"},
};

INSTANTIATE_TEST_SUITE_P(Table, Renumber, testing::ValuesIn(renumber_cases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(RenumberHeader, TextWithoutObjectHeaderIsNotCopied)
{
    offset_map map;
    EXPECT_FALSE(renumber_object("<</A 4 0 R>>", 14, map).has_value());
    EXPECT_FALSE(renumber_object("3 0 <</A 4 0 R>> endobj", 14, map).has_value());
    EXPECT_FALSE(renumber_object("", 14, map).has_value());
}

// The renumbering rule on a real object index: a number's position decides,
// and what the output holds no copy of (a number the input lacks or lists
// free, the page root that odd/even and interleave replace) becomes null.
// An entry that misses its object is no index to follow: the index is
// rebuilt from the objects in file order, and the entry's number is gone.
TEST(RenumberRule, PositionInTheObjectIndexDecides)
{
    qvtest::raw_pdf pdf = qvtest::pdf_start();
    pdf.add(1, "<</Type /Catalog /Pages 2 0 R>>");
    pdf.add(2, "<</Type /Pages /Kids [3 0 R] /Count 1>>");
    pdf.add(3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 300]>>");
    qvtest::temp_dir dir;
    qvtest::recording_dialogs dialogs;
    auto read = [&](const std::string& name, const std::string& table, qv::combine::combine_reader& reader) {
        qvtest::raw_pdf listed = pdf;
        listed.add_table(table, "<</Size 8 /Root 1 0 R>>");
        const std::string path = dir.file(name);
        qvtest::write_file(path, listed.bytes);
        ASSERT_TRUE(reader.read_input(path));
        ASSERT_TRUE(reader.analyze());
        reader.obj_start_no = 0;
    };

    // The index lists 0, 3, 1 and 2 in that order; 7 is free.
    qv::combine::combine_reader reader;
    read("listed.pdf", "0 1\n" + qvtest::entry(0, 65535, 'f') + "3 1\n" + qvtest::entry(pdf.offset[3], 0, 'n') + "1 2\n" +
             qvtest::entry(pdf.offset[1], 0, 'n') + qvtest::entry(pdf.offset[2], 0, 'n') + "7 1\n" +
             qvtest::entry(0, 1, 'f'),
         reader);
    EXPECT_EQ(reader.new_number(3), 2);
    EXPECT_EQ(reader.new_number(1), 3);
    EXPECT_EQ(reader.new_number(2), 4);
    EXPECT_EQ(reader.new_number(9), -1);
    EXPECT_EQ(reader.new_number(7), -1);
    EXPECT_EQ(reader.last_new_no, 4);
    reader.obj_start_no = 10;
    EXPECT_EQ(reader.new_number(1), 13);
    EXPECT_EQ(reader.last_new_no, 13);
    for (const auto mode : {qv::combine::combine_mode::odd_even, qv::combine::combine_mode::interleave}) {
        reader.tree_mode = mode;
        EXPECT_EQ(reader.new_number(2), -1);
        EXPECT_EQ(reader.new_number(3), 12);
    }

    // The same order with 4 listed inside the header of 3.
    qv::combine::combine_reader rebuilt;
    read("missed.pdf", "0 1\n" + qvtest::entry(0, 65535, 'f') + "3 2\n" + qvtest::entry(pdf.offset[3], 0, 'n') +
             qvtest::entry(pdf.offset[3] + 2, 0, 'n') + "1 2\n" + qvtest::entry(pdf.offset[1], 0, 'n') +
             qvtest::entry(pdf.offset[2], 0, 'n') + "7 1\n" + qvtest::entry(0, 1, 'f'),
         rebuilt);
    EXPECT_EQ(rebuilt.new_number(1), 2);
    EXPECT_EQ(rebuilt.new_number(2), 3);
    EXPECT_EQ(rebuilt.new_number(3), 4);
    EXPECT_EQ(rebuilt.new_number(4), -1);
    EXPECT_EQ(rebuilt.last_new_no, 4);
    EXPECT_TRUE(dialogs.messages.empty());
}

} // namespace
