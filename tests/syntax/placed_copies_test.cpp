// Every imposition engine, over generated settings, against a layout worked
// out here from the settings alone (placed_copies_model): where the model's
// copies fit, the run must write exactly them (each page at its place, with
// its turn, backs behind their fronts, the cut marks round them); where they
// do not, it must refuse with a message and write nothing. What an output
// places is read back from its content streams, which form a drawn name
// shows from the sheet's resources, and which page a copy shows from its
// form's content.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "pdf/imposition/placed_copies.h"
#include "pdf/output.h"
#include "pdf/settings.h"
#include "pdf/toolkit.h"
#include "support/content_check.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"
#include "support/recording_dialogs.h"
#include "support/shown_copies.h"
#include "syntax/placed_copies_model.h"
#include "tools/idcards/idcard_writer.h"
#include "tools/multiup/ups_writer.h"

namespace {

using namespace qvtest;

struct engine_case {
    const char* what;
    engine kind;
};
void PrintTo(const engine_case& c, std::ostream* out) { *out << c.what; }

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

bool pairs_of(engine kind) { return kind == engine::tumble || kind == engine::turn; }

generated generate(unsigned seed, engine kind)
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
    // Pages of one size (ID cards), or of two sizes: the later pages turned,
    // or of another size, so that later sheets are laid out for their own.
    const double w = pick(r, {85.6, 100, 70, 210, uniform(r, 15, 150), uniform(r, 15, 150), 500, 460});
    const double h = pick(r, {54, 70, 100, 297, uniform(r, 15, 150), uniform(r, 15, 150), 500, 100});
    const bool pairs = pairs_of(kind);
    const int pages = static_cast<int>(pairs ? pick(r, {2, 4, 6, 8, 12, 16}) : pick(r, {1, 2, 3, 5, 16}));
    const int mix = is_cards(kind) ? 0 : static_cast<int>(pick(r, {0, 0, 1, 1, 2}));
    const double w2 = mix == 1 ? h : uniform(r, 15, 150);
    const double h2 = mix == 1 ? w : uniform(r, 15, 150);
    // Turned sheets change size at a pair; the others at any page.
    int from = pages / 2;
    if (pairs && mix != 0)
        from = 2 * static_cast<int>(pick(r, {1, 2, 3, 4})) % pages;
    for (int i = 0; i < pages; ++i)
        g.boxes.push_back(mix != 0 && from > 0 && i >= from ? box_text(w2, h2) : box_text(w, h));
    g.manual = std::string(chance(r, 0.5) ? "C" : "R") + " P" + std::to_string(static_cast<int>(pick(r, {0, 1, 2, 3}))) +
               " L" + std::to_string(static_cast<int>(pick(r, {1, 2, 4}))) +
               (chance(r, 0.5) ? " P" + std::to_string(static_cast<int>(pick(r, {1, 2, 6}))) : "");
    g.vertical = chance(r, 0.5);
    if (chance(r, 0.4))
        g.centre_margin = pick(r, {0, 5, 12});
    if (kind == engine::step_repeat) {
        g.head = chance(r, 0.3);
        g.front_back = chance(r, 0.3);
    }
    g.orientation = pairs && chance(r, 0.3);
    return g;
}

std::string count_text(int n) { return n > 0 ? std::to_string(n) : std::string(); }

// What happened to one run: the output's bytes, or "" for none, and whether
// a message was given.
struct run_result {
    std::string path;
    std::string bytes;
    bool told = false;
    std::string message; // the first message shown, or the earlier writer's
    std::vector<std::string> questions;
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
    qv::settings().supported_filters = qv::start_filters;
    qv::idcards::idcard_settings s;
    fill_fields(s, g);
    s.side_lay = false;
    s.duplex = is_duplex(kind);
    s.cut_stack = kind == engine::cards_cut_stack || is_duplex(kind);
    s.hor_ver = g.vertical ? qv::idcards::text_direction::vertical : qv::idcards::text_direction::horizontal;
    if (is_manual(kind))
        s.layout = g.manual;
    s.auto_size = g.auto_size;
    // The earlier layout tests a plate for any popup text but an empty one.
    if (is_earlier(kind))
        s.plate_names = "";
    recording_dialogs dialogs;
    dialogs.answers.assign(4, true); // blanks are added
    run_result result;
    result.path = qv::output_path(input, qv::single_suffix);
    std::filesystem::remove(result.path);
    qv::idcards::idcard_writer writer(s);
    qv::output_run run({input});
    if (writer.read_input(input) && writer.analyze() && !writer.state.diff_size) {
        if (is_earlier(kind))
            writer.write_pdf_old(run);
        else
            writer.write_pdf(run);
    }
    result.told = !dialogs.messages.empty() || (is_earlier(kind) && !writer.mess.empty());
    result.questions = dialogs.questions;
    result.message = dialogs.messages.empty() ? writer.mess : dialogs.messages.front();
    if (std::filesystem::exists(result.path))
        result.bytes = read_file(result.path);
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
    s.head = g.head;
    s.front_back = g.front_back;
    s.orientation = g.orientation;
    s.c_margin = g.centre_margin ? in_unit(*g.centre_margin, g.unit) : "";
    recording_dialogs dialogs;
    run_result result;
    result.path = qv::output_path(input, s.back_side ? qv::back_ups_suffix : qv::ups_suffix);
    std::filesystem::remove(result.path);
    qv::multiup::ups_writer writer(s);
    writer.date_text = [] { return std::string("05-03-2026"); };
    qv::output_run run({input});
    if (writer.read_input(input) && writer.analyze())
        writer.write_pdf(run);
    result.told = !dialogs.messages.empty();
    if (result.told)
        result.message = dialogs.messages.front();
    if (std::filesystem::exists(result.path))
        result.bytes = read_file(result.path);
    return result;
}

run_result run_engine(engine kind, const generated& g, const std::string& input)
{
    return is_cards(kind) ? run_cards(kind, g, input) : run_ups(kind, g, input);
}

std::string box_text(double l, double b, double r, double t)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << "[" << l << " " << b << " " << r << " " << t << "]";
    return out.str();
}

// Points a drawn copy may lie from where the model puts it: positions are
// written to two decimals and summed along a row.
constexpr double position_tolerance = 0.1;

std::string line_text(double x1, double y1, double x2, double y2)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << "(" << x1 << " " << y1 << ")-(" << x2 << " " << y2 << ")";
    return out.str();
}

// Points a drawn cut mark may lie from the model's: its cell's size is kept
// to two decimals of the unit, its ends to two decimals of a point.
double mark_tolerance(const std::string& unit)
{
    return 0.1 + (unit == "in" ? 0.36 : unit == "cm" ? 0.142 : 0.0142);
}

// "" when the sheet draws the model's cut marks (and no other line, where
// the model places them all), else the first difference. The sheets draw no
// other lines: no mark option that draws one is set.
std::string compare_marks(const model_sheet& m, const shown_sheet& w, double tolerance)
{
    std::vector<bool> used(w.lines.size(), false);
    const auto near = [tolerance](double a, double b) { return std::abs(a - b) <= tolerance; };
    for (const model_mark& mark : m.marks) {
        std::size_t found = w.lines.size();
        for (std::size_t i = 0; i < w.lines.size() && found == w.lines.size(); ++i) {
            const shown_line& l = w.lines[i];
            if (!used[i] && ((near(l.x1, mark.x1) && near(l.y1, mark.y1) && near(l.x2, mark.x2) && near(l.y2, mark.y2)) ||
                             (near(l.x1, mark.x2) && near(l.y1, mark.y2) && near(l.x2, mark.x1) && near(l.y2, mark.y1))))
                found = i;
        }
        if (found == w.lines.size())
            return "cut mark " + line_text(mark.x1, mark.y1, mark.x2, mark.y2) + " not drawn (" +
                   std::to_string(w.lines.size()) + " lines drawn, " + std::to_string(m.marks.size()) + " expected)";
        used[found] = true;
    }
    if (m.marks_complete)
        for (std::size_t i = 0; i < w.lines.size(); ++i)
            if (!used[i])
                return "line " + line_text(w.lines[i].x1, w.lines[i].y1, w.lines[i].x2, w.lines[i].y2) +
                       " drawn where the model places no cut mark";
    return {};
}

// "" when the sheets show exactly the model's copies and cut marks, else the
// first difference.
std::string compare(const std::vector<model_sheet>& model, const std::vector<shown_sheet>& shown,
                    double mark_tolerance)
{
    if (model.size() != shown.size())
        return std::to_string(shown.size()) + " sheets written, " + std::to_string(model.size()) + " expected";
    for (std::size_t s = 0; s < model.size(); ++s) {
        const std::string where = "sheet " + std::to_string(s + 1) + ": ";
        const model_sheet& m = model[s];
        const shown_sheet& w = shown[s];
        if (std::abs(w.x1) > 0.01 || std::abs(w.y1) > 0.01 || std::abs(w.x2 - m.width) > 0.02 ||
            std::abs(w.y2 - m.height) > 0.02)
            return where + "media box " + box_text(w.x1, w.y1, w.x2, w.y2) + ", expected " +
                   box_text(0, 0, m.width, m.height);
        if (m.copies.size() != w.copies.size())
            return where + std::to_string(w.copies.size()) + " copies drawn, " + std::to_string(m.copies.size()) +
                   " expected";
        // The drawn copies of each page by left edge; each model copy takes one.
        std::map<int, std::multimap<double, const shown_copy*>> drawn;
        for (const shown_copy& c : w.copies)
            drawn[c.page].emplace(c.left, &c);
        for (const model_copy& c : m.copies) {
            auto& of_page = drawn[c.page];
            auto found = of_page.end();
            for (auto it = of_page.lower_bound(c.left - position_tolerance);
                 it != of_page.end() && it->first <= c.left + position_tolerance; ++it) {
                const shown_copy& d = *it->second;
                const auto near = [](double a, double b) { return std::abs(a - b) <= position_tolerance; };
                if (d.turn == c.turn && near(d.bottom, c.bottom) && near(d.right, c.right) && near(d.top, c.top)) {
                    found = it;
                    break;
                }
            }
            if (found == of_page.end()) {
                std::string near;
                for (const auto& [left, d] : of_page)
                    if (near.size() < 200)
                        near += " " + box_text(d->left, d->bottom, d->right, d->top) + " turned " +
                                std::to_string(d->turn);
                return where + "page " + std::to_string(c.page) + " expected at " +
                       box_text(c.left, c.bottom, c.right, c.top) + " turned " + std::to_string(c.turn) +
                       (near.empty() ? ", the page is not drawn" : "; drawn at" + near);
            }
            of_page.erase(found);
        }
        if (const std::string marks = compare_marks(m, w, mark_tolerance); !marks.empty())
            return where + marks;
    }
    return {};
}

// "" when the run did what the model expects; else what differs.
std::string judge(const generated& g, const run_result& r, const model_result& m)
{
    if (r.bytes.empty()) {
        if (!r.told)
            return "refused without a message";
        if (m.expect == verdict::fits)
            return "refused (\"" + r.message.substr(0, 160) + "\"), while every copy fits";
        return {};
    }
    if (m.expect == verdict::refused)
        return "written, while the model refuses: " + m.why;
    const std::vector<shown_sheet> sheets = shown_sheets(r.bytes);
    if (sheets.empty())
        return "an output without sheets";
    if (!m.sure) {
        // The model's counts may differ from the writer's by one: hold the
        // output to the rule alone.
        const double bleed = qv::number_value(in_unit(g.bleed, g.unit)) *
                             (g.unit == "mm" ? 72 / 25.4 : g.unit == "cm" ? 72 / 2.54 : 72);
        return shown_copies_fault(sheets, bleed, qv::overlap_allowance(g.unit) + 0.01);
    }
    return compare(m.sheets, sheets, mark_tolerance(g.unit));
}

class PlacedCopies : public testing::TestWithParam<engine_case> {};

// 150 seeds an engine, fourteen engines.
constexpr unsigned seeds = 150;

TEST_P(PlacedCopies, EveryRunDrawsTheCopiesTheLayoutRulesPlaceOrRefusesWhenTheyDoNotFit)
{
    temp_dir dir;
    const engine kind = GetParam().kind;
    std::string failures;
    int failed = 0;
    unsigned written = 0, refused = 0, unsure = 0, checked = 0;
    const std::string input = dir.file("in.pdf");
    for (unsigned seed = 1; seed <= seeds; ++seed) {
        const generated g = generate(seed, kind);
        pdf_builder::boxes(g.boxes).write(input);
        const model_result m = expected_layout(kind, g);
        const run_result r = run_engine(kind, g, input);
        written += r.bytes.empty() ? 0 : 1;
        refused += m.expect == verdict::refused ? 1 : 0;
        unsure += m.sure ? 0 : 1;
        // A sample of the outputs goes through qpdf.
        if (!r.bytes.empty() && seed % 25 == 0 && ++checked)
            EXPECT_QPDF_OK(r.path);
        const std::string fault = judge(g, r, m);
        if (fault.empty())
            continue;
        if (++failed <= 8)
            failures += "\n  seed " + std::to_string(seed) + ": " + fault;
    }
    EXPECT_EQ(failed, 0) << failures;
    // The settings are generated to write often as well as to be refused,
    // and the model is sure of nearly all of them.
    EXPECT_GE(written, seeds / 8);
    EXPECT_GE(refused, seeds / 10);
    EXPECT_LE(unsure, seeds / 5);
    RecordProperty("written", static_cast<int>(written));
    RecordProperty("unsure", static_cast<int>(unsure));
    if (std::getenv("QV_PLACED_FIGURES"))
        std::cerr << GetParam().what << ": " << written << " written, " << refused << " refused by the model, "
                  << unsure << " unsure, of " << seeds << "\n";
}

const engine_case engine_cases[] = {
    {"ID cards, grid", engine::cards_grid},
    {"ID cards, manual layout", engine::cards_manual},
    {"ID cards, cut and stack", engine::cards_cut_stack},
    {"ID cards, duplex grid", engine::cards_duplex},
    {"ID cards, duplex manual layout", engine::cards_duplex_manual},
    {"ID cards, earlier writers, grid", engine::earlier_grid},
    {"ID cards, earlier writers, manual layout", engine::earlier_manual},
    {"ID cards, earlier writers, duplex grid", engine::earlier_duplex},
    {"ID cards, earlier writers, duplex manual layout", engine::earlier_duplex_manual},
    {"multiple up, step and repeat", engine::step_repeat},
    {"multiple up, mixed strips", engine::mixed},
    {"multiple up, mixed with back sides", engine::mixed_back},
    {"multiple up, work and tumble", engine::tumble},
    {"multiple up, work and turn", engine::turn},
};
INSTANTIATE_TEST_SUITE_P(Engines, PlacedCopies, testing::ValuesIn(engine_cases));

// Layouts that were once written with copies off the sheet, over each other
// or without a copy, or refused where they fit: each is now refused with a
// message, or written with exactly the copies the model places.
struct layout_case {
    const char* what;
    engine kind;
    generated g;
    bool written;
};
void PrintTo(const layout_case& c, std::ostream* out) { *out << c.what; }

generated layout(double sheet_w, double sheet_h, double print_w, double print_h, std::vector<std::string> boxes)
{
    generated g{};
    g.unit = "mm";
    g.sheet_w = sheet_w;
    g.sheet_h = sheet_h;
    g.print_w = print_w;
    g.print_h = print_h;
    g.rotate = true;
    g.cut_marks = true;
    g.boxes = std::move(boxes);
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
    g.centre_margin = 0;
    return g;
}

generated mixed_print(double w, double h)
{
    generated g = layout(320, 475, w, h, {box_text(80, 55)});
    g.rotate = false;
    return g;
}

// Twelve pages (six cards, front and back) of 85.6 x 54 mm in "C L4 P2" on
// a 150 mm sheet, duplex with vertical text: the backs of the turned cards
// stand behind their fronts, half turned in their own slots.
generated manual_vertical_duplex()
{
    generated g = layout(150, 475, 150, 450, std::vector<std::string>(12, "0 0 242.65 153.07"));
    g.manual = "C L4 P2";
    g.vertical = true;
    return g;
}

class PlacedCopiesLayouts : public testing::TestWithParam<layout_case> {};

TEST_P(PlacedCopiesLayouts, AreRefusedWithAMessageOrWrittenWithTheModelsCopies)
{
    const layout_case& c = GetParam();
    temp_dir dir;
    const std::string input = dir.file("job.pdf");
    pdf_builder::boxes(c.g.boxes).write(input);
    recording_dialogs outer; // the messages of the run land in the run's own recorder
    const model_result m = expected_layout(c.kind, c.g);
    ASSERT_TRUE(m.sure);
    EXPECT_EQ(m.expect, c.written ? verdict::fits : verdict::refused) << m.why;
    const run_result r = run_engine(c.kind, c.g, input);
    ASSERT_EQ(!r.bytes.empty(), c.written);
    EXPECT_EQ(judge(c.g, r, m), "");
    if (c.written)
        EXPECT_QPDF_OK(r.path);
}

const layout_case layout_cases[] = {
    {"16 ID cards, two columns typed with Rotate: five turned rows on the sheet", engine::cards_grid,
     cards_two_columns_turned(), true},
    {"the same with the earlier writers", engine::earlier_grid, cards_two_columns_turned(), true},
    // Blank places above the turned pages leave them room on this sheet.
    {"work and tumble, pages 3-4 turned after 1-2", engine::tumble, turned_pages_later(false), true},
    {"work and turn, pages 3-4 turned after 1-2 in quarter-turned cells", engine::turn, turned_pages_later(true),
     false},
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
    {"earlier writers, C L4 P2, duplex, vertical text: backs behind their fronts", engine::earlier_duplex_manual,
     manual_vertical_duplex(), true},
    {"current writer, the same layout", engine::cards_duplex_manual, manual_vertical_duplex(), true},
};
INSTANTIATE_TEST_SUITE_P(Reproduced, PlacedCopiesLayouts, testing::ValuesIn(layout_cases));

// The read-back takes what a drawn name shows from the sheet's resources, as
// a viewer does: a sheet whose /XObject entries swap two pages' forms (each
// name still spelling its old number) shows those pages in each other's
// places, and the comparison with the model says so. Direct or indirect,
// own or inherited resources lead to the same forms.
TEST(PlacedCopiesReadBack, FollowsTheSheetsResourcesNotTheNamesSpelling)
{
    generated g = layout(320, 475, 315, 450, std::vector<std::string>(4, "0 0 242.65 153.07"));
    g.rotate = false;
    g.bleed = 3;
    temp_dir dir;
    const std::string input = dir.file("cards.pdf");
    pdf_builder::boxes(g.boxes).write(input);
    const model_result m = expected_layout(engine::cards_grid, g);
    ASSERT_EQ(m.expect, verdict::fits) << m.why;
    run_result r = run_engine(engine::cards_grid, g, input);
    ASSERT_FALSE(r.bytes.empty()) << r.message;
    ASSERT_EQ(judge(g, r, m), "");

    // The first sheet's resource list, "/P<a> <a> 0 R /P<b> <b> 0 R ...".
    const std::size_t list = r.bytes.find("/XObject <<");
    ASSERT_NE(list, std::string::npos);
    const std::size_t end = r.bytes.find(">>", list + 11);
    std::istringstream entries(r.bytes.substr(list + 11, end - list - 11));
    std::string name_a, name_b, g_a, g_b, r_a, r_b;
    long a = 0, b = 0;
    ASSERT_TRUE(entries >> name_a >> a >> g_a >> r_a >> name_b >> b >> g_b >> r_b);
    const std::string listed = name_a + " " + std::to_string(a) + " 0 R " + name_b + " " + std::to_string(b) + " 0 R";
    ASSERT_EQ(r.bytes.compare(list + 11, listed.size(), listed), 0) << r.bytes.substr(list, 80);

    run_result swapped = r;
    swapped.bytes.replace(list + 11, listed.size(),
                          name_a + " " + std::to_string(b) + " 0 R " + name_b + " " + std::to_string(a) + " 0 R");
    const std::string fault = judge(g, swapped, m);
    EXPECT_NE(fault.find("expected at"), std::string::npos) << fault;

    // The same list made an object of its own, and the resources one too,
    // or left to the page tree: nothing changes what the sheet shows.
    const std::string resources = "/Resources <<";
    const std::size_t at = r.bytes.find(resources);
    ASSERT_NE(at, std::string::npos);
    const std::size_t close = r.bytes.find(">>>>", at);
    const std::string xobjects = r.bytes.substr(list + 9, close + 2 - list - 9);
    const std::string own = r.bytes.substr(at + resources.size() - 2, close + 4 - at - resources.size() + 2);
    const auto appended = [&](std::string bytes, const std::string& objects) {
        return bytes.insert(bytes.rfind("trailer"), objects);
    };
    run_result indirect = r;
    indirect.bytes.replace(list + 9, xobjects.size(), "900001 0 R");
    indirect.bytes = appended(indirect.bytes, "900001 0 obj\r" + xobjects + "\rendobj\r");
    EXPECT_EQ(judge(g, indirect, m), "");
    run_result inherited = r;
    inherited.bytes.replace(at, resources.size() - 2 + own.size(), "");
    const std::size_t parent_at = r.bytes.rfind("/Parent ", at);
    ASSERT_NE(parent_at, std::string::npos);
    const std::string tree_object = written_object(r.bytes, qv::integer_value(r.bytes.substr(parent_at + 8)));
    const std::size_t tree = inherited.bytes.find(tree_object);
    ASSERT_FALSE(tree_object.empty());
    ASSERT_NE(tree, std::string::npos);
    inherited.bytes.insert(inherited.bytes.find("<<", tree) + 2, "/Resources 900002 0 R ");
    inherited.bytes = appended(inherited.bytes, "900002 0 obj\r" + own + "\rendobj\r");
    EXPECT_EQ(judge(g, inherited, m), "");
}

// Auto Sheet Size with Rotate: the sheet is sized for the turned cards, so
// the run writes them all on it; the only question is the blanks one that
// the card count itself calls for (ten cards on sides of nine).
struct auto_size_case {
    const char* what;
    engine kind;
    int cards;
    bool rotate;
};
void PrintTo(const auto_size_case& c, std::ostream* out) { *out << c.what; }

class AutoSheetSize : public testing::TestWithParam<auto_size_case> {};

TEST_P(AutoSheetSize, SizesTheSheetForTheCardsAsPlaced)
{
    const auto_size_case& c = GetParam();
    generated g = layout(100, 100, 100, 100, std::vector<std::string>(static_cast<std::size_t>(c.cards),
                                                                      "0 0 242.65 153.07"));
    g.auto_size = true;
    g.rotate = c.rotate;
    g.columns = 3;
    g.rows = 3;
    g.left = 6;
    g.top = 8;
    g.gutter_x = 4;
    g.gutter_y = 2;
    g.bleed = 1.5;
    temp_dir dir;
    const std::string input = dir.file("cards.pdf");
    pdf_builder::boxes(g.boxes).write(input);
    const model_result m = expected_layout(c.kind, g);
    ASSERT_TRUE(m.sure);
    ASSERT_EQ(m.expect, verdict::fits) << m.why;
    const run_result r = run_engine(c.kind, g, input);
    ASSERT_FALSE(r.bytes.empty()) << r.message;
    EXPECT_EQ(r.questions, c.cards % 9 == 0 ? std::vector<std::string>{}
                                            : std::vector<std::string>{"Add 8 blanks at end and proceed ?"});
    EXPECT_EQ(judge(g, r, m), "");
    // The written sheet is the size the turned grid needs: 3 columns of 54
    // wide cards, 3 rows of 85.6 high ones (upright: the other way round).
    const std::vector<shown_sheet> sheets = shown_sheets(r.bytes);
    ASSERT_FALSE(sheets.empty());
    const double across = c.rotate ? 54 : 85.6, up = c.rotate ? 85.6 : 54;
    const bool described_turned = is_earlier(c.kind) && c.rotate;
    const double w = (2 * 6 + 3 * across + 2 * 4) * 72 / 25.4, h = (2 * 8 + 3 * up + 2 * 2) * 72 / 25.4;
    EXPECT_NEAR(sheets[0].x2, described_turned ? h : w, 0.02);
    EXPECT_NEAR(sheets[0].y2, described_turned ? w : h, 0.02);
    EXPECT_EQ(shown_copies_fault(sheets, 1.5 * 72 / 25.4), "");
    EXPECT_QPDF_OK(r.path);
}

const auto_size_case auto_size_cases[] = {
    {"ten cards, Rotate", engine::cards_grid, 10, true},
    {"nine cards, Rotate", engine::cards_grid, 9, true},
    {"ten cards, upright", engine::cards_grid, 10, false},
    {"ten cards, Rotate, cut and stack", engine::cards_cut_stack, 10, true},
    {"eighteen cards, Rotate, duplex", engine::cards_duplex, 18, true},
    {"ten cards, Rotate, earlier writers", engine::earlier_grid, 10, true},
};
INSTANTIATE_TEST_SUITE_P(IdCards, AutoSheetSize, testing::ValuesIn(auto_size_cases));

// Work-and-tumble and work-and-turn documents whose pages turn after the
// first sheet: every sheet is laid out for its own first page, its copies
// at the places the model gives them.
struct turned_case {
    const char* what;
    engine kind;
    std::vector<std::pair<double, double>> runs_of_pages; // pages of w x h mm, in order, 2 each
    std::vector<int> counts;                              // how many pages of each
    double sheet_w, sheet_h, print_w, print_h;
};
void PrintTo(const turned_case& c, std::ostream* out) { *out << c.what; }

class TurnedSheets : public testing::TestWithParam<turned_case> {};

TEST_P(TurnedSheets, EverySheetIsLaidOutForItsOwnPages)
{
    const turned_case& c = GetParam();
    std::vector<std::string> boxes;
    for (std::size_t k = 0; k < c.counts.size(); ++k)
        for (int i = 0; i < c.counts[k]; ++i)
            boxes.push_back(box_text(c.runs_of_pages[k].first, c.runs_of_pages[k].second));
    generated g = layout(c.sheet_w, c.sheet_h, c.print_w, c.print_h, boxes);
    g.centre_margin = 0;
    temp_dir dir;
    const std::string input = dir.file("pairs.pdf");
    pdf_builder::boxes(g.boxes).write(input);
    const model_result m = expected_layout(c.kind, g);
    ASSERT_TRUE(m.sure);
    ASSERT_EQ(m.expect, verdict::fits) << m.why;
    ASSERT_GE(m.sheets.size(), 2u);
    const run_result r = run_engine(c.kind, g, input);
    ASSERT_FALSE(r.bytes.empty()) << "refused where every sheet fits its own pages";
    EXPECT_EQ(judge(g, r, m), "");
    EXPECT_QPDF_OK(r.path);
}

const turned_case turned_cases[] = {
    // 150 x 100 pages fill 2 x 4 cells of a 440 print area, turned ones 4 x 2.
    {"work and tumble, the second sheet's pages turned", engine::tumble, {{150, 100}, {100, 150}}, {8, 8},
     450, 450, 440, 440},
    {"work and turn, the second sheet's pages turned", engine::turn, {{150, 100}, {100, 150}}, {8, 8},
     450, 450, 440, 440},
    {"work and tumble, turned, upright, turned", engine::tumble, {{100, 150}, {150, 100}, {100, 150}}, {8, 8, 8},
     450, 450, 440, 440},
    {"work and turn, upright, turned, upright", engine::turn, {{150, 100}, {100, 150}, {150, 100}}, {8, 8, 8},
     450, 450, 440, 440},
    // Work and turn quarter-turns the cells where that holds more: A4
    // portrait pages in 2 x 2 turned cells, then landscape ones upright.
    {"work and turn, quarter-turned cells, then upright ones", engine::turn, {{210, 297}, {297, 210}}, {4, 4},
     650, 460, 640, 450},
    {"work and turn, upright cells, then quarter-turned ones", engine::turn, {{297, 210}, {210, 297}}, {4, 4},
     650, 460, 640, 450},
    // The last sheet holds one pair of turned pages, fewer places than the first.
    {"work and tumble, a last sheet of one turned pair", engine::tumble, {{150, 100}, {100, 150}}, {8, 2},
     450, 450, 440, 440},
    {"work and turn, a last sheet of one turned pair", engine::turn, {{150, 100}, {100, 150}}, {8, 2},
     450, 450, 440, 440},
    // The last sheet's larger pages leave room for 2 x 2 places, enough for its pair.
    {"work and tumble, a last sheet of one larger pair", engine::tumble, {{150, 100}, {200, 150}}, {8, 2},
     450, 450, 440, 440},
    {"work and turn, a last sheet of one larger pair", engine::turn, {{150, 100}, {150, 200}}, {8, 2},
     450, 450, 440, 440},
};
INSTANTIATE_TEST_SUITE_P(LaterPagesTurn, TurnedSheets, testing::ValuesIn(turned_cases));

} // namespace
