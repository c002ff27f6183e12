// Work-and-tumble and work-and-turn sheets: page pairs on two halves of one
// sheet round a centre margin, every sheet laid out for the document's first
// page, with the cut marks of every cell and the sheet's centre line.
#include "pdf/content.h"
#include "pdf/imposition/sheet_marks.h"
#include "pdf/number_text.h"
#include "pdf/toolkit.h"
#include "tools/multiup/ups_writer.h"

namespace qv::multiup {
namespace {

constexpr char cr = '\r';

} // namespace

void ups_writer::write_ups_tumble() { write_turned(turned_method::tumble); }
void ups_writer::write_ups_turn() { write_turned(turned_method::turn); }

void ups_writer::write_turned(turned_method method)
{
    const auto& s = state;
    const turned_sheet_layout& l = turned_;
    const long ups = l.ups();
    if (ups <= 0 || s.pages.empty())
        return;
    ocol = l.columns;
    orow = l.rows;
    total = ups;
    pmode = "P";
    const bool tumble = method == turned_method::tumble;

    std::vector<long> numbers;
    numbers.reserve(s.pages.size());
    for (const std::string& page : s.pages) {
        const long n = integer_value(field(page, 1));
        numbers.push_back(drawable(n) ? n : 0);
    }
    set_page_box(0);
    const double pg_w = output.pg_width;
    const double pg_h = output.pg_height;

    cell_walk w{.x0 = P(l.grid_left), .y0 = P(l.grid_bottom),
                .cell_width = A(l.up_w), .cell_height = A(l.up_h),
                .gutter_x = A(l.gutter_x), .gutter_y = A(l.gutter_y),
                .columns = l.columns, .rows = l.rows};
    // The centre margin stands in place of one gutter: between the halves'
    // rows with its sign, or between their columns by its size.
    if (tumble) {
        w.centre_after_row = l.rows / 2;
        w.centre_y = P(l.centre_margin);
    } else {
        w.centre_after_column = l.columns / 2;
        w.centre_x = A(l.centre_margin);
    }
    const std::vector<grid_cell> cells = walk_cells(w);

    long number = s.last_obj + 1;
    long sheet = 0;
    for (std::size_t first = 0; first < numbers.size(); first += static_cast<std::size_t>(ups)) {
        ++sheet;
        const turned_slots slots = fill_turned_slots(method, l, numbers, first, settings.fill_blanks);
        std::vector<long> forms = slots.front;
        forms.insert(forms.end(), slots.back.begin(), slots.back.end());

        std::string content = job_line(l.grid_left, l.grid_bottom, sheet);
        std::size_t front_index = 0;
        std::size_t back_index = 0;
        for (const grid_cell& c : cells) {
            const bool first_half = tumble ? c.row <= l.rows / 2 : c.column <= l.columns / 2;
            const long n = first_half ? slots.front[front_index++] : slots.back[back_index++];
            content += "q ";
            if (n != 0) {
                const std::string name = "/P" + integer_text(n) + " Do";
                if (first_half && !l.rotated)
                    content += translate_matrix(c.x, c.y) + name;
                else if (first_half)
                    content += translate_matrix(c.x, c.y + pg_w) + rotation_matrix(90) + name;
                else if (tumble)
                    // Backs of a tumble sheet stand on their heads unless the
                    // sheet keeps every page upright.
                    content += settings.orientation
                                   ? translate_matrix(c.x, c.y) + name
                                   : translate_matrix(c.x + pg_w, c.y + pg_h) + rotation_matrix(180) + name;
                else if (!l.rotated)
                    content += settings.orientation
                                   ? translate_matrix(c.x + pg_w, c.y + pg_h) + rotation_matrix(180) + " " + name
                                   : translate_matrix(c.x, c.y) + name;
                else
                    // Rotated turn: both halves' heads face the centre line.
                    content += settings.orientation ? translate_matrix(c.x, c.y + pg_w) + rotation_matrix(90) + name
                                                    : translate_matrix(c.x + pg_h, c.y) + rotation_matrix(270) + name;
                content += cr;
            }
            content += std::string("Q") + cr;
        }

        for (const grid_cell& c : cells) {
            const std::array<bool, 4> outer = {c.column == 1, c.column == l.columns, c.row == 1, c.row == l.rows};
            content += "q " + translate_matrix(c.x, c.y) + cr + cut_marks_text(l.up_w, l.up_h, outer) + "Q" + cr;
        }

        if (settings.sheet_centre && draws_color(settings.cut_mark_color)) {
            const double osx = numbers_.osx;
            const double osy = numbers_.osy;
            content += "q " + settings.cut_mark_color + " K" + cr +
                       (tumble ? stroke_line_units(0, osy / 2, osx, osy / 2, settings.unit)
                               : stroke_line_units(osx / 2, 0, osx / 2, osy, settings.unit)) +
                       " Q" + cr;
        }
        write_sheet(number, forms, content);
        number += 2;
    }
}

} // namespace qv::multiup
