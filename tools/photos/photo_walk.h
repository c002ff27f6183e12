#pragma once
// The walk along the photo list, without widgets: which photo is current, its
// working picture, and the steps that make a file current or move on. The
// window shows the result in its controls.
#include <functional>
#include <string>
#include <vector>

#include <QImage>
#include <QSize>

#include "tools/photos/backup_ledger.h"

namespace qv::photos {

// How a file becomes the current photo: the first photo of a home folder gets
// no backup; a later one (after Skip or Save) gets its backup once it loads.
enum class show_form { home_folder, advance };

struct photo_walk {
    std::vector<std::string> photos; // the photo list
    int photonumber = 0;             // position of the current photo in it
    std::string photofolder;         // the current photo's file
    std::string photoname;           // its name
    // The working picture, `shrink` (1, 2, 4 or 8) times smaller on each
    // side than the photo, as its decoder shrank it; null while no photo is
    // current. A photo far larger than the print needs is never held whole
    // unless an edit needs every pixel of it.
    QImage photo;
    int shrink = 1;
    // The photo's size as shown while it is held shrunk (its last row and
    // column of pixels may stand for fewer of the photo's).
    QSize shrunk_from;
    // Changed since it was read from its file (a colour change, a touch-up);
    // an edited photo is held whole.
    bool edited = false;
    backup_ledger backups; // the backups this window made
    // The shrink a photo of that size (as shown) is read at when it becomes
    // current; none: it is read whole.
    std::function<int(QSize)> wanted_shrink;
};

// The size of the current photo as shown, in its own pixels.
QSize photo_size(const photo_walk& walk);

// Makes the working picture whole, reading the photo's file again when it
// is held shrunk; false, after "<name> cannot be read as a picture.", when
// the file no longer gives it (the working picture stays).
bool whole_photo(photo_walk& walk);

// Makes the file the current photo. A file that does not load gets
// "<name> cannot be read as a picture." and what was current stays (false).
bool show_photo(photo_walk& walk, const std::string& path, show_form form);

// Makes the folder's photo list the walk's and says "<count> pictures
// available."; then the first photo of it that loads becomes current in the
// home-folder form, each one before it that does not load named and passed.
// True when a photo became current.
bool open_photo_list(photo_walk& walk, const std::string& folder);

// Puts the current photo's backup back as the walk leaves it; with no
// current photo nothing is touched.
void leave_photo(photo_walk& walk);

enum class walk_step { shown, ended };

inline constexpr const char* job_completed = "Job completed.";

// Makes the next entry of the list that loads current in the advance form;
// at the end of the list the end message ("Job completed.") and the current
// photo stays.
walk_step next_photo(photo_walk& walk, const std::string& end_message = job_completed);

} // namespace qv::photos
