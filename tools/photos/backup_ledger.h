#pragma once
// The "Copy of" backups beside the photos. A backup is the only thing that
// gives a user's photo back after the tool has turned it, so the window keeps
// a ledger of every backup it made itself and acts on those alone: a "Copy of"
// file that some other hand put there is never renamed over a photo nor
// deleted. No Qt here.
#include <map>
#include <string>
#include <vector>

namespace qv::photos {

// Whether two paths name one file (".", ".." and symbolic links resolved).
bool same_file(const std::string& a, const std::string& b);

// "Copy of <name>" beside the photo.
std::string backup_path(const std::string& photo_path);

class backup_ledger {
public:
    // Makes the photo's backup unless the ledger holds one already (a photo
    // made current again keeps its first backup). Never replaces a file: when
    // "Copy of <name>" exists and is not ours, the photo stays without one.
    // True when the ledger holds a backup of the photo afterwards.
    bool make_backup(const std::string& photo_path);

    // Puts the photo's backup back, when the ledger holds one: a photo not
    // written since keeps its own file and only the copy is removed; a written
    // one gets the copy back by one rename over it. Nothing happens for a
    // photo without a recorded backup. True when no recorded backup is left.
    bool put_backup_back(const std::string& photo_path);

    // The photo's file is about to be written (turned): its backup must be put back over it.
    void mark_written(const std::string& photo_path);

    bool holds_backup(const std::string& photo_path) const;
    // The paths of the backups the ledger holds.
    std::vector<std::string> backups() const;

private:
    struct entry {
        std::string backup;
        // What identifies the file we made: an inode number alone can be reused.
        unsigned long long device = 0;
        unsigned long long inode = 0;
        long long size = 0;
        long long modified_ns = 0;
        bool written = false;
    };
    // Fills the identity of the regular file at path; false when there is none.
    static bool identify(const std::string& path, entry& e);
    // Whether the file at the backup's path is still the one we made.
    static bool still_ours(const entry& e);

    std::map<std::string, entry> entries_; // by the photo's absolute path
};

} // namespace qv::photos
