/*
 * Searches and edits the text of PDF objects, and reads the numbers and fields found in it. The
 * dictionary functions take their positions from the lexer's spans and build a new string around
 * the changed part, leaving the input untouched; when there is nothing to edit they return the
 * object as it was. Values read out are cleaned to single spaces first. The three find functions
 * also write the shared token_delimiters setting, so even a search changes state.
 */
#include "pdf/toolkit.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "pdf/lexer.h"
#include "pdf/settings.h"

namespace qv {

namespace {

bool is_delimiter(unsigned char c) { return pdf_token_delimiters.find(static_cast<char>(c)) != std::string_view::npos; }

// Counts all control bytes as blanks, zero included; the unsigned parameter keeps bytes from 128
// up from turning negative and passing as blanks.
bool is_blank(unsigned char c) { return c <= 32; }

// Whether the occurrence of `token` at p counts as a token: either the token
// starts with a delimiter, or both neighbours are delimiters (or lie outside).
bool accepted(std::string_view buffer, std::size_t p, std::size_t n)
{
    if (is_delimiter(static_cast<unsigned char>(buffer[p])))
        return true;
    const bool before = p == 0 || is_delimiter(static_cast<unsigned char>(buffer[p - 1]));
    const bool after = p + n >= buffer.size() || is_delimiter(static_cast<unsigned char>(buffer[p + n]));
    return before && after;
}

// Called first by each find function, so the setting is reset even when the search then returns at
// once. accepted() reads the constant itself and doesn't depend on the setting.
void set_delimiters() { settings().token_delimiters = std::string(pdf_token_delimiters); }

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The object's own dictionary: its own value when that is a dictionary.
std::optional<pdf_span> own_dictionary(std::string_view object)
{
    const pdf_span value = own_value(object);
    // Two characters are compared because a hex string also starts with a single "<". The editing
    // functions rely on this check when they insert at begin + 2.
    if (value.empty() || object.compare(value.begin, 2, "<<") != 0)
        return std::nullopt;
    return value;
}

// Where an edit of /key's old value ends: a "<" or "[" group at its closing
// bracket, any other value with the blanks after it.
std::size_t edit_end(std::string_view object, const pdf_dict_entry& entry)
{
    if (!entry.value.empty() && (object[entry.value.begin] == '<' || object[entry.value.begin] == '['))
        return entry.value.end;
    // An entry without a value ends at its key, and the blanks after it still go. With a value of
    // 12 followed by three blanks, the edit covers all five bytes; after "[1 2]" the blanks stay.
    std::size_t e = entry.value.empty() ? entry.key.end : entry.value.end;
    while (e < object.size() && is_blank(static_cast<unsigned char>(object[e])))
        ++e;
    return e;
}

// The value text as callers read it: comments dropped, line ends and runs of blanks made single spaces.
std::string value_text(std::string_view text, pdf_span span)
{
    return clean_value(text.substr(span.begin, span.end - span.begin));
}

} // namespace

// Returns the first accepted occurrence at or after start, or -1. A negative start means the
// beginning, and an empty token is never found.
long find_token(std::string_view buffer, const std::string& token, long start)
{
    set_delimiters();
    const std::size_t n = token.size();
    if (n == 0 || n > buffer.size())
        return -1;
    std::size_t p = start < 0 ? 0 : static_cast<std::size_t>(start);
    while (p + n <= buffer.size()) {
        p = buffer.find(token, p);
        if (p == std::string::npos)
            return -1;
        if (accepted(buffer, p, n))
            return static_cast<long>(p);
        // Moves on by one byte only, so a candidate overlapping the rejected one is still tried;
        // find_token_back differs in this.
        ++p;
    }
    return -1;
}

// Searches towards the beginning for an occurrence that ends at or before start. A start of 0 or
// one past the end means the last byte, so 0 searches the whole buffer; a negative start finds
// nothing.
long find_token_back(std::string_view buffer, const std::string& token, long start)
{
    set_delimiters();
    const std::size_t n = token.size();
    if (n == 0 || n > buffer.size() || start < 0)
        return -1;
    std::size_t last = static_cast<std::size_t>(start);
    if (start == 0 || last >= buffer.size())
        last = buffer.size() - 1;
    // Keeps the unsigned subtraction below from wrapping when the token can't fit before `last`.
    if (last + 1 < n)
        return -1;
    // In a buffer of 10 bytes with start 0 and a token of 3, last is 9 and begin is 7, so bytes 7
    // to 9 are tried first.
    std::size_t begin = last + 1 - n; // the latest start whose candidate ends at or before `last`
    while (true) {
        const std::size_t p = buffer.rfind(token, begin);
        if (p == std::string::npos)
            return -1;
        if (accepted(buffer, p, n))
            return static_cast<long>(p);
        // Candidates overlapping a rejected one are not examined: the next one ends before p.
        if (p < n)
            return -1;
        // With a token of 6 rejected at 10, the search goes on from 4, whose candidate covers
        // bytes 4 to 9. The test above keeps p - n from wrapping.
        begin = p - n;
    }
}

// A plain byte search: unlike find_token, it accepts a match in the middle of a longer word.
long find_bytes(std::string_view buffer, const std::string& text, long start)
{
    set_delimiters();
    if (text.empty())
        return -1;
    const std::size_t from = start < 0 ? 0 : static_cast<std::size_t>(start);
    if (from > buffer.size())
        return -1;
    const std::size_t p = buffer.find(text, from);
    return p == std::string::npos ? -1 : static_cast<long>(p);
}

// Returns what stands between the object's header and its endobj, without the blanks around it.
// The parsed layout is preferred; a token search stands in for whichever end the layout lacks, and
// the text's own start or end for a token that isn't found.
std::string object_body(const std::string& object)
{
    const pdf_object_layout layout = read_object_layout(object);
    // b and e are both inclusive and signed, because e may come to lie before b, or at -1 for an
    // empty object. With obj found at 4 and endobj at 10, they start as 7 and 9.
    long b = 0;
    if (layout.header) {
        b = static_cast<long>(layout.header->end);
    } else {
        b = find_token(object, "obj", 0);
        b = b >= 0 ? b + 3 : 0;
    }
    long e = 0;
    if (layout.endobj) {
        e = static_cast<long>(*layout.endobj) - 1;
    } else {
        // The 0 makes the backward search begin at the last byte, so the last endobj is the one
        // found.
        e = find_token_back(object, "endobj", 0);
        e = e >= 0 ? e - 1 : static_cast<long>(object.size()) - 1;
    }
    while (b <= e && is_blank(static_cast<unsigned char>(object[b])))
        ++b;
    while (e >= b && is_blank(static_cast<unsigned char>(object[e])))
        --e;
    if (b > e)
        return {};
    return object.substr(static_cast<std::size_t>(b), static_cast<std::size_t>(e - b + 1));
}

namespace {

// Narrower than is_blank: a zero byte or a form feed separates fields, but stays in the text when
// spaces are cleaned.
bool is_white(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

} // namespace

bool equals_ignoring_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

// Tries every position in turn, so the cost grows with both lengths; an empty word is found at 0.
std::size_t find_ignoring_case(std::string_view text, std::string_view word)
{
    for (std::size_t p = 0; p + word.size() <= text.size(); ++p)
        if (equals_ignoring_case(text.substr(p, word.size()), word))
            return p;
    return std::string_view::npos;
}

std::string without_chars(const std::string& text, std::string_view chars)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (chars.find(c) == std::string_view::npos)
            out += c;
    return out;
}

namespace {

// The result is a view into `text` and is valid only as long as the text's own bytes are.
std::string_view trimmed(std::string_view text)
{
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && is_white(text[b]))
        ++b;
    while (e > b && is_white(text[e - 1]))
        --e;
    return text.substr(b, e - b);
}

} // namespace

std::string trim_white(const std::string& text) { return std::string(trimmed(text)); }

std::string clean_spaces(std::string_view text)
{
    const std::string_view t = trimmed(text);
    // Most values are clean already (single spaces between their tokens): copied whole.
    const auto runs_on = [&t](std::size_t i) { return is_white(t[i]) && (t[i] != ' ' || t[i - 1] == ' '); };
    std::size_t i = 0;
    while (i < t.size() && !runs_on(i))
        ++i;
    if (i == t.size())
        return std::string(t);
    std::string out;
    out.reserve(t.size());
    for (const char c : t) {
        const char d = is_white(c) ? ' ' : c;
        // Tabs and line ends were made spaces just above, so a mixed run such as a space, a tab
        // and a line end leaves one space.
        if (d == ' ' && !out.empty() && out.back() == ' ')
            continue;
        out += d;
    }
    return out;
}

std::string one_line_value(std::string_view text)
{
    // Without strings or comments, no token holds a blank that cleaning
    // could change (a hex string's blanks mean nothing).
    if (text.find('%') == std::string_view::npos && text.find('(') == std::string_view::npos)
        return clean_spaces(text);
    std::string kept;
    kept.reserve(text.size());
    pdf_lexer lexer(text);
    std::size_t copied = 0;
    while (true) {
        const pdf_token t = lexer.next();
        if (t.kind == pdf_token_kind::end)
            break;
        // A gap before a token becomes one space whatever it held, and a gap before the first
        // token becomes nothing. Tokens that touch in the source stay together, and each token is
        // copied byte for byte.
        if (t.begin > copied && !kept.empty())
            kept += ' ';
        kept.append(text, t.begin, t.end - t.begin);
        copied = t.end;
    }
    return kept;
}

// The result is meant for reading, not for exact string bytes: "(a  b)" with two spaces comes back
// with one.
std::string clean_value(std::string_view text)
{
    if (text.find('%') == std::string_view::npos)
        return clean_spaces(text);
    // Each comment outside a string goes; then the strings' blanks are cleaned too.
    return clean_spaces(one_line_value(text));
}

// Gives the cleaned value of a key in the object's own dictionary, or "" when the key isn't there.
// The key "obj", in any case, asks for the object's whole value instead and needs an object
// header.
std::string dict_value(std::string_view object, const std::string& key)
{
    if (equals_ignoring_case(key, "obj")) {
        if (!read_object_header(object))
            return {};
        return value_text(object, own_value(object));
    }
    const auto entry = find_own_dict_entry(object, key);
    return entry ? value_text(object, entry->value) : std::string();
}

namespace {

// The object with "/key value" put first in its dictionary `dict`, which lacks the key.
std::string with_key_added(const std::string& object, pdf_span dict, const std::string& key, const std::string& value)
{
    // "obj" names the whole value in dict_value, so it is never written as a key.
    if (equals_ignoring_case(key, "obj"))
        return object;
    std::string out;
    out.reserve(object.size() + key.size() + value.size() + 2);
    // Inserts right behind the "<<": adding A with value 1 to "<</B 2>>" gives "<</A 1/B 2>>".
    out.append(object, 0, dict.begin + 2);
    out += "/";
    out += key;
    out += " ";
    out += value;
    out.append(object, dict.begin + 2, std::string::npos);
    return out;
}

} // namespace

// Replaces only the text from the key's end to edit_end, so the key's spelling and the other
// entries keep their bytes. A key not found is added at the front.
std::string dict_set_value(const std::string& object, const std::string& key, const std::string& value)
{
    const auto dict = own_dictionary(object);
    if (!dict)
        return object;
    const auto entry = find_dict_entry(object, *dict, key);
    if (!entry)
        return with_key_added(object, *dict, key, value);
    const std::size_t end = edit_end(object, *entry);
    std::string out;
    out.reserve(object.size() + value.size());
    out.append(object, 0, entry->key.end);
    out += value;
    out.append(object, end, std::string::npos);
    return out;
}

std::string dict_remove_key(const std::string& object, const std::string& key)
{
    const auto dict = own_dictionary(object);
    if (!dict)
        return object;
    const auto entry = find_dict_entry(object, *dict, key);
    if (!entry)
        return object;
    std::string out;
    out.reserve(object.size());
    out.append(object, 0, entry->key.begin);
    // Resuming at edit_end takes the blanks after a plain value away with it, while those after a
    // bracketed value remain.
    out.append(object, edit_end(object, *entry), std::string::npos);
    return out;
}

// Never overwrites: an object that already has the key comes back unchanged.
std::string dict_add_key(const std::string& object, const std::string& key, const std::string& value)
{
    const auto dict = own_dictionary(object);
    if (!dict || find_dict_entry(object, *dict, key))
        return object;
    return with_key_added(object, *dict, key, value);
}

// Returns the text before the stream keyword and the stream's data as two parts. The map is empty
// for an object without a stream, so look a part up before using it.
std::map<std::string, std::string> split_pdf_object(const std::string& object)
{
    std::map<std::string, std::string> parts;
    const pdf_object_layout layout = read_object_layout(object);
    if (!layout.stream)
        return parts;
    parts["prefix"] = object.substr(0, layout.stream_keyword);
    parts["stream"] = object.substr(layout.data.begin, layout.data.end - layout.data.begin);
    return parts;
}

// Keeps the larger of the first two numbers and the smaller of the last two, which expects each
// box to give its lower left corner first. "[0 0 612 792]" with "[10 10 600 800]" gives "[10 10
// 600 792]". The numbers stay text throughout, so they are returned as they were written.
std::string intersect_boxes(const std::string& first, const std::string& second, const std::string& third)
{
    std::string current[4] = {"0", "0", "9999999999", "9999999999"};
    auto values = [](const std::string& box, std::string out[4]) {
        std::string bare;
        for (char c : box)
            if (c != '[' && c != ']')
                bare += c;
        bare = clean_spaces(bare);
        // Fields separated by single spaces, as the cleaned text holds them.
        std::size_t pos = 0;
        for (int i = 0; i < 4; ++i) {
            // After the last field pos is one past the text's size, so the fields a short box
            // lacks become "", which number_value reads as 0.
            if (pos > bare.size()) {
                out[i].clear();
                continue;
            }
            std::size_t sp = bare.find(' ', pos);
            if (sp == std::string::npos)
                sp = bare.size();
            out[i] = bare.substr(pos, sp - pos);
            pos = sp + 1;
        }
    };
    // The first box present is taken whole, so a box whose corner lies below
    // 0,0 keeps it: the start values only stand for a page without boxes.
    bool taken = false;
    for (const std::string* box : {&first, &second, &third}) {
        if (box->empty())
            continue;
        std::string v[4];
        values(*box, v);
        if (!taken) {
            std::copy(v, v + 4, current);
            taken = true;
            continue;
        }
        for (int i = 0; i < 2; ++i)
            if (number_value(v[i]) > number_value(current[i]))
                current[i] = v[i];
        for (int i = 2; i < 4; ++i)
            if (number_value(v[i]) < number_value(current[i]))
                current[i] = v[i];
    }
    return "[" + current[0] + " " + current[1] + " " + current[2] + " " + current[3] + "]";
}

// Reads the number at the start of the text and ignores what follows it: " -12.5pt" gives -12.5.
// Text without a digit, or a number out of double's range, gives 0, so a caller can't tell these
// from a real 0.
double number_value(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && is_blank(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    // The sign is read by hand because std::from_chars doesn't accept a "+".
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Only a plain decimal number is read: digits, an optional point and
    // fraction, an optional exponent (never "inf", "nan" or hexadecimal).
    const std::size_t b = i;
    auto digit = [&](std::size_t k) { return k < text.size() && text[k] >= '0' && text[k] <= '9'; };
    std::size_t e = b;
    bool any_digit = false;
    while (digit(e)) {
        ++e;
        any_digit = true;
    }
    if (e < text.size() && text[e] == '.') {
        ++e;
        while (digit(e)) {
            ++e;
            any_digit = true;
        }
    }
    if (!any_digit)
        return 0;
    if (e < text.size() && (text[e] == 'e' || text[e] == 'E')) {
        std::size_t x = e + 1;
        if (x < text.size() && (text[x] == '+' || text[x] == '-'))
            ++x;
        // An exponent counts only with a digit in it, so "1e" and "1e+" are both read as 1.
        if (digit(x)) {
            while (digit(x))
                ++x;
            e = x;
        }
    }
    double value = 0;
    const auto r = std::from_chars(text.data() + b, text.data() + e, value, std::chars_format::general);
    if (r.ec != std::errc())
        return 0;
    return negative ? -value : value;
}

// Cuts the fraction off towards zero, so -3.7 gives -3, and holds values beyond long at its
// limits.
long integer_value(std::string_view text)
{
    const double v = std::trunc(number_value(text));
    // Written as a negated ">" so that it would also catch a NaN, for which every comparison is
    // false.
    if (!(v > static_cast<double>(std::numeric_limits<long>::min())))
        return v < 0 ? std::numeric_limits<long>::min() : 0;
    // Where long has 64 bits, its maximum rounds up to 2^63 as a double, which no longer fits;
    // ">=" keeps that value from the cast.
    if (v >= static_cast<double>(std::numeric_limits<long>::max()))
        return std::numeric_limits<long>::max();
    return static_cast<long>(v);
}

namespace {

// Calls `take` with each blank-separated field in order until it returns false.
template <typename Take>
void each_field(std::string_view text, Take take)
{
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && is_blank(static_cast<unsigned char>(text[i])))
            ++i;
        if (i >= text.size())
            return;
        std::size_t e = i;
        while (e < text.size() && !is_blank(static_cast<unsigned char>(text[e])))
            ++e;
        // Each field is passed as a view into `text`, so a taker that keeps it must copy it.
        if (!take(text.substr(i, e - i)))
            return;
        i = e;
    }
}

} // namespace

// Fields count from 1: n = 2 of "10 20 30" gives "20". An n below 1 or past the last field gives
// "".
std::string field(std::string_view text, long n)
{
    std::string out;
    long k = 0;
    if (n >= 1)
        each_field(text, [&](std::string_view f) {
            // Returning true asks for the next field; the search ends at field n without reading
            // the rest.
            if (++k < n)
                return true;
            out = std::string(f);
            return false;
        });
    return out;
}

// Runs of blanks make no empty fields, so a blank text gives an empty list.
std::vector<std::string> fields(std::string_view text)
{
    std::vector<std::string> out;
    each_field(text, [&](std::string_view f) {
        out.emplace_back(f);
        return true;
    });
    return out;
}

} // namespace qv
