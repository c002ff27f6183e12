#pragma once
// The multiple-up output writer: for one input, the output beside it with the
// input's objects (every page as a page form), the mark font, the page tree
// of the sheets and one sheet writer per printing method (step and repeat
// with mixed strips and head-to-head rows, back sides of mixed layouts, work
// and tumble, work and turn), then the table and trailer. No widget here:
// captions and progress go through reader_progress, messages through
// qv::show_message, and the settings come from an ups_settings record that
// the writers change where a grid choice unticks a method.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "pdf/imposition/placed_copies.h"
#include "pdf/imposition/sheet_grid.h"
#include "pdf/imposition/sheet_marks.h"
#include "pdf/imposition/turned_sheet.h"
#include "pdf/output.h"
#include "pdf/text_utils.h"
#include "pdf/writer.h"
#include "tools/multiup/ups_settings.h"

namespace qv::multiup {

// What became of one input.
enum class write_result {
    written, // the output is in place
    refused, // the input was refused with a message before anything was written: go on
    stopped, // the run ends here (the sheet is too small for the page, or the output failed)
};

// The numbers of the record's length and count texts, read as the writers
// read them (a text without a number is 0), lengths in the record's unit.
struct ups_numbers {
    double osx = 0, osy = 0;       // sheet
    double opx = 0, opy = 0;       // print area
    double ogx = 0, ogy = 0;       // gutters
    double bleed = 0;              // trim lines lie this far inside a copy
    double bleed_length = 0;       // cut-mark length
    double bleed_offset = 0;       // cut-mark distance from a copy's edge
    double allowance = 0;          // mark room at each edge: offset + length with cut marks, else 0
    std::optional<double> left_margin, top_margin, c_margin; // empty text: none
    double columns = 0, rows = 0;  // requested counts; 0 asks for as many as fit
};
ups_numbers read_numbers(const ups_settings& settings);

// The mark library's settings for a multiple-up output of the input at
// `input_path` (its name fills "[filename]") on the day `date`.
sheet_mark_settings mark_settings(const ups_settings& settings, const std::string& input_path, const std::string& date);

// The grid settings of a step-and-repeat sheet side.
grid_settings step_repeat_settings(const ups_numbers& n, bool auto_rotate, bool mixed);
// The settings of a turned sheet. A side register mark (`r_mark`) and a top
// colour strip (`top_strip`) raise the side and top mark room to 5 mm.
turned_settings turned_sheet_settings(const ups_settings& settings, const ups_numbers& n);

// Which cut-mark pairs (left, right, bottom, top, in the copy's own frame) a
// copy of a back sheet gets without `inner`, at row and column (from 1) of
// its grid or strip of rows by columns. Column 1 of the main grid and of the
// upper strip is the rightmost; column 1 of the side strip is next to the grid.
enum class back_place { main_grid, side_strip, upper_strip };
std::array<bool, 4> back_cut_sides(back_place place, long row, long column, long rows, long columns,
                                   const strip_layout& strips);

class ups_writer : public pdf_writer {
public:
    ups_writer(ups_settings& settings, reader_progress* progress = nullptr);

    ups_settings& settings;
    // Today's date as the job description shows it; tests fix it.
    std::function<std::string()> date_text;

    // What the last output leaves for the run's closing message.
    long ocol = 0;
    long orow = 0;
    long total = 0;
    std::string pmode = "P";

    // Writes the output of the input in hand.
    write_result write_pdf(output_run& run);
    // The object number of the mark font's dictionary in the output.
    long font_object = 0;

    // The page tree of the sheets under last_obj, then the sheets of the
    // record's method.
    void write_ups_object();
    void write_ups();
    void write_ups_back();
    void write_ups_tumble();
    void write_ups_turn();

    // The grid of a work-and-turn sheet (get_ups) or a work-and-tumble sheet
    // (get_upsb) laid out for the page at position n of the page list,
    // counted from 1, by the shared turned-sheet geometry. Its ups() counts
    // the places of both halves, always even, 0 when no pair fits; its
    // turned_columns and turned_rows are the quarter-turned alternative of
    // work and turn. n must name a page of the list.
    turned_sheet_layout get_ups(std::size_t n) const;
    turned_sheet_layout get_upsb(std::size_t n) const;

    // Reports every sheet the record's method would write for the input in
    // hand, without writing: each copy's trimmed box after its turn, in
    // points. The record is left as it was.
    void report_sheets(const std::function<void(const placed_sheet&)>& sheet);

private:
    // The sheets of the record's method, written or reported.
    void write_sheets();
    // "" when every copy would stand on its sheet in a cell of its own and
    // every page would be placed; else why not.
    std::string placement_fault();
    // The matrices that draw page form `form` translated to (x, y) and then
    // turned by `degrees`; a reporting pass notes the copy's trimmed box.
    std::string at(double x, double y, double degrees, long form) const;
    // Refuses, with a message, an input whose pages cannot be laid out; lays
    // out a turned sheet for the first page.
    bool check_pages(const std::string& name);
    void write_turned(turned_method method);
    // The turned grid of `method` for page n of the list (from 1).
    turned_sheet_layout turned_grid(turned_method method, std::size_t n) const;
    // The page object `number` naming `forms`, and its content as `number` + 1.
    void write_sheet(long number, const std::vector<long>& forms, const std::string& content);
    // The page box of page i into the output's page fields.
    void set_page_box(std::size_t i);
    // A quarter-turned grid holds more: the record leaves the mixed layout.
    void drop_mixed();
    // The form of page object `form` was written: its copies can be drawn.
    bool drawable(long form) const;
    sheet_mark_settings mark_settings() const;
    // The colour line and the cut-mark pairs of a copy w by h in its own
    // frame, each side drawn where `outer` says or everywhere with `inner`;
    // "" with cut marks off or the colour "None".
    std::string cut_marks_text(double w, double h, const std::array<bool, 4>& outer) const;
    // The job description of sheet `sheet`, reading upwards just right of
    // the line x_offset left of the sheet's right edge (a front grid's right
    // edge when it is centred) and starting 2 mm above y_offset.
    std::string job_line(double x_offset, double y_offset, long sheet) const;
    // Copies of the main grid and strips of a step-and-repeat sheet.
    std::string draw_grid(const step_repeat_layout& l, long form, std::size_t page_index) const;
    // Where the strips of a mixed layout stand on a front sheet, in points:
    // strip A's first column's right edge and its bottom, strip B's left and
    // bottom edges. A back sheet mirrors the x values across the sheet, so
    // backs keep their register behind the fronts.
    struct strip_offsets {
        double a_right = 0, a_bottom = 0, b_left = 0, b_bottom = 0;
    };
    strip_offsets strip_offsets_of(const step_repeat_layout& l) const;
    std::string draw_strips(const step_repeat_layout& l, long form) const;
    std::string draw_back_grid(const step_repeat_layout& l, long form) const;
    std::string draw_back_strips(const step_repeat_layout& l, long form) const;
    // A length in the unit as points, two decimals: signed (P) or its magnitude (A).
    double P(double length) const;
    double A(double length) const;
    double to_unit(double points) const;

    ups_numbers numbers_;
    std::vector<long> forms_written_; // the page forms the output holds (written_forms)
    // A reporting pass: where sheets go instead of the output, the sheet in
    // hand, and each page form's page index and size in points.
    const std::function<void(const placed_sheet&)>* report_ = nullptr;
    mutable placed_sheet reported_;
    number_positions page_of_form_; // 4 bytes a number, not a hash node a page
    std::vector<std::pair<double, double>> page_sizes_;
};

inline constexpr const char* idle_caption = "Impose Pages";

// What a run shows on its window: the reader's file name, captions and
// progress, and the record after an input whose writer changed it.
class ups_view : public reader_progress {
public:
    // A writer unticked a method: the window takes the change back and
    // re-fills the record from its controls. The default keeps the record.
    virtual void settings_changed(ups_settings& settings);
    // After every input, written or not, once the caption is back at rest.
    virtual void input_done();
};

// The run over the input files, in order (an empty entry ends it).
// `date_text` gives the date the job description shows.
void do_action(ups_settings& settings, const std::vector<std::string>& input_files, ups_view& view,
               const std::function<std::string()>& date_text = today_text);

} // namespace qv::multiup
