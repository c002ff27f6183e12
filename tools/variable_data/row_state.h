#pragma once
// What a text or barcode row draws: its settings, read and checked once per
// run, and its state on one produced page (value lines and start point) with
// the measures of each line.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/cmyk.h"
#include "pdf/fonts.h"
#include "tools/variable_data/colour_spec.h"
#include "tools/variable_data/page_plan.h"
#include "tools/variable_data/variable_job.h"

namespace qv::variable {

// A row's cells read once: numbers in points, colours checked.
struct row_settings {
    long index = 0; // from 0
    row_kind kind = row_kind::text;
    symbology code = symbology::none;
    std::string font;                    // "1" to "8"
    const font_metrics* metrics = nullptr;
    std::string tp_x, tp_y;              // the position cells as typed
    int align_index = 0;                 // 0 Left, 1 Centre, 2 Right, -1 none of them
    double angle = 0;                    // degrees
    double lead = 0;                     // line step in points, never negative
    double size = 0;                     // font size in points
    double size_step = 0;                // growth per character
    double char_pitch = 0;               // points; 0 for measured advances
    int char_align = 1;                  // where a character stands in its cell: 0 left, 1 centre, 2 right
    double symbol_width = 0;             // barcodes: points
    double symbol_height = 0;            // barcodes: points
    std::string text;                    // the template
    colour_spec colours;
    cmyk_colour fill{true};              // "None" unless the row fills
    cmyk_colour stroke{true};
    double stroke_width = 0;             // points
    double fill_opacity = 1;             // 0 to 1
    double stroke_opacity = 1;
    bool gradient = false;               // a text row painted through a shading
    std::string fill_op, stroke_op;      // colour operators written before each line ("" for none)
    std::string render_mode;             // text rows: "0 Tr " ... "7 Tr ", ending with a blank
    long shading = 0;                    // the row's shading object, 0 for none (set by the writer)
};

// The row's settings, or nothing after naming the cell that cannot be used
// in `error` ("Row 2 has an invalid Font cell.").
std::optional<row_settings> read_row_settings(const variable_row& row, long index, std::string& error);

// The row's value on one page and where its first line starts.
struct row_draw_state {
    std::vector<std::string> text_lines; // raw UTF-8, split at "|"
    double draw_x = 0;
    double draw_y = 0;
    bool swap_left_right = false;        // a mirrored page of "Right,Left"
};

// The page a row is drawn on.
struct page_context {
    const variable_job& job;
    const planned_page& page;
    double pg_width = 0;
    double pg_height = 0;
};

// The row's value (its template expanded with the page's record and
// numbering) and its start point on the page.
row_draw_state prepare_row_state(const row_settings& row, const page_context& page);

// One line measured in the row's font: its bytes (WinAnsi codes), its width
// and the offset its alignment gives it.
struct line_measure {
    std::string bytes;
    double line_width = 0;   // points
    double grad_width = 0;   // the extent a gradient covers
    double offset = 0;       // where the line starts relative to its point
    int align_index = 0;
};
line_measure measure_line(const row_settings& row, std::string_view line, bool swap_left_right);

// The width of character code c at text size z in points, two decimals.
double get_char_points(const font_metrics& metrics, unsigned char c, double z);

} // namespace qv::variable
