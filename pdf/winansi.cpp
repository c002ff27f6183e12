/*
 * Converts text between UTF-8 and Windows-1252 and escapes bytes for PDF literal strings. One
 * strict decoder serves the conversion, the list of unshowable characters and the validity test,
 * so they agree on what counts as malformed. The conversion and the list also share one lookup, so
 * a character is listed exactly when that lookup has no byte for it. The opposite direction uses
 * the same table by index. Escaping works on bytes and belongs after conversion, since its
 * backslashes are PDF syntax and not text.
 */
#include "pdf/winansi.h"

#include <array>
#include <cstdint>
#include <optional>


namespace qv {
namespace {

// The characters of Windows-1252 codes 0x80-0x9F; 0 where the code is undefined.
constexpr std::array<char32_t, 32> high_codes{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The next code point of UTF-8 text, or -1 for a byte that starts no valid
// sequence (then one byte is consumed).
long next_code_point(std::string_view text, std::size_t& i)
{
    // char may be signed, and a byte above 127 would then compare as negative in the range tests.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char first = byte(i);
    if (first < 0x80) {
        ++i;
        return first;
    }
    std::size_t length = 0;
    char32_t code = 0;
    char32_t minimum = 0;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms; lead bytes above
    // 0xF4 would exceed U+10FFFF.
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
        code = first & 0x1F;
        minimum = 0x80;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        code = first & 0x0F;
        minimum = 0x800;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        code = first & 0x07;
        minimum = 0x10000;
    } else {
        ++i;
        return -1;
    }
    // A sequence cut off by the end consumes one byte only, so the bytes after it are examined on
    // their own.
    if (i + length > text.size()) {
        ++i;
        return -1;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80) {
            ++i;
            return -1;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro
        // sign.
        code = (code << 6) | (next & 0x3F);
    }
    // The lead byte alone cannot exclude these: E0 80 AF is an overlong "/", ED A0 80 a surrogate,
    // and F4 90 80 80 lies past U+10FFFF.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        ++i;
        return -1;
    }
    i += length;
    return static_cast<long>(code);
}

// The Windows-1252 byte of a code point (-1 for a byte that is not UTF-8);
// nothing for one the fonts cannot show.
std::optional<char> winansi_byte(long code)
{
    if ((code >= 0x20 && code < 0x7F) || (code >= 0xA0 && code <= 0xFF))
        return static_cast<char>(code);
    // The guard keeps -1 and the C1 controls out of the search, and U+0000 from matching the
    // table's zero entries. The index gives the byte: 0x20AC stands at 0, hence 0x80.
    if (code > 0xFF)
        for (std::size_t k = 0; k < high_codes.size(); ++k)
            if (high_codes[k] == static_cast<char32_t>(code))
                return static_cast<char>(0x80 + k);
    return std::nullopt;
}

} // namespace

// Bytes are filled from the last to the first, six bits at a time, and what remains goes into the
// lead byte: U+00E9 gives A9, then C3. The code must not exceed 0x10FFFF, as four bytes are the
// longest form.
void append_utf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
        return;
    }
    const int length = code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    static constexpr unsigned char lead[] = {0, 0, 0xC0, 0xE0, 0xF0};
    char bytes[4];
    for (int k = length - 1; k > 0; --k, code >>= 6)
        bytes[k] = static_cast<char>(0x80 | (code & 0x3F));
    bytes[0] = static_cast<char>(lead[length] | code);
    out.append(bytes, static_cast<std::size_t>(length));
}

std::string to_winansi(std::string_view utf8)
{
    std::string out;
    // Enough for the whole result: each step consumes at least one byte and adds exactly one.
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size())
        out += winansi_byte(next_code_point(utf8, i)).value_or('?');
    return out;
}

std::string unshowable_characters(std::string_view utf8)
{
    std::string names;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::size_t start = i;
        const long code = next_code_point(utf8, i);
        if (winansi_byte(code))
            continue;
        std::string name;
        if (code > 0xFF) {
            name = "\"" + std::string(utf8.substr(start, i - start)) + "\"";
        } else {
            // A control character or a stray byte has no face of its own.
            static const char digits[] = "0123456789ABCDEF";
            // The decoder reports a stray byte only as -1, so its value is fetched from the text.
            // Either way the value is at most 0xFF and two digits suffice.
            const unsigned value = code < 0 ? static_cast<unsigned char>(utf8[start]) : static_cast<unsigned>(code);
            name = code < 0 ? "byte 0x" : "U+00";
            name += digits[(value >> 4) & 15];
            name += digits[value & 15];
        }
        // A substring search is enough, because names are either quoted or of fixed width and none
        // can be part of another.
        if (names.find(name) != std::string::npos)
            continue;
        if (!names.empty())
            names += ", ";
        names += name;
    }
    return names;
}

std::string from_winansi(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // An undefined code has 0 in the table and takes the other branch: byte 0x81 becomes
        // U+0081, not U+0000.
        if (b >= 0x80 && b <= 0x9F && high_codes[b - 0x80] != 0)
            append_utf8(out, high_codes[b - 0x80]);
        else
            append_utf8(out, b);
    }
    return out;
}

bool is_valid_utf8(std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size())
        if (next_code_point(bytes, i) < 0)
            return false;
    return true;
}

// A single pass, so an added backslash is never escaped again: "a(b" becomes "a\(b". Line ends are
// escaped because PDF readers take a raw CR inside a literal string as LF.
std::string escape_literal(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + 8);
    for (const char c : bytes) {
        switch (c) {
        case '\\':
        case '(':
        case ')':
            out += '\\';
            out += c;
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace qv
