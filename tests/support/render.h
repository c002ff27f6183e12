#pragma once
// Renders PDF pages with pdftoppm at a low resolution and compares the
// pictures, so a test can tell that an output page shows what its input page
// showed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qvtest {

struct gray_image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels; // row by row, 0 black to 255 white
};

// The pixels of a binary netpbm picture ("P5" gray or "P6" colour, one byte a
// channel); false for anything else.
bool read_netpbm(const std::string& bytes, const std::string& magic, int channels, int& width, int& height,
                 std::vector<unsigned char>& pixels);

// Page `page` (from 1) of the file as a gray picture; empty when pdftoppm fails.
gray_image render_page(const std::string& path, int page, int dpi = 20);

// Success when both pages render to pictures of the same size whose pixels
// differ by more than a shade of anti-aliasing in at most 1 in 200 places.
::testing::AssertionResult pages_render_alike(const std::string& first, int first_page, const std::string& second,
                                              int second_page, int dpi = 20);

} // namespace qvtest
