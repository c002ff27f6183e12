#include "pdf/content.h"

#include <cmath>

#include "pdf/number_text.h"
#include "pdf/settings.h"
#include "pdf/toolkit.h"
#include "pdf/units.h"

namespace qv {
namespace {

// The value of pi these builders have always used; changing it would move marks.
constexpr double pi_approx = 3.14159;
// Bezier control distance of a quarter circle, per unit of radius.
constexpr double circle_factor = 0.5523;

double radians(double degrees) { return degrees / 180 * pi_approx; }
double four_decimals(double v) { return std::round(v * 10000) / 10000; }

std::string fixed2(double v) { return fixed_number_text(v, 2); }
std::string fixed3(double v) { return fixed_number_text(v, 3); }

// The fixed sizes of the marks, in millimetres, as point texts and their values.
struct mark_length {
    std::string text;
    double value;
    explicit mark_length(double mm) : text(mm_to_points_text(mm)), value(number_value(text)) {}
};

// The register target shared by both marks: the outer group's opening with the
// translation and optional turn, the stroked circle, and the two arms.
std::string register_target(double x, double y, double degrees, const mark_length& mm2, const mark_length& mm3,
                            const mark_length& mm4)
{
    std::string out = "q " + translate_matrix(x, y);
    if (degrees != 0)
        out += " " + rotation_matrix(degrees) + " ";
    out += "q 1 1 1 1 K .25 w " + circle_path(0, 0, mm3.value) + " s Q\r";
    out += "1 1 1 1 K .25 w -" + mm4.text + " 0 m " + mm4.text + " 0 l s\r";
    out += ".25 w 0 -" + mm2.text + " m 0 " + mm2.text + " l s\r";
    return out;
}

// One side of a colour bar: patches outwards from the first one at `start`,
// in six-colour cycles (full colours, then tints), until half the length is passed.
std::string color_patches(double start, double step_sign, double half_length, const mark_length& mm2,
                          const mark_length& mm4)
{
    static const char* const full[6] = {"1 0 0 0 k ", "0 1 0 0 k ", ".65 .57 .50 0 k ",
                                        "0 0 0 .7 k ", "0 0 1 0 k ", "0 0 0 1 k "};
    static const char* const tint[6] = {".5 0 0 0 k ", "0 .5 0 0 k ", ".27 .20 .18 0 k ",
                                        "0 0 0 .3 k ", "0 0 .5 0 k ", "0 0 0 .5 k "};
    const std::string square = " -" + mm2.text + " -" + mm2.text + " " + mm4.text + " " + mm4.text + " re f " +
                               translate_matrix(step_sign * mm4.value, 0) + "\r";
    std::string out;
    double position = start;
    for (int cycle = 1;; ++cycle) {
        for (int step = 0; step < 6; ++step) {
            out += (cycle % 2 ? full : tint)[step] + square;
            if (half_length < position)
                return out;
            position += mm4.value;
        }
        if (half_length < position)
            return out;
    }
}

} // namespace

double sin_degrees(double degrees) { return four_decimals(std::sin(radians(degrees))); }
double cos_degrees(double degrees) { return four_decimals(std::cos(radians(degrees))); }

std::string rotation_matrix(double degrees)
{
    const double c = cos_degrees(degrees);
    const double s = sin_degrees(degrees);
    return plain_number_text(c) + " " + plain_number_text(-s) + " " + plain_number_text(s) + " " +
           plain_number_text(c) + " 0 0 cm ";
}

std::string translate_matrix(double x, double y) { return "1 0 0 1 " + fixed2(x) + " " + fixed2(y) + " cm "; }

std::string placement_matrix(double width, double height, double degrees)
{
    if (degrees == 0)
        return {};
    if (degrees == 180)
        return "1 0 0 1 " + fixed3(width) + " " + fixed3(height) + " cm " + rotation_matrix(degrees);
    if (degrees == 90)
        return "1 0 0 1 0.000 " + fixed3(width) + " cm " + rotation_matrix(degrees);
    if (degrees == 270 || degrees == -90)
        return "1 0 0 1 " + fixed3(height) + " 0.000 cm " + rotation_matrix(degrees);
    return rotation_matrix(degrees);
}

std::string stroke_line_units(double x1, double y1, double x2, double y2)
{
    return stroke_line_units(x1, y1, x2, y2, settings().pref_unit);
}

std::string stroke_line_units(double x1, double y1, double x2, double y2, const std::string& unit)
{
    return unit_to_points_text(x1, unit) + " " + unit_to_points_text(y1, unit) + " m " +
           unit_to_points_text(x2, unit) + " " + unit_to_points_text(y2, unit) + " l s ";
}

std::string stroke_line(double x1, double y1, double x2, double y2)
{
    return plain_number_text(x1) + " " + plain_number_text(y1) + " m " + plain_number_text(x2) + " " +
           plain_number_text(y2) + " l s ";
}

std::string circle_path(double x, double y, double diameter)
{
    const double r = diameter / 2;
    const double k = r * circle_factor;
    const std::string D = fixed3(diameter) + " ";
    const std::string R = fixed3(r) + " ";
    const std::string P = fixed3(r + k) + " ";
    const std::string Q = fixed3(r - k) + " ";
    std::string out = "1 0 0 1 " + fixed3(x - r) + " " + fixed3(y - r) + " cm\r";
    out += "0 " + R + "m\r";
    out += "0 " + P + Q + D + R + D + "c\r";
    out += P + D + D + P + D + R + "c\r";
    out += D + Q + P + "0 " + R + "0 c\r";
    out += Q + "0 0 " + Q + "0 " + R + "c ";
    return out;
}

// The mark sizes are fixed in millimetres and converted directly, so the
// output never depends on the user's unit and the shared unit is never touched.
std::string register_mark(double x, double y, double degrees)
{
    const mark_length mm2(2), mm3(3), mm4(4), mm5(5);
    return register_target(x, y, degrees, mm2, mm3, mm4) + translate_matrix(mm5.value, 0) + "\r Q\r";
}

std::string color_bar(double x, double y, double degrees, double length)
{
    const mark_length mm2(2), mm3(3), mm4(4), mm7(7);
    const double half = length / 2;
    std::string out = register_target(x, y, degrees, mm2, mm3, mm4);
    out += "q " + translate_matrix(mm7.value, 0) + "\r";
    out += color_patches(mm7.value, 1, half, mm2, mm4);
    out += " Q\r";
    out += "q " + translate_matrix(-mm7.value, 0) + "\r";
    out += color_patches(mm7.value, -1, half, mm2, mm4);
    out += " Q\r";
    out += " Q\r";
    return out;
}

} // namespace qv
