#pragma once
// Turning a photo: the picture drawn turned by an angle about its centre into
// a white picture whose sides are the photo's exchanged, whatever the angle.
class QImage;

namespace qv::photos {

// degrees > 0 turns clockwise as seen on the screen. The photo's centre lands
// at (W / 2 + trunc((H - W) / 2), H / 2 + trunc((W - H) / 2)) of the H x W
// result; pixels the photo does not cover stay white. The result keeps the
// photo's colour profile.
QImage turned_picture(const QImage& photo, double degrees);

} // namespace qv::photos
