/*
 * Turns colour text into a cmyk_colour and a colour back into content text. Parsing trims the
 * ends, tries the word None, then cuts the rest at spaces and hands each word to unit_number; one
 * bad word refuses the whole text. Only the space separates, so a tab inside a word is refused
 * too.
 */
#include "pdf/cmyk.h"

#include <charconv>
#include <cmath>

#include "pdf/number_text.h"
#include "pdf/toolkit.h"

namespace qv {
namespace {

// A whole token as a number from 0 to 1; nothing when any character is left over.
std::optional<double> unit_number(std::string_view token)
{
    double value = 0;
    const char* end = token.data() + token.size();
    const auto [ptr, ec] = std::from_chars(token.data(), end, value, std::chars_format::fixed);
    // The fixed format stops at an exponent, so "1e-1" leaves characters over and is refused. NaN
    // would pass both range comparisons, hence the finite test.
    if (ec != std::errc() || ptr != end || !std::isfinite(value) || value < 0 || value > 1)
        return std::nullopt;
    return value + 0.0; // "-0" is 0
}

} // namespace

std::optional<cmyk_colour> parse_cmyk(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    if (first == std::string_view::npos)
        return std::nullopt;
    const std::string_view trimmed = text.substr(first, last - first + 1);
    if (equals_ignoring_case(trimmed, "None"))
        return cmyk_colour{true};

    double values[4];
    int count = 0;
    std::size_t pos = 0;
    while (pos < trimmed.size()) {
        std::size_t end = trimmed.find(' ', pos);
        if (end == std::string_view::npos)
            end = trimmed.size();
        // Two spaces in a row give an empty word here, which is skipped.
        if (end > pos) {
            // A fifth word is refused before it could be stored past the end of values.
            if (count == 4)
                return std::nullopt;
            const auto value = unit_number(trimmed.substr(pos, end - pos));
            if (!value)
                return std::nullopt;
            values[count++] = *value;
        }
        pos = end + 1;
    }
    if (count != 4)
        return std::nullopt;
    return cmyk_colour{false, values[0], values[1], values[2], values[3]};
}

std::string cmyk_numbers_text(const cmyk_colour& colour)
{
    if (colour.none)
        return "";
    return rounded_number_text(colour.c) + " " + rounded_number_text(colour.m) + " " +
           rounded_number_text(colour.y) + " " + rounded_number_text(colour.k);
}

} // namespace qv
