/*
 * Runs the uninstaller's file removal on real folders below a temporary directory and checks both
 * the disk and the message it returns. A test builds a data folder, calls run() and compares
 * listings made by tree(), often one from before the run with one from after it. The cases range
 * from a complete removal, through folders where something has to stay, to paths that must not be
 * touched at all. Since links are listed as links, a listing also shows that a link itself was
 * kept or removed.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "uninstaller/uninstall.h"
#include "uninstaller_fixture.h"

namespace fs = std::filesystem;

namespace {

class uninstall_files_test : public qvutest::data_home_test {
protected:
    // Reads the application-data folder from the environment at each call, so it is only
    // meaningful after SetUp has pointed XDG_DATA_HOME at the temporary folder. The name must
    // match the one data_folder() uses, or the run would look for another folder.
    QString run() { return qvu::uninstall_files(qvu::application_data_folder(), QStringLiteral("Qiv Vorn")); }
};

TEST_F(uninstall_files_test, DataFolderFollowsXdgDataHome)
{
    EXPECT_EQ(qvu::application_data_folder().toStdString(), data_home());
    EXPECT_EQ(qvu::data_folder_path(qvu::application_data_folder(), QStringLiteral("Qiv Vorn")).toStdString(),
              data_folder());
}

TEST_F(uninstall_files_test, SettingsFilesAndFolderGo)
{
    struct case_t {
        const char* label;
        std::vector<std::string> files;
    };
    const case_t cases[] = {
        {"both", {"defaults.txt", "pref.txt"}},
        {"defaults only", {"defaults.txt"}},
        {"pref only", {"pref.txt"}},
        {"neither", {}},
        {"with the photo backup record", {"defaults.txt", "pref.txt", "photo_backups.txt"}},
        {"the photo backup record only", {"photo_backups.txt"}},
    };
    // A neighbour in the application-data folder must survive every run.
    fs::create_directory(data_home() + "/Other Program");
    // The neighbour's file has the name of a settings file on purpose: a deletion that went by
    // name outside the program's own folder would show up here.
    qvtest::write_file(data_home() + "/Other Program/pref.txt", "theirs");
    const auto neighbour = qvutest::tree(data_home() + "/Other Program");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each round needs the folder gone again, which the run of the round before has to have
        // done.
        make_data_folder();
        for (const auto& name : c.files)
            put(name);
        EXPECT_EQ(run(), QStringLiteral("Qiv Vorn Uninstalled."));
        // Asks about the entry itself without following links, so even a dangling link left under
        // this name would count as still there.
        EXPECT_FALSE(fs::exists(fs::symlink_status(data_folder())));
        EXPECT_EQ(qvutest::tree(data_home() + "/Other Program"), neighbour);
    }
}

TEST_F(uninstall_files_test, ExtraFileKeepsFolderAndIsNamed)
{
    make_data_folder();
    put("defaults.txt");
    put("pref.txt");
    put("notes.txt", "keep me");
    const QString message = run();
    EXPECT_FALSE(fs::exists(data_folder() + "/defaults.txt"));
    EXPECT_FALSE(fs::exists(data_folder() + "/pref.txt"));
    // One foreign file keeps the folder, but the settings files beside it are deleted all the
    // same.
    EXPECT_EQ(qvutest::tree(data_folder()), (std::map<std::string, std::string>{{"notes.txt", "file:keep me"}}));
    EXPECT_TRUE(message.startsWith(QStringLiteral("Qiv Vorn was not completely uninstalled.\n"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("\"notes.txt\""))) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromStdString(data_folder()))) << message.toStdString();
}

TEST_F(uninstall_files_test, LongListOfLeftoversIsCut)
{
    make_data_folder();
    // Makes f100 to f111. With three digits each, the order of the names is also the order of the
    // numbers, so the message can name the first ten, f100 to f109, and count the remaining 12 -
    // 10 = 2.
    for (int i = 0; i < 12; ++i)
        put("f" + std::to_string(100 + i));
    const QString message = run();
    EXPECT_TRUE(message.contains(QStringLiteral("\"f109\" and 2 more."))) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("f110")));
    EXPECT_EQ(qvutest::tree(data_folder()).size(), 12u);
}

TEST_F(uninstall_files_test, NoDataFolderChangesNothing)
{
    // Lies one level above the data folder, where nothing belongs to the program, although the
    // name is that of a settings file.
    qvtest::write_file(data_home() + "/pref.txt", "not ours");
    const auto before = qvutest::tree(temp_.path());
    EXPECT_EQ(run(), QStringLiteral("Qiv Vorn installation files not found."));
    EXPECT_EQ(qvutest::tree(temp_.path()), before);
}

TEST_F(uninstall_files_test, DataFolderThatIsNoRealFolderIsLeftAlone)
{
    // A symbolic link to another folder: that folder's files are not ours to delete.
    fs::create_directory(temp_.file("elsewhere"));
    // The linked folder holds both settings names, so a run that followed the link would find
    // files to delete.
    qvtest::write_file(temp_.file("elsewhere/defaults.txt"), "a");
    qvtest::write_file(temp_.file("elsewhere/pref.txt"), "b");
    fs::create_directory_symlink(temp_.file("elsewhere"), data_folder());
    auto before = qvutest::tree(temp_.path());
    QString message = run();
    EXPECT_EQ(qvutest::tree(temp_.path()), before);
    EXPECT_TRUE(message.contains(QStringLiteral("symbolic link"))) << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("Nothing was deleted."))) << message.toStdString();

    // A dangling link and a plain file by the folder's name.
    for (const bool dangling : {true, false}) {
        // Removes the entry and not what it points to: the link to "elsewhere" in the first round,
        // the dangling link in the second.
        fs::remove(data_folder());
        if (dangling)
            fs::create_directory_symlink(temp_.file("gone"), data_folder());
        else
            qvtest::write_file(data_folder(), "a file");
        before = qvutest::tree(temp_.path());
        message = run();
        EXPECT_EQ(qvutest::tree(temp_.path()), before);
        EXPECT_TRUE(message.endsWith(QStringLiteral("Nothing was deleted."))) << message.toStdString();
    }
}

TEST_F(uninstall_files_test, SettingsNameThatIsALinkLosesOnlyTheLink)
{
    qvtest::write_file(temp_.file("outside.txt"), "precious");
    make_data_folder();
    fs::create_symlink(temp_.file("outside.txt"), data_folder() + "/pref.txt");
    // The target does not exist, so a check that follows links would call this file missing and
    // leave the link behind; the folder could then not be removed.
    fs::create_symlink(temp_.file("missing.txt"), data_folder() + "/defaults.txt");
    EXPECT_EQ(run(), QStringLiteral("Qiv Vorn Uninstalled."));
    EXPECT_FALSE(fs::exists(fs::symlink_status(data_folder())));
    EXPECT_EQ(qvtest::read_file(temp_.file("outside.txt")), "precious");
}

TEST_F(uninstall_files_test, SettingsNameThatIsAFolderIsNotEmptied)
{
    make_data_folder();
    put("defaults.txt");
    fs::create_directory(data_folder() + "/pref.txt");
    put("pref.txt/inside.txt", "kept");
    const QString message = run();
    // The real settings file is gone, while the folder that bears the other settings name is kept
    // with its contents and reported by its full path.
    EXPECT_EQ(qvutest::tree(data_folder()),
              (std::map<std::string, std::string>{{"pref.txt", "dir"}, {"pref.txt/inside.txt", "file:kept"}}));
    EXPECT_TRUE(message.startsWith(QStringLiteral("Qiv Vorn was not completely uninstalled.\n"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Could not delete \"%1/pref.txt\"").arg(QString::fromStdString(data_folder()))))
        << message.toStdString();
}

TEST_F(uninstall_files_test, UnusableApplicationDataFolderDeletesNothing)
{
    make_data_folder();
    // Gives a wrong run something to delete, so that the unchanged listing at the end means
    // something.
    put("pref.txt");
    const auto before = qvutest::tree(temp_.path());
    // Empty, relative ("relative/share" comes from a relative XDG_DATA_HOME) and what Qt gives without HOME.
    for (const char* folder : {"", "relative/share", "//.local/share", "."}) {
        SCOPED_TRACE(folder);
        const QString message = qvu::uninstall_files(QString::fromLatin1(folder), QStringLiteral("Qiv Vorn"));
        EXPECT_TRUE(message.endsWith(QStringLiteral("Nothing was deleted."))) << message.toStdString();
    }
    // The other half of the path is missing here: without a product name there is no folder of the
    // program's own below the application-data folder, so the run has to stop.
    const QString message = qvu::uninstall_files(QString::fromStdString(data_home()), QString());
    EXPECT_TRUE(message.endsWith(QStringLiteral("Nothing was deleted."))) << message.toStdString();
    EXPECT_EQ(qvutest::tree(temp_.path()), before);
}

} // namespace
