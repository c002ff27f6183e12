#pragma once
// The "Copy of" backups beside the photos. A backup is the only thing that
// gives a user's photo back after the tool has turned it, so the window keeps
// a ledger of every backup it made itself and acts on those alone: a "Copy of"
// file that some other hand put there is never renamed over a photo nor
// deleted. The ledger is the only writer of photo files, and it never writes
// through a symbolic link nor renames over one. Kept in a record file, it
// outlives the window, so that a photo turned in one opening is given back in
// the next. No Qt here.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qv::photos {

// The device and inode of the file a path names (links followed); nothing
// when there is none.
std::optional<std::pair<unsigned long long, unsigned long long>> file_identity(const std::string& path);

// Whether two paths name one file (".", ".." and symbolic links resolved), by
// their names or, for files that exist, by identity: a case-insensitive card
// takes IMG_1.jpg for IMG_1.JPG.
bool same_file(const std::string& a, const std::string& b);

// "Copy of <name>" beside the photo.
std::string backup_path(const std::string& photo_path);

// Whether the path names a regular file itself (not a symbolic link, a
// folder, a FIFO or a device).
bool plain_file(const std::string& path);

// What putting a backup back did.
enum class put_back {
    nothing,        // the ledger holds no backup of the photo
    done,           // the photo holds what its backup held; the backup is gone
    failed,         // the rename or the removal failed; the backup stays, recorded
    backup_changed, // the backup is no longer the file we made: left alone and forgotten
    photo_changed,  // the photo was changed by another hand since we wrote it: both left alone, forgotten
};

class backup_ledger {
public:
    // Keeps the ledger in the record file at `path` from now on: the backups
    // it names that are still the files we made join the ledger, and every
    // later change is written to it. An empty path keeps the ledger in memory.
    void keep_record(const std::string& path);

    // Makes the photo's backup unless the ledger holds one already (a photo
    // made current again keeps its first backup). Never replaces a file: when
    // "Copy of <name>" exists and is not ours, the photo stays without one.
    // A photo that is a symbolic link or no regular file gets none. True when
    // the ledger holds a backup of the photo afterwards.
    bool make_backup(const std::string& photo_path);

    // Puts the photo's backup back, when the ledger holds one: a photo not
    // written since keeps its own file and only the copy is removed; a written
    // one gets the copy back by one rename over it, unless another hand has
    // changed the photo since.
    put_back put_backup_back(const std::string& photo_path);

    // Writes a turned photo over its file through a temporary file and a
    // rename, only a regular file whose backup the ledger holds. 0, or the
    // error number (EPERM for a photo without a backup or one that is no
    // regular file).
    int write_photo(const std::string& photo_path, const std::string& bytes);

    // True when the ledger holds a backup of the photo that is still the file it made.
    bool holds_backup(const std::string& photo_path) const;
    // True when the photo's present backup was made after the window had
    // turned it and its first backup was removed or changed: putting it back
    // cannot give the photo back as it was.
    bool original_lost(const std::string& photo_path) const;
    // The paths of the backups the ledger holds.
    std::vector<std::string> backups() const;

private:
    // What identifies a file: an inode number alone can be reused.
    struct identity {
        unsigned long long device = 0;
        unsigned long long inode = 0;
        long long size = 0;
        long long modified_ns = 0;
        bool operator==(const identity&) const = default;
    };
    struct entry {
        std::string photo;
        std::string backup;
        identity made;       // the backup as we made it
        identity photo_seen; // the photo when backed up, or after our last write
        bool written = false;
        bool original_lost = false;
    };
    // The identity of the regular file at path itself; false when there is none.
    static bool identify(const std::string& path, identity& id);
    // Whether the file at the backup's path is still the one we made.
    static bool still_ours(const entry& e);
    // Writes the ledger to its record file (nothing without one).
    void save_record() const;

    std::map<std::string, entry> entries_; // by the photo's path_key
    std::string record_path_;
};

} // namespace qv::photos
