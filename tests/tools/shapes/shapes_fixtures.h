#pragma once
// Inputs of the shapes tests and the way they run the engine.
#include <string>

#include "support/pdf_builder.h"
#include "tools/shapes/shapes_writer.h"

namespace shapestest {

// Three 400 x 600 pages 3, 7 and 11 with content streams 4, 8 and 12; an
// outline (15) whose item (16) leads to page 2, a structure tree (17); the
// highest number is 20. The catalog is 1, the page tree 2.
qvtest::pdf_builder twenty_objects();

// Three pages that each show a grey band across the middle (0.5 g, 60 points
// high) and a dark corner mark (20 points, lower left): page 1 200 x 300;
// page 2 the same turned by /Rotate 90 (seen 300 x 200); page 3 seen
// 200 x 300 through a CropBox off the origin. An outline item leads to page 2.
qvtest::pdf_builder band_pages();

// Settings that place a 100 x 50 point box centred on (200, 300) points
// (millimetre texts that round to those points).
qv::shapes::shape_settings box_at_200_300();

// A red box (0 1 1 0, filled, no outline) 40 points square at the centre of the page.
qv::shapes::shape_settings red_box();

// The shared settings as at start: the four stream filters the main menu lists.
void reset_settings();

struct written {
    bool ok = false;
    std::string path;
    std::string bytes;
};

// One input through prepare and write_pdf, as a run of one input does.
written write_shapes(const std::string& input, const qv::shapes::shape_settings& fields);

} // namespace shapestest
