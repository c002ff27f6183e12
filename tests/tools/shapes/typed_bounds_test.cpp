// Typed lengths of the shapes window: letters or a number beyond what
// readers open refuse the run with a message naming the field, and nothing
// is written; an empty place still centres.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "shapes_fixtures.h"
#include "support/pdf_check.h"
#include "support/recording_dialogs.h"

namespace {

using qv::shapes::shape_settings;

// Each case gives a change to make to a box that is valid as it stands, so a refusal can be put
// down to the fields named in that change.
struct bounds_case {
    const char* what;
    std::function<void(shape_settings&)> set;
    const char* message; // "" when the output is written
};
// GoogleTest finds this by argument lookup and prints the case's words; without it a failure would
// show the bytes of the struct.
void PrintTo(const bounds_case& c, std::ostream* out) { *out << c.what; }

// Settings are reset before and after each case, so neither an earlier test nor this one can leave
// something behind.
class ShapesTypedBounds : public testing::TestWithParam<bounds_case> {
protected:
    ShapesTypedBounds() { shapestest::reset_settings(); }
    ~ShapesTypedBounds() override { shapestest::reset_settings(); }
    qvtest::recording_dialogs rec;
    qvtest::temp_dir dir;
};

TEST_P(ShapesTypedBounds, RefuseOrWriteWhole)
{
    const std::string input = dir.file("in.pdf");
    shapestest::twenty_objects().write(input);
    const std::string out = dir.file("in_shapes.pdf");
    // An old output is put in place so that a refusal must leave it untouched, which proves more
    // than finding no file. It is not a PDF, so the check after a successful run passes only if it
    // was replaced.
    qvtest::write_file(out, "older output");
    shape_settings fields = shapestest::box_at_200_300();
    GetParam().set(fields);
    // Hands the field texts straight to the run without a window, so the refusal has to come from
    // the run and not from an input widget.
    qv::shapes::shapes_writer writer;
    writer.fields = fields;
    qv::shapes::run_shapes(writer, {input});
    // Tests the first character: an empty message means the file is to be written.
    if (*GetParam().message) {
        EXPECT_EQ(rec.messages, std::vector<std::string>{GetParam().message});
        EXPECT_EQ(qvtest::read_file(out), "older output");
        return;
    }
    EXPECT_EQ(rec.messages, std::vector<std::string>{"in_shapes.pdf file created."});
    EXPECT_QPDF_OK(out);
}

// Both limits are the same length: 5080 / 25.4 x 72 = 14400 points. Values such as 1e300 are
// numbers a parser accepts, so they are caught by the range and not by their form.
const bounds_case bounds_cases[] = {
    {"a box in bounds", [](shape_settings&) {}, ""},
    {"a box width of letters, with a corner radius",
     [](shape_settings& f) {
         // The radius is valid here; the message must still name the width.
         f.p_x2 = "abc";
         f.p_r = "8";
     },
     "Box Wd must be a number from -5080.00 to 5080.00 mm."},
    {"a box height of 1e300", [](shape_settings& f) { f.p_y2 = "1e300"; },
     "Box Ht must be a number from -5080.00 to 5080.00 mm."},
    {"a centre of 1e20", [](shape_settings& f) { f.p_x1 = "1e20"; },
     "Box Centre X must be a number from -5080.00 to 5080.00 mm."},
    {"a corner radius of letters", [](shape_settings& f) { f.p_r = "round"; },
     "Rad must be a number from -5080.00 to 5080.00 mm."},
    {"a repeat step of 1e20", [](shape_settings& f) {
         // A count is set as well, so that the step is in use when it is checked.
         f.r_n = "2";
         f.r_x = "1e20";
     },
     "Repeat X must be a number from -5080.00 to 5080.00 mm."},
    {"a line end of letters", [](shape_settings& f) {
         // The same field p_y2 is "Box Ht" for a box and "End Point Y" for a line, so the message
         // must follow the kind.
         f.lbc = qv::shapes::line_kind;
         f.p_y2 = "top";
     },
     "End Point Y must be a number from -5080.00 to 5080.00 mm."},
    {"a free path in bounds", [](shape_settings& f) {
         f.lbc = qv::shapes::free_kind;
         // The first line places the path and the second draws it. mm(25) counts as its value in
         // points, about 70.87, well inside the limit.
         f.path_box = "100,150,60,40\nmm(25) 130 m 130 130 l 100 170 l h";
     },
     ""},
    {"a free path with a number no reader takes", [](shape_settings& f) {
         f.lbc = qv::shapes::free_kind;
         f.path_box = "100,150,60,40\n10000000000000000000000000 130 m 130 130 l h";
     },
     "The numbers of the free path must lie between -14400 and 14400 points."},
    {"a free path placed at 1e300", [](shape_settings& f) {
         f.lbc = qv::shapes::free_kind;
         // The placing line is held to the same limit as the path below it, whose own numbers are
         // fine here.
         f.path_box = "1e300,150,60,40\n0 0 m 130 130 l h";
     },
     "The numbers of the free path must lie between -14400 and 14400 points."},
    {"an empty centre centres", [](shape_settings& f) {
         f.p_x1 = "";
         f.p_y1 = "";
     },
     ""},
    {"a measure from the far edge", [](shape_settings& f) { f.p_x1 = "-0.00"; }, ""},
    {"a line width of twenty digits, as a held key types", [](shape_settings& f) { f.p_t = "25000000000000000000"; },
     "Thick must be a number from 0 to 1000 points."},
    {"a line width of 1e308", [](shape_settings& f) { f.p_t = "1e308"; }, "Thick must be a number from 0 to 1000 points."},
    {"a line width of 1000 points", [](shape_settings& f) { f.p_t = "1000"; }, ""},
};

// Test names allow only letters, digits and underscores, so the index is used instead of the words
// of the case. A case inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Table, ShapesTypedBounds, testing::ValuesIn(bounds_cases),
                         [](const auto& info) { return std::to_string(info.index); });

} // namespace
