// Barcode rows: values checked per symbology, module strings from the symbol
// tables, and symbols a scanner reads back from the rendered page.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pdf/output.h"
#include "pdf/settings.h"
#include "support/barcode_scan.h"
#include "support/pdf_check.h"
#include "support/recording_dialogs.h"
#include "support/render.h"
#include "support/text_boxes.h"
#include "tools/variable_data/barcode_tables.h"
#include "tools/variable_data/barcodes.h"
#include "tools/variable_data/variable_writer.h"
#include "writer_fixtures.h"

namespace {

using namespace qv::variable;
using strings = std::vector<std::string>;

// One value and the number of modules its symbol must have. In the module strings 1 is a bar and 0
// a space, each one module wide.
struct module_case {
    const char* what;
    symbology code;
    const char* value;
    std::size_t modules;
};
void PrintTo(const module_case& c, std::ostream* out) { *out << c.what; }

class VariableBarcodeModules : public testing::TestWithParam<module_case> {};

// Holds for every symbology: a symbol begins and ends with a bar, so a 0 at either end would mean
// a lost guard or a stray gap.
TEST_P(VariableBarcodeModules, LengthStartAndStop)
{
    const std::string modules = build_module_string(GetParam().code, GetParam().value);
    EXPECT_EQ(modules.size(), GetParam().modules);
    EXPECT_EQ(modules.find_first_not_of("01"), std::string::npos);
    EXPECT_EQ(modules.front(), '1');
    EXPECT_EQ(modules.back(), '1');
}

// The lengths add up from the parts. Code 39: three characters of 12 and two gaps, 38. Code 128
// "AB": start, two characters and check of 11 each plus a stop of 13, 57; empty, 11 + 11 + 13 =
// 35. Interleaved: 4 + two pairs of 14 + 4 = 36. EAN and UPC: 3 + 42 + 5 + 42 + 3 = 95.
INSTANTIATE_TEST_SUITE_P(Cases, VariableBarcodeModules,
                         testing::Values(module_case{"Code 39 A", symbology::code_39, "A", 38},
                                         module_case{"Code 128 AB", symbology::code_128, "AB", 57},
                                         module_case{"empty Code 128", symbology::code_128, "", 35},
                                         module_case{"Interleaved 1234", symbology::interleaved_2_of_5, "1234", 36},
                                         module_case{"EAN-13", symbology::ean_13, "4006381333931", 95},
                                         module_case{"UPC-A", symbology::upc_a, "0036000291452", 95}));

TEST(VariableBarcodeModulesExact, PartsOfTheSymbols)
{
    // Code 39: start, gap, "A", gap, stop, no check character.
    EXPECT_EQ(build_module_string(symbology::code_39, "A"),
              std::string(c39_code[43]) + "0" + std::string(c39_code[10]) + "0" + std::string(c39_code[43]));
    // Code 128 "AB": Start B, 33, 34, check (104 + 33 + 2 x 34) mod 103 = 102, stop.
    EXPECT_EQ(build_module_string(symbology::code_128, "AB"),
              std::string(c128_code[104]) + std::string(c128_code[33]) + std::string(c128_code[34]) +
                  std::string(c128_code[102]) + "1100011101011");
    // With no characters the check is the start value alone: 104 mod 103 = 1.
    EXPECT_EQ(build_module_string(symbology::code_128, ""), std::string(c128_code[104]) + std::string(c128_code[1]) +
                                                                "1100011101011");
    // Interleaved 2 of 5: start 1010, 1 in bars with 2 in spaces, stop 1101.
    EXPECT_EQ(build_module_string(symbology::interleaved_2_of_5, "12"), "1010" "11010010101100" "1101");
    // EAN: guards at both ends and in the middle; UPC-A's left half only of set A.
    const std::string upc = build_module_string(symbology::upc_a, "0036000291452");
    // The start guard takes modules 0 to 2, six digits of 7 follow up to 44, the middle guard
    // takes 45 to 49, six more digits reach 91 and the end guard takes 92 to 94.
    EXPECT_EQ(upc.substr(0, 3), "101");
    EXPECT_EQ(upc.substr(45, 5), "01010");
    EXPECT_EQ(upc.substr(92), "101");
    // The leading 0 of the 13 digits has no bars of its own, so the first drawn digit is the
    // second 0.
    EXPECT_EQ(upc.substr(3, 7), e13o_string[0]);
    // The right half starts with the eighth of the 13 digits, which is 2.
    EXPECT_EQ(upc.substr(50, 7), e13r_string[2]);
}

// Line, value and message are std::string and not pointers because some cases build them from
// repeated characters; a pointer into such a temporary would dangle by the time the test runs.
struct check_case {
    const char* what;
    symbology code;
    std::string line;
    std::string value;   // "" when refused
    std::string message; // "" when accepted
};
void PrintTo(const check_case& c, std::ostream* out) { *out << c.what; }

class VariableBarcodeChecks : public testing::TestWithParam<check_case> {};

// The three results must agree: a value is valid exactly when there is no message, and a refused
// one comes back empty, so it cannot be encoded by mistake.
TEST_P(VariableBarcodeChecks, ValuesAreCheckedBeforeEncoding)
{
    const barcode_value checked = check_barcode_value(GetParam().code, GetParam().line);
    EXPECT_EQ(checked.valid, std::string(GetParam().message).empty());
    EXPECT_EQ(checked.value, GetParam().value);
    EXPECT_EQ(checked.message, GetParam().message);
}

// The check digit weighs the twelve digits 1 and 3 in turn: 123456789012 gives 26 + 3 x 22 = 92,
// and 8 completes the next ten. UPC-A comes back as 13 digits with a 0 in front: 12345678901 gives
// 20 + 3 x 26 = 98, hence 2. The length limit is tested on both sides, at 80 and 81, and a long
// value is cut to 200 characters in its message.
INSTANTIATE_TEST_SUITE_P(
    Cases, VariableBarcodeChecks,
    testing::Values(
        check_case{"EAN twelve digits get check digit 8", symbology::ean_13, "123456789012", "1234567890128", ""},
        check_case{"EAN twelve zeros get 0", symbology::ean_13, "000000000000", "0000000000000", ""},
        check_case{"EAN with its right check digit", symbology::ean_13, "1234567890128", "1234567890128", ""},
        check_case{"EAN with a wrong check digit", symbology::ean_13, "1234567890127", "", "Invalid check digit"},
        check_case{"EAN of five digits", symbology::ean_13, "12345", "", "12345 is an invalid EAN 13 Number"},
        check_case{"EAN with a letter", symbology::ean_13, "12345678901A", "",
                   "12345678901A is an invalid EAN 13 Number"},
        check_case{"UPC eleven digits", symbology::upc_a, "12345678901", "0123456789012", ""},
        check_case{"UPC twelve digits", symbology::upc_a, "123456789012", "0123456789012", ""},
        check_case{"UPC of ten digits", symbology::upc_a, "1234567890", "", "1234567890 is an invalid UPC-A Number"},
        check_case{"Code 39 small letters as capitals", symbology::code_39, "qiv-42 $/+%.", "QIV-42 $/+%.", ""},
        check_case{"Code 39 refuses its start character", symbology::code_39, "A*B", "",
                   "A*B is an invalid Code 39 value"},
        check_case{"Code 39 refuses other characters", symbology::code_39, "A_B", "",
                   "A_B is an invalid Code 39 value"},
        check_case{"Code 128 takes codes 32 to 126", symbology::code_128, " ~Qiv Vorn 42!", " ~Qiv Vorn 42!", ""},
        check_case{"Code 128 refuses DEL", symbology::code_128, "A\x7F", "", "A\x7F is an invalid Code 128 value"},
        check_case{"Code 128 refuses other characters", symbology::code_128, "Z\xC3\xBCrich", "",
                   "Z\xC3\xBCrich is an invalid Code 128 value"},
        check_case{"Interleaved odd gets a leading 0", symbology::interleaved_2_of_5, "123", "0123", ""},
        check_case{"Interleaved even stays", symbology::interleaved_2_of_5, "1234", "1234", ""},
        check_case{"Interleaved refuses letters", symbology::interleaved_2_of_5, "12a4", "",
                   "12a4 is an invalid Interleaved 2 of 5 value"},
        check_case{"Code 128 of 80 characters", symbology::code_128, std::string(80, 'A'), std::string(80, 'A'), ""},
        check_case{"Code 128 of 81 characters", symbology::code_128, std::string(81, 'A'), "",
                   std::string(81, 'A') + " is too long for Code 128 (at most 80 characters)"},
        check_case{"Code 39 of 81 characters", symbology::code_39, std::string(81, 'A'), "",
                   std::string(81, 'A') + " is too long for Code 39 (at most 80 characters)"},
        check_case{"Interleaved of 80 digits", symbology::interleaved_2_of_5, std::string(80, '1'),
                   std::string(80, '1'), ""},
        check_case{"Interleaved of 81 digits", symbology::interleaved_2_of_5, std::string(81, '1'), "",
                   std::string(81, '1') + " is too long for Interleaved 2 of 5 (at most 80 digits)"},
        check_case{"a long value is shown cut", symbology::code_128, std::string(300, 'B'), "",
                   std::string(200, 'B') + "... is too long for Code 128 (at most 80 characters)"}));

// --- Symbols on pages

struct VariableBarcodePages : ::testing::Test {
    // The filters are set after the reset, which would otherwise overwrite them.
    void SetUp() override
    {
        qv::reset_settings();
        qv::settings().supported_filters = qv::start_filters;
    }
    void TearDown() override { qv::reset_settings(); }
    // Clears the recorder first, so that the result holds the messages of this run alone, and
    // takes a new writer, so that nothing carries over when a test runs several jobs on the same
    // input.
    strings run(const variable_job& job, const std::string& in)
    {
        rec.messages.clear();
        variable_writer writer;
        run_variable_data(writer, job, {in});
        return rec.messages;
    }
    qvtest::temp_dir dir;
    qvtest::recording_dialogs rec;
};

// Builds a row from the cells the tests vary and fixed values for the rest. The cells go by
// position, so their order must match the col_ constants that tests use to change one later. The
// last cell holds two colours, the digits' first and the bars' second.
variable_row barcode_row(const std::string& type, const std::string& text, const std::string& x, const std::string& y,
                         const std::string& width, const std::string& angle = "0",
                         const std::string& colour = "0 0 0 1,0 0 0 1")
{
    variable_row row;
    row.cells = {type, x, y, "Left", angle, width, "15", text, "1", type == "EAN 13" || type == "UPC A" ? "12" : "8",
                 colour};
    return row;
}

// Six rows give seven symbols, since the bar in "A|B" splits that text into two lines with a
// symbol each.
TEST_F(VariableBarcodePages, AScannerReadsEverySymbology)
{
    const std::string in = dir.file("in.pdf");
    vdtest::one_page(4).write(in);
    // The list is sorted by text, not in the order of the rows. The EAN and UPC values carry the
    // check digit the rows leave out, 1 and 2, and the UPC reads as 12 digits although it is
    // encoded from 13.
    const strings expected = {"036000291452", "12345670", "4006381333931", "A", "B", "QIV-42", "Qiv Vorn 42!"};
    for (const char* angle : {"0", "90"}) {
        SCOPED_TRACE(angle);
        const bool turned = std::string(angle) == "90";
        // Upright symbols are stacked 38 mm apart at x 20; turned ones stand side by side 28 mm
        // apart at y 40. Either way neighbours must not touch, or the scanner could not tell them
        // apart.
        const auto at = [&](int i) { return std::to_string(turned ? 20 + 28 * i : 20); };
        const auto up = [&](int i) { return std::to_string(turned ? 40 : 20 + 38 * i); };
        variable_job job;
        job.rows = {barcode_row("Code 39", "QIV-42", at(0), up(0), "45", angle),
                    barcode_row("Code 128", "Qiv Vorn 42!", at(1), up(1), "55", angle),
                    barcode_row("Code i25", "12345670", at(2), up(2), "30", angle),
                    barcode_row("EAN 13", "400638133393", at(3), up(3), "35", angle),
                    barcode_row("UPC A", "03600029145", at(4), up(4), "35", angle),
                    barcode_row("Code 128", "A|B", at(5), up(5), "25", angle)};
        // The second line one height lower: at 90 degrees the height must clear the turned symbol.
        job.rows[5][col_height] = turned ? "30" : "12";
        ASSERT_EQ(run(job, in), strings{"in_variable.pdf file created."});
        const std::string out = qv::output_path(in, qv::variable_suffix);
        EXPECT_QPDF_OK(out);
        EXPECT_EQ(qvtest::scan_barcodes(out, 1), expected);
    }
}

// The name in brackets is replaced by the record's field of that heading, so three records on
// three pages must give three different symbols.
TEST_F(VariableBarcodePages, EachRecordItsOwnSymbol)
{
    const std::string in = dir.file("in.pdf");
    vdtest::three_pages().write(in);
    variable_job job;
    job.rows = {barcode_row("Code 128", "[Code]", "20", "20", "40")};
    job.pg_qty = "3";
    job.head = {"Code"};
    job.filedata = {"R-1", "R-22", "R-333"};
    ASSERT_EQ(run(job, in), strings{"in_variable.pdf file created."});
    const std::string out = qv::output_path(in, qv::variable_suffix);
    // Pages count from 1 and records from 0, hence the page - 1.
    for (int page = 1; page <= 3; ++page)
        EXPECT_EQ(qvtest::scan_barcodes(out, page), strings{job.filedata[static_cast<std::size_t>(page - 1)]});
}

// The first of the 13 digits has no bars and stands left of the symbol; the other twelve must stay
// within its width, below the bars.
TEST_F(VariableBarcodePages, EanDigitsStandUnderTheBars)
{
    const std::string in = dir.file("in.pdf");
    vdtest::one_page(4).write(in);
    variable_job job;
    job.rows = {barcode_row("EAN 13", "400638133393", "50", "50", "38")};
    ASSERT_EQ(run(job, in).size(), 1u);
    const auto words = qvtest::word_boxes(qv::output_path(in, qv::variable_suffix));
    // The digits are drawn in separate groups, so they are joined before the comparison; the order
    // of the words matters.
    std::string digits;
    for (const auto& w : words)
        digits += w.word;
    EXPECT_EQ(digits, "4006381333931");
    ASSERT_FALSE(words.empty());
    // Millimetres to points: the symbol starts at 50 / 25.4 x 72 = 141.73, and a module is 38 mm,
    // or 107.72 points, divided by 95, about 1.13.
    const double start = 50 / 25.4 * 72;
    const double module = 38 / 25.4 * 72 / 95;
    // The digit must end half a module before the guard, with 0.5 points of tolerance: at 141.67
    // or less.
    EXPECT_LT(words.front().x_max, start - module / 2 + 0.5) << "the first digit left of the start guard";
    // Starts at 1 because word 0 is the digit outside the guard, which would fail the bounds
    // below.
    for (std::size_t i = 1; i < words.size(); ++i) {
        EXPECT_GT(words[i].x_min, start);
        EXPECT_LT(words[i].x_max, start + 95 * module);
        // On the row's baseline, under the bars' foot 0.9 sizes above it.
        EXPECT_GT(words[i].y_max, 842 - 50 / 25.4 * 72);
        // The boxes count y downward from the top of the 842 point page, so the baseline lies at
        // 842 - 141.73 = 700.27. The foot of a box may reach up to 5 points below it.
        EXPECT_LT(words[i].y_max, 842 - 50 / 25.4 * 72 + 5);
    }
}

// A refused value costs its row, not the run: the message comes first and the file is still
// created.
TEST_F(VariableBarcodePages, AnInvalidValueLeavesItsRowOut)
{
    const std::string in = dir.file("in.pdf");
    vdtest::one_page(4).write(in);
    const std::string out = qv::output_path(in, qv::variable_suffix);
    // Each value breaks its own symbology's rule: an EAN one digit short, a UPC ending in 3 where
    // 2 is right, a start character, a tab and a hyphen.
    const struct {
        const char* type;
        const char* value;
        const char* message;
    } cases[] = {{"EAN 13", "40063813339", "40063813339 is an invalid EAN 13 Number"},
                 {"UPC A", "036000291453", "Invalid check digit"},
                 {"Code 39", "A*", "A* is an invalid Code 39 value"},
                 {"Code 128", "tab\there", "tab\there is an invalid Code 128 value"},
                 {"Code i25", "12-34", "12-34 is an invalid Interleaved 2 of 5 value"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        variable_job job;
        job.rows = {barcode_row(c.type, c.value, "20", "20", "40")};
        EXPECT_EQ(run(job, in), (strings{c.message, "in_variable.pdf file created."}));
        EXPECT_QPDF_OK(out);
        // Nothing drawn where the symbol would stand.
        const qvtest::gray_image page = qvtest::render_page(out, 1, 36);
        // min_element of an empty image would return an end iterator that must not be read, so the
        // test stops here first.
        ASSERT_FALSE(page.pixels.empty());
        // The input page is blank, so a darkest pixel of 255 means that neither bars nor digits
        // were drawn anywhere on it.
        EXPECT_EQ(*std::min_element(page.pixels.begin(), page.pixels.end()), 255);
    }

    // A thousand pages of invalid values: one message and one count.
    variable_job many;
    // The counter gives 1 on the first page, too short for an EAN. Every further page fails as
    // well, and those 999 are reported as one number instead of one message each.
    many.rows = {barcode_row("EAN 13", "[$auto]", "20", "20", "40")};
    many.odd_even = page_choice::selected;
    many.pg_no = "1";
    many.pg_qty = "1000";
    EXPECT_EQ(run(many, in), (strings{"1 is an invalid EAN 13 Number", "999 more pages of row 1 were written without it.",
                                      "in_variable.pdf file created."}));
    EXPECT_QPDF_OK(out);
}

// The two halves of the colour cell work apart from each other, so each is set to None in turn
// while the other stays black.
TEST_F(VariableBarcodePages, NoneColoursDrawNoBarsOrNoDigits)
{
    const std::string in = dir.file("in.pdf");
    vdtest::one_page(4).write(in);
    const std::string out = qv::output_path(in, qv::variable_suffix);
    variable_job job;
    job.rows = {barcode_row("EAN 13", "400638133393", "20", "20", "40", "0", "0 0 0 1,None")};
    ASSERT_EQ(run(job, in).size(), 1u);
    EXPECT_QPDF_OK(out);
    // Without bars the scanner finds nothing, yet the digits below must still be there in full.
    EXPECT_TRUE(qvtest::scan_barcodes(out, 1).empty());
    std::string digits;
    for (const auto& w : qvtest::word_boxes(out))
        digits += w.word;
    EXPECT_EQ(digits, "4006381333931");

    // The other way round: the symbol still scans, and the page holds no text at all.
    job.rows[0][col_color] = "None,0 0 0 1";
    ASSERT_EQ(run(job, in).size(), 1u);
    EXPECT_EQ(qvtest::scan_barcodes(out, 1), strings{"4006381333931"});
    EXPECT_TRUE(qvtest::word_boxes(out).empty());
}

} // namespace
