// Back sides of mixed layouts: each back sheet mirrors its front left to
// right, so that with the sheet turned over side to side every back copy
// lies behind its front copy and its head on the same sheet edge. Every copy
// carries its cut marks inside its own group.
#include "pdf/content.h"
#include "pdf/number_text.h"
#include "pdf/toolkit.h"
#include "tools/multiup/ups_writer.h"

namespace qv::multiup {
namespace {

constexpr char cr = '\r';

} // namespace

std::array<bool, 4> back_cut_sides(back_place place, long row, long column, long rows, long columns,
                                   const strip_layout& strips)
{
    switch (place) {
    case back_place::main_grid:
        // Column 1 is the rightmost; the outer edges mirror the front's.
        return {column == columns && strips.a_count == 0, column == 1, row == 1,
                row == rows && strips.b_count == 0};
    case back_place::side_strip:
        // Turned clockwise: left is above the copy, right below it, bottom
        // left of it, top towards the grid.
        return {row == rows, row == 1, column == columns, false};
    case back_place::upper_strip:
        // Turned anticlockwise: left is below the copy (towards the grid),
        // right above it, bottom right of it, top left of it.
        return {false, row == rows, column == 1, column == columns};
    }
    return {};
}

void ups_writer::write_ups_back()
{
    const auto& s = state;
    long number = s.last_obj + 1;
    for (std::size_t i = 0; i < s.pages.size(); ++i) {
        set_page_box(i);
        // The front's grid: no turned alternative, strips sought on every page.
        const step_repeat_layout l = fit_step_repeat(to_unit(output.pg_width), to_unit(output.pg_height),
                                                     step_repeat_settings(numbers_, false, true));
        ocol = l.columns;
        orow = l.rows;
        total = l.total;
        pmode = "P";

        const long form = s.pages.number(i);
        // On the back x_offset is measured from the sheet's right edge.
        std::string content = job_line(l.x_offset, l.y_offset, static_cast<long>(i) + 1);
        std::vector<long> forms;
        if (drawable(form)) {
            forms.push_back(form);
            content += draw_back_grid(l, form);
            content += draw_back_strips(l, form);
        }
        write_sheet(number, forms, content);
        number += 2;
    }
}

std::string ups_writer::draw_back_grid(const step_repeat_layout& l, long form) const
{
    cell_walk w{.x0 = P(numbers_.osx) - P(l.x_offset) - output.pg_width, .y0 = P(l.y_offset),
                .cell_width = -A(l.up_width), .cell_height = A(l.up_height),
                .gutter_x = -A(numbers_.ogx), .gutter_y = A(numbers_.ogy),
                .columns = l.columns, .rows = l.rows};
    std::string text;
    for (const grid_cell& c : walk_cells(w)) {
        text += "q " + at(c.x, c.y, 0, form) + "/P" + integer_text(form) + " Do" + cr;
        text += cut_marks_text(l.up_width, l.up_height,
                               back_cut_sides(back_place::main_grid, c.row, c.column, l.rows, l.columns, l.strips));
        text += std::string("Q") + cr;
    }
    return text;
}

std::string ups_writer::draw_back_strips(const step_repeat_layout& l, long form) const
{
    const strip_layout& st = l.strips;
    const double pg_w = output.pg_width;
    const double pg_h = output.pg_height;
    const double gx = A(numbers_.ogx);
    const double gy = A(numbers_.ogy);
    const std::string name = "/P" + integer_text(form) + " Do";
    // The front's strips, mirrored across the sheet.
    const strip_offsets front = strip_offsets_of(l);
    std::string text;

    // The side strip, left of the grid one gutter away, turned clockwise
    // (heads towards the grid), centred on the sheet's height. Positions are
    // the copies' top-left corners.
    if (st.a_count > 0) {
        cell_walk w{.x0 = P(numbers_.osx) - front.a_right, .y0 = front.a_bottom + pg_w,
                    .cell_width = -pg_h, .cell_height = pg_w,
                    .gutter_x = -gx, .gutter_y = gy,
                    .columns = st.a_columns, .rows = st.a_rows};
        for (const grid_cell& c : walk_cells(w)) {
            text += "q " + at(c.x, c.y, 90, form) + name + cr;
            text += cut_marks_text(l.up_width, l.up_height,
                                   back_cut_sides(back_place::side_strip, c.row, c.column, st.a_rows, st.a_columns, st));
            text += std::string("Q") + cr;
        }
    }

    // The upper strip, one gutter above the grid, centred across the sheet
    // with column 1 rightmost, turned anticlockwise so that each head lies on
    // the same sheet edge as its front's. Positions are the copies'
    // lower-right corners.
    if (st.b_count > 0) {
        cell_walk w{.x0 = P(numbers_.osx) - front.b_left, .y0 = front.b_bottom,
                    .cell_width = -pg_h, .cell_height = pg_w,
                    .gutter_x = -gx, .gutter_y = gy,
                    .columns = st.b_columns, .rows = st.b_rows};
        for (const grid_cell& c : walk_cells(w)) {
            text += "q " + at(c.x, c.y, -90, form) + name + cr;
            text += cut_marks_text(l.up_width, l.up_height,
                                   back_cut_sides(back_place::upper_strip, c.row, c.column, st.b_rows, st.b_columns, st));
            text += std::string("Q") + cr;
        }
    }
    return text;
}

} // namespace qv::multiup
