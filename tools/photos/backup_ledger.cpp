#include "tools/photos/backup_ledger.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pdf/file_replacing.h"
#include "pdf/number_text.h"
#include "pdf/output.h"
#include "pdf/text_utils.h"

namespace qv::photos {
namespace {

namespace fs = std::filesystem;

// Copies the photo's bytes and mode into a new temporary file in its folder;
// empty on failure (nothing left behind).
std::string copy_to_temporary(const std::string& photo, const std::string& folder)
{
    // Without blocking: only a regular file is read.
    const int in = ::open(photo.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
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

// The record file: one line per backup, its fields joined by tabs; a path
// keeps "%", tab, CR and LF as "%25", "%09", "%0D" and "%0A".
std::string escaped(const std::string& path)
{
    std::string out;
    for (const char c : path) {
        switch (c) {
        case '%': out += "%25"; break;
        case '\t': out += "%09"; break;
        case '\r': out += "%0D"; break;
        case '\n': out += "%0A"; break;
        default: out += c;
        }
    }
    return out;
}

std::string unescaped(const std::string& field)
{
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '%' && i + 2 < field.size()) {
            unsigned value = 0;
            const auto r = std::from_chars(field.data() + i + 1, field.data() + i + 3, value, 16);
            if (r.ec == std::errc{} && r.ptr == field.data() + i + 3) {
                out += static_cast<char>(value);
                i += 2;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

template <typename T>
bool read_number(const std::string& text, T& value)
{
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    return r.ec == std::errc{} && r.ptr == text.data() + text.size();
}

// The record's bytes; empty when there is no regular file to read.
std::string read_record(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::string text;
    char buffer[1 << 14];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

} // namespace

std::optional<std::pair<unsigned long long, unsigned long long>> file_identity(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return std::pair{static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
}

bool same_file(const std::string& a, const std::string& b)
{
    if (path_key(a) == path_key(b))
        return true;
    const auto id = file_identity(a);
    return id && id == file_identity(b);
}

std::string backup_path(const std::string& photo_path)
{
    const fs::path p(photo_path);
    return (p.parent_path() / ("Copy of " + p.filename().string())).string();
}

bool plain_file(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool backup_ledger::identify(const std::string& path, identity& id)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    id.device = static_cast<unsigned long long>(st.st_dev);
    id.inode = static_cast<unsigned long long>(st.st_ino);
    id.size = static_cast<long long>(st.st_size);
    id.modified_ns = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return true;
}

bool backup_ledger::still_ours(const entry& e)
{
    identity now;
    return identify(e.backup, now) && now == e.made;
}

void backup_ledger::keep_record(const std::string& path)
{
    record_path_ = path;
    if (path.empty())
        return;
    for (const std::string& line : split_lines(read_record(path))) {
        const std::vector<std::string> f = split_text(line, '\t');
        if (f.size() != 11)
            continue;
        entry e;
        e.photo = unescaped(f[0]);
        e.backup = unescaped(f[1]);
        int flags = 0;
        if (!read_number(f[2], flags))
            continue;
        e.written = (flags & 1) != 0;
        e.original_lost = (flags & 2) != 0;
        if (!read_number(f[3], e.made.device) || !read_number(f[4], e.made.inode) ||
            !read_number(f[5], e.made.size) || !read_number(f[6], e.made.modified_ns) ||
            !read_number(f[7], e.photo_seen.device) || !read_number(f[8], e.photo_seen.inode) ||
            !read_number(f[9], e.photo_seen.size) || !read_number(f[10], e.photo_seen.modified_ns))
            continue;
        if (e.photo.empty() || e.backup != backup_path(e.photo))
            continue;
        // A backup that is no longer the file we made is never acted on; it is
        // remembered only while its photo holds what we wrote, so that giving
        // it back can say why it cannot.
        if (!still_ours(e) && !e.written)
            continue;
        entries_.emplace(path_key(e.photo), e);
    }
    save_record();
}

void backup_ledger::save_record() const
{
    if (record_path_.empty())
        return;
    if (entries_.empty()) {
        // Nothing to remember: no file is left behind.
        if (plain_file(record_path_))
            ::unlink(record_path_.c_str());
        return;
    }
    std::string text;
    for (const auto& [key, e] : entries_) {
        const identity* ids[] = {&e.made, &e.photo_seen};
        text += escaped(e.photo) + '\t' + escaped(e.backup) + '\t' +
                integer_text((e.written ? 1 : 0) + (e.original_lost ? 2 : 0));
        for (const identity* id : ids)
            text += '\t' + integer_text(static_cast<long long>(id->device)) + '\t' +
                    integer_text(static_cast<long long>(id->inode)) + '\t' + integer_text(id->size) + '\t' +
                    integer_text(id->modified_ns);
        text += '\n';
    }
    // A record that cannot be written costs only the next opening's memory of these backups.
    write_file_replacing(record_path_, {text});
}

bool backup_ledger::make_backup(const std::string& photo_path)
{
    const std::string key = path_key(photo_path);
    entry e;
    if (const auto it = entries_.find(key); it != entries_.end()) {
        if (still_ours(it->second))
            return true;
        // Someone else has moved or replaced our copy: a new backup of a photo
        // we had turned no longer holds it as it was.
        e.original_lost = it->second.written || it->second.original_lost;
        entries_.erase(it);
        save_record();
    }
    if (!identify(photo_path, e.photo_seen))
        return false; // a link, a folder, a FIFO or nothing at all
    e.photo = fs::absolute(photo_path).lexically_normal().string();
    e.backup = backup_path(e.photo);
    const std::string folder = fs::path(e.photo).parent_path().string();
    const std::string temp = copy_to_temporary(photo_path, folder.empty() ? "." : folder);
    if (temp.empty())
        return false;
    if (!rename_without_replacing(temp, e.backup)) {
        ::unlink(temp.c_str());
        return false;
    }
    if (!identify(e.backup, e.made))
        return false;
    entries_[key] = e;
    save_record();
    return true;
}

put_back backup_ledger::put_backup_back(const std::string& photo_path)
{
    const auto it = entries_.find(path_key(photo_path));
    // A link never gets a backup; one that shares its target's key is not that photo.
    if (it == entries_.end() || !plain_file(photo_path))
        return put_back::nothing;
    const entry& e = it->second;
    put_back outcome = put_back::done;
    if (!still_ours(e)) {
        outcome = put_back::backup_changed;
    } else if (e.written) {
        identity now;
        if (!identify(e.photo, now) || now != e.photo_seen)
            outcome = put_back::photo_changed;
        else if (::rename(e.backup.c_str(), e.photo.c_str()) != 0)
            return put_back::failed; // the copy stays, still recorded
    } else if (::unlink(e.backup.c_str()) != 0) {
        return put_back::failed;
    }
    entries_.erase(it);
    save_record();
    return outcome;
}

int backup_ledger::write_photo(const std::string& photo_path, const std::string& bytes)
{
    const auto it = entries_.find(path_key(photo_path));
    if (it == entries_.end() || !still_ours(it->second) || !plain_file(photo_path))
        return EPERM;
    entry& e = it->second;
    // Marked first: should the process end half-way, the backup still goes back.
    if (!e.written) {
        e.written = true;
        save_record();
    }
    const int code = write_file_replacing(e.photo, {bytes});
    if (code == 0 && identify(e.photo, e.photo_seen))
        save_record();
    return code;
}

bool backup_ledger::holds_backup(const std::string& photo_path) const
{
    const auto it = entries_.find(path_key(photo_path));
    return it != entries_.end() && still_ours(it->second);
}

bool backup_ledger::original_lost(const std::string& photo_path) const
{
    const auto it = entries_.find(path_key(photo_path));
    return it != entries_.end() && it->second.original_lost;
}

std::vector<std::string> backup_ledger::backups() const
{
    std::vector<std::string> out;
    for (const auto& [photo, e] : entries_)
        out.push_back(e.backup);
    return out;
}

} // namespace qv::photos
