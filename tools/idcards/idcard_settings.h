#pragma once
// What the ID-card window hands to its engine when an input starts: every
// control value the layout and the sheet writer read, as the window leaves
// it. Field texts stay texts (the engine reads their numbers as the window's
// fields would give them), check boxes are flags. The defaults are the
// window's starting state. No Qt here.
#include <optional>
#include <string>

#include "pdf/fonts.h"
#include "pdf/imposition/sheet_marks.h"

namespace qv::idcards {

enum class text_direction { horizontal = 0, vertical = 1 }; // `hor_ver`

struct idcard_settings {
    // The window's own unit ("mm", "in" or "cm"): every length below is in it.
    std::string unit = "mm";

    // Sheet and print area; margins ("" centres); gutters.
    std::string sh_wd = "320.00";
    std::string sh_ht = "475.00";
    std::string prt_wd = "315.00";
    std::string prt_ht = "450.00";
    std::string left_margin;
    std::string top_margin;
    std::string xg = "0";
    std::string yg = "0";

    // Bleed and cut marks.
    std::string bleed = "0.00";
    std::string bleed_length = "1.00"; // "Cut Mark"
    std::string bleed_offset = "1.00"; // "offset"
    bool cut_marks = true;
    bool inner = false;
    std::string cut_mark_color = "0 0 0 1"; // CMYK text, or "None"
    std::string fold_h = "0";
    std::string fold_v = "0";

    // Grid: wanted counts ("" or 0: as many as fit) and the options.
    std::string columns;
    std::string rows;
    bool auto_size = false; // "Auto Sheet Size" (`auto`)
    bool fit_page = false;
    bool auto_rotate = true;
    bool centre_page = false;
    bool equal_margins = false;
    std::string layout; // "Manual Layout"

    // Card order.
    bool duplex = true;
    text_direction hor_ver = text_direction::horizontal;
    bool repeat = false;
    bool page_wise = false;
    bool cut_stack = true;

    // Plate: the popup's text ("None" or a plate preset) and what load_plate
    // left in the window (they keep their values when "None" is chosen again).
    std::string plate_names = "None";
    double pl_x = 0;
    double pl_y = 0;
    double pl_o = 0;
    double pl_g = 0;

    // Descriptions and their point sizes, as typed.
    std::string plate_desc;
    std::string plate_desc_size = "36";
    std::string job_desc;
    std::string job_desc_size = "10";

    // Sheet marks.
    bool r_mark = false;
    bool top_strip = false;
    bool side_lay = true;
    bool sheet_outline = false;
    bool sheet_centre = false;
    std::string job_color_picker = "None"; // the row shown; "None" draws no job colour block
    std::string job_color = "0 0 0 1";     // CMYK text of that row

    // OPA marks and their margins.
    bool opa = false;
    std::string s_margin = "3";
    std::string t_margin = "13.5";
    std::string w_margin = "2";

    // The mark font's measures (embedded font 3), read when the window opens.
    font_metrics metrics = read_font_metrics(font_dict_opensans_bold, font_descriptor_opensans_bold);
};

// The message that refuses a whole run before any input is read: Auto Sheet
// Size without both counts, a typed length, size or count outside its bounds,
// or a mark colour that is neither "None" nor CMYK.
std::optional<std::string> run_refusal(const idcard_settings& s);

// The mark options, colours, descriptions and plate of the settings, for the
// sheet writer; the layout fills the sheet and grid fields.
sheet_mark_settings mark_settings_of(const idcard_settings& s);

} // namespace qv::idcards
