#pragma once
// The print size fields: a length typed with a unit suffix becomes
// millimetres at once, and "Change" gives the preview the print's proportions.
#include <optional>
#include <string>

namespace qv::photos {

// The field's new text when it ends in "in", "mm" or "cm" (any letter case):
// the length in millimetres with two decimals, "" for a bare unit; nothing
// for any other text, which stays as typed. The suite's unit plays no part.
std::optional<std::string> millimetre_text(const std::string& typed);

struct print_frame {
    int ow = 0; // print width and height in whole millimetres
    int oh = 0;
    // The print size as typed, in millimetres with their decimals: the
    // numbers the output size is made from, whose proportions the crop takes.
    double width_mm = 0;
    double height_mm = 0;
    // The preview canvas: the largest box of the print's proportions within
    // 200 x 250; nothing when they give a negative or endless size.
    std::optional<int> canvas_width;
    std::optional<int> canvas_height;
};

// What "Change" makes of the two fields; nothing when a field's number is no 32-bit integer.
std::optional<print_frame> print_frame_of(const std::string& width_text, const std::string& height_text);

} // namespace qv::photos
