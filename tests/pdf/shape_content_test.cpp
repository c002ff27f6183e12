// Shape content text: the line, the plain box and the paint step that every
// kind shares, and the gradient shading objects of the shapes and
// variable-data tools.
#include <gtest/gtest.h>

#include <cmath>

#include "pdf/number_text.h"
#include "pdf/shape_content.h"
#include "pdf/toolkit.h"

namespace {

// ---------------------------------------------------------------------------
// The plain box centred on (200, 300), 100 by 50 points, through every paint

struct box_case {
    const char* what;
    qv::shape_paint paint;
    // The one dimension a case varies, as the height stays 50. The left edge is 200 - width / 2,
    // so a width of -20 starts at 210 and runs back to 190.
    double width;
    const char* expected;
};
void PrintTo(const box_case& c, std::ostream* out) { *out << c.what; }

// An empty string means that the stroke or the fill is absent; with both empty the path ends in
// "n". The gradient fields keep their defaults, which paint by these two colours.
qv::shape_paint colours(const char* stroke, const char* fill)
{
    qv::shape_paint p;
    p.stroke_op = stroke;
    p.fill_op = fill;
    return p;
}

// Both colours are set on purpose: a case then shows that the shading replaces them, and that they
// come back ("b") once the stops drop to one. Two is the smallest count that makes a shading. The
// radius is text and matters to the radial form only.
qv::shape_paint gradient(bool linear, double angle, const char* radius = "")
{
    qv::shape_paint p = colours("0 0 0 1 K", "0 1 1 0 k");
    p.stops = 2;
    p.linear = linear;
    p.angle = angle;
    p.radius = radius;
    return p;
}

// Keeps the gradient's two stops, so the cases also show that the clip mask outranks a gradient:
// the text ends after the path, with no shading and no Q.
qv::shape_paint clipped()
{
    qv::shape_paint p = gradient(true, 0);
    p.clip = true;
    return p;
}

// The instantiation prefix names this suite Paint/ShapesOutput, so the plain tests below can use
// ShapesOutput without mixing two fixtures in one suite, which googletest rejects.
class ShapesOutput : public testing::TestWithParam<box_case> {};

// The whole text is compared, so each blank and carriage return counts, the doubled blanks
// included.
TEST_P(ShapesOutput, PathThenOnePaintAndNothingBetween)
{
    const auto& c = GetParam();
    EXPECT_EQ(qv::plain_box_text(200, 300, c.width, 50, c.paint), c.expected);
}

// The shading runs from (0, 0) to (1, 0) in its own space, and the last matrix lays that line
// across the box. At 0 degrees "100 0 0 -100 0 25" takes it from (0, 25) to (100, 25), left to
// right at half height; at 90 "0 50 50 0 50 0" takes it from (50, 0) to (50, 50), bottom to top.
// Both are counted from the lower left corner (150, 275) set by the matrix before it.
const box_case box_cases[] = {
    {"stroke only closes and strokes", colours("0 0 0 1 K", ""), 100, "150 275 100 50 re  s\r"},
    {"fill only fills", colours("", "0 0 0 1 k"), 100, "150 275 100 50 re  f\r"},
    {"stroke and fill", colours("0 0 0 1 K", "0 0 0 1 k"), 100, "150 275 100 50 re  b\r"},
    {"no colour ends the path unpainted", colours("", ""), 100, "150 275 100 50 re  n\r"},
    {"one stop paints by the colours", [] { auto p = gradient(true, 0); p.stops = 1; return p; }(), 100,
     "150 275 100 50 re  b\r"},
    {"clip mask leaves the path open for W n", clipped(), 100, "150 275 100 50 re "},
    {"linear 0: left to right; the gradient's save is the box's own", gradient(true, 0), 100,
     "q 150 275 100 50 re \rW n 1 0 0 1 150 275 cm 100 0 0 -100 0 25 cm BX /Shqiv sh EX Q\r"},
    {"linear 90: two blanks before the matrix", gradient(true, 90), 100,
     "q 150 275 100 50 re \rW n 1 0 0 1 150 275 cm  0 50 50 0 50 0 cm BX /Shqiv sh EX Q\r"},
    {"linear 180", gradient(true, 180), 100,
     "q 150 275 100 50 re \rW n 1 0 0 1 150 275 cm -100 0 0 -100 100 0 cm BX /Shqiv sh EX Q\r"},
    {"linear 270", gradient(true, 270), 100,
     "q 150 275 100 50 re \rW n 1 0 0 1 150 275 cm  0 -50 -50 0 50 50 cm BX /Shqiv sh EX Q\r"},
    {"linear at an angle that paints nothing", gradient(true, 45), 100, "150 275 100 50 re  n\r"},
    {"radial from the centre", gradient(false, 0, "10"), 100,
     "q 150 275 100 50 re \rW n 1 0 0 1 200 300 cm 10 0 0 10 0 0 cm BX /Shqiv sh EX Q\r"},
    {"negative width: one sign per entry at 0", gradient(true, 0), -20,
     "q 210 275 -20 50 re \rW n 1 0 0 1 210 275 cm -20 0 0 20 0 25 cm BX /Shqiv sh EX Q\r"},
    {"negative width at 180", gradient(true, 180), -20,
     "q 210 275 -20 50 re \rW n 1 0 0 1 210 275 cm 20 0 0 20 -20 0 cm BX /Shqiv sh EX Q\r"},
};
INSTANTIATE_TEST_SUITE_P(Paint, ShapesOutput, testing::ValuesIn(box_cases));

TEST(ShapesOutput, LineIsStrokedOpenWithFifteenDigits)
{
    EXPECT_EQ(qv::line_text(100, 200, 300, 200), "100 200 m 300 200 l S\r");
    // The difference has no exact binary form; fifteen digits round its remainder away and leave
    // 566.926. Negative zero must come out as "0", without its sign.
    EXPECT_EQ(qv::line_text(0, 0, 595.276 - 28.35, -0.0), "0 0 m 566.926 0 l S\r");
}

TEST(ShapesOutput, PlainNumbersOnly)
{
    // A sign, leading zeros and a point with digits on only one side of it are all accepted.
    for (const char* plain : {"0", "0.25", ".5", "5.", "-2", "+1", "007"})
        EXPECT_TRUE(qv::is_plain_number(plain)) << plain;
    // The whole text must be one number: blanks around it, an exponent, a decimal comma or
    // operators after the number all refuse it.
    for (const char* other : {"", "-", ".", "1e3", "1.2.3", " 1", "1 ", "0.25 w 1 0 0 RG", "nan", "1,5"})
        EXPECT_FALSE(qv::is_plain_number(other)) << other;

}

// ---------------------------------------------------------------------------
// Gradient objects

std::vector<qv::gradient_stop> stops(std::initializer_list<std::pair<const char*, const char*>> list)
{
    // The texts are stored as typed, with no check here, so that the cases can pass bad colours
    // and locations on to the code under test.
    std::vector<qv::gradient_stop> out;
    for (const auto& [colour, location] : list)
        out.push_back({colour, location});
    return out;
}

TEST(ShapesMore, GradientObjectsOfThreeStops)
{
    // Numbering starts at the given 20: the shading, then the function that joins the pieces, then
    // one function for each pair of neighbouring stops. Three stops make two pairs, hence objects
    // 20 to 23. The location "0.50" keeps its typed form in /Bounds.
    const auto result =
        qv::gradient_objects(stops({{"0 0 0 1", ""}, {"1 0 0 0", "0.50"}, {"0 1 0 0", ""}}), true, 20);
    ASSERT_EQ(result.error, qv::gradient_error::none);
    const std::vector<std::string> expected = {
        "20 0 obj\r<</ColorSpace /DeviceCMYK/AntiAlias false/Coords[0.0 0.0 1.0 0.0]/Function 21 0 R"
        "/Extend[true true]/Domain[0.0 1.0]/ShadingType 2>>\rendobj",
        "21 0 obj\r<</FunctionType 3/Encode[ 0.0 1.0 0.0 1.0 ] /Domain[0.0 1.0]/Functions[ 22 0 R 23 0 R ]"
        "/Bounds[ 0.50 ]>>\rendobj",
        "22 0 obj\r<</C0[0 0 0 1]/C1[1 0 0 0]/FunctionType 2/N 1.0/Domain[0.0 1.0]>>\rendobj",
        "23 0 obj\r<</C0[1 0 0 0]/C1[0 1 0 0]/FunctionType 2/N 1.0/Domain[0.0 1.0]>>\rendobj",
    };
    EXPECT_EQ(result.objects, expected);
}

// n stops give n + 1 objects: the shading, the joining function and n - 1 pieces. /Bounds takes
// the n - 2 inner locations, so with two stops it is empty and the 0.1 and 0.9 appear nowhere.
TEST(ShapesMore, GradientBoundsAreTheInnerLocationsOnly)
{
    const auto two = qv::gradient_objects(stops({{"0 0 0 1", "0.1"}, {"1 0 0 0", "0.9"}}), false, 20);
    // Has to stop the test on a wrong count, since the lines below index into the list.
    ASSERT_EQ(two.objects.size(), 3u);
    EXPECT_NE(two.objects[0].find("/Coords[0.0 0.0 0.0 0.0  0.0 1.0]/Function 21 0 R"), std::string::npos);
    EXPECT_NE(two.objects[0].find("/ShadingType 3>>"), std::string::npos);
    EXPECT_EQ(two.objects[1],
              "21 0 obj\r<</FunctionType 3/Encode[ 0.0 1.0 ] /Domain[0.0 1.0]/Functions[ 22 0 R ]/Bounds[ ]>>\rendobj");

    // Started at 51, the shading is 51, the joining function 52 and the three pieces 53 to 55, so
    // the last object is number 55.
    const auto four = qv::gradient_objects(
        stops({{"0 0 0 1", "0"}, {"1 0 0 0", "0.33"}, {"0 1 0 0", "0.67"}, {"0 0 1 0", "1"}}), true, 51);
    ASSERT_EQ(four.objects.size(), 5u);
    EXPECT_NE(four.objects[1].find("/Functions[ 53 0 R 54 0 R 55 0 R ]/Bounds[ 0.33 0.67 ]>>"), std::string::npos);
    EXPECT_EQ(four.objects[4].substr(0, 9), "55 0 obj\r");

    // Fewer than two stops make no shading.
    EXPECT_TRUE(qv::gradient_objects(stops({{"0 0 0 1", ""}}), true, 20).objects.empty());
    EXPECT_TRUE(qv::gradient_objects({}, true, 20).objects.empty());
}

struct stops_case {
    const char* what;
    std::vector<qv::gradient_stop> stops;
    // Expected from the check alone and from the building of the objects, which must agree.
    qv::gradient_error expected;
};
void PrintTo(const stops_case& c, std::ostream* out) { *out << c.what; }

class ShapesMore : public testing::TestWithParam<stops_case> {};

// Accepted locations go into the objects as typed, so a text such as "0.5]>>" would end the
// /Bounds array early. An error therefore has to leave the object list empty, not partly filled.
TEST_P(ShapesMore, OnlyNumbersReachTheObjects)
{
    const auto& c = GetParam();
    EXPECT_EQ(qv::check_gradient_stops(c.stops), c.expected);
    const auto result = qv::gradient_objects(c.stops, true, 20);
    EXPECT_EQ(result.error, c.expected);
    if (c.expected != qv::gradient_error::none) {
        EXPECT_TRUE(result.objects.empty());
    }
}

// A colour needs exactly four numbers, and "None" has an error of its own. Inner locations must
// lie strictly between 0 and 1 and rise strictly by value, so "0.5" followed by "0.50" fails
// although the texts differ. The first and last locations may hold anything, as "x" and "50" show.
const stops_case stops_cases[] = {
    {"end locations are not read", stops({{"0 0 0 1", "x"}, {"1 0 0 0", ".5"}, {"0 1 0 0", "50"}}),
     qv::gradient_error::none},
    {"a lone stop is checked too", stops({{"None", ""}}), qv::gradient_error::none_colour},
    {"None in any case", stops({{"0 0 0 1", ""}, {"none", ""}}), qv::gradient_error::none_colour},
    {"three numbers", stops({{"0 0 0 1", ""}, {"1 0 0", ""}}), qv::gradient_error::bad_colour},
    {"an operator after the colour", stops({{"0 0 0 1] >> endobj", ""}, {"1 0 0 0", ""}}),
     qv::gradient_error::bad_colour},
    {"an inner stop without a location", stops({{"0 0 0 1", ""}, {"1 0 0 0", ""}, {"0 1 0 0", ""}}),
     qv::gradient_error::bad_location},
    {"a percentage", stops({{"0 0 0 1", ""}, {"1 0 0 0", "50"}, {"0 1 0 0", ""}}), qv::gradient_error::bad_location},
    {"text that closes the array", stops({{"0 0 0 1", ""}, {"1 0 0 0", "0.5]>>"}, {"0 1 0 0", ""}}),
     qv::gradient_error::bad_location},
    {"at the start", stops({{"0 0 0 1", ""}, {"1 0 0 0", "0"}, {"0 1 0 0", ""}}), qv::gradient_error::bad_location},
    {"at the end", stops({{"0 0 0 1", ""}, {"1 0 0 0", "1"}, {"0 1 0 0", ""}}), qv::gradient_error::bad_location},
    {"falling", stops({{"0 0 0 1", ""}, {"1 0 0 0", "0.6"}, {"0 1 0 0", "0.4"}, {"0 0 1 0", ""}}),
     qv::gradient_error::bad_location},
    {"equal", stops({{"0 0 0 1", ""}, {"1 0 0 0", "0.5"}, {"0 1 0 0", "0.50"}, {"0 0 1 0", ""}}),
     qv::gradient_error::bad_location},
};
INSTANTIATE_TEST_SUITE_P(Checks, ShapesMore, testing::ValuesIn(stops_cases));


// ---------------------------------------------------------------------------
// Circles and ellipses

TEST(ShapesMore, EllipseOutlinesOfTheExamples)
{
    // Sizes are full widths, so 20 gives a radius of 10. The control points lie at about 0.5519 of
    // the radius: 5.519 for 10 and 11.038 for 20. A full outline ends where it began and has no
    // "h"; a half closes straight across and a quarter starts from the centre. The name of the
    // part is matched in any case.
    EXPECT_EQ(qv::draw_circle(100, 200, 20, 20, "Full"),
              "\r1 0 0 1 100.000 200.000 cm\r10.000 0 m\r10.000 5.519 5.519 10.000 0 10.000 c\r"
              "-5.519 10.000 -10.000 5.519 -10.000 0 c\r-10.000 -5.519 -5.519 -10.000 0 -10.000 c\r"
              "5.519 -10.000 10.000 -5.519 10.000 0 c\r");
    EXPECT_EQ(qv::draw_circle(100, 200, 20, 20, "top right"),
              "\r1 0 0 1 100.000 200.000 cm\r0 0 m 10.000 0  l \r10.000 5.519 5.519 10.000 0 10.000 c h\r");
    EXPECT_EQ(qv::draw_circle(0, -2.5, 40, 20, "Right"),
              "\r1 0 0 1 0.000 -2.500 cm\r0 -10.000 m\r11.038 -10.000 20.000 -5.519 20.000 0 c\r"
              "20.000 5.519 11.038 10.000 0 10.000 c h\r");
    // A part that names no piece: the move to the centre alone.
    EXPECT_EQ(qv::draw_circle(1, 2, 40, 20, "Middle"), "\r1 0 0 1 1.000 2.000 cm\r");
}

TEST(ShapesMore, EveryPartRunsThroughTheAxisPointsAndClosesAsItShould)
{
    const char* parts[] = {"Full",      "Top",      "Right",       "Bottom",      "Left",
                           "Top Right", "Top Left", "Bottom Left", "Bottom Right"};
    // Negative sizes mirror the outline. They are where a minus put before an already negative
    // number would show as "--", or a rounded negative zero as "-0.000".
    for (double sign : {1.0, -1.0}) {
        for (const char* part : parts) {
            const std::string text = qv::draw_circle(0, 0, sign * 40, sign * 20, part);
            EXPECT_EQ(text.find("--"), std::string::npos) << part;
            EXPECT_EQ(text.find("-0.000"), std::string::npos) << part;
            // Every segment ends on an axis point of the ellipse (or, for a
            // quarter's first line, at the centre).
            std::vector<std::string> lines;
            // Starts at 1 to pass over the leading carriage return; each line is then the text up
            // to the next one.
            for (std::size_t from = 1, cut; (cut = text.find('\r', from)) != std::string::npos; from = cut + 1)
                lines.push_back(text.substr(from, cut - from));
            ASSERT_GE(lines.size(), 3u) << part;
            for (std::size_t i = 1; i < lines.size(); ++i) {
                const auto f = qv::fields(lines[i]);
                std::vector<double> numbers;
                // Operators are not plain numbers and drop out here, which leaves the coordinates;
                // the last two are the segment's end point.
                for (const auto& x : f)
                    if (qv::is_plain_number(x))
                        numbers.push_back(qv::number_value(x));
                ASSERT_GE(numbers.size(), 2u) << part << ": " << lines[i];
                const double x = std::abs(numbers[numbers.size() - 2]);
                const double y = std::abs(numbers.back());
                // Exact comparison works because the text has three decimals and the radii are
                // whole: "20.000" reads back as exactly 20.
                const bool on_axis = (x == 20 && y == 0) || (x == 0 && y == 10) || (x == 0 && y == 0 && i == 1);
                EXPECT_TRUE(on_axis) << part << ": " << lines[i];
            }
            // The full outline ends in a bare "c", one character; the other parts end in "c h",
            // three.
            const bool full = std::string(part) == "Full";
            EXPECT_EQ(lines.back().substr(lines.back().size() - (full ? 1 : 3)), full ? "c" : "c h") << part;
        }
    }
}

// The oval of the examples: centre (300, 400), 100 by 50.
qv::shape_paint stroke_only() { return colours("0 0 0 1 K", ""); }

TEST(ShapesMore, OvalNineLinesAndItsGradients)
{
    // The outline is drawn around a moved origin, so its coordinates are offsets from (300, 400),
    // and the closing Q undoes the move.
    EXPECT_EQ(qv::ellipse_text(300, 400, 100, 50, "Full", stroke_only()),
              "q \r1 0 0 1 300.000 400.000 cm\r50.000 0 m\r50.000 13.798 27.596 25.000 0 25.000 c\r"
              "-27.596 25.000 -50.000 13.798 -50.000 0 c\r-50.000 -13.798 -27.596 -25.000 0 -25.000 c\r"
              "27.596 -25.000 50.000 -13.798 50.000 0 c\r\r s Q\r");
    // The last curve of the outline, used to cut off what was compared above and leave only the
    // paint step. With the origin at the centre, a linear gradient first moves to the corner (-50,
    // -25), while a radial one needs no move.
    const std::string outline_end = "27.596 -25.000 50.000 -13.798 50.000 0 c\r";
    const std::string linear = qv::ellipse_text(300, 400, 100, 50, "Full", gradient(true, 90));
    EXPECT_EQ(linear.substr(linear.find(outline_end) + outline_end.size()),
              "\r\rW n 1 0 0 1 -50 -25 cm  0 50 50 0 50 0 cm BX /Shqiv sh EX Q\r");
    const std::string radial = qv::ellipse_text(300, 400, 100, 50, "Full", gradient(false, 0, "28.35"));
    EXPECT_EQ(radial.substr(radial.find(outline_end) + outline_end.size()),
              "\r\rW n 28.35 0 0 28.35 0 0 cm BX /Shqiv sh EX Q\r");
    // The circle's square at 90 degrees, and the clip mask leaving the outline and its save open.
    const std::string circle = qv::ellipse_text(0, 0, 100, 100, "Top", gradient(true, 90));
    EXPECT_EQ(circle.substr(circle.rfind("\rW n")), "\rW n 1 0 0 1 -50 -50 cm  0 100 100 0 50 0 cm BX /Shqiv sh EX Q\r");
    const std::string clip = qv::ellipse_text(1, 2, 4, 4, "Left", clipped());
    EXPECT_EQ(clip.substr(0, 3), "q \r");
    EXPECT_EQ(clip.substr(clip.size() - 5), "c h\r\r");
}

// ---------------------------------------------------------------------------
// Rounded box, triangle, free path

TEST(ShapesMore, RoundedBoxOfTheExample)
{
    // The last two numbers are the corner radius and the length of its control arms, 20 * 0.5523 =
    // 11.046. The left edge ends at 25 - 20 = 5, its control point is 5 + 11.046 = 16.046, and the
    // top edge begins at -50 + 20 = -30.
    const std::string filled = qv::rounded_box_path(200, 300, 100, 50, 20, 20 * 0.5523, colours("", "0 0 0 1 k"));
    EXPECT_EQ(filled, "q 1 0 0 1 200 300 cm\r-50 -5 m\r-50 5 l\r-50 16.046 -41.046 25 -30 25 c\r30 25 l\r"
                      "41.046 25 50 16.046 50 5 c\r50 -5 l\r50 -16.046 41.046 -25 30 -25 c\r-30 -25 l\r"
                      "-41.046 -25 -50 -16.046 -50 -5 c\r f Q\r");
    const std::string shaded = qv::rounded_box_path(200, 300, 100, 50, 20, 20 * 0.5523, gradient(true, 0));
    // The 9 is the length of the searched text, carriage return included, so the comparison starts
    // right after the outline.
    EXPECT_EQ(shaded.substr(shaded.find("-50 -5 c\r") + 9),
              "\rW n 1 0 0 1 -50 -25 cm 100 0 0 -100 0 25 cm BX /Shqiv sh EX Q\r");
    const std::string radial = qv::rounded_box_path(0, 0, 100, 50, 20, 11, gradient(false, 0, "10"));
    // The move to the corner is followed by its opposite, (50, 25), so the circles are centred on
    // the box again.
    EXPECT_NE(radial.find("\rW n 1 0 0 1 -50 -25 cm 1 0 0 1 50 25 cm 10 0 0 10 0 0 cm BX"), std::string::npos);
    const std::string unpainted = qv::rounded_box_path(0, 0, 100, 50, 20, 11, colours("", ""));
    EXPECT_EQ(unpainted.substr(unpainted.size() - 10), "-5 c\r n Q\r");
    // With the clip mask nothing follows the outline, not even Q, so the save opened at its start
    // stays open.
    const std::string clip = qv::rounded_box_path(0, 0, 100, 50, 20, 11, clipped());
    EXPECT_EQ(clip.substr(clip.size() - 5), "-5 c\r");
}

TEST(ShapesMore, TriangleOfTheExample)
{
    // The base lies at 400 - 30 = 370 and the apex at 430, in page coordinates without a moved
    // origin. The gradients therefore start from absolute points: the corner (250, 370) for
    // linear, and (300, 394) for radial, which is 24 above the base and not the middle of the
    // height.
    EXPECT_EQ(qv::triangle_path(300, 400, 100, 60, stroke_only()), "q 250 370 m 350 370 l 300 430 l 250 370 l\r s Q\r");
    EXPECT_EQ(qv::triangle_path(300, 400, 100, 60, gradient(true, 0)),
              "q 250 370 m 350 370 l 300 430 l 250 370 l\r\rW n 1 0 0 1 250 370 cm 100 0 0 -100 0 30 cm BX /Shqiv sh EX Q\r");
    EXPECT_EQ(qv::triangle_path(300, 400, 100, 60, gradient(false, 0, "28.35")),
              "q 250 370 m 350 370 l 300 430 l 250 370 l\r\rW n 1 0 0 1 300 394 cm 28.35 0 0 28.35 0 0 cm BX /Shqiv sh EX Q\r");
}

TEST(ShapesMore, FreePathReadingAndWriting)
{
    // The first line is centre x, centre y, width and height, the second the path. Each mm(...)
    // group, in any case, becomes points at 72 / 25.4 and is rounded to two decimals in the path:
    // 75 mm gives 212.6 and 100 mm gives 283.46.
    const qv::free_path mm =
        qv::read_free_path("mm(100),mm(150),MM(50),Mm(40)\nmm(75) mm(130) m mm(125) mm(130) l mm(100) mm(170) l h");
    EXPECT_EQ(qv::rounded_number_text(mm.cx) + "," + qv::rounded_number_text(mm.cy) + "," +
                  qv::rounded_number_text(mm.width) + "," + qv::rounded_number_text(mm.height),
              "283.46,425.2,141.73,113.39");
    EXPECT_EQ(mm.path, "212.6 368.5 m 354.33 368.5 l 283.46 481.89 l h");

    // A CR LF pair counts as one line end, and lines after the second are ignored.
    const qv::free_path example = qv::read_free_path("300,400,100,60\r\n250 370 m 350 370 l 300 430 l h\nthird line");
    EXPECT_EQ(example.path, "250 370 m 350 370 l 300 430 l h");
    // The path is written as typed and is not moved by the centre; the placement numbers serve the
    // gradients. Linear starts at 300 - 50, 400 - 30 and radial at the given centre (300, 400).
    EXPECT_EQ(qv::free_path_text(example, colours("", "0 0 0 1 k")), "q 250 370 m 350 370 l 300 430 l h\r f Q\r");
    EXPECT_EQ(qv::free_path_text(example, gradient(true, 0)),
              "q 250 370 m 350 370 l 300 430 l h\r\rW n 1 0 0 1 250 370 cm 100 0 0 -100 0 30 cm BX /Shqiv sh EX Q\r");
    EXPECT_EQ(qv::free_path_text(example, gradient(false, 0, "5")),
              "q 250 370 m 350 370 l 300 430 l h\r\rW n 1 0 0 1 300 400 cm 5 0 0 5 0 0 cm BX /Shqiv sh EX Q\r");

    // "|" cuts a line; missing placement numbers are 0; an unclosed group stays as typed.
    const qv::free_path cut = qv::read_free_path("0 0 m|100 100 l S");
    // Reading does not judge operators: the "S" is kept here, and refusing it is left to
    // is_path_text.
    EXPECT_EQ(cut.path, "100 100 l S");
    EXPECT_EQ(cut.cx, 0);
    EXPECT_EQ(qv::read_free_path("1,2\n0 0 mm(3").path, "0 0 mm(3");
    // A group that is empty or holds no number counts as 0, and a fifth placement number is
    // ignored.
    EXPECT_EQ(qv::read_free_path("1,2,3,4,5\nmm() mm(abc) m").path, "0 0 m");
    EXPECT_EQ(qv::read_free_path("one line").path, "");
}

TEST(ShapesMore, FreePathHoldsOnlyAPath)
{
    // Each operator takes its own count of numbers: two for m and l, four for re, v and y, six for
    // c and none for h. Tabs and blanks at the ends do no harm.
    for (const char* path : {"0 0 m 10 10 l h", "1 2 3 4 re", "0 0 m 1 2 3 4 5 6 c 1 2 3 4 v 1 2 3 4 y h 5 5 m 6 6 l",
                             "  0 0 m\t1 1 l "})
        EXPECT_TRUE(qv::is_path_text(path)) << path;
    // Refused are an empty text, painting, state, object and text operators, a line with no
    // starting point, a wrong count of numbers, and numbers left over with no operator after them.
    for (const char* path : {"", "path", "0 0 m 10 10 l S", "0 0 m Q", "10 10 l", "0 0 m 10 l", "0 0 m 1 1",
                             "/P3 Do", "0 0 m 1 1 l (x) Tj", "q 0 0 m"})
        EXPECT_FALSE(qv::is_path_text(path)) << path;
}

} // namespace
