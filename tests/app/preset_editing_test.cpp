// The preset editing behind the defaults window, without widgets: records
// built from the fields, the lines a stored record shows, and the preset list
// whose rows stay in step with the four lists.
#include <gtest/gtest.h>

#include "app/preset_editing.h"
#include "pdf/text_utils.h"
#include "support/pdf_builder.h"
#include "support/recording_dialogs.h"

namespace {

// Builds preset records from plain field structs and checks them at three levels: the text of one
// record, the key and value pairs a stored record yields, and a table over the sheet and plate
// lists of a size_presets. The table works on the lists handed to it by lists_of, so the tests
// change rows through the table and read the effect straight from those lists. Rows mix both kinds
// in the order of adding, while each kind has its own pair of name and record lists, matched by
// index.
qv::preset_fields sheet_fields(const std::string& name)
{
    qv::preset_fields f;
    f.name = name;
    f.unit = "mm";
    f.sh_wd = "320.00";
    f.sh_ht = "475.00";
    f.prt_wd = "315.00";
    f.prt_ht = "450.00";
    f.bleed = "0.00";
    f.bleed_length = "1.00";
    f.bleed_offset = "1.00";
    f.cut_mark_color = "Black";
    return f;
}

// The sh_ and prt_ fields stay unset and give empty values in the record; the filled pl_wd is what
// makes it a plate.
qv::preset_fields plate_fields(const std::string& name)
{
    qv::preset_fields f;
    f.name = name;
    f.unit = "cm";
    f.pl_wd = "74.50";
    f.pl_ht = "60.50";
    f.pl_o = "1.00";
    f.pl_g = "4.20";
    f.cut_mark_color = "Black";
    return f;
}

using names = std::vector<std::string>;

} // namespace

TEST(PresetRecord, FourteenLinesInTheirOrder)
{
    const std::string sheet = qv::preset_record(sheet_fields("Sheet 1"));
    EXPECT_EQ(qv::split_lines(sheet),
              (names{"Sheet 1:type:sheet", "Sheet 1:pref_unit:mm", "Sheet 1:pl_wd:", "Sheet 1:pl_ht:", "Sheet 1:pl_o:",
                     "Sheet 1:pl_g:", "Sheet 1:sh_wd:320.00", "Sheet 1:sh_ht:475.00", "Sheet 1:prt_wd:315.00",
                     "Sheet 1:prt_ht:450.00", "Sheet 1:bleed:0.00", "Sheet 1:bleed_length:1.00",
                     "Sheet 1:bleed_offset:1.00", "Sheet 1:cut_mark_color:Black"}));
    EXPECT_EQ(sheet.find('\n'), std::string::npos); // lines joined by CR alone

    const std::string plate = qv::preset_record(plate_fields("GTO"));
    EXPECT_EQ(qv::split_lines(plate)[0], "GTO:type:plate");
    EXPECT_EQ(qv::split_lines(plate)[2], "GTO:pl_wd:74.50");
    // An unset field still gets its line, so a key has the same index in both kinds: 6 is sh_wd
    // here as it is for a sheet.
    EXPECT_EQ(qv::split_lines(plate)[6], "GTO:sh_wd:");

    // Only the plate width decides the kind.
    auto f = sheet_fields("Odd");
    f.pl_ht = "60.00";
    EXPECT_EQ(qv::kind_of(f), qv::preset_kind::sheet);
    EXPECT_EQ(qv::split_lines(qv::preset_record(f))[3], "Odd:pl_ht:60.00");
}

TEST(PresetRecord, NamesThatCannotBeReadBackAreRefused)
{
    // A colon ends the name when a line is read back, and CR or LF ends the line, so a name
    // holding one of them would return cut short. An empty name marks a line that the reader
    // skips.
    for (const char* bad : {"", "A4:x", ":", "two\nlines", "cr\rname"})
        EXPECT_FALSE(qv::preset_name_problem(bad).empty()) << bad;
    for (const char* good : {"A4", " 19x26 ", "Öl Bögen", "Press 2 (plate)"})
        EXPECT_TRUE(qv::preset_name_problem(good).empty()) << good;
}

TEST(PresetRecord, LinesShownFromAStoredRecord)
{
    // Names and keys match in any letter case, so "big:SH_WD" counts for "BIG". The type line, the
    // unknown key left_margin and the line of another name are left out.
    const std::string record = "Big:type:sheet\rBig:pref_unit:in\rBig:pl_wd:\rbig:SH_WD:12.346\rBig:sh_ht:3"
                               "\rBig:prt_wd:max\rBig:prt_ht:-4\rBig:bleed:0.126:extra\rBig:bleed_offset:-2.5"
                               "\rOther:sh_wd:99\rBig:left_margin:5\rBig:bleed_length:\rBig:cut_mark_color:Custom";
    const auto shown = qv::preset_settings_to_show(record, "BIG");
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto& s : shown)
        got.emplace_back(s.key, s.text);
    // Pairs follow the order of the record's lines. Numbers get two decimals, so 12.346 shows
    // 12.35, and a word such as "max" shows 0.00, while an empty value stays empty. prt_ht loses
    // its minus sign, -4 giving 4.00, but bleed_offset keeps it, -2.5 giving -2.50. A value ends
    // at the next colon, so "0.126:extra" shows 0.13.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"pref_unit", "in"},      {"pl_wd", ""},          {"sh_wd", "12.35"},          {"sh_ht", "3.00"},
        {"prt_wd", "0.00"},       {"prt_ht", "4.00"},     {"bleed", "0.13"},           {"bleed_offset", "-2.50"},
        {"bleed_length", ""},     {"cut_mark_color", "Custom"},
    };
    EXPECT_EQ(got, expected);
    // A selected row of another name applies nothing.
    EXPECT_TRUE(qv::preset_settings_to_show(record, "Other2").empty());
    EXPECT_TRUE(qv::preset_settings_to_show(record, "").empty());
}

TEST(PresetTable, AddReplaceAndLookUp)
{
    qv::size_presets presets;
    qv::preset_table table(qv::lists_of(presets));
    // The result is the index of the new row, or -1 when a stored preset of the same kind and name
    // was replaced and no row was added.
    EXPECT_EQ(table.add(sheet_fields("A4")), 0);
    EXPECT_EQ(table.add(plate_fields("GTO")), 1);
    // The same name as a plate: a second record and a second row.
    EXPECT_EQ(table.add(plate_fields("a4")), 2);
    EXPECT_EQ(table.row_texts(), (names{"A4", "GTO", "a4"}));
    // The pointer leads into the list itself, so a later add that makes the vector grow can leave
    // it dangling.
    EXPECT_EQ(table.record_of("A4"), &presets.sheet_records[0]); // the sheet record first

    // Replacing with other capitals keeps the stored name and row.
    auto changed = sheet_fields("a4");
    changed.sh_wd = "100.00";
    EXPECT_EQ(table.add(changed), -1);
    EXPECT_EQ(presets.sheet_names, names{"A4"});
    // The record carries the name as typed, "a4", while the name list keeps "A4", so the two may
    // differ in letter case.
    EXPECT_EQ(qv::split_lines(presets.sheet_records[0])[6], "a4:sh_wd:100.00");
    EXPECT_EQ(table.row_count(), 3);
    EXPECT_TRUE(table.is_sheet_name("a4"));
    EXPECT_FALSE(table.is_sheet_name("GTO"));
    EXPECT_TRUE(table.is_stored("gto"));
    EXPECT_EQ(table.record_of("none"), nullptr);
}

// The result is the row the preset had, counted over both kinds, or -1 when that kind has no such
// name. With rows S1, S2, P1, S3, P2, removing sheet S2 gives 1, but removing S1 as a plate gives
// -1 and changes nothing.
TEST(PresetTable, DeleteRemovesOnlyANamedPresetOfItsKind)
{
    struct row {
        const char* name;
        qv::preset_kind kind;
        const char* removed;
        int row;
        names rows;
    };
    using qv::preset_kind;
    const row rows[] = {
        {"a sheet", preset_kind::sheet, "s2", 1, {"S1", "P1", "S3", "P2"}},
        {"a plate", preset_kind::plate, "P2", 4, {"S1", "S2", "P1", "S3"}},
        {"a sheet name as a plate", preset_kind::plate, "S1", -1, {"S1", "S2", "P1", "S3", "P2"}},
        {"a name not stored", preset_kind::sheet, "Zed", -1, {"S1", "S2", "P1", "S3", "P2"}},
        {"an empty name", preset_kind::sheet, "", -1, {"S1", "S2", "P1", "S3", "P2"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        qv::size_presets presets;
        qv::preset_table table(qv::lists_of(presets));
        table.add(sheet_fields("S1"));
        table.add(sheet_fields("S2"));
        table.add(plate_fields("P1"));
        table.add(sheet_fields("S3")); // after a plate row, as a new preset lands
        table.add(plate_fields("P2"));
        EXPECT_EQ(table.remove(r.kind, r.removed), r.row);
        EXPECT_EQ(table.row_texts(), r.rows);
        // A mismatch has to stop the test here, because the loop below uses one index for both
        // lists.
        ASSERT_EQ(presets.sheet_names.size(), presets.sheet_records.size());
        ASSERT_EQ(presets.plate_names.size(), presets.plate_records.size());
        for (std::size_t i = 0; i < presets.sheet_names.size(); ++i)
            EXPECT_EQ(presets.sheet_records[i].rfind(presets.sheet_names[i] + ":", 0), 0u);
    }
}

// A move swaps the selected preset with the nearest one of its kind in that direction, and rows of
// the other kind stay in place. With rows S1, S2, P1, P2, S3, moving row 4 up swaps S3 with S2 and
// returns 1. The result is -1 when there is no such neighbour or the row is out of range.
TEST(PresetTable, ArrowsMoveWithinTheKind)
{
    struct row {
        const char* name;
        int selected;
        bool up;
        int moved_to;
        names rows;
    };
    const row rows[] = {
        {"up on the first row", 0, true, -1, {"S1", "S2", "P1", "P2", "S3"}},
        {"down among sheets", 0, false, 1, {"S2", "S1", "P1", "P2", "S3"}},
        {"up among sheets", 1, true, 0, {"S2", "S1", "P1", "P2", "S3"}},
        {"a sheet past the plate rows", 4, true, 1, {"S1", "S3", "P1", "P2", "S2"}},
        {"down past the plate rows", 1, false, 4, {"S1", "S3", "P1", "P2", "S2"}},
        {"the first plate cannot go up", 2, true, -1, {"S1", "S2", "P1", "P2", "S3"}},
        {"plates move among plates", 2, false, 3, {"S1", "S2", "P2", "P1", "S3"}},
        {"down on the last plate", 3, false, -1, {"S1", "S2", "P1", "P2", "S3"}},
        {"down on the last row", 4, false, -1, {"S1", "S2", "P1", "P2", "S3"}},
        {"no row", -1, false, -1, {"S1", "S2", "P1", "P2", "S3"}},
        {"a row past the end", 5, true, -1, {"S1", "S2", "P1", "P2", "S3"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        qv::size_presets presets;
        qv::preset_table table(qv::lists_of(presets));
        for (const char* sheet : {"S1", "S2"})
            table.add(sheet_fields(sheet));
        for (const char* plate : {"P1", "P2"})
            table.add(plate_fields(plate));
        // Added last, S3 takes row 4 but is the third entry of the sheet lists, so a row number is
        // not an index into them.
        table.add(sheet_fields("S3"));
        EXPECT_EQ(r.up ? table.move_up(r.selected) : table.move_down(r.selected), r.moved_to);
        EXPECT_EQ(table.row_texts(), r.rows);
        // Names and records move together.
        for (std::size_t i = 0; i < presets.sheet_names.size(); ++i)
            EXPECT_EQ(presets.sheet_records[i].rfind(presets.sheet_names[i] + ":type:sheet", 0), 0u);
        for (std::size_t i = 0; i < presets.plate_names.size(); ++i)
            EXPECT_EQ(presets.plate_records[i].rfind(presets.plate_names[i] + ":type:plate", 0), 0u);
    }
}

// The order within each kind survives a save, but the mixing of the kinds does not, because the
// file holds all sheets before the plates.
TEST(PresetTable, InterleavedAdditionsSaveSheetsFirstAndReadBackEqual)
{
    qvtest::recording_dialogs rec;
    qvtest::temp_dir dir;
    qv::size_presets presets;
    qv::preset_table table(qv::lists_of(presets));
    table.add(sheet_fields("S1"));
    table.add(plate_fields("P1"));
    table.add(sheet_fields("S2"));
    table.add(plate_fields("P2"));
    table.add(sheet_fields("S3"));
    EXPECT_EQ(table.row_texts(), (names{"S1", "P1", "S2", "P2", "S3"}));

    const std::string path = dir.file("defaults.txt");
    ASSERT_TRUE(qv::save_size_records(path, presets.sheet_records, presets.plate_records));
    const auto back = qv::read_defaults_file(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->sheet_names, presets.sheet_names);
    EXPECT_EQ(back->sheet_records, presets.sheet_records);
    EXPECT_EQ(back->plate_names, presets.plate_names);
    EXPECT_EQ(back->plate_records, presets.plate_records);

    // Read back, the rows come grouped: sheets, then plates.
    qv::size_presets reread;
    qv::preset_table again(qv::lists_of(reread));
    again.replace(*back);
    EXPECT_EQ(again.row_texts(), (names{"S1", "S2", "S3", "P1", "P2"}));
    EXPECT_EQ(again.row_kind(3), qv::preset_kind::plate);
}
