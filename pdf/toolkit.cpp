#include "pdf/toolkit.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "pdf/settings.h"

namespace qv {

namespace {

bool is_delimiter(unsigned char c) { return pdf_token_delimiters.find(static_cast<char>(c)) != std::string_view::npos; }

bool is_blank(unsigned char c) { return c <= 32; }

// Whether the occurrence of `token` at p counts as a token: either the token
// starts with a delimiter, or both neighbours are delimiters (or lie outside).
bool accepted(const std::string& buffer, std::size_t p, std::size_t n)
{
    if (is_delimiter(static_cast<unsigned char>(buffer[p])))
        return true;
    const bool before = p == 0 || is_delimiter(static_cast<unsigned char>(buffer[p - 1]));
    const bool after = p + n >= buffer.size() || is_delimiter(static_cast<unsigned char>(buffer[p + n]));
    return before && after;
}

void set_delimiters() { settings().token_delimiters = std::string(pdf_token_delimiters); }

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Offset of the first "stream" in any letter case; npos when there is none.
std::size_t find_stream_ignoring_case(std::string_view text)
{
    static constexpr std::string_view word = "stream";
    for (std::size_t p = 0; p + word.size() <= text.size(); ++p) {
        const char c = lower(text[p]);
        if (c == 's' && equals_ignoring_case(text.substr(p, word.size()), word))
            return p;
    }
    return std::string_view::npos;
}

// The dictionary part of an object: the text before its first "stream" in any letter case.
std::size_t head_length(const std::string& object)
{
    const std::size_t s = find_stream_ignoring_case(object);
    return s == std::string_view::npos ? object.size() : s;
}

struct value_span {
    std::size_t start; // first non-blank character of the value (== end when there is none)
    std::size_t end;   // one past the value's last character
};

// The value that begins after `from` in text[0, limit): the blanks after the
// key are skipped; a "<" or "[" group runs through its balancing partner, any
// other value up to the next "/" or ">". An unbalanced group, or a value that
// meets neither, ends at the limit.
value_span value_after(std::string_view text, std::size_t from, std::size_t limit)
{
    std::size_t b = from;
    while (b < limit && is_blank(static_cast<unsigned char>(text[b])))
        ++b;
    if (b >= limit)
        return {limit, limit};
    const char open = text[b];
    if (open == '<' || open == '[') {
        const char close = open == '<' ? '>' : ']';
        long depth = 0;
        for (std::size_t i = b; i < limit; ++i) {
            if (text[i] == open)
                ++depth;
            else if (text[i] == close && --depth == 0)
                return {b, i + 1};
        }
        return {b, limit};
    }
    std::size_t e = b + 1;
    while (e < limit && text[e] != '/' && text[e] != '>')
        ++e;
    return {b, e};
}

// Position of "/key" within text[0, limit); npos when absent.
std::size_t find_key(std::string_view text, std::size_t limit, const std::string& key)
{
    const std::string pattern = "/" + key;
    const std::size_t p = text.substr(0, limit).find(pattern);
    return p;
}

} // namespace

long find_token(const std::string& buffer, const std::string& token, long start)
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
        ++p;
    }
    return -1;
}

long find_token_back(const std::string& buffer, const std::string& token, long start)
{
    set_delimiters();
    const std::size_t n = token.size();
    if (n == 0 || n > buffer.size() || start < 0)
        return -1;
    std::size_t last = static_cast<std::size_t>(start);
    if (start == 0 || last >= buffer.size())
        last = buffer.size() - 1;
    if (last + 1 < n)
        return -1;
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
        begin = p - n;
    }
}

long find_bytes(const std::string& buffer, const std::string& text, long start)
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

std::string object_body(const std::string& object)
{
    long b = find_token(object, "0 obj", 0);
    if (b >= 0) {
        b += 5;
    } else {
        b = find_token(object, "obj", 0);
        b = b >= 0 ? b + 3 : 0;
    }
    long e = find_token_back(object, "endobj", 0);
    e = e >= 0 ? e - 1 : static_cast<long>(object.size()) - 1;
    while (b <= e && is_blank(static_cast<unsigned char>(object[b])))
        ++b;
    while (e >= b && is_blank(static_cast<unsigned char>(object[e])))
        --e;
    if (b > e)
        return {};
    return object.substr(static_cast<std::size_t>(b), static_cast<std::size_t>(e - b + 1));
}

namespace {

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

std::string trim_white(const std::string& text)
{
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && is_white(text[b]))
        ++b;
    while (e > b && is_white(text[e - 1]))
        --e;
    return text.substr(b, e - b);
}

std::string clean_spaces(const std::string& text)
{
    const std::string trimmed = trim_white(text);
    std::string out;
    out.reserve(trimmed.size());
    for (const char t : trimmed) {
        const char c = is_white(t) ? ' ' : t;
        if (c == ' ' && !out.empty() && out.back() == ' ')
            continue;
        out += c;
    }
    return out;
}

std::string dict_value(const std::string& object, const std::string& key)
{
    const std::size_t limit = head_length(object);
    const std::string_view head(object.data(), limit);
    const std::string pattern = equals_ignoring_case(key, "obj") ? key : "/" + key;
    const std::size_t p = head.find(pattern);
    if (p == std::string_view::npos)
        return {};
    const value_span v = value_after(head, p + pattern.size(), limit);
    std::string value(head.substr(v.start, v.end - v.start));
    for (char& c : value)
        if (c == '\r' || c == '\n')
            c = ' ';
    return clean_spaces(value);
}

std::string dict_set_value(const std::string& object, const std::string& key, const std::string& value)
{
    const std::size_t limit = head_length(object);
    const std::size_t p = find_key(object, limit, key);
    if (p == std::string::npos)
        return dict_add_key(object, key, value);
    const std::size_t name_end = p + 1 + key.size();
    const value_span v = value_after(object, name_end, limit);
    std::string out;
    out.reserve(object.size() + value.size());
    out.append(object, 0, name_end);
    out += value;
    out.append(object, v.end, std::string::npos);
    return out;
}

std::string dict_remove_key(const std::string& object, const std::string& key)
{
    const std::size_t limit = head_length(object);
    const std::size_t p = find_key(object, limit, key);
    if (p == std::string::npos)
        return object;
    const value_span v = value_after(object, p + 1 + key.size(), limit);
    std::string out;
    out.reserve(object.size());
    out.append(object, 0, p);
    out.append(object, v.end, std::string::npos);
    return out;
}

std::string dict_add_key(const std::string& object, const std::string& key, const std::string& value)
{
    if (equals_ignoring_case(key, "obj"))
        return object;
    if (find_key(object, object.size(), key) != std::string::npos)
        return object;
    const std::size_t open = object.find("<<");
    if (open == std::string::npos)
        return object; // no dictionary to put the key into
    std::string out;
    out.reserve(object.size() + key.size() + value.size() + 2);
    out.append(object, 0, open + 2);
    out += "/";
    out += key;
    out += " ";
    out += value;
    out.append(object, open + 2, std::string::npos);
    return out;
}

std::map<std::string, std::string> split_pdf_object(const std::string& object)
{
    std::map<std::string, std::string> parts;
    const long p = find_token(object, "stream", 0);
    if (p < 0)
        return parts;
    const std::string prefix = object.substr(0, static_cast<std::size_t>(p));
    std::size_t d = static_cast<std::size_t>(p) + 6;
    while (d < object.size() && static_cast<unsigned char>(object[d]) <= 13)
        ++d;
    const std::size_t available = object.size() - d;
    const std::string length_text = dict_value(prefix, "Length");
    std::size_t length = 0;
    if (length_text.find("0 R") != std::string::npos) {
        // The referenced length is not looked up: the data ends one byte before "endstream",
        // or with the object when it has none.
        const long e = find_bytes(object, "endstream", static_cast<long>(d));
        if (e < 0)
            length = available;
        else if (static_cast<std::size_t>(e) > d)
            length = static_cast<std::size_t>(e) - d - 1;
    } else {
        const long n = integer_value(length_text);
        if (n > 0)
            length = static_cast<std::size_t>(n) < available ? static_cast<std::size_t>(n) : available;
    }
    parts["prefix"] = prefix;
    parts["stream"] = object.substr(d, length);
    return parts;
}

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
    if (!first.empty())
        values(first, current);
    for (const std::string* box : {&second, &third}) {
        if (box->empty())
            continue;
        std::string v[4];
        values(*box, v);
        for (int i = 0; i < 2; ++i)
            if (number_value(v[i]) > number_value(current[i]))
                current[i] = v[i];
        for (int i = 2; i < 4; ++i)
            if (number_value(v[i]) < number_value(current[i]))
                current[i] = v[i];
    }
    return "[" + current[0] + " " + current[1] + " " + current[2] + " " + current[3] + "]";
}

double number_value(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && is_blank(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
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

long integer_value(std::string_view text)
{
    const double v = std::trunc(number_value(text));
    if (!(v > static_cast<double>(std::numeric_limits<long>::min())))
        return v < 0 ? std::numeric_limits<long>::min() : 0;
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
        if (!take(text.substr(i, e - i)))
            return;
        i = e;
    }
}

} // namespace

std::string field(std::string_view text, long n)
{
    std::string out;
    long k = 0;
    if (n >= 1)
        each_field(text, [&](std::string_view f) {
            if (++k < n)
                return true;
            out = std::string(f);
            return false;
        });
    return out;
}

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
