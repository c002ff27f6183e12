/*
 * Lays out a sheet whose halves carry the fronts and backs of page pairs, then deals pages into
 * it. fit_turned_sheet counts the cells, picks their orientation for work and turn, and places the
 * grid by the given margins or the room left over. fill_turned_slots takes that layout and
 * reorders the backs so that each meets its front across the centre.
 */
#include "pdf/imposition/turned_sheet.h"

#include <algorithm>
#include <cmath>

#include "pdf/imposition/count_fit.h"

namespace qv {
namespace {

bool positive(double v) { return std::isfinite(v) && v > 0; }

// Integer division drops an odd one: 7 gives 6, and 1 gives 0, which leaves no pair.
long even(long n) { return n / 2 * 2; }

} // namespace

bool turned_sheet_has_room(turned_method method, double up_w, double up_h, const turned_settings& s)
{
    if (!positive(up_w) || !positive(up_h))
        return false;
    // A negative gutter passes as long as cell plus gutter, the step of the grid, stays above
    // zero.
    if (!positive(up_w + s.gutter_x) || !positive(up_h + s.gutter_y))
        return false;
    // The rotated cells of work and turn step by the other side and gutter.
    if (method == turned_method::turn && (!positive(up_h + s.gutter_y) || !positive(up_w + s.gutter_x)))
        return false;
    return true;
}

turned_sheet_layout fit_turned_sheet(turned_method method, double up_w, double up_h, const turned_settings& s)
{
    turned_sheet_layout l;
    l.up_w = up_w;
    l.up_h = up_h;
    l.gutter_x = s.gutter_x;
    l.gutter_y = s.gutter_y;
    const double cm_fit = s.centre_margin.value_or(0);
    const double across = 2 * s.side_allowance;
    const double down = s.allowance + s.top_allowance;

    if (method == turned_method::tumble) {
        l.columns = count_fit(s.print_width, up_w, s.gutter_x, across, 1, s.columns_requested);
        l.rows = even(count_fit(s.print_height, up_h, s.gutter_y, down + cm_fit, 2, s.rows_requested));
    } else {
        l.columns = even(count_fit(s.print_width, up_w, s.gutter_x, across + cm_fit, 2, s.columns_requested));
        l.rows = count_fit(s.print_height, up_h, s.gutter_y, down, 1, s.rows_requested);
        // Quarter-turned cells: the gutters turn with the pages.
        l.turned_columns = even(count_fit(s.print_width, up_h, s.gutter_y, across + cm_fit, 2, s.columns_requested));
        l.turned_rows = count_fit(s.print_height, up_w, s.gutter_x, down, 1, s.rows_requested);
        // A tie keeps the upright cells: 4 by 2 yields to 2 by 5, but not to 2 by 4.
        if (l.columns * l.rows < l.turned_columns * l.turned_rows) {
            std::swap(l.up_w, l.up_h);
            std::swap(l.gutter_x, l.gutter_y);
            l.columns = l.turned_columns;
            l.rows = l.turned_rows;
            l.rotated = true;
        }
    }

    // Where the grid lies; the centre margin stands in place of one gutter
    // on the divided axis.
    const bool tumble = method == turned_method::tumble;
    l.centre_margin = cm_fit;
    // The centre margin takes one of the gaps on the divided axis: four columns have three gaps,
    // so a turn leaves two gutters.
    const long gutters_x = tumble ? l.columns - 1 : l.columns - 2;
    const long gutters_y = tumble ? l.rows - 2 : l.rows - 1;
    const double free_x = s.sheet_width - l.columns * l.up_w - gutters_x * l.gutter_x - (tumble ? 0 : cm_fit);
    const double free_y = s.sheet_height - l.rows * l.up_h - gutters_y * l.gutter_y - (tumble ? cm_fit : 0);

    if (s.left_margin) {
        l.grid_left = *s.left_margin + (tumble ? 0 : s.allowance);
    } else if (s.centre_page && l.columns > 0) {
        // On a sheet 400 wide, four pages 80 wide get cells of 100: 10 free on either side, hence
        // gutters of 20.
        l.grid_left = (s.sheet_width / l.columns - l.up_w) / 2;
        l.gutter_x = 2 * l.grid_left;
    } else {
        l.grid_left = free_x / 2;
    }

    if (s.top_margin && !tumble) {
        l.grid_bottom = s.sheet_height - l.rows * l.up_h - (l.rows - 1) * l.gutter_y - *s.top_margin;
    } else if (!s.top_margin && s.centre_page && l.rows > 0) {
        l.grid_bottom = (s.sheet_height / l.rows - l.up_h) / 2;
        l.gutter_y = 2 * l.grid_bottom;
    } else {
        // A work-and-tumble grid stays centred up the sheet even with a top margin.
        l.grid_bottom = free_y / 2;
    }

    // For a centred grid with 40 free, the offset is 20: the margin takes that 20 and the offset
    // drops to 10, so 10 + 20 + 10 uses up the room.
    if (!s.centre_margin) {
        double& offset = tumble ? l.grid_bottom : l.grid_left;
        l.centre_margin = offset;
        offset /= 2;
    }
    return l;
}

turned_slots fill_turned_slots(turned_method method, const turned_sheet_layout& layout,
                               const std::vector<long>& page_numbers, std::size_t first, bool fill_blanks,
                               std::size_t end)
{
    const std::size_t count = std::min(end, page_numbers.size());
    turned_slots t;
    const long half = layout.ups() / 2;
    if (half <= 0)
        return t;
    std::vector<long> pair_backs;
    t.front.reserve(static_cast<std::size_t>(half));
    pair_backs.reserve(static_cast<std::size_t>(half));
    bool blank = false;
    std::size_t k = first;
    for (long j = 0; j < half; ++j) {
        // k stands still once no full pair is left, so the remaining slots go blank as well.
        if (blank || k + 1 >= count) {
            t.front.push_back(0);
            pair_backs.push_back(0);
            continue;
        }
        t.front.push_back(page_numbers[k]);
        pair_backs.push_back(page_numbers[k + 1]);
        // With four slots to a half, pages 1 2 3 4 give fronts 1 3 1 3, or 1 3 0 0 with
        // fill_blanks.
        if (k + 3 <= count)
            k += 2;
        else if (fill_blanks)
            blank = true;
        else
            k = first;
    }

    // The second half: each partner opposite its front across the centre.
    const long cols = layout.columns;
    const long rows = layout.rows;
    t.back.reserve(pair_backs.size());
    // The rows nearest the centre face each other, so the row order reverses: two columns by four
    // rows turn backs 1 2 3 4 into 3 4 1 2.
    if (method == turned_method::tumble && rows > 1) {
        for (long s = rows / 2; s >= 1; --s)
            for (long c = 1; c <= cols; ++c)
                t.back.push_back(pair_backs[static_cast<std::size_t>((s - 1) * cols + c - 1)]);
    } else if (method == turned_method::turn && cols > 1) {
        // Each row reverses within itself: four columns by two rows turn backs 1 2 3 4 into 2 1 4
        // 3.
        for (long r = 1; r <= rows; ++r)
            for (long s = r * (cols / 2); s > (r - 1) * (cols / 2); --s)
                t.back.push_back(pair_backs[static_cast<std::size_t>(s - 1)]);
    } else {
        t.back = pair_backs;
    }
    return t;
}

} // namespace qv
