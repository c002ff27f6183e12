#include "uninstaller/uninstall.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace qvu {
namespace {

// The names the suite writes into its data folder.
const char* const settings_files[] = {"defaults.txt", "pref.txt"};

// A message box can show only so many leftover names before it grows off the screen.
constexpr int max_names_listed = 10;

// Qt gives a relative path for a relative XDG_DATA_HOME and "//.local/share"
// when HOME is unset; neither names the user's own folder.
bool usable_app_data_folder(const QString& folder)
{
    return folder.startsWith(QLatin1Char('/')) && !folder.startsWith(QStringLiteral("//"));
}

QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

// Exists, or is a symbolic link (QFileInfo::exists follows links, so a dangling one looks absent).
bool present(const QFileInfo& info) { return info.exists() || info.isSymLink(); }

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
    const QFileInfo folder_info(folder);
    if (!present(folder_info))
        return product_name + QStringLiteral(" installation files not found.");
    if (folder_info.isSymLink())
        return QStringLiteral("%1 is a symbolic link, not a folder. ").arg(quoted(folder)) + nothing_deleted;
    if (!folder_info.isDir())
        return QStringLiteral("%1 is not a folder. ").arg(quoted(folder)) + nothing_deleted;

    QStringList problems;
    for (const char* name : settings_files) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(name);
        if (!present(QFileInfo(path)))
            continue;
        // QFile::remove unlinks: a symbolic link goes, its target stays; a folder is refused.
        QFile file(path);
        if (!file.remove())
            problems << QStringLiteral("Could not delete %1: %2.").arg(quoted(path), file.errorString());
    }

    const QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (!left.isEmpty())
        problems << QStringLiteral("The folder %1 was kept: it still holds %2.").arg(quoted(folder), listed_names(left));
    else if (!QDir().rmdir(folder))
        problems << QStringLiteral("Could not delete the folder %1.").arg(quoted(folder));

    if (problems.isEmpty())
        return product_name + QStringLiteral(" Uninstalled.");
    return product_name + QStringLiteral(" was not completely uninstalled.\n") + problems.join(QLatin1Char('\n'));
}

} // namespace qvu
