#include "tools/combine/combine_engine.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "pdf/arrays.h"
#include "pdf/dialogs.h"
#include "pdf/input_run.h"
#include "pdf/lexer.h"
#include "pdf/toolkit.h"

namespace qv::combine {
namespace {

namespace fs = std::filesystem;

constexpr char cr = '\r';

bool is_free(char kind) { return kind == 'f' || kind == 'F'; }

// A reader that goes no further than the document's catalog.
class catalog_reader : public pdf_reader {
public:
    bool analyze() override { return read_document(); }
};

std::string reference(long n) { return std::to_string(n) + " 0 R"; }

std::string file_name_of(const std::string& path) { return fs::path(path).filename().string(); }

bool listed_file_exists(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && fs::exists(path, ec);
}

// Named destinations by the bytes of their names: those of the name tree
// under 's', those of the catalog's /Dests dictionary under 'n'.
std::string destination_key(char tree, std::string_view token, pdf_token_kind kind)
{
    return tree + token_bytes(token, kind);
}

// The destination a name or string names: a name first in the /Dests
// dictionary, a string first in the name tree, each then in the other (as
// viewers look them up); nullptr when neither holds it.
const std::string* named_destination(const std::unordered_map<std::string, std::string>& named, std::string_view token,
                                     pdf_token_kind kind)
{
    const bool name = kind == pdf_token_kind::name;
    for (const char tree : {name ? 'n' : 's', name ? 's' : 'n'})
        if (const auto hit = named.find(destination_key(tree, token, kind)); hit != named.end())
            return &hit->second;
    return nullptr;
}

// The object text with each named destination of a link or an outline item
// (its /Dest) or of a go-to action (the /D beside /S /GoTo), a name or a
// string, replaced by the destination `named` gives for it; nothing when the
// text holds none. A remote go-to names a destination of another file and
// keeps it. Only the text before a stream keyword is read: stream data is
// left alone.
std::optional<std::string> with_explicit_destinations(std::string_view text,
                                                      const std::unordered_map<std::string, std::string>& named)
{
    using named_value = std::pair<pdf_span, const std::string*>;
    struct dictionary {
        std::vector<named_value> dest, action; // the values of /Dest and of /D
        bool go_to = false;                    // its /S is /GoTo
    };
    std::vector<dictionary> open;
    std::vector<named_value> replace;
    pdf_lexer lexer(text);
    for (pdf_token token = lexer.next(); token.kind != pdf_token_kind::end; token = lexer.next()) {
        if (token.kind == pdf_token_kind::keyword && lexer.is_keyword(token, "stream"))
            break;
        if (token.kind == pdf_token_kind::dict_open) {
            open.emplace_back();
        } else if (token.kind == pdf_token_kind::dict_close && !open.empty()) {
            replace.insert(replace.end(), open.back().dest.begin(), open.back().dest.end());
            if (open.back().go_to)
                replace.insert(replace.end(), open.back().action.begin(), open.back().action.end());
            open.pop_back();
        } else if (token.kind == pdf_token_kind::name && !open.empty()) {
            const std::string_view key = lexer.text(token);
            if (key != "/S" && key != "/Dest" && key != "/D")
                continue;
            const std::size_t after_key = lexer.position();
            const pdf_token value = lexer.next();
            const bool plain = value.kind == pdf_token_kind::name || value.kind == pdf_token_kind::literal_string ||
                               value.kind == pdf_token_kind::hex_string;
            if (!plain) {
                lexer.seek(after_key); // a bracket opens: read it as the structure it is
                continue;
            }
            if (key == "/S") {
                open.back().go_to = lexer.text(value) == "/GoTo";
            } else if (const std::string* destination = named_destination(named, lexer.text(value), value.kind)) {
                (key == "/Dest" ? open.back().dest : open.back().action).push_back({{value.begin, value.end}, destination});
            }
        }
    }
    if (replace.empty())
        return std::nullopt;
    std::sort(replace.begin(), replace.end(), [](const auto& a, const auto& b) { return a.first.begin < b.first.begin; });
    std::string out;
    std::size_t from = 0;
    for (const auto& [span, destination] : replace) {
        out.append(text.substr(from, span.begin - from));
        out += *destination;
        from = span.end;
    }
    out.append(text.substr(from));
    return out;
}

} // namespace

void combine_view::caption(const std::string&) {}
void combine_view::row_taken(long, bool) {}
void combine_view::remove_all_rows() {}

combine_reader::combine_reader() : pdf_writer(nullptr) {}

// ---------------------------------------------------------------------------
// Reading one input

bool combine_reader::analyze()
{
    auto& s = state;
    unreached_.clear(); // another input's numbers
    // Every tool's one analysis: an input some of whose pages or their
    // content cannot be read is not combined without them.
    if (!pdf_writer::analyze())
        return false;
    pono = integer_value(field(dict_value(s.root_object, "Pages"), 1));
    total_pages += static_cast<long>(s.pages.size());
    return true;
}

void combine_reader::blank()
{
    pdf_reader::blank();
    drop_lookups();
}

void combine_reader::get_pages(const std::string& root)
{
    auto& s = state;
    s.pages.clear();
    // Whether a number is a page is asked of the page lookup once the list is
    // whole (4 bytes a number); this list only tells a page listed again.
    drop_lookups();
    number_positions first_listed;
    // What the walk listed unjudged is judged here, as the page is held.
    std::vector<bool> unjudged;
    const std::vector<pdf_reference> leaves = page_tree_leaves(root, &unjudged);
    s.pages.reserve(leaves.size());
    for (std::size_t i = 0; i < leaves.size(); ++i) {
        const pdf_reference& page = leaves[i];
        const bool listed_before = first_listed.find(page.number) >= 0;
        if (!listed_before && unjudged[i] && !hold_page_judged(page.number)) {
            ++s.unreadable_pages;
            continue;
        }
        s.pages.push_back(page);
        if (listed_before)
            continue;
        first_listed.insert(page.number, static_cast<long>(s.pages.size()), leaves.size());
        if (s.sizeless_page == 0 && get_page_dimension(page.number, "MediaBox").empty())
            s.sizeless_page = static_cast<long>(s.pages.size());
        // Walked while the box lookup holds the page, not read again for it after.
        walk_content_of(page.number);
    }
    contents_walked();
}

// ---------------------------------------------------------------------------
// Renumbering and copying

void combine_reader::reset_engine()
{
    page_objects.clear();
    cpages.clear();
    total_pages = 0;
    last_new_no = 0;
    first_count = 0;
    first_root.clear();
    iobject.clear();
    iobject_no_ = 0;
    iobject_annotations_ = annotation_copies();
    iobject_fields_.clear();
    held_back_.clear();
    interleave_copies_.clear();
    layers_ = layer_lists{};
    form_ = form_lists{};
    field_edits_.clear();
    later_ = later_catalogs{};
    kept_roots_.clear();
    unreached_.clear();
    structure_ = structure_lists{};
    in_hand_structure_ = input_structure{};
}

bool combine_reader::own_page_root() const
{
    return tree_mode == combine_mode::odd_even || tree_mode == combine_mode::interleave;
}

bool combine_reader::left_out(long n, long position)
{
    return n == 0 || is_free(state.object_free[static_cast<std::size_t>(position)]) || copy_leaves_out(n) ||
           (n == pono && own_page_root() && page_position(n) < 0) ||
           (static_cast<std::size_t>(position) < unreached_.size() && unreached_[static_cast<std::size_t>(position)]);
}

bool combine_reader::read_ahead(const std::vector<std::string>& paths)
{
    later_ = later_catalogs{};
    const auto dictionary = [](const std::string& value) { return value.compare(0, 2, "<<") == 0; };
    if (!dictionary(held_value(dict_value(state.root_object, "AcroForm"))) &&
        !dictionary(held_value(dict_value(state.root_object, "OCProperties"))))
        return true;
    for (const std::string& path : paths) {
        // A file that is not there stops the copy when it comes to it, with its message.
        if (!listed_file_exists(path))
            break;
        const dialog_file_scope in_hand(path);
        catalog_reader ahead;
        if (!ahead.read_input(path) || !ahead.analyze())
            return false;
        const std::string& catalog = ahead.state.root_object;
        const std::string form = ahead.held_value(dict_value(catalog, "AcroForm"));
        if (dictionary(form)) {
            later_.form = true;
            for (const pdf_reference& item : array_references(ahead.held_value(dict_value(form, "Fields")))) {
                const long position = ahead.state.position_of(item.number);
                if (position >= 0 && !is_free(ahead.state.object_free[static_cast<std::size_t>(position)]) &&
                    !ahead.copy_leaves_out(item.number))
                    later_.fields = true;
            }
        }
        if (dictionary(ahead.held_value(dict_value(catalog, "OCProperties"))))
            later_.layers = true;
    }
    return true;
}

void combine_reader::find_unreached()
{
    const auto& s = state;
    const long catalog = integer_value(field(s.root_object, 1));
    const bool reparent = own_page_root();
    // What the output keeps: the pages (and a plain output the input's page
    // tree), what the merged form and layers keep, the destinations that
    // links which led by name now hold, and of the first input's catalog
    // what the output's catalog takes over as it stands.
    std::string roots = "[" + kept_roots_;
    if (in_hand_structure_.root > 0)
        roots += reference(in_hand_structure_.root) + " ";
    for (const std::string& page : s.pages)
        roots += page + " ";
    if (!reparent)
        roots += reference(pono) + " ";
    for (const auto& [name, target] : named_destinations_)
        roots += target + " ";
    if (first_pdf) {
        const std::string body = object_body(s.root_object);
        for (const pdf_value_pair& pair : value_pairs(body)) {
            const std::string key = token_bytes(body.substr(pair.name.begin, pair.name.end - pair.name.begin), pair.key.kind);
            if (key != "Pages" && key != "StructTreeRoot" && !(key == "AcroForm" && later_.form) &&
                !(key == "OCProperties" && later_.layers))
                roots += body.substr(pair.value.begin, pair.value.end - pair.value.begin) + " ";
        }
    }
    roots += "]";
    // As the output writes them: the catalog replaced, and under the
    // output's own page root each page holding what it inherited, its old
    // tree's nodes left behind.
    unreached_ = left_behind(roots, [&](long n) -> std::optional<std::string> {
        if (n == catalog || (reparent && n == pono && page_position(n) < 0))
            return std::string();
        // The joined root keeps what this input's root holds, not its inner nodes.
        if (n == in_hand_structure_.root)
            return structure_names();
        if (reparent && page_position(n) >= 0)
            return names_with_inherited_attributes(object_text(n, false));
        return std::nullopt;
    });
    if (const long k = s.position_of(catalog); k >= 0)
        unreached_[static_cast<std::size_t>(k)] = true;
}

long combine_reader::new_number(long n)
{
    const long position = n < 0 ? -1 : state.position_of(n);
    // What the output does not hold is named by no reference: it reads null.
    if (position < 0 || left_out(n, position))
        return -1;
    // Every input's structure tree root is the joined one.
    if (n == in_hand_structure_.root && structure_.root > 0)
        return structure_.root;
    const long m = obj_start_no + 1 + position;
    // The next input starts above every number handed out.
    last_new_no = std::max(last_new_no, m);
    return m;
}

std::optional<std::string> combine_reader::new_object(long n)
{
    const long m = new_number(n);
    if (m < 0)
        return std::nullopt;
    const std::string text = get_object(n);
    if (text.empty())
        return std::nullopt;
    return renumber_object(text, m, *this);
}

void combine_reader::collect_named_destinations()
{
    named_destinations_.clear();
    // A destination array, also one held in an object or as the /D of a dictionary.
    auto destination = [this](const std::string& value) {
        std::string held = held_value(value);
        if (held.compare(0, 2, "<<") == 0)
            held = held_value(dict_value(held, "D"));
        return held.compare(0, 1, "[") == 0 ? held : std::string();
    };
    auto add = [&](std::string_view pairs, bool keys_are_names) {
        for (const pdf_value_pair& pair : value_pairs(pairs)) {
            const bool string_key =
                pair.key.kind == pdf_token_kind::literal_string || pair.key.kind == pdf_token_kind::hex_string;
            if (keys_are_names ? pair.key.kind != pdf_token_kind::name : !string_key)
                continue;
            const std::string target =
                destination(std::string(pairs.substr(pair.value.begin, pair.value.end - pair.value.begin)));
            if (!target.empty())
                named_destinations_.emplace(
                    destination_key(keys_are_names ? 'n' : 's',
                                    pairs.substr(pair.name.begin, pair.name.end - pair.name.begin), pair.key.kind),
                    target);
        }
    };
    for (const long leaf : destination_tree_leaves()) {
        const std::string names = held_value(dict_value(object_text(leaf, false), "Names"));
        if (names.compare(0, 1, "[") == 0)
            add(names, false);
    }
    // The older form: a dictionary of names in the catalog.
    const std::string dests = held_value(dict_value(state.root_object, "Dests"));
    if (dests.compare(0, 2, "<<") == 0 && dict_value(dests, "Kids").empty() && dict_value(dests, "Names").empty())
        add(dests, true);
}

bool combine_reader::write_pdf()
{
    auto& s = state;
    const long catalog = integer_value(field(s.root_object, 1));
    // Before any number of this input is asked for: its structure root is
    // renumbered as the joined one.
    read_structure();
    // The output keeps the first input's catalog and names: a link of a later
    // input that leads by name would meet the first input's page of that
    // name, or none. It leads by the destination its own input names instead.
    named_destinations_.clear();
    if (!first_pdf)
        collect_named_destinations();
    // The output writes a catalog of its own: the first input's lends it
    // what it keeps, the merged form and layers take every input's.
    unreached_.clear();
    kept_roots_.clear();
    collect_form();
    const std::string catalog_text = object_text(catalog, false);
    collect_layers(catalog_text);
    find_unreached();
    join_structure();
    // The pages' numbers in the output depend on this input's own structure
    // root and reach, known only now.
    if (own_page_root())
        for (std::size_t i = 0; i < s.pages.size(); ++i)
            cpages.push_back(reference(new_number(s.pages.number(i))));
    if (first_pdf)
        first_root = renumber_value(object_body(catalog_text), *this);
    const bool reparent = own_page_root();
    // Each page under the output's own root names it (object 1); a plain
    // output keeps the input's page root, to hang under its own once it has a number.
    joined_copy joined{.numbers = *this, .left_behind = unreached_, .page_parent = reparent ? 1 : 0};
    const long page_root = reparent ? -1 : new_number(pono);
    if (page_root >= 0)
        joined.held.insert(page_root);
    // Interleave: the page shown after every page of the first input and the
    // fields its copies join are written once the copies have numbers.
    const long interleaved = tree_mode == combine_mode::interleave && !first_pdf ? interleaved_page() : 0;
    if (interleaved != 0) {
        write_held_back(); // an earlier input's page is now shown once
        read_interleave_annotations(interleaved);
        joined.held.insert(new_number(interleaved));
        for (const joined_field& f : iobject_fields_)
            joined.held.insert(f.holder);
    }
    // The joined structure root is written once every input's tree is in.
    own_objects own{.names = {}, .joined = &joined};
    if (in_hand_structure_.root > 0)
        own.text_of = [this](long n) -> std::optional<std::string> {
            if (n == in_hand_structure_.root)
                return structure_names();
            return std::nullopt;
        };
    if (!copy_objects(*this, own))
        return false;
    for (auto& [m, text] : joined.held_back) {
        if (m == page_root) {
            page_objects.push_back(std::move(text));
            continue;
        }
        if (interleaved != 0 && m == new_number(interleaved)) {
            iobject = text;
            iobject_no_ = m;
        }
        held_back_.emplace_back(m, std::move(text));
    }
    // A repeated page that could not be copied is shown nowhere: what was
    // held back for it is written as it stands.
    if (interleaved != 0 && iobject_no_ != new_number(interleaved)) {
        write_held_back();
        iobject.clear();
    }
    obj_start_no = last_new_no;
    return true;
}

std::optional<std::string> combine_reader::catalog(pdf_writer&, long) { return std::string(); }

std::optional<std::string> combine_reader::page(pdf_writer& writer, long n)
{
    std::optional<copy_text> text = object(writer, n);
    if (!text)
        return std::nullopt;
    // Under the new page root a page no longer reaches its old tree's attributes.
    return own_page_root() ? with_inherited_attributes(std::string(text->bytes())) : std::string(text->bytes());
}

std::optional<copy_text> combine_reader::object(pdf_writer&, long n)
{
    // An object kept that cannot be read (the lookup says which): the output
    // is not written without it.
    const std::string_view bytes = object_bytes(n, true);
    if (bytes.empty())
        return std::nullopt;
    std::optional<std::string> edited;
    if (!named_destinations_.empty())
        edited = with_explicit_destinations(bytes, named_destinations_);
    if (field_edits_.count(n)) {
        std::string field = edited ? std::move(*edited) : std::string(bytes);
        edit_field(n, field);
        edited = std::move(field);
    }
    if (auto moved = with_moved_structure_keys(edited ? std::string_view(*edited) : bytes))
        edited = std::move(moved);
    // A page, or a node of the page tree a plain output keeps, as qpdf reads it.
    if (auto typed = with_page_tree_type(edited ? std::string_view(*edited) : bytes, n))
        edited = std::move(typed);
    return edited ? copy_text(std::move(*edited)) : copy_text::as_stored(bytes);
}

long combine_reader::interleaved_page()
{
    // The input's last page in the order of its objects.
    const auto& s = state;
    for (std::size_t i = s.object_nos.size(); i-- > 0;) {
        const long n = s.object_nos[i];
        if (page_position(n) >= 0 && !left_out(n, static_cast<long>(i)))
            return n;
    }
    return 0;
}

long combine_reader::input_number(long m) const
{
    const long position = m - obj_start_no - 1;
    return position >= 0 && position < static_cast<long>(state.object_nos.size())
               ? state.object_nos[static_cast<std::size_t>(position)]
               : -1;
}

std::string combine_reader::copied_body(long n)
{
    if (n <= 0)
        return {};
    std::string text = object_text(n, false);
    if (!named_destinations_.empty())
        if (auto led = with_explicit_destinations(text, named_destinations_))
            text = std::move(*led);
    edit_field(n, text);
    return renumber_value(object_body(text), *this);
}

void combine_reader::read_interleave_annotations(long page)
{
    // Read in the input's numbers, as its links are led by its own names,
    // then renumbered; what they hold is read in output numbers.
    const body_lookup input_body = [this](long n) { return object_body(object_text(n, false)); };
    std::vector<annotation_copies::item> items =
        annotation_items(held_value(dict_value(object_text(page, false), "Annots")), input_body);
    for (annotation_copies::item& item : items) {
        if (!named_destinations_.empty())
            if (auto led = with_explicit_destinations(item.dictionary, named_destinations_))
                item.dictionary = std::move(*led);
        if (item.number > 0)
            edit_field(item.number, item.dictionary);
        if (auto moved = with_moved_structure_keys(item.dictionary))
            item.dictionary = std::move(*moved);
        item.number = item.number > 0 ? new_number(item.number) : 0;
        item.dictionary = renumber_value(item.dictionary, *this);
        item.listed = renumber_value(item.listed, *this);
    }
    const body_lookup output_body = [this](long m) { return copied_body(input_number(m)); };
    iobject_annotations_ = annotation_copies(new_number(page), std::move(items), output_body);
    // The fields as the merged form lists them: this input's top fields,
    // each listing its kids, whatever object held its /AcroForm and /Fields.
    iobject_fields_ = join_fields(iobject_annotations_,
                                  "<</AcroForm <</Fields " + renumber_value("[" + form_tops_ + "]", *this) + ">>>>",
                                  output_body);
}

void combine_reader::write_held_back()
{
    for (const auto& [number, text] : held_back_)
        output.put_object(number, text);
    held_back_.clear();
    iobject_fields_.clear();
    iobject_annotations_ = annotation_copies();
}

void combine_reader::write_interleave_copies()
{
    interleave_copies_.clear();
    // A widget that was a field of its own stays on the page itself under a
    // number of its own; the field keeps the old one.
    std::string page = iobject;
    if (std::any_of(iobject_fields_.begin(), iobject_fields_.end(), [](const joined_field& f) { return f.split; })) {
        std::string annots = "[";
        for (std::size_t k = 0; k < iobject_annotations_.size(); ++k) {
            const annotation_copies::item& item = iobject_annotations_.original(k);
            const auto split = std::find_if(iobject_fields_.begin(), iobject_fields_.end(), [&](const joined_field& f) {
                return f.split && f.holder == item.number;
            });
            if (split != iobject_fields_.end()) {
                split->own_widget = ++obj_start_no;
                output.put_object(split->own_widget,
                                  std::to_string(split->own_widget) + " 0 obj" + cr + split->widget + cr + "endobj");
            }
            annots += (split != iobject_fields_.end() ? reference(split->own_widget) : item.listed) + " ";
        }
        page = dict_set_value(page, "Annots", " " + annots + "]");
    }
    output.put_object(iobject_no_, page);

    const auto header = read_object_header(iobject);
    const std::string rest = iobject.substr(header ? header->end : 0);
    const long annotations = static_cast<long>(iobject_annotations_.size());
    const long objects = static_cast<long>(iobject_annotations_.objects());
    for (long k = 1; k < first_count; ++k) {
        const long copy = ++obj_start_no;
        const long first_object = obj_start_no + 1;
        obj_start_no += objects;
        for (long a = 0; a < objects; ++a)
            output.put_object(first_object + a,
                              iobject_annotations_.object(static_cast<std::size_t>(a), copy, first_object));
        std::string text = std::to_string(copy) + " 0 obj" + rest;
        text = annotations > 0 ? dict_set_value(text, "Annots", " " + iobject_annotations_.array(first_object))
                               : dict_remove_key(text, "Annots");
        output.put_object(copy, text);
        interleave_copies_.push_back(copy);
    }

    // The fields gain the copies' widgets as kids: each copy's objects
    // follow its page object's number.
    for (const joined_field& f : iobject_fields_) {
        const auto held = std::find_if(held_back_.begin(), held_back_.end(), [&](const auto& h) { return h.first == f.holder; });
        if (held == held_back_.end())
            continue;
        const std::optional<kids_insertion> insertion = insert_kids(held->second, f);
        if (!insertion) {
            output.put_object(held->first, held->second);
            continue;
        }
        std::string text = insertion->before;
        for (const long copy : interleave_copies_)
            for (const std::size_t k : f.widgets)
                text += " " + reference(copy + 1 + static_cast<long>(k));
        output.put_object(f.holder, text + insertion->after);
    }
    held_back_.clear();
}

// ---------------------------------------------------------------------------
// Finishing the output

// The kids of the new page root and their number.
std::string combine_reader::page_tree_kids(long& count) const
{
    std::string kids;
    count = 0;
    auto add = [&](const std::string& ref) {
        kids += ref;
        kids += ' ';
        ++count;
    };
    const long pages = static_cast<long>(cpages.size());
    switch (tree_mode) {
    case combine_mode::odd_even: {
        // The first half of all pages alternates with the second half; a page
        // left over by an odd count comes last.
        const long half = pages / 2;
        for (long i = 0; i < half; ++i) {
            add(cpages[i]);
            add(cpages[half + i]);
        }
        for (long i = 2 * half; i < pages; ++i)
            add(cpages[i]);
        break;
    }
    case combine_mode::interleave: {
        // Each page of the first input is followed by a copy of the later
        // input's page, the page itself first; the other pages of later
        // inputs follow at the end.
        const long first = std::min(first_count, pages);
        for (long i = 0; i < first; ++i) {
            add(cpages[i]);
            if (!iobject.empty())
                add(reference(i == 0 ? iobject_no_ : interleave_copies_[static_cast<std::size_t>(i - 1)]));
        }
        const std::string interleaved = iobject.empty() || first == 0 ? std::string() : reference(iobject_no_);
        for (long i = first; i < pages; ++i)
            if (cpages[i] != interleaved)
                add(cpages[i]);
        break;
    }
    default:
        for (const std::string& root : page_objects) {
            kids += field(root, 1);
            kids += " 0 R ";
        }
        count = total_pages;
        break;
    }
    return kids;
}

bool combine_reader::write_xref()
{
    const bool plain = tree_mode != combine_mode::odd_even && tree_mode != combine_mode::interleave;

    // Interleave copies after the first, numbered after every input object.
    if (tree_mode == combine_mode::interleave && !iobject.empty())
        write_interleave_copies();

    const long catalog = obj_start_no + 1;
    const long root = plain ? obj_start_no + 2 : 1;
    std::string body = first_root;
    if (body.compare(0, 2, "<<") != 0)
        body = "<</Type /Catalog>>"; // the first input named no readable catalog
    body = dict_set_value(body, "Pages", " " + reference(root));
    if (layers_.later_input)
        body = dict_set_value(body, "OCProperties", " " + merged_layers());
    if (form_.later_input)
        body = dict_set_value(body, "AcroForm", " " + merged_form());
    // Without its XFA form the document has nothing a viewer could build its pages from.
    if (later_.fields)
        body = dict_remove_key(body, "NeedsRendering");
    // One structure tree holds every tagged input's elements.
    if (structure_.root > 0) {
        body = dict_set_value(body, "StructTreeRoot", " " + reference(structure_.root));
        body = dict_set_value(body, "MarkInfo", " " + (structure_.mark_info.compare(0, 2, "<<") == 0
                                                            ? structure_.mark_info
                                                            : std::string("<</Marked true>>")));
        output.put_object(structure_.root, joined_structure_root());
    }
    output.put_object(catalog, std::to_string(catalog) + " 0 obj" + cr + body + cr + "endobj");

    long count = 0;
    const std::string kids = page_tree_kids(count);
    output.put_object(root, std::to_string(root) + " 0 obj" + cr + "<</Count " + std::to_string(count) +
                                "/Type /Pages /Kids [" + kids + "]>>" + cr + "endobj");

    // Plain outputs hang each input's own page tree under the new root.
    if (plain) {
        for (const std::string& input_root : page_objects) {
            const std::string parent = dict_value(input_root, "Parent");
            const std::string text = parent.empty() ? dict_add_key(input_root, "Parent", reference(root))
                                                    : dict_set_value(input_root, "Parent", " " + reference(root));
            output.put_object(integer_value(field(input_root, 1)), text);
        }
    }
    return output.write_xref_table(reference(catalog));
}

// ---------------------------------------------------------------------------
// The run

namespace {

class combine_run {
public:
    combine_run(const combine_settings& settings, combine_view& view)
        : rows_(settings.rows), mode_(settings.mode), view_(view), run_(listed_paths(settings.rows))
    {
    }

    // The run, one reading pass: an input lost under it ends the run as an
    // unusable input does, with the pass's one message.
    void start()
    {
        const bool each = mode_ == combine_mode::each_with_last;
        if (!run_reading_pass(reader_.output, [&] {
                each ? each_with_last() : one_output();
                return true;
            }))
            input_unusable({});
    }

    void one_output()
    {
        auto& r = reader_;
        r.tree_mode = mode_;
        r.first_pdf = true;
        const bool own_root = mode_ == combine_mode::odd_even || mode_ == combine_mode::interleave;
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            const std::string& path = rows_[i].path;
            const dialog_file_scope in_hand(path);
            if (!listed_file_exists(path))
                return input_unusable(path + " not found.");
            if (i == 0) {
                if (!r.output.open_output(path, combined_suffix, run_))
                    return output_refused();
                r.reset_engine();
                r.obj_start_no = own_root ? 1 : 0; // object 1 is the new page root there
            }
            view_.caption("Reading PDF");
            if (!r.read_input(path) || !r.analyze())
                return input_unusable({});
            if (i == 0 && !r.read_ahead(later_paths()))
                return input_unusable({});
            if (own_root) {
                // Nothing would stand between the later pages: nothing is written.
                if (r.first_pdf && r.state.pages.empty())
                    return input_unusable(file_name_of(path) + (mode_ == combine_mode::interleave
                                                                    ? " has no pages to interleave with."
                                                                    : " has no pages to combine as odd and even pages."));
                if (r.first_pdf)
                    r.first_count = static_cast<long>(r.state.pages.size());
            }
            if (!r.write_pdf())
                return input_unusable({});
            view_.row_taken(static_cast<long>(i), true);
            r.first_pdf = false;
        }
        if (!r.write_xref())
            return output_refused();
        show_message(std::to_string(rows_.size()) + " PDF files combined as " + file_name_of(r.output.pdf_out));
        finished();
    }

    void each_with_last()
    {
        auto& r = reader_;
        r.tree_mode = combine_mode::plain;
        const std::size_t last = rows_.size() - 1;
        for (std::size_t i = 0; i < last; ++i) {
            const std::string& path = rows_[i].path;
            const dialog_file_scope in_hand(path);
            if (!listed_file_exists(path))
                return input_unusable(path + " not found.");
            // An output that may not or cannot be written is skipped; the message has been shown.
            if (!r.output.open_output(path, combined_suffix, run_))
                continue;
            r.reset_engine();
            r.obj_start_no = 0;
            r.first_pdf = true;
            if (!r.read_input(path) || !r.analyze() || !r.read_ahead({rows_[last].path}))
                return input_unusable({});
            if (!r.write_pdf())
                return input_unusable({});
            r.first_pdf = false;
            const std::string& last_path = rows_[last].path;
            {
                const dialog_file_scope last_in_hand(last_path);
                if (!listed_file_exists(last_path))
                    return input_unusable(last_path + " not found.");
                if (!r.read_input(last_path) || !r.analyze())
                    return input_unusable({});
                if (!r.write_pdf())
                    return input_unusable({});
            }
            r.blank();
            view_.row_taken(static_cast<long>(i), false);
            r.write_xref();
        }
        show_message(std::to_string(run_.written_count()) + " PDF files combined with " + rows_[last].name);
        finished();
    }

private:
    // The paths of every row after the first.
    std::vector<std::string> later_paths() const
    {
        std::vector<std::string> paths = listed_paths(rows_);
        paths.erase(paths.begin());
        return paths;
    }

    static std::vector<std::string> listed_paths(const std::vector<combine_row>& rows)
    {
        std::vector<std::string> paths;
        for (const combine_row& row : rows)
            paths.push_back(row.path);
        return paths;
    }

    // An input cannot be used: the run stops, the rows stay, nothing is written.
    void input_unusable(const std::string& message)
    {
        if (!message.empty())
            show_message(message);
        reader_.output.abandon();
        reader_.blank();
        view_.caption(idle_caption);
    }

    // The output cannot be written at its name (the frame has said why).
    void output_refused()
    {
        reader_.output.abandon();
        reader_.blank();
        view_.remove_all_rows();
        view_.caption(idle_caption);
    }

    void finished()
    {
        view_.remove_all_rows();
        reader_.blank();
        view_.caption(idle_caption);
        launch_output(run_);
    }

    const std::vector<combine_row>& rows_;
    combine_mode mode_;
    combine_view& view_;
    output_run run_;
    combine_reader reader_;
};

} // namespace

void do_action(const combine_settings& settings, combine_view& view)
{
    // An empty list does nothing.
    if (settings.rows.empty())
        return;
    combine_run run(settings, view);
    run.start();
}

} // namespace qv::combine
