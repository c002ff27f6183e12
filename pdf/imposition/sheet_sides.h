#pragma once
// The sheet sides of an ID-card output: for every side one page object and
// one content stream, the marks in their fixed order around the cards. The
// cards themselves are drawn by the caller's slot_writer, so the same frame
// serves every layout of cards.
#include <cstddef>
#include <initializer_list>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pdf/imposition/sheet_marks.h"
#include "pdf/output.h"

namespace qv {

// The slot lists of every side in one list, side 1 first: each side holds
// as many slots as the widest (0: an empty slot), and its slots follow the
// side before's. A run of 200,000 sides makes one block, not one a side.
class side_slots {
public:
    side_slots() = default;
    // `sides` sides of `width` empty slots.
    side_slots(std::size_t sides, std::size_t width) : width_(width), forms_(sides * width, 0) {}
    // The lists as given, a shorter one filled out with empty slots.
    side_slots(std::initializer_list<std::vector<long>> sides) : side_slots(std::vector<std::vector<long>>(sides)) {}
    explicit side_slots(const std::vector<std::vector<long>>& sides);

    std::size_t size() const { return width_ ? forms_.size() / width_ : 0; }
    bool empty() const { return forms_.empty(); }
    std::span<const long> operator[](std::size_t side) const { return {forms_.data() + side * width_, width_}; }
    std::span<long> operator[](std::size_t side) { return {forms_.data() + side * width_, width_}; }
    // Every slot of every side, side 1's first.
    std::span<long> all() { return forms_; }

private:
    std::size_t width_ = 0;
    std::vector<long> forms_;
};

bool operator==(const side_slots& slots, const std::vector<std::vector<long>>& sides);
void PrintTo(const side_slots& slots, std::ostream* out); // how a failing test shows the lists

// The side being written.
struct sheet_side {
    long index = 0;  // from 0; with duplex the odd ones are backs
    long number = 1; // index + 1
    long sides = 0;  // how many sides the output has
    std::span<const long> slot_forms; // page form of each slot, 0 for an empty one (not "slots": Qt defines that word)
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
    side_slots ipage;     // the slot list of each side, side 1 first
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
