#pragma once
// A home folder of the test's own while the scope lives, with or without a
// desktop folder in it: HOME names it, and XDG_CONFIG_HOME a configuration
// folder inside it, so no user-dirs.dirs of the machine's user names another
// desktop folder. Qt reads both each time it is asked for either folder.
#include <filesystem>
#include <string>

#include <QByteArray>
#include <QtGlobal>

#include "support/pdf_builder.h"

namespace qvtest {

class home_folder {
public:
    explicit home_folder(bool with_desktop)
        : home_before_(qgetenv("HOME")), config_before_(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("HOME", QByteArray::fromStdString(home_.path()));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home_.file(".config")));
        if (with_desktop)
            std::filesystem::create_directory(desktop());
    }
    ~home_folder()
    {
        qputenv("HOME", home_before_);
        if (config_before_.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", config_before_);
    }
    home_folder(const home_folder&) = delete;
    home_folder& operator=(const home_folder&) = delete;

    const std::string& path() const { return home_.path(); }
    std::string desktop() const { return home_.file("Desktop"); }
    // Where every file dialog should start: the desktop folder when it exists, else the home folder.
    std::string dialog_start() const { return std::filesystem::is_directory(desktop()) ? desktop() : path(); }

private:
    temp_dir home_;
    QByteArray home_before_;
    QByteArray config_before_;
};

} // namespace qvtest
