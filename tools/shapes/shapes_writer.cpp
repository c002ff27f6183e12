#include "tools/shapes/shapes_writer.h"

#include <algorithm>
#include <cmath>

#include "pdf/cmyk.h"
#include "pdf/dialogs.h"
#include "pdf/input_run.h"
#include "pdf/number_text.h"
#include "pdf/page_form.h"
#include "pdf/page_list.h"
#include "pdf/toolkit.h"
#include "pdf/typed_values.h"
#include "pdf/units.h"

namespace qv::shapes {
namespace {

constexpr char cr = '\r';
constexpr long most_repeats = 1000;

std::string num(double value) { return rounded_number_text(value); }

// A length field as points: its number in the window's unit, rounded to two
// decimals as the conversion writes it.
double points_of(const std::string& text, const std::string& unit)
{
    return number_value(unit_to_points_text(number_value(text), unit));
}

// An opacity field as the "0.00" fraction of /qiv: clamped to 0-100 per cent,
// 100 when the field is empty.
std::string alpha_text(const std::string& percent)
{
    const double value = trim_white(percent).empty() ? 100 : std::clamp(number_value(percent), 0.0, 100.0);
    return fixed_number_text(value / 100, 2);
}

// The line width as typed when it is a plain number of 0 or more, else the
// number text of its value (0 for a negative one); "" for an empty field.
std::string line_width_text(const std::string& typed)
{
    if (typed.empty())
        return {};
    if (is_plain_number(typed) && typed[0] != '-')
        return typed;
    return num(std::max(0.0, number_value(typed)));
}

// "" for None, else the colour's operator; nothing, after a message, for a
// text that is neither.
std::optional<std::string> colour_operator(const std::string& text, const char* op, const char* which)
{
    const auto colour = parse_cmyk(text);
    if (!colour) {
        show_message(std::string("The ") + which + " colour must be None or four numbers from 0 to 1.");
        return std::nullopt;
    }
    return colour->none ? std::string() : cmyk_numbers_text(*colour) + " " + op;
}

bool gradient_refused(gradient_error error)
{
    switch (error) {
    case gradient_error::none:
        return false;
    case gradient_error::none_colour:
        show_message("A gradient colour cannot be None.");
        return true;
    case gradient_error::bad_colour:
        show_message("Gradient colours must be four numbers from 0 to 1.");
        return true;
    case gradient_error::bad_location:
        show_message("Gradient locations must be numbers between 0 and 1 in increasing order.");
        return true;
    }
    return true;
}

// Placement of one field with page extent `extent`: blank is the centre, a
// negative value (or a zero typed with a minus) a distance from the far edge.
double place_field(const std::string& text, double extent, const std::string& unit, bool& from_far_edge)
{
    from_far_edge = false;
    if (trim_white(text).empty())
        return extent / 2;
    const double v = points_of(text, unit);
    if (v < 0 || (v == 0 && text.find('-') != std::string::npos)) {
        from_far_edge = true;
        return extent + v;
    }
    return v;
}

// The typed lengths the kind reads, named as the window labels them: an
// empty place centres, an empty size or step reads as 0.
std::vector<typed_value> typed_lengths(const shape_settings& fields)
{
    struct names {
        const char* x1;
        const char* y1;
        const char* x2;
        const char* y2;
    };
    static const names kind_names[] = {
        {"Origin X", "Origin Y", "End Point X", "End Point Y"},
        {"Box Centre X", "Box Centre Y", "Box Wd", "Box Ht"},
        {"Circle Centre X", "Circle Centre Y", "Circle Dia", nullptr},
        {"Oval Centre X", "Oval Centre Y", "Oval Wd.", "Oval Ht."},
        {"Triangle Centre X", "Triangle Centre Y", "Triangle Base", "Triangle Ht."},
    };
    std::vector<typed_value> values;
    const auto add = [&](const char* name, const std::string& text) {
        if (name)
            values.push_back({name, text, value_kind::position, true});
    };
    // A free path is placed by its own placement line.
    if (fields.lbc >= line_kind && fields.lbc < free_kind) {
        const names& n = kind_names[fields.lbc];
        add(n.x1, fields.p_x1);
        add(n.y1, fields.p_y1);
        add(n.x2, fields.p_x2);
        add(n.y2, fields.p_y2);
    }
    if (fields.lbc == box_kind)
        add("Rad", fields.p_r);
    add("Repeat X", fields.r_x);
    add("Repeat Y", fields.r_y);
    if (!fields.linear && fields.gradient_box.size() >= 2)
        add("Radius", fields.ang_rad);
    return values;
}

// The placement and every number of the path within plus or minus the largest length.
bool free_path_within_bounds(const free_path& free)
{
    const auto within = [](double v) { return std::isfinite(v) && std::fabs(v) <= most_length_points; };
    if (!within(free.cx) || !within(free.cy) || !within(free.width) || !within(free.height))
        return false;
    for (const std::string& token : fields(free.path))
        if (!within(number_value(token)))
            return false;
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Settings

std::optional<shape_plan> plan_shapes(const shape_settings& fields)
{
    shape_plan plan;
    if (const auto refusal = typed_value_refusal(typed_lengths(fields), fields.unit)) {
        show_message(*refusal);
        return std::nullopt;
    }
    const auto stroke = colour_operator(fields.stroke_col, "K", "stroke");
    if (!stroke)
        return std::nullopt;
    const auto fill = colour_operator(fields.fill_col, "k", "fill");
    if (!fill)
        return std::nullopt;
    plan.paint.stroke_op = *stroke;
    plan.paint.fill_op = *fill;
    plan.paint.clip = fields.clip;

    const auto& stops = fields.gradient_box;
    if (gradient_refused(check_gradient_stops(stops)))
        return std::nullopt;
    plan.paint.stops = static_cast<long>(stops.size());
    // A lone stop is no gradient: the shape is filled with its colour.
    if (stops.size() == 1)
        plan.paint.fill_op = cmyk_numbers_text(*parse_cmyk(stops.front().colour)) + " k";
    plan.paint.linear = fields.linear;
    plan.paint.angle = number_value(fields.ang_rad);
    plan.paint.radius = unit_to_points_abs_text(number_value(fields.ang_rad), fields.unit);
    if (!plan.paint.linear && paints_gradient(plan.paint) && fields.lbc != line_kind &&
        number_value(plan.paint.radius) == 0) {
        // A zero scale would paint nothing and make the shading's matrix singular.
        show_message("Please enter the radius of the radial gradient.");
        return std::nullopt;
    }

    // The repeats never run past the bound, and a clip mask is one copy: a
    // step between open paths would stand between a path and its clip.
    const long repeats = integer_value(fields.r_n);
    if (repeats > most_repeats) {
        show_message("Repeat can be at most 1000.");
        return std::nullopt;
    }
    plan.repeats = fields.clip ? 0 : repeats;
    plan.step = "1 0 0 1 " + mm_to_points_text(number_value(fields.r_x)) + " " +
                mm_to_points_text(number_value(fields.r_y)) + " cm";

    if (fields.lbc == free_kind) {
        plan.free = read_free_path(fields.path_box);
        // A path typed on one line is read as the placement line, and so no path at all.
        if (fields.path_box.find_first_of("\r\n|") == std::string::npos) {
            show_message("The free path has one line only, and its first line is the placement line (CX,CY,W,H): "
                         "write the path on the line after it.");
            return std::nullopt;
        }
        // The path goes into the content as typed: nothing but a path may stand there.
        if (!is_path_text(plan.free.path)) {
            show_message("The free path may only hold numbers and the path operators m, l, c, v, y, h and re.");
            return std::nullopt;
        }
        // Its numbers go into the content as typed: none beyond what readers take.
        if (!free_path_within_bounds(plan.free)) {
            show_message("The numbers of the free path must lie between -14400 and 14400 points.");
            return std::nullopt;
        }
    }

    plan.p_r = points_of(fields.p_r, fields.unit);
    plan.corner = plan.p_r * 0.5523;

    // A negative width reads as 0, but one past the bound of a size in points
    // would write a number that readers cannot take.
    if (!(number_value(fields.p_t) <= most_text_points)) {
        show_message(typed_value_message({"Thick", fields.p_t, value_kind::text_size}, fields.unit));
        return std::nullopt;
    }
    const std::string width = line_width_text(fields.p_t);
    if (!width.empty())
        plan.graphics_state += width + " w ";
    if (fields.dash)
        plan.graphics_state += "[2 2] 0 d ";
    if (!plan.paint.stroke_op.empty())
        plan.graphics_state += plan.paint.stroke_op + " ";
    if (!plan.paint.fill_op.empty())
        plan.graphics_state += plan.paint.fill_op + " ";
    plan.stroke_alpha = alpha_text(fields.stroke_opacity);
    plan.fill_alpha = alpha_text(fields.fill_opacity);
    return plan;
}

shape_place place_shape(const shape_settings& fields, double page_width, double page_height)
{
    shape_place at;
    bool far_edge = false;
    at.x1 = place_field(fields.p_x1, page_width, fields.unit, far_edge);
    at.y1 = place_field(fields.p_y1, page_height, fields.unit, far_edge);
    // A box measured from the far edge ends there: its width runs from the centre.
    at.x2 = place_field(fields.p_x2, page_width, fields.unit, far_edge);
    if (far_edge && fields.lbc == box_kind)
        at.x2 -= at.x1;
    at.y2 = place_field(fields.p_y2, page_height, fields.unit, far_edge);
    if (far_edge && fields.lbc == box_kind)
        at.y2 -= at.y1;
    return at;
}

std::vector<bool> page_selection(const shape_settings& fields, long count)
{
    std::vector<bool> chosen(static_cast<std::size_t>(std::max(0L, count)), false);
    if (fields.sindex == selected_pages) {
        // Every item counts as its whole page number; items past the end choose nothing.
        const std::string list = expand_page_list(fields.pg_no, count);
        std::size_t from = 1;
        while (from < list.size()) {
            const std::size_t comma = list.find(',', from);
            const long page = integer_value(list.substr(from, comma - from));
            if (page >= 1 && page <= count)
                chosen[static_cast<std::size_t>(page - 1)] = true;
            from = comma == std::string::npos ? list.size() : comma + 1;
        }
        return chosen;
    }
    for (long i = 0; i < count; ++i)
        chosen[static_cast<std::size_t>(i)] = fields.sindex == all_pages ||
                                              (fields.sindex == odd_pages && i % 2 == 0) ||
                                              (fields.sindex == even_pages && i % 2 == 1);
    return chosen;
}

// ---------------------------------------------------------------------------
// The writer

shapes_writer::shapes_writer(reader_progress* progress) : pdf_writer(progress) {}

bool shapes_writer::prepare()
{
    auto plan = plan_shapes(fields);
    if (!plan)
        return false;
    plan_ = std::move(*plan);
    return true;
}

bool shapes_writer::write_pdf(output_run& run)
{
    auto& s = state;
    // Every page needs a size before anything is written.
    for (std::size_t i = 0; i < s.page_dim.size(); ++i) {
        const page_box box = read_page_box(s.page_dim[i]);
        if (trim_white(box.text).empty() || !(box.width > 0) || !(box.height > 0)) {
            show_message("Page " + integer_text(static_cast<long>(i) + 1) + " has no page size.");
            return false;
        }
    }
    // Pages that cannot be read would be lost; the page tree, two objects per page and the shadings need numbers.
    if (const std::string refusal = output_refusal(2 * static_cast<long>(s.page_dim.size()) + 16, "the shapes");
        !refusal.empty()) {
        show_message(refusal);
        return false;
    }
    if (!open_output(shapes_suffix, run))
        return false;
    progress().caption("Writing Objects");
    write_shape_objects();
    // Outline items, named destinations and actions name the input pages,
    // whose numbers the new pages take: they are copied as they stand. The
    // page tree's kids are those pages.
    overlay_copy rule;
    if (!copy_objects(rule, {.pages = true})) {
        output.abandon();
        return false;
    }
    progress().caption("Adding Text Objects");
    if (!shape_objects()) {
        output.abandon();
        return false;
    }
    return write_xref_table();
}

void shapes_writer::write_shape_objects()
{
    auto& s = state;
    const long tree = ++s.last_obj;
    // The pages keep their content and numbers: so does the structure tree.
    catalog_rule = {.pages = tree, .outline = !fields.ignore_bookmarks, .structure = true};
    const std::string kids = listed_pages();
    output.put_object(tree, integer_text(tree) + " 0 obj" + cr + "<</Type /Pages /Count " +
                                integer_text(static_cast<long>(s.pages.size())) + " /Kids [" + cr + kids + "]>>" +
                                cr + "endobj");
    sobj = tree + 1 + 2 * static_cast<long>(s.pages.size());
}

bool shapes_writer::leaves_open_path() const
{
    switch (fields.lbc) {
    case box_kind:
    case triangle_kind:
    case free_kind:
        return true;
    case circle_kind:
    case oval_kind:
        // A part that names no piece of the ellipse draws no outline.
        return is_circle_part(fields.circle_menu);
    default:
        return false;
    }
}

bool shapes_writer::moves_to_centre() const
{
    return leaves_open_path() &&
           ((fields.lbc == box_kind && plan_.p_r != 0) || fields.lbc == circle_kind || fields.lbc == oval_kind);
}

bool shapes_writer::has_own_save() const
{
    return leaves_open_path() && !(fields.lbc == box_kind && plan_.p_r == 0);
}

std::string shapes_writer::one_copy(const shape_place& at) const
{
    switch (fields.lbc) {
    case line_kind:
        return line_text(at.x1, at.y1, at.x2, at.y2);
    case box_kind:
        if (plan_.p_r != 0)
            return rounded_box_path(at.x1, at.y1, at.x2, at.y2, plan_.p_r, plan_.corner, plan_.paint);
        return plain_box_text(at.x1, at.y1, at.x2, at.y2, plan_.paint);
    case circle_kind:
    case oval_kind:
        if (!leaves_open_path())
            return {};
        return ellipse_text(at.x1, at.y1, at.x2, fields.lbc == circle_kind ? at.x2 : at.y2, fields.circle_menu,
                            plan_.paint);
    case triangle_kind:
        return triangle_path(at.x1, at.y1, at.x2, at.y2, plan_.paint);
    case free_kind:
        return free_path_text(plan_.free, plan_.paint);
    default:
        return {};
    }
}

std::string shapes_writer::shape_copies(const shape_place& at) const
{
    std::string text;
    for (long copy = 0; copy <= plan_.repeats; ++copy) {
        text += one_copy(at);
        if (plan_.repeats >= 1)
            text += plan_.step + cr;
    }
    return text;
}

std::string shapes_writer::content_tail(const shape_place& at, const std::string& form_draw) const
{
    std::string text;
    if (plan_.repeats >= 1)
        text += std::string(1, cr) + "Q" + cr;
    if (fields.clip) {
        // Only an open path becomes the clip; a line is stroked already.
        if (leaves_open_path())
            text += std::string("W n") + cr;
        if (moves_to_centre())
            text += "1 0 0 1 " + num(-at.x1) + " " + num(-at.y1) + " cm" + cr;
        text += "/qivn gs " + form_draw + cr;
        // The kind's own save was left open for the clip: it closes after the page.
        if (has_own_save())
            text += std::string("Q") + cr;
    } else if (fields.back_ground) {
        text += "/qivn gs " + form_draw + cr;
    }
    return text;
}

bool shapes_writer::shape_objects()
{
    auto& s = state;
    const long count = static_cast<long>(s.pages.size());
    const std::vector<bool> chosen = page_selection(fields, count);
    const long tree = s.last_obj;
    long next = tree + 1;
    progress().progress_value(0, false);
    progress().progress_maximum(static_cast<long>(s.object_nos.size()) - 1);

    const bool shading = plan_.paint.stops >= 2;
    const std::string page_states = std::string(shading ? "/Shading<</Shqiv " + integer_text(sobj) + " 0 R>>" : "") +
                                    "/ExtGState <</qivn <</CA 1.00 /ca 1.00>> /qiv <</CA " + plan_.stroke_alpha +
                                    " /ca " + plan_.fill_alpha + ">>>>>> /Contents [";
    const bool page_after = fields.back_ground || fields.clip;
    // Each page's object and content follow the tree: indexed in the numbered
    // block, 8 bytes an object.
    output.start_numbered(next, static_cast<std::size_t>(2 * count));

    for (long i = 0; i < count; ++i) {
        const auto u = static_cast<std::size_t>(i);
        // The input page's form takes a fresh number; the new page takes the page's own.
        const long form_number = next++;
        const long page_number = s.pages.number(u);
        const std::optional<std::string> form = newc_xobj(page_number, form_number);
        if (!form)
            return false;
        output.put_numbered_object(form_number, *form);
        const new_page shown = start_new_page(u, tree);
        const page_box& box = shown.box;
        const shape_place at = place_shape(fields, box.width, box.height);

        const std::string form_text = integer_text(form_number);
        const long content_number = next++;
        output.put_object(page_number, integer_text(page_number) + " " + field(s.pages[u], 2) + " obj" + cr +
                                           shown.head + " /Resources <</XObject <</P" + form_text + " " + form_text +
                                           " 0 R >>" + page_states + integer_text(content_number) + " 0 R ]>>" + cr +
                                           "endobj");

        const std::string form_draw = "/P" + form_text + " Do";
        const bool selected = chosen[u];
        std::string content = !selected || !page_after ? form_draw + cr : std::string();
        content += std::string("/qiv gs") + cr;
        if (selected) {
            content += plan_.graphics_state;
            content = plan_.repeats >= 1 ? "q " + std::string(1, cr) + content + cr : content + cr;
            content += shape_copies(at);
            content += content_tail(at, form_draw);
        }
        // Outside every save the shapes open, so it holds for the whole page.
        content.insert(0, shown.origin);
        output.put_numbered_object(content_number, integer_text(content_number) + " 0 obj" + cr + "<</Length " +
                                                       integer_text(static_cast<long>(content.size())) + ">>" + cr +
                                                       "stream" + cr + "\n" + content + cr + "endstream" + cr +
                                                       "endobj");
    }

    if (shading) {
        const gradient_result gradient = gradient_objects(fields.gradient_box, fields.linear, sobj);
        long n = sobj;
        for (const auto& object : gradient.objects)
            output.put_object(n++, object);
    }
    return true;
}

// ---------------------------------------------------------------------------
// The run

void run_shapes(shapes_writer& writer, const std::vector<std::string>& inputs, const std::function<void()>& input_done)
{
    if (!writer.prepare())
        return;
    run_overlay_inputs(writer, inputs, idle_caption, "Shapes", [&](output_run& run) { return writer.write_pdf(run); },
                       input_done);
}

} // namespace qv::shapes
