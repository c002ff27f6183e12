#pragma once
// The sheet sides of an ID-card output: for every side one page object and
// one content stream, the marks in their fixed order around the cards. The
// cards themselves are drawn by the caller's slot_writer, so the same frame
// serves every layout of cards.
#include <optional>
#include <string>
#include <vector>

#include "pdf/imposition/sheet_marks.h"
#include "pdf/output.h"

namespace qv {

// The side being written.
struct sheet_side {
    long index = 0;  // from 0; with duplex the odd ones are backs
    long number = 1; // index + 1
    long sides = 0;  // how many sides the output has
    const std::vector<long>* slot_forms = nullptr; // page form of each slot, 0 for an empty one (not "slots": Qt defines that word)
};

// Draws the cards of a side.
class slot_writer {
public:
    virtual ~slot_writer() = default;
    // The side's content begins: the walk over the slots starts again.
    virtual void begin_side(const sheet_side& side, const sheet_mark_settings& s) = 0;
    // Slot `slot` (from 1) holding page form `form` (0: empty): its card, its
    // marks, and the closing of every state it opened, appended to `content`.
    virtual void write_slot(const sheet_side& side, long slot, long form, const sheet_mark_settings& s,
                            std::string& content) = 0;
};

// What the sides of the earlier ID-card writer leave out or draw otherwise.
struct sheet_sections {
    bool job_color_block = true;
    bool centre_marks = true;
    bool with_pageof = true;            // "[pageof]" in the descriptions is expanded
    std::optional<double> strip_length; // the top colour strip's length in points, when the caller computes it
    bool rotate90 = false;              // every page object carries "/Rotate 90"
};

struct sheet_sides_job {
    std::vector<std::vector<long>> ipage; // the slot list of each side, side 1 first
    long stacks = 0;      // slots on a side
    long last_obj = 0;    // the page tree is last_obj + 1; sides follow from last_obj + 2
    long font_object = 0; // the mark font /Tpage
    sheet_sections sections;
};

// Writes every side in order: page object last_obj + 2 + 2k and its content
// last_obj + 3 + 2k for side k. With a plate and no OPA marks the grid rests
// on the gripper: s.pbm becomes pl_g + msp before the first side and stays so.
void write_sheet_sides(pdf_output_state& out, sheet_mark_settings& s, const sheet_sides_job& job,
                       slot_writer& cards);

// The content of one side (the sections in order, the cards among them).
std::string sheet_side_content(const sheet_mark_settings& s, const sheet_side& side, long stacks,
                               slot_writer& cards, const sheet_sections& sections = {});

} // namespace qv
