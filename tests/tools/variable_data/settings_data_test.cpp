// The settings line of the variable-data settings files and the data-file
// reader, without a window.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "support/pdf_builder.h"
#include "support/recording_dialogs.h"
#include "tools/variable_data/data_file.h"
#include "tools/variable_data/settings_script.h"

namespace {

using qv::variable::variable_row;

// Cells not given stay empty; the list must not be longer than the row's eleven cells.
variable_row row_of(std::initializer_list<const char*> cells)
{
    variable_row row;
    int c = 0;
    for (const char* cell : cells)
        row[c++] = cell;
    return row;
}

TEST(VariableDataSettingsLine, EveryReservedCharacterRoundTrips)
{
    qv::variable::script_values v;
    // The eighth cell holds the signs the line format uses itself, with letters beyond ASCII and a
    // line end. The tenth is a real "*", which would read back as an empty cell if it were written
    // as it is.
    v.rows.push_back(row_of({"Text", "10", "", "Left", "0", "0", "4", "a_b|c#d^e~f{x}g é €\r\nh", "1", "*", "0 0 0 1,None,.25,100,100"}));
    v.rows.push_back(row_of({"Text", "-0", "5", "Right", "0", "1C", "4", "*", "2", "12+1",
                             "linear@1%radial@0%ang_menu@1%ang_rad@90%gradient_box@1 0 0 0*$0 1 0 0*%text_col@None%"
                             "stroke_col@None%stroke_width@.25%fill_opacity@100%stroke_opacity@100"}));
    v.num_start = "0001";
    // The reader drops text in braces elsewhere, so "{7C}" shows that typed braces are told apart
    // from the line's own.
    v.prefix_text = "No|~{7C} ";
    v.pg_no = "Right,Left";
    v.odd_even = {false, false, false, true};
    v.of_pages = true;
    v.pg_qty = "250";
    const std::string line = qv::variable::write_settings_line(v);
    // A settings file carries this as its second line, so a raw line end inside a value would cut
    // it short.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(line.find('\r'), std::string::npos);
    EXPECT_EQ(line.substr(line.rfind('|')), "|pg_qty~250");

    std::map<std::string, std::string> values;
    std::vector<variable_row> rows;
    for (const auto& item : qv::variable::read_settings_line(line)) {
        if (item.key == "variable_box")
            rows = item.rows;
        else
            values[item.key] = item.value;
    }
    EXPECT_EQ(rows, v.rows);
    EXPECT_EQ(values["num_start"], "0001");
    EXPECT_EQ(values["prefix_text"], "No|~{7C} ");
    // The four flags come back as one text with commas; the reader hands values over without
    // interpreting them.
    EXPECT_EQ(values["odd_even"], "0,0,0,1");
    EXPECT_EQ(values["of_pages"], "1");
    EXPECT_EQ(values["pg_no"], "Right,Left");
}

struct line_case {
    const char* what;
    const char* line;
    std::vector<std::pair<std::string, std::string>> items; // key, value ("#rows" for the table's cells)
};
void PrintTo(const line_case& c, std::ostream* os) { *os << c.what; }

struct VariableDataSettingsRead : ::testing::TestWithParam<line_case> {};

TEST_P(VariableDataSettingsRead, ReadsTheLineFormat)
{
    // A list of pairs, unlike a map, keeps the items in the line's order, so the order is checked
    // too.
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto& item : qv::variable::read_settings_line(GetParam().line)) {
        if (item.key != "variable_box") {
            got.emplace_back(item.key, item.value);
            continue;
        }
        std::string cells;
        for (const auto& row : item.rows) {
            // A row becomes eleven cells joined by ^ and closed by #, so padding shows: "Jpeg^1"
            // gets nine more ^ before its #.
            for (int c = 0; c < 11; ++c)
                cells += row[c] + (c < 10 ? "^" : "");
            cells += "#";
        }
        got.emplace_back("#rows", cells);
    }
    EXPECT_EQ(got, GetParam().items);
}

// An underscore comes back as |, the sign for a line break inside a cell. An unknown key such as
// colour is handed on, while the empty item between two | is skipped.
INSTANTIATE_TEST_SUITE_P(
    Cases, VariableDataSettingsRead,
    ::testing::Values(
        line_case{"star is empty, underscore a line break, short rows padded",
                  "variable_box~Text^*^5^Left^0^0^4^a_b^1^10^c#Jpeg^1",
                  {{"#rows", "Text^^5^Left^0^0^4^a|b^1^10^c#Jpeg^1^^^^^^^^^#"}}},
        line_case{"capital keys, any order, braces dropped", "PG_NO~1{name},3|Num_Start~5",
                  {{"pg_no", "1,3"}, {"num_start", "5"}}},
        line_case{"unknown and empty items are passed over or skipped", "colour~red||digits~3",
                  {{"colour", "red"}, {"digits", "3"}}},
        line_case{"an empty table value gives no row", "variable_box~", {{"#rows", ""}}},
        line_case{"cells past the eleventh are dropped", "variable_box~1^2^3^4^5^6^7^8^9^10^11^12^13^14^15",
                  {{"#rows", "1^2^3^4^5^6^7^8^9^10^11#"}}}));

// A settings file gives its second line, or says why not; what is no file says nothing.
struct file_case {
    const char* what;
    std::optional<std::string> bytes; // nothing: a folder stands at the path
    // An empty line and no line differ: a file with the name alone gives "", a refused one gives
    // nothing.
    std::optional<std::string> line;
    std::vector<std::string> messages;
};
void PrintTo(const file_case& c, std::ostream* os) { *os << c.what; }

struct VariableDataSettingsFile : ::testing::TestWithParam<file_case> {};

TEST_P(VariableDataSettingsFile, GivesTheSecondLineOrSaysWhy)
{
    const file_case& c = GetParam();
    qvtest::temp_dir dir;
    qvtest::recording_dialogs rec;
    const std::string path = dir.file("settings.txt");
    if (c.bytes)
        qvtest::write_file(path, *c.bytes);
    else
        std::filesystem::create_directory(path);
    EXPECT_EQ(qv::variable::read_settings_file(path), c.line);
    EXPECT_EQ(rec.messages, c.messages);
}

// The name in the first line is matched without regard to case. When editing the bytes, note that
// a digit or a letter from a to f right after a \x escape would be read as part of it.
INSTANTIATE_TEST_SUITE_P(
    Cases, VariableDataSettingsFile,
    ::testing::Values(
        file_case{"a byte-order mark before the name", "\xEF\xBB\xBFvariable_data\ndigits~3\n", "digits~3", {}},
        file_case{"the name alone gives an empty line", "VARIABLE_DATA", "", {}},
        file_case{"another tool's file", "shapes\ndigits~3\n", std::nullopt, {"Invalid file."}},
        file_case{"a folder is passed over", std::nullopt, std::nullopt, {}}));

TEST(VariableDataSettingsFile, TheLastPageButtonOfFourThatReadsOneIsChosen)
{
    using qv::variable::chosen_page_button;
    // Positions count from 0. A fifth value is not looked at, so "1,0,0,0,1" gives 0.
    EXPECT_EQ(chosen_page_button("0,1,1,0"), 2u);
    EXPECT_EQ(chosen_page_button("1,0,0,0,1"), 0u);
    EXPECT_EQ(chosen_page_button("0,0,0,0"), std::nullopt);
    EXPECT_EQ(chosen_page_button(""), std::nullopt);
}

// ---- Data files

struct data_case {
    const char* what;
    std::string bytes;
    bool heading;
    std::vector<std::string> head;
    std::vector<std::string> records;
};
void PrintTo(const data_case& c, std::ostream* os) { *os << c.what; }

struct VariableDataFile : ::testing::TestWithParam<data_case> {};

TEST_P(VariableDataFile, GivesNamesAndRecords)
{
    const data_case& c = GetParam();
    const auto file = qv::variable::parse_data_file(c.bytes, c.heading);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->head, c.head);
    EXPECT_EQ(file->filedata, c.records);
}

// Without a heading the names are "1", "2" and so on, as many as the first line has fields, and a
// longer later line keeps its extra ones. A line end closing the file adds no record, but an empty
// file answered no still gives one empty record. Byte FC is not valid UTF-8 here, so it is read as
// Windows-1252 and becomes C3 BC.
INSTANTIATE_TEST_SUITE_P(
    Cases, VariableDataFile,
    ::testing::Values(
        data_case{"heading yes", "Name\tTown\nAnn\tLeeds\nBob\tYork\n", true, {"Name", "Town"}, {"Ann\tLeeds", "Bob\tYork"}},
        data_case{"heading no", "Name\tTown\nAnn\tLeeds\nBob\tYork", false, {"1", "2"},
                  {"Name\tTown", "Ann\tLeeds", "Bob\tYork"}},
        data_case{"the first line numbers the fields", "a\tb\n1\t2\t3\t4\t5\nx\ty\tz\n", false, {"1", "2"},
                  {"a\tb", "1\t2\t3\t4\t5", "x\ty\tz"}},
        data_case{"heading only", "Name\tTown\r\n", true, {"Name", "Town"}, {}},
        data_case{"empty file answered no", "", false, {"1"}, {""}},
        data_case{"empty middle line is a record", "a\n\nb\n", false, {"1"}, {"a", "", "b"}},
        data_case{"CR LF and CR end lines, a mark is dropped", "\xEF\xBB\xBFx\r\ny\rz", false, {"1"}, {"x", "y", "z"}},
        data_case{"Windows-1252 bytes", "Z\xFCrich\t\x80", false, {"1", "2"}, {"Z\xC3\xBCrich\t\xE2\x82\xAC"}}));

TEST(VariableDataFile, ANulByteIsNoTextFile)
{
    // The length 6 is given because a string made from the literal alone would stop before the
    // NUL, leaving nothing to refuse.
    EXPECT_FALSE(qv::variable::parse_data_file(std::string("a\tb\n\0c", 6), false).has_value());
}

TEST(VariableDataFile, TheQuestionShowsAtMost200Characters)
{
    // 300 characters cut at 200 leave all 150 of the a and 50 of the b.
    const std::string line = std::string(150, 'a') + std::string(150, 'b');
    EXPECT_EQ(qv::variable::heading_question(line), std::string(150, 'a') + std::string(50, 'b') + "\nIs this a heading ?");
    // A cut counts characters, never splitting one.
    std::string accents;
    for (int i = 0; i < 201; ++i)
        accents += "\xC3\xA9";
    // Of 201 two-byte letters 200 stay, which is 400 bytes; a cut at 200 bytes would keep just 100
    // letters.
    EXPECT_EQ(qv::variable::heading_question(accents), accents.substr(0, 400) + "\nIs this a heading ?");
}

} // namespace
