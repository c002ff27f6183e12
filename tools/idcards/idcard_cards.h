#pragma once
// The cards of an ID-card sheet side: for each slot its place on the sheet,
// the turn the side needs, the page form, then the slot's cut and fold marks
// from the mark library. Front and back sides differ only here.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "pdf/imposition/placed_copies.h"
#include "pdf/imposition/sheet_sides.h"
#include "tools/idcards/idcard_layout.h"

namespace qv::idcards {

// The turn (0, 90, 180 or 270 degrees) that a card of a side gets before
// its own: backs of a duplex sheet turn so the card lies behind its front.
int side_turn(bool duplex, long side_index, text_direction hor_ver, const std::string& pmode);

// What both card writers share: the layout, the side options and the walk
// over a grid side (the first slot at plm, pbm; each row left to right, the
// rows upwards).
class card_walk : public slot_writer {
public:
    // `page_width` and `page_height` are the page box of the forms, in
    // points, unscaled: the manual cut marks are drawn in the card's frame.
    card_walk(const id_card_layout& layout, bool duplex, text_direction hor_ver, double page_width,
              double page_height);

    void begin_side(const sheet_side& side, const sheet_mark_settings& s) override;

protected:
    // The grid slot's marks, then the walk moves on to the next slot.
    void grid_marks_and_advance(const sheet_mark_settings& s, std::string& content);

    const id_card_layout& l_;
    bool duplex_;
    text_direction hor_ver_;
    double page_width_;
    double page_height_;
    double x_ = 0;
    double y_ = 0;
    long column_ = 1;
    long row_ = 1;
};

// The cards side `side_index` of the layout shows, as the card writer of
// `rules` places them: each card's trimmed box in points on the sheet (a
// plate aside), `slot_forms` naming the form of each slot (0: empty) and
// `page_of` a form's page index. Nothing is written.
placed_sheet side_copies(const id_card_layout& l, std::span<const long> slot_forms, long side_index, bool duplex,
                         text_direction hor_ver, const std::string& unit, layout_rules rules,
                         const std::function<std::size_t(long)>& page_of);

class card_slots : public card_walk {
public:
    using card_walk::card_walk;

    void write_slot(const sheet_side& side, long slot, long form, const sheet_mark_settings& s,
                    std::string& content) override;

private:
    // The card text of a slot: the opening at (x, y), the turns, the form.
    void place_card(const sheet_side& side, long slot, long form, const sheet_mark_settings& s, std::string& content);
};

// The cards of the earlier sheet writer: one graphics state per slot, the
// corner written without its sign, a duplex back under "Vertical" turned
// about the page box, and the marks drawn inside the card's state.
class earlier_card_slots : public card_walk {
public:
    using card_walk::card_walk;

    void write_slot(const sheet_side& side, long slot, long form, const sheet_mark_settings& s,
                    std::string& content) override;

private:
    void place_card_old(const sheet_side& side, long slot, long form, const sheet_mark_settings& s,
                        std::string& content);
};

} // namespace qv::idcards
