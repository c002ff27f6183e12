/*
 * Gives the uninstaller tests their private surroundings and the means to look at the results. The
 * fixture sets the environment before each test and restores it afterwards, while its recorder
 * member takes over the message service for its own lifetime. Tests fill the data folder with
 * make_data_folder() and put(), and compare listings from tree().
 */
#pragma once
// Every uninstaller test runs with XDG_DATA_HOME at a fresh temporary folder,
// so the user's own data folder is never touched, and with a message recorder
// instead of message boxes.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "support/pdf_builder.h"
#include "uninstaller/uninstall_messages.h"

namespace qvutest {

// Installs itself on construction and puts the former service back on destruction. Recorders that
// overlap must therefore end in the reverse order of their making.
class recording_messages final : public qvu::message_service {
public:
    recording_messages() : previous_(qvu::set_messages(this)) {}
    ~recording_messages() override { qvu::set_messages(previous_); }
    void message(const QString& text) override { texts << text; }
    QStringList texts;

private:
    qvu::message_service* previous_;
};

// Each entry under a folder: relative path -> "dir", "link:<target>" or "file:<content>".
// Symbolic links are listed, never followed.
inline std::map<std::string, std::string> tree(const std::string& root)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> entries;
    // With an error code, a root that cannot be looked up gives an empty listing instead of an
    // exception.
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(root, ec)))
        return entries;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = fs::relative(it->path(), root).string();
        // Has to come first: is_directory() follows links, so a link to a folder would otherwise
        // be listed as "dir".
        if (it->is_symlink())
            entries[name] = "link:" + fs::read_symlink(it->path()).string();
        else if (it->is_directory())
            entries[name] = "dir";
        else
            entries[name] = "file:" + qvtest::read_file(it->path().string());
    }
    return entries;
}

class data_home_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An unset variable and an empty one both read as an empty text, so this flag is what
        // tells TearDown whether to restore the value or remove the variable.
        had_data_home_ = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        saved_data_home_ = qgetenv("XDG_DATA_HOME");
        std::filesystem::create_directory(data_home());
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data_home()));
    }
    void TearDown() override
    {
        if (had_data_home_)
            qputenv("XDG_DATA_HOME", saved_data_home_);
        else
            qunsetenv("XDG_DATA_HOME");
    }

    std::string data_home() const { return temp_.file("share"); }
    std::string data_folder() const { return data_home() + "/Qiv Vorn"; }
    void make_data_folder() const { std::filesystem::create_directory(data_folder()); }
    void put(const std::string& name, const std::string& content = "x") const
    {
        qvtest::write_file(data_folder() + "/" + name, content);
    }

    // Built before SetUp runs, which needs its path for the "share" folder.
    qvtest::temp_dir temp_;
    recording_messages recorder_;

private:
    bool had_data_home_ = false;
    QByteArray saved_data_home_;
};

} // namespace qvutest
