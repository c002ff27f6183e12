#pragma once
// What the window's edits do to the current photo and its file, without
// widgets: a colour change made afresh from the photo's file, a turn written
// over the file while the backup ledger holds its backup, and the restore
// from that backup. Each names in a message what it could not do; the
// window shows the result.
#include "tools/photos/photo_walk.h"

namespace qv::photos {

enum class colour_change { none, bright, contrast, rgb, invert };

// The colour controls as they stand.
struct colour_values {
    int bright = 0;
    int contrast = 0;
    int red = 0;
    int green = 0;
    int blue = 0;
    bool invert = false;
};

// Reads the current photo's file again, whole, and makes the one change on
// it, so that one change is in force at a time. False with no current photo, and
// after "<name> cannot be read as a picture." when the file does not load
// (the working picture stays).
bool recolour(photo_walk& walk, colour_change change, const colour_values& values);

// Turns the current photo by the angle (as turned_picture takes it), writes
// it over its file as JPEG, making the photo's backup first when the ledger
// holds none, and reads it again. False with no current photo, and after a
// message when the photo is a link or no plain file, has no backup, cannot
// be turned or written, or does not load again. A photo held shrunk is read
// whole first.
bool turn_photo(photo_walk& walk, double degrees);

// Puts the current photo's backup back, naming a backup it may not use or a
// photo that cannot be given back as it was, then makes a fresh backup and
// reads the photo again. False with no current photo, and after a message
// when the backup could not be put back or the photo does not load again.
bool restore_photo(photo_walk& walk);

} // namespace qv::photos
