#pragma once
// Shape drawing as content-stream text: the paths of the shapes tool, the
// paint step that strokes, fills, clips or shades them, and the gradient
// shading objects that the shapes and variable-data tools share. Each
// function returns text for the caller to append; lengths are in points,
// computed numbers are written with rounded_number_text, lines end with CR.
#include <string>
#include <vector>

namespace qv {

// ---- Typed numbers

// A decimal number as a PDF content stream accepts it and nothing else: an
// optional sign, digits with at most one decimal point, at least one digit.
bool is_plain_number(const std::string& text);

// ---- The paint step

// How a shape's path is finished: its colours (operators "c m y k K" and
// "c m y k k", "" for None), the clip mask, and the gradient that paints it.
struct shape_paint {
    bool clip = false;
    std::string stroke_op;
    std::string fill_op;
    long stops = 0;         // gradient stops; two or more paint with the shading /Shqiv
    bool linear = false;    // with two or more stops: linear, else radial
    double angle = 0;       // linear: 0, 90, 180 or 270 paint; any other angle leaves the path unpainted
    std::string radius;     // radial: the radius in points, as number text
};

// Where the shading is laid over a shape: the translation ahead of the
// linear matrices ("1 0 0 1 u v cm"), the text ahead of the radial scale
// (empty, or translations each followed by a blank), and the size of the box
// that the linear matrices span.
struct gradient_place {
    std::string linear_origin;
    std::string radial_origin;
    double width = 0;
    double height = 0;
};

// True when the paint step fills the path with the shading: a kind that has
// no save of its own opens one before its path for it.
bool paints_gradient(const shape_paint& paint);

// The text that follows a path: nothing under the clip mask (the path stays
// open for the caller's "W n"); with fewer than two stops " s", " f", " b" by
// the colours, or " n" for a path left unpainted; with a gradient, CR and the
// clip and shading line "W n <origin> <matrix> cm BX /Shqiv sh EX", closed by
// the save the kind opened; " n" for a linear angle that paints nothing.
std::string shape_paint_step(const shape_paint& paint, const gradient_place& place);

// ---- Shapes

// A line from (x1, y1) to (x2, y2), stroked open: "x1 y1 m x2 y2 l S" CR.
std::string line_text(double x1, double y1, double x2, double y2);

// A box of width w and height h centred on (x, y), painted: the path
// "cx cy w h re " and the paint step. No save of its own, except the one a
// gradient needs: "q " before the path, " Q" after the shading.
std::string plain_box_text(double x, double y, double w, double h, const shape_paint& paint);

// A box with rounded corners of radius r (corner handle length k) centred on
// (x, y): "q", a move to the centre, four edges and four corner curves, the
// paint step and " Q"; under the clip mask the path and its save stay open.
std::string rounded_box_path(double x, double y, double w, double h, double r, double k, const shape_paint& paint);

// The outline of the ellipse of width w and height h centred on (cx, cy), or
// of the half or quarter `part` names ("Full", "Top", "Right", "Bottom",
// "Left", "Top Right", "Top Left", "Bottom Left", "Bottom Right", any letter
// case): CR, the move to the centre "1 0 0 1 cx cy cm" CR, then the outline
// lines relative to the centre, each ended by CR, unpainted; numbers with
// three decimals. Any other part gives the move alone.
std::string draw_circle(double cx, double cy, double w, double h, const std::string& part);
// True for the nine parts that draw_circle draws.
bool is_circle_part(const std::string& part);

// A circle of diameter d or an oval of width w and height h (the `part` of
// draw_circle) inside its own save: "q ", the outline, CR, the paint step and
// " Q"; under the clip mask the path and its save stay open.
std::string ellipse_text(double x, double y, double w, double h, const std::string& part, const shape_paint& paint);

// An isosceles triangle with a horizontal base of width w, height h, its
// bounding box centred on (x, y), inside its own save; painted as the others.
std::string triangle_path(double x, double y, double w, double h, const shape_paint& paint);

// The free path as typed: line feeds (or "|") end lines, "mm(n)" groups
// become points; the first line places a gradient ("CX,CY,W,H"), the second
// is the path.
struct free_path {
    double cx = 0;
    double cy = 0;
    double width = 0;
    double height = 0;
    std::string path;
};
free_path read_free_path(const std::string& typed);
// True when the path holds nothing but numbers and the path operators m, l,
// c, v, y, h and re, each with its number of operands, and starts a path
// with m or re.
bool is_path_text(const std::string& path);
// The free path inside its own save, painted as the others.
std::string free_path_text(const free_path& shape, const shape_paint& paint);

// ---- Gradient shadings

// One stop of a gradient: its colour text and its location text (a fraction
// from 0 to 1; the first and the last stop's are not read).
struct gradient_stop {
    std::string colour;
    std::string location;
};

enum class gradient_error {
    none,
    none_colour, // a stop's colour is "None"
    bad_colour,  // a stop's colour is no CMYK text
    bad_location // an inner location is no plain number, outside 0 to 1, or not above the one before
};

// What is wrong with the stops, checked before anything is written: every
// colour four numbers from 0 to 1, every inner location a plain number
// strictly rising between 0 and 1.
gradient_error check_gradient_stops(const std::vector<gradient_stop>& stops);

// The shading of the stops and its functions, numbered from `first`: the
// shading (axial along (0, 0)-(1, 0), or radial from the point (0, 0) to the
// circle of radius 1), the stitching function first + 1 and one blend per
// pair of neighbouring stops from first + 2 on. Each text runs from "N 0 obj"
// through "endobj". Fewer than two stops make no objects; stops that
// check_gradient_stops refuses make none either and give its error.
struct gradient_result {
    gradient_error error = gradient_error::none;
    std::vector<std::string> objects;
};
gradient_result gradient_objects(const std::vector<gradient_stop>& stops, bool linear, long first);

} // namespace qv
