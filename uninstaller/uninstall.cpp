#include "uninstaller/uninstall.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QFile>
#include <QStandardPaths>
#include <QStringList>

namespace qvu {
namespace {

// The names the suite writes into its data folder: the size presets, the
// preferences, and the photo tool's record of its own backups.
const char* const settings_files[] = {"defaults.txt", "pref.txt", "photo_backups.txt"};

// A message box can show only so many leftover names before it grows off the screen.
constexpr int max_names_listed = 10;

// Qt gives a relative path for a relative XDG_DATA_HOME and "//.local/share"
// when HOME is unset; neither names the user's own folder.
bool usable_app_data_folder(const QString& folder)
{
    return folder.startsWith(QLatin1Char('/')) && !folder.startsWith(QStringLiteral("//"));
}

QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// Closes a descriptor when it goes out of scope.
class fd_guard {
public:
    explicit fd_guard(int fd) : fd_(fd) {}
    ~fd_guard()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    fd_guard(const fd_guard&) = delete;
    fd_guard& operator=(const fd_guard&) = delete;

private:
    int fd_;
};

QString error_text(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// The names in an open folder, without "." and "..".
QStringList entries_of(int dir)
{
    QStringList names;
    const int own = ::dup(dir);
    DIR* listing = own < 0 ? nullptr : ::fdopendir(own);
    if (!listing) {
        if (own >= 0)
            ::close(own);
        names << QStringLiteral("(unreadable)");
        return names;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name != QLatin1String(".") && name != QLatin1String(".."))
            names << name;
    }
    ::closedir(listing);
    return names;
}

QString listed_names(QStringList names)
{
    names.sort();
    QStringList shown;
    for (int i = 0; i < names.size() && i < max_names_listed; ++i)
        shown << quoted(names[i]);
    QString text = shown.join(QStringLiteral(", "));
    if (names.size() > max_names_listed)
        text += QStringLiteral(" and %1 more").arg(names.size() - max_names_listed);
    return text;
}

} // namespace

QString application_data_folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString data_folder_path(const QString& app_data_folder, const QString& product_name)
{
    return app_data_folder + QLatin1Char('/') + product_name;
}

QString uninstall_files(const QString& app_data_folder, const QString& product_name)
{
    const QString nothing_deleted = QStringLiteral("Nothing was deleted.");
    // Without a title the data folder would be the application-data folder itself.
    if (product_name.isEmpty())
        return QStringLiteral("No product title is set. ") + nothing_deleted;
    if (!usable_app_data_folder(app_data_folder))
        return QStringLiteral("The application-data folder %1 is not a usable absolute path. ")
                   .arg(quoted(app_data_folder)) + nothing_deleted;

    const QString folder = data_folder_path(app_data_folder, product_name);
    // The folder is opened once, never through a symbolic link, and every
    // deletion is made relative to what was opened: a folder swapped for a
    // link meanwhile cannot make the uninstaller delete anywhere else.
    const QByteArray parent_path = QFile::encodeName(app_data_folder);
    const QByteArray folder_name = QFile::encodeName(product_name);
    const int parent = ::open(parent_path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int dir = parent < 0 ? -1 : ::openat(parent, folder_name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int open_error = errno;
    const fd_guard parent_guard(parent);
    const fd_guard dir_guard(dir);
    if (dir < 0) {
        struct stat info {};
        const bool exists = parent >= 0 && ::fstatat(parent, folder_name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
        if (!exists)
            return product_name + QStringLiteral(" installation files not found.");
        if (S_ISLNK(info.st_mode))
            return QStringLiteral("%1 is a symbolic link, not a folder. ").arg(quoted(folder)) + nothing_deleted;
        if (!S_ISDIR(info.st_mode) || open_error == ENOTDIR)
            return QStringLiteral("%1 is not a folder. ").arg(quoted(folder)) + nothing_deleted;
        return QStringLiteral("Could not open the folder %1: %2. ").arg(quoted(folder), error_text(open_error)) +
               nothing_deleted;
    }

    QStringList problems;
    for (const char* name : settings_files) {
        struct stat info {};
        if (::fstatat(dir, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        // unlinkat removes a link itself, never its target, and refuses a folder.
        if (::unlinkat(dir, name, 0) != 0) {
            const QString path = folder + QLatin1Char('/') + QLatin1String(name);
            problems << QStringLiteral("Could not delete %1: %2.").arg(quoted(path), error_text(errno));
        }
    }

    const QStringList left = entries_of(dir);
    if (!left.isEmpty()) {
        problems << QStringLiteral("The folder %1 was kept: it still holds %2.").arg(quoted(folder), listed_names(left));
    } else {
        // Only the folder that was opened is removed, not one put in its place.
        struct stat opened {};
        struct stat named {};
        const bool same = ::fstat(dir, &opened) == 0 &&
                          ::fstatat(parent, folder_name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                          S_ISDIR(named.st_mode) && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
        if (!same || ::unlinkat(parent, folder_name.constData(), AT_REMOVEDIR) != 0)
            problems << QStringLiteral("Could not delete the folder %1.").arg(quoted(folder));
    }

    if (problems.isEmpty())
        return product_name + QStringLiteral(" Uninstalled.");
    return product_name + QStringLiteral(" was not completely uninstalled.\n") + problems.join(QLatin1Char('\n'));
}

} // namespace qvu
