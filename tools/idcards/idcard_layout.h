#pragma once
// Where the cards of one input lie on a sheet side: the card size from the
// first page, Auto Sheet Size and Fit to Page, the size checks, the room the
// marks need, and then either the regular grid (counts, quarter turn,
// margins, gutters) or the slots of a typed manual layout. No widget here:
// the settings record is read, and only Auto Sheet Size writes into it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/idcards/idcard_settings.h"

namespace qv::idcards {

// Every input starts from a fresh record, so no output depends on an earlier one.
// Lengths are in the settings' unit unless points are named.
struct id_card_layout {
    double page_width = 0;  // points: the first page's box, unscaled
    double page_height = 0;
    double pg_width = 0;    // points: the same times fit_scale
    double pg_height = 0;
    double card_wd = 0;     // the card as drawn, upright (after Fit to Page)
    double card_ht = 0;
    double fit_scale = 1;
    std::string scale_str;  // the Fit to Page "cm" drawn before each card; "" without
    double osx = 0, osy = 0; // sheet
    double opx = 0, opy = 0; // print area
    double bl = 0;          // bleed
    double bll = 0;         // cut-mark length
    double blo = 0;         // cut-mark offset
    double msp = 0;         // room below the grid for the cut marks
    double ssp = 0;         // room beside the grid
    double tsp = 0;         // room above the grid
    double ogx = 0, ogy = 0; // gutters
    long ocol = 0, orow = 0;
    long stacks = 0;        // slots on one side
    std::string pmode = "P"; // "L": every grid card turned a quarter turn
    double pw = 0, ph = 0;  // a grid cell as placed
    double plm = 0;         // sheet's left edge to the first column
    double pbm = 0;         // sheet's bottom edge to the lowest row
    double twd = 0, tht = 0; // trimmed cell
    std::string lay;        // the cleaned manual text, then its item list; "" for the grid
    std::string lay_type;   // manual: the direction letter
    std::vector<double> mlx, mly, mla;    // manual slots: lower-left corner and turn (0 or 90)
    std::vector<double> mlxb, mlyb, mlab; // duplex: the same in reverse slot order

    bool manual() const { return !lay_type.empty(); }
};

// A layout, or the message that refuses the input (nothing has been written).
struct layout_result {
    std::optional<id_card_layout> layout;
    std::string refusal;
};

inline constexpr const char* no_card_fits = "No card fits on the sheet.";
inline constexpr const char* too_many_cards = "Too many cards on one sheet side.";
inline constexpr const char* rotate_the_job =
    "Please rotate the job by 90 or 270 degrees. For Duplex jobs please ensure proper Text direction.\r"
    "Instead you can use the Multiple Copies module";

// The current layout, or the earlier one: its plate test runs for any popup
// text but an empty one, it refuses a card that fits the print area only
// turned with a message asking to rotate the job, and a turned grid ("L")
// describes the sheet turned (sheet, print area, gutters, counts and margin
// texts exchanged, the cards upright on it) instead of turning the cards.
enum class layout_rules { current, earlier };

// Lays out the cards of an input whose first page has the box `pg_dim`
// ("x1 y1 x2 y2", points). With Auto Sheet Size the settings' sheet and
// print texts are rewritten first (and stay so, even when the input is
// refused afterwards).
layout_result lay_out_cards(idcard_settings& s, std::string_view pg_dim,
                            layout_rules rules = layout_rules::current);

// The manual slots of the cleaned text `lay` (direction letter first) on the
// record's sheet, card and gutters; sets lay, lay_type, the slot lists,
// stacks, ocol, orow, plm and pbm. `duplex` fills the back lists.
void lay_out_manual(id_card_layout& l, const std::string& lay, bool duplex);

// Five millimetres in the unit, as the layout rounds it (5.00 mm, 0.50 cm, 0.20 in).
double five_mm(const std::string& unit);

// The room above the grid that OPA marks need: 12.5 mm less the white
// margin (given in the unit), in the unit.
double opa_room(double w_margin, const std::string& unit);

} // namespace qv::idcards
