#pragma once
// The crop rectangle: the part of a photo, in its own pixels, that fills the
// preview and that saving resamples into the prepared picture. One
// computation serves both, so the preview shows the part that is saved.
#include <optional>

class QImage;
class QPainter;
class QRectF;

namespace qv::photos {

// How the crop is fitted to the photo: "Auto", "Width", "Height".
enum class fit_mode { automatic, width, height };

struct crop_settings {
    int W = 0, H = 0; // photo size in pixels
    // Print size in millimetres, as "Change" stored it from the fields as
    // typed (decimals kept, the numbers the output size is made from): the
    // crop takes its proportions (not the preview canvas's, which are rounded
    // to whole pixels), so a photo of the print's shape fills the print exactly.
    double ow = 20, oh = 25;
    fit_mode mode = fit_mode::automatic;
    int horc = 2; // anchor row: 1 top, 2 middle, 3 bottom
    int verc = 2; // anchor column: 1 left, 2 centre, 3 right
    int zoom = 0; // -100..300; the crop shrinks by zoom / 100 + 1
    int hor = 0;  // pan in photo pixels; raising it moves the crop left
    int ver = 0;  // pan in photo pixels; raising it moves the crop down
};

struct crop_rect {
    int cpl = 0; // left edge, never negative
    int cpt = 0; // top edge; negative when the crop is taller than the photo
    int cpw = 0;
    int cph = 0;
};

// The crop rectangle; nothing when none exists (zoom -100, an empty photo, a
// print without proportions, or a size that no 32-bit integer holds).
std::optional<crop_rect> crop_rectangle(const crop_settings& s);

// A real value cut toward zero, when it is finite and fits 32 bits.
std::optional<int> truncated(double value);

struct pixel_point {
    int x = 0;
    int y = 0;
};

// The photo pixel under point (x, y) of a CW x CH canvas showing the crop;
// nothing when the canvas is empty or the point maps past 32 bits.
std::optional<pixel_point> canvas_pixel(const crop_rect& crop, int CW, int CH, int x, int y);

// Draws the crop of the photo scaled onto target (the preview, whose whole
// pixels hold the print's proportions to within a pixel); where the crop reaches past
// the photo nothing is drawn, so what lay there stays. The picture may hold
// the photo `shrink` times smaller on each side than the crop's pixels.
void draw_crop(QPainter& painter, const QImage& photo, const crop_rect& crop, const QRectF& target, int shrink = 1);

} // namespace qv::photos
