#pragma once
// Checks of the page content our writers put into a file: the operator
// grammar of a content stream, what pdftoppm says while rendering, and the
// shade of a rendered page at a point given in PDF coordinates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/render.h"

namespace qvtest {

// Success when the content follows the operator grammar: every path starts
// with "m" or "re" and ends with a painting operator, "n", or "W"/"W*" and
// then one of those, with no other operator between; every path operator
// has its number of operands; "q" and "Q" balance and never go below zero.
::testing::AssertionResult content_grammar_ok(const std::string& content);

// The data of every stream in the file whose dictionary is "<</Length N>>"
// alone (the uncompressed page contents our writers make), in file order.
std::vector<std::string> plain_streams(const std::string& bytes);

// The text of object n as our writers put it in a file: from its header line
// "n 0 obj" through "endobj"; "" when the file holds no such object.
std::string written_object(const std::string& bytes, long n);

// What pdftoppm writes to its error output while it renders every page of
// the file (at a low resolution); empty for a file it reads without a complaint.
std::string render_errors(const std::string& path);

// The gray value (0 black to 255 white) of a page rendered at `dpi` at the
// point (x, y) in points from the lower-left corner of its crop box.
int gray_at(const gray_image& image, double x, double y, int dpi);

} // namespace qvtest
