/*
 * Changes the current photo of a photo_walk. A colour change touches only the working picture and
 * starts from the file, so it does not add to the one before. A turn is written into the file
 * itself, which the backup ledger allows only while it holds a backup, and a restore brings that
 * backup back. Turn and restore both end by loading the file again, so that the walk follows what
 * the file now holds.
 */
#include "tools/photos/photo_edits.h"

#include <filesystem>
#include <optional>
#include <string>

#include "pdf/dialogs.h"
#include "pdf/output.h"
#include "tools/photos/colour_tables.h"
#include "tools/photos/picture_loading.h"
#include "tools/photos/prepared_photo.h"
#include "tools/photos/turning.h"

namespace qv::photos {
namespace {

// Read again without a new backup: the photo keeps the one the window holds.
bool read_again(photo_walk& walk) { return show_photo(walk, walk.photofolder, show_form::home_folder); }

} // namespace

bool recolour(photo_walk& walk, colour_change change, const colour_values& values)
{
    if (walk.photo.isNull())
        return false;
    std::optional<QImage> picture = open_picture(walk.photofolder);
    if (!picture) {
        show_message(unreadable_picture_message(walk.photoname));
        return false;
    }
    QImage& photo = walk.photo;
    // Replaced only once the new picture has loaded: a failed read leaves the picture, its shrink
    // and its edited mark as they were.
    photo = std::move(*picture);
    walk.shrink = 1;
    // photo_saver saves an edited picture from memory, because the photo's file lacks this change.
    walk.edited = true;
    switch (change) {
    case colour_change::bright: {
        const auto t = brightness_table(values.bright);
        apply_tables(photo, t, t, t);
        break;
    }
    case colour_change::contrast: {
        const auto t = contrast_table(values.contrast);
        apply_tables(photo, t, t, t);
        break;
    }
    case colour_change::rgb:
        apply_tables(photo, brightness_table(values.red), brightness_table(values.green),
                     brightness_table(values.blue));
        break;
    case colour_change::invert:
        if (values.invert) {
            const auto t = inversion_table();
            apply_tables(photo, t, t, t);
        }
        break;
    case colour_change::none:
        break;
    }
    return true;
}

bool turn_photo(photo_walk& walk, double degrees)
{
    if (walk.photo.isNull())
        return false;
    const std::string& path = walk.photofolder;
    const std::string& name = walk.photoname;
    // A link is shown and saved from, never turned: its target may be anyone's file.
    if (!plain_file(path)) {
        show_message(name + " is a symbolic link or no plain file: it is shown and saved from, but not turned.");
        return false;
    }
    // The turn is written over the file: it takes every pixel of the photo.
    if (!whole_photo(walk))
        return false;
    // The photo's file is written only while the window holds a backup of it.
    if (!walk.backups.holds_backup(path) && !walk.backups.make_backup(path)) {
        show_message("Cannot rotate " + name + ": no backup can be made beside it.");
        return false;
    }
    // Turning and encoding both finish before the file is written, so a failure in either leaves
    // the file as it was.
    const QImage turned = turned_picture(walk.photo, degrees);
    std::optional<std::string> bytes;
    if (!turned.isNull())
        bytes = encode_picture(turned, picture_format::jpeg);
    if (!bytes) {
        show_message(name + " could not be turned.");
        return false;
    }
    if (const int code = walk.backups.write_photo(path, *bytes); code != 0) {
        show_message(io_error("Unable to write ", path, code));
        return false;
    }
    // The working picture is still the unturned one; loading the file brings in the turn.
    return read_again(walk);
}

bool restore_photo(photo_walk& walk)
{
    if (walk.photo.isNull())
        return false;
    const std::string& path = walk.photofolder;
    const std::string& name = walk.photoname;
    const std::string backup = "\"" + std::filesystem::path(backup_path(path)).filename().string() + "\"";
    // Asked before the put-back: the answer belongs to the present backup, which a successful
    // put-back removes.
    const bool original_lost = walk.backups.original_lost(path);
    switch (walk.backups.put_backup_back(path)) {
    case put_back::done:
        if (original_lost)
            show_message(name + " cannot be given back as it was: its first backup was removed or changed "
                                "after this window turned it.");
        break;
    case put_back::nothing: {
        // Restore never leaves a turned photo as it is without a word.
        std::error_code ec;
        // symlink_status looks at the entry itself, so even a link that leads nowhere counts as a
        // file in the way. A photo that is no plain file gets no message, as the ledger makes no
        // backup for it.
        if (std::filesystem::exists(std::filesystem::symlink_status(backup_path(path), ec)) && plain_file(path))
            show_message(name + " is not restored: " + backup + " was not made by this window and is left as it is.");
        break;
    }
    // The backup stays recorded, so a later restore can try again; no fresh backup is made.
    case put_back::failed:
        show_message(name + " could not be given back from its backup.");
        return false;
    case put_back::backup_changed:
        show_message(name + " is not restored: " + backup + " has been changed or removed since this window made it.");
        break;
    case put_back::photo_changed:
        show_message(name + " is not restored: it has been changed since this window turned it; " + backup +
                     " is left as it is.");
        break;
    }
    // The put-back has used up or forgotten the old backup. The result may be ignored: when a
    // "Copy of" file still stands in the way the photo stays without a backup, and turn_photo
    // tries again and refuses with a message.
    walk.backups.make_backup(path);
    return read_again(walk);
}

} // namespace qv::photos
