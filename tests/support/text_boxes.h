#pragma once
// Where the words of a PDF stand, as `pdftotext -bbox` reads them: each word
// with its page (from 1) and its box in points from the page's top-left
// corner, as poppler measures it from the font's metrics; and the words of
// each page as poppler or MuPDF reads them.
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

// The readers whose repair of a damaged file a test compares with: poppler
// (`pdftotext`) and MuPDF (`mutool draw -F txt`).
enum class text_reader { poppler, mupdf };
// The words each page (from 1) holds as `reader` reads the file, with its
// own repair where it must; empty when it cannot read the file.
std::vector<std::vector<std::string>> page_words(const std::string& path, text_reader reader);

} // namespace qvtest
