/*
 * Interprets the texts of Type, Width, X and Y cells. A type is compared with the text and picture
 * names first and then with the barcode table, so a name in neither ends as unknown.
 */
#include "tools/variable_data/variable_row.h"

#include <cmath>

#include "pdf/number_text.h"
#include "pdf/toolkit.h"
#include "pdf/units.h"

namespace qv::variable {

row_kind kind_of_type(std::string_view type)
{
    if (equals_ignoring_case(type, "Text"))
        return row_kind::text;
    if (equals_ignoring_case(type, "Jpeg"))
        return row_kind::picture;
    return symbology_of_type(type) == symbology::none ? row_kind::unknown : row_kind::barcode;
}

symbology symbology_of_type(std::string_view type)
{
    static constexpr std::pair<std::string_view, symbology> codes[] = {
        {"Code 128", symbology::code_128}, {"EAN 13", symbology::ean_13},
        {"UPC A", symbology::upc_a},       {"Code 39", symbology::code_39},
        {"Code i25", symbology::interleaved_2_of_5},
    };
    for (const auto& [name, code] : codes)
        if (equals_ignoring_case(type, name))
            return code;
    return symbology::none;
}

std::string digits_size_text(std::string_view width_cell)
{
    // For "30" this is 85.04 points, and 85.04 / 95 * 7 * 1.35 is 8.46, which rounds to "8".
    const double points = number_value(mm_to_points_text(number_value(width_cell)));
    const double size = std::round(points / 95 * 7 * 1.35);
    // A width no page can hold still gives a number, never an overflow.
    if (!std::isfinite(size) || std::fabs(size) > 1e9)
        return "0";
    return integer_text(static_cast<long long>(size));
}

edge_alignment alignment_after_edit(std::string_view position_cell)
{
    if (position_cell.empty())
        return edge_alignment::centre;
    // As a number "-0" is not below 0, so its text is compared too.
    if (position_cell == "-0" || number_value(position_cell) < 0)
        return edge_alignment::high;
    return edge_alignment::low;
}

} // namespace qv::variable
