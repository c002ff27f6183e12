#pragma once
// Pictures for the photo tests: four-colour photos made by ImageMagick (so the
// reader is not checked against its own writer), file fingerprints, and the
// window opened offscreen.
#include <string>

#include <QColor>

namespace phototest {

// The four quarters of a test photo: top left, top right, bottom left, bottom right.
inline const QColor quarter_colours[4] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255),
                                          QColor(255, 255, 0)};

// A w x h photo of the four quarter colours, written by `convert` with the
// given extra options (e.g. "-density 300 -units PixelsPerInch") in the
// format its file name (or a "PNG48:"-style prefix in `format`) asks for.
void make_photo(const std::string& path, int w, int h, const std::string& options = {},
                const std::string& format = {});

// SHA-256 of a file's bytes, in hex; empty when it cannot be read.
std::string sha256_of(const std::string& path);
// The file's inode number; 0 when it does not exist.
unsigned long long inode_of(const std::string& path);

// `identify -format <format>` of a file.
std::string identify(const std::string& path, const std::string& format);

// The JPEG bytes with an Exif segment that gives the orientation, put after the start marker.
std::string with_exif_orientation(const std::string& jpeg, int orientation);

// Whether two colours are within `tolerance` on every channel (JPEG drifts a little).
bool near(const QColor& a, const QColor& b, int tolerance = 12);

} // namespace phototest
