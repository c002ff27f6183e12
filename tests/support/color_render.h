#pragma once
// Colour probes at predicted places: what colour a rendered page shows at a
// point given in PDF points from its lower-left corner.
#include <string>

#include "support/barcode_scan.h"

namespace qvtest {

struct rgb {
    int r = 255, g = 255, b = 255;
};

struct page_render {
    rgb_image image;
    int dpi = 72;
    std::string errors; // what pdftoppm wrote besides the picture

    bool empty() const { return image.pixels.empty(); }
    // The pixel under the point (x, y) in points from the lower-left corner;
    // white outside the picture.
    rgb at(double x, double y) const;
    // The darkest grey value (r + g + b) / 3 within `radius` points of (x, y).
    int darkest_near(double x, double y, double radius) const;
};

// Page `page` (from 1) rendered with pdftoppm in colour; empty when it fails.
page_render render_for_probes(const std::string& path, int page, int dpi = 72);

// Ink of a rendered colour, for checks that must not depend on the exact
// CMYK-to-RGB conversion of the renderer.
bool looks_cyan(const rgb& c);
bool looks_magenta(const rgb& c);
bool looks_yellow(const rgb& c);
bool looks_black(const rgb& c);
bool looks_white(const rgb& c);

} // namespace qvtest
