#include "pdf/number_text.h"

#include <charconv>
#include <cmath>

namespace qv {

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

std::string rounded_number_text(double value)
{
    if (!std::isfinite(value))
        return "0";
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    double rounded = 0;
    std::from_chars(buffer, written.ptr, rounded, std::chars_format::scientific);
    // Fifteen significant digits always come back as the same double, so the
    // shortest text of the rounded value has at most fifteen of them.
    return plain_number_text(rounded);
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

std::string integer_text(long long value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace qv
