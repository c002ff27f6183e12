// Every imposition engine, over generated settings: a run that writes places
// every copy inside its sheet's media box, no copy over another (bleed
// aside), and every page as often as it should; a run that refuses writes
// nothing and says why. What an output places is read back from its bytes.
#include <filesystem>
#include <map>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "pdf/imposition/placed_copies.h"
#include "pdf/output.h"
#include "pdf/settings.h"
#include "pdf/toolkit.h"
#include "support/pdf_builder.h"
#include "support/recording_dialogs.h"
#include "support/shown_copies.h"
#include "tools/idcards/idcard_writer.h"
#include "tools/multiup/ups_writer.h"

namespace {

using namespace qvtest;

enum class engine { cards_grid, cards_manual, cards_cut_stack, cards_duplex, cards_earlier,
                    step_repeat, mixed, mixed_back, tumble, turn };

struct engine_case {
    const char* what;
    engine kind;
};
void PrintTo(const engine_case& c, std::ostream* out) { *out << c.what; }

// What one seed chose, in millimetres; converted to the run's unit as typed text.
struct generated {
    std::string unit;
    double sheet_w, sheet_h, print_w, print_h;
    double gutter_x, gutter_y, bleed;
    std::optional<double> left, top;
    int columns, rows; // 0: not typed
    bool rotate, cut_marks;
    std::vector<std::string> boxes; // the input's media boxes, points
    std::string manual;
};

double pick(std::mt19937& r, std::initializer_list<double> values)
{
    const auto k = std::uniform_int_distribution<std::size_t>(0, values.size() - 1)(r);
    return *(values.begin() + k);
}

double uniform(std::mt19937& r, double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(r); }

bool chance(std::mt19937& r, double p) { return std::bernoulli_distribution(p)(r); }

std::string box_text(double w_mm, double h_mm)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.precision(6);
    out << "0 0 " << w_mm * 72 / 25.4 << " " << h_mm * 72 / 25.4;
    return out.str();
}

generated generate(unsigned seed, bool one_size, bool pairs)
{
    std::mt19937 r(seed);
    generated g;
    g.unit = pick(r, {0, 1, 2}) == 0 ? "mm" : (chance(r, 0.5) ? "in" : "cm");
    g.sheet_w = chance(r, 0.04) ? 0 : pick(r, {150, 200, 320, 320, 450, uniform(r, 60, 700)});
    g.sheet_h = chance(r, 0.04) ? 0 : pick(r, {210, 320, 475, 475, 640, uniform(r, 60, 700)});
    // Mostly a print area inside the sheet; sometimes one larger than it.
    const bool larger = chance(r, 0.1);
    g.print_w = larger ? g.sheet_w + uniform(r, 1, 150) : std::max(0.0, g.sheet_w - pick(r, {0, 5, uniform(r, 0, 40)}));
    g.print_h = larger ? g.sheet_h + uniform(r, 1, 150) : std::max(0.0, g.sheet_h - pick(r, {0, 25, uniform(r, 0, 40)}));
    g.gutter_x = pick(r, {0, 0, 3, uniform(r, 0, 12), -2});
    g.gutter_y = pick(r, {0, 0, 5, uniform(r, 0, 12)});
    g.bleed = pick(r, {0, 0, 1.5, 3});
    if (chance(r, 0.3))
        g.left = pick(r, {0, 5, uniform(r, 0, 60)});
    if (chance(r, 0.3))
        g.top = pick(r, {0, 10, uniform(r, 0, 60)});
    g.columns = chance(r, 0.3) ? static_cast<int>(pick(r, {1, 2, 3, 5, 8})) : 0;
    g.rows = chance(r, 0.3) ? static_cast<int>(pick(r, {1, 2, 4, 8, 12})) : 0;
    g.rotate = chance(r, 0.6);
    g.cut_marks = chance(r, 0.7);
    // Pages of one size, or two sizes in both orientations.
    const double w = pick(r, {85.6, 100, 70, 210, uniform(r, 15, 150), uniform(r, 15, 150), 500, 460});
    const double h = pick(r, {54, 70, 100, 297, uniform(r, 15, 150), uniform(r, 15, 150), 500, 100});
    const int pages = pairs ? static_cast<int>(pick(r, {2, 4, 6})) : static_cast<int>(pick(r, {1, 2, 3, 5, 16}));
    const int kind = one_size ? 0 : static_cast<int>(pick(r, {0, 0, 1, 2}));
    const double w2 = kind == 1 ? h : uniform(r, 15, 150);
    const double h2 = kind == 1 ? w : uniform(r, 15, 150);
    for (int i = 0; i < pages; ++i)
        g.boxes.push_back(kind != 0 && i >= pages / 2 ? box_text(w2, h2) : box_text(w, h));
    g.manual = std::string(chance(r, 0.5) ? "C" : "R") + " P" + std::to_string(static_cast<int>(pick(r, {0, 1, 2, 3}))) +
               " L" + std::to_string(static_cast<int>(pick(r, {1, 2, 4}))) +
               (chance(r, 0.5) ? " P" + std::to_string(static_cast<int>(pick(r, {1, 2, 6}))) : "");
    return g;
}

std::string in_unit(double mm, const std::string& unit)
{
    const double v = unit == "mm" ? mm : unit == "cm" ? mm / 10 : mm / 25.4;
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.setf(std::ios::fixed);
    out.precision(unit == "in" ? 4 : 2);
    out << v;
    return out.str();
}

double bleed_points(const generated& g)
{
    const double v = qv::number_value(in_unit(g.bleed, g.unit));
    return g.unit == "mm" ? v * 72 / 25.4 : g.unit == "cm" ? v * 72 / 2.54 : v * 72;
}

std::string count_text(int n) { return n > 0 ? std::to_string(n) : std::string(); }

// What happened to one run: the output's bytes, or "" for none, and whether
// a message was given.
struct run_result {
    std::string bytes;
    bool told = false;
    bool exact_once = false; // every page is placed exactly once
};

// The fields both windows share, as a user would type them.
template <class Settings>
void fill_fields(Settings& s, const generated& g)
{
    s.unit = g.unit;
    s.sh_wd = in_unit(g.sheet_w, g.unit);
    s.sh_ht = in_unit(g.sheet_h, g.unit);
    s.prt_wd = in_unit(g.print_w, g.unit);
    s.prt_ht = in_unit(g.print_h, g.unit);
    s.xg = in_unit(g.gutter_x, g.unit);
    s.yg = in_unit(g.gutter_y, g.unit);
    s.bleed = in_unit(g.bleed, g.unit);
    s.left_margin = g.left ? in_unit(*g.left, g.unit) : "";
    s.top_margin = g.top ? in_unit(*g.top, g.unit) : "";
    s.columns = count_text(g.columns);
    s.rows = count_text(g.rows);
    s.auto_rotate = g.rotate;
    s.cut_marks = g.cut_marks;
}

run_result run_cards(engine kind, const generated& g, const std::string& input)
{
    qv::settings().supported_filters = {"FlateDecode", "ASCIIHexDecode", "ASCII85Decode", "LZWDecode"};
    qv::idcards::idcard_settings s;
    fill_fields(s, g);
    s.side_lay = false;
    s.duplex = kind == engine::cards_duplex;
    s.cut_stack = kind == engine::cards_cut_stack;
    if (kind == engine::cards_manual)
        s.layout = g.manual;
    if (kind == engine::cards_earlier)
        s.plate_names = "";
    recording_dialogs dialogs;
    dialogs.answers.assign(4, true); // blanks are added
    const std::string out = qv::output_path(input, qv::single_suffix);
    std::filesystem::remove(out);
    qv::idcards::idcard_writer writer(s);
    qv::output_run run({input});
    run_result result;
    result.exact_once = true;
    if (writer.read_input(input) && writer.analyze() && !writer.state.diff_size) {
        if (kind == engine::cards_earlier)
            writer.write_pdf_old(run);
        else
            writer.write_pdf(run);
    }
    result.told = !dialogs.messages.empty() || (kind == engine::cards_earlier && !writer.mess.empty());
    if (std::filesystem::exists(out))
        result.bytes = read_file(out);
    return result;
}

run_result run_ups(engine kind, const generated& g, const std::string& input)
{
    qv::multiup::ups_settings s = qv::multiup::default_ups_settings();
    fill_fields(s, g);
    s.mixed = kind == engine::mixed || kind == engine::mixed_back;
    s.back_side = s.back_side_enabled = kind == engine::mixed_back;
    s.tumble = kind == engine::tumble;
    s.turn = kind == engine::turn;
    s.fill_blanks = true;
    recording_dialogs dialogs;
    const std::string out = qv::output_path(input, s.back_side ? qv::back_ups_suffix : qv::ups_suffix);
    std::filesystem::remove(out);
    qv::multiup::ups_writer writer(s);
    writer.date_text = [] { return std::string("05-03-2026"); };
    qv::output_run run({input});
    if (writer.read_input(input) && writer.analyze())
        writer.write_pdf(run);
    run_result result;
    result.told = !dialogs.messages.empty();
    result.exact_once = kind == engine::tumble || kind == engine::turn;
    if (std::filesystem::exists(out))
        result.bytes = read_file(out);
    return result;
}

bool is_cards(engine e) { return e <= engine::cards_earlier; }

// "" when the run kept the rule, else what broke it; `written` tells
// whether the run wrote.
std::string judge(engine kind, unsigned seed, const temp_dir& dir, bool& written)
{
    const bool pairs = kind == engine::tumble || kind == engine::turn;
    const generated g = generate(seed, is_cards(kind), pairs);
    const std::string input = dir.file("in.pdf");
    pdf_builder::boxes(g.boxes).write(input);
    const run_result r = is_cards(kind) ? run_cards(kind, g, input) : run_ups(kind, g, input);
    written = !r.bytes.empty();
    if (r.bytes.empty())
        return r.told ? "" : "refused without a message";
    const std::vector<shown_sheet> sheets = shown_sheets(r.bytes);
    if (sheets.empty())
        return "an output without sheets";
    // Card sizes are kept to two decimals of the unit: neighbours touching
    // without a gutter may share up to half a hundredth of it.
    const double overlap = qv::overlap_allowance(g.unit);
    if (const std::string fault = shown_copies_fault(sheets, bleed_points(g), overlap); !fault.empty())
        return fault;
    std::map<long, long> times;
    for (const shown_sheet& sheet : sheets)
        for (const shown_copy& c : sheet.copies)
            ++times[c.form];
    for (std::size_t i = 0; i < g.boxes.size(); ++i) {
        const long placed = times[3 + 2 * static_cast<long>(i)];
        if (placed == 0 || (r.exact_once && placed != 1))
            return "page " + std::to_string(i + 1) + " placed " + std::to_string(placed) + " times";
    }
    return "";
}

class PlacedCopies : public testing::TestWithParam<engine_case> {};

// 250 seeds an engine, ten engines.
constexpr unsigned seeds = 250;

TEST_P(PlacedCopies, EveryWrittenCopyStandsOnItsSheetInItsOwnCellAndEveryRefusalIsTold)
{
    temp_dir dir;
    std::string failures;
    int failed = 0;
    unsigned written = 0;
    for (unsigned seed = 1; seed <= seeds; ++seed) {
        bool wrote = false;
        const std::string fault = judge(GetParam().kind, seed, dir, wrote);
        written += wrote ? 1 : 0;
        if (fault.empty())
            continue;
        if (++failed <= 12)
            failures += "\n  seed " + std::to_string(seed) + ": " + fault;
    }
    EXPECT_EQ(failed, 0) << failures;
    // The settings are generated to write often as well as to be refused.
    EXPECT_GE(written, seeds / 8);
    EXPECT_LE(written, seeds - seeds / 10);
}

const engine_case engine_cases[] = {
    {"ID cards, grid", engine::cards_grid},
    {"ID cards, manual layout", engine::cards_manual},
    {"ID cards, cut and stack", engine::cards_cut_stack},
    {"ID cards, duplex", engine::cards_duplex},
    {"ID cards, earlier writer", engine::cards_earlier},
    {"multiple up, step and repeat", engine::step_repeat},
    {"multiple up, mixed strips", engine::mixed},
    {"multiple up, mixed with back sides", engine::mixed_back},
    {"multiple up, work and tumble", engine::tumble},
    {"multiple up, work and turn", engine::turn},
};
INSTANTIATE_TEST_SUITE_P(Engines, PlacedCopies, testing::ValuesIn(engine_cases));

// Layouts that were reported as created with cards off the sheet, over each
// other, or without a copy: each is now refused with a message naming the
// input, or written with every copy on its sheet.
struct layout_case {
    const char* what;
    engine kind;
    generated g;
    bool written;
};
void PrintTo(const layout_case& c, std::ostream* out) { *out << c.what; }

generated layout(double sheet_w, double sheet_h, double print_w, double print_h, std::vector<std::string> boxes)
{
    generated g{"mm", sheet_w, sheet_h, print_w, print_h, 0, 0, 0, {}, {}, 0, 0, true, true, std::move(boxes), ""};
    return g;
}

generated cards_two_columns_turned()
{
    generated g = layout(320, 475, 315, 450, std::vector<std::string>(16, "0 0 242.65 153.07"));
    g.columns = 2;
    return g;
}

generated turned_pages_later(bool auto_rotate)
{
    generated g = layout(320, 475, 315, 450,
                         {box_text(100, 70), box_text(100, 70), box_text(70, 100), box_text(70, 100)});
    g.rotate = auto_rotate;
    return g;
}

generated mixed_print(double w, double h)
{
    generated g = layout(320, 475, w, h, {box_text(80, 55)});
    g.rotate = false;
    return g;
}

class PlacedCopiesLayouts : public testing::TestWithParam<layout_case> {};

TEST_P(PlacedCopiesLayouts, AreRefusedWithAMessageOrWrittenWithEveryCopyOnItsSheet)
{
    const layout_case& c = GetParam();
    temp_dir dir;
    const std::string input = dir.file("job.pdf");
    pdf_builder::boxes(c.g.boxes).write(input);
    recording_dialogs outer; // the messages of the run land in the run's own recorder
    const run_result r = is_cards(c.kind) ? run_cards(c.kind, c.g, input) : run_ups(c.kind, c.g, input);
    ASSERT_EQ(!r.bytes.empty(), c.written);
    if (!c.written) {
        EXPECT_TRUE(r.told);
        return;
    }
    const std::vector<shown_sheet> sheets = shown_sheets(r.bytes);
    ASSERT_FALSE(sheets.empty());
    EXPECT_EQ(shown_copies_fault(sheets, 0), "");
}

const layout_case layout_cases[] = {
    {"16 ID cards, two columns typed with Rotate: five turned rows on the sheet", engine::cards_grid,
     cards_two_columns_turned(), true},
    {"the same with the earlier writer", engine::cards_earlier, cards_two_columns_turned(), true},
    // Blank places above the turned pages leave them room on this sheet.
    {"work and tumble, pages 3-4 turned after 1-2", engine::tumble, turned_pages_later(false), true},
    {"work and turn, pages 3-4 turned after 1-2", engine::turn, turned_pages_later(true), false},
    {"multiple up, sheet 200 wide for a print area 315 wide", engine::step_repeat,
     layout(200, 475, 315, 450, {box_text(100, 70)}), false},
    {"ID cards, sheet 0 wide", engine::cards_grid, layout(0, 475, 315, 450, {"0 0 242.65 153.07"}), false},
    {"multiple up, sheet 0 wide", engine::step_repeat, layout(0, 475, 315, 450, {box_text(100, 70)}), false},
    {"multiple up, a 500 x 500 page", engine::step_repeat, layout(320, 475, 315, 450, {box_text(500, 500)}),
     false},
    {"multiple up, a 460 x 100 page on a 315 x 450 print area", engine::step_repeat,
     layout(320, 475, 315, 450, {box_text(460, 100)}), false},
    {"mixed layout, print area 1 x 1", engine::mixed, mixed_print(1, 1), false},
    {"mixed layout with back sides, print area 1 x 1", engine::mixed_back, mixed_print(1, 1), false},
};
INSTANTIATE_TEST_SUITE_P(Reproduced, PlacedCopiesLayouts, testing::ValuesIn(layout_cases));

} // namespace
