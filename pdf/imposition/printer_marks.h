#pragma once
// One function per printer's mark of an imposed sheet side, each returning
// content text (lines ended by CR) for the caller to append, or "" when its
// option is off. Coordinates are the sheet's: on a plate, plate_placement has
// moved the origin to the sheet's lower-left corner. See sheet_marks.h for
// the settings and their units.
#include <optional>
#include <string>

#include "pdf/imposition/sheet_marks.h"

namespace qv {

// A filled strip 5 mm wide and as high as the sheet, in the job colour, along
// the sheet's right edge (on a plate: the edge of a sheet centred across the
// plate, at the plate offset). "" for the colour "None".
std::string job_color_block(const sheet_mark_settings& s);

// The translation that puts the sheet, centred across the plate and standing
// at the plate offset, under everything that follows on the side.
std::string plate_placement(const sheet_mark_settings& s);

// The sheet's edges stroked with the state in force, when `sheet_outline` is set.
std::string sheet_outline_mark(const sheet_mark_settings& s);

// Scales across the sheet's left and right edges at the gripper, when a plate
// is chosen and `side_lay` is set. Sizes are millimetres in every unit.
std::string side_lay_marks(const sheet_mark_settings& s);

// The plate description centred under the sheet, half the plate offset below
// it, in registration colour inside "q"/"Q"; "" without a plate or a text.
std::string plate_description(const sheet_mark_settings& s, long side, long sides, bool with_pageof = true);

// Four 10 mm patches C, M, Y, K with their white letters across the middle of
// the sheet's bottom edge, inside "q"/"Q"; "" without a plate.
std::string color_patches(const sheet_mark_settings& s);

// Register targets turned a quarter, 3 mm left and right of the grid at its
// vertical centre, when `r_mark` is set.
std::string side_register_marks(const sheet_mark_settings& s);

// A colour bar centred across the sheet 3 mm above the grid, when `top_strip`
// is set; `length` in points, by default the sheet width less twice plm.
std::string top_color_strip(const sheet_mark_settings& s, std::optional<double> length = std::nullopt);

// The cut and fold marks of grid cell (row, column), counted from 1 at the
// bottom left, in the cell's own frame; then " Q" CR, which closes the slot.
// Without `inner` only the sides facing the outside of the grid are marked.
std::string grid_slot_marks(const sheet_mark_settings& s, long row, long column);

// Eight cut marks round a card w by h points in its own frame, continuing its
// trim lines ("" without `cut_marks`); no colour, no line end.
std::string print_cut_marks(const sheet_mark_settings& s, double w, double h);

// Lines across the whole sheet dividing it into orow strips and ocol strips,
// in the cut-mark colour, when `sheet_centre` is set.
std::string sheet_centre_marks(const sheet_mark_settings& s);

// Four black 4 mm discs set in from the corners of a sheet w by h (in the
// unit) by the side and top margins, on white discs the white margin wider.
std::string draw_opa(const sheet_mark_settings& s, double w, double h);

} // namespace qv
