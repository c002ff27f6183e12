// Every kind of shape through the writer: sound pages in every paint and
// repeat, what gradients, parts and repeats show, the clip mask's tail, and
// the settings that stop a run before anything is written.
#include <gtest/gtest.h>

#include <filesystem>

#include "pdf/settings.h"
#include "shapes_fixtures.h"
#include "support/content_check.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"
#include "support/recording_dialogs.h"
#include "support/render.h"

namespace {

namespace fs = std::filesystem;
using qv::shapes::shape_settings;
using shapestest::write_shapes;
using shapestest::written;

// One kind with its fields, as the window fills them.
struct kind_case {
    const char* what;
    long kind;
    const char* x2;
    const char* y2;
    const char* extra; // corner radius, circle part or free path
};
// Names the case in gtest's failure output, which would otherwise show the struct's raw bytes; it
// has to stay in kind_case's namespace to be found.
void PrintTo(const kind_case& c, std::ostream* out) { *out << c.what; }

// Puts extra in the field that belongs to the kind; a line and a triangle have none, so theirs is
// dropped. The centre fields keep their defaults.
shape_settings kind_settings(const kind_case& c)
{
    shape_settings f;
    f.lbc = c.kind;
    f.p_x2 = c.x2;
    f.p_y2 = c.y2;
    if (c.kind == qv::shapes::box_kind)
        f.p_r = c.extra;
    if (c.kind == qv::shapes::circle_kind || c.kind == qv::shapes::oval_kind)
        f.circle_menu = c.extra;
    if (c.kind == qv::shapes::free_kind)
        f.path_box = c.extra;
    return f;
}

class ShapesMore : public testing::TestWithParam<kind_case> {
protected:
    void SetUp() override { shapestest::reset_settings(); }
    void TearDown() override { qv::reset_settings(); }
    qvtest::temp_dir dir;
    qvtest::recording_dialogs rec;
};

// Ten paints with two repeat counts make 20 runs for each kind. All write to the same output path,
// so a run's file is checked before the next run replaces it.
TEST_P(ShapesMore, EveryPaintAndRepeatGivesSoundPages)
{
    const std::string input = dir.file("bands.pdf");
    shapestest::band_pages().write(input);
    struct paint {
        const char* name;
        const char* stroke;
        const char* fill;
        bool clip;
        int stops;
        bool linear;
        // The angle in degrees when linear, the radius when not.
        const char* ang_rad;
    };
    const paint paints[] = {
        {"stroke", "0 0 0 1", "None", false, 0, false, "0"}, {"fill", "None", "0 1 1 0", false, 0, false, "0"},
        {"both", "0 0 0 1", "0 1 1 0", false, 0, false, "0"}, {"none", "None", "None", false, 0, false, "0"},
        {"clip", "None", "0 1 1 0", true, 0, false, "0"},     {"linear 0", "None", "0 1 1 0", false, 2, true, "0"},
        {"linear 90", "None", "0 1 1 0", false, 2, true, "90"}, {"linear 180", "None", "0 1 1 0", false, 2, true, "180"},
        {"linear 270", "None", "0 1 1 0", false, 2, true, "270"}, {"radial", "None", "0 1 1 0", false, 2, false, "10"},
    };
    for (const auto& p : paints) {
        for (const char* repeats : {"0", "2"}) {
            shape_settings f = kind_settings(GetParam());
            f.stroke_col = p.stroke;
            f.fill_col = p.fill;
            f.clip = p.clip;
            if (p.stops)
                f.gradient_box = {{"0 0 0 1", ""}, {"0 0 0 0", ""}};
            f.linear = p.linear;
            f.ang_rad = p.ang_rad;
            f.r_n = repeats;
            f.r_x = "3";
            const written out = write_shapes(input, f);
            const std::string what = std::string(p.name) + ", repeats " + repeats;
            ASSERT_TRUE(out.ok) << what << (rec.messages.empty() ? "" : ": " + rec.messages.front());
            EXPECT_QPDF_OK(out.path);
            EXPECT_EQ(qvtest::render_errors(out.path), "") << what;
            for (const auto& content : qvtest::plain_streams(out.bytes))
                EXPECT_TRUE(qvtest::content_grammar_ok(content)) << what << ":\n" << content;
        }
    }
}

// A free path takes two lines: centre, width and height first, then the path. Here the box centred
// on (100, 150) spans x 70 to 130 and y 130 to 170, and 25 mm is about 70.9 points, close to its
// left edge.
const kind_case kind_cases[] = {
    {"line", qv::shapes::line_kind, "-5", "-5", ""},
    {"rounded box", qv::shapes::box_kind, "20", "15", "3"},
    {"circle", qv::shapes::circle_kind, "20", "", "Full"},
    {"oval quarter", qv::shapes::oval_kind, "30", "15", "Bottom Left"},
    {"triangle", qv::shapes::triangle_kind, "30", "20", ""},
    {"free path", qv::shapes::free_kind, "", "", "100,150,60,40\nmm(25) 130 m 130 130 l 100 170 l h"},
};
INSTANTIATE_TEST_SUITE_P(Kinds, ShapesMore, testing::ValuesIn(kind_cases));

// ---------------------------------------------------------------------------
// What gradients, parts and repeats show (72 dots per inch: a pixel a point)

struct ShapesMoreRun : ::testing::Test {
    void SetUp() override
    {
        shapestest::reset_settings();
        input = dir.file("bands.pdf");
        shapestest::band_pages().write(input);
    }
    void TearDown() override { qv::reset_settings(); }

    // The check is an EXPECT since gtest's ASSERT macros need a function returning void; after a
    // failed write the rendering is still tried.
    qvtest::gray_image first_page(const shape_settings& f)
    {
        const written out = write_shapes(input, f);
        EXPECT_TRUE(out.ok);
        return qvtest::render_page(out.path, 1, 72);
    }
    // At 72 dots per inch x and y are page points, with y counted up from the bottom edge.
    int at(const qvtest::gray_image& page, double x, double y) { return qvtest::gray_at(page, x, y, 72); }

    qvtest::temp_dir dir;
    qvtest::recording_dialogs rec;
    std::string input;
};

// A black-to-white gradient over a 60 x 40 point shape at the page's centre (100, 150).
shape_settings black_to_white(long kind, bool linear, const char* ang_rad)
{
    shape_settings f;
    f.lbc = kind;
    f.p_x2 = "21.17";
    f.p_y2 = "14.11";
    f.stroke_col = "None";
    f.fill_col = "0 0 0 1";
    f.fill_opacity = "100";
    f.gradient_box = {{"0 0 0 1", ""}, {"0 0 0 0", ""}};
    f.linear = linear;
    f.ang_rad = ang_rad;
    return f;
}

// The box covers x 70 to 130 and y 130 to 170, so both points of a pair lie inside it. They also
// lie on the grey band, y 120 to 180: with no gradient painted both would read alike and miss the
// margin of 40 grey levels. At angle 0, x 80 is 10/60 of the way along and x 120 is 50/60. The
// triangle is narrower at mid height, so its points are closer together.
TEST_F(ShapesMoreRun, LinearGradientsRunAlongTheirAngle)
{
    const struct {
        long kind;
        const char* angle;
        double x1, y1, x2, y2; // the second point lies further along the gradient
    } cases[] = {
        {qv::shapes::box_kind, "0", 80, 150, 120, 150},
        {qv::shapes::box_kind, "90", 100, 135, 100, 165},
        {qv::shapes::box_kind, "180", 120, 150, 80, 150},
        {qv::shapes::box_kind, "270", 100, 165, 100, 135},
        {qv::shapes::triangle_kind, "0", 88, 150, 112, 150},
    };
    for (const auto& c : cases) {
        const auto page = first_page(black_to_white(c.kind, true, c.angle));
        EXPECT_LT(at(page, c.x1, c.y1) + 40, at(page, c.x2, c.y2)) << c.kind << " at " << c.angle;
    }
}

TEST_F(ShapesMoreRun, RadialGradientIsDarkestAtTheCentre)
{
    shape_settings f = black_to_white(qv::shapes::box_kind, false, "10");
    // Makes the box 60 points square. The second point tested is 25 points right of the centre,
    // still 5 inside the edge, so both values come from the gradient and not from the band behind
    // it.
    f.p_y2 = "21.17";
    const auto page = first_page(f);
    EXPECT_LT(at(page, 100, 150), 60);
    EXPECT_GT(at(page, 125, 150), at(page, 100, 150) + 60);
}

// The points tested lie 10 above and 10 below the circle's centre at 250. The band ends at 180, so
// the page behind is white and a value above 240 means nothing was painted there.
TEST_F(ShapesMoreRun, TopHalfOfACircleLeavesTheLowerHalfUnpainted)
{
    shape_settings f;
    f.lbc = qv::shapes::circle_kind;
    f.circle_menu = "Top";
    f.p_y1 = "88.19"; // 250 points, above the band
    f.p_x2 = "14.11"; // 40 points
    f.stroke_col = "None";
    f.fill_col = "0 0 0 1";
    f.fill_opacity = "100";
    const auto page = first_page(f);
    EXPECT_LT(at(page, 100, 260), 40);
    EXPECT_GT(at(page, 100, 240), 240);
}

// r_n counts the copies added to the first shape, so 2 gives three. The step runs from centre to
// centre: 10 mm is 28.35 points, which puts them at 40, 68.35 and 96.7. Each is 10 points wide, so
// 54 and 82.5 fall between two of them and 111 past the third, which ends at 101.7.
TEST_F(ShapesMoreRun, ThreeRepeatsTenMillimetresApart)
{
    shape_settings f;
    f.lbc = qv::shapes::box_kind;
    f.p_x1 = "14.11"; // 40 points
    f.p_y1 = "88.19"; // 250 points
    f.p_x2 = "3.53";  // 10 points
    f.p_y2 = "3.53";
    f.stroke_col = "None";
    f.fill_col = "0 0 0 1";
    f.fill_opacity = "100";
    f.r_n = "2";
    f.r_x = "10";
    const auto page = first_page(f);
    for (double x : {40.0, 68.35, 96.7})
        EXPECT_LT(at(page, x, 250), 40) << x;
    for (double x : {54.0, 82.5, 111.0})
        EXPECT_GT(at(page, x, 250), 240) << x;
}

TEST_F(ShapesMoreRun, ClipMaskCircleClosesItsSaveAfterThePage)
{
    const std::string one = dir.file("one.pdf");
    qvtest::pdf_builder::simple(1).write(one);
    shape_settings f;
    f.lbc = qv::shapes::circle_kind;
    f.p_x1 = "105.8333"; // 300 points
    f.p_y1 = "141.1111"; // 400 points
    f.p_x2 = "20";
    f.clip = true;
    const written out = write_shapes(one, f);
    ASSERT_TRUE(out.ok);
    const std::string content = qvtest::plain_streams(out.bytes).front();
    // Everything after the last curve is compared; the search text ends in a return, so it passes
    // over cm. The form is drawn after W n and before Q, while the clip still holds, and the shift
    // by -300 -400 takes back the circle's centre so that the form is not moved with it.
    EXPECT_EQ(content.substr(content.rfind(" c\r") + 3), "\rW n\r1 0 0 1 -300 -400 cm\r/qivn gs /P7 Do\rQ\r");
    EXPECT_TRUE(qvtest::content_grammar_ok(content));
}

// ---------------------------------------------------------------------------
// Settings that stop the run before any output

TEST_F(ShapesMoreRun, RefusedSettingsWriteNothing)
{
    // Each case changes fields that otherwise work, so its message comes from that change. The
    // lambdas capture nothing, which lets them convert to plain function pointers.
    const struct {
        const char* what;
        void (*change)(shape_settings&);
        const char* message;
    } cases[] = {
        {"too many repeats", [](shape_settings& f) { f.r_n = "1001"; }, "Repeat can be at most 1000."},
        {"a radial gradient without radius",
         [](shape_settings& f) {
             f.gradient_box = {{"0 0 0 1", ""}, {"0 1 0 0", ""}};
             f.ang_rad = "";
         },
         "Please enter the radius of the radial gradient."},
        {"a stop added while the fill was None",
         [](shape_settings& f) { f.gradient_box = {{"0 0 0 1", ""}, {"None", ""}}; },
         "A gradient colour cannot be None."},
        {"a location as a percentage",
         [](shape_settings& f) {
             f.gradient_box = {{"0 0 0 1", ""}, {"0 1 0 0", "50"}, {"1 0 0 0", ""}};
             f.linear = true;
         },
         "Gradient locations must be numbers between 0 and 1 in increasing order."},
        {"the free path as the window fills it",
         [](shape_settings& f) {
             f.lbc = qv::shapes::free_kind;
             f.path_box = "CX,CY,W,H\npath";
         },
         "The free path may only hold numbers and the path operators m, l, c, v, y, h and re."},
        {"a free path that draws a form",
         [](shape_settings& f) {
             f.lbc = qv::shapes::free_kind;
             // Between a save and a restore this text would still be balanced page content, so the
             // refusal has to come from the list of operators allowed.
             f.path_box = "0,0,0,0\n0 0 m 9 9 l Q /P3 Do q 0 0 m";
         },
         "The free path may only hold numbers and the path operators m, l, c, v, y, h and re."},
    };
    // An older output at the path the run would write to; its unchanged bytes show that the run
    // stopped before touching it.
    qvtest::write_file(dir.file("bands_shapes.pdf"), "older");
    for (const auto& c : cases) {
        rec.messages.clear();
        qv::shapes::shapes_writer w;
        w.fields = shapestest::box_at_200_300();
        c.change(w.fields);
        qv::shapes::run_shapes(w, {input});
        EXPECT_EQ(rec.messages, std::vector<std::string>{c.message}) << c.what;
        EXPECT_EQ(qvtest::read_file(dir.file("bands_shapes.pdf")), "older") << c.what;
        EXPECT_EQ(qvtest::folder_names(dir.path()), (std::vector<std::string>{"bands.pdf", "bands_shapes.pdf"}));
    }
}

// One stop is no gradient: its colour becomes the fill, even where that is None, and no shading is
// written. The rectangle's corner is the centre less half the size: 200 - 100 / 2 = 150 and 300 -
// 50 / 2 = 275.
TEST_F(ShapesMoreRun, ALoneStopFillsWithItsColour)
{
    shape_settings f = shapestest::box_at_200_300();
    f.fill_col = "None";
    f.gradient_box = {{"0 1 1 0", ""}};
    const written out = write_shapes(input, f);
    ASSERT_TRUE(out.ok);
    EXPECT_NE(qvtest::plain_streams(out.bytes).front().find("0 1 1 0 k \r150 275 100 50 re  f\r"), std::string::npos);
    EXPECT_EQ(out.bytes.find("/Shading"), std::string::npos);
}

} // namespace
