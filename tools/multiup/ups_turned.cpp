// Work-and-tumble and work-and-turn sheets: page pairs on two halves of one
// sheet round a centre margin, every sheet laid out for its own first page,
// with the cut marks of every cell and the sheet's centre line.
#include <algorithm>

#include "pdf/content.h"
#include "pdf/imposition/sheet_marks.h"
#include "pdf/number_text.h"
#include "pdf/page_form.h"
#include "pdf/toolkit.h"
#include "tools/multiup/ups_writer.h"

namespace qv::multiup {
namespace {

constexpr char cr = '\r';

} // namespace

void ups_writer::write_ups_tumble() { write_turned(turned_method::tumble); }
void ups_writer::write_ups_turn() { write_turned(turned_method::turn); }

turned_sheet_layout ups_writer::get_ups(std::size_t n) const { return turned_grid(turned_method::turn, n); }

turned_sheet_layout ups_writer::get_upsb(std::size_t n) const { return turned_grid(turned_method::tumble, n); }

turned_sheet_layout ups_writer::turned_grid(turned_method method, std::size_t n) const
{
    const page_box box = read_page_box(state.page_dim.at(n - 1));
    return fit_turned_sheet(method, to_unit(box.width), to_unit(box.height), turned_sheet_settings(settings, numbers_));
}

void ups_writer::write_turned(turned_method method)
{
    const auto& s = state;
    if (s.pages.empty())
        return;
    const bool tumble = method == turned_method::tumble;
    // The sheet count comes from the first page's grid; every sheet is laid
    // out for its own first page (check_pages refused a sheet holding fewer).
    const turned_sheet_layout first_grid = tumble ? get_upsb(1) : get_ups(1);
    const long ups = first_grid.ups();
    if (ups <= 0)
        return;
    ocol = first_grid.columns;
    orow = first_grid.rows;
    total = ups;
    pmode = "P";

    std::vector<long> numbers;
    numbers.reserve(s.pages.size());
    for (std::size_t i = 0; i < s.pages.size(); ++i) {
        const long n = s.pages.number(i);
        numbers.push_back(drawable(n) ? n : 0);
    }

    long number = s.last_obj + 1;
    long sheet = 0;
    for (std::size_t first = 0; first < numbers.size(); first += static_cast<std::size_t>(ups)) {
        ++sheet;
        const turned_sheet_layout l = first == 0 ? first_grid : tumble ? get_upsb(first + 1) : get_ups(first + 1);
        set_page_box(first);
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

        // A sheet whose grid holds more than the first page's takes no page
        // of the next sheet: its own pairs repeat, or the slots stay blank.
        const std::size_t end = std::min(numbers.size(), first + static_cast<std::size_t>(ups));
        const turned_slots slots = fill_turned_slots(method, l, numbers, first, settings.fill_blanks, end);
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
                    content += at(c.x, c.y, 0, n) + name;
                else if (first_half)
                    content += at(c.x, c.y + pg_w, 90, n) + name;
                else if (tumble)
                    // Backs of a tumble sheet stand on their heads unless the
                    // sheet keeps every page upright.
                    content += settings.orientation ? at(c.x, c.y, 0, n) + name
                                                    : at(c.x + pg_w, c.y + pg_h, 180, n) + name;
                else if (!l.rotated)
                    content += settings.orientation ? at(c.x + pg_w, c.y + pg_h, 180, n) + " " + name
                                                    : at(c.x, c.y, 0, n) + name;
                else
                    // Rotated turn: both halves' heads face the centre line.
                    content += settings.orientation ? at(c.x, c.y + pg_w, 90, n) + name
                                                    : at(c.x + pg_h, c.y, 270, n) + name;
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
