// Step-and-repeat sheets: the main grid of copies (upright, quarter-turned
// or head to head), their cut marks, and the strips of turned copies that a
// mixed layout adds beside and above the grid.
#include "pdf/content.h"
#include "pdf/number_text.h"
#include "pdf/toolkit.h"
#include "tools/multiup/ups_writer.h"

namespace qv::multiup {
namespace {

constexpr char cr = '\r';

std::string placement(const std::string& matrices, long form)
{
    return "q " + matrices + "/P" + integer_text(form) + " Do" + cr + "Q" + cr;
}

} // namespace

void ups_writer::write_ups()
{
    const auto& s = state;
    long number = s.last_obj + 1;
    for (std::size_t i = 0; i < s.pages.size(); ++i) {
        set_page_box(i);
        const double up_w = to_unit(output.pg_width);
        const double up_h = to_unit(output.pg_height);
        const step_repeat_layout l =
            fit_step_repeat(up_w, up_h, step_repeat_settings(numbers_, settings.auto_rotate, settings.mixed));
        // The turned grid holds more: the window leaves the mixed layout for
        // this and every later sheet.
        if (l.copies_turned)
            drop_mixed();
        ocol = l.columns;
        orow = l.rows;
        total = l.total;
        pmode = "P";

        const long form = s.pages.number(i);
        const long sheet = static_cast<long>(i) + 1;
        std::string content = job_line(l.x_offset, l.y_offset, sheet);
        std::vector<long> forms;
        if (drawable(form)) {
            forms.push_back(form);
            content += draw_grid(l, form, i);
            content += draw_strips(l, form);
        }
        write_sheet(number, forms, content);
        number += 2;
    }
}

std::string ups_writer::draw_grid(const step_repeat_layout& l, long form, std::size_t page_index) const
{
    const double pg_w = output.pg_width;
    const double pg_h = output.pg_height;
    cell_walk w{.x0 = P(l.x_offset), .y0 = P(l.y_offset),
                .cell_width = A(l.up_width), .cell_height = A(l.up_height),
                .gutter_x = A(numbers_.ogx), .gutter_y = A(numbers_.ogy),
                .columns = l.columns, .rows = l.rows};
    const std::vector<grid_cell> cells = walk_cells(w);

    std::string text;
    const bool odd_page = page_index % 2 == 1;
    for (const grid_cell& c : cells) {
        std::string matrices;
        if (!l.copies_turned) {
            // Head to head: every second row upside down.
            if (settings.head && c.row % 2 == 0)
                matrices = at(c.x + pg_w, c.y + pg_h, 180, form);
            else
                matrices = at(c.x, c.y, 0, form);
        } else {
            const bool clockwise =
                settings.head ? c.column % 2 == 1 : !(odd_page && settings.front_back);
            matrices = clockwise ? at(c.x, c.y + pg_w, 90, form) : at(c.x + pg_h, c.y, 270, form);
        }
        text += placement(matrices, form);
    }

    // The mark groups start at the corners the copies were drawn at. The
    // grid's right and top sides are outer edges only while no strip lies
    // beyond them.
    for (const grid_cell& c : cells) {
        const std::array<bool, 4> outer = {c.column == 1, c.column == l.columns && l.strips.a_count == 0,
                                           c.row == 1, c.row == l.rows && l.strips.b_count == 0};
        text += "q " + translate_matrix(c.x, c.y) + cr + cut_marks_text(l.up_width, l.up_height, outer) + "Q" + cr;
    }
    return text;
}

ups_writer::strip_offsets ups_writer::strip_offsets_of(const step_repeat_layout& l) const
{
    const strip_layout& st = l.strips;
    const double gx = A(numbers_.ogx);
    const double gy = A(numbers_.ogy);
    strip_offsets o;
    o.a_right = P(l.x_offset) + l.columns * output.pg_width + (l.columns - 1) * gx + output.pg_height + gx;
    o.a_bottom = P((numbers_.osy - st.a_rows * l.up_width - (st.a_rows - 1) * numbers_.ogy) / 2);
    o.b_left = P((numbers_.osx - st.b_columns * l.up_height - (st.b_columns - 1) * numbers_.ogx) / 2);
    o.b_bottom = P(l.y_offset) + l.rows * output.pg_height + (l.rows - 1) * gy + gy;
    return o;
}

std::string ups_writer::draw_strips(const step_repeat_layout& l, long form) const
{
    const strip_layout& st = l.strips;
    const double pg_w = output.pg_width;
    const double pg_h = output.pg_height;
    const double gx = A(numbers_.ogx);
    const double gy = A(numbers_.ogy);
    const strip_offsets at_ = strip_offsets_of(l);
    std::string text;

    // Strip A, right of the grid, turned anticlockwise (heads pointing left),
    // centred on the sheet's height. Positions are the copies' right edges.
    if (st.a_count > 0) {
        cell_walk w{.x0 = at_.a_right, .y0 = at_.a_bottom,
                    .cell_width = pg_h, .cell_height = pg_w,
                    .gutter_x = gx, .gutter_y = gy,
                    .columns = st.a_columns, .rows = st.a_rows};
        const std::vector<grid_cell> cells = walk_cells(w);
        const std::string turn = rotation_matrix(-90);
        for (const grid_cell& c : cells)
            text += placement(at(c.x, c.y, -90, form), form);
        // In the copy's frame: left is below it, right above, bottom right of it.
        for (const grid_cell& c : cells) {
            const std::array<bool, 4> outer = {c.row == 1, c.row == st.a_rows, c.column == st.a_columns, false};
            text += "q " + translate_matrix(c.x, c.y) + turn + cr +
                    cut_marks_text(l.up_width, l.up_height, outer) + "Q" + cr;
        }
    }

    // Strip B, above the grid, turned clockwise (heads pointing right),
    // centred on the sheet's width.
    if (st.b_count > 0) {
        cell_walk w{.x0 = at_.b_left, .y0 = at_.b_bottom,
                    .cell_width = pg_h, .cell_height = pg_w,
                    .gutter_x = gx, .gutter_y = gy,
                    .columns = st.b_columns, .rows = st.b_rows};
        const std::vector<grid_cell> cells = walk_cells(w);
        const std::string turn = rotation_matrix(90);
        for (const grid_cell& c : cells)
            text += placement(at(c.x, c.y + pg_w, 90, form), form);
        // In the copy's frame: left is above it, bottom left of it, top right of it.
        for (const grid_cell& c : cells) {
            const std::array<bool, 4> outer = {c.row == st.b_rows, false, c.column == 1, c.column == st.b_columns};
            text += "q " + translate_matrix(c.x, c.y + pg_w) + turn + cr +
                    cut_marks_text(l.up_width, l.up_height, outer) + "Q" + cr;
        }
    }
    return text;
}

} // namespace qv::multiup
