/*
 * Converts between the written form of a PDF string, its raw bytes and UTF-8 text. string_bytes
 * takes a value from a file to bytes, text_string_utf8 takes those bytes to text by looking at
 * their leading mark, and literal_string and hex_string write bytes back out. The functions share
 * no state, and the byte-order mark travels with the bytes, so a suffix can be added in the right
 * encoding without decoding the string.
 */
#include "pdf/text_strings.h"

#include <array>

#include "pdf/lexer.h"
#include "pdf/winansi.h"

namespace qv {
namespace {

// The characters of PDFDocEncoding codes 0x18-0x1F and 0x80-0xA0, which
// differ from Latin-1; U+FFFD where the code is undefined.
constexpr std::array<char32_t, 8> pdfdoc_accents{0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC};
constexpr std::array<char32_t, 33> pdfdoc_high{
    0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039, 0x203A, 0x2212,
    0x2030, 0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141,
    0x0152, 0x0160, 0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E, 0xFFFD, 0x20AC};
constexpr char32_t replacement = 0xFFFD;

// Maps one byte to its character; a code outside the two tables and the two undefined codes below
// is its own Unicode value.
char32_t pdfdoc_character(unsigned char c)
{
    if (c >= 0x18 && c <= 0x1F)
        return pdfdoc_accents[c - 0x18];
    if (c >= 0x80 && c <= 0xA0)
        return pdfdoc_high[c - 0x80];
    return c == 0x7F || c == 0xAD ? replacement : c;
}

} // namespace

std::string string_bytes(std::string_view value)
{
    pdf_lexer lexer(value);
    const pdf_token token = lexer.next();
    if (token.kind != pdf_token_kind::literal_string && token.kind != pdf_token_kind::hex_string)
        return {};
    return token_bytes(lexer.text(token), token.kind);
}

std::string text_string_utf8(std::string_view bytes)
{
    // The text after the mark is passed on as it is, without a check that it is valid UTF-8.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return std::string(bytes.substr(3));
    std::string text;
    if (!bytes.starts_with("\xFE\xFF")) {
        for (const char c : bytes)
            append_utf8(text, pdfdoc_character(static_cast<unsigned char>(c)));
        return text;
    }
    const auto unit = [&](std::size_t i) {
        return static_cast<char32_t>(static_cast<unsigned char>(bytes[i]) << 8 | static_cast<unsigned char>(bytes[i + 1]));
    };
    // Starts behind the two bytes of the mark; the bound leaves out a last odd byte, so unit() can
    // read i + 1.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        char32_t code = unit(i);
        if (code >= 0xD800 && code <= 0xDFFF) {
            // With no whole unit after this one, 0 stands in and fails the low surrogate test
            // below.
            const char32_t low = i + 3 < bytes.size() ? unit(i + 2) : 0;
            if (code <= 0xDBFF && low >= 0xDC00 && low <= 0xDFFF) {
                // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600. A lone half uses up only its own two bytes, so the unit after it is
                // still read.
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            } else {
                code = replacement;
            }
        }
        append_utf8(text, code);
    }
    return text;
}

std::string text_string_with_suffix(std::string_view bytes, std::string_view suffix)
{
    if (!bytes.starts_with("\xFE\xFF"))
        return std::string(bytes) + std::string(suffix);
    // A last odd byte is no character: the suffix starts on a whole one.
    std::string wide(bytes.substr(0, bytes.size() & ~std::size_t{1}));
    // An ASCII character in UTF-16BE is a zero byte and then the character, so "_1" adds 00 5F 00
    // 31.
    for (const char c : suffix) {
        wide += '\0';
        wide += c;
    }
    return wide;
}

std::string literal_string(std::string_view bytes) { return "(" + escape_literal(bytes) + ")"; }

std::string hex_string(std::string_view bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text = "<";
    // The bytes are taken unsigned so that c >> 4 stays within 0 to 15, an index into digits.
    for (const unsigned char c : bytes) {
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text + ">";
}

} // namespace qv
