#pragma once
// Captions that fit at any desktop font size. A window keeps its design:
// every label, check box, radio button, push button and popup stays where it was
// placed and keeps its designed width while its caption fits. One whose
// caption does not fit grows to fit, on the side its caption is anchored to
// (a right-aligned label to the left, a check box to the right, a centred
// caption both ways), sliding within the room its row neighbours leave it;
// where that room is too small, the controls to its right in the row move
// right, keeping their designed gap. The window grows where a control then
// reaches past its edge. A label that lies over its neighbour by design gives
// up the covered part when its caption still fits. A table's or list's column
// heading that does not fit widens its column, taking the room from the
// columns with most to spare (the stretched last column first); the view
// itself grows only when its columns together cannot hold their headings.
class QHeaderView;
class QWidget;

namespace qv {

// The width a control needs to show its caption whole (a popup: its chosen
// row; a table or list: the width its column headings need together, when
// more than it has); 0 for a control without a one-line caption.
int caption_width(const QWidget* control);

// The width the heading of column `section` needs: its text with the style's
// margins, in bold where the header draws a selected column's heading bold.
int heading_width(const QHeaderView* header, int section);

// Fits the captions of the controls lying directly on `area`, each from its
// design geometry (the place its window last gave it), and widens the window
// of `area` when a control reaches past the area's right edge. Fitting again
// after a caption or the font changed gives a control that fits its design back.
void fit_captions(QWidget* area);

} // namespace qv
