#include "pdf/number_text.h"

#include <charconv>
#include <cmath>

namespace qv {

double leading_number(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) <= 32)
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Only digits and one point: an exponent or a comma ends the number.
    std::size_t end = i;
    bool point = false;
    while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || (text[end] == '.' && !point))) {
        point = point || text[end] == '.';
        ++end;
    }
    double value = 0;
    const auto result = std::from_chars(text.data() + i, text.data() + end, value, std::chars_format::fixed);
    if (result.ec != std::errc{})
        return 0;
    return negative ? -value : value;
}

long long leading_integer(std::string_view text)
{
    const double value = leading_number(text);
    if (!(std::fabs(value) < 9.0e18))
        return 0;
    return static_cast<long long>(value);
}

std::string plain_number_text(double value)
{
    if (!std::isfinite(value))
        return "0";
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    std::string text(buffer, result.ptr);
    if (text == "-0")
        text = "0";
    return text;
}

std::string fixed_number_text(double value, int decimals)
{
    if (!std::isfinite(value))
        value = 0;
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string text(buffer, result.ptr);
    // A value that rounds to zero is shown without a sign.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    return text;
}

} // namespace qv
