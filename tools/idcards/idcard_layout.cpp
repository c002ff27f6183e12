/*
 * Turns the settings and the first page's box into a complete card layout or a refusal message.
 * lay_out_cards runs in a fixed order: card size, Auto Sheet Size, Fit to Page, size checks, mark
 * room, then the manual slots or the grid. Each step reads what the earlier ones left in the
 * record or, for the sheet and print texts, in the settings, so the steps cannot be exchanged
 * freely. lay_out_manual relies on the sheet, card size and gutters being set before it is called.
 * A layout is returned only with at least one slot and no more than max_grid_count.
 */
#include "tools/idcards/idcard_layout.h"

#include <cmath>

#include "pdf/imposition/count_fit.h"
#include "pdf/number_text.h"
#include "pdf/text_utils.h"
#include "pdf/toolkit.h"
#include "pdf/units.h"

namespace qv::idcards {
namespace {

constexpr char cr = '\r';

// Also false for NaN and infinity, so it catches the result of a division by zero.
bool positive_finite(double x) { return std::isfinite(x) && x > 0; }

// An empty popup text (no row chosen) is no plate either.
bool plate_chosen(const idcard_settings& s)
{
    return !s.plate_names.empty() && !equals_ignoring_case(s.plate_names, "None");
}

// The first failing size check's message, or "".
std::string size_refusal(const idcard_settings& s, const id_card_layout& l, layout_rules rules)
{
    if (rules == layout_rules::earlier) {
        if (!s.plate_names.empty()) {
            if (s.pl_x < l.osx || s.pl_y < l.osy)
                return "Sheet size exceeds Plate size.";
            if (l.card_wd > l.opx || l.card_ht > l.opy)
                return l.card_wd <= l.opy && l.card_ht <= l.opx ? rotate_the_job : "Page size exceeds print area size.";
        }
    } else if (plate_chosen(s)) {
        if (l.osx > s.pl_x || l.osy > s.pl_y)
            return "Sheet size exceeds Plate size.";
        const bool upright = l.card_wd <= l.opx && l.card_ht <= l.opy;
        const bool turned = l.card_wd <= l.opy && l.card_ht <= l.opx;
        if (!upright && !turned)
            return "Page size exceeds print area size.";
    }
    const double w = l.card_wd;
    const double h = l.card_ht;
    // This runs with or without a plate. The longer side must exceed both sheet sides: on 297 by
    // 210 a card of 300 by 100 is refused and one of 250 by 230 is not. A square card passes here
    // whatever its size.
    if ((w > h && w > l.osx && w > l.osy) || (h > w && h > l.osx && h > l.osy))
        return std::string("Page size exceeds print size.") + cr + "Page size : " + plain_number_text(w) + "x" +
               plain_number_text(h) + cr + "Sheet size : " + plain_number_text(l.osx) + "x" + plain_number_text(l.osy);
    return {};
}

// Margin and gutter of one direction of the grid: the typed margin, or the
// block centred, or each card centred in an equal cell, or margins equal to
// the gutters. `count` is above 0.
void place_run(const idcard_settings& s, double sheet, long count, double cell, double& gutter, double& margin)
{
    const double n = static_cast<double>(count);
    // Two cards of 90 on 210 get cells of 105, so the margin is 7.5 and the gutter 15. The typed
    // gutter is overwritten, and this choice wins over equal margins.
    if (s.centre_page) {
        margin = (sheet / n - cell) / 2;
        gutter = 2 * margin;
    } else if (s.equal_margins) {
        // n cards leave n + 1 equal gaps: (210 - 180) / 3 = 10 for margin and gutter alike.
        margin = (sheet - n * cell) / (n + 1);
        gutter = margin;
    } else {
        // Only here does the typed gutter survive: with 4 the margin is (210 - 180 - 4) / 2 = 13.
        margin = (sheet - n * cell - (n - 1) * gutter) / 2;
    }
}

} // namespace

double five_mm(const std::string& unit) { return points_to_unit(number_value(mm_to_points_text(5)), unit); }

double opa_room(double w_margin, const std::string& unit)
{
    return points_to_unit(number_value(mm_to_points_text(12.5 - unit_to_mm(w_margin, unit))), unit);
}

void lay_out_manual(id_card_layout& l, const std::string& lay, bool duplex)
{
    // The quarter turn is kept per slot in mla, so the grid's turn must stay off or the cards
    // would be turned twice.
    l.pmode = "P";
    l.stacks = 0;
    l.mlx.clear();
    l.mly.clear();
    l.mla.clear();
    l.mlxb.clear();
    l.mlyb.clear();
    l.mlab.clear();
    // A non-empty lay_type is what makes manual() true. "C" in either case means that the items
    // are columns; another letter makes them rows.
    l.lay_type = lay.substr(0, 1);
    l.lay = trim_white(lay.size() > 1 ? lay.substr(1) : std::string());
    const bool columns = equals_ignoring_case(l.lay_type, "C");

    struct item {
        bool upright;
        long count;
    };
    std::vector<item> items;
    // "P2 L1" gives an upright item of two cards and a turned one of one; a first letter other
    // than P means turned. An empty word ends the list.
    for (std::size_t at = 0; at < l.lay.size();) {
        const std::size_t end = std::min(l.lay.find(' ', at), l.lay.size());
        const std::string word = l.lay.substr(at, end - at);
        if (word.empty())
            break;
        // A count below 0 is an item without cards, like a missing one.
        const long count = std::max(0L, integer_value(word.substr(1)));
        items.push_back({equals_ignoring_case(word.substr(0, 1), "P"), count});
        at = end + 1;
    }
    const auto slot_w = [&](const item& it) { return it.upright ? l.card_wd : l.card_ht; };
    const auto slot_h = [&](const item& it) { return it.upright ? l.card_ht : l.card_wd; };

    // The span runs across the items: for columns with 90 by 50 cards and a gutter of 10, "P2 L1"
    // takes 90 + 10 + 50 = 150, so on a sheet 210 wide the first column starts at 30. An item
    // without cards still takes its share.
    double span = 0;
    for (std::size_t i = 0; i < items.size(); ++i)
        span += (i ? (columns ? l.ogx : l.ogy) : 0) + (columns ? slot_w(items[i]) : slot_h(items[i]));
    if (columns)
        l.plm = (l.osx - span) / 2;
    else
        l.pbm = (l.osy - span) / 2;

    for (const item& it : items) {
        // Every slot is listed, so a count beyond any sheet stops here.
        if (it.count > max_grid_count - l.stacks) {
            // Comparing with what is left avoids an overflow in the sum. The value above the limit
            // tells lay_out_cards to refuse; the slot lists are incomplete at this point.
            l.stacks = max_grid_count + 1;
            return;
        }
        l.stacks += it.count;
        const double w = slot_w(it);
        const double h = slot_h(it);
        const double n = static_cast<double>(it.count);
        const double angle = it.upright ? 0 : 90;
        if (columns) {
            // Each column is centred on its own height, whatever the others hold. plm and pbm
            // serve as running positions, so afterwards they no longer give the first slot;
            // placement reads the lists instead.
            l.pbm = (l.osy - n * h - (n - 1) * l.ogy) / 2;
            for (long k = 0; k < it.count; ++k) {
                l.mlx.push_back(l.plm);
                l.mly.push_back(l.pbm);
                l.mla.push_back(angle);
                l.pbm += l.ogy + h;
            }
            l.plm += l.ogx + w;
        } else {
            l.plm = (l.osx - n * w - (n - 1) * l.ogx) / 2;
            for (long k = 0; k < it.count; ++k) {
                l.mlx.push_back(l.plm);
                l.mly.push_back(l.pbm);
                l.mla.push_back(angle);
                l.plm += l.ogx + w;
            }
            l.pbm += l.ogy + h;
        }
    }
    if (duplex) {
        // Only the order is reversed here. Mirroring across the sheet and the half turn of turned
        // items are left to the code that places the back.
        l.mlxb.assign(l.mlx.rbegin(), l.mlx.rend());
        l.mlyb.assign(l.mly.rbegin(), l.mly.rend());
        l.mlab.assign(l.mla.rbegin(), l.mla.rend());
    }
    // A single row of all slots keeps ocol times orow equal to stacks.
    l.orow = 1;
    l.ocol = l.stacks;
}

layout_result lay_out_cards(idcard_settings& s, std::string_view pg_dim, layout_rules rules)
{
    id_card_layout l;
    const std::string& unit = s.unit;

    // The card, measured on the first page.
    l.page_width = number_value(field(pg_dim, 3)) - number_value(field(pg_dim, 1));
    l.page_height = number_value(field(pg_dim, 4)) - number_value(field(pg_dim, 2));
    l.pg_width = l.page_width;
    l.pg_height = l.page_height;
    l.card_wd = points_to_unit(l.pg_width, unit);
    l.card_ht = points_to_unit(l.pg_height, unit);
    // Refused before card_wd and card_ht are used as divisors in Fit to Page.
    if (!positive_finite(l.card_wd) || !positive_finite(l.card_ht))
        return {std::nullopt, no_card_fits};

    const double c = number_value(s.columns);
    const double r = number_value(s.rows);
    const double ml = number_value(s.left_margin);
    const double mt = number_value(s.top_margin);
    const double gx = number_value(s.xg);
    const double gy = number_value(s.yg);

    if (s.auto_size) {
        // With typed counts "Rotate" turns every grid card (below), so the
        // sheet is sized for the cells as they are placed. The earlier
        // layout, which turns the sheet instead, needs the same size.
        const bool turned = s.auto_rotate && (c > 0 || r > 0) && clean_spaces(s.layout).empty();
        const double cell_wd = turned ? l.card_ht : l.card_wd;
        const double cell_ht = turned ? l.card_wd : l.card_ht;
        // Two columns of 90 with a gutter of 4 and margins of 10 give "204.00". The texts are read
        // back further down, so the layout works with the rounded size.
        s.sh_wd = fixed_number_text(2 * ml + c * cell_wd + (c - 1) * gx, 2);
        s.sh_ht = fixed_number_text(2 * mt + r * cell_ht + (r - 1) * gy, 2);
        s.prt_wd = s.sh_wd;
        s.prt_ht = s.sh_ht;
    }

    // A typed row count decides the scale and the columns are then ignored: a print height of 200
    // with two rows, a gutter of 10 and margins of 20 leaves 75 per card, so a card 50 high is
    // scaled by 1.5.
    if (s.fit_page) {
        if (r > 0)
            l.fit_scale = ((number_value(s.prt_ht) - (r - 1) * gy - 2 * mt) / r) / l.card_ht;
        else
            l.fit_scale = ((number_value(s.prt_wd) - (c - 1) * gx - 2 * ml) / c) / l.card_wd;
        // With neither count typed the division by c = 0 gives no finite scale, and the input is
        // refused here.
        if (!positive_finite(l.fit_scale))
            return {std::nullopt, no_card_fits};
        l.pg_width *= l.fit_scale;
        l.pg_height *= l.fit_scale;
        l.card_wd *= l.fit_scale;
        l.card_ht *= l.fit_scale;
        if (!positive_finite(l.card_wd) || !positive_finite(l.card_ht))
            return {std::nullopt, no_card_fits};
        // The spaces at both ends let the card writers append the form name directly.
        const std::string f = rounded_number_text(l.fit_scale);
        l.scale_str = " " + f + " 0 0 " + f + " 0 0 cm ";
    }

    // Read only now, since Auto Sheet Size may have rewritten these texts.
    l.osx = number_value(s.sh_wd);
    l.osy = number_value(s.sh_ht);
    l.opx = number_value(s.prt_wd);
    l.opy = number_value(s.prt_ht);
    if (std::string refusal = size_refusal(s, l, rules); !refusal.empty())
        return {std::nullopt, refusal};

    // The room the marks need around the grid.
    l.bl = number_value(s.bleed);
    l.bll = number_value(s.bleed_length);
    l.blo = number_value(s.bleed_offset);
    l.msp = s.cut_marks ? l.blo + l.bll : 0;
    const double five = five_mm(unit);
    // Each kind of mark can only raise the room: an offset of 3 mm and a length of 5 mm already
    // give 8 mm, so the five millimetre minimum changes nothing.
    l.ssp = l.msp;
    if (s.r_mark && l.ssp < five)
        l.ssp = five;
    l.tsp = l.msp;
    if (s.top_strip && l.tsp < five)
        l.tsp = five;
    if (s.opa) {
        // The earlier layout reads the white margin's number as millimetres.
        const double w_margin = number_value(s.w_margin);
        const double room = opa_room(rules == layout_rules::earlier ? mm_to_unit(w_margin, unit) : w_margin, unit);
        if (l.tsp < room)
            l.tsp = room;
    }

    l.ogx = gx;
    l.ogy = gy;
    const std::string lay = clean_spaces(s.layout);
    // Manual slots are centred on the sheet without the mark room, and the cell fields pw, ph, twd
    // and tht stay 0.
    if (!lay.empty()) {
        lay_out_manual(l, lay, s.duplex);
        if (l.stacks > max_grid_count)
            return {std::nullopt, too_many_cards};
        if (l.stacks <= 0)
            return {std::nullopt, no_card_fits};
        return {l, {}};
    }

    // The grid: counts for the upright card, then perhaps the turned one.
    l.ocol = count_fit(l.opx, l.card_wd, l.ogx, 2 * l.ssp, 1, c);
    l.orow = count_fit(l.opy, l.card_ht, l.ogy, l.msp + l.tsp, 1, r);
    l.pmode = "P";
    if (c > 0 || r > 0) {
        // With a typed count "Rotate" turns every card: the count not typed
        // is counted for the turned card, as the turned grid below is.
        if (s.auto_rotate) {
            l.pmode = "L";
            l.ocol = count_fit(l.opx, l.card_ht, l.ogx, 2 * l.ssp, 1, c);
            l.orow = count_fit(l.opy, l.card_wd, l.ogy, l.msp + l.tsp, 1, r);
        }
    } else if (s.auto_rotate) {
        const long lc = count_fit(l.opx, l.card_ht, l.ogx, 2 * l.ssp);
        const long lr = count_fit(l.opy, l.card_wd, l.ogy, l.msp + l.tsp);
        // The turned grid must hold strictly more cards; on a tie the cards stay upright.
        if (l.ocol * l.orow < lc * lr) {
            l.pmode = "L";
            l.ocol = lc;
            l.orow = lr;
        }
    }
    if (l.ocol <= 0 || l.orow <= 0)
        return {std::nullopt, no_card_fits};
    // Dividing keeps the product below from overflowing; orow is above 0 after the test before it.
    if (l.ocol > max_grid_count / l.orow)
        return {std::nullopt, too_many_cards};
    l.stacks = l.ocol * l.orow;
    // Copies, so that the exchange below does not reach the settings.
    std::string olm = s.left_margin;
    std::string otm = s.top_margin;
    if (rules == layout_rules::earlier) {
        // The cards stay upright on a sheet described turned.
        l.pw = l.card_wd;
        l.ph = l.card_ht;
        if (l.pmode != "P") {
            std::swap(l.osx, l.osy);
            std::swap(l.opx, l.opy);
            std::swap(l.ogx, l.ogy);
            std::swap(l.ocol, l.orow);
            std::swap(olm, otm);
        }
    } else {
        l.pw = l.pmode == "P" ? l.card_wd : l.card_ht;
        l.ph = l.pmode == "P" ? l.card_ht : l.card_wd;
    }

    // The text decides, not the number: a typed "0" is a margin of 0, while an empty text lets
    // place_run set the margin and perhaps the gutter.
    if (!olm.empty())
        l.plm = number_value(olm);
    else
        place_run(s, l.osx, l.ocol, l.pw, l.ogx, l.plm);
    if (!otm.empty()) {
        const double rows = static_cast<double>(l.orow);
        // The typed margin is at the top but pbm counts from the bottom: 297 high with two rows of
        // 50, a gutter of 5 and a top margin of 10 gives 297 - 100 - 5 - 10 = 182.
        l.pbm = l.osy - rows * l.ph - (rows - 1) * l.ogy - number_value(otm);
    } else {
        place_run(s, l.osy, l.orow, l.ph, l.ogy, l.pbm);
    }
    // The bleed comes off both edges: a cell of 90 with a bleed of 3 is trimmed to 84.
    l.twd = l.pw - 2 * l.bl;
    l.tht = l.ph - 2 * l.bl;
    return {l, {}};
}

} // namespace qv::idcards
