#pragma once
// What the "Add Shapes" window hands to its run: the texts and states of its
// controls when the run starts, named after them. Lengths are in `unit` (the
// window's own, millimetres), the repeat steps in millimetres, the line
// width in points; the engine reads nothing else of the window.
#include <string>
#include <vector>

#include "pdf/shape_content.h"

namespace qv::shapes {

// The shape kinds, in the order of the window's kind buttons (`lbc`).
enum shape_kind : long { line_kind = 0, box_kind, circle_kind, oval_kind, triangle_kind, free_kind };

// The page choices, in the order of the window's page buttons (`sindex`).
enum page_choice : long { odd_pages = 0, even_pages, all_pages, selected_pages };

struct shape_settings {
    std::string unit = "mm";
    long lbc = line_kind;

    // Start point and end point of a line; centre and size of the other kinds.
    std::string p_x1, p_y1, p_x2, p_y2;
    std::string p_r = "0";              // corner radius of a box
    std::string circle_menu = "Full";   // the part of a circle or oval
    std::string path_box;               // the free path: placement line, LF, path line

    std::string r_n = "0"; // copies after the first
    std::string r_x = "0"; // step between copies, millimetres
    std::string r_y = "0";

    std::string stroke_col = "0 0 0 1"; // CMYK text or "None"
    std::string fill_col = "None";
    std::string stroke_opacity = "100"; // percent
    std::string fill_opacity = "0";
    std::string p_t = "0.25";           // line width, points
    bool dash = false;

    std::vector<gradient_stop> gradient_box;
    bool linear = false;
    std::string ang_rad = "0"; // linear: the angle in degrees; radial: the radius in `unit`

    long sindex = all_pages;
    std::string pg_no; // the page list for selected pages

    bool back_ground = false;
    bool clip = false;

    bool ignore_bookmarks = false; // outlines and named destinations are not carried over
};

} // namespace qv::shapes
