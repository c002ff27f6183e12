#pragma once
// The typed values both imposition windows share, with their labels and
// bounds, read from either tool's settings record (the fields have the same
// names in both).
#include <string>
#include <utility>
#include <vector>

#include "pdf/imposition/count_fit.h"
#include "pdf/typed_values.h"

namespace qv {

// Sheet and print sizes (unless the run works them out itself), margins, gutters, bleed, cut marks, OPA margins, description sizes
// and the typed counts. An empty margin centres, an empty count fits as many
// as the sheet holds, and the other lengths read an empty field as 0.
template <class Record>
std::vector<typed_value> sheet_typed_values(const Record& s, bool sizes_typed)
{
    using k = value_kind;
    std::vector<typed_value> values;
    if (sizes_typed) {
        values.push_back({"Sheet Width", s.sh_wd, k::size});
        values.push_back({"Sheet Height", s.sh_ht, k::size});
        values.push_back({"Print Width", s.prt_wd, k::size});
        values.push_back({"Print Height", s.prt_ht, k::size});
    }
    const std::pair<const char*, const std::string*> lengths[] = {
        {"Margin Left", &s.left_margin}, {"Margin Top", &s.top_margin},  {"Gutter X", &s.xg},
        {"Gutter Y", &s.yg},             {"Bleed", &s.bleed},            {"Cut Mark", &s.bleed_length},
        {"Cut Mark offset", &s.bleed_offset}, {"Side Margin", &s.s_margin}, {"Top Margin", &s.t_margin},
        {"White Margin", &s.w_margin}};
    for (const auto& [name, text] : lengths)
        values.push_back({name, *text, k::position, true});
    values.push_back({"Plate description size", s.plate_desc_size, k::text_size, true});
    values.push_back({"Job description size", s.job_desc_size, k::text_size, true});
    values.push_back({"Rows", s.rows, k::count, true, max_grid_count});
    values.push_back({"Cols", s.columns, k::count, true, max_grid_count});
    return values;
}

} // namespace qv
