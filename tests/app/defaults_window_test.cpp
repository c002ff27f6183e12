// The defaults window offscreen: its start states, standard sizes, saving and
// reading back, the arrows, deleting, clearing, closing with unsaved edits and
// a save that fails part-way.
#include <filesystem>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "app/defaults_window.h"
#include "pdf/settings.h"
#include "pdf/text_utils.h"
#include "support/pdf_builder.h"
#include "support/recording_dialogs.h"
#include "ui/color_picker.h"
#include "ui/fake_shared_dialogs.h"
#include "ui/help_window.h"
#include "ui/length_field.h"

namespace fs = std::filesystem;

namespace {

using texts = std::vector<std::string>;

// Objects given to deleteLater normally die when control returns to an event loop, and these tests
// run none. Posting just the deferred deletes by hand, with nullptr standing for every receiver,
// destroys them at a known point, which close() below depends on.
void flush_deletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// The fourteen lines of a preset as the window writes them, joined by CR.
std::string record(const std::string& name, const std::string& kind, const std::string& unit, const texts& values,
                   const std::string& color = "Black")
{
    // The order is part of the contract, because values are matched to keys by position: the first
    // four are the plate lines and the other seven the sheet lines. Reordering them changes what
    // every literal list in the tests means.
    const char* keys[] = {"pl_wd", "pl_ht", "pl_o", "pl_g", "sh_wd", "sh_ht", "prt_wd", "prt_ht", "bleed",
                          "bleed_length", "bleed_offset"};
    std::string out = name + ":type:" + kind + "\r" + name + ":pref_unit:" + unit;
    // A list shorter than the keys leaves the rest with an empty value, but their lines are still
    // written. A plate gives four values, so its lines from sh_wd to bleed_offset end right after
    // the colon.
    for (std::size_t i = 0; i < std::size(keys); ++i)
        out += "\r" + name + ":" + keys[i] + ":" + (i < values.size() ? values[i] : std::string());
    // Two head lines, eleven keyed lines and this one make up the fourteen. No CR follows the last
    // one, since file_of() closes the record with a line feed instead.
    return out + "\r" + name + ":cut_mark_color:" + color;
}

// A sheet record: four empty plate values go in front, so that the first size lands on index 4,
// which is sh_wd. For S1 that gives pl_wd to pl_g empty, then sh_wd 320.00, sh_ht 475.00 and so on
// to bleed_offset 1.00.
std::string sheet(const std::string& name, const std::string& unit, const texts& sizes, const std::string& color = "Black")
{
    texts values = {"", "", "", ""};
    values.insert(values.end(), sizes.begin(), sizes.end());
    return record(name, "sheet", unit, values, color);
}

// A plate record in millimetres with the default Black; its seven sheet values stay empty because
// the list stops after pl_g.
std::string plate(const std::string& name, const texts& plate_values)
{
    return record(name, "plate", "mm", plate_values);
}

// The values are spelt with two decimals, just as the fields show them, so the same strings serve
// as file content, as expected field texts and as the expected bytes after a save. S1, S2 and S3
// each use another unit, which makes a change of row visible in the unit as well.
const std::string s1 = sheet("S1", "mm", {"320.00", "475.00", "315.00", "450.00", "0.00", "1.00", "1.00"});
const std::string s2 = sheet("S2", "in", {"19.00", "26.00", "18.50", "25.50", "0.13", "0.04", "-0.04"}, "Cyan");
const std::string s3 = sheet("S3", "cm", {"50.00", "70.00", "48.00", "68.00", "0.30", "0.50", "0.20"});
const std::string p1 = plate("P1", {"745.00", "605.00", "10.00", "42.00"});
// The third value is left empty on purpose: a gap in the middle of a record must come back as an
// empty field and must not shift the later values.
const std::string p2 = plate("P2", {"510.00", "400.00", "", "30.00"});

// Records are parted by line feeds and the lines inside them by CR. An empty list gives an empty
// string, which is also what the file holds after Clear.
std::string file_of(const texts& records)
{
    std::string out;
    for (const auto& r : records)
        out += r + "\n";
    return out;
}

class DefaultsWindow : public testing::Test {
protected:
    DefaultsWindow()
    {
        // The settings are shared by the whole process, so they are reset before this test's
        // values go in; a reset afterwards would wipe the unit and the path of the defaults file.
        qv::reset_settings();
        qv::settings().pref_unit = "mm";
        qv::settings().defaults_file = dir.file("defaults.txt");
        qv::settings().copyright_text = "notice";
    }
    ~DefaultsWindow() override
    {
        for (auto& window : windows)
            delete window.data();
        QApplication::closeAllWindows();
        flush_deletes();
        qv::reset_settings();
    }

    // The file is written before the window is made, because the window takes its presets from it
    // while opening.
    qv::defaults_window* open(const std::string& file_text)
    {
        qvtest::write_file(path(), file_text);
        return open();
    }
    // Leaves whatever stands at path() as it is, so a test can reopen a saved file, or open on a
    // missing file or a folder. The window deletes itself on closing; the QPointer is kept for the
    // case where it stays open.
    qv::defaults_window* open()
    {
        auto* window = new qv::defaults_window;
        windows.push_back(window);
        window->show();
        return window;
    }
    // Closes the window (its close request may keep it open); true when it closed.
    bool close(qv::defaults_window* window)
    {
        // The guard turns null only when the window object is really gone, so an accepted close
        // that left the window alive counts as a failure. After a true result the caller's pointer
        // must not be used again.
        QPointer<qv::defaults_window> guard(window);
        const bool closed = window->close();
        flush_deletes();
        return closed && guard.isNull();
    }

    std::string path() const { return dir.file("defaults.txt"); }

    // The first column from top to bottom, so comparisons check the order of the presets as well
    // as their names.
    static texts rows(const qv::defaults_window* w)
    {
        texts out;
        for (int i = 0; i < w->set_names()->topLevelItemCount(); ++i)
            out.push_back(w->set_names()->topLevelItem(i)->text(0).toStdString());
        return out;
    }
    // The texts come in the order in which sheet() takes its sizes, so the same seven literals
    // describe a stored record and the fields that show it.
    static texts sheet_texts(const qv::defaults_window* w)
    {
        texts out;
        for (const QLineEdit* f : std::initializer_list<const QLineEdit*>{
                 w->sh_wd(), w->sh_ht(), w->prt_wd(), w->prt_ht(), w->bleed(), w->bleed_length(), w->bleed_offset()})
            out.push_back(f->text().toStdString());
        return out;
    }
    static texts plate_texts(const qv::defaults_window* w)
    {
        texts out;
        for (const QLineEdit* f : {w->pl_wd(), w->pl_ht(), w->pl_o(), w->pl_g()})
            out.push_back(f->text().toStdString());
        return out;
    }
    // Tracks both whether every control is enabled and whether at least one is. The two differ
    // only in a mixed state, for example a disabled colour picker beside enabled fields; that is
    // reported as a failure and the result is false.
    static bool sheet_enabled(const qv::defaults_window* w)
    {
        bool all = w->cut_color_picker()->isEnabled();
        bool any = all;
        for (const QLineEdit* f : std::initializer_list<const QLineEdit*>{
                 w->sh_wd(), w->sh_ht(), w->prt_wd(), w->prt_ht(), w->bleed(), w->bleed_length(), w->bleed_offset()}) {
            all = all && f->isEnabled();
            any = any || f->isEnabled();
        }
        EXPECT_EQ(all, any) << "the sheet fields are enabled together";
        return all;
    }
    static std::string name_of(const qv::defaults_window* w) { return w->set_name()->text().toStdString(); }
    // Besides returning the popup's unit, this checks that the six unit labels agree with it, so
    // each test that asks for the unit also catches a label left behind.
    static std::string unit_shown(const qv::defaults_window* w)
    {
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(w->unit_label(i)->text(), w->unit_popup()->currentText()) << "unit_label " << i;
        return w->unit_popup()->currentText().toStdString();
    }
    static void type_name(qv::defaults_window* w, const std::string& name)
    {
        // One change per keystroke, as the user types.
        w->set_name()->clear();
        // Each setText changes the name once, so the window reacts to every prefix. Typing S1
        // passes through the empty name and S before it reaches S1, and a prefix that is not
        // stored can reset the fields on the way.
        for (std::size_t i = 1; i <= name.size(); ++i)
            w->set_name()->setText(QString::fromStdString(name.substr(0, i)));
    }

    qvtest::temp_dir dir;
    qvtest::recording_dialogs rec;
    qvtest::fake_shared_dialogs shared;
    std::vector<QPointer<qv::defaults_window>> windows;
};

} // namespace

TEST_F(DefaultsWindow, OpensWithoutPresetsForANewPresetInTheSharedUnit)
{
    struct row {
        const char* unit;
        const char* one_mm;
    };
    // The third literal is one millimetre in the given unit at two decimals: 1 / 25.4 = 0.039,
    // shown as 0.04 in inches, and 0.10 in centimetres.
    for (const row& r : {row{"mm", "1.00"}, row{"in", "0.04"}, row{"cm", "0.10"}}) {
        SCOPED_TRACE(r.unit);
        qv::settings().pref_unit = r.unit;
        // A missing file and an empty one must look the same to the user. The missing case removes
        // the file explicitly because the previous unit's second pass left one there.
        for (bool file_exists : {false, true}) {
            if (file_exists)
                qvtest::write_file(path(), "");
            else
                fs::remove(path());
            qv::defaults_window* w = open();
            EXPECT_TRUE(rows(w).empty());
            EXPECT_EQ(w->selected_row(), -1);
            EXPECT_EQ(name_of(w), "");
            // The last two fields, the bleed length and offset, start at one millimetre for a new
            // preset; the other five start empty.
            EXPECT_EQ(sheet_texts(w), (texts{"", "", "", "", "", r.one_mm, r.one_mm}));
            EXPECT_EQ(plate_texts(w), (texts{"", "", "", ""}));
            EXPECT_EQ(w->cut_color_picker()->currentText(), QStringLiteral("Black"));
            EXPECT_EQ(w->cut_mark_color()->text(), QStringLiteral("0 0 0 1"));
            EXPECT_TRUE(sheet_enabled(w));
            EXPECT_FALSE(w->save_button()->isEnabled());
            EXPECT_EQ(unit_shown(w), r.unit);
            EXPECT_EQ(w->unit(), r.unit);
            EXPECT_EQ(qv::settings().open_tools, texts{"defaults"});
            EXPECT_TRUE(close(w));
            EXPECT_TRUE(qv::settings().open_tools.empty());
            EXPECT_EQ(qv::settings().pref_unit, r.unit);
            EXPECT_EQ(fs::exists(path()), file_exists); // opening and closing write nothing
        }
    }
    EXPECT_TRUE(rec.questions.empty());
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(DefaultsWindow, AnUnreadableFileKeepsThePresetsInMemory)
{
    // The presets read at start-up stay, so that a later save cannot empty the file.
    auto& s = qv::settings();
    // The lists are filled by hand, as reading is about to fail. What the window shows afterwards
    // can then only come from memory.
    s.sheet_preset_names = {"S1"};
    s.sheet_preset_records = {s1};
    s.plate_preset_names = {"P1"};
    s.plate_preset_records = {p1};
    // A folder under the file's name exists but cannot be read as a file, which sets this case
    // apart from a missing file, where the window opens without a message.
    fs::create_directory(path());
    qv::defaults_window* w = open();
    EXPECT_EQ(rec.messages, texts{"Unable to open defaults folder"});
    EXPECT_EQ(rows(w), (texts{"S1", "P1"}));
    EXPECT_EQ(name_of(w), "S1");
    EXPECT_EQ(s.sheet_preset_records, texts{s1});
}

TEST_F(DefaultsWindow, TheDesign)
{
    qv::defaults_window* w = open("");
    EXPECT_EQ(w->windowTitle(), QStringLiteral("DEFAULTS"));
    EXPECT_EQ(w->client()->size(), QSize(900, 600));
    // Equal minimum and maximum sizes mean that the user cannot resize the window, which the fixed
    // geometries below rely on.
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(w->TabPanel1()->geometry(), QRect(50, 29, 800, 525));
    EXPECT_EQ(w->TabPanel1()->tabText(0), QStringLiteral("DEFAULTS"));
    EXPECT_EQ(w->Label2()->text(), QStringLiteral("notice"));
    EXPECT_EQ(w->Canvas1()->geometry(), QRect(785, 60, 50, 50));
    EXPECT_EQ(w->set_names()->headerItem()->text(0), QStringLiteral("Names of Default Size"));
    // Entry 0 is a prompt and not a size, so the sizes sit at 1 to 4. The other tests choose by
    // these indexes, for example 2 for A4.
    const texts sizes = {"Add Standard Sizes", "A5", "A4", "A3", "19x26"};
    ASSERT_EQ(w->standard_sizes()->count(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(w->standard_sizes()->itemText(i).toStdString(), sizes[static_cast<std::size_t>(i)]);
    EXPECT_EQ(w->standard_sizes()->currentIndex(), 0);
    const std::pair<QWidget*, QRect> placed[] = {
        {w->help_button(), {785, 19, 50, 20}},   {w->standard_sizes(), {550, 85, 150, 23}},
        {w->set_name(), {550, 119, 150, 22}},    {w->unit_popup(), {552, 153, 150, 20}},
        {w->set_names(), {137, 140, 250, 263}},  {w->UpDownArrows1(), {397, 156, 13, 23}},
        {w->del_button(), {137, 415, 250, 20}},  {w->sh_wd(), {550, 248, 65, 22}},
        {w->prt_ht(), {635, 279, 65, 22}},       {w->bleed_offset(), {649, 363, 65, 22}},
        {w->cut_color_picker(), {550, 397, 97, 20}}, {w->add_button(), {501, 447, 250, 20}},
        {w->save_button(), {550, 492, 145, 50}}, {w->clear_button(), {187, 492, 145, 50}},
    };
    for (const auto& [control, geometry] : placed)
        EXPECT_EQ(control->geometry(), geometry) << control->objectName().toStdString();
    // The plate fields and the hidden colour text are never shown.
    for (QWidget* hidden : std::initializer_list<QWidget*>{w->pl_wd(), w->pl_ht(), w->pl_o(), w->pl_g(),
                                                           w->cut_mark_color(), w->unit_label(4), w->unit_label(5)})
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    for (QWidget* shown : std::initializer_list<QWidget*>{w->sh_wd(), w->set_names(), w->unit_label(0),
                                                          w->unit_label(3), w->save_button()})
        EXPECT_TRUE(shown->isVisible()) << shown->objectName().toStdString();
    // Of these two fields only the offset is a measure_n. The difference shows in a stored preset:
    // a negative offset keeps its sign, while a negative bleed is shown without it.
    EXPECT_NE(dynamic_cast<qv::measure_n*>(w->bleed_offset()), nullptr);
    EXPECT_EQ(dynamic_cast<qv::measure_n*>(w->bleed_length()), nullptr);
    // With no focus policy, a click on the arrow leaves the keyboard focus where it was.
    EXPECT_EQ(w->up_arrow()->focusPolicy(), Qt::NoFocus);
    // Focus order through the panel.
    const QWidget* order[] = {w->sh_wd(),  w->sh_ht(),       w->prt_wd(),     w->prt_ht(),  w->bleed(),
                              w->bleed_length(), w->bleed_offset(), w->save_button(), w->set_name(), w->set_names(),
                              w->add_button(),   w->cut_color_picker(), w->unit_popup(), w->del_button(),
                              w->standard_sizes(), w->clear_button()};
    // Follows Qt's focus chain, which is a ring, past hidden widgets and those without a tab stop,
    // and gives up with the starting widget after a full turn. Real Tab presses would not do here:
    // Qt skips disabled controls, and the save button is disabled in an empty window.
    const auto next_tab_stop = [](const QWidget* from) {
        for (QWidget* next = from->nextInFocusChain(); next != from; next = next->nextInFocusChain())
            if (next->isVisible() && (next->focusPolicy() & Qt::TabFocus)) // a disabled control keeps its place
                return next;
        return const_cast<QWidget*>(from);
    };
    for (std::size_t i = 1; i < std::size(order); ++i)
        EXPECT_EQ(next_tab_stop(order[i - 1]), order[i]) << order[i - 1]->objectName().toStdString();

    // HELP shows the window's help, which closes with it.
    w->help_button()->click();
    ASSERT_NE(qv::find_help("help_defaults"), nullptr);
    EXPECT_TRUE(close(w));
    EXPECT_EQ(qv::find_help("help_defaults"), nullptr);
}

TEST_F(DefaultsWindow, OpensOnTheFirstStoredPreset)
{
    // Sheet presets only: the first row, its values and its unit.
    qv::defaults_window* w = open(file_of({s2, s1}));
    // S2 stands before S1 in the file, so this also shows that rows follow the file's order and
    // are not sorted by name.
    EXPECT_EQ(rows(w), (texts{"S2", "S1"}));
    EXPECT_EQ(w->selected_row(), 0);
    EXPECT_EQ(name_of(w), "S2");
    EXPECT_EQ(sheet_texts(w), (texts{"19.00", "26.00", "18.50", "25.50", "0.13", "0.04", "-0.04"}));
    EXPECT_EQ(w->cut_color_picker()->currentText(), QStringLiteral("Cyan"));
    EXPECT_EQ(w->cut_mark_color()->text(), QStringLiteral("1 0 0 0"));
    EXPECT_EQ(unit_shown(w), "in");
    EXPECT_EQ(w->unit(), "in");
    EXPECT_EQ(qv::settings().pref_unit, "mm"); // the window's unit is its own
    EXPECT_TRUE(sheet_enabled(w));
    EXPECT_FALSE(w->save_button()->isEnabled());
    EXPECT_TRUE(close(w));

    // Sheet and plate presets: the sheet shows; choosing the plate shows it in plate mode.
    w = open(file_of({s1, p1, p2}));
    EXPECT_EQ(rows(w), (texts{"S1", "P1", "P2"}));
    EXPECT_EQ(name_of(w), "S1");
    EXPECT_EQ(unit_shown(w), "mm");
    EXPECT_EQ(sheet_texts(w), (texts{"320.00", "475.00", "315.00", "450.00", "0.00", "1.00", "1.00"}));
    EXPECT_EQ(plate_texts(w), (texts{"", "", "", ""}));
    EXPECT_FALSE(w->save_button()->isEnabled());
    w->set_names()->setCurrentItem(w->set_names()->topLevelItem(2));
    EXPECT_EQ(name_of(w), "P2");
    EXPECT_EQ(plate_texts(w), (texts{"510.00", "400.00", "", "30.00"}));
    // Plate mode empties the seven sheet fields as well as disabling them, so no value of S1
    // lingers under the plate's name.
    EXPECT_EQ(sheet_texts(w), texts(7, ""));
    EXPECT_FALSE(sheet_enabled(w));
    EXPECT_EQ(w->cut_color_picker()->currentIndex(), 0);
    EXPECT_FALSE(w->pl_wd()->isVisible());
    // Back to the sheet: enabled with its values.
    w->set_names()->setCurrentItem(w->set_names()->topLevelItem(0));
    EXPECT_EQ(plate_texts(w), (texts{"", "", "", ""}));
    EXPECT_EQ(sheet_texts(w), (texts{"320.00", "475.00", "315.00", "450.00", "0.00", "1.00", "1.00"}));
    EXPECT_TRUE(sheet_enabled(w));
    EXPECT_FALSE(w->save_button()->isEnabled());
    EXPECT_TRUE(close(w));

    // Plate presets alone: the first row is shown as well.
    w = open(file_of({p1}));
    EXPECT_EQ(w->selected_row(), 0);
    EXPECT_EQ(plate_texts(w), (texts{"745.00", "605.00", "10.00", "42.00"}));
    EXPECT_FALSE(sheet_enabled(w));
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(DefaultsWindow, NamesAndStoredValuesAsTheFieldsShowThem)
{
    qv::settings().custom_cmyk = ".50 0 0 1";
    // Each value tries another rule of the fields: 3 becomes 3.00, the word max becomes 0.00, an
    // empty value stays empty, 7.456 is rounded to 7.46, a bleed of -1 loses its sign and an
    // offset of -2.5 keeps it.
    const std::string odd = sheet("Odd", "cm", {"3", "max", "", "7.456", "-1", "", "-2.5"}, "Custom");
    qv::defaults_window* w = open(file_of({s1, odd}));
    // S1 is Black, so opening must not bring up the colour dialog. The count goes to 1 below when
    // the row with the Custom colour is chosen.
    EXPECT_EQ(shared.cmyk_shown, 0);
    w->set_names()->setCurrentItem(w->set_names()->topLevelItem(1));
    EXPECT_EQ(sheet_texts(w), (texts{"3.00", "0.00", "", "7.46", "1.00", "", "-2.50"}));
    EXPECT_EQ(unit_shown(w), "cm");
    EXPECT_EQ(w->cut_color_picker()->currentText(), QStringLiteral("Custom"));
    EXPECT_EQ(shared.cmyk_shown, 1); // the custom colour in force now
    EXPECT_EQ(w->cut_mark_color()->text(), QStringLiteral(".50 0 0 1"));

    // Typing a stored name while another row is selected applies none of its lines.
    type_name(w, "S1x");
    // The path runs through S1, which is stored, yet none of its sizes appear. The final name is
    // unknown, so the fields reset for a new preset, with one millimetre written as 0.10 because
    // the window is still in centimetres.
    EXPECT_EQ(sheet_texts(w), (texts{"", "", "", "", "", "0.10", "0.10"})); // a name not stored: new preset
    w->sh_wd()->setText(QStringLiteral("5"));
    type_name(w, "S1");
    EXPECT_EQ(w->sh_wd()->text(), QStringLiteral("")); // "S" is no stored name: reset
    w->sh_wd()->setText(QStringLiteral("5"));
    // Set in one step, without unknown prefixes between. The 5 survives because s1 counts as the
    // stored S1 regardless of letter case; a name that is not stored would have emptied the field.
    w->set_name()->setText(QStringLiteral("s1"));
    EXPECT_EQ(w->sh_wd()->text(), QStringLiteral("5"));
    EXPECT_EQ(unit_shown(w), "cm");

    // A unit chosen in the popup relabels without converting; suffixed entries convert into it.
    w->sh_wd()->setText(QStringLiteral("210.00"));
    w->unit_popup()->setCurrentIndex(1);
    EXPECT_EQ(w->sh_wd()->text(), QStringLiteral("210.00"));
    EXPECT_EQ(unit_shown(w), "in");
    // The suffix overrides the window's unit for this entry: 25.4 mm is one inch, so the field
    // shows 1.00. The plain 210.00 above was left alone.
    w->sh_ht()->setText(QStringLiteral("25.4mm"));
    EXPECT_EQ(w->sh_ht()->text(), QStringLiteral("1.00"));
    EXPECT_EQ(qv::settings().pref_unit, "mm");
    // Typing in the fields is not an unsaved change by itself; a preset has to be added, moved or
    // deleted first. That is why the close below goes through without an answer being prepared.
    EXPECT_FALSE(w->save_button()->isEnabled());
    EXPECT_TRUE(close(w));
    EXPECT_EQ(qv::settings().pref_unit, "mm");
}

TEST_F(DefaultsWindow, AStandardSizeInInchesIsAddedSavedAndReadBack)
{
    qv::settings().pref_unit = "in";
    qv::defaults_window* w = open(file_of({s1}));
    EXPECT_EQ(unit_shown(w), "mm"); // S1 shows in its own unit
    w->unit_popup()->setCurrentIndex(1);
    // Answers are handed out in order, one for each question, and must be in place before the
    // action, because the question is asked and answered inside the call that triggers it.
    rec.answers = {true};
    w->standard_sizes()->setCurrentIndex(2); // A4
    EXPECT_EQ(rec.questions, texts{"Are you sure you want to add standard size : A4 ?"});
    EXPECT_EQ(rows(w), (texts{"S1", "A4"}));
    EXPECT_EQ(w->selected_row(), 1);
    EXPECT_EQ(name_of(w), "A4");
    // A4 is 210 by 297 mm: 210 / 25.4 = 8.27 and 297 / 25.4 = 11.69. The print size equals the
    // sheet size, and one millimetre of bleed length and offset gives 0.04.
    EXPECT_EQ(sheet_texts(w), (texts{"8.27", "11.69", "8.27", "11.69", "0.00", "0.04", "0.04"}));
    EXPECT_EQ(unit_shown(w), "in");
    // The popup returns to its prompt after an addition, so the same size can be chosen again; a
    // combo box signals only when its index changes.
    EXPECT_EQ(w->standard_sizes()->currentIndex(), 0);
    EXPECT_EQ(w->cut_color_picker()->currentText(), QStringLiteral("Black"));
    EXPECT_TRUE(w->save_button()->isEnabled());
    EXPECT_EQ(qv::settings().sheet_preset_names, (texts{"S1", "A4"})); // the shared lists at once
    EXPECT_EQ(qvtest::read_file(path()), file_of({s1}));               // the file only on saving

    w->save_button()->click();
    EXPECT_FALSE(w->save_button()->isEnabled());
    const std::string a4 = sheet("A4", "in", {"8.27", "11.69", "8.27", "11.69", "0.00", "0.04", "0.04"});
    EXPECT_EQ(qvtest::read_file(path()), file_of({s1, a4}));
    // Reads the file with the program's own reader, apart from any window, and compares it with
    // the lists in memory, so writer and reader are checked against each other and not just
    // against this test's literals.
    const auto back = qv::read_defaults_file(path());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->sheet_names, qv::settings().sheet_preset_names);
    EXPECT_EQ(back->sheet_records, qv::settings().sheet_preset_records);
    EXPECT_TRUE(back->plate_names.empty());
    EXPECT_TRUE(close(w));
    EXPECT_TRUE(rec.messages.empty());

    // Reopened, A4 is there with its unit and values.
    w = open();
    EXPECT_EQ(rows(w), (texts{"S1", "A4"}));
    w->set_names()->setCurrentItem(w->set_names()->topLevelItem(1));
    EXPECT_EQ(sheet_texts(w), (texts{"8.27", "11.69", "8.27", "11.69", "0.00", "0.04", "0.04"}));
    EXPECT_EQ(unit_shown(w), "in");
}

TEST_F(DefaultsWindow, StandardSizes)
{
    qv::settings().pref_unit = "in";
    qv::defaults_window* w = open("");
    // No: nothing is added and the popup keeps the size.
    rec.answers = {false};
    w->standard_sizes()->setCurrentIndex(4);
    EXPECT_TRUE(rows(w).empty());
    EXPECT_EQ(w->standard_sizes()->currentIndex(), 4);
    EXPECT_FALSE(w->save_button()->isEnabled());

    // 19x26 in inches: its cut-mark offset has no unit.
    rec.answers = {true};
    // After No the popup still stands on 4, and setting 4 again would signal nothing. Going
    // through the prompt makes the next line a real change.
    w->standard_sizes()->setCurrentIndex(0);
    w->standard_sizes()->setCurrentIndex(4);
    EXPECT_EQ(rows(w), texts{"19x26"});
    EXPECT_EQ(sheet_texts(w), (texts{"25.98", "18.90", "25.00", "17.91", "0.00", "0.04", "1.00"}));

    // A5 in millimetres, then A5 again: the Replace question, and the last row is shown.
    w->unit_popup()->setCurrentIndex(0);
    rec.answers = {true};
    w->standard_sizes()->setCurrentIndex(1);
    EXPECT_EQ(rows(w), (texts{"19x26", "A5"}));
    EXPECT_EQ(sheet_texts(w), (texts{"148.50", "210.00", "148.50", "210.00", "0.00", "1.00", "1.00"}));
    // Choosing the 19x26 row switches the window back to inches, so that the second A5 is stored
    // in a unit other than the first.
    w->set_names()->setCurrentItem(w->set_names()->topLevelItem(0));
    rec.questions.clear();
    // The first answer confirms the addition and the second the replacement of the A5 that is
    // already stored.
    rec.answers = {true, true};
    w->standard_sizes()->setCurrentIndex(1);
    EXPECT_EQ(rec.questions, (texts{"Are you sure you want to add standard size : A5 ?", "Replace existing A5 defaults ?"}));
    EXPECT_EQ(rows(w), (texts{"19x26", "A5"}));
    EXPECT_EQ(w->selected_row(), 1);
    EXPECT_EQ(name_of(w), "A5");
    // The replaced record is in the unit that the 19x26 row showed.
    EXPECT_EQ(qv::split_lines(qv::settings().sheet_preset_records[1])[1], "A5:pref_unit:in");

    // Replace answered No: nothing stored, the selected row shows again.
    w->set_names()->setCurrentItem(w->set_names()->topLevelItem(0));
    // A copy, not a reference, as the comparison below must see the records as they were before
    // the question.
    const texts before = qv::settings().sheet_preset_records;
    // Yes to adding and No to replacing: the second answer alone must be enough to leave the lists
    // untouched.
    rec.answers = {true, false};
    w->standard_sizes()->setCurrentIndex(1);
    EXPECT_EQ(qv::settings().sheet_preset_records, before);
    EXPECT_EQ(rows(w), (texts{"19x26", "A5"}));
}

TEST_F(DefaultsWindow, NamesThatCannotBeStoredAreRefused)
{
    qv::defaults_window* w = open("");
    // A colon parts name, key and value in every line of a record, so a name holding one could not
    // be told apart from the key when read back. An empty name would leave nothing to find the
    // preset by.
    for (const char* bad : {"", "Sheet:2"}) {
        w->set_name()->setText(QString::fromUtf8(bad));
        w->add_button()->click();
    }
    EXPECT_EQ(rec.messages.size(), 2u);
    EXPECT_TRUE(rec.questions.empty());
    EXPECT_TRUE(rows(w).empty());
    EXPECT_TRUE(qv::settings().sheet_preset_names.empty());
    EXPECT_FALSE(w->save_button()->isEnabled());
}

TEST_F(DefaultsWindow, SheetAndPlateAdditionsInterleavedComeBackGrouped)
{
    qv::defaults_window* w = open(file_of({s1, p1}));
    // A plate preset stored again under its name, then a new sheet preset after the plate row.
    w->set_names()->setCurrentItem(w->set_names()->topLevelItem(1));
    w->add_button()->click();
    EXPECT_TRUE(rec.questions.empty()); // only sheet names are asked about
    type_name(w, "New");
    w->sh_wd()->setText(QStringLiteral("100mm"));
    w->add_button()->click();
    // Until the window is reopened the new sheet stands where it was added, after the plate row.
    // The file below already has it before P1, because sheets and plates are kept in separate
    // lists and the sheets are written first.
    EXPECT_EQ(rows(w), (texts{"S1", "P1", "New"}));
    w->save_button()->click();
    // Only the width was typed, so the other sizes are stored empty, next to the one-millimetre
    // defaults that the unknown name brought in. 100mm becomes 100.00, as the plate row had put
    // the window in millimetres.
    const std::string added = sheet("New", "mm", {"100.00", "", "", "", "", "1.00", "1.00"});
    EXPECT_EQ(qvtest::read_file(path()), file_of({s1, added, p1}));
    EXPECT_TRUE(close(w));

    w = open();
    EXPECT_EQ(rows(w), (texts{"S1", "New", "P1"}));
    EXPECT_EQ(qv::settings().sheet_preset_records, (texts{s1, added}));
    EXPECT_EQ(qv::settings().plate_preset_records, texts{p1});
}

TEST_F(DefaultsWindow, Arrows)
{
    struct row {
        const char* name;
        int selected;
        bool up;
        texts rows;
        int selected_after;
        bool changed;
    };
    const texts start = {"S1", "S2", "S3", "P1", "P2"};
    // Presets move within their own kind. P1 at row 3 cannot go up, although S3 is above it,
    // because a swap across the two lists is not possible; the expected row after a move is that
    // of the moved preset.
    const row table[] = {
        {"up on the first row", 0, true, start, 0, false},
        {"down on the last sheet", 2, false, start, 2, false},
        {"down with no row", -1, false, start, -1, false},
        {"up", 1, true, {"S2", "S1", "S3", "P1", "P2"}, 0, true},
        {"down", 1, false, {"S1", "S3", "S2", "P1", "P2"}, 2, true},
        {"a plate up past the sheets", 3, true, start, 3, false},
        {"a plate down", 3, false, {"S1", "S2", "S3", "P2", "P1"}, 4, true},
    };
    for (const row& r : table) {
        SCOPED_TRACE(r.name);
        qv::defaults_window* w = open(file_of({s1, s2, s3, p1, p2}));
        // A null item clears the selection, which gives the selected row -1 and lets the arrow be
        // clicked with nothing to move.
        w->set_names()->setCurrentItem(r.selected < 0 ? nullptr : w->set_names()->topLevelItem(r.selected));
        const texts shown = sheet_texts(w);
        (r.up ? w->up_arrow() : w->down_arrow())->click();
        EXPECT_EQ(rows(w), r.rows);
        EXPECT_EQ(w->selected_row(), r.selected_after);
        EXPECT_EQ(w->save_button()->isEnabled(), r.changed);
        EXPECT_EQ(sheet_texts(w), shown); // the moved preset stays shown
        // The rows name the lists' entries in order, and each name keeps its record.
        const auto& s = qv::settings();
        // Sheets followed by plates must equal the rows, which proves that a move changed the
        // shared lists and not just the display.
        texts listed = s.sheet_preset_names;
        listed.insert(listed.end(), s.plate_preset_names.begin(), s.plate_preset_names.end());
        EXPECT_EQ(listed, r.rows);
        // rfind with position 0 can match only at the start, so a result of 0 means that the
        // record begins with its own name and kind. A move that swapped names but not records
        // would fail here.
        for (std::size_t i = 0; i < s.sheet_preset_names.size(); ++i)
            EXPECT_EQ(s.sheet_preset_records[i].rfind(s.sheet_preset_names[i] + ":type:sheet", 0), 0u);
        for (std::size_t i = 0; i < s.plate_preset_names.size(); ++i)
            EXPECT_EQ(s.plate_preset_records[i].rfind(s.plate_preset_names[i] + ":type:plate", 0), 0u);
        // Rows that changed something leave unsaved edits, so closing asks and needs a Yes. For
        // the others the answer is not used and the next round replaces it.
        rec.answers = {true};
        EXPECT_TRUE(close(w));
    }
}

TEST_F(DefaultsWindow, Delete)
{
    struct row {
        const char* name;
        int selected;       // the row chosen first
        const char* typed;  // then a name typed over it (nullptr: none)
        bool answer;
        const char* question;
        texts rows;
        bool deleted;
    };
    const texts start = {"S1", "S2", "P1"};
    // Deleting goes by the name in the field, not by the selected row, and looks only among
    // presets of the kind being shown. So S2 typed over S1 deletes S2, while P1 typed over a sheet
    // deletes nothing. The question comes in every case, even for a name that is not stored.
    const row table[] = {
        {"a sheet", 1, nullptr, true, "Delete default S2 ?", {"S1", "P1"}, true},
        {"answered No", 1, nullptr, false, "Delete default S2 ?", start, false},
        {"a plate", 2, nullptr, true, "Delete default P1 ?", {"S1", "S2"}, true},
        {"a name that is not stored", 0, "Zed", true, "Delete default Zed ?", start, false},
        {"an empty name", 0, "", true, "Delete default  ?", start, false},
        {"a plate name while a sheet shows", 0, "P1", true, "Delete default P1 ?", start, false},
        {"a stored name typed over another row", 0, "S2", true, "Delete default S2 ?", {"S1", "P1"}, true},
    };
    for (const row& r : table) {
        SCOPED_TRACE(r.name);
        qv::defaults_window* w = open(file_of({s1, s2, p1}));
        w->set_names()->setCurrentItem(w->set_names()->topLevelItem(r.selected));
        if (r.typed)
            w->set_name()->setText(QString::fromUtf8(r.typed));
        // Taken after the name is typed, as typing an unknown name already resets the fields; the
        // comparison is about what the delete itself does.
        const texts fields = sheet_texts(w);
        const std::string name = name_of(w);
        rec.questions.clear();
        rec.answers = {r.answer};
        w->del_button()->click();
        EXPECT_EQ(rec.questions, texts{r.question});
        EXPECT_EQ(rows(w), r.rows);
        const auto& s = qv::settings();
        texts listed = s.sheet_preset_names;
        listed.insert(listed.end(), s.plate_preset_names.begin(), s.plate_preset_names.end());
        EXPECT_EQ(listed, r.rows);
        EXPECT_EQ(s.sheet_preset_records.size(), s.sheet_preset_names.size());
        EXPECT_EQ(s.plate_preset_records.size(), s.plate_preset_names.size());
        if (r.deleted) {
            EXPECT_EQ(w->selected_row(), -1);
            EXPECT_EQ(name_of(w), "");
            // All seven are empty here, including the bleed length and offset, unlike a window
            // that opens without presets, where those two hold one millimetre.
            EXPECT_EQ(sheet_texts(w), texts(7, ""));
            EXPECT_EQ(plate_texts(w), texts(4, ""));
            EXPECT_EQ(w->cut_color_picker()->currentText(), QStringLiteral("Black"));
            EXPECT_TRUE(sheet_enabled(w));
            EXPECT_TRUE(w->save_button()->isEnabled());
        } else {
            EXPECT_EQ(sheet_texts(w), fields);
            EXPECT_EQ(name_of(w), name);
            EXPECT_FALSE(w->save_button()->isEnabled());
        }
        EXPECT_EQ(qvtest::read_file(path()), file_of({s1, s2, p1})); // the file changes only on saving
        rec.answers = {true};
        EXPECT_TRUE(close(w));
    }
}

TEST_F(DefaultsWindow, Clear)
{
    qv::defaults_window* w = open(file_of({s1, p1}));
    rec.answers = {false};
    w->clear_button()->click();
    EXPECT_EQ(rec.questions, texts{"Clear all Defaults sizes ?"});
    EXPECT_EQ(rows(w), (texts{"S1", "P1"}));
    EXPECT_EQ(qvtest::read_file(path()), file_of({s1, p1}));

    rec.answers = {true};
    w->clear_button()->click();
    EXPECT_TRUE(rows(w).empty());
    // Clear writes the empty file at once, where Delete waits for a save. Nothing is left unsaved,
    // so the save button stays off and the close below needs no answer.
    EXPECT_EQ(qvtest::read_file(path()), "");
    EXPECT_TRUE(qv::settings().sheet_preset_names.empty());
    EXPECT_TRUE(qv::settings().sheet_preset_records.empty());
    EXPECT_TRUE(qv::settings().plate_preset_names.empty());
    EXPECT_TRUE(qv::settings().plate_preset_records.empty());
    EXPECT_EQ(name_of(w), "S1"); // the fields keep their texts
    EXPECT_EQ(sheet_texts(w)[0], "320.00");
    EXPECT_FALSE(w->save_button()->isEnabled());
    EXPECT_TRUE(close(w));
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(DefaultsWindow, ClosingWithUnsavedChanges)
{
    struct row {
        const char* name;
        bool edit;
        bool answer;
        bool closes;
    };
    const row table[] = {
        {"no changes: no question", false, false, true},
        {"changes kept", true, false, false},
        {"changes dropped", true, true, true},
    };
    const std::string before = file_of({s1, s2});
    for (const row& r : table) {
        SCOPED_TRACE(r.name);
        // The lists and settings of the previous round would otherwise carry over. The reset also
        // drops the unit and the file path, so both are set again before the window opens.
        qv::reset_settings();
        qv::settings().pref_unit = "cm";
        qv::settings().defaults_file = path();
        qv::defaults_window* w = open(before);
        if (r.edit) {
            rec.answers = {true};
            // The window opens on its first row, so this removes S1 and uses up the Yes above. The
            // recorded questions are then cleared, leaving only what closing asks.
            w->del_button()->click(); // deletes S1
        }
        rec.questions.clear();
        rec.question_contexts.clear();
        rec.answers = {r.answer};
        EXPECT_EQ(close(w), r.closes);
        EXPECT_EQ(rec.questions, r.edit ? texts{"Quit without saving changes ?"} : texts{});
        for (const qv::dialog_context& context : rec.question_contexts) // over this window, whoever closes it
            EXPECT_EQ(context.owner, static_cast<QWidget*>(w));
        EXPECT_EQ(qv::settings().open_tools, r.closes ? texts{} : texts{"defaults"});
        EXPECT_EQ(qvtest::read_file(path()), before); // byte-identical
        EXPECT_EQ(qv::settings().pref_unit, "cm");
        if (r.edit) { // unsaved edits stay in the shared lists for the imposition tools
            EXPECT_EQ(qv::settings().sheet_preset_names, texts{"S2"});
        }
        // The window that was kept open still has its edits, so it is closed here with a Yes;
        // otherwise it would stay open into the next round and remain listed among the open tools.
        if (!r.closes) {
            rec.answers = {true};
            EXPECT_TRUE(close(w));
        }
    }
}

namespace {

// Makes the second write of a save fail after part of its bytes went out, or the rename.
class failing_save final : public qv::file_writing {
public:
    // Installs itself as the program's file writer and remembers the one before it, which the
    // destructor puts back. The fault therefore lasts exactly as long as the object, and the tests
    // limit it to a single click with a block.
    explicit failing_save(bool at_rename) : at_rename_(at_rename), previous_(qv::set_file_writing(this)) {}
    ~failing_save() override { qv::set_file_writing(previous_); }
    int write(std::FILE* file, const std::string& bytes) override
    {
        // In rename mode the count is not even advanced and every write goes through. Otherwise
        // the first write succeeds and the second puts out seven bytes and then reports an error,
        // so a save must make at least two writes to meet the fault.
        if (!at_rename_ && ++writes_ == 2) {
            file_writing::write(file, bytes.substr(0, 7));
            return 5; // EIO
        }
        return file_writing::write(file, bytes);
    }
    int rename(const std::string& from, const std::string& to) override
    {
        // Returns the error without moving anything, so the newly written file is complete but
        // does not take the place of the old one.
        return at_rename_ ? 16 : file_writing::rename(from, to); // EBUSY
    }

private:
    bool at_rename_;
    int writes_ = 0;
    qv::file_writing* previous_;
};

} // namespace

TEST_F(DefaultsWindow, ASaveThatFailsPartWayKeepsThePreviousFile)
{
    const std::string before = file_of({s1, s2, p1});
    qv::defaults_window* w = open(before);
    rec.answers = {true};
    w->del_button()->click();
    {
        failing_save failing(false);
        w->save_button()->click();
    }
    EXPECT_EQ(rec.messages, texts{"Unable to save " + path() + "\nI/O Error Code : 5"});
    // The old bytes are intact although part of the new ones went out, because a save writes to
    // another file and replaces this one by renaming only at the end.
    EXPECT_EQ(qvtest::read_file(path()), before);
    EXPECT_TRUE(w->save_button()->isEnabled()); // still unsaved

    // Clear Defaults that cannot replace the file keeps the file, the lists and the rows.
    {
        failing_save failing(true);
        rec.answers = {true};
        w->clear_button()->click();
    }
    // The messages add up over both failures, so the second entry is the one from Clear.
    EXPECT_EQ(rec.messages.size(), 2u);
    EXPECT_EQ(rec.messages[1], "Unable to save " + path() + "\nI/O Error Code : 16");
    EXPECT_EQ(qvtest::read_file(path()), before);
    // S1 is missing because of the earlier delete, which is still unsaved. Clear must empty the
    // lists only after the file has been replaced, so a failed rename leaves S2 and P1 in place.
    EXPECT_EQ(rows(w), (texts{"S2", "P1"}));
    EXPECT_EQ(qv::settings().plate_preset_names, texts{"P1"});

    EXPECT_EQ(qvtest::folder_names(dir.path()), texts{"defaults.txt"}); // no temporary file left behind

    // Saved again without the fault, the edits reach the file.
    w->save_button()->click();
    EXPECT_FALSE(w->save_button()->isEnabled());
    // S1 is gone from the file and the other two records are unchanged, so neither failure cost
    // the pending delete or damaged what was kept.
    EXPECT_EQ(qvtest::read_file(path()), file_of({s2, p1}));
}
