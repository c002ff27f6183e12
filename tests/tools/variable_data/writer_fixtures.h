#pragma once
// Documents and rows for the variable-data writer's tests.
#include <string>

#include "support/pdf_builder.h"
#include "tools/variable_data/variable_job.h"

namespace vdtest {

// Three 595 x 842 pages (objects 3, 5, 7, contents 4, 6, 8, each a dark bar
// at its own place), a catalog with /StructTreeRoot; with `outline`, an
// outline, named destinations and two links on page 1 (objects 20-33).
qvtest::pdf_builder three_pages(bool outline = false);

// One page of the given size whose highest object number is `highest`.
qvtest::pdf_builder one_page(int highest, double width = 595, double height = 842);

// A text row with the cells given; the rest as the window's "+" leaves them.
qv::variable::variable_row text_row(const std::string& text, const std::string& x = "20", const std::string& y = "20",
                                    const std::string& align = "Left", const std::string& size = "12",
                                    const std::string& font = "1", const std::string& colour = "0 0 0 1,None,.25,100,100");

// The text of object n of a written output, from its header through "endobj".
std::string output_object(const std::string& bytes, long n);

} // namespace vdtest
