// The data folder, pref.txt and defaults.txt, read by the start-up.
#include <filesystem>

#include <gtest/gtest.h>

#include "app/settings_files.h"
#include "pdf/settings.h"
#include "support/pdf_builder.h"
#include "support/recording_dialogs.h"

namespace fs = std::filesystem;

TEST(DataFolder, CreatedWhenMissingAndUsedWhenPresent)
{
    qvtest::temp_dir dir;
    // Neither "share" nor "deeper" exists yet, so the missing parents have to be created along
    // with the folder.
    const std::string root = dir.file("share/deeper");
    const auto made = qv::resolve_data_folder(root);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->folder, root + "/Qiv Vorn");
    EXPECT_TRUE(fs::is_directory(made->folder));
    EXPECT_EQ(made->defaults_file, root + "/Qiv Vorn/defaults.txt");
    EXPECT_EQ(made->pref_file, root + "/Qiv Vorn/pref.txt");

    // An existing folder is used unchanged, with what it holds.
    qvtest::write_file(made->pref_file, "pref_unit~in");
    const auto again = qv::resolve_data_folder(root);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->folder, made->folder);
    EXPECT_EQ(qvtest::read_file(made->pref_file), "pref_unit~in");
}

TEST(DataFolder, NothingWhenItCannotBeHad)
{
    qvtest::temp_dir dir;
    // A root below a regular file cannot be created, even by root.
    qvtest::write_file(dir.file("plain"), "x");
    EXPECT_FALSE(qv::resolve_data_folder(dir.file("plain")));
    EXPECT_FALSE(qv::resolve_data_folder(dir.file("plain/share")));
    // A file standing where the folder belongs.
    fs::create_directory(dir.file("root"));
    qvtest::write_file(dir.file("root/Qiv Vorn"), "not a folder");
    EXPECT_FALSE(qv::resolve_data_folder(dir.file("root")));
    EXPECT_FALSE(qv::resolve_data_folder(""));
}

// A flag is on only for the value "1", so "view_imposed~yes" stays off, and an empty unit leaves
// "mm". Blanks are not trimmed: one before the key makes it unknown, and one after the value
// becomes part of the unit.
TEST(PrefFile, LineItems)
{
    struct row {
        const char* line;
        const char* unit;
        bool open_when_done;
        bool ignore_bookmarks;
    };
    const row rows[] = {
        {"", "mm", false, false},
        {"ignore_bookmarks~0|view_imposed~1|pref_unit~in", "in", true, false},
        {"ignore_bookmarks~1|view_imposed~0|pref_unit~cm", "cm", false, true},
        {"pref_unit~cm|pref_unit~in", "in", false, false},             // the later item wins
        {"view_imposed~1|view_imposed~0", "mm", false, false},
        {"VIEW_IMPOSED~1|Ignore_Bookmarks~1|PREF_UNIT~IN", "IN", true, true}, // keys ignore case; value kept as written
        {"view_imposed~yes", "mm", false, false},
        {"view_imposed~", "mm", false, false},
        {"view_imposed~1~extra", "mm", true, false},                   // the value ends at the second "~"
        {"ignore_bookmarks", "mm", false, false},                      // no "~": empty value
        {"pref_unit~", "mm", false, false},
        {"pref_unit", "mm", false, false},
        {"pref_unit~pt", "pt", false, false},                          // any non-empty unit is taken
        {" pref_unit~in", "mm", false, false},                         // a blank before the key matches nothing
        {"pref_unit~in ", "in ", false, false},                        // a blank after the value stays
        {"||other~1|", "mm", false, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.line);
        const auto prefs = qv::parse_pref_line(r.line);
        EXPECT_EQ(prefs.unit, r.unit);
        EXPECT_EQ(prefs.open_when_done, r.open_when_done);
        EXPECT_EQ(prefs.ignore_bookmarks, r.ignore_bookmarks);
    }
}

// The line ends at the first CR or LF. A byte-order mark is dropped before the items are split;
// left in place it would belong to the first key, and pref_unit would no longer match.
TEST(PrefFile, OnlyTheFirstLineOfAReadableFileCounts)
{
    qvtest::temp_dir dir;
    const std::string path = dir.file("pref.txt");
    struct row {
        const char* name;
        std::string bytes;
        const char* unit;
        bool open_when_done;
    };
    const row rows[] = {
        {"empty file", "", "mm", false},
        {"second line ignored (LF)", "pref_unit~cm\nview_imposed~1|pref_unit~in\n", "cm", false},
        {"second line ignored (CR)", "pref_unit~cm\rview_imposed~1", "cm", false},
        {"CR LF", "view_imposed~1|pref_unit~in\r\n", "in", true},
        {"byte-order mark", "\xEF\xBB\xBFpref_unit~in", "in", false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        qvtest::write_file(path, r.bytes);
        const auto prefs = qv::read_pref_file(path);
        EXPECT_EQ(prefs.unit, r.unit);
        EXPECT_EQ(prefs.open_when_done, r.open_when_done);
        EXPECT_FALSE(prefs.ignore_bookmarks);
    }
    // No file, or one that cannot be read: the start settings.
    for (const std::string& missing : {dir.file("none.txt"), dir.path()}) {
        // One path names nothing and the other is the temporary directory itself; both give the
        // same result as an empty file, so the caller gets usable preferences either way.
        const auto prefs = qv::read_pref_file(missing);
        EXPECT_EQ(prefs.unit, "mm");
        EXPECT_FALSE(prefs.open_when_done);
        EXPECT_FALSE(prefs.ignore_bookmarks);
    }
}

namespace {

// The lines are held without line ends, so a test can join them with whichever one it needs.
const char* const sheet1_lines[] = {
    "Sheet 1:type:sheet",      "Sheet 1:pref_unit:mm",   "Sheet 1:pl_wd:",          "Sheet 1:pl_ht:",
    "Sheet 1:pl_o:",           "Sheet 1:pl_g:",          "Sheet 1:sh_wd:320.00",    "Sheet 1:sh_ht:475.00",
    "Sheet 1:prt_wd:315.00",   "Sheet 1:prt_ht:450.00",  "Sheet 1:bleed:0.00",      "Sheet 1:bleed_length:1.00",
    "Sheet 1:bleed_offset:1.00", "Sheet 1:cut_mark_color:Black",
};

// Puts the separator between lines but not after the last one, which is the form of a stored
// record; a caller that wants a final line end adds it.
std::string joined(const char* const* lines, std::size_t count, const std::string& separator)
{
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
        out += (i ? separator : "") + std::string(lines[i]);
    return out;
}

} // namespace

TEST(SizeRecords, TheExampleRecordWithEveryLineEnd)
{
    const std::size_t n = std::size(sheet1_lines);
    // Stored records are joined by CR whatever the text used, so this one value is expected for
    // all three line ends.
    const std::string record = joined(sheet1_lines, n, "\r");
    for (const std::string end : {"\r", "\n", "\r\n"}) {
        // PrintToString writes control characters as escapes, so a failure shows which line end
        // was in use.
        SCOPED_TRACE(testing::PrintToString(end));
        // Each text is read with and without a line end after its last line; the final one must
        // not add a record or an empty line.
        for (const std::string& text : {joined(sheet1_lines, n, end), joined(sheet1_lines, n, end) + end}) {
            const auto presets = qv::read_size_records(text);
            EXPECT_EQ(presets.sheet_names, std::vector<std::string>{"Sheet 1"});
            EXPECT_EQ(presets.sheet_records, std::vector<std::string>{record});
            EXPECT_TRUE(presets.plate_names.empty());
            EXPECT_TRUE(presets.plate_records.empty());
        }
    }
}

// Neighbouring lines whose names match form one record, and a change of name starts another, so A,
// B, A gives three entries. The kind "sheet" in any letter case makes a sheet; anything else, such
// as "sheets" or an empty kind, makes a plate. A line with an empty name is skipped without ending
// the record around it: "A:type:sheet", ":x:1", "A:y:2" still gives the single record
// "A:type:sheet\rA:y:2".
TEST(SizeRecords, GroupingAndKinds)
{
    using lines = std::vector<std::string>;
    struct row {
        const char* name;
        std::string text;
        lines sheet_names, sheet_records, plate_names, plate_records;
    };
    const row rows[] = {
        {"empty file", "", {}, {}, {}, {}},
        {"names that differ only in case form one record named as its first line",
         "a4:type:sheet\nA4:pref_unit:mm\n", {"a4"}, {"a4:type:sheet\rA4:pref_unit:mm"}, {}, {}},
        {"names outside ASCII ignore case too", "Öl Bögen:type:sheet\nöl BÖGEN:x:1", {"Öl Bögen"},
         {"Öl Bögen:type:sheet\röl BÖGEN:x:1"}, {}, {}},
        {"sheet in capitals", "B:type:SHEET\r", {"B"}, {"B:type:SHEET"}, {}, {}},
        {"plate and any other kind are plates", "P:type:Plate\rQ:type:sheets\rR:type:", {}, {},
         {"P", "Q", "R"}, {"P:type:Plate", "Q:type:sheets", "R:type:"}},
        {"the kind is the third field up to the next colon", "S:type:sheet:extra\nS:x:1", {"S"},
         {"S:type:sheet:extra\rS:x:1"}, {}, {}},
        {"sheet and plate records interleaved keep their order",
         "S1:type:sheet\nP1:type:plate\nP1:pl_wd:100\nS2:type:sheet\n", {"S1", "S2"},
         {"S1:type:sheet", "S2:type:sheet"}, {"P1"}, {"P1:type:plate\rP1:pl_wd:100"}},
        {"a name in two runs gives two entries", "A:type:sheet\nB:type:sheet\nA:type:sheet", {"A", "B", "A"},
         {"A:type:sheet", "B:type:sheet", "A:type:sheet"}, {}, {}},
        {"a line without a colon is a plate record of its own", "A:type:sheet\nloose words\nA:type:sheet",
         {"A", "A"}, {"A:type:sheet", "A:type:sheet"}, {"loose words"}, {"loose words"}},
        {"lines with an empty name are skipped", "\n:type:sheet\nA:type:sheet\n\n:x:1\nA:y:2\n\n\n", {"A"},
         {"A:type:sheet\rA:y:2"}, {}, {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        const auto presets = qv::read_size_records(r.text);
        EXPECT_EQ(presets.sheet_names, r.sheet_names);
        EXPECT_EQ(presets.sheet_records, r.sheet_records);
        EXPECT_EQ(presets.plate_names, r.plate_names);
        EXPECT_EQ(presets.plate_records, r.plate_records);
    }
}

TEST(SizeRecords, LoadedIntoTheSharedLists)
{
    qv::reset_settings();
    qvtest::recording_dialogs rec;
    qvtest::temp_dir dir;
    // This reference is used again after the reset further down, which works only while
    // reset_settings clears the same object instead of making a new one.
    auto& s = qv::settings();

    s.defaults_file = dir.file("defaults.txt");
    qv::load_size_records(); // no file: empty lists, no message
    EXPECT_TRUE(s.sheet_preset_names.empty());
    EXPECT_TRUE(rec.messages.empty());

    qvtest::write_file(s.defaults_file, "S:type:sheet\r\nP:type:plate\r\n");
    qv::load_size_records();
    EXPECT_EQ(s.sheet_preset_names, std::vector<std::string>{"S"});
    EXPECT_EQ(s.plate_preset_records, std::vector<std::string>{"P:type:plate"});
    EXPECT_TRUE(rec.messages.empty());

    qv::reset_settings();
    s.defaults_file = dir.file("folder");
    fs::create_directory(s.defaults_file); // exists, but cannot be read as a file
    qv::load_size_records();
    // The missing file earlier stayed silent; a path that exists but cannot be read is reported,
    // and the lists stay empty.
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Unable to open defaults folder"});
    EXPECT_TRUE(s.sheet_preset_names.empty());
    qv::reset_settings();
}

namespace {

// Fails the write numbered `fail_at` (counted from 1), the sync to disk, or the rename.
class failing_writing final : public qv::file_writing {
public:
    // Installs itself as the file operations in use and remembers the earlier ones, which the
    // destructor puts back. Nested objects therefore have to end in the reverse order of their
    // making, or a destroyed one would be installed again.
    explicit failing_writing(int fail_at, bool fail_rename = false, bool fail_sync = false)
        : fail_at_(fail_at), fail_rename_(fail_rename), fail_sync_(fail_sync), previous_(qv::set_file_writing(this))
    {
    }
    ~failing_writing() override { qv::set_file_writing(previous_); }

    int write(std::FILE* file, const std::string& bytes) override
    {
        // The count goes up before the comparison, so the first call is number 1 and a fail_at of
        // 0 fails no write.
        if (++writes == fail_at_) {
            // Half the chunk reaches the file before the disk gives out.
            file_writing::write(file, bytes.substr(0, bytes.size() / 2));
            // The code returned here reaches the user's message, as "I/O Error Code : 28".
            return 28; // ENOSPC
        }
        // The qualified name runs the base class's own write; an unqualified call would enter this
        // override again and count a second time.
        return file_writing::write(file, bytes);
    }
    int rename(const std::string& from, const std::string& to) override
    {
        // On failure nothing is renamed, so the new content still stands under its temporary name
        // and the save has to remove it.
        return fail_rename_ ? 18 : file_writing::rename(from, to); // EXDEV
    }
    int sync(std::FILE* file) override
    {
        return fail_sync_ ? 5 : file_writing::sync(file); // EIO
    }

    int writes = 0;

private:
    int fail_at_;
    bool fail_rename_;
    bool fail_sync_;
    // Declared last, so installing the object is the final step of its construction, after the
    // failure settings are in place.
    qv::file_writing* previous_;
};

} // namespace

// Records are separated by LF and the lines inside one by CR, but the reader takes both as line
// ends and groups by name. The round trip is therefore exact only while neighbouring records have
// different names; two of the same name side by side would come back as one.
TEST(SizeRecords, SavedSheetsFirstOneRecordALine)
{
    qvtest::recording_dialogs rec;
    qvtest::temp_dir dir;
    const std::string path = dir.file("defaults.txt");
    qvtest::write_file(path, "old content that is replaced\n");
    ASSERT_TRUE(qv::save_size_records(path, {"S1:type:sheet\rS1:a:1", "S2:type:sheet"}, {"P1:type:plate\rP1:b:"}));
    EXPECT_EQ(qvtest::read_file(path), "S1:type:sheet\rS1:a:1\nS2:type:sheet\nP1:type:plate\rP1:b:\n");
    const auto back = qv::read_defaults_file(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->sheet_names, (std::vector<std::string>{"S1", "S2"}));
    EXPECT_EQ(back->sheet_records, (std::vector<std::string>{"S1:type:sheet\rS1:a:1", "S2:type:sheet"}));
    EXPECT_EQ(back->plate_records, std::vector<std::string>{"P1:type:plate\rP1:b:"});
    // One kind is listed for each record in file order, sheets and plates counted together.
    EXPECT_EQ(back->record_kinds,
              (std::vector<qv::preset_kind>{qv::preset_kind::sheet, qv::preset_kind::sheet, qv::preset_kind::plate}));

    // No presets at all: an empty file, which reads as none.
    ASSERT_TRUE(qv::save_size_records(path, {}, {}));
    EXPECT_EQ(qvtest::read_file(path), "");
    EXPECT_TRUE(qv::read_defaults_file(path)->record_kinds.empty());
    // The folder listing shows that a successful save leaves no temporary file beside the result.
    EXPECT_EQ(qvtest::folder_names(dir.path()), std::vector<std::string>{"defaults.txt"});
    EXPECT_TRUE(rec.messages.empty());

    // A missing file has no records; one that cannot be read gives nothing.
    EXPECT_TRUE(qv::read_defaults_file(dir.file("none.txt"))->sheet_names.empty());
    EXPECT_FALSE(qv::read_defaults_file(dir.path()));
}

// A save writes a temporary file, syncs it and renames it over the old one. Each row breaks one of
// these steps and expects the same outcome: a false result, one message with that step's code, the
// old bytes unchanged and no extra file in the folder.
TEST(SizeRecords, AFailedSaveLeavesThePreviousFile)
{
    qvtest::temp_dir dir;
    const std::string path = dir.file("defaults.txt");
    const std::string previous = "Kept:type:sheet\rKept:pref_unit:mm\n";
    const std::vector<std::string> sheets = {"S1:type:sheet", "S2:type:sheet", "S3:type:sheet"};
    struct row {
        const char* name;
        int fail_at;
        bool fail_rename;
        bool fail_sync;
        const char* code;
    };
    // A file the disk has not taken whole is never renamed over the previous one.
    const row rows[] = {
        {"the first write fails", 1, false, false, "28"},
        {"a write part-way fails", 2, false, false, "28"},
        {"the sync to disk fails", 0, false, true, "5"},
        {"the rename fails", 0, true, false, "18"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        qvtest::recording_dialogs rec;
        qvtest::write_file(path, previous);
        // Made after the previous content is written and destroyed at the end of each pass, so the
        // next row starts with the ordinary file operations again.
        failing_writing steps(r.fail_at, r.fail_rename, r.fail_sync);
        EXPECT_FALSE(qv::save_size_records(path, sheets, {"P:type:plate"}));
        EXPECT_EQ(rec.messages, std::vector<std::string>{"Unable to save " + path + "\nI/O Error Code : " + r.code});
        EXPECT_EQ(qvtest::read_file(path), previous);
        EXPECT_EQ(qvtest::folder_names(dir.path()), std::vector<std::string>{"defaults.txt"}); // no temporary file left
    }

    // A folder that does not exist, and a folder standing at the path.
    qvtest::recording_dialogs rec;
    EXPECT_FALSE(qv::save_size_records(dir.file("gone/defaults.txt"), sheets, {}));
    fs::create_directory(dir.file("taken"));
    EXPECT_FALSE(qv::save_size_records(dir.file("taken"), sheets, {}));
    EXPECT_TRUE(fs::is_directory(dir.file("taken")));
    // An empty folder shows that the new file was neither moved into it nor left there.
    EXPECT_TRUE(fs::is_empty(dir.file("taken")));
    ASSERT_EQ(rec.messages.size(), 2u);
    // Only the start of the message is compared, because the error code after it now comes from
    // the system and not from failing_writing.
    EXPECT_EQ(rec.messages[0].rfind("Unable to save " + dir.file("gone/defaults.txt"), 0), 0u);
    // Saving does not create a missing parent folder, unlike resolve_data_folder.
    EXPECT_FALSE(fs::exists(dir.file("gone")));
}
