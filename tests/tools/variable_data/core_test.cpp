// The shared vocabulary of the variable-data tool: symbol tables, colour
// specs, cell rules and font metrics.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pdf/cmyk.h"
#include "pdf/fonts.h"
#include "pdf/toolkit.h"
#include "pdf/winansi.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"
#include "tools/variable_data/barcode_tables.h"
#include "tools/variable_data/colour_spec.h"
#include "tools/variable_data/row_edits.h"
#include "tools/variable_data/variable_fonts.h"
#include "tools/variable_data/variable_row.h"

namespace {

using namespace qv::variable;

// The widths of the runs of equal characters of a pattern, and whether it starts with a bar.
std::vector<int> runs_of(std::string_view pattern)
{
    // "1100010" gives {2, 3, 1, 1} and an empty pattern gives no runs. The widths do not tell bars
    // from spaces, so the table tests check the first character separately.
    std::vector<int> runs;
    for (std::size_t i = 0; i < pattern.size();) {
        std::size_t j = i;
        // j starts at i, where the character equals itself, so a pass advances by at least one and
        // the outer loop ends. The bound is tested before the character is read.
        while (j < pattern.size() && pattern[j] == pattern[i])
            ++j;
        runs.push_back(static_cast<int>(j - i));
        i = j;
    }
    return runs;
}

template <typename Table>
std::size_t distinct(const Table& table)
{
    // A string_view compares by its characters, so two entries with the same pattern collapse into
    // one. A count equal to the table's length therefore means no duplicates.
    return std::set<std::string_view>(table.begin(), table.end()).size();
}

} // namespace

TEST(VariableCoreTables, Code39EntriesAreNineElementsThreeOfThemWide)
{
    // Fatal, because the next lines index up to 43.
    ASSERT_EQ(c39_string.size(), 44u);
    EXPECT_EQ(c39_string[38], " ");
    EXPECT_EQ(c39_string[43], "*");
    EXPECT_EQ(c39_code[0], "101001101101");
    EXPECT_EQ(c39_code[43], "100101101101");
    EXPECT_EQ(distinct(c39_code), 44u);
    for (std::size_t i = 0; i < c39_code.size(); ++i) {
        SCOPED_TRACE(c39_string[i]);
        EXPECT_EQ(c39_value[i], static_cast<int>(i));
        ASSERT_EQ(c39_code[i].size(), 12u);
        EXPECT_EQ(c39_code[i].front(), '1');
        // For the first entry, "101001101101", the runs are 1,1,1,2,2,1,2,1,1. Nine elements
        // beginning with a bar also end with one, so neighbouring characters need a gap between
        // them.
        const auto runs = runs_of(c39_code[i]);
        ASSERT_EQ(runs.size(), 9u);
        // Three runs of 2 and six of 1 account for all nine runs and for the twelve modules (3 x 2
        // + 6 x 1), so no other width can slip in.
        EXPECT_EQ(std::count(runs.begin(), runs.end(), 2), 3);
        EXPECT_EQ(std::count(runs.begin(), runs.end(), 1), 6);
    }
}

TEST(VariableCoreTables, Code128EntriesAreThreeBarsAndThreeSpacesOfElevenModules)
{
    EXPECT_EQ(c128_code[0], "11011001100");
    // In Code 128 the values 103, 104 and 105 are the start characters of code sets A, B and C.
    // The thirteen-module stop pattern would fail the length check below.
    EXPECT_EQ(c128_code[103], "11010000100");
    EXPECT_EQ(c128_code[104], "11010010000");
    EXPECT_EQ(c128_code[105], "11010011100");
    EXPECT_EQ(distinct(c128_code), 106u);
    for (std::size_t i = 0; i < c128_code.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(c128_value[i], static_cast<int>(i));
        ASSERT_EQ(c128_code[i].size(), 11u);
        EXPECT_EQ(c128_code[i].front(), '1');
        // "11011001100" splits into 2,1,2,2,2,2, which adds up to 11. An even number of runs
        // starting with a bar ends with a space, so symbols can follow each other without a
        // separate gap.
        const auto runs = runs_of(c128_code[i]);
        ASSERT_EQ(runs.size(), 6u);
        EXPECT_LE(*std::max_element(runs.begin(), runs.end()), 4);
    }
    // The text of a value is the character 32 above it: 0 is the space, 1 is "!", 94 is "~" (126)
    // and 95 is DEL (127).
    EXPECT_EQ(c128_string[0], " ");
    EXPECT_EQ(c128_string[1], "!");
    EXPECT_EQ(c128_string[94], "~");
    EXPECT_EQ(c128_string[95], "\x7F");
}

TEST(VariableCoreTables, InterleavedAndEanTables)
{
    EXPECT_EQ(ci25_string[0], "nnWWn");
    EXPECT_EQ(ci25_string[1], "WnnnW");
    // Two wide elements out of five can be placed in exactly ten ways, so ten distinct entries
    // that pass the loop below use up all the valid patterns.
    EXPECT_EQ(distinct(ci25_string), 10u);
    for (const auto digit : ci25_string) {
        ASSERT_EQ(digit.size(), 5u);
        EXPECT_EQ(std::count(digit.begin(), digit.end(), 'W'), 2) << digit;
        EXPECT_EQ(std::count(digit.begin(), digit.end(), 'n'), 3) << digit;
    }

    EXPECT_EQ(e13_parity[0], "oooooo");
    EXPECT_EQ(e13_parity[1], "ooeoee");
    EXPECT_EQ(e13o_string[0], "0001101");
    EXPECT_EQ(e13e_string[0], "0100111");
    EXPECT_EQ(e13r_string[0], "1110010");
    EXPECT_EQ(distinct(e13_parity), 10u);
    EXPECT_EQ(distinct(e13o_string), 10u);
    for (int d = 0; d < 10; ++d) {
        SCOPED_TRACE(d);
        EXPECT_EQ(e13_parity[d].size(), 6u);
        // Every parity pattern starts in set A and uses set B three times, except that of 0.
        EXPECT_EQ(e13_parity[d].front(), 'o');
        EXPECT_EQ(std::count(e13_parity[d].begin(), e13_parity[d].end(), 'e'), d == 0 ? 0 : 3);
        ASSERT_EQ(e13o_string[d].size(), 7u);
        ASSERT_EQ(e13e_string[d].size(), 7u);
        ASSERT_EQ(e13r_string[d].size(), 7u);
        // Set A: space first, two bars and two spaces, an odd number of bar modules.
        EXPECT_EQ(e13o_string[d].front(), '0');
        EXPECT_EQ(runs_of(e13o_string[d]).size(), 4u);
        // "0001101" has three bar modules. The even count in the other left-hand set, as in
        // "0100111" with four, is what lets a reader tell the two sets apart.
        EXPECT_EQ(std::count(e13o_string[d].begin(), e13o_string[d].end(), '1') % 2, 1);
        // The three sets derive from one another. For 0, set A "0001101" inverted is the
        // right-hand "1110010", and that read backwards is set B "0100111", so a typing error in
        // one table shows up against the others.
        std::string inverted(e13o_string[d]);
        for (char& c : inverted)
            c = c == '0' ? '1' : '0';
        EXPECT_EQ(e13r_string[d], inverted);
        EXPECT_EQ(std::string(e13e_string[d]), std::string(e13r_string[d].rbegin(), e13r_string[d].rend()));
    }
}

TEST(VariableCoreColour, ThreeStopGradientReadsAndWritesBackByteForByte)
{
    const std::string spec =
        "linear@1%radial@0%ang_menu@1%ang_rad@90%gradient_box@1 0 0 0*$0 1 0 0*0.50$0 0 1 0*%text_col@None%"
        "stroke_col@None%stroke_width@.25%fill_opacity@100%stroke_opacity@100";
    // "%" parts the items and "@" parts a key from its value. Inside gradient_box "$" parts the
    // stops and "*" parts a stop's colour from its position.
    const colour_spec parsed = parse_colour_spec(spec);
    EXPECT_TRUE(parsed.gradient);
    EXPECT_TRUE(parsed.lin_val);
    EXPECT_FALSE(parsed.rad_val);
    EXPECT_EQ(parsed.angmenu, 1);
    EXPECT_EQ(parsed.angrad, "90");
    // gbc and gbl run in parallel, one entry per stop. The end stops have no position, and their
    // empty strings keep "0.50" at the index of its colour.
    EXPECT_EQ(parsed.gbc, (std::vector<std::string>{"1 0 0 0", "0 1 0 0", "0 0 1 0"}));
    EXPECT_EQ(parsed.gbl, (std::vector<std::string>{"", "0.50", ""}));
    EXPECT_EQ(colour_spec_text(parsed), spec);

    // Keys in any case and order, an unknown and an empty item, a key without "@".
    const colour_spec loose = parse_colour_spec("LINEAR@0%%colour@red%Radial@1%ang_rad%stroke_col@0 0 0 1");
    EXPECT_FALSE(loose.lin_val);
    EXPECT_TRUE(loose.rad_val);
    // A key without "@" reads as an empty value, while a key that is absent, such as fill_opacity
    // here, gets its default.
    EXPECT_EQ(loose.angrad, "");
    EXPECT_EQ(loose.scol, "0 0 0 1");
    EXPECT_EQ(loose.sopa, "100");
    EXPECT_TRUE(loose.gbc.empty());
    // Writing uses a fixed order and the full set of known keys, so the unknown "colour@red"
    // disappears and missing items come back with defaults. Byte-for-byte return holds for text
    // already in that form.
    EXPECT_EQ(colour_spec_text(loose), "linear@0%radial@1%ang_menu@0%ang_rad@%gradient_box@%text_col@None%"
                                       "stroke_col@0 0 0 1%stroke_width@.25%fill_opacity@100%stroke_opacity@100");
}

TEST(VariableCoreColour, BracesLeaveGradientValuesOnly)
{
    const colour_spec gradient = parse_colour_spec("linear@1%ang_rad@9{x}0%stroke_width@{w}.5");
    // The braces go together with what they enclose, and the text on both sides closes up: "9{x}0"
    // becomes "90".
    EXPECT_EQ(gradient.angrad, "90");
    EXPECT_EQ(gradient.swidth, ".5");
    // The plain form keeps the same braces as they stand.
    EXPECT_EQ(parse_colour_spec("0 0 0 1,None,{w}.5,100,100").swidth, "{w}.5");
}

TEST(VariableCoreColour, FormIsToldByTheFirstSixLetters)
{
    EXPECT_TRUE(is_gradient_spec("LINEAR@1%radial@0"));
    // The word alone is enough, with no "@" after it. "linea" is a letter short and "lineal"
    // differs in the sixth, so both count as plain.
    EXPECT_TRUE(is_gradient_spec("Linear"));
    EXPECT_FALSE(is_gradient_spec("linea"));
    EXPECT_FALSE(is_gradient_spec("lineal@1%radial@0"));
    EXPECT_FALSE(is_gradient_spec(""));
    EXPECT_FALSE(is_gradient_spec("0 0 0 1,None,.25,100,100"));
}

// One plain spec and the text it must be written back as; what labels the case in test output.
struct plain_case {
    const char* what;
    const char* spec;
    const char* written;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// plain_case. Without it a failure would show the raw bytes of the struct.
void PrintTo(const plain_case& c, std::ostream* out) { *out << c.what; }

class VariableCoreColourPlain : public testing::TestWithParam<plain_case> {};

TEST_P(VariableCoreColourPlain, AlwaysGivesFiveFields)
{
    // Parsing and writing are checked together: the written form exposes all five fields at once,
    // defaults included.
    const colour_spec parsed = parse_colour_spec(GetParam().spec);
    EXPECT_FALSE(parsed.gradient);
    EXPECT_EQ(colour_spec_text(parsed), GetParam().written);
}

// A field missing from the end takes its default from None,None,.25,100,100, but a field that is
// present and empty stays empty. "0 0 0 1,,,," has four commas and so five fields, and gets no
// defaults.
INSTANTIATE_TEST_SUITE_P(
    Specs, VariableCoreColourPlain,
    testing::Values(plain_case{"empty", "", "None,None,.25,100,100"},
                    plain_case{"fill only", "0 0 0 1", "0 0 0 1,None,.25,100,100"},
                    plain_case{"a barcode's two colours", "0 0 0 1,0 0 0 1", "0 0 0 1,0 0 0 1,.25,100,100"},
                    plain_case{"three fields", "None,1 0 0 0,2", "None,1 0 0 0,2,100,100"},
                    plain_case{"four fields", "None,None,1,50", "None,None,1,50,100"},
                    plain_case{"five, empty ones kept", "0 0 0 1,,,,", "0 0 0 1,,,,"},
                    plain_case{"extra fields ignored", "a,b,c,d,e,f,g", "a,b,c,d,e"}));

TEST(VariableCoreColour, AClickedBarcodeCellTakesTheShownColoursInThePlainForm)
{
    using qv::variable::clicked_barcode_colour;
    // The two shown colours replace the first two fields, while the width .5 and the opacities 80
    // and 60 come from the old spec.
    EXPECT_EQ(clicked_barcode_colour("0 0 0 1,None,.5,80,60", "1 0 0 0", "0 1 0 0"), "1 0 0 0,0 1 0 0,.5,80,60");
    // A gradient a settings file gave the row keeps only its width and opacities.
    EXPECT_EQ(clicked_barcode_colour("linear@1%gradient_box@1 0 0 0*$0 1 0 0*%stroke_width@2%fill_opacity@50%"
                                     "stroke_opacity@40",
                                     "0 0 0 1", "None"),
              "0 0 0 1,None,2,50,40");
}

TEST(VariableCoreColour, CmykIsNoneOrFourNumbersFromZeroToOne)
{
    const auto black = qv::parse_cmyk("0 0 0 1");
    // The result may be empty, so it has to be tested before "->" is used on it.
    ASSERT_TRUE(black);
    EXPECT_FALSE(black->none);
    EXPECT_EQ(black->k, 1);
    const auto half = qv::parse_cmyk(".5 0 0 1");
    ASSERT_TRUE(half);
    EXPECT_EQ(half->c, 0.5);
    // Writing normalises the number: ".5" comes back as "0.5".
    EXPECT_EQ(qv::cmyk_numbers_text(*half), "0.5 0 0 1");
    for (const char* none : {"None", "none", "NONE"}) {
        const auto colour = qv::parse_cmyk(none);
        ASSERT_TRUE(colour) << none;
        EXPECT_TRUE(colour->none);
    }
    // The refusals cover a wrong count, values outside 0 to 1, colour names, exponents, nan,
    // commas and anything left after the fourth number.
    for (const char* bad : {"1 0 0", "0 0 0 2", "0 0 0 1 k", "Black", "", "0 0 0 -0.5", "0 0 0 1e0", "0 0 0 nan",
                            "0,0,0,1", "0 0 0 1)"})
        EXPECT_FALSE(qv::parse_cmyk(bad)) << '"' << bad << '"';
}

TEST(VariableCoreCells, TypesDigitsSizeAndAlignment)
{
    // Type names match in any letter case. An unknown type gives row_kind::unknown, and a row that
    // is no barcode gives symbology::none, so neither needs an error path here.
    EXPECT_EQ(kind_of_type("text"), row_kind::text);
    EXPECT_EQ(kind_of_type("JPEG"), row_kind::picture);
    EXPECT_EQ(kind_of_type("code i25"), row_kind::barcode);
    EXPECT_EQ(symbology_of_type("upc a"), symbology::upc_a);
    EXPECT_EQ(kind_of_type("QR"), row_kind::unknown);
    EXPECT_EQ(symbology_of_type("Text"), symbology::none);

    const struct {
        const char* width;
        const char* size;
    } sizes[] = {{"30", "8"}, {"20", "6"}, {"", "0"}, {"abc", "0"}, {"1e300", "0"}};
    // Text that is empty, not a number or out of range gives "0" rather than a failure.
    for (const auto& c : sizes)
        EXPECT_EQ(digits_size_text(c.width), c.size) << c.width;

    const struct {
        const char* x;
        edge_alignment align;
    } edits[] = {{"", edge_alignment::centre},   {"0", edge_alignment::low},    {"12.5", edge_alignment::low},
                 {"abc", edge_alignment::low},   {" ", edge_alignment::low},    {"-5", edge_alignment::high},
                 {"-0", edge_alignment::high}};
    // The sign is taken from the text, not from the value: "-0" is high although it equals 0 as a
    // number. Empty means centre, but a single space already counts as low.
    for (const auto& c : edits)
        EXPECT_EQ(alignment_after_edit(c.x), c.align) << '"' << c.x << '"';
}

TEST(VariableCoreMetrics, EachFontFromItsOwnTexts)
{
    // Fonts are numbered from 1 to 8, and a number outside that gives a null pointer that the
    // caller must test.
    EXPECT_EQ(variable_font_metrics(0), nullptr);
    EXPECT_EQ(variable_font_metrics(9), nullptr);
    const qv::font_metrics* first = variable_font_metrics(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->first_char, 0);
    EXPECT_EQ(first->widths.size(), 256u);
    EXPECT_EQ(variable_font_metrics(1), first); // read once, kept

    for (const auto& font : qv::embedded_fonts()) {
        SCOPED_TRACE(font.number);
        const qv::font_metrics* m = variable_font_metrics(font.number);
        ASSERT_NE(m, nullptr);
        const std::string dict(font.dictionary);
        const std::string desc(font.descriptor);
        EXPECT_EQ(m->first_char, qv::integer_value(qv::dict_value(dict, "FirstChar")));
        // Both end codes count, hence the + 1: codes 0 to 255 make 256 widths.
        EXPECT_EQ(static_cast<long>(m->widths.size()),
                  qv::integer_value(qv::dict_value(dict, "LastChar")) - m->first_char + 1);
        EXPECT_EQ(m->ascent, qv::number_value(qv::dict_value(desc, "Ascent")));
        // The descriptor gives Descent as a negative number, while font_metrics keeps it positive,
        // as a depth below the baseline.
        EXPECT_EQ(-m->descent, qv::number_value(qv::dict_value(desc, "Descent")));
        EXPECT_GT(m->descent, 0);
    }

    const qv::font_metrics& bold = *variable_font_metrics(3);
    // PDF font widths are in thousandths of the font size, so this "A" takes 6.9 points at 10
    // points.
    EXPECT_EQ(bold.width('A'), 690);
    EXPECT_EQ(bold.width(' '), 260);
    // Below the first code of a Times subset: measured as "?".
    const qv::font_metrics& times = *variable_font_metrics(5);
    EXPECT_EQ(times.first_char, 32);
    EXPECT_EQ(times.width('\t'), times.width('?'));
    EXPECT_EQ(qv::font_metrics{}.width('A'), 0);
}

// Outside text in each of the eight fonts: converted to the fonts' codes and
// escaped only where it is written, it reads back whole.
TEST(VariableCoreWinAnsi, TextInEveryFontReadsBack)
{
    // The line mixes what can go wrong: two characters outside ASCII, whose WinAnsi codes differ
    // from their UTF-8 bytes, and the brackets and backslash that a PDF string must escape.
    const std::string line = "Z\xC3\xBCrich (1) \\ \xE2\x82\xAC";
    qvtest::temp_dir dir;
    qvtest::pdf_builder b;
    std::string fonts;
    std::string content;
    for (const auto& font : qv::embedded_fonts()) {
        // Three object numbers per font: 10 to 12 for font 1, up to 31 to 33 for font 8. Numbers 1
        // to 4 stay free for the catalog, page tree, page and content below.
        const long n = 10 + 3L * (font.number - 1);
        const auto objects = qv::font_objects(font, n);
        for (int i = 0; i < 3; ++i) {
            const std::string& text = objects[static_cast<std::size_t>(i)];
            // b.object takes a body without its "obj" and "endobj" lines, so both are cut off
            // here. The search for "endobj" runs from the end so that the same letters inside the
            // font data cannot end the body early.
            const std::size_t body = text.find('\r') + 1;
            b.object(static_cast<int>(n + i), text.substr(body, text.rfind("endobj") - body));
        }
        fonts += "/F" + std::to_string(font.number) + " " + std::to_string(n) + " 0 R";
        // The baselines fall from 730 for font 1 to 520 for font 8, 30 points apart, so pdftotext
        // returns them as separate lines in font order. Conversion comes before escaping, as the
        // escapes apply to the bytes finally written.
        content += "BT /F" + std::to_string(font.number) + " 14 Tf 40 " + std::to_string(760 - 30 * font.number) +
                   " Td (" + qv::escape_literal(qv::to_winansi(line)) + ") Tj ET\r";
    }
    b.object(1, "<</Type/Catalog/Pages 2 0 R>>");
    b.object(2, "<</Type/Pages/Kids[3 0 R]/Count 1>>");
    b.object(3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]/Contents 4 0 R/Resources<</Font<<" + fonts +
                    ">>>>>>");
    b.stream(4, "", content);
    const std::string path = dir.file("fonts.pdf");
    b.write(path);
    EXPECT_QPDF_OK(path);

    const auto text = qvtest::run_command("pdftotext -enc UTF-8 " + qvtest::shell_quote(path) + " -");
    ASSERT_EQ(text.exit_code, 0) << text.output;
    std::string expected;
    for (int i = 0; i < 8; ++i)
        expected += line + "\n";
    // pdftotext ends a page with a form feed. The loop then drops surplus blank lines at the end
    // but leaves the last newline, which the expected text also has.
    std::string page = text.output.substr(0, text.output.find('\f'));
    while (page.size() > 1 && page.back() == '\n' && page[page.size() - 2] == '\n')
        page.pop_back();
    EXPECT_EQ(page, expected);
}
