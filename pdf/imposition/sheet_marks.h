#pragma once
// The printer's marks of an imposed sheet side. Every function returns
// content text for its caller to append; none reads a window or the shared
// unit. The caller fills one sheet_mark_settings per output (the ID-card,
// multiple-up and earlier ID-card writers alike), so each mark is drawn by the
// same code in every tool.
//
// Lengths are in the settings' own unit (`unit`, "mm", "in" or "cm") and
// measured from the sheet's lower-left corner; they become points, rounded to
// two decimals, only when they are written. Fixed mark sizes are millimetres
// whatever the unit. Colours are "None" (draws nothing) or four numbers from
// 0 to 1 (check_mark_colors refuses anything else before a run writes).
// Texts are UTF-8; they become WinAnsi bytes and are escaped only where they
// are written.
#include <array>
#include <optional>
#include <string>

#include "pdf/fonts.h"

namespace qv {

struct sheet_mark_settings {
    std::string unit = "mm";

    // Sheet, and the plate it is placed on when `plate` is set.
    double osx = 0; // sheet width
    double osy = 0; // sheet height
    bool plate = false;
    double pl_x = 0; // plate width
    double pl_y = 0; // plate height
    double pl_o = 0; // plate offset: plate's bottom edge to the sheet's bottom edge
    double pl_g = 0; // gripper

    // Card grid.
    double plm = 0; // sheet's left edge to the first column
    double pbm = 0; // sheet's bottom edge to the lowest row
    double msp = 0; // room below the grid kept for cut marks
    long ocol = 0;
    long orow = 0;
    double pw = 0;  // cell width as placed, bleed included
    double ph = 0;  // cell height as placed
    double ogy = 0; // gap between rows
    double bl = 0;  // bleed: the trim lines lie this far inside a cell
    double bll = 0; // cut-mark length
    double blo = 0; // cut-mark offset from the cell's edge
    double twd = 0; // trimmed card width, pw - 2 bl
    double tht = 0; // trimmed card height, ph - 2 bl

    // Mark options.
    bool cut_marks = true;
    bool inner = false;
    double fold_h = 0; // folds across the card (the field's number)
    double fold_v = 0; // folds up the card
    bool side_lay = false;
    bool sheet_outline = false;
    bool r_mark = false;
    bool top_strip = false;
    bool sheet_centre = false;
    bool opa = false;
    std::string cut_mark_color = "0 0 0 1";
    std::string job_color = "None"; // the job colour block's fill

    // OPA marks: side, top and white margins.
    double s_margin = 3;
    double t_margin = 13.5;
    double w_margin = 2;

    // Descriptions and their point-size fields, as typed.
    std::string plate_desc;
    std::string plate_desc_size = "36";
    std::string job_desc;
    std::string job_desc_size = "10";

    // The mark font's measures (font 3), and the placeholder values.
    font_metrics metrics;
    std::string file_name; // the input's name with its extension
    std::string date_text; // today_text() of the run
};

// Nothing when both mark colours are "None" or CMYK text; otherwise the
// message that refuses the run, naming the colour's field.
std::optional<std::string> check_mark_colors(const sheet_mark_settings& s);

// True when a mark in this colour is drawn: four ink values. "None" draws
// nothing, and so does any text that is no colour.
bool draws_color(const std::string& color);

// The description with "[filename]", "[pageof]" (only when `with_pageof`),
// "[page]" and "[date]" replaced, in that order, each at its first
// occurrence in any letter case: side 3 of 8 gives "3 of 8" and "3".
std::string expand_placeholders(const std::string& text, const sheet_mark_settings& s, long side, long sides,
                                bool with_pageof = true);

// Width in points, rounded to two decimals, of WinAnsi bytes set in the mark
// font at `size` points. A code outside the width table counts as "?".
double mark_text_width(const std::string& winansi, double size, const font_metrics& metrics);

// Room beside the grid for the job description: the ascent's share of the
// size in millimetres plus 1 mm, in the unit with two decimals (3.77 mm for
// size 10).
double job_text_height(double size, const font_metrics& metrics, const std::string& unit);

// A size field's text as the "Tf" operand: the plain number of its value.
std::string font_size_text(const std::string& size_field);

// The job description turned to read upwards, its baseline start at (x, y)
// in points: "q" translation and turn CR, then the text line and "Q" CR.
// `text` has its placeholders expanded already; "" gives "".
std::string job_description(const std::string& text, const std::string& size_field, double x, double y);

// The job description of the ID-card sides, anchored h right of the line
// osx - plm and 2 mm above the grid's bottom edge.
std::string sheet_job_description(const sheet_mark_settings& s, long side, long sides, bool with_pageof = true);

// One line of a mark, its two ends in the caller's lengths.
struct mark_segment {
    double x1, y1, x2, y2;
};

enum class cell_side { left, right, bottom, top };

// One mark outside a side of a cell w by h: it stands on the line `at`
// (an x for the bottom and top sides, a y for the left and right ones),
// starts the offset o outside the cell's edge and runs the length l outward,
// the nearer end first. Cut marks and fold marks alike.
mark_segment cut_mark_at(cell_side side, double w, double h, double at, double o, double l);

// The two cut marks of one side of a cell whose trim lines lie the bleed b
// inside it: on the lines b and w - b (bottom, top) or b and h - b (left,
// right), in that order.
std::array<mark_segment, 2> cut_mark_pair(cell_side side, double w, double h, double b, double o, double l);

} // namespace qv
