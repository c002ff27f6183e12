#pragma once
// Reads back what a PDF page shows: its barcodes as a scanner reads them
// (pdftoppm at 300 dpi in grey, then zbarimg), and its colours.
#include <string>
#include <vector>

namespace qvtest {

// The values zbarimg finds on page `page` (from 1), sorted; UPC-A read as
// UPC-A. Empty when nothing is found or a program fails.
std::vector<std::string> scan_barcodes(const std::string& path, int page);

struct rgb_image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels; // r, g, b per pixel, row by row
};
// Page `page` (from 1) in colour; empty when pdftoppm fails.
rgb_image render_page_rgb(const std::string& path, int page, int dpi = 20);

} // namespace qvtest
