#pragma once
// Inputs for the combine tests: documents of every kind the reader takes,
// each page with a size of its own so that the page order of an output can
// be read from its page sizes, and a recorder of what a run shows.
#include <string>
#include <utility>
#include <vector>

#include "support/pdf_builder.h"
#include "tools/combine/combine_engine.h"

namespace combinetest {

using page_size = std::pair<int, int>; // width, height in points

// Catalog 1, page tree 2, then per page its object and its content stream.
qvtest::pdf_builder sized_document(const std::vector<page_size>& sizes);

// Writes the fixture of each kind into `folder` and gives its path:
// "classic", "incremental" (an update replaces page 2), "objstm" (cross-reference
// and object streams), "inherited" (boxes, rotation and resources from the tree).
std::string write_fixture(const std::string& folder, const std::string& kind);

// Page sizes and rotations as pdfinfo reports them, in page order.
struct page_info {
    int width;
    int height;
    int rotation;
    bool operator==(const page_info&) const = default;
};
std::vector<page_info> pages_of(const std::string& path);
// What pages_of gives for each fixture.
std::vector<page_info> fixture_pages(const std::string& kind);

// Records what the run does to its window.
struct recording_view : qv::combine::combine_view {
    std::vector<std::string> captions;
    std::vector<std::pair<long, bool>> taken;
    int removals = 0;
    void caption(const std::string& text) override { captions.push_back(text); }
    void row_taken(long row, bool select) override { taken.emplace_back(row, select); }
    void remove_all_rows() override { ++removals; }
};

qv::combine::combine_settings listed(const std::vector<std::string>& paths,
                                     qv::combine::combine_mode mode = qv::combine::combine_mode::plain);

} // namespace combinetest
