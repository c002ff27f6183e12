#pragma once
// PDF text strings: a field's name, a title. One is read into text (UTF-8)
// from PDFDocEncoding, UTF-16BE or UTF-8, and written back as a literal or
// hexadecimal string, in the encoding it came in.
#include <string>
#include <string_view>

namespace qv {

// The bytes a string value stands for (its first token, a literal or hex
// string, escapes and digits decoded); "" for a value that is no string.
std::string string_bytes(std::string_view value);

// The text a string stands for, as UTF-8, read as PDF reads a field's
// partial name (/T) and every text string: UTF-16BE after its byte-order mark
// FE FF, UTF-8 after its mark EF BB BF, PDFDocEncoding otherwise (a code it
// leaves undefined, or a lone surrogate, becomes U+FFFD). `bytes` are the
// string's bytes (string_bytes). Full names are compared as these texts, so
// "(name)" and <FEFF006E0061006D0065> name one field.
std::string text_string_utf8(std::string_view bytes);

// A text string's bytes with `suffix` (ASCII) after its text, in the
// string's own encoding: UTF-16BE for a string in UTF-16BE (a last odd byte,
// no character, dropped), else the bytes themselves followed by the suffix
// (which PDFDocEncoding and UTF-8 read alike).
std::string text_string_with_suffix(std::string_view bytes, std::string_view suffix);

// The bytes written as a literal string: "(" escape_literal ")".
std::string literal_string(std::string_view bytes);
// The bytes written as a hexadecimal string: "<48656C6C6F>".
std::string hex_string(std::string_view bytes);

} // namespace qv
