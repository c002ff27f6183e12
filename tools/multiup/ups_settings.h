#pragma once
// What the multiple-up window hands to its run: the controls that the run and
// the sheet writers read, copied when an input starts. Texts stay as typed
// (lengths in `unit`, read as numbers where they are used); check boxes are
// their ticked state. No Qt here: the engine, its tests and its timing
// programs fill this record without a window.
//
// The writers change the record where the window's own handlers would change
// a control (unticking `mixed` when a quarter-turned grid holds more,
// unticking and disabling `back_side`); the window then takes those changes
// back with its apply_run_changes.
#include <string>

#include "pdf/fonts.h"

namespace qv::multiup {

struct ups_settings {
    // The window's unit of length ("mm", "in" or "cm"): every length below is
    // in it, and the engines convert with it, never with the shared unit.
    std::string unit = "mm";

    // Sheet and print size.
    std::string sh_wd = "320.00";
    std::string sh_ht = "475.00";
    std::string prt_wd = "315.00";
    std::string prt_ht = "450.00";
    bool auto_sheet = false; // the hidden "Auto Sheet Size" box (`auto`)
    bool fit_page = false;
    std::string plate_names = "None"; // the selected plate: always "None" here

    // Rows, columns, gutters and margins. An empty margin centres the grid on
    // that axis; an empty centre margin is derived.
    std::string rows;
    std::string columns;
    std::string xg;
    std::string yg;
    std::string left_margin;
    std::string top_margin;
    std::string c_margin = "0";
    bool centre_page = false;
    bool equal_margins = false;

    // Bleed and cut marks.
    std::string bleed = "0.00";
    std::string bleed_length = "1.00";
    std::string bleed_offset = "1.00";
    bool cut_marks = true;
    bool inner = false;
    std::string cut_mark_color = "0 0 0 1"; // CMYK text, or "None"
    std::string fold_h = "0";
    std::string fold_v = "0";

    // Marks.
    bool sheet_centre = false;
    bool r_mark = false;
    bool top_strip = false;
    bool side_lay = false;
    bool sheet_outline = false;
    // OPA marks (hidden in this window) and their three margins.
    bool opa = false;
    std::string s_margin = "12";
    std::string t_margin = "12.5";
    std::string w_margin = "0";

    // Printing methods.
    bool auto_rotate = true;
    bool mixed = false;
    bool back_side = false;
    bool back_side_enabled = false;
    bool head = false;
    bool front_back = false;
    bool turn = false;
    bool tumble = false;
    bool orientation = false;
    bool fill_blanks = false;

    // Job description, as typed (placeholders, encoding and escaping are
    // handled where it is written), and its size text in points.
    std::string job_desc;
    std::string job_desc_size = "10";
    // The plate description and the chosen plate's values, which stay empty
    // and 0 while the plate is "None".
    std::string plate_desc;
    std::string plate_desc_size = "36";
    double pl_x = 0;
    double pl_y = 0;
    double pl_o = 0;
    double pl_g = 0;

    // Metrics of the mark font (embedded font 3), read when the window opens.
    font_metrics mark_font;
};

// The sheet writer a record selects, tested in this order: back side, work
// and tumble, work and turn, else step and repeat (which also serves the
// mixed and head-to-head layouts).
enum class sheet_method { step_repeat, back, tumble, turn };
sheet_method method_of(const ups_settings& settings);

// The record of a window just opened with no presets stored, with the mark
// font's metrics read: what the engine's tests and timing programs start from.
ups_settings default_ups_settings();

} // namespace qv::multiup
