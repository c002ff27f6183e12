#pragma once
// Where the words of a PDF stand, as `pdftotext -bbox` reads them: each word
// with its page (from 1) and its box in points from the page's top-left
// corner, as poppler measures it from the font's metrics.
#include <string>
#include <vector>

namespace qvtest {

struct word_box {
    int page = 0;
    std::string word; // UTF-8, entities decoded
    double x_min = 0, y_min = 0, x_max = 0, y_max = 0;
};

// Every word of the file in reading order; empty when pdftotext fails.
std::vector<word_box> word_boxes(const std::string& path);

} // namespace qvtest
