#pragma once
// The rule every imposition writer keeps before it opens its output: each
// copy it places lies on its sheet, no two copies overlap (bleed aside), and
// every page it was to place is placed. Writers report what they would place,
// sheet by sheet, and refuse the input when the rule fails.
#include <cstddef>
#include <string>
#include <vector>

namespace qv {

// One copy's trimmed box on its sheet in points, after its turn, and the
// input page it shows (index from 0).
struct placed_copy {
    double left = 0, bottom = 0, right = 0, top = 0;
    std::size_t page = 0;
};

// The box a copy w by h points takes when its page is drawn with
// "1 0 0 1 x y cm", then turned by `degrees` (0, 90, 180 or 270, as
// rotation_matrix turns it), its lower-left corner at the form's origin.
placed_copy turned_copy(double x, double y, double degrees, double w, double h, std::size_t page);

// The same box with the bleed b taken off each side.
placed_copy trimmed(placed_copy c, double b);

// A sheet side in points (its media box from 0,0) and the copies on it.
struct placed_sheet {
    double width = 0, height = 0;
    std::vector<placed_copy> copies;
    // Places the layout offers on the sheet, blank ones included; a sheet
    // without places has no room for a single copy. Left at 0, the copies
    // are counted.
    std::size_t places = 0;
};

// "Sheet size is small.": a copy that would lie off its sheet, or a sheet
// without room for a single copy.
inline constexpr const char* sheet_too_small = "Sheet size is small.";

// Judges the sheets of one output as they are reported; the first fault is
// kept and later sheets are not judged. Copies a gutter of 0 apart and a
// copy on the sheet's edge pass, within what positions rounded to 0.01
// point drift.
class placed_copies_check {
public:
    // `pages`: how many input pages the output must show. `overlap`:
    // how far in points neighbours may share, for sizes the layout keeps
    // to two decimals of its unit (half a hundredth of an inch is 0.36 point).
    explicit placed_copies_check(std::size_t pages, double overlap = 0.05);

    // False once a fault is known.
    bool add_sheet(const placed_sheet& sheet);
    // After the last sheet: "" when the rule held, else why it did not.
    std::string finish();

private:
    std::vector<bool> placed_;
    double overlap_;
    std::size_t sheets_ = 0;
    std::string fault_;
};

// The fault of one sheet alone, or "" (a sheet without places is a fault;
// one whose places are all blank is not).
std::string placed_sheet_fault(const placed_sheet& sheet, double overlap = 0.05);

// The overlap a layout in `unit` ("mm", "cm" or "in") allows: half a
// hundredth of the unit, at least 0.05 point.
double overlap_allowance(const std::string& unit);

} // namespace qv
