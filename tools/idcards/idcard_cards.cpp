/*
 * Writes the PDF content text for the cards of a sheet side and, separately, works out the same
 * cards' boxes without writing anything. A side starts with begin_side, then write_slot runs once
 * per slot in slot order: it places the card, adds the marks and, on a grid, moves the walk on.
 * The grid position lives only in x_, y_, column_ and row_, so a skipped or repeated call would
 * shift the cards after it, while manual slots are looked up by number in the layout's lists.
 * side_copies repeats the walk with its own variables, so a change to the stepping or the turns
 * belongs in both places.
 */
#include "tools/idcards/idcard_cards.h"

#include <cmath>

#include "pdf/content.h"
#include "pdf/imposition/printer_marks.h"
#include "pdf/number_text.h"
#include "pdf/toolkit.h"
#include "pdf/units.h"

namespace qv::idcards {

int side_turn(bool duplex, long side_index, text_direction hor_ver, const std::string& pmode)
{
    const bool turned = pmode != "P";
    // Sides count from 0, so in duplex the odd ones are backs; without duplex an odd side is a
    // front too.
    if (!duplex || side_index % 2 == 0)
        return turned ? 90 : 0;
    // An upright card gets its half turn on a vertical back (0 becomes 180), a turned card on a
    // horizontal one (90 becomes 270); the other two backs keep the angle of the front.
    if (hor_ver == text_direction::horizontal)
        return turned ? 270 : 0;
    return turned ? 90 : 180;
}

card_walk::card_walk(const id_card_layout& layout, bool duplex, text_direction hor_ver, double page_width,
                     double page_height)
    : l_(layout), duplex_(duplex), hor_ver_(hor_ver), page_width_(page_width), page_height_(page_height)
{
}

void card_walk::begin_side(const sheet_side&, const sheet_mark_settings& s)
{
    // The start comes from the mark settings, not from the layout record, and is in the settings'
    // unit; conversion to points waits until a card is written.
    x_ = s.plm;
    y_ = s.pbm;
    column_ = 1;
    row_ = 1;
}

void card_walk::grid_marks_and_advance(const sheet_mark_settings& s, std::string& content)
{
    // The marks belong to the slot just written, so they are added before the row and column
    // change.
    content += grid_slot_marks(s, row_, column_);
    // With three columns the third slot raises column_ to 4, which starts the next row at the left
    // margin, one cell and one gutter higher.
    if (++column_ <= l_.ocol) {
        x_ = (x_ + l_.pw) + l_.ogx;
    } else {
        column_ = 1;
        x_ = s.plm;
        ++row_;
        y_ = (y_ + l_.ph) + l_.ogy;
    }
}

namespace {

// Where the manual slot `slot` lies on a side, and its card's turn: a duplex
// back takes the reversed slot mirrored across the sheet, turned items the
// other way.
struct manual_slot {
    double x, y, angle;
};
manual_slot manual_position(const id_card_layout& l, bool back, long slot, double sheet_width)
{
    // Slots are numbered from 1, the lists from 0.
    const auto k = static_cast<std::size_t>(slot - 1);
    if (!back)
        return {l.mlx[k], l.mly[k], l.mla[k]};
    // The back lists already run in reverse. On a sheet 210 wide with 90 wide cards at 10 and 110,
    // back slot 1 reads 110 and lands at 210 - 110 - 90 = 10. The slot's width is card_ht when the
    // item is turned, and its angle of 90 becomes 270.
    const double b = l.mlab[k];
    return {sheet_width - l.mlxb[k] - (b == 0 ? l.card_wd : l.card_ht), l.mlyb[k], b == 0 ? 0 : b + 180};
}

// The box, in points, in which the earlier writer gives a duplex back's card
// its half turn under "Vertical": the unscaled page box for a grid card, the
// slot for a manual one (a turned item is card_ht wide on the sheet).
struct turn_box {
    double width, height;
};
turn_box earlier_half_turn_box(const id_card_layout& l, double page_width, double page_height, double angle,
                               const std::string& unit)
{
    // The grid box keeps the unscaled page size although the card inside may be scaled;
    // side_copies makes up for the difference.
    if (!l.manual())
        return {page_width, page_height};
    const double w = number_value(unit_to_points_abs_text(l.card_wd, unit));
    const double h = number_value(unit_to_points_abs_text(l.card_ht, unit));
    return angle == 0 ? turn_box{w, h} : turn_box{h, w};
}

} // namespace

placed_sheet side_copies(const id_card_layout& l, std::span<const long> slot_forms, long side_index, bool duplex,
                         text_direction hor_ver, const std::string& unit, layout_rules rules,
                         const std::function<std::size_t(long)>& page_of)
{
    const auto points = [&](double length) { return number_value(unit_to_points_text(length, unit)); };
    const bool earlier = rules == layout_rules::earlier;
    const bool back = duplex && side_index % 2 == 1;
    // The earlier writer drops the sign of a card's corner.
    const auto corner = [&](double v) { return earlier ? std::abs(points(v)) : points(v); };
    placed_sheet sheet;
    // Empty slots count as places too, though they give no copy.
    sheet.places = slot_forms.size();
    sheet.width = points(l.osx);
    sheet.height = points(l.osy);
    const double bleed = points(l.bl);
    // x and y stay in the settings' unit during the walk, as in card_walk, and are converted for
    // each card.
    double x = l.plm;
    double y = l.pbm;
    long column = 1;
    for (std::size_t k = 0; k < slot_forms.size(); ++k) {
        const long form = slot_forms[k];
        if (form > 0) {
            placed_copy c;
            c.page = page_of(form);
            double w = 0, h = 0, angle = 0;
            if (l.manual()) {
                const manual_slot m = manual_position(l, back, static_cast<long>(k) + 1, l.osx);
                w = points(m.angle == 0 ? l.card_wd : l.card_ht);
                h = points(m.angle == 0 ? l.card_ht : l.card_wd);
                angle = m.angle;
                c.left = corner(m.x);
                c.bottom = corner(m.y);
            } else {
                // The earlier rules describe the whole sheet turned and leave its cards upright,
                // so width and height change places only under the current rules.
                const bool turned = !earlier && l.pmode != "P";
                w = turned ? l.pg_height : l.pg_width;
                h = turned ? l.pg_width : l.pg_height;
                c.left = corner(x);
                c.bottom = corner(y);
            }
            if (earlier && back && hor_ver == text_direction::vertical) {
                // Turned about its box, then scaled: the card's corner moves
                // by what the box exceeds the card.
                const turn_box box = earlier_half_turn_box(l, l.page_width, l.page_height, angle, unit);
                // For a page 200 points wide drawn at 0.9 the card is 180 wide, and after the half
                // turn it ends at the box's right edge, so its left edge moves by 20.
                c.left += box.width - w;
                c.bottom += box.height - h;
            }
            c.right = c.left + w;
            c.top = c.bottom + h;
            sheet.copies.push_back(trimmed(c, bleed));
        }
        // The walk advances for an empty slot as well, or the cards after it would close the gap.
        if (!l.manual()) {
            if (++column <= l.ocol) {
                x = (x + l.pw) + l.ogx;
            } else {
                column = 1;
                x = l.plm;
                y = (y + l.ph) + l.ogy;
            }
        }
    }
    return sheet;
}

void card_slots::place_card(const sheet_side& side, long slot, long form, const sheet_mark_settings& s,
                            std::string& content)
{
    const bool back = duplex_ && side.index % 2 == 1;
    double x = x_;
    double y = y_;
    double a = 0;
    // The slot's own size on the sheet, for the side turn.
    double turn_w = l_.pg_width;
    double turn_h = l_.pg_height;
    if (l_.manual()) {
        const manual_slot m = manual_position(l_, back, slot, s.osx);
        x = m.x;
        y = m.y;
        a = m.angle;
        // A turned item is card_ht wide on the sheet: the half turn keeps it in its slot.
        const double w = number_value(unit_to_points_abs_text(l_.card_wd, s.unit));
        const double h = number_value(unit_to_points_abs_text(l_.card_ht, s.unit));
        turn_w = a == 0 ? w : h;
        turn_h = a == 0 ? h : w;
    }
    // Two graphics states are opened: the outer one carries the slot's corner, the inner one the
    // turn of the side. The marks that follow a grid card are therefore drawn from the corner,
    // unaffected by the turn.
    content += "q 1 0 0 1 " + unit_to_points_text(x, s.unit) + " " + unit_to_points_text(y, s.unit) + " cm q ";
    // A manual layout always has pmode "P", so this turn is 0 or 180 for it; the item's own
    // quarter turn follows in a second matrix.
    content += placement_matrix(turn_w, turn_h, side_turn(duplex_, side.index, hor_ver_, l_.pmode));
    content += '\r';
    const std::string draw = form > 0 ? l_.scale_str + "/P" + integer_text(form) + " Do" : std::string();
    if (!l_.manual()) {
        // A grid card closes the inner state here, even when the slot is empty. A manual slot
        // leaves both states open, and write_slot closes them after the cut marks.
        content += form > 0 ? draw + " Q\r" : "Q\r";
    } else if (form > 0) {
        const double w = number_value(unit_to_points_abs_text(l_.card_wd, s.unit));
        const double h = number_value(unit_to_points_abs_text(l_.card_ht, s.unit));
        content += placement_matrix(w, h, a) + draw + "\r";
    }
}

void card_slots::write_slot(const sheet_side& side, long slot, long form, const sheet_mark_settings& s,
                            std::string& content)
{
    place_card(side, slot, form, s, content);
    if (l_.manual()) {
        // The cut marks come before the two closing operators, so they follow the card's turns;
        // the operators match the two states place_card opened, with or without a form.
        content += print_cut_marks(s, page_width_, page_height_) + " Q\r Q\r";
        return;
    }
    grid_marks_and_advance(s, content);
}

void earlier_card_slots::place_card_old(const sheet_side& side, long slot, long form, const sheet_mark_settings& s,
                                        std::string& content)
{
    const bool back = duplex_ && side.index % 2 == 1;
    double x = x_;
    double y = y_;
    double a = 0;
    if (l_.manual()) {
        const manual_slot m = manual_position(l_, back, slot, s.osx);
        x = m.x;
        y = m.y;
        a = m.angle;
    }
    const std::string ax = unit_to_points_abs_text(x, s.unit);
    const std::string ay = unit_to_points_abs_text(y, s.unit);
    if (!back || hor_ver_ == text_direction::horizontal) {
        content += "q 1 0 0 1 " + ax + " " + ay + " cm ";
    } else {
        const turn_box box = earlier_half_turn_box(l_, page_width_, page_height_, a, s.unit);
        // A half turn about the origin throws the card to the left and below, so the origin first
        // moves to the box's far corner: with a corner at 100 and a box 200 wide it goes to 300,
        // and the box covers 100 to 300 again.
        content += "q 1 0 0 1 " + rounded_number_text(number_value(ax) + box.width) + " " +
                   rounded_number_text(number_value(ay) + box.height) + " cm " + rotation_matrix(180);
    }
    content += '\r';
    // The state opened above stays open for the marks, even for an empty slot.
    if (form <= 0)
        return;
    const std::string draw = l_.scale_str + "/P" + integer_text(form) + " Do\r";
    if (!l_.manual()) {
        content += draw;
        return;
    }
    const double w = number_value(unit_to_points_abs_text(l_.card_wd, s.unit));
    const double h = number_value(unit_to_points_abs_text(l_.card_ht, s.unit));
    content += placement_matrix(w, h, a) + draw;
}

void earlier_card_slots::write_slot(const sheet_side& side, long slot, long form, const sheet_mark_settings& s,
                                    std::string& content)
{
    place_card_old(side, slot, form, s, content);
    if (l_.manual()) {
        // One closing operator is enough here, as place_card_old opens a single state.
        content += print_cut_marks(s, page_width_, page_height_) + " Q\r";
        return;
    }
    grid_marks_and_advance(s, content);
}

} // namespace qv::idcards
