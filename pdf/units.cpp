/*
 * Converts lengths between millimetres, inches, centimetres and points, and turns typed entries
 * into two-decimal texts. A unit name is first resolved to an enum value, and a name that does not
 * resolve ends in an empty text or 0 instead of an error. Overloads without a unit read the
 * current preference at the time of the call and pass it on. Some conversions round to two
 * decimals for display while others keep full precision, so the choice of function matters when
 * results are calculated further.
 */
#include "pdf/units.h"

#include <cmath>
#include <optional>

#include "pdf/number_text.h"
#include "pdf/settings.h"
#include "pdf/text_utils.h"
#include "pdf/toolkit.h"

namespace qv {
namespace {

enum class unit { mm, in, cm };

// Case is ignored but blanks are not removed, so "MM" resolves and " mm" does not; callers trim
// where blanks may occur.
std::optional<unit> unit_named(const std::string& name)
{
    const std::string u = ascii_lower(name);
    if (u == "mm")
        return unit::mm;
    if (u == "in")
        return unit::in;
    if (u == "cm")
        return unit::cm;
    return std::nullopt;
}

// Length in the unit to points, unrounded; the order of the operations is
// kept as written since it decides the last bits.
std::optional<double> to_points(double x, const std::string& unit_name)
{
    const auto u = unit_named(unit_name);
    if (!u)
        return std::nullopt;
    switch (*u) {
    case unit::in: return x * 72;
    case unit::mm: return x / 25.4 * 72;
    case unit::cm: return x / 2.54 * 72;
    }
    return std::nullopt;
}

std::string trim_blanks(const std::string& text)
{
    const auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return {};
    const auto end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

} // namespace

// Scales, rounds to a whole number and scales back: 0.125 to 2 places becomes 12.5, then 13, then
// 0.13, and -0.125 becomes -0.13. Zero or negative places round to whole numbers, as the loop does
// not run.
double round_to(double x, int places)
{
    double power = 1;
    for (int i = 0; i < places; ++i)
        power *= 10;
    return std::round(x * power) / power;
}

std::string unit_to_points_text(double length) { return unit_to_points_text(length, settings().pref_unit); }

std::string unit_to_points_abs_text(double length) { return unit_to_points_abs_text(length, settings().pref_unit); }

double points_to_unit(double points) { return points_to_unit(points, settings().pref_unit); }

std::string unit_to_points_text(double length, const std::string& unit)
{
    const auto points = to_points(length, unit);
    return points ? plain_number_text(round_to(*points, 2)) : std::string{};
}

std::string unit_to_points_abs_text(double length, const std::string& unit)
{
    const auto points = to_points(length, unit);
    return points ? plain_number_text(std::fabs(round_to(*points, 2))) : std::string{};
}

// Kept unrounded because bounds are derived from it; rounding here would come before the caller's
// own rounding up or down.
double mm_to_unit(double mm, const std::string& unit_name)
{
    const auto u = unit_named(unit_name);
    if (!u)
        return 0;
    switch (*u) {
    case unit::in: return mm / 25.4;
    case unit::mm: return mm;
    case unit::cm: return mm / 10;
    }
    return 0;
}

double unit_to_mm(double length, const std::string& unit_name)
{
    const auto u = unit_named(unit_name);
    if (!u)
        return 0;
    switch (*u) {
    case unit::in: return length * 25.4;
    case unit::mm: return length;
    case unit::cm: return length * 10;
    }
    return 0;
}

// The rounding means a round trip is not exact: 100 points become 35.28 mm, and 35.28 mm convert
// back to 100.01 points.
double points_to_unit(double points, const std::string& unit_name)
{
    const auto u = unit_named(unit_name);
    if (!u)
        return 0;
    switch (*u) {
    case unit::in: return round_to(points / 72, 2);
    case unit::mm: return round_to(points / 72 * 25.4, 2);
    case unit::cm: return round_to(points / 72 * 2.54, 2);
    }
    return 0;
}

std::string mm_to_points_text(double mm) { return plain_number_text(round_to(mm / 25.4 * 72, 2)); }

std::string mm_to_points_fixed(double mm) { return fixed_number_text(mm / 25.4 * 72, 2); }

std::string parse_length(const std::string& entry) { return parse_length(entry, settings().pref_unit); }

std::string parse_length(const std::string& entry, const std::string& unit)
{
    // An entry ending in a digit has no unit ending, so it is read as already being in the target
    // unit: "5" gives "5.00". This comes before the target is looked up, so the unit name plays no
    // part.
    if (!entry.empty() && entry.back() >= '0' && entry.back() <= '9')
        return fixed_number_text(number_value(entry), 2);
    // Has to precede the ending test below, where "mm" would pass as a unit with an empty number
    // before it and give "0.00".
    if (unit_named(trim_blanks(entry)))
        return {};
    const auto target = unit_named(unit);
    if (!target)
        return {};
    // The length test keeps size() - 2 from wrapping around on an entry shorter than two
    // characters.
    const auto typed = entry.size() >= 2 ? unit_named(entry.substr(entry.size() - 2)) : std::nullopt;
    if (!typed)
        return "0";
    const double n = number_value(trim_blanks(entry.substr(0, entry.size() - 2)));
    double value = n;
    // Converts straight from the typed unit to the target, leaving n alone when they are the same:
    // "0.1in" with a millimetre target is 0.1 * 25.4, giving "2.54".
    switch (*target) {
    case unit::mm:
        value = *typed == unit::in ? n * 25.4 : *typed == unit::cm ? n * 10 : n;
        break;
    case unit::in:
        value = *typed == unit::mm ? n / 25.4 : *typed == unit::cm ? n / 2.54 : n;
        break;
    case unit::cm:
        value = *typed == unit::mm ? n / 10 : *typed == unit::in ? n * 2.54 : n;
        break;
    }
    return fixed_number_text(value, 2);
}

} // namespace qv
