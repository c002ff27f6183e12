#pragma once
// Card documents for the ID-card tests: every page filled with a grey of its
// own and a black square in its top-left corner, so a render tells which page
// lies where and how it is turned.
#include <string>
#include <vector>

#include "support/color_render.h"
#include "support/pdf_builder.h"
#include "tools/idcards/idcard_writer.h"

namespace cardtest {

// The grey of page k (from 1) of a document of `pages` pages: 0.1 to 0.85.
double grey_of(int k, int pages);

// `pages` pages of w x h points (catalog 1, page tree 2, page i as 3 + 2i).
qvtest::pdf_builder grey_cards(int pages, double w, double h);

// The page whose grey the render shows at (x, y) points; 0 for none.
int page_at(const qvtest::page_render& r, double x, double y, int pages);

// A length in millimetres as the point number the sheets are written with.
double pt(double mm);

// Reads and analyses `path`, then writes its output with the current writer,
// or with the earlier one when `earlier` is set; the writer's answer.
bool impose(qv::idcards::idcard_writer& writer, const std::string& path, bool earlier = false);

// The content streams of the sheet sides of an output, in file order.
std::vector<std::string> side_contents(const std::string& bytes);

// The kinds of the output's table entries, from object 0: "n" or "f".
std::vector<std::string> table_kinds(const std::string& bytes);

} // namespace cardtest
