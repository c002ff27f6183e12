#pragma once
// A document whose pages cover what page handling must get right: every
// /Rotate (own and inherited), boxes that do not start at 0 0, contents as
// one stream, as an array of streams and through every filter and chains of
// them, an indirect /Filter and /Length, and a page without contents.
#include <string>

#include "support/pdf_builder.h"

namespace qvtest {

// Dark marks that differ in every corner, so a turned or shifted page shows.
std::string page_marks(double x1, double y1, double x2, double y2);

// Pages, in order (catalog 1, root page tree 2, no outline):
//  1 rotate 0, one Flate stream             2 rotate 90, CropBox off the origin, two streams (ASCIIHex + plain)
//  3 rotate 180, own MediaBox, ASCII85+Flate 4 rotate 270, LZW
//  5 rotate 90 inherited from a Pages node, indirect /Filter and /Length
//  6 rotate -90, ASCIIHex+ASCII85+Flate      7 no /Contents (blank)
pdf_builder page_kinds_document();
inline constexpr int page_kinds_count = 7;
inline constexpr int page_kinds_blank_page = 7;

// Pages whose media box [-200 -300 412 492] does not start at 0,0 (612 x 792
// seen), as some producers write them: catalog 1, page tree 2, pages 3 and 5
// with contents 4 and 6 (the corner marks of that box and the word "Offset" in
// Helvetica (font 8) at -150,0), and a link 7 on page 3 over the word, at
// [-160 -10 -40 30]. Given another lower-left corner, the same page moved
// with its box (the 0,0 one is its twin whose box starts at the origin).
pdf_builder offset_box_document(double x1 = -200, double y1 = -300);

// Three 300 x 400 pages that carry annotations: page 1 two links and a text
// field whose appearance fills its box [160 40 260 80] dark (0.2 g), page 2
// three links and a text field over [70 150 170 190], page 3 none; the catalog
// lists both fields in its /AcroForm. Page 2's /Annots is an indirect array.
pdf_builder annotated_document();
inline constexpr double annotated_field_boxes[2][4] = {{160, 40, 260, 80}, {70, 150, 170, 190}};

} // namespace qvtest
