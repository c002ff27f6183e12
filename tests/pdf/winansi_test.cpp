/*
 * Checks the conversion between UTF-8 and the Windows-1252 bytes used for PDF text, the escaping
 * of literal strings, and the rounding of numbers to text. Conversions are compared as hex, so
 * that a failure shows unprintable bytes. The system's iconv serves as a second opinion on the
 * character table, so the tests need that command and popen.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>

#include "pdf/number_text.h"
#include "pdf/winansi.h"

namespace {

std::string hex(const std::string& bytes)
{
    std::string out;
    // Two digits, a blank and the terminating null fill these four bytes exactly.
    char b[4];
    // With a signed char, bytes from 0x80 up would turn negative and print as FFFFFF80 instead of
    // 80.
    for (unsigned char c : bytes) {
        std::snprintf(b, sizeof b, "%02X ", c);
        out += b;
    }
    if (!out.empty())
        out.pop_back();
    return out;
}

// The text goes through a file in the test's temporary folder, since popen opens the pipe for
// reading only.
std::string run_iconv(const std::string& input)
{
    const std::string in_path = testing::TempDir() + "iconv_in.txt";
    FILE* f = std::fopen(in_path.c_str(), "wb");
    std::fwrite(input.data(), 1, input.size(), f);
    std::fclose(f);
    FILE* p = popen(("iconv -f UTF-8 -t WINDOWS-1252 '" + in_path + "'").c_str(), "r");
    std::string out;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0)
        out.append(buffer, n);
    pclose(p);
    return out;
}

} // namespace

TEST(WinAnsi, Conversion)
{
    // A well-formed character without a Windows-1252 byte becomes one "?", while malformed input
    // gives one for each bad byte, three for the surrogate. Some literals are split, as in "\xAC"
    // "5", because a hex escape would otherwise take the following digit into itself.
    const struct {
        const char* what;
        std::string utf8;
        std::string bytes;
    } cases[] = {
        {"Latin-1 and the 0x80 row", "Z\xC3\xBCrich \xE2\x82\xAC" "5 \xE2\x80\x93 \xC5\x92uvre",
         "\x5A\xFC\x72\x69\x63\x68\x20\x80\x35\x20\x96\x20\x8C\x75\x76\x72\x65"},
        {"U+0100", "\xC4\x80", "?"},
        {"a CJK character", "\xE4\xB8\xAD", "?"},
        {"an emoji", "\xF0\x9F\x98\x80", "?"},
        {"a lone continuation byte", "a\x80" "b", "a?b"},
        {"a cut sequence", "a\xE2\x82", "a??"},
        {"an overlong form", "\xC0\xAF", "??"},
        {"a surrogate", "\xED\xA0\x80", "???"},
        {"control characters", "a\tb\rc\n\x7F", "a?b?c??"},
        {"C1 controls", "\xC2\x81", "?"},
        {"no-break space and y diaeresis", "\xC2\xA0\xC3\xBF", "\xA0\xFF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hex(qv::to_winansi(c.utf8)), hex(c.bytes)) << c.what;
}

TEST(WinAnsi, AgreesWithIconvOnEveryMappedCharacter)
{
    // Every byte 0x20-0xFF that Windows-1252 defines, read as Windows-1252
    // and converted back, is itself; iconv's UTF-8 to Windows-1252 agrees.
    std::string all;
    // The counter is an int because an unsigned char could never pass 0xFF, and the loop would not
    // end.
    for (int b = 0x20; b <= 0xFF; ++b)
        if (b != 0x7F && b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D)
            all += static_cast<char>(b);
    const std::string utf8 = qv::from_winansi(all);
    EXPECT_TRUE(qv::is_valid_utf8(utf8));
    EXPECT_EQ(hex(qv::to_winansi(utf8)), hex(all));
    // The round trip alone would also pass if both directions shared the same wrong entry; iconv
    // rules that out.
    EXPECT_EQ(hex(run_iconv(utf8)), hex(all));

    std::string undefined = "\x81\x8D\x8F\x90\x9D";
    EXPECT_EQ(qv::to_winansi(qv::from_winansi(undefined)), "?????");
    // A tab survives in this direction, although to_winansi turns it into "?".
    EXPECT_EQ(qv::from_winansi("a\tb"), "a\tb");
}

TEST(WinAnsi, EscapeLiteral)
{
    // Parentheses are escaped even when balanced, and line ends become a backslash and a letter.
    // Bytes from 0x80 up pass unchanged.
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"a) Tj (x", "a\\) Tj \\(x"},
        {"\\", "\\\\"},
        {"a\rb\nc", "a\\rb\\nc"},
        {"(nested (parens))", "\\(nested \\(parens\\)\\)"},
        {"", ""},
        {"\x80\xFF", "\x80\xFF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qv::escape_literal(c.in), c.out) << c.in;
}

TEST(NumberText, RoundedToFifteenDigits)
{
    // Fifteen significant digits hide binary noise, so 0.1 + 0.2 reads 0.3. They count from the
    // first nonzero digit: 123456789.123456789 keeps nine before the point and six after. PDF
    // numbers have no exponent form, so 1e20 is written out in full.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {595.276 - 28.35, "566.926"},
        {0.1 + 0.2, "0.3"},
        {-0.0, "0"},
        {-1e-20, "-0.00000000000000000001"},
        {72, "72"},
        {-2.5, "-2.5"},
        {1e20, "100000000000000000000"},
        {123456789.123456789, "123456789.123457"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qv::rounded_number_text(c.value), c.text) << c.value;
    // Infinity and NaN have no PDF notation and are written as 0.
    EXPECT_EQ(qv::rounded_number_text(1.0 / 0.0), "0");
    EXPECT_EQ(qv::rounded_number_text(std::nan("")), "0");
}
