// The faults a real photo folder has: a full disk under a save, an index or a
// rotation, photos and outputs that are symbolic links, a FIFO named like a
// photo, backups left by an earlier opening of the window, and a TIFF whose
// strip or tile table libtiff has to mend or whose data are damaged. Each must
// leave the user's files as they were and say what happened.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include "pdf/file_replacing.h"
#include "pdf/settings.h"
#include "photo_fixtures.h"
#include "support/tiff_fixtures.h"
#include "tools/photos/picture_loading.h"

namespace fs = std::filesystem;

namespace {

using namespace phototest;
using qv::photos::resize_photos_window;

// Every write from the `first`-th on fails with "no space left", as on a full disk.
class full_disk_writes final : public qv::file_writing {
public:
    explicit full_disk_writes(int first = 1) : first_(first), previous_(qv::set_file_writing(this)) {}
    ~full_disk_writes() override { qv::set_file_writing(previous_); }
    int write(std::FILE* file, const std::string& bytes) override
    {
        return ++calls_ >= first_ ? ENOSPC : file_writing::write(file, bytes);
    }

private:
    int first_;
    int calls_ = 0;
    qv::file_writing* previous_;
};

// A small tmpfs mounted on a folder, and filled up on request; `mounted` is
// false where the test may not mount one.
class small_disk {
public:
    explicit small_disk(const std::string& folder) : folder_(folder)
    {
        fs::create_directories(folder);
        mounted = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k,mode=0755") == 0;
    }
    ~small_disk()
    {
        if (mounted)
            ::umount2(folder_.c_str(), MNT_DETACH);
    }
    small_disk(const small_disk&) = delete;
    small_disk& operator=(const small_disk&) = delete;

    // Writes a filler file until the file system has no room left.
    void fill() const
    {
        const int fd = ::open((folder_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        ::close(fd);
    }

    bool mounted = false;

private:
    std::string folder_;
};

class PhotoFaults : public photo_window_test {
protected:
    // Closes the window, and opens it anew as the main menu would.
    void close_window()
    {
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void open_window()
    {
        window = static_cast<resize_photos_window*>(qv::make_tool_window("resize_photos"));
        window->show();
    }
    bool is_link(const std::string& path) const { return fs::is_symlink(fs::symlink_status(path)); }
};

// ---------------------------------------------------------------------------
// A full disk

enum class disk { seam, tmpfs };
enum class write_kind { save, index_line, rotation };

struct full_disk_case {
    const char* what;
    write_kind kind;
    disk where;
};
void PrintTo(const full_disk_case& c, std::ostream* out)
{
    *out << c.what << (c.where == disk::seam ? " (failing writes)" : " (full tmpfs)");
}

class FullDisk : public PhotoFaults, public testing::WithParamInterface<full_disk_case> {};

TEST_P(FullDisk, AFailedWriteKeepsTheEarlierFileLeavesNoTemporaryAndNamesTheFile)
{
    const full_disk_case& c = GetParam();
    // The folder of the file that must survive: a tmpfs where the case fills a real disk.
    const std::string folder = dir.file("disk");
    std::optional<small_disk> tmpfs;
    if (c.where == disk::tmpfs) {
        tmpfs.emplace(folder);
        if (!tmpfs->mounted)
            GTEST_SKIP() << "no tmpfs can be mounted here";
    } else {
        fs::create_directories(folder);
    }
    std::optional<full_disk_writes> seam;
    // The index line is the second write of its press: the photo before it is written.
    const auto make_full = [&] {
        if (tmpfs)
            tmpfs->fill();
        else
            seam.emplace(c.kind == write_kind::index_line ? 2 : 1);
    };

    std::string kept;
    switch (c.kind) {
    case write_kind::save:
    case write_kind::index_line:
        photo_file("a.jpg");
        choose_home(photos);
        window->destinationfolder = folder;
        qvtest::write_file(folder + "/a.jpg", std::string(535, 'e'));
        kept = folder + "/a.jpg";
        if (c.kind == write_kind::index_line) {
            qv::settings().index_file_name = "list.txt";
            window->indexlist->setChecked(true);
            qvtest::write_file(folder + "/list.txt", "earlier.jpg\n");
            kept = folder + "/list.txt";
        }
        break;
    case write_kind::rotation:
        make_photo(folder + "/p.png", 60, 40);
        ASSERT_TRUE(drop({folder + "/p.png"})); // its backup is made while there is room
        kept = folder + "/p.png";
        break;
    }
    make_full();
    const std::string before = qvtest::read_file(kept);
    const auto names = qvtest::folder_names(folder);
    rec.messages.clear();

    if (c.kind == write_kind::rotation)
        window->PushButton3->click();
    else
        window->PushButton6->click();

    EXPECT_EQ(qvtest::read_file(kept), before);
    EXPECT_EQ(qvtest::folder_names(folder), names);
    ASSERT_FALSE(rec.messages.empty());
    EXPECT_EQ(rec.messages.front(), "Unable to write " + fs::path(kept).filename().string() + "\rI/O Error Code : 28");
    EXPECT_EQ(std::count(rec.messages.begin(), rec.messages.end(), "Job completed."), 0);
    if (c.kind == write_kind::rotation) {
        // Leaving the photo gives back its backup, which holds the same bytes.
        window->close();
        EXPECT_EQ(qvtest::read_file(kept), before);
        EXPECT_FALSE(fs::exists(folder + "/Copy of p.png"));
    }
}

const full_disk_case full_disk_cases[] = {
    {"a save over an earlier output", write_kind::save, disk::seam},
    {"a save over an earlier output", write_kind::save, disk::tmpfs},
    {"an index line over an earlier index", write_kind::index_line, disk::seam},
    {"a rotation of a backed-up photo", write_kind::rotation, disk::seam},
    {"a rotation of a backed-up photo", write_kind::rotation, disk::tmpfs},
};
INSTANTIATE_TEST_SUITE_P(PhotoFaults, FullDisk, testing::ValuesIn(full_disk_cases));

// ---------------------------------------------------------------------------
// Symbolic links

// How the user leaves a linked photo after trying to turn it.
struct linked_case {
    const char* what;
    void (*leave)(resize_photos_window& window);
};
void PrintTo(const linked_case& c, std::ostream* out) { *out << c.what; }

class LinkedPhoto : public PhotoFaults, public testing::WithParamInterface<linked_case> {};

TEST_P(LinkedPhoto, IsNeverTurnedAndItsTargetNeverChanges)
{
    const std::string target = dir.file("elsewhere/real.png");
    fs::create_directories(dir.file("elsewhere"));
    make_photo(target, 60, 40);
    const std::string link = photos + "/link.png";
    fs::create_symlink(target, link);
    const std::string hash = sha256_of(target);
    ASSERT_TRUE(drop({link}));
    rec.messages.clear();

    window->PushButton3->click();
    EXPECT_EQ(rec.messages,
              std::vector<std::string>{
                  "link.png is a symbolic link or no plain file: it is shown and saved from, but not turned."});
    GetParam().leave(*window);

    EXPECT_EQ(sha256_of(target), hash);
    EXPECT_TRUE(is_link(link));
    EXPECT_EQ(fs::read_symlink(link), target);
    EXPECT_EQ(qvtest::folder_names(photos), std::vector<std::string>{"link.png"});
    EXPECT_EQ(qvtest::folder_names(dir.file("elsewhere")), std::vector<std::string>{"real.png"});
}

const linked_case linked_cases[] = {
    {"closing the window", [](resize_photos_window& w) { w.close(); }},
    {"Skip", [](resize_photos_window& w) { w.PushButton5->click(); }},
    {"Save, which saves from it", [](resize_photos_window& w) { w.PushButton6->click(); }},
    {"Restore, then closing", [](resize_photos_window& w) {
         w.PushButton2->click();
         w.close();
     }},
};
INSTANTIATE_TEST_SUITE_P(PhotoFaults, LinkedPhoto, testing::ValuesIn(linked_cases));

TEST_F(PhotoFaults, ALinkAtAnOutputNameIsReplacedAndItsTargetKept)
{
    photo_file("a.jpg");
    fs::create_directories(dir.file("elsewhere"));
    fs::create_directories(photos + "/Edited Pictures");
    qvtest::write_file(dir.file("elsewhere/theirs.jpg"), "someone's picture");
    qvtest::write_file(dir.file("elsewhere/notes.txt"), "someone's notes");
    fs::create_symlink(dir.file("elsewhere/theirs.jpg"), edited("a.jpg"));
    fs::create_symlink(dir.file("elsewhere/notes.txt"), edited("list.txt"));
    qv::settings().index_file_name = "list.txt";
    window->indexlist->setChecked(true);
    choose_home(photos);
    window->PushButton6->click();

    EXPECT_FALSE(is_link(edited("a.jpg")));
    EXPECT_EQ(identify(edited("a.jpg"), "%m %w %h"), "JPEG 236 295");
    EXPECT_FALSE(is_link(edited("list.txt")));
    EXPECT_EQ(qvtest::read_file(edited("list.txt")), "a.jpg\n");
    EXPECT_EQ(qvtest::read_file(dir.file("elsewhere/theirs.jpg")), "someone's picture");
    EXPECT_EQ(qvtest::read_file(dir.file("elsewhere/notes.txt")), "someone's notes");
}

// A camera card is case-insensitive: there "IMG_1.jpg", the output's name,
// is the photo "IMG_1.JPG" itself, and renaming the output over it would
// lose the photo. The same holds for any other name of the photo's file (a
// hard link here, where the file system tells names apart by case): the
// output and the index are refused by name, and the photo stays.
TEST_F(PhotoFaults, AnOutputOrIndexNameThatIsThePhotosOwnFileIsRefused)
{
    const std::string photo = photo_file("IMG_1.JPG");
    const std::string hash = sha256_of(photo);
    fs::create_directories(photos + "/Edited Pictures");
    fs::create_hard_link(photo, edited("IMG_1.jpg"));
    choose_home(photos);
    window->PushButton6->click();
    EXPECT_EQ(rec.messages.back(), "IMG_1.jpg is an input file of this run and is not overwritten.");
    window->all->setChecked(true);
    window->PushButton6->click();
    EXPECT_EQ(rec.messages.end()[-2], "IMG_1.jpg is an input file of this run and is not overwritten.");
    EXPECT_EQ(inode_of(edited("IMG_1.jpg")), inode_of(photo));

    fs::remove(edited("IMG_1.jpg"));
    fs::create_hard_link(photo, edited("list.txt"));
    qv::settings().index_file_name = "list.txt";
    window->indexlist->setChecked(true);
    window->all->setChecked(false);
    window->PushButton6->click();
    EXPECT_EQ(rec.messages.back(), "Please type a plain file name for the index.");
    EXPECT_EQ(inode_of(edited("list.txt")), inode_of(photo));
    EXPECT_EQ(sha256_of(photo), hash);
    EXPECT_EQ(qvtest::folder_names(edited("")), (std::vector<std::string>{"list.txt"}));
}

// ---------------------------------------------------------------------------
// Files that are no regular files

TEST_F(PhotoFaults, AFifoNamedLikeAPhotoIsNeitherListedNorOpened)
{
    photo_file("a.png");
    photo_file("b.png");
    const std::string fifo = photos + "/p.jpg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // A writer's open without blocking succeeds only while a reader has the
    // FIFO open: the watcher sees any opening, and its own close ends the
    // reader's wait, so a fault fails the test instead of hanging it.
    std::atomic<bool> stop{false}, opened{false};
    std::thread watcher([&] {
        while (!stop) {
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                opened = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });

    choose_home(photos);
    EXPECT_EQ(rec.messages, std::vector<std::string>{"2 pictures available."});
    EXPECT_EQ(window->photos, (std::vector<std::string>{photos + "/a.png", photos + "/b.png"}));
    window->PushButton5->click();
    window->PushButton5->click();
    rec.messages.clear();
    ASSERT_TRUE(drop({fifo}));
    EXPECT_EQ(rec.messages, std::vector<std::string>{"p.jpg cannot be read as a picture."});
    EXPECT_EQ(window->photoname, "b.png");
    window->close();

    stop = true;
    watcher.join();
    EXPECT_FALSE(opened);
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(qvtest::folder_names(photos), (std::vector<std::string>{"a.png", "b.png", "p.jpg"}));
}

// ---------------------------------------------------------------------------
// Backups from an earlier opening

// What happens to the turned photo and its backup after the first opening:
// before the window opens again, or while the photo is shown again.
enum class moment { before_opening, while_shown };
struct next_opening_case {
    const char* what;
    moment when;
    void (*change)(const std::string& photo, const std::string& record);
    // The message of "Restore"; none when the photo is given back.
    const char* message;
    bool given_back;
    bool copy_stays = true; // when not given back: the "Copy of" file stays as it is
};
void PrintTo(const next_opening_case& c, std::ostream* out) { *out << c.what; }

class NextOpening : public PhotoFaults, public testing::WithParamInterface<next_opening_case> {};

TEST_P(NextOpening, ATurnedPhotoIsRestoredOrTheMessageSaysWhy)
{
    const next_opening_case& c = GetParam();
    fs::create_directories(dir.file("data"));
    qv::settings().defaults_file = dir.file("data/defaults.txt");
    const std::string record = dir.file("data/photo_backups.txt");
    close_window();
    open_window(); // the window now keeps its record in the data folder
    const std::string a = photo_file("a.png", 60, 40), b = photo_file("b.png", 60, 40);
    const std::string original = sha256_of(a);

    // First opening: a is turned, then b is dropped, which leaves a's backup beside it.
    ASSERT_TRUE(drop({a}));
    window->PushButton3->click();
    ASSERT_EQ(identify(a, "%m %w %h"), "JPEG 40 60");
    ASSERT_TRUE(drop({b}));
    close_window();
    ASSERT_EQ(qvtest::folder_names(photos), (std::vector<std::string>{"Copy of a.png", "a.png", "b.png"}));

    // Second opening.
    if (c.when == moment::before_opening)
        c.change(a, record);
    open_window();
    ASSERT_TRUE(drop({a}));
    if (c.when == moment::while_shown)
        c.change(a, record);
    const std::string turned = sha256_of(a);
    const std::string copy = qvtest::read_file(photos + "/Copy of a.png");
    rec.messages.clear();
    window->PushButton2->click();
    if (c.given_back) {
        EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
        EXPECT_EQ(sha256_of(a), original);
        // The photo keeps a backup, and turns again.
        EXPECT_EQ(copies(), std::vector<std::string>{"Copy of a.png"});
        window->PushButton3->click();
        EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
        EXPECT_EQ(identify(a, "%m %w %h"), "JPEG 40 60");
        window->close();
        EXPECT_EQ(sha256_of(a), original);
        EXPECT_TRUE(copies().empty());
        EXPECT_FALSE(fs::exists(record)); // nothing left to remember
    } else {
        EXPECT_EQ(rec.messages, std::vector<std::string>{c.message});
        window->close();
        EXPECT_EQ(sha256_of(a), turned);
        if (c.copy_stays)
            EXPECT_EQ(qvtest::read_file(photos + "/Copy of a.png"), copy);
        else
            EXPECT_TRUE(copies().empty());
    }
}

// Another hand puts a file of its own at the backup's name.
void replace_copy(const std::string& photo, const std::string&)
{
    const std::string copy = (fs::path(photo).parent_path() / "Copy of a.png").string();
    fs::remove(copy);
    qvtest::write_file(copy, "someone's copy");
}

const next_opening_case next_opening_cases[] = {
    {"nothing: the backup is the window's own", moment::before_opening,
     [](const std::string&, const std::string&) {}, "", true},
    {"the record is gone: the copy counts as someone else's", moment::before_opening,
     [](const std::string&, const std::string& record) { fs::remove(record); },
     "a.png is not restored: \"Copy of a.png\" was not made by this window and is left as it is.", false},
    {"someone replaced the copy", moment::before_opening, replace_copy,
     "a.png is not restored: \"Copy of a.png\" was not made by this window and is left as it is.", false},
    {"someone replaced the copy while the photo is shown", moment::while_shown, replace_copy,
     "a.png is not restored: \"Copy of a.png\" has been changed or removed since this window made it.", false},
    {"someone removed the copy", moment::before_opening,
     [](const std::string& photo, const std::string&) {
         fs::remove(fs::path(photo).parent_path() / "Copy of a.png");
     },
     "a.png cannot be given back as it was: its first backup was removed or changed after this window turned it.",
     false, false},
    {"another program changed the turned photo", moment::before_opening,
     [](const std::string& photo, const std::string&) {
         make_photo(photo + ".new.png", 50, 50);
         fs::rename(photo + ".new.png", photo);
     },
     "a.png is not restored: it has been changed since this window turned it; \"Copy of a.png\" is left as it is.",
     false},
};
INSTANTIATE_TEST_SUITE_P(PhotoFaults, NextOpening, testing::ValuesIn(next_opening_cases));

// ---------------------------------------------------------------------------
// A damaged TIFF

// A TIFF that libtiff mends as it reads its directory, or whose data it
// decodes only with a warning (a PackBits run a byte too long, a JPEG tile
// cut short or garbled) or an error (a Deflate strip cut short): whatever
// libtiff then made of the samples is not the picture. Such a photo is
// refused as any that cannot be read, whichever reader reads it (the CMYK
// and Lab reader here, Qt's for RGB): dropped on the preview, reached by a
// single Save, or saved by "All" from its file, it is named, nothing is
// saved of it, and its file stays as it was. A warning about a tag no sample
// depends on leaves the photo readable, and read as its sound twin is.
struct damaged_tiff_case {
    const char* what;
    qvtest::tiff_options options;
    std::function<std::string(const std::string&)> damage;
    bool refused;
    // The sound twin: the same options but for the damage they make.
    std::function<void(qvtest::tiff_options&)> sound = [](qvtest::tiff_options&) {};
};
void PrintTo(const damaged_tiff_case& c, std::ostream* out) { *out << c.what; }

class DamagedTiff : public PhotoFaults, public testing::WithParamInterface<damaged_tiff_case> {};

TEST_P(DamagedTiff, IsRefusedAndLeftAsItIs)
{
    const damaged_tiff_case& c = GetParam();
    const std::string whole = dir.file("whole.tif"), photo = photos + "/b.tif";
    qvtest::tiff_options sound_options = c.options;
    c.sound(sound_options);
    ASSERT_TRUE(qvtest::write_tiff(whole, sound_options));
    const std::optional<QImage> sound = qv::photos::open_picture(whole);
    ASSERT_TRUE(sound) << "the sound file is read";
    const std::string made = dir.file("made.tif");
    ASSERT_TRUE(qvtest::write_tiff(made, c.options));
    qvtest::write_file(photo, c.damage(qvtest::read_file(made)));
    photo_file("a.png");
    photo_file("c.png");
    const std::string hash = sha256_of(photo);
    const std::string refusal = "b.tif cannot be read as a picture.";

    const std::optional<QImage> read = qv::photos::open_picture(photo);
    EXPECT_EQ(read.has_value(), !c.refused);
    if (read && !c.refused) {
        EXPECT_EQ(*read, *sound) << "a harmless warning leaves every pixel as the sound twin's";
    }
    EXPECT_EQ(qv::photos::open_picture(photo, qv::picture_part{QRect(0, 0, 24, 16), 2}).has_value(), !c.refused);

    using names = std::vector<std::string>;
    choose_home(photos);
    window->all->setChecked(true);
    rec.messages.clear();
    window->PushButton6->click();
    const std::string completed = "Job completed.\nSaved in " + photos + "/Edited Pictures";
    EXPECT_EQ(rec.messages, (c.refused ? names{refusal, completed} : names{completed}));
    EXPECT_EQ(qvtest::folder_names(edited("")), (c.refused ? names{"a.png", "c.png"} : names{"a.png", "b.jpg", "c.png"}));

    rec.messages.clear();
    EXPECT_TRUE(drop({photo}));
    EXPECT_EQ(rec.messages, (c.refused ? names{refusal} : names{}));
    EXPECT_EQ(window->photoname, c.refused ? "c.png" : "b.tif");

    // Single Saves along the list: the one that moves on to the damaged
    // photo names it and passes over it.
    std::filesystem::remove_all(edited(""));
    choose_home(photos);
    window->all->setChecked(false);
    rec.messages.clear();
    for (int press = 0; press < 4; ++press)
        window->PushButton6->click();
    EXPECT_EQ(std::count(rec.messages.begin(), rec.messages.end(), refusal), c.refused ? 1 : 0);
    EXPECT_EQ(std::filesystem::exists(edited("b.jpg")), !c.refused);
    EXPECT_TRUE(std::filesystem::exists(edited("c.png")));
    EXPECT_EQ(sha256_of(photo), hash);
}

qvtest::tiff_options press_tiff(bool planes_apart, bool tiled,
                                qvtest::tiff_compression compression = qvtest::tiff_compression::none,
                                qvtest::tiff_colours colours = qvtest::tiff_colours::cmyk)
{
    qvtest::tiff_options o;
    o.colours = colours;
    o.width = 48;
    o.height = 32;
    o.planes_apart = planes_apart;
    o.tiled = tiled;
    o.compression = compression;
    o.dpi = 300;
    if (colours == qvtest::tiff_colours::cmyk)
        o.icc_profile = offset_press_icc_profile();
    return o;
}

// PackBits with one run a byte too long in the second row.
qvtest::tiff_options packbits_run_too_long(qvtest::tiff_colours colours, bool planes_apart = false)
{
    qvtest::tiff_options o = press_tiff(planes_apart, false, qvtest::tiff_compression::packbits, colours);
    o.packbits_extra_byte_row = 1;
    return o;
}

std::string as_made(const std::string& t) { return t; }
void without_the_extra_byte(qvtest::tiff_options& o) { o.packbits_extra_byte_row = -1; }

const damaged_tiff_case damaged_tiff_cases[] = {
    {"planar CMYK strips, one StripOffsets value for four planes", press_tiff(true, false),
     [](const std::string& t) { return qvtest::with_offset_tables_cut(t, 1); }, true},
    {"tiled CMYK, two tile offsets for six tiles", press_tiff(false, true),
     [](const std::string& t) { return qvtest::with_offset_tables_cut(t, 2); }, true},
    {"tiled CMYK, one tile offset for six tiles", press_tiff(false, true),
     [](const std::string& t) { return qvtest::with_offset_tables_cut(t, 1); }, true},
    {"PackBits CMYK, a run a byte too long", packbits_run_too_long(qvtest::tiff_colours::cmyk), as_made, true,
     without_the_extra_byte},
    {"PackBits planar CMYK, a run a byte too long", packbits_run_too_long(qvtest::tiff_colours::cmyk, true), as_made,
     true, without_the_extra_byte},
    {"PackBits CIELab, a run a byte too long", packbits_run_too_long(qvtest::tiff_colours::cie_lab), as_made, true,
     without_the_extra_byte},
    {"PackBits RGB, a run a byte too long", packbits_run_too_long(qvtest::tiff_colours::rgb), as_made, true,
     without_the_extra_byte},
    {"JPEG-compressed CMYK tiles, the first tile cut short",
     press_tiff(false, true, qvtest::tiff_compression::jpeg),
     [](const std::string& t) { return qvtest::with_piece_cut(t, 0); }, true},
    {"JPEG-compressed CMYK tiles, the first tile garbled", press_tiff(false, true, qvtest::tiff_compression::jpeg),
     [](const std::string& t) { return qvtest::with_piece_garbled(t, 0); }, true},
    {"Deflate CMYK, the strip cut short", press_tiff(false, false, qvtest::tiff_compression::deflate),
     [](const std::string& t) { return qvtest::with_piece_cut(t, 0); }, true},
    {"Deflate RGB, the strip cut short",
     press_tiff(false, false, qvtest::tiff_compression::deflate, qvtest::tiff_colours::rgb),
     [](const std::string& t) { return qvtest::with_piece_cut(t, 0); }, true},
    {"planar CMYK strips with a tag libtiff does not know", press_tiff(true, false),
     [](const std::string& t) { return qvtest::with_tag_renumbered(t, 296, 65000); }, false},
    {"PackBits RGB with a tag libtiff does not know",
     press_tiff(false, false, qvtest::tiff_compression::packbits, qvtest::tiff_colours::rgb),
     [](const std::string& t) { return qvtest::with_tag_renumbered(t, 296, 65000); }, false},
};
INSTANTIATE_TEST_SUITE_P(PhotoFaults, DamagedTiff, testing::ValuesIn(damaged_tiff_cases));

} // namespace
