/*
 * Checks numbers typed as text against fixed bounds and words the refusal when one fails. The list
 * check parses each text strictly, converts lengths to points, compares them with the limits for
 * the value's kind, and stops at the first failure. Messages go the other way: the point limits
 * are converted to the caller's unit for display. Both directions pass through millimetres, so the
 * unit names understood here are those of the unit conversions. Nothing is kept between calls.
 */
#include "pdf/typed_values.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "pdf/number_text.h"
#include "pdf/toolkit.h"
#include "pdf/units.h"

namespace qv {
namespace {

// Unrounded, so that bound_text alone decides the rounding: 14,400 points / 72 * 25.4 gives 5080
// mm.
double points_in_unit(double points, const std::string& unit) { return mm_to_unit(points / 72 * 25.4, unit); }

// A bound shown in two decimals that still holds: the least rounded up, the most rounded down.
std::string bound_text(double value, bool least)
{
    // Rounding inwards keeps the shown bound itself acceptable: 3 points are 1.0583 mm, shown as
    // 1.06, since 1.05 would be refused. The 1e-9 absorbs binary noise, which could otherwise move
    // an exact bound by a whole hundredth.
    const double hundredths = value * 100;
    return fixed_number_text((least ? std::ceil(hundredths - 1e-9) : std::floor(hundredths + 1e-9)) / 100, 2);
}

std::string refusal(const typed_value& v, const std::string& unit)
{
    switch (v.kind) {
    case value_kind::size:
        return v.name + " must be a number from " +
               bound_text(points_in_unit(least_size_points, unit), true) + " to " +
               bound_text(points_in_unit(most_length_points, unit), false) + " " + unit + ".";
    case value_kind::position: {
        const std::string most = bound_text(points_in_unit(most_length_points, unit), false);
        return v.name + " must be a number from -" + most + " to " + most + " " + unit + ".";
    }
    case value_kind::text_size:
        return v.name + " must be a number from 0 to " + integer_text(static_cast<long long>(most_text_points)) +
               " points.";
    case value_kind::count:
        return v.name + " must be a whole number from 0 to " + integer_text(v.most) + ".";
    }
    return {};
}

bool within(const typed_value& v, double number, const std::string& unit)
{
    switch (v.kind) {
    case value_kind::size: {
        const double points = typed_length_points(number, unit);
        return points >= least_size_points && points <= most_length_points;
    }
    case value_kind::position:
        return std::fabs(typed_length_points(number, unit)) <= most_length_points;
    case value_kind::text_size:
        return number >= 0 && number <= most_text_points;
    case value_kind::count:
        // The floor comparison admits whole values however they are written, so "1e2" counts as
        // 100 while "2.5" is refused.
        return number >= 0 && number <= static_cast<double>(v.most) && number == std::floor(number);
    }
    return false;
}

} // namespace

std::optional<double> typed_number(std::string_view text)
{
    const std::string trimmed = trim_white(std::string(text));
    std::string_view t = trimmed;
    // from_chars accepts no leading plus sign, so it is taken off first.
    if (!t.empty() && t.front() == '+')
        t.remove_prefix(1);
    // No second sign, and no "inf" or "nan", which from_chars would take.
    if (t.empty() || !(std::isdigit(static_cast<unsigned char>(t.front())) || t.front() == '.' ||
                       (t.front() == '-' && t.size() > 1 &&
                        (std::isdigit(static_cast<unsigned char>(t[1])) || t[1] == '.'))))
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value, std::chars_format::general);
    // The end test refuses trailing text: "5 mm" stops after the 5. An overflow such as "1e999"
    // comes back as an error.
    if (error != std::errc() || end != t.data() + t.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string typed_value_message(const typed_value& value, const std::string& unit) { return refusal(value, unit); }

double typed_length_points(double length, const std::string& unit) { return unit_to_mm(length, unit) / 25.4 * 72; }

std::optional<std::string> typed_value_refusal(const std::vector<typed_value>& values, const std::string& unit)
{
    for (const typed_value& v : values) {
        // Without the flag an empty text goes on to typed_number, which gives nothing, and is
        // refused.
        if (v.empty_allowed && trim_white(v.text).empty())
            continue;
        const std::optional<double> number = typed_number(v.text);
        if (!number || !within(v, *number, unit))
            return refusal(v, unit);
    }
    return std::nullopt;
}

} // namespace qv
