#include "pdf/writer.h"

#include <malloc.h>

#include <algorithm>

#include "pdf/dialogs.h"
#include "pdf/filters.h"
#include "pdf/lexer.h"
#include "pdf/number_text.h"
#include "pdf/page_form.h"
#include "pdf/references.h"
#include "pdf/settings.h"
#include "pdf/toolkit.h"

namespace qv {
namespace {

constexpr char cr = '\r';

} // namespace

// ---------------------------------------------------------------------------
// Copy rules

copy_text copy_text::as_stored(std::string_view bytes)
{
    copy_text text;
    text.view_ = bytes;
    text.stored_ = true;
    return text;
}

std::optional<std::string> copy_rule::names(pdf_writer& writer, long n)
{
    if (writer.page_position(n) >= 0)
        return page(writer, n);
    std::optional<copy_text> text = object(writer, n);
    if (!text || text->stored())
        return std::nullopt;
    return std::string(text->bytes());
}

std::optional<std::string> plain_copy::catalog(pdf_writer& writer, long n) { return writer.new_root(n); }

std::optional<std::string> plain_copy::page(pdf_writer& writer, long n) { return writer.get_object(n); }

std::optional<copy_text> plain_copy::object(pdf_writer& writer, long n)
{
    // An object kept that cannot be read (the lookup says which) would leave
    // the output naming what it does not hold: the output is not written.
    const std::string_view bytes = writer.object_bytes(n, true);
    if (bytes.empty())
        return std::nullopt;
    return copy_text::as_stored(bytes);
}

std::optional<std::string> page_form_copy::page(pdf_writer& writer, long n) { return writer.newc_xobj(n); }

std::optional<std::string> page_form_copy::names(pdf_writer& writer, long n)
{
    if (writer.page_position(n) >= 0)
        return "[" + writer.page_form_resources(n) + "]";
    return plain_copy::names(writer, n);
}

std::optional<std::string> overlay_copy::page(pdf_writer&, long) { return std::string(); }

std::optional<std::string> overlay_copy::names(pdf_writer& writer, long n)
{
    if (writer.page_position(n) >= 0)
        return writer.shown_page_names(n);
    return plain_copy::names(writer, n);
}

// ---------------------------------------------------------------------------
// Writer steps

pdf_writer::pdf_writer(reader_progress* progress) : pdf_reader(progress) {}

void pdf_writer::blank()
{
    pdf_reader::blank();
    output.abandon();
    output.reset_index();
    lookups_valid_ = false;
    annots_.clear();
    annots_none_.clear();
}

bool pdf_writer::analyze()
{
    lookups_valid_ = false;
    annots_.clear();
    annots_none_.clear();
    return pdf_reader::analyze();
}

bool pdf_writer::analyze_shapes()
{
    lookups_valid_ = false;
    annots_.clear();
    annots_none_.clear();
    return pdf_reader::analyze_shapes();
}

bool pdf_writer::open_output(const std::string& suffix, output_run& run, const std::string& header)
{
    return output.open_output(state.pdf_in, suffix, run, header);
}

bool pdf_writer::write_xref_table(const std::string& root)
{
    progress().caption("Writing Cross Reference Table");
    return output.write_xref_table(root);
}

bool pdf_writer::write_xref_table()
{
    const long catalog = integer_value(state.root_object);
    const auto written = std::find(output.obj_no.begin(), output.obj_no.end(), catalog);
    if (catalog <= 0 || written == output.obj_no.end()) {
        output.abandon();
        show_message(not_valid_pdf);
        return false;
    }
    const long generation = output.obj_gen[static_cast<std::size_t>(written - output.obj_no.begin())];
    return write_xref_table(integer_text(catalog) + " " + integer_text(generation) + " R");
}

void pdf_writer::refresh_lookups()
{
    if (lookups_valid_)
        return;
    const std::size_t objects = state.object_nos.size();
    page_positions_ = listed_page_positions();
    content_slots_.assign(objects, false);
    content_unlisted_.clear();
    for (const long n : state.cstream) {
        if (const long k = state.position_of(n); k >= 0)
            content_slots_[static_cast<std::size_t>(k)] = true;
        else
            content_unlisted_.insert(n);
    }
    lookups_valid_ = true;
}

std::optional<std::string> pdf_writer::with_page_tree_type(std::string_view text, long n)
{
    const bool node = page_tree_node(n);
    if (!node && page_position(n) < 0)
        return std::nullopt;
    const std::string type = node ? "/Pages" : "/Page";
    if (trim_white(held_value(dict_value(text, "Type"))) == type)
        return std::nullopt;
    return dict_set_value(std::string(text), "Type", " " + type);
}

long pdf_writer::page_position(long n)
{
    refresh_lookups();
    return page_positions_.find(n);
}

bool pdf_writer::is_content_stream(long n)
{
    refresh_lookups();
    if (const long k = state.position_of(n); k >= 0)
        return static_cast<std::size_t>(k) < content_slots_.size() && content_slots_[static_cast<std::size_t>(k)];
    return content_unlisted_.count(n) > 0;
}

bool pdf_writer::copy_objects(copy_rule& rule, const own_objects& own, const std::string& caption)
{
    lookups_valid_ = false;
    auto& s = state;
    progress().caption(caption);
    const long last = static_cast<long>(s.object_nos.size()) - 1;
    progress().progress_value(0, false);
    progress().progress_maximum(last);
    const long step = std::max(1, settings().progress_step);
    const long catalog = integer_value(s.root_object);
    joined_copy* const joined = own.joined;
    // The catalog as the rule writes it, asked once: what the output reaches
    // starts from it. A joined input's reach is the tool's.
    std::optional<std::string> catalog_text;
    if (!joined && catalog > 0 && found_where_listed(catalog) && !copy_leaves_out(catalog)) {
        catalog_text = rule.catalog(*this, catalog);
        if (!catalog_text)
            return false;
    }
    std::vector<bool> reach_left_behind;
    if (!joined)
        reach_left_behind =
            left_behind(copy_roots(catalog, own), [&](long n) -> std::optional<std::string> {
                if (n == catalog)
                    return catalog_text;
                if (own.text_of)
                    if (std::optional<std::string> text = own.text_of(n))
                        return text;
                // What the index does not hold names nothing, and is asked nothing.
                if (!found_where_listed(n) || copy_leaves_out(n))
                    return std::nullopt;
                return rule.names(*this, n);
            });
    const std::vector<bool>& unreached = joined ? joined->left_behind : reach_left_behind;
    // The walk's lists and texts go back to the system before the copy writes.
    malloc_trim(0);
    // A kept object may name an input cross-reference stream, which the copy
    // leaves out: that reference is written as null. Only an object whose
    // text before its stream data holds such a number's digits is read for
    // its references; the data are never searched. A joined copy's
    // renumbering writes them null already.
    const std::vector<long> left_out = joined ? std::vector<long>() : xref_streams_left_out();
    std::vector<std::string> left_out_digits;
    for (const long n : left_out)
        left_out_digits.push_back(std::to_string(n));
    const auto is_left_out = [&](long n) { return std::binary_search(left_out.begin(), left_out.end(), n); };
    // At most one row an entry, and room for the few objects a tool writes
    // after its copy (catalog, page tree): the output's index is not grown by
    // half again for them.
    output.reserve_rows(static_cast<std::size_t>(last + 1) + 64);
    for (long i = 0; i <= last; ++i) {
        if (i % step == 0)
            progress().progress_value(i, true);
        const long n = s.object_nos[static_cast<std::size_t>(i)];
        const char kind = s.object_free[static_cast<std::size_t>(i)];
        if (n == 0 || kind == 'f' || kind == 'F' || copy_leaves_out(n) ||
            (static_cast<std::size_t>(s.position_of(n)) < unreached.size() &&
             unreached[static_cast<std::size_t>(s.position_of(n))]))
            continue;
        // A number the tool writes itself.
        if (own.text_of && n != catalog && own.text_of(n))
            continue;
        const long number = joined ? joined->numbers.new_number(n) : n;
        if (number < 0)
            continue;
        std::optional<copy_text> text;
        if (n == catalog && catalog_text) {
            text = copy_text(std::move(*catalog_text));
        } else if (n == catalog || page_position(n) >= 0) {
            std::optional<std::string> own = n == catalog ? rule.catalog(*this, n) : rule.page(*this, n);
            if (own)
                text = copy_text(std::move(*own));
        } else {
            text = rule.object(*this, n);
        }
        if (!text)
            return false;
        // Left out by the rule.
        if (text->empty())
            continue;
        if (std::optional<std::string> kept = contents_without_missing(n, text->bytes()))
            text = copy_text(std::move(*kept));
        // A table offset that misses its object would give bytes from
        // elsewhere in the file: the output is not written with them.
        if (const auto header = read_object_header(text->bytes()); !header || header->number != n) {
            show_message(object_not_found(n));
            return false;
        }
        // The text before a stream's data, which alone may name objects, and
        // the data, which go to the output as they lie in the input (a
        // mended stream's with the keywords written anew).
        const std::string_view bytes = text->bytes();
        const pdf_object_layout layout = layout_with_lengths(bytes);
        const std::optional<length_mend> mend = stream_length_mend(bytes, layout);
        std::string_view head =
            mend ? std::string_view(mend->head) : bytes.substr(0, layout.stream ? layout.data.begin : bytes.size());
        const std::string_view rest = mend ? bytes.substr(mend->data, mend->size) : bytes.substr(head.size());
        const std::string_view tail = mend ? mend->tail : std::string_view();
        std::optional<std::string> edited;
        if (joined) {
            std::size_t kept = 0;
            edited = renumbered_head(head, number, joined->numbers, kept);
            if (!edited) {
                show_message(object_not_found(n));
                return false;
            }
            edited->append(head.substr(kept));
            // Under the output's own page root a page names it.
            if (joined->page_parent > 0 && page_position(n) >= 0)
                edited = dict_set_value(*edited, "Parent", " " + integer_text(joined->page_parent) + " 0 R ");
            if (joined->held.count(number)) {
                // Held whole and once: a flat page tree's root may be megabytes.
                std::string whole;
                if (rest.empty() && tail.empty()) {
                    whole = std::move(*edited);
                } else {
                    whole.reserve(edited->size() + rest.size() + tail.size());
                    whole.append(*edited).append(rest).append(tail);
                }
                joined->held_back.emplace_back(number, std::move(whole));
                continue;
            }
        } else if (std::any_of(left_out_digits.begin(), left_out_digits.end(), [&](const std::string& digits) {
                       return head.find(digits) != std::string_view::npos;
                   })) {
            edited = with_references_nulled(head, is_left_out);
        }
        if (edited)
            head = *edited;
        output.put_object(number, head, rest, tail);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Page forms

bool pdf_writer::page_content(std::size_t i, std::string& content)
{
    for (std::size_t k = state.first_stream[i]; k < state.first_stream[i + 1]; ++k) {
        const long number = state.cstream[k];
        const std::string object = get_object(number);

        // The filters and their parameters, any of them held in an object of
        // its own. A predictor is undone after its filter; LZW without the
        // early change is beyond the decoder.
        std::string failed;
        const std::optional<std::vector<stream_filter>> filters = stream_filters(object, false, failed);
        if (!filters) {
            show_message(failed + " is an unsupported Filter");
            return false;
        }
        const auto& supported = settings().supported_filters;
        for (const stream_filter& filter : *filters) {
            const bool known = std::any_of(supported.begin(), supported.end(), [&](const std::string& name) {
                return equals_ignoring_case(name, filter.name);
            });
            const bool lzw = equals_ignoring_case(filter.name, "LZWDecode");
            if (!known || (lzw && !filter.early_change.empty() && integer_value(filter.early_change) == 0)) {
                show_message(filter.name + " is an unsupported Filter");
                return false;
            }
        }

        const pdf_object_layout layout = layout_with_lengths(object);
        if (!layout.stream)
            continue;
        std::string decoded = object.substr(layout.data.begin, layout.data.end - layout.data.begin);
        for (const stream_filter& filter : *filters) {
            const std::string& name = filter.name;
            auto next = decode_stream(decoded, name);
            // Refused as too large, or Flate data that inflate to nothing at all.
            const bool damaged = next && next->empty() && !decoded.empty() && equals_ignoring_case(name, "FlateDecode") &&
                                 !flate_inflate(decoded);
            if (!next || damaged) {
                show_message("Object " + integer_text(number) + ": its " + name + " data cannot be decoded.");
                return false;
            }
            decoded = std::move(*next);
            const bool predicted = equals_ignoring_case(name, "FlateDecode") || equals_ignoring_case(name, "LZWDecode");
            if (predicted && filter.predictor.predictor != 1) {
                unpredicted rows = undo_predictor(decoded, filter.predictor);
                if (rows.bad_row > 0) {
                    show_message("Object " + integer_text(number) + ": its " + name + " data cannot be decoded.");
                    return false;
                }
                decoded = std::move(rows.data);
            }
        }
        if (!decoded.empty()) {
            content += decoded;
            content += cr;
        }
    }
    return true;
}

page_box pdf_writer::take_page_box(std::size_t i)
{
    const page_box box = read_page_box(i < state.page_dim.size() ? state.page_dim[i] : std::string_view());
    output.pg_dim = box.text;
    output.pg_left = box.left;
    output.pg_bottom = box.bottom;
    output.pg_width = box.width;
    output.pg_height = box.height;
    return box;
}

pdf_writer::new_page pdf_writer::start_new_page(std::size_t i, long parent)
{
    new_page page;
    page.box = take_page_box(i);
    const long n = i < state.pages.size() ? state.pages.number(i) : 0;
    page.head = new_page_head(page.box, page_annotations(n), parent);
    page.origin = page_origin(page.box);
    return page;
}

const std::string& pdf_writer::page_annotations(long n)
{
    static const std::string none;
    if (const auto found = annots_.find(n); found != annots_.end())
        return found->second;
    const long position = n > 0 ? page_position(n) : -1;
    const auto at = static_cast<std::size_t>(position);
    if (position >= 0 && at < annots_none_.size() && annots_none_[at])
        return none;
    std::string value = n > 0 ? resolved(dict_value(get_object(n), "Annots")).value_or(std::string()) : std::string();
    if (value.empty() && position >= 0) {
        if (annots_none_.size() < state.pages.size())
            annots_none_.resize(state.pages.size());
        annots_none_[at] = true;
        return none;
    }
    return annots_.emplace(n, std::move(value)).first->second;
}

std::string pdf_writer::page_form_resources(long n) { return get_resource(get_object(n)); }

std::string pdf_writer::shown_page_names(long n) { return "[" + page_annotations(n) + " " + page_form_resources(n) + "]"; }

std::optional<std::string> pdf_writer::newc_xobj(long n, long number)
{
    const long position = page_position(n);
    if (position < 0)
        return std::nullopt;
    const auto i = static_cast<std::size_t>(position);
    // The box is already turned by an inherited /Rotate, so the rotation
    // follows the page tree the same way.
    const long rotation = quarter_turn(integer_value(get_page_dimension(n, "Rotate")));
    const page_box box = take_page_box(i);

    if (number == 0)
        number = n;
    if (i + 1 >= state.first_stream.size() || state.first_stream[i] == state.first_stream[i + 1])
        return page_form_object(number, box, std::string(), nullptr);

    std::string content;
    if (!page_content(i, content))
        return std::nullopt;
    const std::string prefix = rotation_prefix(rotation, box);
    if (!prefix.empty())
        content = prefix + cr + content;
    const std::string compressed = flate_encode(content);
    const std::string resources = page_form_resources(n);
    return page_form_object(number, box, resources, &compressed);
}

long pdf_writer::page_number(std::size_t i) const { return state.pages.number(i); }

number_positions pdf_writer::listed_page_positions() const
{
    // Made at its size at once: a long list is not doubled past its end.
    const std::size_t objects = state.object_nos.size();
    number_positions positions;
    long highest = -1;
    for (std::size_t i = 0; i < state.pages.size(); ++i)
        highest = std::max(highest, page_number(i));
    positions.make_room(highest, objects);
    for (std::size_t i = 0; i < state.pages.size(); ++i)
        positions.insert(page_number(i), static_cast<long>(i), objects);
    return positions;
}

std::string pdf_writer::listed_pages() const
{
    std::string list;
    append_listed_pages(list);
    return list;
}

void pdf_writer::append_listed_pages(std::string& list, std::size_t room_after) const
{
    // Sized once: a long run's list is not grown twice past its end.
    std::size_t size = list.size() + room_after;
    for (std::size_t i = 0; i < state.pages.size(); ++i)
        size += state.pages.text_size(i) + 1;
    list.reserve(size);
    bool first = true;
    for (const std::string& page : state.pages) {
        if (!first)
            list += ' ';
        first = false;
        list += page;
    }
}

std::string pdf_writer::copy_roots(long catalog, const own_objects& own) const
{
    // What the output reaches from: the tool's own names, the pages and the
    // catalog, as one array read once by the reach. The catalog stands last,
    // so that the walk follows it first: the trailer's walk, which reaches it
    // too, then meets the page tree and the pages while they still wait for
    // the output's and joins it, each page read once for both.
    const std::string catalog_reference = integer_text(catalog) + " 0 R";
    std::string roots = "[";
    roots.reserve(own.names.size() + catalog_reference.size() + 4);
    roots += own.names;
    if (own.pages) {
        roots += ' ';
        append_listed_pages(roots, catalog_reference.size() + 2);
    }
    roots += ' ';
    roots += catalog_reference;
    roots += ']';
    return roots;
}

std::string pdf_writer::output_refusal(long added, const std::string& what) const
{
    if (std::string problem = page_tree_problem(); !problem.empty())
        return problem;
    if (state.last_obj > 2147483647L - added)
        return "The object numbers of " + file_name_of(state.pdf_in) + " leave no room for " + what + ".";
    return "";
}

} // namespace qv
