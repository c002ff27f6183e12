/*
 * Tests colour texts and answers yes or no, keeping no numbers. The None test compares the
 * trimmed, lowercased text; the four-number test steps over spaces itself and passes each word to
 * is_ink_value, stopping at the first that fails. Neither takes a tab for a blank.
 */
#include "pdf/cmyk_color.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "pdf/text_utils.h"

namespace qv {
namespace {

std::string_view trimmed(std::string_view text)
{
    const auto begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

// Digits with at most one point and at least one digit; no sign, no exponent.
bool is_ink_value(std::string_view word)
{
    int digits = 0;
    int points = 0;
    for (char c : word) {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.')
            ++points;
        else
            return false;
    }
    if (digits == 0 || points > 1)
        return false;
    // No sign gets this far, so the upper bound is enough: "1.0" passes, "1.01" does not.
    double value = 0;
    const auto result = std::from_chars(word.data(), word.data() + word.size(), value);
    return result.ec == std::errc{} && result.ptr == word.data() + word.size() && value <= 1;
}

} // namespace

bool is_none_color(std::string_view text) { return ascii_lower(std::string(trimmed(text))) == "none"; }

bool is_cmyk_color(std::string_view text)
{
    int count = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        // After the last word find gives npos, which min turns into the text's length.
        const auto end = std::min(text.find(' ', at), text.size());
        if (++count > 4 || !is_ink_value(text.substr(at, end - at)))
            return false;
        at = end;
    }
    return count == 4;
}

} // namespace qv
