/*
 * Checks the table of embedded fonts on three levels: the stored texts, the three PDF objects
 * built from them, and a finished page read back by qpdf and the Poppler tools. Each entry holds a
 * font dictionary, a descriptor and a font file in hex digits. The dictionary and descriptor carry
 * the placeholders *FX1* and *FX2*, which font_objects replaces with the object numbers of the
 * descriptor and the file. Entries 0 to 3 are Open Sans and 4 to 7 Liberation Serif subsets, and
 * the tests index the table by that order.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "pdf/content.h"
#include "pdf/filters.h"
#include "pdf/fonts.h"
#include "pdf/toolkit.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"

namespace {

// Matches do not overlap, because the search resumes after the end of the last one: "aa" is found
// twice in "aaaa". The text searched for must not be empty, or the search would never move on.
int count_of(std::string_view text, std::string_view what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// The sizes are compared first because the unsigned subtraction would wrap round for a text
// shorter than the ending, and compare would then throw.
bool ends_with(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The body of an object text "N 0 obj<CR>body<CR>endobj", checking its frame.
std::string body_of(const std::string& object, long number, const std::string& ending)
{
    const std::string head = std::to_string(number) + " 0 obj\r";
    EXPECT_EQ(object.compare(0, head.size(), head), 0) << object.substr(0, 40);
    EXPECT_TRUE(ends_with(object, ending));
    // Cuts by length alone, since the EXPECTs above record a failure without stopping. For number
    // 10 and the ending "\rendobj", 9 characters go from the front and 7 from the back.
    return object.substr(head.size(), object.size() - head.size() - ending.size());
}

} // namespace

TEST(Fonts, OpenSansDescriptorsAreTheShippedOnes)
{
    // Compared as whole texts, so key order and spacing count too, and *FX2* must still stand
    // unreplaced in the stored descriptors.
    const std::vector<std::string> want = {
        "<</StemV 84/FontName/OpenSans/FontFile2 *FX2* 0 R/FontStretch/Normal/FontWeight 400/Flags 32/Descent -271"
        "/FontBBox[-550 -271 1204 1048]/Ascent 1048/FontFamily(Open Sans)/CapHeight 714/XHeight 535"
        "/Type/FontDescriptor/ItalicAngle 0>>",
        "<</StemV 84/FontName/OpenSans,Italic/FontFile2 *FX2* 0 R/FontStretch/Normal/FontWeight 400/Flags 96"
        "/Descent -268/FontBBox[-498 -268 1231 1048]/Ascent 1048/FontFamily(Open Sans)/CapHeight 714/XHeight 535"
        "/Type/FontDescriptor/ItalicAngle -12>>",
        "<</StemV 148/FontName/OpenSans,Bold/FontFile2 *FX2* 0 R/FontStretch/Normal/FontWeight 700/Flags 32"
        "/Descent -293/FontBBox[-619 -293 1319 1069]/Ascent 1069/FontFamily(Open Sans)/CapHeight 714/XHeight 546"
        "/Type/FontDescriptor/ItalicAngle 0>>",
        "<</StemV 144/FontName/OpenSans,BoldItalic/FontFile2 *FX2* 0 R/FontStretch/Normal/FontWeight 700/Flags 96"
        "/Descent -293/FontBBox[-513 -293 1293 1069]/Ascent 1069/FontFamily(Open Sans)/CapHeight 714/XHeight 546"
        "/Type/FontDescriptor/ItalicAngle -12>>",
    };
    // BaseFont joins the style with a hyphen, while FontName in the descriptors above uses a
    // comma.
    const std::vector<std::string> base = {"OpenSans", "OpenSans-Italic", "OpenSans-Bold", "OpenSans-BoldItalic"};
    for (int i = 0; i < 4; ++i) {
        const auto& font = qv::embedded_fonts()[static_cast<std::size_t>(i)];
        EXPECT_EQ(font.descriptor, want[static_cast<std::size_t>(i)]);
        const std::string dict(font.dictionary);
        EXPECT_EQ(dict.rfind("<</Subtype/TrueType/FontDescriptor *FX1* 0 R/LastChar 255/Widths[", 0), 0u);
        EXPECT_TRUE(ends_with(dict, "]/BaseFont/" + base[static_cast<std::size_t>(i)] +
                                        "/FirstChar 0/Encoding/WinAnsiEncoding/Type/Font>>"));
    }
    // The named constants and the table must give the same texts, because callers use either way
    // in.
    EXPECT_EQ(qv::font_dict_opensans_bold, qv::embedded_fonts()[2].dictionary);
    EXPECT_EQ(qv::font_file_times_bold_italic, qv::embedded_fonts()[7].file_hex);
}

TEST(Fonts, LiberationSubsetsNameThemselvesAndCoverTheCodes)
{
    const std::vector<std::string> names = {"LiberationSerif", "LiberationSerif-Italic", "LiberationSerif-Bold",
                                            "LiberationSerif-BoldItalic"};
    for (int i = 0; i < 4; ++i) {
        const auto& font = qv::embedded_fonts()[static_cast<std::size_t>(4 + i)];
        const std::string dict(font.dictionary), desc(font.descriptor);
        const std::string base = qv::clean_spaces(qv::dict_value(dict, "BaseFont"));
        // One character for the name's slash, six for the subset tag and one for the plus sign: 1
        // + 6 + 1 + 15 = 23 for LiberationSerif. This is fatal on a mismatch because the lines
        // below index into the name.
        ASSERT_EQ(base.size(), 1 + 6 + 1 + names[static_cast<std::size_t>(i)].size());
        for (int k = 1; k <= 6; ++k)
            EXPECT_TRUE(base[static_cast<std::size_t>(k)] >= 'A' && base[static_cast<std::size_t>(k)] <= 'Z') << base;
        EXPECT_EQ(base.substr(7), "+" + names[static_cast<std::size_t>(i)]);
        EXPECT_EQ(qv::clean_spaces(qv::dict_value(desc, "FontName")), base);
        EXPECT_NE(desc.find("/FontFamily(Liberation Serif)"), std::string::npos);
        EXPECT_LE(qv::integer_value(qv::dict_value(dict, "FirstChar")), 32);
        EXPECT_GE(qv::integer_value(qv::dict_value(dict, "LastChar")), i == 0 ? 174 : 169);
    }
    EXPECT_EQ(qv::embedded_fonts()[4].offered_name, "TimesRoman-Regular");
    EXPECT_EQ(qv::embedded_fonts()[7].offered_name, "TimesRoman-Bold Italic");
}

TEST(Fonts, TextShapes)
{
    for (const auto& font : qv::embedded_fonts()) {
        SCOPED_TRACE(font.number);
        EXPECT_EQ(count_of(font.dictionary, "*FX1*"), 1);
        EXPECT_EQ(count_of(font.dictionary, "*FX2*"), 0);
        EXPECT_EQ(count_of(font.descriptor, "*FX2*"), 1);
        EXPECT_EQ(count_of(font.descriptor, "*FX1*"), 0);
        // ascii_hex_decode takes an odd last digit as if a 0 followed and stops at a character
        // that is no digit, so neither kind of damage would show up as an error there.
        ASSERT_EQ(font.file_hex.size() % 2, 0u);
        EXPECT_EQ(font.file_hex.find_first_not_of("0123456789ABCDEF"), std::string::npos);

        const qv::font_metrics m = qv::read_font_metrics(font.dictionary, font.descriptor);
        const long last = qv::integer_value(qv::dict_value(std::string(font.dictionary), "LastChar"));
        // The widths run from FirstChar to LastChar inclusive, so 0 to 255 needs 256 of them.
        EXPECT_EQ(static_cast<long>(m.widths.size()), last - m.first_char + 1);

        // The file object: stream dictionary, zlib data of the whole TrueType file, the endings.
        const std::string file = qv::ascii_hex_decode(std::string(font.file_hex));
        // The marker is 10 characters long: 2 for ">>", 6 for "stream" and 2 for CR LF. The
        // dictionary therefore ends at data_start + 2 and the compressed data begins at data_start
        // + 10.
        const std::size_t data_start = file.find(">>stream\r\n");
        ASSERT_NE(data_start, std::string::npos);
        const std::string dict = file.substr(0, data_start + 2);
        EXPECT_EQ(dict.rfind("<</Length ", 0), 0u);
        EXPECT_NE(dict.find("/Filter/FlateDecode/Length1 "), std::string::npos);
        const long length = qv::integer_value(qv::dict_value(dict, "Length"));
        // Fonts 5 to 8 are stored with one more CR after endobj, which must not be counted as
        // stream data.
        const std::string tail = font.number <= 4 ? "\rendstream\rendobj" : "\rendstream\rendobj\r";
        ASSERT_EQ(static_cast<std::size_t>(length), file.size() - (data_start + 10) - tail.size());
        EXPECT_TRUE(ends_with(file, tail));
        // The result is a plain string with no error flag, so comparing its size with Length1 is
        // what reveals data that inflated only in part.
        const std::string ttf = qv::flate_decode(file.substr(data_start + 10, static_cast<std::size_t>(length)));
        EXPECT_EQ(static_cast<long>(ttf.size()), qv::integer_value(qv::dict_value(dict, "Length1")));
        // The explicit length is needed because the text starts with a zero byte and would
        // otherwise be read as empty.
        EXPECT_EQ(ttf.substr(0, 4), std::string("\0\1\0\0", 4)); // TrueType outlines
    }
}

TEST(Fonts, MetricsReadBackFromTheMarkFont)
{
    const auto m = qv::read_font_metrics(qv::font_dict_opensans_bold, qv::font_descriptor_opensans_bold);
    EXPECT_EQ(m.first_char, 0);
    ASSERT_EQ(m.widths.size(), 256u);
    for (int c = 0; c < 32; ++c)
        EXPECT_EQ(m.widths[static_cast<std::size_t>(c)], 600) << c;
    // A character code can index the widths directly only because first_char is 0 here.
    EXPECT_EQ(m.widths[' '], 260);
    EXPECT_EQ(m.widths['A'], 690);
    EXPECT_EQ(m.widths['B'], 672);
    EXPECT_EQ(m.widths['C'], 637);
    for (int c = '0'; c <= '9'; ++c)
        EXPECT_EQ(m.widths[static_cast<std::size_t>(c)], 571) << c;
    EXPECT_EQ(m.ascent, 1069);
    // The descriptor holds -293; the metrics give the descent without its sign.
    EXPECT_EQ(m.descent, 293);
    // Missing keys read as 0.
    const auto none = qv::read_font_metrics("<</Type/Font>>", "<<>>");
    EXPECT_EQ(none.first_char, 0);
    EXPECT_TRUE(none.widths.empty());
    EXPECT_EQ(none.ascent, 0);
}

TEST(Fonts, ThreeObjectsFromTheNextFreeNumber)
{
    // Font numbers start at 1, one above the table index, so number 3 is entry 2, the bold Open
    // Sans.
    EXPECT_EQ(qv::find_embedded_font(0), nullptr);
    EXPECT_EQ(qv::find_embedded_font(9), nullptr);
    ASSERT_NE(qv::find_embedded_font(3), nullptr);
    // Starting at 10, the dictionary becomes object 10 and points to descriptor 11, which in turn
    // points to font file 12.
    const auto objects = qv::font_objects(*qv::find_embedded_font(3), 10);
    EXPECT_EQ(objects[0].rfind("10 0 obj\r<</Subtype/TrueType/FontDescriptor 11 0 R/LastChar 255/", 0), 0u);
    EXPECT_TRUE(ends_with(objects[0], "/Type/Font>>\rendobj"));
    EXPECT_EQ(objects[1].rfind("11 0 obj\r<</StemV 148/FontName/OpenSans,Bold/FontFile2 12 0 R/", 0), 0u);
    EXPECT_TRUE(ends_with(objects[1], "/ItalicAngle 0>>\rendobj"));
    EXPECT_EQ(objects[2].rfind("12 0 obj\r<</Length ", 0), 0u);
    EXPECT_TRUE(ends_with(objects[2], "\rendstream\rendobj"));
    EXPECT_TRUE(ends_with(qv::font_objects(*qv::find_embedded_font(5), 4)[2], "\rendstream\rendobj\r"));
}

// One page with a register mark, a colour bar and a line of text in each of
// the eight fonts, every font embedded through its three objects.
TEST(Fonts, EmbeddedInAPdfThatCheckersRead)
{
    qvtest::temp_dir dir;
    qvtest::pdf_builder b;
    std::string fonts;
    // The black CMYK fill is set between q and Q, so it does not carry over into the mark, bar and
    // line that follow the text.
    std::string text = "q 0 0 0 1 k\r";
    for (const auto& font : qv::embedded_fonts()) {
        // Three numbers per font, after objects 1 to 4 which hold the page structure: font 1 takes
        // 10 to 12 and font 8 takes 31 to 33.
        const long n = 10 + 3L * (font.number - 1);
        const auto objects = qv::font_objects(font, n);
        b.object(static_cast<int>(n), body_of(objects[0], n, "\rendobj"));
        b.object(static_cast<int>(n + 1), body_of(objects[1], n + 1, "\rendobj"));
        b.object(static_cast<int>(n + 2), body_of(objects[2], n + 2, font.number <= 4 ? "\rendobj" : "\rendobj\r"));
        fonts += "/F" + std::to_string(font.number) + " " + std::to_string(n) + " 0 R";
        // Baselines step down by 24 points, from 736 for font 1 to 568 for font 8, well above the
        // mark at 400. The byte E9 is é in WinAnsiEncoding.
        text += "BT /F" + std::to_string(font.number) + " 14 Tf 40 " + std::to_string(760 - 24 * font.number) +
                " Td (Font " + std::to_string(font.number) + " Qiv Vorn caf\xE9 0123) Tj ET\r";
    }
    text += "Q\r";
    const std::string content =
        text + qv::register_mark(300, 400, 90) + qv::color_bar(300, 300, 0, 200) + qv::stroke_line(40, 100, 560, 100);
    b.object(1, "<</Type/Catalog/Pages 2 0 R>>");
    b.object(2, "<</Type/Pages/Kids[3 0 R]/Count 1>>");
    b.object(3, "<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]/Contents 4 0 R/Resources<</Font<<" + fonts +
                    ">>>>>>");
    b.stream(4, "", content);
    const std::string path = dir.file("fonts.pdf");
    b.write(path);
    EXPECT_QPDF_OK(path);

    const auto listed = qvtest::run_command("pdffonts " + qvtest::shell_quote(path));
    ASSERT_EQ(listed.exit_code, 0) << listed.output;
    std::istringstream lines(listed.output);
    std::string line;
    int embedded = 0, subsets = 0;
    while (std::getline(lines, line)) {
        // The header lines of pdffonts name no font type, so only font rows can pass all three
        // conditions.
        if (line.find("TrueType") != std::string::npos && line.find("WinAnsi") != std::string::npos &&
            line.find(" yes ") != std::string::npos) {
            ++embedded;
            if (line.find("+LiberationSerif") != std::string::npos)
                ++subsets;
        }
    }
    EXPECT_EQ(embedded, 8) << listed.output;
    EXPECT_EQ(subsets, 4) << listed.output;
    // Poppler's tools can complain of a syntax error and still exit with 0, so the output is
    // searched as well.
    EXPECT_EQ(listed.output.find("Syntax"), std::string::npos) << listed.output;

    const auto words = qvtest::run_command("pdftotext -layout " + qvtest::shell_quote(path) + " -");
    ASSERT_EQ(words.exit_code, 0) << words.output;
    // pdftotext writes UTF-8, so the single byte E9 from the page comes back as C3 A9. A match
    // shows that the encoding was understood.
    for (int f = 1; f <= 8; ++f)
        EXPECT_NE(words.output.find("Font " + std::to_string(f) + " Qiv Vorn caf\xC3\xA9 0123"), std::string::npos)
            << words.output;
    // Leaving out the first letter catches both "Error" and "error".
    EXPECT_EQ(words.output.find("rror"), std::string::npos) << words.output;

    // Ink at the mark's centre and on the first patch on each side; paper elsewhere.
    const auto shown = qvtest::run_command("pdftoppm -r 72 -gray " + qvtest::shell_quote(path) + " " +
                                           qvtest::shell_quote(dir.file("page")));
    ASSERT_EQ(shown.exit_code, 0) << shown.output;
    // At 72 dots per inch one pixel is one point, so page coordinates serve as pixel positions
    // once y is flipped: 400 points up is row 792 - 400 = 392.
    std::ifstream pgm(dir.file("page-1.pgm"), std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maxval = 0;
    pgm >> magic >> width >> height >> maxval;
    // Drops the single white space after the header. Left in, it would shift every pixel by one.
    pgm.get();
    ASSERT_EQ(magic, "P5");
    std::string pixels(static_cast<std::size_t>(width * height), '\0');
    pgm.read(pixels.data(), static_cast<std::streamsize>(pixels.size()));
    // Gives the lowest grey value in a square of side 2r + 1, so r = 2 looks at 25 pixels. The
    // square must lie within the image, as the index is not checked. The cast to unsigned char
    // keeps white at 255 instead of -1.
    auto darkest = [&](int x, int y, int r) {
        int v = 255;
        for (int yy = y - r; yy <= y + r; ++yy)
            for (int xx = x - r; xx <= x + r; ++xx)
                v = std::min(v, static_cast<int>(static_cast<unsigned char>(pixels[static_cast<std::size_t>(yy * width + xx)])));
        return v;
    };
    EXPECT_LT(darkest(300, 792 - 400, 2), 220);      // register mark
    EXPECT_LT(darkest(300, 792 - 300, 2), 220);      // the bar's target
    EXPECT_LT(darkest(320, 792 - 300, 2), 200);      // cyan patch on the right
    EXPECT_LT(darkest(280, 792 - 300, 2), 200);      // cyan patch on the left
    // A minimum of 255 means that all 441 pixels of the square are white.
    EXPECT_EQ(darkest(500, 792 - 400, 10), 255);     // blank paper
}
