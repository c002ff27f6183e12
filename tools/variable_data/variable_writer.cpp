/*
 * Stamps the job's rows on the pages of an input PDF and writes the output. prepare checks and
 * keeps the job; write_pdf then goes through a fixed order: page plan, annotations, opacity and
 * gradient objects, fonts and shared resources, pages, joined form fields, and last the copied
 * rest with the cross-reference table. The steps take their object numbers from the counter
 * state.last_obj, and later steps compute references from the numbers earlier ones took, so their
 * order matters.
 */
#include "tools/variable_data/variable_writer.h"

#include <algorithm>
#include <filesystem>
#include <unordered_set>

#include "pdf/dialogs.h"
#include "pdf/input_run.h"
#include "pdf/lexer.h"
#include "pdf/fonts.h"
#include "pdf/number_text.h"
#include "pdf/page_form.h"
#include "pdf/shape_content.h"
#include "pdf/toolkit.h"
#include "pdf/typed_values.h"
#include "pdf/units.h"
#include "pdf/winansi.h"
#include "pdf/filters.h"
#include "tools/variable_data/barcodes.h"
#include "tools/variable_data/data_file.h"
#include "tools/variable_data/pictures.h"
#include "tools/variable_data/record_text.h"
#include "tools/variable_data/srgb_profile.h"
#include "tools/variable_data/text_rows.h"
#include "ui/picture_loader.h"

namespace qv::variable {
namespace {

// Lines of the written objects end in a lone carriage return, but the keyword stream is followed
// by "\r\n": PDF does not allow a carriage return alone there, as a reader could not tell where
// the data begins.
constexpr char cr = '\r';

// Opens a new object under generation 0: 12 gives "12 0 obj" and a carriage return. A page that
// takes over an input page's number builds its head itself, with that page's generation.
std::string object_head(long n) { return integer_text(n) + " 0 obj" + cr; }

// The lengths and sizes a row's kind reads, named by row and column heading.
// A blank place centres; the other cells read a blank as 0.
std::vector<typed_value> typed_cells(const variable_row& row, long index)
{
    // Rows count from 1 for the user, so the X cell of index 2 is named "Row 3 X".
    const std::string at = "Row " + integer_text(index + 1) + " ";
    const auto length = [&](const char* name, const std::string& cell) {
        return typed_value{at + name, cell, value_kind::position, true};
    };
    std::vector<typed_value> values = {length("X", row[col_x]), length("Y", row[col_y])};
    const std::string& size = row[col_size];
    switch (row.kind()) {
    case row_kind::text: {
        // Kern may end with the letter of its alignment; the size with a growth per character.
        std::string kern = row[col_kern];
        // Drops one last character that is no digit, so "1.5C" is checked as "1.5". The test for a
        // blank cell comes first because back() needs a character.
        if (!kern.empty() && (kern.back() < '0' || kern.back() > '9'))
            kern.pop_back();
        values.push_back(length("Kern", kern));
        values.push_back(length("Leading", row[col_leading]));
        // Only the part before the "+" is checked as a size: "12+0.5" gives "12". Without a "+"
        // find returns npos, and substr then takes the whole cell.
        values.push_back({at + "Size", size.substr(0, size.find('+')), value_kind::text_size, true});
        break;
    }
    case row_kind::picture:
        values.push_back(length("Width", row[col_width]));
        values.push_back(length("Height", row[col_height]));
        values.push_back(length("Radius", row[col_radius]));
        break;
    // Unknown types are checked as barcode rows are, the way the window treats them.
    default:
        values.push_back(length("Width", row[col_width]));
        values.push_back(length("Height", row[col_height]));
        values.push_back({at + "Size", size, value_kind::text_size, true});
        break;
    }
    return values;
}

} // namespace

// The overlay copy with what led to an input page no produced page shows,
// or to a field that went with such pages, made to lead nowhere (so the
// reach leaves those fields out).
class variable_writer::joined_fields_copy : public overlay_copy {
public:
    explicit joined_fields_copy(variable_writer& writer) : writer_(writer) {}
    // The catalog takes a path of its own, as it may also gain the kids of fields it holds in
    // place.
    std::optional<std::string> catalog(pdf_writer&, long n) override { return writer_.catalog_text(n); }
    // Applies the field rule first and the page rule to its result, and returns a text of its own
    // only when one of them changed something; otherwise overlay_copy handles the object. Content
    // streams skip both rules, and so does everything when no page was lost.
    std::optional<copy_text> object(pdf_writer& writer, long n) override
    {
        if (!writer_.lost_pages_.empty() && !writer.is_content_stream(n)) {
            const body_lookup body = [&writer](long k) { return object_body(writer.object_text(k, false)); };
            std::optional<std::string> kept = without_lost_fields(writer.object_bytes(n, false), n, writer_.lost_fields_);
            if (auto also = without_lost_pages(kept ? std::string_view(*kept) : writer.object_bytes(n, false),
                                               writer_.lost_page(), body))
                kept = std::move(also);
            if (kept)
                return copy_text(std::move(*kept));
        }
        return overlay_copy::object(writer, n);
    }

private:
    variable_writer& writer_;
};

variable_writer::variable_writer(reader_progress* progress) : pdf_writer(progress) {}

// Checks the whole job before keeping any of it: job_ and rows_ are set together at the end, so a
// refused job leaves them as they were. The first problem found shows its message and ends the
// check. rows_ keeps the order of job.rows, which lets row.index find a row's cells, opacity state
// and report.
bool variable_writer::prepare(const variable_job& job)
{
    if (job.rows.empty()) {
        show_message("No variables available.");
        return false;
    }
    // A template names a data field, or the numbering in brackets, only with a quantity.
    const bool names_field = std::any_of(job.rows.begin(), job.rows.end(), [](const variable_row& row) {
        return row[col_text].find('[') != std::string::npos;
    });
    if (names_field && number_value(job.pg_qty) == 0) {
        show_message("Please select a Variable Data file");
        return false;
    }
    // Outside text has bounds, whichever way it came into the job.
    const std::string data_file = job.data_name.empty() ? std::string("The data file") : job.data_name;
    if (job.filedata.size() > most_records) {
        show_message(data_file + " has more than 10,000,000 records.");
        return false;
    }
    for (std::size_t i = 0; i < job.filedata.size(); ++i) {
        if (holds_oversized_field(job.filedata[i])) {
            show_message(data_file + " record " + integer_text(static_cast<long>(i) + 1) +
                         " holds a field longer than 64 KB.");
            return false;
        }
    }
    // Runs over the raw cells before read_row_settings parses them, so an oversized cell is
    // refused by its length alone.
    for (std::size_t i = 0; i < job.rows.size(); ++i) {
        for (const std::string& cell : job.rows[i].cells) {
            if (cell.size() > most_field_bytes) {
                show_message("Row " + integer_text(static_cast<long>(i) + 1) + " holds a cell longer than 64 KB.");
                return false;
            }
        }
    }
    std::vector<row_settings> rows;
    for (std::size_t i = 0; i < job.rows.size(); ++i) {
        std::string error;
        // An empty result carries its reason in error. The lengths and sizes are then checked from
        // the raw cells, with millimetres as the unit.
        auto row = read_row_settings(job.rows[i], static_cast<long>(i), error);
        if (!row) {
            show_message(error);
            return false;
        }
        if (const auto refusal = typed_value_refusal(typed_cells(job.rows[i], static_cast<long>(i)), "mm")) {
            show_message(*refusal);
            return false;
        }
        rows.push_back(std::move(*row));
    }
    job_ = job;
    rows_ = std::move(rows);
    return true;
}

// Runs for one input with the rows that prepare kept. A refusal before open_output simply returns;
// after it, a failing page or copy step has to abandon the output as well. The plan comes first
// because the annotations, the count of objects and the pages all read plan_.
bool variable_writer::write_pdf(output_run& run)
{
    auto& s = state;
    plan_ = plan_pages(job_, static_cast<long>(s.pages.size()));
    if (plan_.refused == page_plan::problem::no_template_page) {
        show_message("Page " + job_.pg_no + " does not exist in " + file_name_of(s.pdf_in) + ".");
        return false;
    }
    if (plan_.refused == page_plan::problem::too_many_pages) {
        show_message("Cannot make so many pages from " + file_name_of(s.pdf_in) + ".");
        return false;
    }
    // In quantity mode the pages after the first carry copies of the
    // template's annotations: each page its own, naming it as its /P.
    read_template_annotations();
    // Pages that cannot be read would be lost; fonts, pictures, the produced
    // pages and their annotations need numbers.
    const long long wanted = (4 + static_cast<long long>(annotations_.objects())) * plan_.count + 100000;
    // Counts four numbers a page and one for each object its annotations need, with 100,000 to
    // spare: 1,000 pages with 3 such objects want 107,000. The sum is made in long long and capped
    // at 2,147,483,647, so the cast fits a 32-bit long.
    if (const std::string refusal =
            output_refusal(static_cast<long>(std::min<long long>(wanted, 2147483647LL)), "the variable data");
        !refusal.empty()) {
        show_message(refusal);
        return false;
    }
    if (!open_output(variable_suffix, run))
        return false;
    // From here on last_obj is the next free number: a step takes it and then advances it.
    ++s.last_obj;
    write_opacity_states();
    write_gradient_objects();
    progress().caption("Writing Barcode Objects");
    write_barcode_objects();
    progress().caption("Adding Barcode Objects");
    if (!multi_barcode_objects()) {
        output.abandon();
        return false;
    }

    // Needs the finished page walk, since the numbers of the new kids are derived from page_nos.
    write_joined_fields();

    // Outline items, named destinations and actions name the input pages,
    // whose numbers their first produced pages take: they are copied as they
    // stand. An input page no produced page shows is left out, and so is a
    // field written with its new kids.
    joined_fields_copy rule(*this);
    // The pages keep their content and numbers: so does the structure tree.
    catalog_rule = {.pages = pg_obj_no, .outline = !plan_.quantity && !job_.ignore_bookmarks, .structure = true};
    // produced_objects reads kept_pages_ and page_nos, so it gives the right list only after the
    // pages are written.
    if (!copy_objects(rule, produced_objects())) {
        output.abandon();
        return false;
    }
    return write_xref_table();
}

// Writes one graphics state for each row, in row order, because the pages name it /GST and the
// row's index. Rows with equal opacities still get one each. CA is the opacity of strokes and ca
// that of fills, as PDF defines them.
void variable_writer::write_opacity_states()
{
    opacity_object.clear();
    for (const row_settings& row : rows_) {
        const long n = state.last_obj++;
        opacity_object.push_back(n);
        output.put_object(n, object_head(n) + "<</OPM 1/BM/Normal/CA " + fixed_number_text(row.stroke_opacity, 5) +
                                 "/OP false/SMask/None/ca " + fixed_number_text(row.fill_opacity, 5) +
                                 "/AIS false/op false/Type/ExtGState/SA true>>" + cr + "endobj");
    }
}

// Writes the objects the pages share, then builds shared_resources_ from their numbers. It reads
// gobj and opacity_object, so the gradients and opacity states must be written before it. A font
// used by several rows is written once: rows with fonts 4, 1 and 4 leave fused as 4, 1.
void variable_writer::write_barcode_objects()
{
    auto& s = state;
    font_obj = ++s.last_obj; // the number before the fonts stays free
    fused.clear();
    for (const row_settings& row : rows_)
        if (std::find(fused.begin(), fused.end(), row.font) == fused.end())
            fused.push_back(row.font);
    for (const std::string& font : fused) {
        // font_objects gets n as its first number, and its texts are written under the numbers
        // that follow, in the same order. The resources below count three objects a font, so with
        // font_obj 50 the second font of fused is looked for at 53. The font text must begin with
        // the digit of an embedded font, as the lookup's result is used at once.
        const long n = s.last_obj;
        for (std::string& text : font_objects(*find_embedded_font(font[0] - '0'), n))
            output.put_object(s.last_obj++, text);
    }
    for (const char* op : {"q", "Q"}) {
        const long n = s.last_obj++;
        output.put_object(n, object_head(n) + "<</Length 1>>" + cr + "stream\r\n" + op + cr + "endstream" + cr +
                                 "endobj");
    }
    // The colour space array names its profile as icc_object + 1, so the two numbers must be taken
    // one right after the other. The decoded profile text has to bring its own dictionary and
    // stream keyword, since only the head and the end are added here. A job without a picture row
    // gets neither object.
    if (std::any_of(rows_.begin(), rows_.end(), [](const row_settings& row) { return row.kind == row_kind::picture; })) {
        icc_object = s.last_obj++;
        output.put_object(icc_object, object_head(icc_object) + "[/ICCBased " + integer_text(icc_object + 1) + " 0 R]" +
                                          cr + "endobj");
        const long profile = s.last_obj++;
        output.put_object(profile, object_head(profile) + ascii_hex_decode(std::string(srgb)) + cr + "endstream" + cr +
                                       "endobj");
    }
    // Fixes the page tree's number, which the page heads are given long before the tree itself is
    // written; multi_barcode_objects moves the counter past it.
    pg_obj_no = s.last_obj;

    // What every produced page lists besides its forms and pictures.
    std::string shadings;
    // A 0 in gobj means that the row has no gradient, and its name is left out: gobj of 0, 57
    // gives only "/Grad1 57 0 R ".
    for (std::size_t i = 0; i < gobj.size(); ++i)
        if (gobj[i] != 0)
            shadings += "/Grad" + integer_text(static_cast<long>(i)) + " " + integer_text(gobj[i]) + " 0 R ";
    shared_resources_ = shadings.empty() ? std::string() : " /Shading<<" + shadings + ">> ";
    shared_resources_ += "/Font <<";
    for (std::size_t i = 0; i < fused.size(); ++i)
        shared_resources_ +=
            "/Fpage" + fused[i] + " " + integer_text(font_obj + 3 * static_cast<long>(i)) + " 0 R ";
    // The /ExtGState dictionary stays open at the end of this text; page_object closes it.
    shared_resources_ += ">> /ExtGState<<";
    for (std::size_t i = 0; i < opacity_object.size(); ++i)
        shared_resources_ += "/GST" + integer_text(static_cast<long>(i)) + " " + integer_text(opacity_object[i]) + " 0 R ";
}

// Joins the page's own entries with the shared resources. head must have opened the page
// dictionary: the brackets after shared_resources_ end /ExtGState and /Resources, and those after
// /Contents end the page. The form and the pictures are named by their object numbers, such as
// /P31 for object 31, and the page content has to use the same names.
std::string variable_writer::page_object(long content, const std::string& head, const std::string& form,
                                         const std::vector<long>& pictures) const
{
    std::string text = head + " /Resources <</XObject <<";
    text += "/P" + form + " " + form + " 0 R ";
    for (const long picture : pictures)
        text += "/Im" + integer_text(picture) + " " + integer_text(picture) + " 0 R ";
    text += ">>" + shared_resources_ + ">>>> /Contents [" + integer_text(content) + " 0 R ]>>";
    text += cr;
    text += "endobj";
    return text;
}

// Clears what an earlier input left before anything else, so a run without a quantity goes on with
// no copies, joined fields or lost pages. The later steps rely on these empty values to skip their
// annotation work.
void variable_writer::read_template_annotations()
{
    auto& s = state;
    annotations_ = annotation_copies();
    joined_.clear();
    template_annots_.clear();
    lost_pages_.clear();
    lost_fields_ = lost_fields();
    if (!plan_.quantity || static_cast<std::size_t>(plan_.template_page) >= s.pages.size())
        return;
    const long page = s.pages.number(static_cast<std::size_t>(plan_.template_page));
    // The input pages no produced page shows: what led to them, and the
    // fields that stood on them alone, lead nowhere.
    std::vector<long> pages;
    // Compares object numbers, not positions: with pages 10, 14 and 20 and template 14,
    // lost_pages_ holds 10 and 20, and a template that the input lists twice does not count as
    // lost.
    for (std::size_t i = 0; i < s.pages.size(); ++i) {
        pages.push_back(s.pages.number(i));
        if (pages.back() != page)
            lost_pages_.insert(pages.back());
    }
    const body_lookup body = input_bodies();
    lost_fields_ = fields_on_lost_pages(s.root_object, pages, lost_page(), body);
    std::vector<annotation_copies::item> items = annotation_items(held_value(dict_value(get_object(page), "Annots")), body);
    // The items are cleaned before annotation_copies takes them, so the copies for the later pages
    // start from the cleaned text.
    for (annotation_copies::item& item : items) {
        if (auto kept = without_lost_fields(item.dictionary, item.number, lost_fields_))
            item.dictionary = std::move(*kept);
        if (auto kept = without_lost_pages(item.dictionary, lost_page(), body))
            item.dictionary = std::move(*kept);
    }
    annotations_ = annotation_copies(page, std::move(items), body);
    joined_ = join_fields(annotations_, s.root_object, body);
}

// The returned function reads an object of the input when it is called and holds a pointer to this
// writer, so it must not outlive it.
body_lookup variable_writer::input_bodies()
{
    return [this](long n) { return object_body(object_text(n, false)); };
}

// The returned function looks into the live lost_pages_, not into a copy, and so follows later
// changes of the set.
std::function<bool(long)> variable_writer::lost_page() const
{
    return [this](long n) { return lost_pages_.count(n) != 0; };
}

// Gives the holder's text in two parts, around the place where the new kids go. The holder is
// written by write_joined_fields and not through joined_fields_copy, so both cleaning rules have
// to be applied here too. When insert_kids gives nothing, write_joined_fields passes the field
// over.
std::optional<kids_insertion> variable_writer::joined_field_text(const joined_field& f)
{
    const body_lookup body = input_bodies();
    std::string text = object_text(f.holder, false);
    if (auto kept = without_lost_fields(text, f.holder, lost_fields_))
        text = std::move(*kept);
    if (auto kept = without_lost_pages(text, lost_page(), body))
        text = std::move(*kept);
    return insert_kids(text, f);
}

// Tells the copy which objects the produced pages start from and what text stands for them. One
// later page speaks for all the others, since they carry copies of the same annotations; that
// keeps the list short however large the quantity is.
own_objects variable_writer::produced_objects()
{
    own_objects own;
    std::size_t size = 32;
    for (const std::size_t kept : kept_pages_)
        size += state.pages[kept].size() + 1;
    own.names.reserve(size); // a list of every page: sized once, not doubled past its end
    for (const std::size_t kept : kept_pages_) {
        own.names += state.pages[kept];
        own.names += ' ';
    }
    // Outside quantity mode this is 0, a number no PDF object in use carries, so the first test of
    // the function below matches nothing.
    const long template_page =
        plan_.quantity && static_cast<std::size_t>(plan_.template_page) < state.pages.size()
            ? state.pages.number(static_cast<std::size_t>(plan_.template_page))
            : 0;
    const long later = page_nos.first();
    const long copies = static_cast<long>(annotations_.objects());
    if (later > 0 && copies > 0)
        own.names += integer_text(later) + " 0 R";
    // With later 200 and 3 copied objects, 200 answers with the annotation array and 201 to 203
    // with copies 0 to 2, the same layout the page walk gives each later page. Other numbers,
    // apart from the joined fields and split widgets, give nullopt. Members are read at the call,
    // so they must stay unchanged until the copy is done.
    own.text_of = [this, template_page, later, copies](long n) -> std::optional<std::string> {
        if (n == template_page && !template_annots_.empty())
            return "[" + template_annots_ + " " + page_form_resources(n) + "]";
        if (later > 0 && n == later)
            return annotations_.array(later + 1);
        if (later > 0 && n > later && n <= later + copies)
            return annotations_.object(static_cast<std::size_t>(n - later - 1), later, later + 1);
        for (const joined_field& f : joined_) {
            if (f.split && n == f.own_widget)
                return object_head(n) + f.widget + cr + "endobj";
            // The new kids are left out of this text, as the first later page already leads to its
            // copies.
            if (n == f.holder) {
                const std::optional<kids_insertion> text = joined_field_text(f);
                return text ? text->before + text->after : std::string();
            }
        }
        return std::nullopt;
    };
    return own;
}

// Writes the fields whose widgets were copied again under their own numbers, with the copies from
// all later pages among their kids. Without this the later pages would show widgets their field
// does not list.
void variable_writer::write_joined_fields()
{
    const long catalog = integer_value(field(state.root_object, 1));
    for (const joined_field& f : joined_) {
        // The catalog (a form written in place) is the copy's to write: catalog_text adds them.
        if (f.holder == catalog)
            continue;
        const std::optional<kids_insertion> insertion = joined_field_text(f);
        if (!insertion)
            continue;
        const std::string& before = insertion->before;
        const std::string& after = insertion->after;
        output.put_object_in_pieces(
            f.holder,
            [&](const std::function<void(const std::string&)>& write) {
                std::string kids = before;
                // Each later page's annotations follow its page object's number.
                page_nos.for_each([&](long page) {
                    // A copy's number is page + 1 + k: for page 200 the widget of index 1 is
                    // object 202. This holds only because the page walk takes the copies' numbers
                    // right after the page's.
                    for (const std::size_t k : f.widgets)
                        kids += " " + integer_text(page + 1 + static_cast<long>(k)) + " 0 R";
                    // Hands the list on in pieces of about 64 KB, so the memory it takes does not
                    // grow with the number of pages.
                    if (kids.size() >= 1 << 16) {
                        write(kids);
                        kids.clear();
                    }
                });
                write(kids + after);
            },
            insertion->generation);
    }
}

// Writes the produced pages and then the page tree. For each page it settles the number, draws the
// form and the rows into content, writes the content stream and last the page object. page_nos and
// kept_pages_ are filled on the way and read afterwards by the tree, the joined fields, the
// catalog and produced_objects. False means that a form could not be made; the caller then
// abandons the output.
bool variable_writer::multi_barcode_objects()
{
    auto& s = state;
    page_nos.clear();
    kept_pages_.clear();
    ++s.last_obj; // the page tree takes pg_obj_no

    if (plan_.not_enough_data)
        show_message("Warning : Not enough data available");
    if (plan_.excess_data)
        show_message("Warning : Excess data will be ignored.");

    // Each later page's copies: its annotations and what they hold.
    const long copies = static_cast<long>(annotations_.objects());
    // A widget split from its field: the template's page lists it under a
    // number of its own, the field keeps the old one.
    if (std::any_of(joined_.begin(), joined_.end(), [](const joined_field& f) { return f.split; })) {
        // Only this case fills template_annots_; while it is empty, the template's page keeps the
        // head that start_new_page made.
        template_annots_ = "[";
        for (std::size_t k = 0; k < annotations_.size(); ++k) {
            const annotation_copies::item& item = annotations_.original(k);
            // The holder of a split field is itself one of the annotations, hence the match by
            // object number. The other annotations are listed as they were.
            const auto split = std::find_if(joined_.begin(), joined_.end(), [&](const joined_field& f) {
                return f.split && f.holder == item.number;
            });
            if (split != joined_.end()) {
                split->own_widget = s.last_obj++;
                output.put_object(split->own_widget, object_head(split->own_widget) + split->widget + cr + "endobj");
            }
            template_annots_ += split != joined_.end() ? integer_text(split->own_widget) + " 0 R " : item.listed + " ";
        }
        template_annots_ += "]";
    }

    // Pages are planned as they are written, and each page's objects are
    // indexed by number alone: the memory of a run stays flat in its pages.
    const long pages = plan_.count;
    progress().progress_value(0, false);
    progress().progress_maximum(pages - 1);
    pictures_.clear();
    reports_.assign(rows_.size(), row_report{});
    // A later page takes a number for itself, one for each copy and one for its content; the first
    // page showing an input page takes one for the form and one for the content. So 2 + copies a
    // page covers both cases.
    output.start_numbered(s.last_obj, static_cast<std::size_t>(2 + copies) * static_cast<std::size_t>(pages) + 16);
    // Holds the form's number for each input page, 0 as long as no produced page has shown it.
    std::vector<long> forms(s.pages.size(), 0);
    std::string content;
    std::vector<long> page_pictures;
    page_walk walk(job_, plan_);
    planned_page page;
    for (long i = 0; walk.next(page); ++i) {
        if (i % 50 == 0)
            progress().progress_value(i, true);
        const std::size_t t = static_cast<std::size_t>(page.template_page);
        new_page shown = start_new_page(t, pg_obj_no);
        const page_box& box = shown.box;
        // The first page that shows an input page takes its number and writes
        // its form under a fresh one; later pages draw the same form.
        long page_number = 0;
        std::string page_head;
        if (forms[t] == 0) {
            forms[t] = s.last_obj++;
            const std::optional<std::string> form = newc_xobj(s.pages.number(t), forms[t]);
            if (!form)
                return false;
            output.put_numbered_object(forms[t], *form);
            page_number = s.pages.number(t);
            // Keeps the input page's generation, so that references to that page still lead to it.
            page_head = integer_text(page_number) + " " + field(s.pages[t], 2) + " obj" + cr;
            kept_pages_.push_back(t);
            if (!template_annots_.empty())
                shown.head = new_page_head(box, template_annots_, pg_obj_no);
        } else {
            page_number = s.last_obj++;
            page_head = object_head(page_number);
            if (copies > 0) {
                // One number a copied annotation, right after its page's.
                const long first_copy = s.last_obj;
                // The block is taken before anything else can take a number: write_joined_fields,
                // catalog_text and produced_objects compute a copy's number from its page's and
                // would otherwise name the wrong objects.
                s.last_obj += copies;
                for (long k = 0; k < copies; ++k)
                    output.put_numbered_object(first_copy + k,
                                               annotations_.object(static_cast<std::size_t>(k), page_number, first_copy));
                shown.head = new_page_head(box, annotations_.array(first_copy), pg_obj_no);
            }
            page_nos.add(page_number);
        }
        const std::string form = integer_text(forms[t]);

        // The input page is drawn first, so the rows lie on top of it.
        content = shown.origin;
        content += "/P" + form + " Do";
        content += cr;
        const page_context context{job_, page, box.width, box.height};
        page_pictures.clear();
        for (const row_settings& row : rows_) {
            // The state is selected even when rows_drawn is false; such a page then shows the
            // input page without any row.
            content += "/GST" + integer_text(row.index) + " gs";
            content += cr;
            if (!page.rows_drawn)
                continue;
            switch (row.kind) {
            case row_kind::text: write_text_row(content, row, context); break;
            case row_kind::barcode: write_barcode_row(content, row, context); break;
            case row_kind::picture: write_picture_row(content, row, context, page_pictures); break;
            case row_kind::unknown: break;
            }
        }

        // Taken only now, because a picture row may embed its picture while it is drawn, which
        // takes a number too. /Length does not count the line end before endstream, in keeping
        // with PDF.
        const long content_number = s.last_obj++;
        output.put_numbered_object(content_number, object_head(content_number) + "<</Length " +
                                                       integer_text(static_cast<long>(content.size())) + " >>" + cr +
                                                       "stream\r\n" + content + cr + "endstream" + cr + "endobj");
        // Comes after the rows, since page_pictures is complete only when they are drawn.
        output.put_numbered_object(page_number, page_head + page_object(content_number, shown.head, form, page_pictures));
    }

    // The kids: the pages that took their input pages' numbers come first
    // (every page in order, or the first page of quantity mode), then the
    // pages of numbers of their own.
    output.put_object_in_pieces(pg_obj_no, [&](const std::function<void(const std::string&)>& write) {
        // /Count is the planned number, so the walk has to yield exactly plan_.count pages.
        write(object_head(pg_obj_no) + "<</Type /Pages /Count " + integer_text(plan_.count) + " /Kids [" + cr);
        std::string kids;
        // Kept apart from kids, which is emptied after each piece: a test for an empty kids would
        // leave out the space there and run "12 0 R" into "13 0 R".
        bool first = true;
        const auto add = [&](const std::string& reference) {
            if (!first)
                kids += ' ';
            first = false;
            kids += reference;
            if (kids.size() >= 1 << 16) {
                write(kids);
                kids.clear();
            }
        };
        for (const std::size_t kept : kept_pages_)
            add(state.pages[kept]);
        page_nos.for_each([&](long n) { add(integer_text(n) + " 0 R"); });
        write(kids + "]>>" + cr + "endobj");
    });
    report_counts();
    return true;
}

// Shows a row's first problem and counts the rest, so a value that fails on 40 pages gives one
// message now and "39 more pages" from report_counts. The row writers call this at most once a
// page, which makes the count one of pages. reports_ must already have an entry for the row.
void variable_writer::report(const row_settings& row, const std::string& message)
{
    row_report& r = reports_[static_cast<std::size_t>(row.index)];
    if (r.shown) {
        ++r.more;
        return;
    }
    r.shown = true;
    show_message(message);
}

// Runs after the last page, when the counts are final. A row that failed on one page or none adds
// no message here.
void variable_writer::report_counts()
{
    for (std::size_t i = 0; i < reports_.size(); ++i) {
        if (reports_[i].more == 0)
            continue;
        const std::string head = integer_text(reports_[i].more) + " more pages of row " +
                                 integer_text(static_cast<long>(i) + 1);
        // A text row is written whatever its characters; the other rows are left out.
        show_message(rows_[i].kind == row_kind::text ? head + " were written with \"?\" for characters the font cannot show."
                                                     : head + " were written without it.");
    }
}

// Draws the lines from the top down: prepare_row_state gives the lines and the place of the first,
// and each further line stands row.lead lower. A first line at 700 with a lead of 14 is followed
// by lines at 686 and 672.
void variable_writer::write_text_row(std::string& content, const row_settings& row, const page_context& page)
{
    row_draw_state draw = prepare_row_state(row, page);
    // Each character named once for the row, whichever of its lines hold it.
    std::string text;
    for (const std::string& line : draw.text_lines)
        text += line;
    const std::string unshown = unshowable_characters(text);
    // The text is still written, with "?" where a character cannot be shown.
    if (!unshown.empty())
        report(row, "Row " + integer_text(row.index + 1) + ": the font cannot show " + unshown +
                        "; the text is written with \"?\" in their place.");
    for (const std::string& line : draw.text_lines) {
        const line_measure measured = measure_line(row, line, draw.swap_left_right);
        write_line_frame(content, row, draw.draw_x, draw.draw_y);
        write_text_line(content, row, measured);
        draw.draw_y -= row.lead;
    }
}

void variable_writer::write_barcode_row(std::string& content, const row_settings& row, const page_context& page)
{
    row_draw_state draw = prepare_row_state(row, page);
    // Every line is checked before anything of the row is drawn: a value
    // that fails leaves the row out of this page.
    std::vector<std::string> values;
    for (const std::string& line : draw.text_lines) {
        // What is drawn later is the value this check hands back, not the line itself.
        barcode_value checked = check_barcode_value(row.code, line);
        if (!checked.valid) {
            report(row, checked.message);
            return;
        }
        values.push_back(std::move(checked.value));
    }
    for (const std::string& value : values) {
        write_barcode_line(content, row, value, draw.draw_x, draw.draw_y, draw.swap_left_right);
        draw.draw_y -= row.lead;
    }
}

// Finds the picture's name, embeds the file at its first use and places it. An empty template
// takes the page's numbering as the name; otherwise the record fills the template when there is a
// data file, and the numbering when there is none.
void variable_writer::write_picture_row(std::string& content, const row_settings& row, const page_context& page,
                                        std::vector<long>& page_pictures)
{
    const planned_page& p = page.page;
    std::string name;
    if (row.text.empty()) {
        name = p.numbering;
    } else if (!job_.filedata.empty()) {
        // A page without a record has a negative index and is read as an empty record.
        const std::string_view record = p.record >= 0 ? std::string_view(job_.filedata[static_cast<std::size_t>(p.record)])
                                                      : std::string_view();
        name = get_text(row.text, record, "", job_.head);
    } else {
        name = get_text(row.text, "", p.numbering, job_.head);
    }

    // Failures stay in pictures_ too, so a missing file is looked for once in an output, while
    // each page it is wanted on still reports it.
    auto found = pictures_.find(name);
    if (found == pictures_.end())
        found = pictures_.emplace(name, embed_picture(name)).first;
    const picture& pic = found->second;
    if (pic.object == 0) {
        report(row, pic.message);
        return;
    }
    // A name may stand only once in a PDF dictionary, so a picture that two rows of the page show
    // is listed once.
    if (std::find(page_pictures.begin(), page_pictures.end(), pic.object) == page_pictures.end())
        page_pictures.push_back(pic.object);

    const variable_row& cells = job_.rows[static_cast<std::size_t>(row.index)];
    double width = number_value(cells[col_width]);
    double height = number_value(cells[col_height]);
    // A missing side follows from the picture's proportions: 1200 by 600 pixels with a height of
    // 30 gives a width of 60. When both are blank, both stay 0.
    if (width == 0)
        width = height * (pic.px_width / pic.px_height);
    if (height == 0)
        height = width * (pic.px_height / pic.px_width);
    // Gives a place in points: half the extent for a blank cell, and a distance from the far edge
    // when the cell has a minus, so "-10" on a width of 595 gives 566.65. The sign is looked for
    // in the text because "-0" is not below 0 as a number.
    const auto anchor = [](const std::string& cell, double extent) {
        if (cell.empty())
            return extent / 2;
        const double at = number_value(mm_to_points_text(number_value(cell)));
        return cell.find('-') != std::string::npos ? extent + at : at;
    };
    // Both anchors go in as points, but the width, height and radius as the millimetres typed.
    content += picture_placement(row, cells[col_align], anchor(cells[col_x], page.pg_width),
                                 anchor(cells[col_y], page.pg_height), width, height, number_value(cells[col_radius]),
                                 pic.object, pic.orientation);
}

// A file that cannot be used gives a picture with object 0 and a message for the report; an object
// number is taken only past the last check. The name is resolved with the folder of the input PDF,
// so the same name may mean another file for the next input.
variable_writer::picture variable_writer::embed_picture(const std::string& name)
{
    picture pic;
    const auto path = resolve_picture_name(std::filesystem::path(state.pdf_in).parent_path().string(), name);
    std::string bytes;
    if (!path || !read_whole_file(*path, bytes)) {
        pic.message = name + " image does not exist.";
        return pic;
    }
    const jpeg_info info = get_jpeg_info(bytes);
    if (!is_embeddable_jpeg(bytes, info)) {
        pic.message = name + " is not a JPEG picture.";
        return pic;
    }
    // Checked once per output by the loader the photo tool shows pictures
    // with: a file cut short, or one too large to decode, would go into every
    // page unreadable.
    const picture_check check = check_picture(*path);
    if (check.too_large) {
        pic.message = too_large_picture_message(name, check.size);
        return pic;
    }
    if (!check.readable) {
        pic.message = name + " cannot be read as a picture.";
        return pic;
    }
    pic.orientation = check.orientation;
    // Any component count but "1" and "4" gets the profile from write_barcode_objects, which is
    // there because only a picture row leads here. The /Decode array can share this text since it
    // lands in the dictionary right after /ColorSpace; it turns round the four inks, which such
    // files store inverted.
    std::string colour_space = integer_text(icc_object) + " 0 R";
    if (info.color_space == "1")
        colour_space = "/DeviceGray";
    else if (info.color_space == "4")
        colour_space = info.adobe ? "/DeviceCMYK /Decode [1 0 1 0 1 0 1 0]" : "/DeviceCMYK";
    pic.object = state.last_obj++;
    // A quarter turn swaps the sides used for placing the picture. The image object below keeps
    // the stored sides, since the JPEG bytes go in unturned.
    pic.px_width = quarter_turned(pic.orientation) ? info.px_height : info.px_width;
    pic.px_height = quarter_turned(pic.orientation) ? info.px_width : info.px_height;
    output.put_object(pic.object, object_head(pic.object) + "<</Subtype/Image/Length " +
                                      integer_text(static_cast<long>(bytes.size())) +
                                      "/Filter/DCTDecode/BitsPerComponent 8/ColorSpace " + colour_space + "/Width " +
                                      rounded_number_text(info.px_width) + "/Height " +
                                      rounded_number_text(info.px_height) + "/Interpolate true/Type/XObject>>stream\r\n" +
                                      bytes + cr + "endstream" + cr + "endobj");
    return pic;
}

// Builds the catalog for joined_fields_copy: the new root, cleaned of lost pages and fields, then
// with the copied widgets added to the fields it holds in place. write_joined_fields skips those
// fields, so they get their kids here or not at all.
std::string variable_writer::catalog_text(long n)
{
    std::string catalog = new_root(n);
    const body_lookup body = input_bodies();
    if (auto kept = without_lost_pages(catalog, lost_page(), body))
        catalog = std::move(*kept);
    if (auto kept = without_lost_fields(catalog, n, lost_fields_))
        catalog = std::move(*kept);
    // A form none of whose fields is left has no /AcroForm, as qpdf writes it.
    if (lost_fields_.emptied)
        catalog = dict_remove_key(catalog, "AcroForm");
    // Widgets of a field without /Kids that /Fields lists in place: their
    // copies join them there.
    for (const joined_field& f : joined_) {
        if (f.holder != n || f.split)
            continue;
        // Starts from the text the insertion before it left, so the kids of several fields add up.
        if (const std::optional<kids_insertion> insertion = insert_kids(catalog, f)) {
            std::string kids = insertion->before;
            page_nos.for_each([&](long page) {
                for (const std::size_t k : f.widgets)
                    kids += " " + integer_text(page + 1 + static_cast<long>(k)) + " 0 R";
            });
            catalog = kids + insertion->after;
        }
    }
    return catalog;
}

// Writes the shading objects of each gradient row and notes the first one's number in gobj and
// row.shading, with 0 for none. rows_ outlives an input, so shading is set back first; a number
// from an earlier output would name a wrong object.
void variable_writer::write_gradient_objects()
{
    gobj.assign(rows_.size(), 0);
    for (row_settings& row : rows_) {
        row.shading = 0;
        if (!row.gradient)
            continue;
        const long first = state.last_obj;
        const gradient_result shading = gradient_objects(gradient_stops(row.colours), row.colours.lin_val, first);
        // The stops were checked before the run began.
        if (shading.objects.empty())
            continue;
        // The texts were made for numbers starting at first, so nothing else may take a number
        // between that call and these writes.
        for (const std::string& object : shading.objects)
            output.put_object(state.last_obj++, object);
        row.shading = gobj[static_cast<std::size_t>(row.index)] = first;
    }
}

// Prepares the job once, ahead of the inputs, so a refused job starts none of them and calls no
// input_done. The prepared rows then serve the inputs one after another.
void run_variable_data(variable_writer& writer, const variable_job& job, const std::vector<std::string>& inputs,
                       const std::function<void()>& input_done)
{
    if (!writer.prepare(job))
        return;
    run_overlay_inputs(
        writer, inputs, "Variable Data", "Variable Data", [&](output_run& run) { return writer.write_pdf(run); },
        input_done, job.open_when_done);
}

} // namespace qv::variable
