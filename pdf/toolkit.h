#pragma once
// The PDF text toolkit: the suite keeps no object model of a PDF file. Every
// reader step and writer works on raw bytes (one char per byte, bytes above
// 127 untouched) and reads or edits dictionary entries as text.
//
// Offsets are byte offsets from 0; -1 stands for "not found". No function
// here reads outside its buffer, whatever the offsets it is given.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The six token delimiters: "<", "/", ">", space, line feed, carriage return.
inline constexpr std::string_view pdf_token_delimiters{"</> \n\r", 6};

// First accepted occurrence of `token` that begins at or after `start`.
// An occurrence is accepted when the token begins with a delimiter, or when
// the bytes on both sides of it are delimiters (the buffer's ends count as
// delimiters). A negative start counts as 0; an empty token is never found.
long find_token(std::string_view buffer, const std::string& token, long start);

// Nearest accepted occurrence whose last byte lies at or before `start`
// (0, or a start past the last byte, stands for the last byte). An occurrence
// that overlaps a rejected one is not examined. A negative start finds nothing.
long find_token_back(std::string_view buffer, const std::string& token, long start);

// First occurrence of `text` at or after `start`, with no delimiter test.
long find_bytes(std::string_view buffer, const std::string& text, long start);

// The body of a whole object ("N G obj ... endobj", any generation), without
// the blanks around it: up to the object's own "endobj", never one inside a
// string or stream data. Without a header the body starts after the first
// delimited "obj" (or at the start); without "endobj" it runs to the end.
std::string object_body(const std::string& object);

// The text without spaces, TABs, LFs and CRs at either end.
std::string trim_white(const std::string& text);

// The text without any of the given characters.
std::string without_chars(const std::string& text, std::string_view chars);

// Equality and search that ignore the case of ASCII letters.
bool equals_ignoring_case(std::string_view a, std::string_view b);
// Offset of the first occurrence of `word`; npos when there is none.
std::size_t find_ignoring_case(std::string_view text, std::string_view word);

// Trims spaces, TABs, LFs and CRs from both ends, turns TAB/LF/CR into spaces
// and collapses runs of spaces into one.
std::string clean_spaces(std::string_view text);

// A value's text on one line, as dict_value gives it: each comment outside
// strings dropped (on one line it would swallow what follows it), then
// clean_spaces.
std::string clean_value(std::string_view text);

// A value's text on one line with every token as written: the blanks and
// comments between two tokens become one space, while a string keeps its
// own blanks and line ends (a value taken out of its object to be written
// elsewhere must say what it said there).
std::string one_line_value(std::string_view text);

// The dictionary functions act on the object's own dictionary (the value
// after its "N G obj" header, or the text's first value when it has none) and
// on its top-level keys only: never on a key of a nested dictionary, nor on
// text inside a string, a comment or stream data. A key is a whole name.

// The value of /key, its line ends and runs of blanks made single spaces; ""
// when absent. The key "obj" gives the value that follows the object's header.
std::string dict_value(std::string_view object, const std::string& key);

// The object with /key's old value replaced by `value` (placed right after the
// key name; callers give it its leading blank). A plain old value goes with
// the blanks after it, a "<" or "[" group up to its closing bracket. A key
// that is not in the dictionary is added with dict_add_key. Everything else,
// stream data included, is copied unchanged.
std::string dict_set_value(const std::string& object, const std::string& key, const std::string& value);

// The object without /key and its value; the object itself when the key is absent.
std::string dict_remove_key(const std::string& object, const std::string& key);

// The object with "/key value" inserted after its dictionary's "<<"; the
// object itself when the key is there already, when the key is "obj", or when
// the object's value is no dictionary.
std::string dict_add_key(const std::string& object, const std::string& key, const std::string& value);

// Splits a whole stream object into "prefix" (the bytes before its stream
// keyword) and "stream" (its data, as the lexer finds it); empty when the
// object is no stream.
std::map<std::string, std::string> split_pdf_object(const std::string& object);

// The common part of the page's crop, bleed and media boxes (box texts such as
// "[0 0 612 792]", "" for a box the page lacks), as a box text.
std::string intersect_boxes(const std::string& first, const std::string& second, const std::string& third);

// The decimal number at the start of a text (leading blanks skipped, "." as the
// decimal point, never the locale); 0 when the text begins with none.
double number_value(std::string_view text);

// number_value cut to a whole number (towards zero), clamped to the range of long.
long integer_value(std::string_view text);

// Field n (counted from 1) of the text's blank-separated fields; "" when there
// is no such field. Runs of blanks separate like one blank.
std::string field(std::string_view text, long n);

// All blank-separated fields of the text, in order.
std::vector<std::string> fields(std::string_view text);

} // namespace qv
