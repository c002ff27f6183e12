#pragma once
// The layouts the imposition writers must draw, worked out here from the
// settings alone by the grid arithmetic of the tools' own rules: counts,
// margins and steps, quarter turns, card order, backs behind their fronts.
// Nothing of the writers is called: a fault in their layout code cannot
// reach this model. The placed-copy tests compare it with what an output's
// content streams draw.
#include <optional>
#include <string>
#include <vector>

namespace qvtest {

enum class engine {
    cards_grid, cards_manual, cards_cut_stack, cards_duplex, cards_duplex_manual,
    earlier_grid, earlier_manual, earlier_duplex, earlier_duplex_manual,
    step_repeat, mixed, mixed_back, tumble, turn
};

bool is_cards(engine e);
bool is_earlier(engine e);
bool is_manual(engine e);
bool is_duplex(engine e);

// One run's settings, lengths in millimetres; the test types them in `unit`.
struct generated {
    std::string unit;
    double sheet_w, sheet_h, print_w, print_h;
    double gutter_x, gutter_y, bleed;
    std::optional<double> left, top;
    int columns, rows; // 0: not typed
    bool rotate, cut_marks;
    std::vector<std::string> boxes; // the input's media boxes, points, from 0 0
    std::string manual;             // the manual layout text
    bool vertical = false;          // ID-card duplex text direction
    std::optional<double> centre_margin; // turned sheets: empty field when none
    bool head = false;              // step and repeat: "Head-Head"
    bool front_back = false;        // step and repeat: "Front && Back"
    bool orientation = false;       // turned sheets: "Hor. Orientation"
    bool auto_size = false;         // ID-card grid: "Auto Sheet Size", sheet and print from the counts
};

// A length in millimetres as the test types it into a field of `unit`.
std::string in_unit(double mm, const std::string& unit);

// One copy: the page it shows (from 1), its box on the sheet in points after
// its turn, and the turn (0, 90, 180 or 270 degrees clockwise).
struct model_copy {
    int page = 0;
    double left = 0, bottom = 0, right = 0, top = 0;
    int turn = 0;
};

// One cut mark, from its end nearer the copy outwards, points.
struct model_mark {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct model_sheet {
    double width = 0, height = 0; // the media box from 0,0, points
    std::vector<model_copy> copies;
    // The cut marks (offset 1 and length 1 in the unit): two on each marked
    // side of a cell, continuing its trim lines; without "Inner" only the
    // sides facing away from the rest of the grid are marked.
    std::vector<model_mark> marks;
    // False when the sheet also draws marks the model does not place (those
    // of an empty slot of a manual layout): then only `marks` must be there.
    bool marks_complete = true;
};

// What the model expects of a run.
enum class verdict { fits, refused, either };

struct model_result {
    verdict expect = verdict::refused;
    std::string why; // why the copies do not fit (or are borderline)
    // False when a count lies within rounding of fitting one more: the
    // writer may count either way, so the sheets are not compared.
    bool sure = true;
    std::vector<model_sheet> sheets;
};

model_result expected_layout(engine kind, const generated& g);

} // namespace qvtest
