#include "tools/multiup/ups_writer.h"

#include <algorithm>
#include <cmath>

#include "pdf/content.h"
#include "pdf/dialogs.h"
#include "pdf/imposition/sheet_fields.h"
#include "pdf/imposition/sheet_marks.h"
#include "pdf/imposition/sheet_objects.h"
#include "pdf/input_run.h"
#include "pdf/number_text.h"
#include "pdf/page_form.h"
#include "pdf/text_utils.h"
#include "pdf/toolkit.h"
#include "pdf/units.h"

namespace qv::multiup {
namespace {

constexpr char cr = '\r';

// More copies than this in one output would make a file of gigabytes: a page
// box a hair wide is refused rather than drawn a billion times.
constexpr long long most_copies = 10'000'000;

std::optional<double> margin_value(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    return number_value(text);
}

bool changed(const ups_settings& a, const ups_settings& b)
{
    return a.mixed != b.mixed || a.back_side != b.back_side || a.back_side_enabled != b.back_side_enabled;
}

} // namespace

sheet_mark_settings mark_settings(const ups_settings& settings, const std::string& input_path, const std::string& date)
{
    sheet_mark_settings m;
    m.unit = settings.unit;
    m.osx = number_value(settings.sh_wd);
    m.osy = number_value(settings.sh_ht);
    m.cut_marks = settings.cut_marks;
    m.inner = settings.inner;
    m.sheet_centre = settings.sheet_centre;
    m.cut_mark_color = settings.cut_mark_color;
    m.job_desc = settings.job_desc;
    m.job_desc_size = settings.job_desc_size;
    m.metrics = settings.mark_font;
    m.file_name = input_path.empty() ? std::string() : file_name_of(input_path);
    m.date_text = date;
    return m;
}

ups_numbers read_numbers(const ups_settings& s)
{
    ups_numbers n;
    n.osx = number_value(s.sh_wd);
    n.osy = number_value(s.sh_ht);
    n.opx = number_value(s.prt_wd);
    n.opy = number_value(s.prt_ht);
    n.ogx = number_value(s.xg);
    n.ogy = number_value(s.yg);
    n.bleed = number_value(s.bleed);
    n.bleed_length = number_value(s.bleed_length);
    n.bleed_offset = number_value(s.bleed_offset);
    n.allowance = s.cut_marks ? n.bleed_offset + n.bleed_length : 0;
    n.left_margin = margin_value(s.left_margin);
    n.top_margin = margin_value(s.top_margin);
    n.c_margin = margin_value(s.c_margin);
    n.columns = number_value(s.columns);
    n.rows = number_value(s.rows);
    return n;
}

grid_settings step_repeat_settings(const ups_numbers& n, bool auto_rotate, bool mixed)
{
    grid_settings g;
    g.sheet_width = n.osx;
    g.sheet_height = n.osy;
    g.print_width = n.opx;
    g.print_height = n.opy;
    g.gutter_x = n.ogx;
    g.gutter_y = n.ogy;
    g.allowance = n.allowance;
    g.left_margin = n.left_margin;
    g.top_margin = n.top_margin;
    g.auto_rotate = auto_rotate;
    g.mixed = mixed;
    return g;
}

turned_settings turned_sheet_settings(const ups_settings& settings, const ups_numbers& n)
{
    turned_settings t;
    t.sheet_width = n.osx;
    t.sheet_height = n.osy;
    t.print_width = n.opx;
    t.print_height = n.opy;
    t.gutter_x = n.ogx;
    t.gutter_y = n.ogy;
    t.allowance = n.allowance;
    // A side register mark and a top colour strip need at least 5 mm.
    const double five_mm = points_to_unit(number_value(mm_to_points_text(5)), settings.unit);
    t.side_allowance = settings.r_mark ? std::max(n.allowance, five_mm) : n.allowance;
    t.top_allowance = settings.top_strip ? std::max(n.allowance, five_mm) : n.allowance;
    t.centre_margin = n.c_margin;
    t.left_margin = n.left_margin;
    t.top_margin = n.top_margin;
    t.centre_page = settings.centre_page;
    t.columns_requested = n.columns;
    t.rows_requested = n.rows;
    return t;
}

ups_writer::ups_writer(ups_settings& s, reader_progress* progress)
    : pdf_writer(progress), settings(s), date_text(today_text)
{
}

double ups_writer::P(double length) const { return number_value(unit_to_points_text(length, settings.unit)); }
double ups_writer::A(double length) const { return number_value(unit_to_points_abs_text(length, settings.unit)); }
double ups_writer::to_unit(double points) const { return points_to_unit(points, settings.unit); }

// A reporting pass runs before the objects are copied: pages that could not
// be read refuse the input before then.
bool ups_writer::drawable(long form) const
{
    return form != 0 && (report_ != nullptr || holds_form(forms_written_, form));
}

std::string ups_writer::at(double x, double y, double degrees, long form) const
{
    if (report_) {
        if (const long i = page_of_form_.find(form); i >= 0) {
            const auto [w, h] = page_sizes_[static_cast<std::size_t>(i)];
            reported_.copies.push_back(
                trimmed(turned_copy(x, y, degrees, w, h, static_cast<std::size_t>(i)), P(numbers_.bleed)));
        }
    }
    std::string matrices = translate_matrix(x, y);
    if (degrees != 0)
        matrices += rotation_matrix(degrees);
    return matrices;
}

void ups_writer::report_sheets(const std::function<void(const placed_sheet&)>& sheet)
{
    page_sizes_.clear();
    page_sizes_.reserve(state.pages.size());
    page_of_form_ = listed_page_positions();
    for (std::size_t i = 0; i < state.pages.size(); ++i) {
        const page_box box = read_page_box(state.page_dim[i]);
        page_sizes_.emplace_back(box.width, box.height);
    }
    const ups_settings saved = settings;
    const long saved_last = state.last_obj;
    report_ = &sheet;
    reported_ = {};
    write_sheets();
    report_ = nullptr;
    settings = saved;
    state.last_obj = saved_last;
    // Needed by the reporting pass alone: not held through the writing.
    page_of_form_ = number_positions();
    std::vector<std::pair<double, double>>().swap(page_sizes_);
}

std::string ups_writer::placement_fault()
{
    // A sheet smaller than the print area it holds is no sheet to print.
    if (numbers_.osx < numbers_.opx || numbers_.osy < numbers_.opy)
        return sheet_too_small;
    placed_copies_check check(state.pages.size(), overlap_allowance(settings.unit));
    report_sheets([&check](const placed_sheet& sheet) { check.add_sheet(sheet); });
    return check.finish();
}

sheet_mark_settings ups_writer::mark_settings() const { return multiup::mark_settings(settings, state.pdf_in, date_text()); }

std::string ups_writer::job_line(double x_offset, double y_offset, long sheet) const
{
    if (report_ || settings.job_desc.empty())
        return {};
    const sheet_mark_settings marks = mark_settings();
    const std::string text = expand_placeholders(settings.job_desc, marks, sheet, 0, false);
    const double d = job_text_height(number_value(settings.job_desc_size), settings.mark_font, settings.unit);
    const double two_mm = number_value(parse_length("2mm", settings.unit));
    return job_description(text, settings.job_desc_size, A(numbers_.osx - x_offset + d), P(y_offset + two_mm));
}

std::string ups_writer::cut_marks_text(double w, double h, const std::array<bool, 4>& outer) const
{
    if (report_ || !settings.cut_marks || !draws_color(settings.cut_mark_color))
        return {};
    std::string text = settings.cut_mark_color + " K" + cr;
    const cell_side sides[] = {cell_side::left, cell_side::right, cell_side::bottom, cell_side::top};
    for (int i = 0; i < 4; ++i) {
        if (!outer[static_cast<std::size_t>(i)] && !settings.inner)
            continue;
        for (const mark_segment& m :
             cut_mark_pair(sides[i], w, h, numbers_.bleed, numbers_.bleed_offset, numbers_.bleed_length))
            text += stroke_line_units(m.x1, m.y1, m.x2, m.y2, settings.unit) + cr;
    }
    return text;
}

void ups_writer::write_sheet(long number, const std::vector<long>& forms, const std::string& content)
{
    if (report_) {
        reported_.width = A(numbers_.osx);
        reported_.height = A(numbers_.osy);
        (*report_)(reported_);
        reported_.copies.clear();
        return;
    }
    sheet_page page;
    page.number = number;
    page.parent = state.last_obj;
    page.width = A(numbers_.osx);
    page.height = A(numbers_.osy);
    page.font_object = font_object;
    page.forms = forms;
    page.contents = number + 1;
    output.put_numbered_object(number, sheet_page_object(page));
    output.put_numbered_object(number + 1, sheet_content_object(number + 1, content, true));
}

void ups_writer::set_page_box(std::size_t i) { take_page_box(i); }

void ups_writer::drop_mixed()
{
    settings.mixed = false;
    settings.back_side = false;
    settings.back_side_enabled = false;
}

bool ups_writer::check_pages(const std::string& name)
{
    const auto& pages = state.page_dim;
    const std::string no_room = "Cannot impose " + name + ": a page has no size, or a gutter is as large as a page.";
    long long copies = 0;
    const sheet_method method = method_of(settings);
    if (method == sheet_method::tumble || method == sheet_method::turn) {
        // Every sheet is laid out for the first page, before the output is opened.
        const turned_method m = method == sheet_method::tumble ? turned_method::tumble : turned_method::turn;
        const turned_settings t = turned_sheet_settings(settings, numbers_);
        const auto has_room = [&](std::size_t i) {
            const page_box box = read_page_box(pages[i]);
            return turned_sheet_has_room(m, to_unit(box.width), to_unit(box.height), t);
        };
        const auto ups_of = [&](std::size_t n) {
            return (m == turned_method::tumble ? get_upsb(n) : get_ups(n)).ups();
        };
        if (!has_room(0)) {
            show_message(no_room);
            return false;
        }
        const long ups = ups_of(1);
        if (ups <= 0) {
            show_message("Warning ! Sheet size is small. Delete output file.");
            return false;
        }
        const long long sheets = (static_cast<long long>(pages.size()) + ups - 1) / ups;
        copies = sheets * ups;
        // Each later sheet is laid out for its own first page and must hold
        // its share of the pages (the first sheet's, or what the last one
        // has left), or pages would be dropped.
        if (copies <= most_copies)
            for (std::size_t first = static_cast<std::size_t>(ups); first < pages.size();
                 first += static_cast<std::size_t>(ups)) {
                if (!has_room(first)) {
                    show_message(no_room);
                    return false;
                }
                const long share = static_cast<long>(std::min(static_cast<std::size_t>(ups), pages.size() - first));
                if (ups_of(first + 1) < share) {
                    show_message("Cannot impose " + name + ": " + sheet_too_small + " Page " +
                                 integer_text(static_cast<long long>(first) + 1) +
                                 " and the pages after it hold fewer pairs on a sheet than the first page.");
                    return false;
                }
            }
    } else {
        const bool back = method == sheet_method::back;
        const grid_settings g = step_repeat_settings(numbers_, !back && settings.auto_rotate, back || settings.mixed);
        for (const std::string_view dim : pages) {
            const page_box box = read_page_box(dim);
            const double w = to_unit(box.width);
            const double h = to_unit(box.height);
            if (!grid_has_room(w, h, g)) {
                show_message(no_room);
                return false;
            }
            copies += fit_step_repeat(w, h, g).total;
            if (copies > most_copies)
                break;
        }
    }
    if (copies > most_copies) {
        show_message("Cannot impose " + name + ": its sheets would hold more than " + integer_text(most_copies) +
                     " copies.");
        return false;
    }
    return true;
}

write_result ups_writer::write_pdf(output_run& run)
{
    auto& s = state;
    const std::string name = file_name_of(s.pdf_in);
    if (s.pages.empty()) {
        show_message("Cannot impose a file without pages.");
        return write_result::refused;
    }
    numbers_ = read_numbers(settings);

    // Only the first page is held against the sheet: its longer side must fit
    // one of the sheet's sides.
    set_page_box(0);
    const double w = to_unit(output.pg_width);
    const double h = to_unit(output.pg_height);
    if ((w > h && w > numbers_.osx && w > numbers_.osy) || (w < h && h > numbers_.osx && h > numbers_.osy)) {
        show_message(std::string("Page size exceeds print size.") + cr + "Page size : " + plain_number_text(w) +
                     "x" + plain_number_text(h) + cr + "Sheet size : " + plain_number_text(numbers_.osx) + "x" +
                     plain_number_text(numbers_.osy));
        return write_result::stopped;
    }
    if (!check_pages(name))
        return write_result::refused;
    // Every copy on its sheet, in a cell of its own, every page placed.
    if (const std::string fault = placement_fault(); !fault.empty()) {
        show_message("Cannot impose " + name + ": " + fault);
        return write_result::refused;
    }

    // An output that would replace an input of the run is refused and the
    // run goes on; one that cannot be created or replaced ends the run.
    const char* suffix = settings.back_side ? back_ups_suffix : ups_suffix;
    if (!run.may_write(output_path(s.pdf_in, suffix)))
        return write_result::refused;
    // Pages that cannot be read would be lost; the added objects need numbers the format allows.
    if (const std::string refusal = output_refusal(4 * static_cast<long>(state.pages.size()) + 100000, "the imposition");
        !refusal.empty()) {
        show_message(refusal);
        return write_result::refused;
    }
    if (!open_output(suffix, run))
        return write_result::stopped;
    page_form_copy rule;
    // Pages become forms on sheets: the catalog names the sheets' page tree
    // and keeps neither the outline, the structure tree nor a destination.
    catalog_rule = {.pages = s.last_obj + 3, .outline = false, .structure = false, .destinations = false};
    // The sheets place every page's form.
    if (!copy_objects(rule, {.pages = true}, "Writing objects")) {
        output.abandon();
        return write_result::refused;
    }
    forms_written_ = written_forms(output, [this](long n) { return page_position(n) >= 0; });
    font_object = write_font(output, s.last_obj);
    progress().caption("Creating Ups");
    write_ups_object();
    if (!write_xref_table())
        return write_result::stopped;
    return write_result::written;
}

void ups_writer::write_ups_object()
{
    const auto& s = state;
    const long root = s.last_obj;
    const sheet_method method = method_of(settings);
    const long pages = static_cast<long>(s.pages.size());
    long sheets = pages;
    if (method == sheet_method::tumble || method == sheet_method::turn) {
        // P / U sheets, rounded up; none for a grid without a pair (the writer refused it before).
        const long ups = (method == sheet_method::tumble ? get_upsb(1) : get_ups(1)).ups();
        sheets = ups > 0 ? (pages + ups - 1) / ups : 0;
    }
    write_sheet_tree(output, root, sheets, root + 1);
    // The sheets' page and content objects follow the tree: indexed in the
    // numbered block, 8 bytes an object.
    output.start_numbered(root + 1, static_cast<std::size_t>(2 * sheets));
    progress().progress_value(0, false);
    progress().progress_maximum(static_cast<long>(s.object_nos.size()) - 1);
    write_sheets();
}

void ups_writer::write_sheets()
{
    switch (method_of(settings)) {
    case sheet_method::back: write_ups_back(); break;
    case sheet_method::tumble: write_ups_tumble(); break;
    case sheet_method::turn: write_ups_turn(); break;
    case sheet_method::step_repeat: write_ups(); break;
    }
}

void ups_view::settings_changed(ups_settings&) {}

void ups_view::input_done() {}

namespace {

// The message that closes a run whose last input was written: the count of
// outputs, or for a single input what its output holds.
std::string run_summary(const ups_writer& writer, const ups_settings& settings, const output_run& run,
                        std::size_t inputs)
{
    const std::string out = file_name_of(writer.output.pdf_out);
    if (inputs > 1)
        return integer_text(run.written_count()) + " files imposed.";
    if (settings.mixed)
        return out + " file created with " + integer_text(writer.total) + " cards.";
    if (writer.pmode == "P")
        return out + " file created with " + integer_text(writer.ocol) + " columns and " +
               integer_text(writer.orow) + " rows.";
    return out + " file created with " + integer_text(writer.orow) + " columns and " + integer_text(writer.ocol) +
           " rows.";
}

} // namespace

void do_action(ups_settings& settings, const std::vector<std::string>& input_files, ups_view& view,
               const std::function<std::string()>& date_text)
{
    // A typed length outside its bounds, or a colour that is neither "None"
    // nor CMYK text, never reaches a sheet.
    std::vector<typed_value> typed = sheet_typed_values(settings, true);
    typed.push_back({"Centre Margin", settings.c_margin, value_kind::position, true});
    if (auto refusal = typed_value_refusal(typed, settings.unit)) {
        show_message(*refusal);
        return;
    }
    if (auto refusal = check_mark_colors(mark_settings(settings, {}, {}))) {
        show_message(*refusal);
        return;
    }
    ups_writer writer(settings, &view);
    writer.date_text = date_text;
    output_run run(input_files);
    for (std::size_t i = 0; i < input_files.size(); ++i) {
        const std::string& path = input_files[i];
        // An entry without a file ends the run where it stands.
        if (path.empty()) {
            view.file_name("");
            return;
        }
        const ups_settings before = settings;
        bool stop = false;
        std::string summary; // the run's closing message, after its last input
        {
            // Messages raised while this input is in hand name it.
            const dialog_file_scope in_hand(path);
            const std::string name = file_name_of(path);
            run_reading_pass(writer.output, [&] {
                if (!writer.read_input(path) || !writer.analyze())
                    return false;
                if ((settings.turn || settings.tumble) && writer.state.pages.size() % 2 != 0) {
                    show_message("Number of pages in " + name + " is not even.");
                    stop = true;
                    return false;
                }
                const write_result result = writer.write_pdf(run);
                stop = result == write_result::stopped;
                if (result == write_result::written && i + 1 == input_files.size())
                    summary = run_summary(writer, settings, run, input_files.size());
                return result == write_result::written;
            });
        }
        if (!summary.empty())
            show_message(summary);
        view.caption(idle_caption);
        view.progress_value(0, true);
        view.input_done();
        if (changed(before, settings))
            view.settings_changed(settings);
        writer.blank();
        if (stop)
            return;
    }
    view.file_name("");
    launch_output(run);
}

} // namespace qv::multiup
