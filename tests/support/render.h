#pragma once
// Renders PDF pages with pdftoppm at a low resolution and compares the
// pictures, so a test can tell that an output page shows what its input page
// showed.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qvtest {

struct gray_image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels; // row by row, 0 black to 255 white
};

// The pixels of the binary netpbm picture ("P5" gray or "P6" colour, one byte
// a channel) at the start of `bytes`: the bytes it takes, 0 for anything else.
std::size_t read_netpbm(std::string_view bytes, const std::string& magic, int channels, int& width, int& height,
                        std::vector<unsigned char>& pixels);

// Every page of the file as gray pictures, from page 1; empty when pdftoppm
// fails. One run of pdftoppm renders them all, once for the file's bytes.
std::vector<gray_image> render_pages(const std::string& path, int dpi = 20);
// Page `page` (from 1) of the file as a gray picture (from render_pages);
// empty when pdftoppm fails.
gray_image render_page(const std::string& path, int page, int dpi = 20);

// Success when both pages render to pictures of the same size whose pixels
// differ by more than a shade of anti-aliasing in at most 1 in 200 places.
::testing::AssertionResult pages_render_alike(const std::string& first, int first_page, const std::string& second,
                                              int second_page, int dpi = 20);
// The same judgement on two pictures already rendered; `what` names the first in a failure.
::testing::AssertionResult images_alike(const gray_image& a, const gray_image& b, const std::string& what);

} // namespace qvtest
