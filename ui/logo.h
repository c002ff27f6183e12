#pragma once
// The small logo every window shows in its 50 x 50 canvas, and the maker's
// notice of its footer label.
#include <QPixmap>

class QLabel;
class QWidget;

namespace qv {

// The logo picture, loaded from the application's resources the first time a
// window asks for it and shared from then on: 50 x 50, or for a screen whose
// scale factor is above 1 the picture of twice that size, drawn at 50 x 50
// with every pixel of the screen.
const QPixmap& logo_picture(double scale = 1);

// Puts the logo into a window's canvas (do_variant of the windows that carry it),
// sharp at the canvas's scale factor.
void show_logo(QLabel* canvas);

// The window's 50 x 50 logo canvas `Canvas1` at its design position, still empty.
QLabel* make_logo_canvas(QWidget* parent, int left, int top);

// The right-aligned footer label `copyright_label` (141 x 20) showing the shared
// notice `copyright_text`.
QLabel* make_copyright_label(QWidget* parent, int left, int top);

} // namespace qv
