#pragma once
// The copies an imposed output shows, read back from its bytes (not from the
// engine's own report): for each sheet page of the page tree, its media box
// and every form its content draws ("/name Do"), the form's /BBox taken
// through its /Matrix and the matrices in force ("cm", "q", "Q"), and every
// line it draws. A drawn name is looked up as a viewer does, in the page's
// /Resources /XObject (inherited from the page tree, each level possibly
// indirect), never read from its spelling. Page trees are walked, not
// counted; the sheets are the ones our writers make (a flat tree, plain
// content streams).
#include <string>
#include <vector>

namespace qvtest {

struct shown_copy {
    double left = 0, bottom = 0, right = 0, top = 0;
    long form = 0; // the object the drawn name's resource entry refers to
    // The page the form shows: n of the first "(Page n)" its content holds
    // (the label pdf_builder::boxes draws), 0 for none.
    int page = 0;
    // How the form's upright x axis lies on the sheet: 0, 90, 180 or 270
    // degrees clockwise (as rotation_matrix turns it); -1 for a form that is
    // mirrored, skewed or scaled other than by its size.
    int turn = 0;
};

// A straight line the content draws ("x1 y1 m x2 y2 l"), on the sheet.
struct shown_line {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct shown_sheet {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0; // media box
    std::vector<shown_copy> copies;
    std::vector<shown_line> lines; // cut and fold marks among them
};

// Every sheet of the output's page tree, in order; empty when its structure
// cannot be followed.
std::vector<shown_sheet> shown_sheets(const std::string& bytes);

// What breaks the placed-copy rule in `sheets`, or "": a copy's box less
// `bleed` points each side lies past its sheet's media box (0.5 point
// allowed for rounding) or overlaps another by more than `overlap` points.
std::string shown_copies_fault(const std::vector<shown_sheet>& sheets, double bleed, double overlap = 0.05);

} // namespace qvtest
