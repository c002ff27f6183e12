#pragma once
// Colour renders for checks at predicted places: what colour a page shows at
// a point given in PDF points from its lower-left corner.
#include <string>
#include <vector>

namespace qvtest {

struct rgb {
    int r = 255, g = 255, b = 255;
};

struct rgb_image {
    int width = 0;
    int height = 0;
    double dpi = 72;
    std::vector<unsigned char> pixels; // r, g, b per pixel, row by row from the top
    std::string errors;                // what pdftoppm wrote besides the picture

    // The pixel under the point (x, y) in points from the lower-left corner;
    // white outside the picture.
    rgb at(double x, double y) const;
    // The darkest grey value (r + g + b) / 3 within `radius` points of (x, y).
    int darkest_near(double x, double y, double radius) const;
};

// Page `page` (from 1) rendered with pdftoppm in colour; empty when it fails.
rgb_image render_page_rgb(const std::string& path, int page, int dpi = 72);

// Ink of a rendered colour, for checks that must not depend on the exact
// CMYK-to-RGB conversion of the renderer.
bool looks_cyan(const rgb& c);
bool looks_magenta(const rgb& c);
bool looks_yellow(const rgb& c);
bool looks_black(const rgb& c);
bool looks_white(const rgb& c);

} // namespace qvtest
