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

} // namespace qvtest
