#pragma once
// Text and the bytes the fonts show it in. Text is held as UTF-8; where it is
// written into content in one of the eight fonts it becomes Windows-1252
// bytes (the fonts' WinAnsi codes) by the one table below, is measured on
// those bytes and is escaped for a literal string only at the point of
// writing. PDF text strings (a field's name, a title) are in text_strings.h.
#include <string>
#include <string_view>

namespace qv {

// UTF-8 text as Windows-1252 bytes: ASCII and U+00A0-U+00FF to themselves, the
// 27 characters of 0x80-0x9F to their codes; any other character, a control
// character and a byte that is not valid UTF-8 give "?".
std::string to_winansi(std::string_view utf8);

// The characters of UTF-8 text that to_winansi turns into "?", each once, in
// the order met: as themselves in quotes ("\"ő\", \"Ł\""), a control
// character as "U+0009", a byte that is not UTF-8 as "byte 0xFF". "" when the
// fonts show every one.
std::string unshowable_characters(std::string_view utf8);

// Windows-1252 bytes as UTF-8 (for outside text files that are not valid
// UTF-8). The five codes Windows-1252 leaves undefined become the C1
// characters of the same number.
std::string from_winansi(std::string_view bytes);

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool is_valid_utf8(std::string_view bytes);

// Bytes ready for a PDF literal string "( ... )": a backslash before "\", "("
// and ")", CR as "\r" and LF as "\n". Text from outside can never end the
// string or add operators.
std::string escape_literal(std::string_view bytes);

// Appends the UTF-8 bytes of a code point.
void append_utf8(std::string& out, char32_t code);

} // namespace qv
