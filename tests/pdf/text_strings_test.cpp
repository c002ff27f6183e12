/*
 * Checks how the bytes of a PDF text string become UTF-8, and how string tokens are written and
 * read back. Two tables feed parameterized tests: one decodes its bytes directly, the other
 * appends a suffix first and also sends the result through hex and literal form and back. A last
 * test covers what counts as a string token at all.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "pdf/text_strings.h"

namespace {

// A string's bytes read as text, as a field's name is compared.
struct text_case {
    const char* what;
    std::string bytes;
    const char* text; // UTF-8
};
void PrintTo(const text_case& c, std::ostream* out) { *out << c.what; }

class TextString : public testing::TestWithParam<text_case> {};

TEST_P(TextString, ReadsEachEncodingAsItsText)
{
    EXPECT_EQ(qv::text_string_utf8(GetParam().bytes), GetParam().text);
}

// Bytes holding \x00 are built with an explicit length, because a plain literal would end at the
// first zero byte. A surrogate pair joins into one character: D83D DE00 gives 0x10000 + (0x3D <<
// 10) + 0x200 = U+1F600, four bytes in UTF-8.
const text_case text_cases[] = {
    {"ASCII is itself", "name", "name"},
    {"PDFDocEncoding where it is Latin-1", "caf\xE9", "caf\xC3\xA9"},
    {"PDFDocEncoding's own codes above 127", "\x80\x8D\x93\x9A\xA0", "\xE2\x80\xA2\xE2\x80\x9C\xEF\xAC\x81\xC4\xB1\xE2\x82\xAC"},
    {"PDFDocEncoding's accents below 32", "\x18\x1F", "\xCB\x98\xCB\x9C"},
    {"codes PDFDocEncoding leaves undefined", std::string("\x7F\x9F\xAD", 3), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"UTF-16BE after its mark", std::string("\xFE\xFF\x00n\x00\x61\x00m\x00\x65", 10), "name"},
    {"UTF-16BE beyond Latin-1", std::string("\xFE\xFF\x20\x22\x00x\x00\xE9", 8), "\xE2\x80\xA2x\xC3\xA9"},
    {"UTF-16BE surrogate pair", std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6), "\xF0\x9F\x98\x80"},
    {"UTF-16BE lone surrogates", std::string("\xFE\xFF\xDE\x00\xD8\x3D\x00x", 8), "\xEF\xBF\xBD\xEF\xBF\xBDx"},
    {"UTF-16BE with an odd last byte", std::string("\xFE\xFF\x00x\x00", 5), "x"},
    {"UTF-8 after its mark", "\xEF\xBB\xBF" "caf\xC3\xA9", "caf\xC3\xA9"},
    {"nothing", "", ""},
};

// Test names may not hold blanks or punctuation, so the index names the case and PrintTo supplies
// its description.
INSTANTIATE_TEST_SUITE_P(Table, TextString, testing::ValuesIn(text_cases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// A text string written back with a suffix, in its own encoding, reads as
// its text with the suffix, and survives as a literal and as a hex string.
struct suffix_case {
    const char* what;
    std::string bytes;
    const char* text; // of the bytes with "+1" after them, UTF-8
};
void PrintTo(const suffix_case& c, std::ostream* out) { *out << c.what; }

class TextStringSuffix : public testing::TestWithParam<suffix_case> {};

TEST_P(TextStringSuffix, ReadsAsTheTextWithTheSuffix)
{
    const std::string written = qv::text_string_with_suffix(GetParam().bytes, "+1");
    EXPECT_EQ(qv::text_string_utf8(written), GetParam().text);
    EXPECT_EQ(qv::string_bytes(qv::hex_string(written)), written);
    EXPECT_EQ(qv::string_bytes(qv::literal_string(written)), written);
}

// If the odd last byte were kept, 00 78 00 with 00 2B 00 31 after it would pair up as 0078 0000
// 2B00; it has to go before the suffix is added. The last case needs escapes, since a literal
// string reads a bare CR or CRLF as LF.
const suffix_case suffix_cases[] = {
    {"PDFDocEncoding", "caf\xE9", "caf\xC3\xA9+1"},
    {"UTF-16BE", std::string("\xFE\xFF\x00n\x20\x22", 6), "n\xE2\x80\xA2+1"},
    {"UTF-16BE with an odd last byte", std::string("\xFE\xFF\x00x\x00", 5), "x+1"},
    {"UTF-8 after its mark", "\xEF\xBB\xBF" "caf\xC3\xA9", "caf\xC3\xA9+1"},
    {"bytes a literal string escapes", "a(b)\\\r\n", "a(b)\\\r\n+1"},
};

INSTANTIATE_TEST_SUITE_P(Table, TextStringSuffix, testing::ValuesIn(suffix_cases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(StringBytes, OfWhatIsNoStringNothing)
{
    EXPECT_EQ(qv::string_bytes("/Name"), "");
    EXPECT_EQ(qv::string_bytes("12 0 R"), "");
    // Only the first string is read: 48 69 is "Hi", and the (x) after it is ignored.
    EXPECT_EQ(qv::string_bytes(" <4869> (x)"), "Hi");
    EXPECT_EQ(qv::string_bytes("(a\\)b)"), "a)b");
}

} // namespace
