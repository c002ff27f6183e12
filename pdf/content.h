#pragma once
// Content-stream text builders: each returns a piece of page-content text
// (operators and operands) for the caller to append. Angles are in degrees
// and turn clockwise; lengths are in points unless a name says otherwise.
// No builder adds "q"/"Q" around its output unless stated.
#include <string>

namespace qv {

// Sine and cosine of an angle in degrees (pi taken as 3.14159), rounded to four decimals.
double sin_degrees(double degrees);
double cos_degrees(double degrees);

// "c -s s c 0 0 cm " with c, s the rounded cosine and sine: turns clockwise.
std::string rotation_matrix(double degrees);

// "1 0 0 1 x y cm " with two decimals.
std::string translate_matrix(double x, double y);

// Turns content of width w and height h clockwise by 90, 180, 270 (or -90)
// degrees and moves it back into the positive quadrant; empty for 0, the bare
// rotation for any other angle.
std::string placement_matrix(double width, double height, double degrees);

// "x1 y1 m x2 y2 l s " with coordinates in the current unit converted to points.
std::string stroke_line_units(double x1, double y1, double x2, double y2);
// The same with coordinates in the given unit.
std::string stroke_line_units(double x1, double y1, double x2, double y2, const std::string& unit);

// "x1 y1 m x2 y2 l s " with coordinates in points, as plain numbers.
std::string stroke_line(double x1, double y1, double x2, double y2);

// A translation to the lower left corner of the circle's square and a
// circular path of four Bezier segments, lines separated by CR, not painted.
// Callers wrap it in "q" ... and paint it (" s Q" or " f Q").
std::string circle_path(double x, double y, double diameter);

// A register target (3 mm circle, 8 mm by 4 mm cross) centred on (x, y),
// turned by the angle, stroked in all four inks. Lines end with CR.
std::string register_mark(double x, double y, double degrees);

// A register target with rows of 4 mm colour patches running outwards on
// both sides, as far as `length` (in points) allows. Lines end with CR.
std::string color_bar(double x, double y, double degrees, double length);

} // namespace qv
