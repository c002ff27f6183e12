#pragma once
// Lengths: the windows hold them in the user's unit (settings().pref_unit:
// "mm", "in" or "cm"), PDF content takes them in points, 72 to the inch.
#include <string>

namespace qv {

// x rounded to `places` decimals, halves away from zero.
double round_to(double x, int places);

// Point text of a length in the current unit, sign kept; "" for an unknown unit.
std::string unit_to_points_text(double length);
// Point text of the absolute length in points; "" for an unknown unit.
std::string unit_to_points_abs_text(double length);
// A length in points as the current unit, two decimals; 0 for an unknown unit.
double points_to_unit(double points);
// The same for a length in a given unit ("mm", "in", "cm"), for a window that
// keeps a unit of its own.
std::string unit_to_points_text(double length, const std::string& unit);
std::string unit_to_points_abs_text(double length, const std::string& unit);
// Point text of a length in millimetres, whatever the current unit.
std::string mm_to_points_text(double mm);
// Two-decimal point text of a length in millimetres, whatever the current unit.
std::string mm_to_points_fixed(double mm);

// An entry as typed ("5", "0.1in", "5 mm") as a two-decimal text in the
// current unit; "" for a bare unit name, "0" for an unknown unit ending.
std::string parse_length(const std::string& entry);
// The same in a given unit, for a window that keeps a unit of its own.
std::string parse_length(const std::string& entry, const std::string& unit);

// The same in a given unit, for engines that carry their window's unit.
double points_to_unit(double points, const std::string& unit);
// A length in millimetres in the given unit, and back, unrounded; 0 for an
// unknown unit.
double mm_to_unit(double mm, const std::string& unit);
double unit_to_mm(double length, const std::string& unit);

} // namespace qv
