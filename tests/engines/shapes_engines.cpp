#include "engines/engines.h"

#include "pdf/output.h"
#include "pdf/settings.h"
#include "tools/shapes/shapes_writer.h"

namespace {

using namespace qvtest;

// A rounded box filled through a linear gradient, repeated, on every page.
std::vector<std::string> run_shapes_engine(const std::string& input, const std::string&)
{
    const engine_output out(qv::output_path(input, qv::shapes_suffix));
    // The filters the shell lists at start: page forms decode their contents.
    qv::settings().supported_filters = qv::start_filters;
    qv::shapes::shapes_writer writer;
    qv::shapes::shape_settings& f = writer.fields;
    f.lbc = qv::shapes::box_kind;
    f.p_x1 = "40";
    f.p_y1 = "";
    f.p_x2 = "30";
    f.p_y2 = "20";
    f.p_r = "3";
    f.r_n = "2";
    f.r_x = "35";
    f.fill_col = "0 1 0 0";
    f.fill_opacity = "60";
    f.stroke_col = "0 0 0 1";
    f.dash = true;
    f.gradient_box = {{"1 0 0 0", ""}, {"0 0 1 0", "0.5"}, {"0 1 0 0", ""}};
    f.linear = true;
    f.ang_rad = "90";
    qv::shapes::run_shapes(writer, {input});
    return out.written();
}

const engine_registration shapes{{.name = "shapes", .run = run_shapes_engine, .shown_pages = input_pages}};

} // namespace
