#include "syntax/placed_copies_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <sstream>

#include "pdf/toolkit.h"

namespace qvtest {

bool is_cards(engine e) { return e <= engine::earlier_duplex_manual; }
bool is_earlier(engine e) { return e >= engine::earlier_grid && e <= engine::earlier_duplex_manual; }
bool is_manual(engine e)
{
    return e == engine::cards_manual || e == engine::cards_duplex_manual || e == engine::earlier_manual ||
           e == engine::earlier_duplex_manual;
}
bool is_duplex(engine e)
{
    return e == engine::cards_duplex || e == engine::cards_duplex_manual || e == engine::earlier_duplex ||
           e == engine::earlier_duplex_manual;
}

std::string in_unit(double mm, const std::string& unit)
{
    const double v = unit == "mm" ? mm : unit == "cm" ? mm / 10 : mm / 25.4;
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.setf(std::ios::fixed);
    out.precision(unit == "in" ? 4 : 2);
    out << v;
    return out.str();
}

namespace {

// A PDF matrix [a b c d e f]; a point (u, v) goes to (u a + v c + e, u b + v d + f).
struct affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};

// `inner` applied first, then `outer`: the matrix in force after "outer cm inner cm".
affine then(const affine& inner, const affine& outer)
{
    return {inner.a * outer.a + inner.b * outer.c,           inner.a * outer.b + inner.b * outer.d,
            inner.c * outer.a + inner.d * outer.c,           inner.c * outer.b + inner.d * outer.d,
            inner.e * outer.a + inner.f * outer.c + outer.e, inner.e * outer.b + inner.f * outer.d + outer.f};
}

affine moved(double x, double y) { return {1, 0, 0, 1, x, y}; }

// A turn of `degrees` clockwise: cos, -sin, sin, cos.
affine turned(int degrees)
{
    switch (((degrees % 360) + 360) % 360) {
    case 90: return {0, -1, 1, 0, 0, 0};
    case 180: return {-1, 0, 0, -1, 0, 0};
    case 270: return {0, 1, -1, 0, 0, 0};
    default: return {};
    }
}

// A card w x h turned by `degrees` and moved back above and right of its
// corner, so it fills the cell it then takes.
affine turned_in_cell(double w, double h, int degrees)
{
    switch (((degrees % 360) + 360) % 360) {
    case 90: return then(turned(90), moved(0, w));
    case 180: return then(turned(180), moved(w, h));
    case 270: return then(turned(270), moved(h, 0));
    default: return {};
    }
}

// The copy of page `page`, whose form is w x h points from 0,0, drawn
// through `m`, turned `turn` degrees on the whole.
model_copy drawn(int page, const affine& m, double w, double h, int turn)
{
    model_copy c;
    c.page = page;
    c.turn = ((turn % 360) + 360) % 360;
    c.left = c.bottom = HUGE_VAL;
    c.right = c.top = -HUGE_VAL;
    for (const double u : {0.0, w})
        for (const double v : {0.0, h}) {
            const double x = u * m.a + v * m.c + m.e;
            const double y = u * m.b + v * m.d + m.f;
            c.left = std::min(c.left, x);
            c.right = std::max(c.right, x);
            c.bottom = std::min(c.bottom, y);
            c.top = std::max(c.top, y);
        }
    return c;
}

// Which sides of a cell carry cut marks, as the sheet shows them.
struct marked_sides {
    bool left = false, right = false, bottom = false, top = false;
};

// The cut-mark lengths in points: bleed, offset from the cell's edge, length.
struct mark_lengths {
    double bleed = 0, offset = 0, length = 0;
};

// The marks of a cell [left, right] x [bottom, top] on the sheet (points,
// bleed included): on each marked side one mark on each trim line that
// meets it, from the offset outside the cell's edge outwards.
void add_marks(model_sheet& sheet, double left, double bottom, double right, double top, marked_sides sides,
               const mark_lengths& m)
{
    const double b = m.bleed, o = m.offset, l = m.length;
    for (const double x : {left + b, right - b}) {
        if (sides.bottom)
            sheet.marks.push_back({x, bottom - o, x, bottom - o - l});
        if (sides.top)
            sheet.marks.push_back({x, top + o, x, top + o + l});
    }
    for (const double y : {bottom + b, top - b}) {
        if (sides.left)
            sheet.marks.push_back({left - o, y, left - o - l, y});
        if (sides.right)
            sheet.marks.push_back({right + o, y, right + o + l, y});
    }
}

constexpr marked_sides all_sides{true, true, true, true};

// The outer sides of cell (row, column) of a rows x columns grid, from 0.
marked_sides outer_sides(long row, long column, long rows, long columns)
{
    return {column == 0, column == columns - 1, row == 0, row == rows - 1};
}

struct page_size {
    double w = 0, h = 0; // points
};

std::vector<page_size> page_sizes(const generated& g)
{
    std::vector<page_size> out;
    for (const std::string& box : g.boxes) {
        std::istringstream in(box);
        in.imbue(std::locale::classic());
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        in >> x1 >> y1 >> x2 >> y2;
        out.push_back({x2 - x1, y2 - y1});
    }
    return out;
}

double round2(double v) { return std::round(v * 100) / 100; }

// The unit's arithmetic: the numbers the fields hold, lengths to and from
// points rounded to two decimals as the tools write them.
struct units {
    std::string unit;
    double per_unit; // points in one unit

    explicit units(const std::string& u) : unit(u), per_unit(u == "mm" ? 72 / 25.4 : u == "cm" ? 72 / 2.54 : 72) {}
    double field(double mm) const { return qv::number_value(in_unit(mm, unit)); }
    double to_unit(double points) const { return round2(points / per_unit); }
    double P(double length) const { return round2(length * per_unit); }
    double A(double length) const { return std::abs(P(length)); }
    // The marks' lengths: the bleed typed, an offset and a length of 1 in the unit.
    mark_lengths marks(const generated& g) const { return {A(field(g.bleed)), P(1), A(1)}; }
};

// The counting rule: n of size s with n - k gaps g and a fixed room f fit a
// length l; the first guess is Floor(l / s), lowered while they do not fit.
// A total within rounding of l makes the count uncertain: `unsure` is set.
long count_fit(double l, double s, double g, double f, int k, bool& unsure)
{
    if (!(s > 0) || !(l > 0))
        return 0;
    long n = static_cast<long>(std::floor(l / s + 1e-9));
    const auto need = [&](long m) { return static_cast<double>(m) * s + static_cast<double>(m - k) * g + f; };
    while (n > 0 && need(n) > l + 1e-7)
        --n;
    if (n > 0 && std::abs(need(n) - l) < 1e-6)
        unsure = true;
    if (std::abs(need(n + 1) - l) < 1e-6 || std::abs(std::floor(l / s + 1e-9) - l / s) < 1e-9)
        unsure = true;
    return std::max(n, 0L);
}

// The rule every written output keeps, applied to the model's own copies:
// each trimmed copy inside its sheet (0.5 point of rounding allowed), none
// over another by more than `overlap`, every page shown. Near those limits
// the model says either.
verdict rule_verdict(const std::vector<model_sheet>& sheets, std::size_t pages, double bleed, double overlap,
                     bool empty_sheet_refused, std::string& why)
{
    std::vector<bool> shown(pages, false);
    bool unsure = false;
    for (std::size_t s = 0; s < sheets.size(); ++s) {
        const model_sheet& sheet = sheets[s];
        const std::string where = "sheet " + std::to_string(s + 1) + ": ";
        if (empty_sheet_refused && sheet.copies.empty()) {
            why = where + "no copy";
            return verdict::refused;
        }
        std::vector<model_copy> trimmed = sheet.copies;
        for (model_copy& c : trimmed) {
            c.left += bleed;
            c.bottom += bleed;
            c.right -= bleed;
            c.top -= bleed;
            if (c.page >= 1 && static_cast<std::size_t>(c.page) <= pages)
                shown[static_cast<std::size_t>(c.page - 1)] = true;
            const double inside = std::min({c.left, c.bottom, sheet.width - c.right, sheet.height - c.top}) + 0.5;
            if (!(c.right > c.left) || !(c.top > c.bottom) || inside < -0.1) {
                why = where + "page " + std::to_string(c.page) + " off the sheet";
                return verdict::refused;
            }
            if (inside < 0.1) {
                unsure = true;
                why = where + "page " + std::to_string(c.page) + " on the sheet's edge";
            }
        }
        std::sort(trimmed.begin(), trimmed.end(),
                  [](const model_copy& a, const model_copy& b) { return a.left < b.left; });
        for (std::size_t i = 0; i < trimmed.size(); ++i)
            for (std::size_t j = i + 1; j < trimmed.size() && trimmed[j].left < trimmed[i].right; ++j) {
                const model_copy& a = trimmed[i];
                const model_copy& b = trimmed[j];
                const double shared = std::min(std::min(a.right, b.right) - std::max(a.left, b.left),
                                               std::min(a.top, b.top) - std::max(a.bottom, b.bottom));
                if (shared > overlap + 0.03) {
                    why = where + "pages " + std::to_string(a.page) + " and " + std::to_string(b.page) + " overlap";
                    return verdict::refused;
                }
                if (shared > overlap - 0.03) {
                    unsure = true;
                    why = where + "pages " + std::to_string(a.page) + " and " + std::to_string(b.page) + " touch";
                }
            }
    }
    for (std::size_t p = 0; p < pages; ++p)
        if (!shown[p]) {
            why = "page " + std::to_string(p + 1) + " on no sheet";
            return verdict::refused;
        }
    return unsure ? verdict::either : verdict::fits;
}

double overlap_allowed(const std::string& unit)
{
    // Sizes kept to two decimals of the unit: half a hundredth of it.
    const double half_hundredth = unit == "in" ? 0.36 : unit == "cm" ? 0.142 : 0.0142;
    return std::max(0.05, half_hundredth + 0.01);
}

model_result refused(const std::string& why)
{
    model_result r;
    r.expect = verdict::refused;
    r.why = why;
    return r;
}

model_result judged(std::vector<model_sheet> sheets, const generated& g, const units& u, bool empty_sheet_refused,
                    bool unsure)
{
    model_result r;
    r.sheets = std::move(sheets);
    r.expect = rule_verdict(r.sheets, g.boxes.size(), u.P(u.field(g.bleed)), overlap_allowed(g.unit),
                            empty_sheet_refused, r.why);
    if (unsure) {
        r.expect = verdict::either;
        r.sure = false;
        r.why = "a count on the edge of fitting";
    }
    return r;
}

// ---------------------------------------------------------------- ID cards

struct card_slot {
    double x = 0, y = 0; // the slot's lower-left corner, in the unit
    int angle = 0;       // manual items: 0 upright, 90 turned
};

model_result cards(engine kind, const generated& g)
{
    const units u(g.unit);
    const std::vector<page_size> sizes = page_sizes(g);
    const double pw = sizes[0].w, ph = sizes[0].h; // every page has the first one's size
    const double card_wd = u.to_unit(pw), card_ht = u.to_unit(ph);
    if (!(card_wd > 0) || !(card_ht > 0))
        return refused("no card");
    double osx = u.field(g.sheet_w), osy = u.field(g.sheet_h);
    double opx = u.field(g.print_w), opy = u.field(g.print_h);
    double ogx = u.field(g.gutter_x), ogy = u.field(g.gutter_y);
    if (g.auto_size && !is_manual(kind)) {
        // The sheet and its print area just hold the typed grid of cards as
        // they are placed (turned with Rotate), margins on both sides.
        const bool turned = g.rotate && (g.columns > 0 || g.rows > 0);
        const double across = turned ? card_ht : card_wd, up = turned ? card_wd : card_ht;
        const double ml = g.left ? u.field(*g.left) : 0, mt = g.top ? u.field(*g.top) : 0;
        osx = opx = round2(2 * ml + g.columns * across + (g.columns - 1) * ogx);
        osy = opy = round2(2 * mt + g.rows * up + (g.rows - 1) * ogy);
    }
    const double msp = g.cut_marks ? 2 : 0; // cut-mark offset 1 and length 1, in the unit
    const bool earlier = is_earlier(kind), duplex = is_duplex(kind);
    const bool cut_stack = kind == engine::cards_cut_stack || duplex;
    bool unsure = false;

    // The slots of one side, in slot order; grid counts and cell.
    long ocol = 0, orow = 0;
    bool landscape = false; // every grid card turned (current) or the sheet described turned (earlier)
    double cell_w = 0, cell_h = 0, plm = 0, pbm = 0;
    std::vector<card_slot> slots;
    if (is_manual(kind)) {
        const char direction = g.manual.empty() ? 'R' : g.manual[0];
        const bool columns = direction == 'C' || direction == 'c';
        struct item {
            bool upright;
            long count;
        };
        std::vector<item> items;
        std::istringstream words(g.manual.size() > 1 ? g.manual.substr(1) : std::string());
        std::string word;
        while (words >> word)
            items.push_back({word[0] == 'P' || word[0] == 'p', std::max(0L, qv::integer_value(word.substr(1)))});
        const auto slot_w = [&](const item& it) { return it.upright ? card_wd : card_ht; };
        const auto slot_h = [&](const item& it) { return it.upright ? card_ht : card_wd; };
        double span = 0;
        for (std::size_t i = 0; i < items.size(); ++i)
            span += (i ? (columns ? ogx : ogy) : 0) + (columns ? slot_w(items[i]) : slot_h(items[i]));
        double x = (osx - span) / 2, y = (osy - span) / 2;
        for (const item& it : items) {
            const double w = slot_w(it), h = slot_h(it), n = static_cast<double>(it.count);
            if (columns)
                y = (osy - n * h - (n - 1) * ogy) / 2;
            else
                x = (osx - n * w - (n - 1) * ogx) / 2;
            for (long k = 0; k < it.count; ++k) {
                slots.push_back({x, y, it.upright ? 0 : 90});
                (columns ? y : x) += (columns ? ogy + h : ogx + w);
            }
            if (columns)
                x += ogx + w;
            else
                y += ogy + h;
        }
        ocol = static_cast<long>(slots.size());
        orow = 1;
        if (slots.empty())
            return refused("a manual layout without slots");
    } else {
        const long c = g.columns, r = g.rows;
        const double ends = 2 * msp;
        ocol = c > 0 ? c : count_fit(opx, card_wd, ogx, ends, 1, unsure);
        orow = r > 0 ? r : count_fit(opy, card_ht, ogy, ends, 1, unsure);
        if (g.rotate) {
            // Typed counts with Rotate turn every card, the other count
            // counted for the turned card; none typed: the turned grid when
            // it holds more.
            const long lc = c > 0 ? c : count_fit(opx, card_ht, ogx, ends, 1, unsure);
            const long lr = r > 0 ? r : count_fit(opy, card_wd, ogy, ends, 1, unsure);
            if (c > 0 || r > 0 || ocol * orow < lc * lr) {
                landscape = true;
                ocol = lc;
                orow = lr;
            }
        }
        if (ocol <= 0 || orow <= 0)
            return refused("no card fits");
        cell_w = landscape && !earlier ? card_ht : card_wd;
        cell_h = landscape && !earlier ? card_wd : card_ht;
        // The earlier layout describes the sheet turned, the cards upright on it.
        const bool turned_sheet = earlier && landscape;
        const std::optional<double>& left = turned_sheet ? g.top : g.left;
        const std::optional<double>& top = turned_sheet ? g.left : g.top;
        if (turned_sheet) {
            std::swap(osx, osy);
            std::swap(opx, opy);
            std::swap(ogx, ogy);
            std::swap(ocol, orow);
        }
        const double cols = static_cast<double>(ocol), rows = static_cast<double>(orow);
        plm = left ? u.field(*left) : (osx - cols * cell_w - (cols - 1) * ogx) / 2;
        pbm = top ? osy - rows * cell_h - (rows - 1) * ogy - u.field(*top)
                  : (osy - rows * cell_h - (rows - 1) * ogy) / 2;
        for (long k = 0; k < ocol * orow; ++k)
            slots.push_back({plm + static_cast<double>(k % ocol) * (cell_w + ogx),
                             pbm + static_cast<double>(k / ocol) * (cell_h + ogy), 0});
    }
    if (osx < opx || osy < opy)
        return refused("a sheet smaller than its print area");

    // Card order: the last sheet completed with blanks (0), cut and stack.
    const long stacks = static_cast<long>(slots.size());
    std::vector<int> list;
    for (std::size_t i = 0; i < sizes.size(); ++i)
        list.push_back(static_cast<int>(i) + 1);
    const long per_sheet = duplex ? 2 * stacks : stacks;
    if (const long rest = static_cast<long>(list.size()) % per_sheet; rest != 0)
        list.insert(list.end(), static_cast<std::size_t>(per_sheet - rest), 0);
    const long sides = static_cast<long>(list.size()) / stacks;
    std::vector<std::vector<int>> side_pages(static_cast<std::size_t>(sides));
    long running = 0;
    for (long i = 1; i <= sides; ++i) {
        std::vector<int>& side = side_pages[static_cast<std::size_t>(i - 1)];
        for (long p = 1; p <= stacks; ++p)
            side.push_back(list[static_cast<std::size_t>(cut_stack ? i + (p - 1) * sides - 1 : running++)]);
        if (duplex && i % 2 == 0)
            for (long row = 0; row < orow; ++row)
                std::reverse(side.begin() + row * ocol, side.begin() + (row + 1) * ocol);
    }

    // Placement: backs of a duplex sheet mirrored behind their fronts.
    const double W = u.A(card_wd), H = u.A(card_ht);
    const mark_lengths lengths = u.marks(g);
    std::vector<model_sheet> sheets;
    for (long k = 0; k < sides; ++k) {
        const bool back = duplex && k % 2 == 1;
        model_sheet sheet;
        sheet.width = u.A(osx);
        sheet.height = u.A(osy);
        for (long j = 0; j < stacks; ++j) {
            const int page = side_pages[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)];
            if (g.cut_marks && !is_manual(kind)) {
                // Every grid cell is marked, an empty one too, on the grid's
                // outer sides. The earlier writer marks a half-turned back
                // in its turned frame: its sides change places.
                const card_slot& s = slots[static_cast<std::size_t>(j)];
                const double x = earlier ? u.A(s.x) : u.P(s.x), y = earlier ? u.A(s.y) : u.P(s.y);
                marked_sides m = outer_sides(j / ocol, j % ocol, orow, ocol);
                if (earlier && back && g.vertical)
                    m = {m.right, m.left, m.top, m.bottom};
                add_marks(sheet, x, y, x + u.A(cell_w), y + u.A(cell_h), m, lengths);
            }
            if (page == 0) {
                // An empty manual slot draws its marks round no card.
                if (g.cut_marks && is_manual(kind))
                    sheet.marks_complete = false;
                continue;
            }
            card_slot s = slots[static_cast<std::size_t>(j)];
            int item_turn = 0;
            if (is_manual(kind)) {
                item_turn = s.angle;
                if (back) {
                    const card_slot mirror = slots[static_cast<std::size_t>(stacks - 1 - j)];
                    s.x = osx - mirror.x - (mirror.angle == 0 ? card_wd : card_ht);
                    s.y = mirror.y;
                    item_turn = mirror.angle == 0 ? 0 : mirror.angle + 180;
                }
            }
            // The slot on the sheet, points: w x h of the card as placed.
            const double slot_w = is_manual(kind) ? (item_turn == 0 ? W : H) : (landscape && !earlier ? ph : pw);
            const double slot_h = is_manual(kind) ? (item_turn == 0 ? H : W) : (landscape && !earlier ? pw : ph);
            int side_turn = 0;
            if (!earlier && !is_manual(kind) && landscape)
                side_turn = back && !g.vertical ? 270 : 90;
            else if (back && g.vertical)
                side_turn = 180;
            affine m;
            if (is_manual(kind))
                m = turned_in_cell(W, H, item_turn);
            if (side_turn != 0) {
                // The card turned within its slot: the slot's own size for a
                // half turn, the page box for the grid's quarter turns.
                const double tw = side_turn == 180 ? slot_w : pw, th = side_turn == 180 ? slot_h : ph;
                m = then(m, turned_in_cell(tw, th, side_turn));
            }
            // The earlier writer drops the sign of a corner.
            const double x = earlier ? u.A(s.x) : u.P(s.x), y = earlier ? u.A(s.y) : u.P(s.y);
            m = then(m, moved(x, y));
            sheet.copies.push_back(drawn(page, m, pw, ph, item_turn + side_turn));
            // A manual card carries all eight marks round its own box.
            if (g.cut_marks && is_manual(kind)) {
                const model_copy& c = sheet.copies.back();
                add_marks(sheet, c.left, c.bottom, c.right, c.top, all_sides, lengths);
            }
        }
        sheets.push_back(std::move(sheet));
    }
    return judged(std::move(sheets), g, u, false, unsure);
}

// ------------------------------------------------------ step and repeat

struct ups_sheet_numbers {
    double osx, osy, opx, opy, ogx, ogy, allowance;
};

ups_sheet_numbers ups_numbers_of(const generated& g, const units& u)
{
    return {u.field(g.sheet_w), u.field(g.sheet_h), u.field(g.print_w), u.field(g.print_h),
            u.field(g.gutter_x), u.field(g.gutter_y), g.cut_marks ? 2.0 : 0.0};
}

// One front sheet of a step-and-repeat or mixed layout; `mixed` is dropped
// for the later sheets once a turned grid wins.
model_sheet step_repeat_sheet(const generated& g, const units& u, int page, const page_size& size, bool rotate,
                              bool& mixed, bool& unsure)
{
    const ups_sheet_numbers n = ups_numbers_of(g, u);
    const double pg_w = size.w, pg_h = size.h;
    double up_w = u.to_unit(pg_w), up_h = u.to_unit(pg_h);
    const double ends = 2 * n.allowance;
    long ocol = count_fit(n.opx, up_w, n.ogx, ends, 1, unsure);
    long orow = count_fit(n.opy, up_h, n.ogy, ends, 1, unsure);
    bool copies_turned = false;
    if (rotate) {
        const long aocol = count_fit(n.opx, up_h, n.ogx, ends, 1, unsure);
        const long aorow = count_fit(n.opy, up_w, n.ogy, ends, 1, unsure);
        if (ocol * orow < aocol * aorow) {
            std::swap(up_w, up_h);
            copies_turned = true;
            ocol = aocol;
            orow = aorow;
            mixed = false;
        }
    }
    // Strips of turned copies beside (A) and above (B) an upright grid; when
    // both hold copies only the one with more stays, A on a tie.
    long a_cols = 0, a_rows = 0, b_cols = 0, b_rows = 0;
    if (mixed && !copies_turned) {
        const double free_w = n.opx - ocol * up_w - (ocol - 1) * n.ogx;
        const double free_h = n.opy - orow * up_h - (orow - 1) * n.ogy;
        if (free_w >= up_h + n.ogx && up_h + n.ogx > 0) {
            a_cols = static_cast<long>(std::floor(free_w / (up_h + n.ogx)));
            a_rows = count_fit(n.opy, up_w, n.ogy, ends, 1, unsure);
            if (std::abs(free_w / (up_h + n.ogx) - std::round(free_w / (up_h + n.ogx))) < 1e-9)
                unsure = true;
        }
        if (free_h >= up_w + n.ogy && up_w + n.ogy > 0) {
            b_rows = static_cast<long>(std::floor(free_h / (up_w + n.ogy)));
            b_cols = count_fit(n.opx, up_h, n.ogx, ends, 1, unsure);
            if (std::abs(free_h / (up_w + n.ogy) - std::round(free_h / (up_w + n.ogy))) < 1e-9)
                unsure = true;
        }
        if (a_cols * a_rows <= 0)
            a_cols = a_rows = 0;
        if (b_cols * b_rows <= 0)
            b_cols = b_rows = 0;
        if (a_cols * a_rows > 0 && b_cols * b_rows > 0) {
            if (a_cols * a_rows >= b_cols * b_rows)
                b_cols = b_rows = 0;
            else
                a_cols = a_rows = 0;
        }
    }
    const double a_width = static_cast<double>(a_cols) * (up_h + n.ogx);
    const double b_height = static_cast<double>(b_rows) * (up_w + n.ogy);
    const double x_offset = g.left ? u.field(*g.left) : (n.osx - ocol * up_w - (ocol - 1) * n.ogx - a_width) / 2;
    const double y_offset = g.top ? n.osy - orow * up_h - (orow - 1) * n.ogy - u.field(*g.top)
                                  : (n.osy - orow * up_h - (orow - 1) * n.ogy - b_height) / 2;

    model_sheet sheet;
    sheet.width = u.A(n.osx);
    sheet.height = u.A(n.osy);
    const double gx = u.A(n.ogx), gy = u.A(n.ogy);
    const mark_lengths lengths = u.marks(g);
    // A copy's marks go round its box; a grid side with a strip beyond it is no outer side.
    const auto mark = [&](marked_sides m) {
        if (g.cut_marks) {
            const model_copy& c = sheet.copies.back();
            add_marks(sheet, c.left, c.bottom, c.right, c.top, m, lengths);
        }
    };
    for (long r = 0; r < orow; ++r)
        for (long c = 0; c < ocol; ++c) {
            const double x = u.P(x_offset) + static_cast<double>(c) * (u.A(up_w) + gx);
            const double y = u.P(y_offset) + static_cast<double>(r) * (u.A(up_h) + gy);
            // Head to head, every second row of an upright grid is upside
            // down, and the columns of a turned grid turn either way; a
            // turned grid otherwise turns clockwise, or anticlockwise on the
            // sheets of even pages with "Front && Back".
            int turn = 0;
            if (!copies_turned)
                turn = g.head && r % 2 == 1 ? 180 : 0;
            else if (g.head)
                turn = c % 2 == 0 ? 90 : 270;
            else
                turn = g.front_back && page % 2 == 0 ? 270 : 90;
            sheet.copies.push_back(drawn(page, then(turned_in_cell(pg_w, pg_h, turn), moved(x, y)), pg_w, pg_h, turn));
            marked_sides m = outer_sides(r, c, orow, ocol);
            m.right = m.right && a_cols * a_rows == 0;
            m.top = m.top && b_cols * b_rows == 0;
            mark(m);
        }
    // Strip A: rows centred on the sheet's height, its first column one gutter
    // right of the grid, copies turned anticlockwise.
    const double a_y = u.P((n.osy - a_rows * up_w - (a_rows - 1) * n.ogy) / 2);
    const double a_left = u.P(x_offset) + ocol * pg_w + (ocol - 1) * gx + gx;
    for (long r = 0; r < a_rows; ++r)
        for (long c = 0; c < a_cols; ++c) {
            const double x = a_left + static_cast<double>(c) * (pg_h + gx);
            const double y = a_y + static_cast<double>(r) * (pg_w + gy);
            sheet.copies.push_back(drawn(page, then(turned_in_cell(pg_w, pg_h, 270), moved(x, y)), pg_w, pg_h, 270));
            marked_sides m = outer_sides(r, c, a_rows, a_cols);
            m.left = false; // towards the grid
            mark(m);
        }
    // Strip B: columns centred on the sheet's width, its first row one gutter
    // above the grid, copies turned clockwise.
    const double b_x = u.P((n.osx - b_cols * up_h - (b_cols - 1) * n.ogx) / 2);
    const double b_y = u.P(y_offset) + orow * pg_h + (orow - 1) * gy + gy;
    for (long r = 0; r < b_rows; ++r)
        for (long c = 0; c < b_cols; ++c) {
            const double x = b_x + static_cast<double>(c) * (pg_h + gx);
            const double y = b_y + static_cast<double>(r) * (pg_w + gy);
            sheet.copies.push_back(drawn(page, then(turned_in_cell(pg_w, pg_h, 90), moved(x, y)), pg_w, pg_h, 90));
            marked_sides m = outer_sides(r, c, b_rows, b_cols);
            m.bottom = false; // towards the grid
            mark(m);
        }
    return sheet;
}

bool sheet_below_print_area(const ups_sheet_numbers& n) { return n.osx < n.opx || n.osy < n.opy; }

model_result step_repeat(engine kind, const generated& g)
{
    const units u(g.unit);
    const std::vector<page_size> sizes = page_sizes(g);
    if (sheet_below_print_area(ups_numbers_of(g, u)))
        return refused("a sheet smaller than its print area");
    const bool back = kind == engine::mixed_back;
    bool mixed = kind != engine::step_repeat;
    bool unsure = false;
    std::vector<model_sheet> sheets;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        model_sheet sheet =
            step_repeat_sheet(g, u, static_cast<int>(i) + 1, sizes[i], g.rotate && !back, mixed, unsure);
        if (back) {
            // The back sheet: every copy mirrored across the sheet's upright
            // centre line, so that with the sheet turned over side to side
            // each lies behind its front, its head on the same sheet edge:
            // a quarter turn one way on the front is one the other way here.
            for (model_copy& c : sheet.copies) {
                const double left = sheet.width - c.right;
                c.right = sheet.width - c.left;
                c.left = left;
                c.turn = (360 - c.turn) % 360;
            }
            for (model_mark& m : sheet.marks) {
                m.x1 = sheet.width - m.x1;
                m.x2 = sheet.width - m.x2;
            }
        }
        sheets.push_back(std::move(sheet));
    }
    return judged(std::move(sheets), g, u, true, unsure);
}

// ------------------------------------------------------- turned sheets

struct turned_grid {
    double up_w = 0, up_h = 0, ogx = 0, ogy = 0, centre = 0;
    long cols = 0, rows = 0;
    bool rotated = false;
    double left = 0, bottom = 0;
};

// The grid of a work-and-tumble or work-and-turn sheet for pages w x h points.
turned_grid turned_layout(bool tumble, const generated& g, const units& u, const page_size& size, bool& unsure)
{
    const ups_sheet_numbers n = ups_numbers_of(g, u);
    turned_grid t;
    t.up_w = u.to_unit(size.w);
    t.up_h = u.to_unit(size.h);
    t.ogx = n.ogx;
    t.ogy = n.ogy;
    const double cm = g.centre_margin ? u.field(*g.centre_margin) : 0;
    const double a = n.allowance;
    const auto even = [](long v) { return v / 2 * 2; };
    if (tumble) {
        t.cols = g.columns > 0 ? g.columns : count_fit(n.opx, t.up_w, t.ogx, 2 * a, 1, unsure);
        t.rows = even(g.rows > 0 ? g.rows : count_fit(n.opy, t.up_h, t.ogy, 2 * a + cm, 2, unsure));
    } else {
        t.cols = even(g.columns > 0 ? g.columns : count_fit(n.opx, t.up_w, t.ogx, 2 * a + cm, 2, unsure));
        t.rows = g.rows > 0 ? g.rows : count_fit(n.opy, t.up_h, t.ogy, 2 * a, 1, unsure);
        // Pages given a quarter turn, gutters turning with them.
        const long acols = even(g.columns > 0 ? g.columns : count_fit(n.opx, t.up_h, t.ogy, 2 * a + cm, 2, unsure));
        const long arows = g.rows > 0 ? g.rows : count_fit(n.opy, t.up_w, t.ogx, 2 * a, 1, unsure);
        if (t.cols * t.rows < acols * arows) {
            std::swap(t.up_w, t.up_h);
            std::swap(t.ogx, t.ogy);
            t.cols = acols;
            t.rows = arows;
            t.rotated = true;
        }
    }
    const double cols = static_cast<double>(t.cols), rows = static_cast<double>(t.rows);
    t.centre = cm;
    if (tumble) {
        t.left = g.left ? u.field(*g.left) : (n.osx - cols * t.up_w - (cols - 1) * t.ogx) / 2;
        t.bottom = (n.osy - rows * t.up_h - (rows - 2) * t.ogy - cm) / 2;
        if (!g.centre_margin) {
            t.centre = t.bottom;
            t.bottom /= 2;
        }
    } else {
        t.left = g.left ? u.field(*g.left) + a : (n.osx - cols * t.up_w - (cols - 2) * t.ogx - cm) / 2;
        t.bottom = g.top ? n.osy - rows * t.up_h - (rows - 1) * t.ogy - u.field(*g.top)
                         : (n.osy - rows * t.up_h - (rows - 1) * t.ogy) / 2;
        if (!g.centre_margin) {
            t.centre = t.left;
            t.left /= 2;
        }
    }
    return t;
}

model_result turned_sheets(bool tumble, const generated& g)
{
    const units u(g.unit);
    const std::vector<page_size> sizes = page_sizes(g);
    const ups_sheet_numbers n = ups_numbers_of(g, u);
    if (sheet_below_print_area(n))
        return refused("a sheet smaller than its print area");
    bool unsure = false;
    // The first page's grid decides how many pages each sheet takes.
    const turned_grid first = turned_layout(tumble, g, u, sizes[0], unsure);
    const long ups = first.cols * first.rows;
    if (ups <= 0)
        return refused("no pair fits the first page's grid");
    std::vector<model_sheet> sheets;
    for (std::size_t start = 0; start < sizes.size(); start += static_cast<std::size_t>(ups)) {
        // Every sheet laid out for its own first page.
        const turned_grid t = start == 0 ? first : turned_layout(tumble, g, u, sizes[start], unsure);
        const double pg_w = sizes[start].w, pg_h = sizes[start].h;
        const std::size_t end = std::min(sizes.size(), start + static_cast<std::size_t>(ups));
        const long pairs = static_cast<long>(end - start) / 2;
        model_sheet sheet;
        sheet.width = u.A(n.osx);
        sheet.height = u.A(n.osy);
        const long half_cells = t.cols * t.rows / 2;
        const double gx = u.A(t.ogx), gy = u.A(t.ogy);
        // The lower-left corner of the cell in row r, column c (from 0).
        const auto cell = [&](long r, long c) {
            double x = u.P(t.left) + static_cast<double>(c) * (u.A(t.up_w) + gx);
            double y = u.P(t.bottom) + static_cast<double>(r) * (u.A(t.up_h) + gy);
            if (tumble && r >= t.rows / 2)
                y += u.P(t.centre) - gy;
            if (!tumble && c >= t.cols / 2)
                x += u.A(t.centre) - gx;
            return std::array<double, 2>{x, y};
        };
        // Every cell is marked, an empty one too, on the grid's outer sides.
        if (g.cut_marks)
            for (long r = 0; r < t.rows; ++r)
                for (long c = 0; c < t.cols; ++c) {
                    const auto at = cell(r, c);
                    add_marks(sheet, at[0], at[1], at[0] + u.A(t.up_w), at[1] + u.A(t.up_h),
                              outer_sides(r, c, t.rows, t.cols), u.marks(g));
                }
        for (long k = 0; k < std::min(pairs, half_cells); ++k) {
            const int front = static_cast<int>(start) + 2 * static_cast<int>(k) + 1;
            const page_size fs = sizes[static_cast<std::size_t>(front - 1)];
            const page_size bs = sizes[static_cast<std::size_t>(front)];
            if (tumble) {
                // Fronts fill the lower half row by row; each back stands in
                // the mirrored row of the upper half, turned a half turn in
                // the first page's cell.
                const long r = k / t.cols, c = k % t.cols;
                const auto f = cell(r, c);
                const auto b = cell(t.rows - 1 - r, c);
                // "Hor. Orientation" keeps the backs upright.
                sheet.copies.push_back(drawn(front, moved(f[0], f[1]), fs.w, fs.h, 0));
                const affine half_turned = then(turned(180), moved(b[0] + pg_w, b[1] + pg_h));
                sheet.copies.push_back(g.orientation ? drawn(front + 1, moved(b[0], b[1]), bs.w, bs.h, 0)
                                                     : drawn(front + 1, half_turned, bs.w, bs.h, 180));
            } else {
                // Fronts fill the left half row by row; each back stands in
                // the same row at the mirrored column; a rotated grid turns
                // both halves' heads to the centre line. "Hor. Orientation"
                // half-turns the backs of a plain grid, and turns those of a
                // rotated one clockwise like their fronts.
                const long half = t.cols / 2;
                const long r = k / half, c = k % half;
                const auto f = cell(r, c);
                const auto b = cell(r, t.cols - 1 - c);
                if (t.rotated) {
                    sheet.copies.push_back(
                        drawn(front, then(turned(90), moved(f[0], f[1] + pg_w)), fs.w, fs.h, 90));
                    sheet.copies.push_back(
                        g.orientation ? drawn(front + 1, then(turned(90), moved(b[0], b[1] + pg_w)), bs.w, bs.h, 90)
                                      : drawn(front + 1, then(turned(270), moved(b[0] + pg_h, b[1])), bs.w, bs.h, 270));
                } else {
                    sheet.copies.push_back(drawn(front, moved(f[0], f[1]), fs.w, fs.h, 0));
                    const affine half_turned = then(turned(180), moved(b[0] + pg_w, b[1] + pg_h));
                    sheet.copies.push_back(g.orientation ? drawn(front + 1, half_turned, bs.w, bs.h, 180)
                                                         : drawn(front + 1, moved(b[0], b[1]), bs.w, bs.h, 0));
                }
            }
        }
        sheets.push_back(std::move(sheet));
    }
    return judged(std::move(sheets), g, u, true, unsure);
}

} // namespace

model_result expected_layout(engine kind, const generated& g)
{
    if (g.boxes.empty())
        return refused("no pages");
    if (is_cards(kind))
        return cards(kind, g);
    if (kind == engine::tumble || kind == engine::turn)
        return turned_sheets(kind == engine::tumble, g);
    return step_repeat(kind, g);
}

} // namespace qvtest
