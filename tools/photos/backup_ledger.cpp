#include "tools/photos/backup_ledger.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::photos {
namespace {

namespace fs = std::filesystem;

// Copies the photo's bytes and mode into a new temporary file in its folder;
// empty on failure (nothing left behind).
std::string copy_to_temporary(const std::string& photo, const std::string& folder)
{
    const int in = ::open(photo.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return {};
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return {};
    }
    std::string temp = folder + "/.qv-backup-XXXXXX";
    const int out = ::mkstemp(temp.data());
    if (out < 0) {
        ::close(in);
        return {};
    }
    bool ok = ::fchmod(out, st.st_mode & 07777) == 0;
    char buffer[1 << 16];
    while (ok) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            ok = w > 0;
            done += w > 0 ? w : 0;
        }
    }
    ok = ok && ::fsync(out) == 0;
    ok = (::close(out) == 0) && ok;
    ::close(in);
    if (!ok) {
        ::unlink(temp.c_str());
        return {};
    }
    return temp;
}

// Gives the temporary file the backup's name only when no file has that name.
bool rename_without_replacing(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
    // A file system without the no-replace rename: a hard link fails as well
    // when the name is taken.
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    ::unlink(from.c_str());
    return true;
}

// One key per file however its path was written: "." and "..", and
// symbolic links as far as the path exists, resolved.
std::string ledger_key(const std::string& path)
{
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec)
        p = fs::absolute(path, ec).lexically_normal();
    return p.string();
}

} // namespace

bool same_file(const std::string& a, const std::string& b) { return ledger_key(a) == ledger_key(b); }

std::string backup_path(const std::string& photo_path)
{
    const fs::path p(photo_path);
    return (p.parent_path() / ("Copy of " + p.filename().string())).string();
}

bool backup_ledger::make_backup(const std::string& photo_path)
{
    if (entries_.count(ledger_key(photo_path)))
        return true;
    const std::string backup = backup_path(photo_path);
    const std::string folder = fs::path(photo_path).parent_path().string();
    const std::string temp = copy_to_temporary(photo_path, folder.empty() ? "." : folder);
    if (temp.empty())
        return false;
    if (!rename_without_replacing(temp, backup)) {
        ::unlink(temp.c_str());
        return false;
    }
    entry e;
    e.backup = backup;
    if (!identify(backup, e))
        return false;
    entries_[ledger_key(photo_path)] = e;
    return true;
}

bool backup_ledger::identify(const std::string& path, entry& e)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    e.device = static_cast<unsigned long long>(st.st_dev);
    e.inode = static_cast<unsigned long long>(st.st_ino);
    e.size = static_cast<long long>(st.st_size);
    e.modified_ns = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return true;
}

bool backup_ledger::still_ours(const entry& e)
{
    entry now;
    return identify(e.backup, now) && now.device == e.device && now.inode == e.inode && now.size == e.size &&
           now.modified_ns == e.modified_ns;
}

bool backup_ledger::put_backup_back(const std::string& photo_path)
{
    const auto it = entries_.find(ledger_key(photo_path));
    if (it == entries_.end())
        return true;
    const entry& e = it->second;
    if (!still_ours(e)) {
        // Someone else has moved or replaced our copy: there is nothing of ours to act on.
        entries_.erase(it);
        return true;
    }
    if (e.written) {
        if (::rename(e.backup.c_str(), photo_path.c_str()) != 0)
            return false; // the copy stays, still recorded
    } else if (::unlink(e.backup.c_str()) != 0) {
        return false;
    }
    entries_.erase(it);
    return true;
}

void backup_ledger::mark_written(const std::string& photo_path)
{
    const auto it = entries_.find(ledger_key(photo_path));
    if (it != entries_.end())
        it->second.written = true;
}

bool backup_ledger::holds_backup(const std::string& photo_path) const { return entries_.count(ledger_key(photo_path)) != 0; }

std::vector<std::string> backup_ledger::backups() const
{
    std::vector<std::string> out;
    for (const auto& [photo, e] : entries_)
        out.push_back(e.backup);
    return out;
}

} // namespace qv::photos
