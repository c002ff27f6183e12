#pragma once
// The colour spec: the text of a row's Color cell. Two forms:
//  - plain: fill colour, stroke colour, stroke width, fill opacity and stroke
//    opacity joined by "," ("0 0 0 1,None,.25,100,100");
//  - gradient (text rows): ten items "key@value" joined by "%", the first
//    "linear"; the stops in "gradient_box" as colour "*" location joined by "$".
// Values stay text as typed; the writer checks and converts them.
#include <string>
#include <string_view>
#include <vector>

#include "pdf/shape_content.h"

namespace qv::variable {

struct colour_spec {
    bool gradient = false;
    std::string tcol = "None";   // fill colour
    std::string scol = "None";   // stroke colour
    std::string swidth = ".25";  // stroke width
    std::string fopa = "100";    // fill opacity, per cent
    std::string sopa = "100";    // stroke opacity, per cent
    // Gradient form only.
    bool lin_val = false;        // linear ramp (otherwise radial)
    bool rad_val = false;
    long angmenu = 0;            // index of the angle popup
    std::string angrad;          // angle of a linear ramp, radius of a radial one
    std::vector<std::string> gbc; // stop colours
    std::vector<std::string> gbl; // stop locations, parallel to gbc ("" for the outer stops)

    friend bool operator==(const colour_spec&, const colour_spec&) = default;
};

// True when the spec is in the gradient form: its first six characters are
// "linear" in any letter case.
bool is_gradient_spec(std::string_view spec);

// Reads a spec. Stateless: what the spec leaves out keeps the defaults above
// (a plain spec of fewer than five fields, a gradient spec without a key).
// Gradient values lose any "{name}" group; unknown and empty items are skipped.
colour_spec parse_colour_spec(std::string_view spec);

// The spec's text: the five plain fields, or the ten gradient items in their
// fixed order (the fill colour of a gradient is always "None").
std::string colour_spec_text(const colour_spec& spec);

// The gradient's stops as the shared shading writer takes them.
std::vector<gradient_stop> gradient_stops(const colour_spec& spec);

} // namespace qv::variable
