/*
 * Writes shapes as path text followed by a paint step. Each painted shape passes its colours and a
 * gradient_place, in the coordinates in force after its path, to shape_paint_step; kinds with a
 * save of their own go there through close_own_save. Under the clip mask the path is left open, so
 * the caller must finish it and restore any save. A typed path is cut by read_free_path, checked
 * by is_path_text and written by free_path_text. gradient_objects makes the shading and functions
 * that a gradient's paint step relies on, after check_gradient_stops has accepted the stops.
 */
#include "pdf/shape_content.h"

#include <algorithm>
#include <array>

#include "pdf/cmyk.h"
#include "pdf/number_text.h"
#include "pdf/toolkit.h"
#include "pdf/units.h"

namespace qv {
namespace {

constexpr char cr = '\r';

std::string num(double value) { return rounded_number_text(value); }

std::string translation(double u, double v) { return "1 0 0 1 " + num(u) + " " + num(v) + " cm"; }

// The points joined by blanks, then a blank and the operator, then CR.
std::string path_line(std::initializer_list<double> numbers, const char* op)
{
    std::string line;
    for (double n : numbers)
        line += num(n) + " ";
    return line + op + cr;
}

// The paint step of a kind that wraps its path in a save of its own: under
// the clip mask nothing (the save stays open), else the paint and " Q".
std::string close_own_save(const shape_paint& paint, const gradient_place& place)
{
    if (paint.clip)
        return {};
    return shape_paint_step(paint, place) + " Q" + cr;
}

} // namespace

// ---------------------------------------------------------------------------
// Typed numbers

bool is_plain_number(const std::string& text)
{
    std::size_t i = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
    bool digit = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // Without a digit there is no number: "", "-" and "." fail, while "5." and ".5" pass.
    return digit;
}

// ---------------------------------------------------------------------------
// The paint step

bool paints_gradient(const shape_paint& paint)
{
    // The clip mask wins over a gradient, and a single stop is no gradient.
    if (paint.clip || paint.stops < 2)
        return false;
    if (!paint.linear)
        return true;
    // The angle is compared as it is, not reduced to one turn, so 360 or -90 paints nothing.
    return paint.angle == 0 || paint.angle == 90 || paint.angle == 180 || paint.angle == 270;
}

std::string shape_paint_step(const shape_paint& paint, const gradient_place& place)
{
    if (paint.clip)
        return {};
    if (!paints_gradient(paint)) {
        // A gradient of an angle that paints nothing leaves the path unpainted too.
        if (paint.stops >= 2)
            return " n";
        const bool stroke = !paint.stroke_op.empty();
        const bool fill = !paint.fill_op.empty();
        // The operators b and s close the path before stroking, so a shape's path needs no h of
        // its own for its outline to be complete.
        return stroke && fill ? " b" : stroke ? " s" : fill ? " f" : " n";
    }
    // sh fills the whole clip region, so the path becomes the clip first, and n ends it without
    // paint. The matrix follows the path, which therefore keeps its own coordinates. Clip and
    // matrix last until the Q that the shape writes.
    std::string line = std::string(1, cr) + "W n ";
    if (!paint.linear) {
        // The shading's outer circle has radius 1, so scaling by the radius gives it its size in
        // points.
        line += place.radial_origin + paint.radius + " 0 0 " + paint.radius + " 0 0 cm";
    } else {
        // Each matrix lays the shading's axis from (0, 0) to (1, 0) across the box, measured from
        // its lower left corner: 0 runs left to right, 90 upwards, 180 right to left, and the last
        // branch, 270, downwards. With w 100 and h 40, angle 0 gives "100 0 0 -100 0 20", which
        // takes the axis from (0, 20) to (100, 20).
        const double w = place.width;
        const double h = place.height;
        line += place.linear_origin;
        if (paint.angle == 0)
            line += " " + num(w) + " 0 0 " + num(-w) + " 0 " + num(h / 2);
        else if (paint.angle == 90)
            line += "  0 " + num(h) + " " + num(h) + " 0 " + num(w / 2) + " 0";
        else if (paint.angle == 180)
            line += " " + num(-w) + " 0 0 " + num(-w) + " " + num(w) + " 0";
        else
            line += "  0 " + num(-h) + " " + num(-(w / 2)) + " 0 " + num(w / 2) + " " + num(h);
        line += " cm";
    }
    return line + " BX /Shqiv sh EX";
}

// ---------------------------------------------------------------------------
// Shapes

std::string line_text(double x1, double y1, double x2, double y2)
{
    return num(x1) + " " + num(y1) + " m " + num(x2) + " " + num(y2) + " l S" + cr;
}

std::string plain_box_text(double x, double y, double w, double h, const shape_paint& paint)
{
    // The re operator takes the lower left corner: a 20 by 10 box centred on (50, 50) starts at
    // (40, 45).
    const double left = x - w / 2;
    const double bottom = y - h / 2;
    const std::string path = num(left) + " " + num(bottom) + " " + num(w) + " " + num(h) + " re ";
    if (paint.clip)
        return path;
    const gradient_place place{"1 0 0 1 " + num(left) + " " + num(bottom) + " cm",
                               "1 0 0 1 " + num(x) + " " + num(y) + " cm ", w, h};
    // The save opens before the path, because no q may stand between a path and its W; the Q then
    // undoes both clip and matrix.
    if (paints_gradient(paint))
        return "q " + path + shape_paint_step(paint, place) + " Q" + cr;
    return path + shape_paint_step(paint, place) + cr;
}

std::string rounded_box_path(double x, double y, double w, double h, double r, double k, const shape_paint& paint)
{
    // The origin moves to the centre first, so the path uses half sizes with signs. It starts low
    // on the left edge and runs clockwise, and the last curve ends at the starting point. Under
    // the clip mask this move stays in force with the open save.
    const double a = w / 2;
    const double b = h / 2;
    std::string text = "q " + translation(x, y) + cr;
    text += path_line({-a, -b + r}, "m");
    text += path_line({-a, b - r}, "l");
    text += path_line({-a, b - r + k, -a + r - k, b, -a + r, b}, "c");
    text += path_line({a - r, b}, "l");
    text += path_line({a - r + k, b, a, b - r + k, a, b - r}, "c");
    text += path_line({a, -b + r}, "l");
    text += path_line({a, -b + r - k, a - r + k, -b, a - r, -b}, "c");
    text += path_line({-a + r, -b}, "l");
    text += path_line({-a + r - k, -b, -a, -b + r - k, -a, -b + r}, "c");
    // The origin is at the centre here: the linear one steps back to the lower left corner, while
    // the radial one steps there and back and so ends at the centre.
    return text + close_own_save(paint, {translation(-a, -b), translation(-a, -b) + " " + translation(a, b) + " ", w, h});
}

namespace {
// These names must match those draw_circle compares with; a name known only here would pass
// is_circle_part and draw no outline.
const char* const circle_parts[] = {"Full",     "Top",       "Right",    "Bottom",      "Left",
                                    "Top Right", "Top Left", "Bottom Left", "Bottom Right"};
} // namespace

bool is_circle_part(const std::string& part)
{
    return std::any_of(std::begin(circle_parts), std::end(circle_parts),
                       [&](const char* name) { return equals_ignoring_case(part, name); });
}

std::string draw_circle(double cx, double cy, double w, double h, const std::string& part)
{
    // The handle length, as a share of the radius, with which one cubic curve comes close to a
    // quarter circle. A width of 100 gives a half width of 50 and a handle of 27.596.
    constexpr double curve = 0.551915024494;
    // Each number with three decimals and a blank; a negated one is the text
    // of the negation, so it never carries two signs.
    const auto n3 = [](double v) { return fixed_number_text(v, 3) + " "; };
    const double ha = w / 2;
    const double hb = h / 2;
    const std::string RX = n3(ha), KX = n3(ha * curve), RY = n3(hb), KY = n3(hb * curve);
    const std::string mRX = n3(-ha), mKX = n3(-(ha * curve)), mRY = n3(-hb), mKY = n3(-(hb * curve));
    const std::string Z = "0 ";
    // The four quarters run counterclockwise from the rightmost point, each starting where the one
    // before ends: right, top, left, bottom and back to the right. A part must therefore first
    // move to the start of its first quarter.
    const std::string right_top = RX + KY + KX + RY + Z + RY + "c";
    const std::string top_left = mKX + RY + mRX + KY + mRX + Z + "c";
    const std::string left_bottom = mRX + mKY + mKX + mRY + Z + mRY + "c";
    const std::string bottom_right = KX + mRY + RX + mKY + RX + Z + "c";

    std::vector<std::string> lines;
    // The full outline ends where it began. A half starts at one end of its diameter and h draws
    // that diameter; a quarter goes from the centre to the start of its arc, and h leads back to
    // the centre.
    if (equals_ignoring_case(part, "Full"))
        lines = {RX + Z + "m", right_top, top_left, left_bottom, bottom_right};
    else if (equals_ignoring_case(part, "Top"))
        lines = {RX + Z + "m", right_top, top_left + " h"};
    else if (equals_ignoring_case(part, "Right"))
        lines = {Z + mRY + "m", bottom_right, right_top + " h"};
    else if (equals_ignoring_case(part, "Bottom"))
        lines = {mRX + Z + "m", left_bottom, bottom_right + " h"};
    else if (equals_ignoring_case(part, "Left"))
        lines = {Z + RY + "m", top_left, left_bottom + " h"};
    else if (equals_ignoring_case(part, "Top Right"))
        lines = {"0 0 m " + RX + Z + " l ", right_top + " h"};
    else if (equals_ignoring_case(part, "Top Left"))
        lines = {" 0 0 m " + Z + RY + "l ", top_left + " h"};
    else if (equals_ignoring_case(part, "Bottom Left"))
        lines = {"0 0 m " + mRX + Z + " l ", left_bottom + " h"};
    else if (equals_ignoring_case(part, "Bottom Right"))
        lines = {"0 0 m " + Z + mRY + " l ", bottom_right + " h"};

    // The move is written without a save, so it shifts all that follows until the caller restores;
    // ellipse_text puts its q ahead of it.
    std::string text = std::string(1, cr) + "1 0 0 1 " + fixed_number_text(cx, 3) + " " + fixed_number_text(cy, 3) +
                       " cm" + cr;
    for (const auto& line : lines)
        text += line + cr;
    return text;
}

std::string ellipse_text(double x, double y, double w, double h, const std::string& part, const shape_paint& paint)
{
    const double a = w / 2;
    const double b = h / 2;
    // The radial origin is empty because the outline has already moved to the centre. The linear
    // box is that of the whole ellipse, also when only a half or quarter is drawn.
    return "q " + draw_circle(x, y, w, h, part) + cr + close_own_save(paint, {translation(-a, -b), "", w, h});
}

std::string triangle_path(double x, double y, double w, double h, const shape_paint& paint)
{
    // Unlike the rounded box, this path moves no origin, so both gradient origins are absolute.
    // The radial one lies a tenth of the height below the middle of the box: with y 50 and h 100
    // it is at 40.
    const double a = w / 2;
    const double b = h / 2;
    const std::string first = num(x - a) + " " + num(y - b);
    const std::string text = "q " + first + " m " + num(x + a) + " " + num(y - b) + " l " + num(x) + " " +
                             num(y + b) + " l " + first + " l" + cr;
    return text + close_own_save(paint, {translation(x - a, y - b), translation(x, y - h * 0.1) + " ", w, h});
}

free_path read_free_path(const std::string& typed)
{
    // Line ends of any kind, then "|", cut the lines.
    std::string text;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        if (typed[i] == '\r' || typed[i] == '\n') {
            // A CR LF pair makes one cut, not two; otherwise the path on the second line would be
            // taken for an empty line.
            if (typed[i] == '\r' && i + 1 < typed.size() && typed[i + 1] == '\n')
                ++i;
            text += '|';
        } else {
            text += typed[i];
        }
    }
    // Millimetre groups become points; a group without its ")" stays as typed.
    std::string converted;
    std::size_t at = 0;
    for (;;) {
        // The search runs on the rest of the text, so the position found counts from `at`.
        const std::size_t group = find_ignoring_case(std::string_view(text).substr(at), "mm(");
        const std::size_t close = group == std::string::npos ? group : text.find(')', at + group + 3);
        // Covers both no further group and a group without its end: the rest is copied as typed
        // and the loop stops.
        if (close == std::string::npos) {
            converted += text.substr(at);
            break;
        }
        converted += text.substr(at, group);
        converted += mm_to_points_text(number_value(text.substr(at + group + 3, close - (at + group + 3))));
        at = close + 1;
    }

    free_path shape;
    const std::size_t bar = converted.find('|');
    const std::string placement = converted.substr(0, bar);
    // Only the second line is the path; later lines are dropped. Without a second bar the length
    // comes out huge, and substr cuts it at the end of the text.
    if (bar != std::string::npos)
        shape.path = converted.substr(bar + 1, converted.find('|', bar + 1) - (bar + 1));
    std::array<double, 4> values{};
    std::size_t from = 0;
    for (double& value : values) {
        if (from > placement.size())
            break;
        const std::size_t comma = placement.find(',', from);
        value = number_value(placement.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        // One past the end marks that no number is left, so the remaining values keep 0: "10,20"
        // sets the centre and leaves width and height 0.
        from = comma == std::string::npos ? placement.size() + 1 : comma + 1;
    }
    shape.cx = values[0];
    shape.cy = values[1];
    shape.width = values[2];
    shape.height = values[3];
    return shape;
}

bool is_path_text(const std::string& path)
{
    // Letter case counts, so "M" is refused. The number is how many operands must stand before the
    // operator.
    static const std::pair<const char*, int> operators[] = {{"m", 2}, {"l", 2}, {"c", 6}, {"v", 4},
                                                            {"y", 4}, {"h", 0}, {"re", 4}};
    int operands = 0;
    bool started = false;
    std::string token;
    std::size_t at = 0;
    while (at <= path.size()) {
        // A blank is supplied past the end, so that the last token is handled like the others.
        const char c = at < path.size() ? path[at] : ' ';
        ++at;
        if (c != ' ' && c != '\t') {
            token += c;
            continue;
        }
        if (token.empty())
            continue;
        if (is_plain_number(token)) {
            ++operands;
        } else {
            const auto op = std::find_if(std::begin(operators), std::end(operators),
                                         [&](const auto& o) { return token == o.first; });
            // Operands are counted from the operator before, so "0 0 m 10 0 l h" passes, while "0
            // 0 m 10 0 20 0 l" fails with four where l takes two.
            if (op == std::end(operators) || operands != op->second)
                return false;
            if (!started && token != "m" && token != "re")
                return false;
            started = true;
            operands = 0;
        }
        token.clear();
    }
    // Refuses an empty path and one that ends in numbers without an operator.
    return started && operands == 0;
}

std::string free_path_text(const free_path& shape, const shape_paint& paint)
{
    // The path keeps its typed coordinates and is written as it stands, so is_path_text has to be
    // asked beforehand. The centre and size only place a gradient.
    const double a = shape.width / 2;
    const double b = shape.height / 2;
    return "q " + shape.path + cr +
           close_own_save(paint, {translation(shape.cx - a, shape.cy - b), translation(shape.cx, shape.cy) + " ",
                                  shape.width, shape.height});
}

// ---------------------------------------------------------------------------
// Gradient shadings

gradient_error check_gradient_stops(const std::vector<gradient_stop>& stops)
{
    // Colours are checked for all stops, first and last included, and before the locations, so a
    // colour error is the one reported when both are wrong.
    for (const auto& stop : stops) {
        const auto colour = parse_cmyk(stop.colour);
        if (!colour)
            return gradient_error::bad_colour;
        if (colour->none)
            return gradient_error::none_colour;
    }
    double previous = 0;
    // Written as i + 1 < size because size() - 1 would wrap round for an empty list.
    for (std::size_t i = 1; i + 1 < stops.size(); ++i) {
        const std::string& location = stops[i].location;
        // gradient_objects copies this text into /Bounds as typed, so it must itself be a number
        // that PDF accepts.
        if (!is_plain_number(location))
            return gradient_error::bad_location;
        const double value = number_value(location);
        // A stitching function needs bounds that rise strictly inside its domain: 0.3 followed by
        // 0.3 is refused, and so are 0 and 1.
        if (value <= previous || value >= 1)
            return gradient_error::bad_location;
        previous = value;
    }
    return gradient_error::none;
}

gradient_result gradient_objects(const std::vector<gradient_stop>& stops, bool linear, long first)
{
    gradient_result result;
    result.error = check_gradient_stops(stops);
    // Fewer than two stops give no objects and no error, unless the colour of a lone stop is
    // itself refused.
    if (result.error != gradient_error::none || stops.size() < 2)
        return result;
    // The objects are added in rising order of number. With three stops and `first` 10 they are
    // the shading 10, the stitching function 11 and the blends 12 and 13.
    auto object = [&](long n, const std::string& dictionary) {
        result.objects.push_back(integer_text(n) + " 0 obj" + cr + dictionary + cr + "endobj");
    };
    const std::string function = integer_text(first + 1) + " 0 R";
    if (linear)
        object(first, "<</ColorSpace /DeviceCMYK/AntiAlias false/Coords[0.0 0.0 1.0 0.0]/Function " + function +
                          "/Extend[true true]/Domain[0.0 1.0]/ShadingType 2>>");
    else
        object(first, "<</ColorSpace /DeviceCMYK/AntiAlias false/Coords[0.0 0.0 0.0 0.0  0.0 1.0]/Function " +
                          function + "/Extend[true true]/Domain[0.0 1.0]/ShadingType 3>>");

    const std::size_t pairs = stops.size() - 1;
    // Encode maps each stretch between two bounds back to 0 to 1, the domain of its blend. Two
    // stops leave /Bounds empty, as a single blend covers the whole domain.
    std::string stitching = "<</FunctionType 3/Encode[";
    for (std::size_t i = 0; i < pairs; ++i)
        stitching += " 0.0 1.0";
    stitching += " ] /Domain[0.0 1.0]/Functions[";
    for (std::size_t i = 1; i <= pairs; ++i)
        stitching += " " + integer_text(first + 1 + static_cast<long>(i)) + " 0 R";
    stitching += " ]/Bounds[";
    // Only the inner stops bound the blends; the ends of the domain are 0 and 1.
    for (std::size_t i = 1; i < pairs; ++i)
        stitching += " " + stops[i].location;
    object(first + 1, stitching + " ]>>");

    // Blend i runs from stop i - 1 to stop i. Taking the parsed colours without a test relies on
    // the check at the start, which returned early if one did not parse.
    for (std::size_t i = 1; i <= pairs; ++i)
        object(first + 1 + static_cast<long>(i), "<</C0[" + cmyk_numbers_text(*parse_cmyk(stops[i - 1].colour)) +
                                                      "]/C1[" + cmyk_numbers_text(*parse_cmyk(stops[i].colour)) +
                                                      "]/FunctionType 2/N 1.0/Domain[0.0 1.0]>>");
    return result;
}

} // namespace qv
