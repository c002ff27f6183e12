#pragma once
// The uninstaller's work, apart from its window so that it runs without one:
// find the suite's data folder and delete its two settings files and then the
// folder itself.
#include <QString>

namespace qvu {

// The user's application-data folder as Qt reports it (honours XDG_DATA_HOME).
QString application_data_folder();

// The suite's data folder: the child named by the product title.
QString data_folder_path(const QString& app_data_folder, const QString& product_name);

// Deletes "defaults.txt", "pref.txt" and "photo_backups.txt" in the data
// folder, then the folder when nothing else is left in it, and returns the
// message for the user.
// Nothing is deleted unless the application-data folder is an absolute path
// and the data folder is a real folder (not a symbolic link, not a file).
// Nothing is ever deleted recursively and no symbolic link is followed.
QString uninstall_files(const QString& app_data_folder, const QString& product_name);

} // namespace qvu
