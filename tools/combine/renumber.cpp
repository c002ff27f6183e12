#include "tools/combine/renumber.h"

#include <charconv>

namespace qv::combine {
namespace {

bool is_white(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == '\f' || c == '\0'; }

bool is_delimiter(char c)
{
    switch (c) {
    case '(': case ')': case '<': case '>': case '[': case ']': case '{': case '}': case '/': case '%':
        return true;
    default:
        return false;
    }
}

bool is_regular(char c) { return !is_white(c) && !is_delimiter(c); }

bool all_digits(std::string_view token)
{
    if (token.empty())
        return false;
    for (const char c : token)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Walks PDF syntax token by token, so that what looks like a reference or a
// keyword inside a string, a name or a comment is never taken for one.
class scanner {
public:
    explicit scanner(const std::string& text) : text_(text) {}

    std::size_t size() const { return text_.size(); }

    std::size_t skip_white(std::size_t i) const
    {
        while (i < text_.size() && is_white(text_[i]))
            ++i;
        return i;
    }

    // End of the regular token that starts at i (i itself when none starts there).
    std::size_t regular_end(std::size_t i) const
    {
        while (i < text_.size() && is_regular(text_[i]))
            ++i;
        return i;
    }

    std::string_view token(std::size_t from, std::size_t to) const
    {
        return std::string_view(text_).substr(from, to - from);
    }

    // End of the item that starts at i, which is not white space: a string,
    // comment, name, bracket, dictionary mark or regular token.
    std::size_t item_end(std::size_t i) const
    {
        const std::size_t n = text_.size();
        switch (text_[i]) {
        case '(': {
            long depth = 0;
            for (std::size_t j = i; j < n; ++j) {
                if (text_[j] == '\\') {
                    ++j;
                } else if (text_[j] == '(') {
                    ++depth;
                } else if (text_[j] == ')' && --depth == 0) {
                    return j + 1;
                }
            }
            return n;
        }
        case '<': {
            if (i + 1 < n && text_[i + 1] == '<')
                return i + 2;
            const std::size_t close = text_.find('>', i + 1);
            return close == std::string::npos ? n : close + 1;
        }
        case '>':
            return (i + 1 < n && text_[i + 1] == '>') ? i + 2 : i + 1;
        case '%': {
            std::size_t j = i;
            while (j < n && text_[j] != '\r' && text_[j] != '\n')
                ++j;
            return j;
        }
        case '/':
            return regular_end(i + 1);
        case ')': case '[': case ']': case '{': case '}':
            return i + 1;
        default:
            return regular_end(i);
        }
    }

    // When "n g keyword" starts at i (two whole numbers and the keyword,
    // separated by white space), its end; otherwise 0.
    std::size_t numbers_then(std::size_t i, std::string_view keyword) const
    {
        const std::size_t number_end = regular_end(i);
        if (!all_digits(token(i, number_end)))
            return 0;
        const std::size_t g = skip_white(number_end);
        const std::size_t g_end = regular_end(g);
        if (g == number_end || !all_digits(token(g, g_end)))
            return 0;
        const std::size_t k = skip_white(g_end);
        const std::size_t k_end = regular_end(k);
        return k != g_end && token(k, k_end) == keyword ? k_end : 0;
    }

private:
    const std::string& text_;
};

long number_of(std::string_view digits)
{
    long value = -1;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return result.ec == std::errc{} ? value : -1;
}

} // namespace

std::optional<std::size_t> header_end(const std::string& object)
{
    const scanner s(object);
    const std::size_t end = s.numbers_then(s.skip_white(0), "obj");
    return end == 0 ? std::nullopt : std::optional<std::size_t>(end);
}

std::size_t stream_keyword_offset(const std::string& object)
{
    const scanner s(object);
    std::size_t i = 0;
    while ((i = s.skip_white(i)) < s.size()) {
        const std::size_t end = s.item_end(i);
        if (s.token(i, end) == "stream")
            return i;
        i = end;
    }
    return object.size();
}

std::optional<std::string> renumber_object(const std::string& object, long number, number_map& map)
{
    const std::optional<std::size_t> body = header_end(object);
    if (!body)
        return std::nullopt;
    const scanner s(object);
    std::string out = std::to_string(number) + " 0 obj";
    out.reserve(object.size() + 16);
    std::size_t copied = *body;
    std::size_t i = *body;
    while ((i = s.skip_white(i)) < s.size()) {
        const std::size_t end = s.item_end(i);
        const std::string_view item = s.token(i, end);
        if (item == "stream")
            break; // the stream keyword and its data stay as they are
        const std::size_t reference = is_regular(object[i]) ? s.numbers_then(i, "R") : 0;
        if (reference == 0) {
            i = end;
            continue;
        }
        out.append(object, copied, i - copied);
        const long m = map.new_number(number_of(item));
        out += m < 0 ? std::string("null") : std::to_string(m) + " 0 R";
        copied = i = reference;
    }
    out.append(object, copied, std::string::npos);
    return out;
}

} // namespace qv::combine
