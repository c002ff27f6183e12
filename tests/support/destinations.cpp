/*
 * Reduces a PDF's navigation and form structure to page numbers and fault texts, so that an output
 * can be held against its input although its objects may have been renumbered. The reading part
 * opens a file, fills the maps of named destinations before it resolves a target, and walks the
 * form's tree before it checks or counts the widgets on the pages. The comparing part takes two
 * such readings and a list saying which input page stands at each output page, and returns the
 * first difference as a sentence, or an empty string. The builders at the end write small
 * documents with fixed object numbers that hold links, names, popups and fields to read this way.
 */
#include "support/destinations.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "pdf/annotation_copies.h"
#include "pdf/lexer.h"
#include "pdf/toolkit.h"
#include "pdf/text_strings.h"
#include "pdf/writer.h"
#include "support/pdf_builder.h"

namespace qvtest {
namespace {

// Reads one document's destinations; every chain is walked once.
class destination_reader {
public:
    // The reader is kept by reference and must outlive this object. It has to be read and analyzed
    // beforehand, as read_destinations does, because the methods ask it for page positions and
    // object states.
    explicit destination_reader(qv::pdf_writer& reader) : reader_(reader) {}

    // A value in place, or the body of the object a lone reference names.
    std::string resolved(const std::string& value)
    {
        // One step only: if the named object's body is itself a reference, that reference comes
        // back as text and is not followed further.
        const auto one = qv::single_reference(value);
        return one ? qv::object_body(reader_.get_object(one->number)) : value;
    }

    // Where object n leads as a page.
    long page_target(long n)
    {
        // The position counts from 0 and the result from 1, so position 2 gives page 3. The /Type
        // test is needed as well: an object with a position that is not a /Page falls through to
        // the cases below.
        const long position = reader_.page_position(n);
        if (position >= 0 && qv::dict_value(reader_.get_object(n), "Type") == "/Page")
            return position + 1;
        // An object with no content reads as null, so the destination leads nowhere (0) and is not
        // recorded as a fault.
        if (qv::trim_white(qv::object_body(reader_.get_object(n))).empty())
            return 0;
        // Only the first such object is described; later ones still return -1. That value stays
        // distinct from 0 so that links_fault, which wants exactly 0 for a target whose page is
        // gone, does not take a stray object for a dropped destination.
        if (off_tree.empty())
            off_tree = "a destination leads to object " + std::to_string(n) + ", which is no page of the tree";
        return -1;
    }

    // A destination: an array, a name or string, either of them kept as an
    // object, or a dictionary whose /D is one.
    long target(const std::string& value, int depth = 0)
    {
        const std::string text = qv::trim_white(resolved(qv::trim_white(value)));
        // The depth limit ends names that lead back to themselves. With (a) standing for <</D
        // (a)>>, the calls alternate between the name and the dictionary, one level deeper each
        // time, until depth 9 returns 0.
        if (text.empty() || depth > 8)
            return 0;
        // Lexing starts at 1, past the bracket, and just the first item counts: "[5 0 R /Fit]"
        // yields "5 0 R" and then that object's page. The fit mode and coordinates are not
        // compared, and an array whose first item is no reference gives 0.
        if (text.front() == '[') {
            qv::pdf_lexer lexer(text, 1);
            const qv::pdf_span first = qv::next_value(lexer);
            const auto page = qv::single_reference(std::string_view(text).substr(first.begin, first.end - first.begin));
            return page ? page_target(page->number) : 0;
        }
        // Both angle brackets are tested because a hex string, which may be a destination name,
        // starts with a single one.
        if (text.rfind("<<", 0) == 0)
            return target(qv::dict_value(text, "D"), depth + 1);
        // A name is looked up as written, else by its bytes (a name object
        // for a string of the name tree, as viewers do).
        auto named = names.find(text);
        // The second map gives the spelling under which the name was stored, not its destination,
        // so a second lookup in `names` follows. Going by bytes also joins two spellings of one
        // string, such as a literal and a hex one.
        if (named == names.end()) {
            qv::pdf_lexer lexer(text);
            const qv::pdf_token token = lexer.next();
            const auto by_bytes = names_by_bytes.find(qv::token_bytes(lexer.text(token), token.kind));
            if (by_bytes != names_by_bytes.end())
                named = names.find(by_bytes->second);
        }
        // An unknown name gives 0, the same as a destination that is null.
        return named == names.end() ? 0 : target(named->second, depth + 1);
    }

    // The destination of a link annotation or an outline item: its /Dest, or
    // the /D of its GoTo action (in place or an object of its own).
    long item_target(const std::string& item)
    {
        // A /Dest wins over an /A when both are present. Actions other than GoTo, such as a
        // ResetForm, count as leading nowhere, yet the link still takes its place in the page's
        // list.
        const std::string dest = qv::dict_value(item, "Dest");
        if (!dest.empty())
            return target(dest);
        const std::string action = resolved(qv::dict_value(item, "A"));
        if (qv::dict_value(action, "S") != "/GoTo")
            return 0;
        return target(qv::dict_value(action, "D"));
    }

    void add_bytes(const std::string& written)
    {
        // When two names have the same bytes, emplace keeps the spelling added first. As
        // read_names takes the /Dests dictionary before the name tree, the dictionary's entry wins
        // such a clash.
        qv::pdf_lexer lexer(written);
        const qv::pdf_token token = lexer.next();
        names_by_bytes.emplace(qv::token_bytes(lexer.text(token), token.kind), written);
    }

    // Fills `names` from the catalog's /Dests dictionary and its /Names tree.
    void read_names(const std::string& catalog)
    {
        const std::string dests = resolved(qv::dict_value(catalog, "Dests"));
        if (dests.rfind("<<", 0) == 0) {
            // The lexer starts at 2, past the opening brackets, and reads key and value in turn.
            // An empty span for either one ends the loop, so a key without a value is dropped.
            qv::pdf_lexer lexer(dests, 2);
            while (true) {
                qv::pdf_token key;
                const qv::pdf_span name = qv::next_value(lexer, &key);
                const qv::pdf_span value = qv::next_value(lexer);
                if (name.empty() || value.empty())
                    break;
                names.emplace(dests.substr(name.begin, name.end - name.begin),
                              dests.substr(value.begin, value.end - value.begin));
                add_bytes(dests.substr(name.begin, name.end - name.begin));
            }
        }
        const std::string root = qv::dict_value(resolved(qv::dict_value(catalog, "Names")), "Dests");
        std::vector<std::string> nodes{root};
        // Guards against /Kids that lead back to a node already visited. Nodes are told apart by
        // object number, so a root written in place has nothing to note and is simply read.
        std::unordered_set<long> seen;
        while (!nodes.empty()) {
            const std::string value = nodes.back();
            nodes.pop_back();
            if (const auto one = qv::single_reference(value); one && !seen.insert(one->number).second)
                continue;
            const std::string node = resolved(value);
            for (const qv::pdf_reference& kid : qv::references_in(qv::dict_value(node, "Kids")))
                nodes.push_back(qv::reference_text(kid));
            const std::string pairs = resolved(qv::dict_value(node, "Names"));
            if (pairs.empty() || pairs.front() != '[')
                continue;
            // The array holds name and value by turns, and a value such as "25 0 R" is taken whole
            // as one item. The value is stored unresolved; target follows it later.
            qv::pdf_lexer lexer(pairs, 1);
            while (true) {
                const qv::pdf_span name = qv::next_value(lexer);
                const qv::pdf_span held = qv::next_value(lexer);
                if (name.empty() || held.empty())
                    break;
                names.emplace(pairs.substr(name.begin, name.end - name.begin),
                              pairs.substr(held.begin, held.end - held.begin));
                add_bytes(pairs.substr(name.begin, name.end - name.begin));
            }
        }
    }

    // A field's partial name (/T) as text; "" when it has none.
    std::string partial_name(const std::string& field)
    {
        const auto entry = qv::find_own_dict_entry(field, "T");
        if (!entry)
            return "";
        const std::string value = resolved(field.substr(entry->value.begin, entry->value.end - entry->value.begin));
        qv::pdf_lexer lexer(value);
        const qv::pdf_token token = lexer.next();
        // A /T that is anything but a string is treated as no name at all, so the field then takes
        // its parent's name in form_fields.
        if (token.kind != qv::pdf_token_kind::literal_string && token.kind != qv::pdf_token_kind::hex_string)
            return "";
        return qv::text_string_utf8(qv::token_bytes(lexer.text(token), token.kind));
    }

    // Field n's full name as text, through its /Parent chain, as viewers read it.
    std::string full_name(long n)
    {
        std::string name;
        std::unordered_set<long> seen;
        // The walk goes upward, so each partial name is put in front of what was gathered: "a"
        // under a parent "grp" becomes "grp.a". A level without /T adds nothing, and `seen` ends a
        // /Parent chain that loops.
        for (long at = n; at > 0 && seen.insert(at).second;) {
            const std::string field = reader_.get_object(at);
            if (const std::string partial = partial_name(field); !partial.empty())
                name = name.empty() ? partial : partial + "." + name;
            const auto parent = qv::single_reference(qv::dict_value(field, "Parent"));
            at = parent ? parent->number : 0;
        }
        return name;
    }

    // The /BaseFont of the font that field n's default appearance names: its
    // /DA, its nearest parent's, else the form's, the font found in the
    // form's /DR; "" when there is none.
    std::string default_font(long n, const std::string& form)
    {
        std::string da;
        std::unordered_set<long> seen;
        // The test for an empty `da` in the loop condition makes the nearest level win: the field
        // itself first, then its parents upward. The form's own /DA is consulted after the loop,
        // when none of them had one.
        for (long at = n; at > 0 && da.empty() && seen.insert(at).second;) {
            const std::string field = reader_.get_object(at);
            if (const auto entry = qv::find_own_dict_entry(field, "DA"))
                da = resolved(field.substr(entry->value.begin, entry->value.end - entry->value.begin));
            const auto parent = qv::single_reference(qv::dict_value(field, "Parent"));
            at = parent ? parent->number : 0;
        }
        if (da.empty())
            if (const auto entry = qv::find_own_dict_entry(form, "DA"))
                da = resolved(form.substr(entry->value.begin, entry->value.end - entry->value.begin));
        // Two lexers are needed. The first reads /DA as one PDF string and decodes it; the second
        // splits the decoded bytes into operators and operands.
        qv::pdf_lexer da_lexer(da);
        const qv::pdf_token string = da_lexer.next();
        const std::string operators = qv::token_bytes(da_lexer.text(string), string.kind);
        // The name operand of Tf: "/F1 12 Tf".
        std::string font;
        qv::pdf_lexer lexer(operators);
        std::vector<qv::pdf_token> operands;
        // For "/Helv 9 Tf 0 g" the operands are /Helv and 9 when Tf arrives, so the one before the
        // last is the font name. With several Tf operators the last valid one stands.
        for (qv::pdf_token token = lexer.next(); token.kind != qv::pdf_token_kind::end; token = lexer.next()) {
            if (token.kind != qv::pdf_token_kind::keyword) {
                operands.push_back(token);
                continue;
            }
            if (lexer.is_keyword(token, "Tf") && operands.size() >= 2 && operands[operands.size() - 2].kind == qv::pdf_token_kind::name)
                font = qv::token_bytes(lexer.text(operands[operands.size() - 2]), qv::pdf_token_kind::name);
            // Clearing after each operator keeps the operands of an earlier one from being counted
            // towards a later Tf.
            operands.clear();
        }
        if (font.empty())
            return "";
        const std::string fonts = resolved(qv::dict_value(resolved(qv::dict_value(form, "DR")), "Font"));
        const std::string base = qv::dict_value(resolved(qv::dict_value(fonts, font)), "BaseFont");
        // The leading slash of the name is cut, so "/Helvetica" becomes "Helvetica". Returning the
        // base font and not the resource name lets two documents agree even where /DR calls the
        // font something else.
        return base.empty() ? "" : base.substr(1);
    }

    // The fields /AcroForm reaches through /Kids; the first full name two
    // separate fields share (compared as text) goes to `shared`, and the
    // font of each named field's default appearance to `fonts`. Each field's
    // full name and parent go to `tree`, those without kids to `ends`; a /CO
    // entry that is not among them breaks the form.
    std::unordered_set<long> form_fields(const std::string& catalog, std::string& shared,
                                         std::map<std::string, std::string>& fonts)
    {
        std::unordered_set<long> reached;
        std::unordered_map<std::string, long> full_names;
        std::vector<std::tuple<long, std::string, long>> next; // a field, its parent's full name, its parent
        const std::string form = resolved(qv::dict_value(catalog, "AcroForm"));
        for (const qv::pdf_reference& r : qv::references_in(resolved(qv::dict_value(form, "Fields"))))
            next.emplace_back(r.number, "", 0);
        // The vector serves as a stack, so the last entry of /Fields is handled first. "First" for
        // a shared name or a fault therefore means first in this order, not in the order of the
        // file.
        while (!next.empty()) {
            const auto [n, parent, above] = next.back();
            next.pop_back();
            // A field reached twice is handled once and keeps the parent it was first reached
            // through, which also ends /Kids that form a loop.
            if (!reached.insert(n).second)
                continue;
            const std::string field = reader_.get_object(n);
            std::string name = parent;
            // A named field gets its name from its /Parent chain, not from the path walked down to
            // it. An unnamed one inherits the name handed down and stays out of `full_names`;
            // otherwise two widgets of one field would be reported as two fields sharing a name.
            if (!partial_name(field).empty()) {
                name = full_name(n);
                const auto [at, fresh] = full_names.emplace(name, n);
                if (!fresh && at->second != n && shared.empty())
                    shared = name;
                fonts.emplace(name, default_font(n, form));
            }
            tree.emplace(n, std::pair{name, above});
            const std::vector<qv::pdf_reference> kids = qv::references_in(resolved(qv::dict_value(field, "Kids")));
            if (kids.empty())
                ends.push_back(n);
            for (const qv::pdf_reference& kid : kids) {
                // The link must hold both ways: a kid found through /Kids has to name this field
                // as its /Parent. A mismatch is recorded, but the kid is still walked so that the
                // rest of the tree is complete.
                const auto named = qv::single_reference(qv::dict_value(reader_.get_object(kid.number), "Parent"));
                if (form_fault.empty() && (!named || named->number != n))
                    form_fault = "object " + std::to_string(kid.number) + ", a kid of field " + std::to_string(n) +
                                 ", names " + (named ? "field " + std::to_string(named->number) : "no field") +
                                 " as its parent";
                next.emplace_back(kid.number, name, n);
            }
        }
        // This has to wait until the walk is over, since /CO may name a field that is reached
        // late.
        for (const qv::pdf_reference& r : qv::references_in(resolved(qv::dict_value(form, "CO"))))
            if (form_fault.empty() && !reached.count(r.number))
                form_fault = "/CO names object " + std::to_string(r.number) + ", which /Fields does not reach";
        return reached;
    }

    // Per full name, the ends of the form's tree below it and those no page
    // lists (`listed`: the annotations the pages list).
    std::map<std::string, document_destinations::placed_widgets>
    field_widgets(const std::unordered_map<long, long>& listed) const
    {
        std::map<std::string, document_destinations::placed_widgets> by_name;
        // Each end is counted for itself and again for every differently named ancestor. With
        // "grp" holding "grp.a" and "grp.b", each kid has one end and "grp" has two. Two unnamed
        // widgets of "both" give that name two ends, because the step up to the field meets the
        // same name and is skipped.
        for (const long end : ends) {
            const bool on_page = listed.count(end) != 0;
            // Points at a string inside `tree`, which stays unchanged here, so the pointer remains
            // valid from one step to the next.
            const std::string* last = nullptr;
            auto at = tree.find(end);
            for (int depth = 0; depth < 64 && at != tree.end(); ++depth) {
                const auto& [name, above] = at->second;
                // A widget without a partial name counts once, under its field's.
                if (!last || name != *last) {
                    document_destinations::placed_widgets& w = by_name[name];
                    ++w.ends;
                    w.on_no_page += on_page ? 0 : 1;
                }
                last = &name;
                at = tree.find(above);
            }
        }
        return by_name;
    }

    // Where a widget of a page breaks the form's tree: it is not among its
    // parent's kids, or, having no partial name, it holds its field's keys.
    void check_widget(long widget, const std::string& annotation)
    {
        const auto parent = qv::single_reference(qv::dict_value(annotation, "Parent"));
        // A widget without /Parent is a top-level field merged with its widget and has no kids
        // list to stand in. Once a fault is recorded, later widgets are not examined, which keeps
        // the first message.
        if (!form_fault.empty() || !parent)
            return;
        const std::vector<qv::pdf_reference> kids =
            qv::references_in(resolved(qv::dict_value(reader_.get_object(parent->number), "Kids")));
        if (std::none_of(kids.begin(), kids.end(), [&](const qv::pdf_reference& k) { return k.number == widget; })) {
            form_fault = "widget " + std::to_string(widget) + " is not among the kids of its field " +
                         std::to_string(parent->number);
            return;
        }
        if (!qv::dict_value(annotation, "T").empty())
            return; // a field of its own below its parent
        // These keys describe the field as a whole. A widget that has no /T is just one appearance
        // of its parent field, so a copy of such a key on it could come to disagree with the
        // parent's.
        for (const char* key : {"FT", "TU", "TM", "Ff", "V", "DV", "Opt", "MaxLen", "TI", "I"})
            if (!qv::dict_value(annotation, key).empty()) {
                form_fault = "widget " + std::to_string(widget) + " of field " + std::to_string(parent->number) +
                             " holds the field's /" + key;
                return;
            }
        // The /AA dictionary may mix both kinds of trigger: /K, /F, /V and /C belong to the field
        // and are faults here, while a widget trigger such as /E passes.
        const std::string actions = resolved(qv::dict_value(annotation, "AA"));
        for (const char* key : {"K", "F", "V", "C"})
            if (!qv::dict_value(actions, key).empty()) {
                form_fault = "widget " + std::to_string(widget) + " of field " + std::to_string(parent->number) +
                             " holds the field's action /" + key;
                return;
            }
    }

    // The first reference, in an object the catalog reaches, to an object
    // the file does not hold.
    std::string missing_reference(long catalog)
    {
        const auto held = [&](long n) {
            const long position = reader_.state.position_of(n);
            // The position is used as an index further down, so a negative one has to be turned
            // away first. An entry marked free, or an object whose text comes out empty, counts as
            // not held.
            if (n <= 0 || position < 0)
                return false;
            const char kind = reader_.state.object_free[static_cast<std::size_t>(position)];
            return kind != 'f' && kind != 'F' && !reader_.object_text(n, false).empty();
        };
        std::unordered_set<long> seen{catalog};
        std::vector<long> next{catalog};
        while (!next.empty()) {
            const long n = next.back();
            next.pop_back();
            const std::string text = reader_.object_text(n, false);
            const qv::pdf_span value = qv::own_value(text);
            for (const qv::pdf_reference& r :
                 qv::references_in(std::string_view(text).substr(value.begin, value.end - value.begin))) {
                // Each target is tested at its first mention only, so the message names the first
                // object found to refer to it. Marking it before the test also lets the walk end
                // on the usual loops, such as a page and its /Parent.
                if (!seen.insert(r.number).second)
                    continue;
                if (!held(r.number))
                    return "object " + std::to_string(n) + " refers to object " + std::to_string(r.number) +
                           ", which the file does not hold";
                next.push_back(r.number);
            }
        }
        return "";
    }

    std::string form_fault; // the first break of the form's tree
    std::unordered_map<long, std::pair<std::string, long>> tree; // field -> its full name and parent (0 for none)
    std::vector<long> ends; // the fields without kids

    std::unordered_map<std::string, std::string> names; // name as written -> its destination's text
    std::unordered_map<std::string, std::string> names_by_bytes; // the bytes of a name -> the name as written
    std::string off_tree; // the first destination page_target found off the tree

private:
    qv::pdf_writer& reader_;
};

} // namespace

document_destinations read_destinations(const std::string& path)
{
    document_destinations found;
    qv::pdf_writer reader;
    // On failure `read` keeps the value it was built with and the other members stay unfilled;
    // links_fault looks at `read` before anything else.
    if (!reader.read_input(path) || !reader.analyze())
        return found;
    found.read = true;
    destination_reader d(reader);
    const std::string catalog = reader.get_object(qv::integer_value(reader.state.root_object));
    // This must run before any target is resolved, because target looks names up in the maps
    // filled here; without it every named destination would give 0.
    d.read_names(catalog);
    for (const auto& [name, value] : d.names)
        found.names[name] = d.target(value);

    // Outline items, depth first; an item met again ends its chain.
    std::unordered_set<long> items;
    // integer_value takes the object number at the head of a reference, so "31 0 R" gives 31. A
    // missing /First or /Next gives no positive number and is dropped in the loop.
    std::vector<long> next{qv::integer_value(qv::dict_value(d.resolved(qv::dict_value(catalog, "Outlines")), "First"))};
    while (!next.empty()) {
        const long n = next.back();
        next.pop_back();
        if (n <= 0 || !items.insert(n).second)
            continue;
        const std::string item = reader.get_object(n);
        // A title may be kept as an object of its own, which a copy renumbers.
        found.outline.emplace_back(qv::trim_white(d.resolved(qv::dict_value(item, "Title"))), d.item_target(item));
        // /Next goes on the stack before /First, so an item's children are taken before its
        // siblings. links_fault relies on a steady order when several items share a title.
        next.push_back(qv::integer_value(qv::dict_value(item, "Next")));
        next.push_back(qv::integer_value(qv::dict_value(item, "First")));
    }

    const std::string open = qv::trim_white(d.resolved(qv::dict_value(catalog, "OpenAction")));
    // A GoTo action goes to target whole, where the dictionary branch picks out its /D. Any other
    // action dictionary is 0; an array or a name is resolved like a link's /Dest.
    found.open_action = open.rfind("<<", 0) == 0 && qv::dict_value(open, "S") != "/GoTo" ? 0 : d.target(open);

    // The form is walked before the pages because the loop below needs the set of reached fields.
    // It also means a break in the tree itself takes precedence over one check_widget finds.
    const std::unordered_set<long> fields = d.form_fields(catalog, found.shared_field_name, found.field_fonts);
    std::unordered_map<long, long> listed_by; // annotation -> the page object that lists it
    std::vector<std::pair<long, long>> paired; // a markup and its popup, a popup and its markup
    for (const std::string& listed : reader.state.pages) {
        const long page = qv::integer_value(qv::field(listed, 1));
        // Each page adds one element to both lists, even with no annotations, so index k always
        // belongs to page k + 1.
        std::vector<long>& leads = found.links.emplace_back();
        long& unreached = found.unreached_widgets.emplace_back(0);
        // The array's own items: a dictionary written in place is an
        // annotation of its own, and the references inside it are not listed.
        const auto items = qv::annotation_items(d.resolved(qv::dict_value(reader.get_object(page), "Annots")),
                                                [&](long n) { return qv::object_body(reader.get_object(n)); });
        for (const qv::annotation_copies::item& a : items) {
            const std::string& annotation = a.dictionary;
            // Annotations written in place have no object number by which another page could list
            // them. For the others a second listing is a fault, also when the same page lists the
            // annotation twice.
            if (a.number > 0) {
                const auto [at, fresh] = listed_by.emplace(a.number, page);
                if (found.annotation_fault.empty() && !fresh)
                    found.annotation_fault = "annotation " + std::to_string(a.number) + " is listed by pages " +
                                             std::to_string(at->second) + " and " + std::to_string(page);
            }
            const auto owner = qv::single_reference(qv::dict_value(annotation, "P"));
            // A missing /P is accepted; just one that names a different page is a fault.
            if (found.annotation_fault.empty() && owner && owner->number != page)
                found.annotation_fault = "annotation " + std::to_string(a.number) + " of page " + std::to_string(page) +
                                         " names page " + std::to_string(owner->number);
            if (qv::equals_ignoring_case(qv::dict_value(annotation, "Subtype"), "/Link"))
                leads.push_back(d.item_target(annotation));
            if (qv::equals_ignoring_case(qv::dict_value(annotation, "Subtype"), "/Widget")) {
                // A widget written in place has no object that /Fields could refer to, so it
                // counts as unreached too.
                if (!fields.count(a.number))
                    ++unreached;
                d.check_widget(a.number, annotation);
            }
            const bool popup = qv::equals_ignoring_case(qv::dict_value(annotation, "Subtype"), "/Popup");
            // A popup names its markup in /Parent, and a markup names its popup in /Popup. The
            // pairs are gathered now and judged after the loop, since the other half may be listed
            // by a later page.
            const auto pair = qv::single_reference(qv::dict_value(annotation, popup ? "Parent" : "Popup"));
            if (pair && a.number > 0)
                paired.push_back({a.number, pair->number});
        }
    }
    // A popup and its markup stand on one page.
    for (const auto& [annotation, other] : paired) {
        const auto there = listed_by.find(other);
        // A partner that no page lists is let pass here; the fault is two listed halves on
        // different pages. The lookup for `annotation` finds an entry, because it was added to
        // `listed_by` before its pair was stored.
        if (found.annotation_fault.empty() && there != listed_by.end() && there->second != listed_by[annotation])
            found.annotation_fault = "annotation " + std::to_string(annotation) + " of page " +
                                     std::to_string(listed_by[annotation]) + " is paired with annotation " +
                                     std::to_string(other) + " of page " + std::to_string(there->second);
    }
    // Copied at the end because resolving targets and checking widgets, all through the loops
    // above, is what fills these texts.
    found.off_tree = d.off_tree;
    found.form_fault = d.form_fault;
    found.field_widgets = d.field_widgets(listed_by);
    found.missing_reference = d.missing_reference(qv::integer_value(reader.state.root_object));
    return found;
}

std::string links_fault(const document_destinations& input, const document_destinations& output,
                        const std::vector<long>& shown, const document_destinations* partner)
{
    // Without a readable input there is nothing to hold the output to, so this is no fault.
    if (!input.read)
        return "";
    if (!output.read)
        return "the output cannot be read";
    // Whether output target `to` keeps input target `from`.
    const auto keeps = [&](long from, long to) {
        // `shown` gives, for each output page, the input page it shows. With shown = {3, 1, 3}, a
        // target of 3 may become 1 or 3, while a target of 2 must become 0, as that page is gone.
        // An input target that led nowhere puts no demand on the output.
        if (from <= 0)
            return true;
        bool anywhere = false;
        for (const long page : shown)
            anywhere = anywhere || page == from;
        if (!anywhere)
            return to == 0;
        return to > 0 && static_cast<std::size_t>(to) <= shown.size() && shown[static_cast<std::size_t>(to - 1)] == from;
    };
    const auto where = [](long target) { return target > 0 ? "page " + std::to_string(target) : target == 0 ? std::string("nothing") : std::string("an object that is no page"); };

    for (const auto& [name, to] : output.names) {
        // Only names present on both sides are compared, so a dropped or renamed one passes here.
        // A link that still relies on it resolves to 0 and is caught below if its page is shown.
        const auto before = input.names.find(name);
        if (before != input.names.end() && !keeps(before->second, to))
            return "the destination " + name + " led to page " + std::to_string(before->second) + ", now to " + where(to);
    }
    for (std::size_t k = 0; k < shown.size() && k < output.links.size(); ++k) {
        const long page = shown[k];
        // An entry that names no page of this input, such as a 0, is skipped, as there is nothing
        // to compare it with.
        if (page <= 0 || static_cast<std::size_t>(page) > input.links.size())
            continue;
        const std::vector<long>& before = input.links[static_cast<std::size_t>(page - 1)];
        const std::vector<long>& after = output.links[k];
        // Links are paired by their place in the page's list, so the counts have to agree before
        // the loop may index both.
        if (before.size() != after.size())
            return "page " + std::to_string(k + 1) + " has " + std::to_string(after.size()) + " links, its input page " +
                   std::to_string(before.size());
        // A link to its own page is judged more strictly than `keeps` would. With shown = {2, 2},
        // a link from page 2 to itself must lead to 1 on the first copy and to 2 on the second.
        for (std::size_t j = 0; j < before.size(); ++j)
            // A link to its own page leads to the copy it stands on.
            if (before[j] == page ? after[j] != static_cast<long>(k) + 1 : !keeps(before[j], after[j]))
                return "link " + std::to_string(j + 1) + " of page " + std::to_string(k + 1) + " led to " +
                       (before[j] == page ? "its own page" : "page " + std::to_string(before[j])) + ", now to " +
                       where(after[j]);
    }
    // Outline items by title: the n-th item of a title keeps the n-th's target.
    std::map<std::string, std::vector<long>> titled;
    for (const auto& [title, target] : input.outline)
        titled[title].push_back(target);
    std::map<std::string, std::size_t> met;
    for (const auto& [title, to] : output.outline) {
        const auto before = titled.find(title);
        // The count moves on for every output item, whether or not the input knows the title. With
        // two input items titled (Three), the second such output item is held to the second
        // target; a third has no counterpart and is passed over.
        const std::size_t n = met[title]++;
        if (before != titled.end() && n < before->second.size() && !keeps(before->second[n], to))
            return "the outline item " + title + " led to page " + std::to_string(before->second[n]) + ", now to " + where(to);
    }
    if (!keeps(input.open_action, output.open_action))
        return "the document opened at page " + std::to_string(input.open_action) + ", now at " + where(output.open_action);
    // What holds in the output unless a document it shows broke it already.
    const auto clean = [&](std::string document_destinations::*fault) {
        // It is enough that the input or the partner had some fault of this kind; the texts are
        // not compared, since object numbers in them may differ.
        return (input.*fault).empty() && (!partner || (partner->*fault).empty());
    };
    for (const auto fault : {&document_destinations::annotation_fault, &document_destinations::off_tree,
                             &document_destinations::shared_field_name, &document_destinations::form_fault,
                             &document_destinations::missing_reference})
        if (clean(fault) && !(output.*fault).empty())
            return fault == &document_destinations::shared_field_name ? "two fields are named " + output.shared_field_name
                                                                      : output.*fault;
    // A field whose widgets stood on pages in the input (and the partner) has them on pages still.
    const auto on_no_page = [](const document_destinations* d, const std::string& name) -> long {
        if (!d)
            return -1;
        const auto f = d->field_widgets.find(name);
        return f == d->field_widgets.end() ? -1 : f->second.on_no_page;
    };
    for (const auto& [name, w] : output.field_widgets) {
        // -1 stands for a document without the field, so the larger value is 0 only when at least
        // one document has it and neither has an end off the pages. For example 0 and -1 give 0
        // and the output is checked; 2 and 0 give 2 and it is excused.
        const long before = std::max(on_no_page(&input, name), on_no_page(partner, name));
        if (w.on_no_page > 0 && before == 0)
            return "the field " + name + " reaches " + std::to_string(w.on_no_page) +
                   " widgets or fields without kids that no page lists";
    }
    for (std::size_t k = 0; k < shown.size() && k < output.unreached_widgets.size(); ++k) {
        const long page = shown[k];
        if (page <= 0 || static_cast<std::size_t>(page) > input.unreached_widgets.size())
            continue;
        // As with the faults above, an input page that already listed unreached widgets excuses
        // its copies, whatever their number.
        if (input.unreached_widgets[static_cast<std::size_t>(page - 1)] == 0 && output.unreached_widgets[k] > 0)
            return "page " + std::to_string(k + 1) + " lists " + std::to_string(output.unreached_widgets[k]) +
                   " widgets that /AcroForm does not reach";
    }
    return "";
}

std::string linked_document()
{
    // The pages are objects 3, 5 and 7, and the calls below give 1, 3 and 5 new bodies. Read back,
    // page 1's links lead to 3, 2 and 3, page 2's link to 1, both outline items to 3, and the
    // document opens at page 2.
    pdf_builder b = pdf_builder::simple(3, 300, 400);
    b.object(1, "<</Type /Catalog /Pages 2 0 R /Names 20 0 R /OpenAction 24 0 R /Outlines 30 0 R>>");
    b.object(3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Contents 4 0 R /Resources <<>> "
                "/Annots [10 0 R 11 0 R 12 0 R]>>");
    b.object(5, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Contents 6 0 R /Resources <<>> "
                "/Annots 15 0 R>>");
    // Page 1: by name (a destination array of its own), a GoTo action object, an array object.
    b.object(10, "<</Type /Annot /Subtype /Link /Rect [10 10 60 30] /Border [0 0 0] /Dest (section.3) /P 3 0 R>>");
    b.object(11, "<</Type /Annot /Subtype /Link /Rect [10 40 60 60] /Border [0 0 0] /A 13 0 R /P 3 0 R>>");
    b.object(12, "<</Type /Annot /Subtype /Link /Rect [10 70 60 90] /Border [0 0 0] /Dest 14 0 R>>");
    b.object(13, "<</S /GoTo /D [5 0 R /XYZ 0 400 0]>>");
    b.object(14, "[7 0 R /Fit]");
    // Page 2: back to page 1 through a name whose holder is a dictionary, and a note with its popup.
    b.object(15, "[16 0 R 17 0 R 18 0 R]");
    b.object(16, "<</Type /Annot /Subtype /Link /Rect [10 10 60 30] /Border [0 0 0] "
                 "/A <</S /GoTo /D (page.1)>> /P 5 0 R>>");
    b.object(17, "<</Type /Annot /Subtype /Text /Rect [100 100 120 120] /Contents (Note) /Popup 18 0 R /P 5 0 R>>");
    b.object(18, "<</Type /Annot /Subtype /Popup /Rect [120 100 220 160] /Parent 17 0 R /P 5 0 R>>");
    // The name tree: a root with two leaves.
    b.object(20, "<</Dests 21 0 R>>");
    b.object(21, "<</Kids [22 0 R 23 0 R]>>");
    b.object(22, "<</Limits [(page.1) (page.1)] /Names [(page.1) 25 0 R]>>");
    b.object(23, "<</Limits [(section.3) (section.3)] /Names [(section.3) 26 0 R]>>");
    b.object(24, "[5 0 R /Fit]");
    b.object(25, "<</D [3 0 R /XYZ 0 400 null]>>");
    b.object(26, "[7 0 R /XYZ 0 300 null]");
    b.object(30, "<</Type /Outlines /First 31 0 R /Last 33 0 R /Count 2>>");
    b.object(31, "<</Title (Three) /Parent 30 0 R /Next 33 0 R /Dest [7 0 R /Fit]>>");
    // A title kept as an object of its own, as some writers keep them.
    b.object(32, "(Section three)");
    b.object(33, "<</Title 32 0 R /Parent 30 0 R /Prev 31 0 R /Dest [7 0 R /XYZ 0 200 null]>>");
    return b.build();
}

std::string linked_back_page()
{
    // Many numbers here also occur in linked_document for other objects, so joining the two needs
    // one set renumbered. All four links lead to page 1, the page they stand on.
    pdf_builder b = pdf_builder::simple(1, 150, 150);
    b.object(1, "<</Type /Catalog /Pages 2 0 R /Names <</Dests 20 0 R>> /AcroForm <</Fields [14 0 R] /CO [14 0 R] "
                "/DR <</Font <</Helv 27 0 R>>>> /DA (/Helv 9 Tf 0 g)>>>>");
    b.object(3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 150 150] /Contents 4 0 R /Resources <<>> "
                "/Annots [10 0 R 11 0 R 12 0 R 13 0 R 14 0 R 15 0 R 16 0 R]>>");
    b.object(10, "<</Type /Annot /Subtype /Link /Rect [10 10 40 30] /Border [0 0 0] /Dest [3 0 R /Fit] /P 3 0 R>>");
    // The link uses a name object where the name tree below holds the string (back). The lookup as
    // written fails, and the one by bytes finds it.
    b.object(11, "<</Type /Annot /Subtype /Link /Rect [50 10 80 30] /Border [0 0 0] /Dest /back /P 3 0 R>>");
    b.object(12, "<</Type /Annot /Subtype /Text /Rect [60 60 80 80] /Contents (Back note) /Popup 13 0 R /P 3 0 R>>");
    b.object(13, "<</Type /Annot /Subtype /Popup /Rect [80 60 140 100] /Parent 12 0 R /P 3 0 R>>");
    // A calculated text field that is its own widget, with an action of each kind.
    b.object(14, "<</Type /Annot /Subtype /Widget /FT /Tx /T (count) /V (1) /DA (/Helv 9 Tf 0 g) /F 4 "
                 "/Rect [10 110 70 130] /P 3 0 R /AA <</C 22 0 R /E 23 0 R>> /AP <</N 26 0 R>>>>");
    // Links to their own page through a go-to action and a destination array held in objects.
    b.object(15, "<</Type /Annot /Subtype /Link /Rect [90 10 110 30] /Border [0 0 0] /A 24 0 R /P 3 0 R>>");
    b.object(16, "<</Type /Annot /Subtype /Link /Rect [115 10 135 30] /Border [0 0 0] /Dest 25 0 R /P 3 0 R>>");
    b.object(20, "<</Names [(back) 21 0 R]>>");
    b.object(21, "[3 0 R /XYZ 0 150 null]");
    b.object(22, "<</S /JavaScript /JS (event.value = 1;)>>");
    b.object(23, "<</S /JavaScript /JS (event.rc = true;)>>");
    b.object(24, "<</S /GoTo /D [3 0 R /FitH 150]>>");
    b.object(25, "[3 0 R /Fit]");
    b.stream(26, "/Type /XObject /Subtype /Form /BBox [0 0 60 20] /Resources <</Font <</Helv 27 0 R>>>>",
             "/Tx BMC BT /Helv 9 Tf 0 g 2 6 Td (1) Tj ET EMC");
    b.object(27, "<</Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding>>");
    return b.build();
}

std::string form_across_pages(bool held)
{
    // The pages are objects 3 and 5. With `held` the field arrays and the form dictionary become
    // objects 40 to 44 and are named by reference; the tree itself is the same either way.
    pdf_builder b = pdf_builder::simple(2, 300, 400);
    // `page` is the page's object number, not its position. The rectangle is 180 by 25 points, for
    // instance [20 340 200 365] for y = 340, which matches the /BBox of the shared appearance 32.
    const auto widget = [](int page, int y) {
        return "/Type /Annot /Subtype /Widget /F 4 /P " + std::to_string(page) + " 0 R /Rect [20 " + std::to_string(y) +
               " 200 " + std::to_string(y + 25) + "] /AP <</N 32 0 R>> ";
    };
    const std::string text = "/FT /Tx /V (0) ";
    const std::string fields = "[10 0 R 11 0 R 12 0 R 13 0 R 16 0 R 19 0 R]";
    const std::string order = "[11 0 R 12 0 R]";
    const std::string grp_kids = "[14 0 R 15 0 R]";
    const std::string both_kids = "[17 0 R 18 0 R]";
    const std::string form = "<</Fields " + (held ? "42 0 R" : fields) + " /CO " + (held ? "43 0 R" : order) +
                             " /DR <</Font <</Helv 33 0 R>>>> /DA (/Helv 10 Tf 0 g)>>";
    b.object(1, "<</Type /Catalog /Pages 2 0 R /AcroForm " + (held ? "41 0 R" : form) + ">>");
    if (held) {
        b.object(41, form);
        b.object(42, fields);
        b.object(43, order);
        b.object(40, grp_kids);
        b.object(44, both_kids);
    }
    b.object(3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Contents 4 0 R /Resources <<>> "
                "/Annots [10 0 R 11 0 R 14 0 R 17 0 R 22 0 R]>>");
    b.object(5, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Contents 6 0 R /Resources <<>> "
                "/Annots [12 0 R 15 0 R 18 0 R 20 0 R 21 0 R]>>");
    b.object(10, "<<" + widget(3, 340) + text + "/T (qty)>>");
    b.object(11, "<<" + widget(3, 300) + text + "/T (total) /Ff 1 /AA <</C 30 0 R>>>>");
    // This field stands on page 2 while its calculation reads "qty" on page 1, so keeping just one
    // of the pages parts the two.
    b.object(12, "<<" + widget(5, 300) + text + "/T (lost) /Ff 1 /AA <</C 31 0 R>>>>");
    // One kid on each page: with a single page kept, the group stays but loses a kid.
    b.object(13, "<</T (grp) /Kids " + (held ? std::string("40 0 R") : grp_kids) + ">>");
    b.object(14, "<<" + widget(3, 260) + text + "/T (a) /Parent 13 0 R>>");
    b.object(15, "<<" + widget(5, 260) + text + "/T (b) /Parent 13 0 R>>");
    b.object(16, "<<" + text + "/T (both) /Kids " + (held ? std::string("44 0 R") : both_kids) + ">>");
    // This widget and the next leave out `text` and /T, because the type and value belong to field
    // 16; check_widget would report them here.
    b.object(17, "<<" + widget(3, 220) + "/Parent 16 0 R>>");
    b.object(18, "<<" + widget(5, 220) + "/Parent 16 0 R>>");
    // Both kids stand on page 2, so with page 1 alone no widget of this field is left.
    b.object(19, "<</T (gone) /Kids [20 0 R 21 0 R]>>");
    b.object(20, "<<" + widget(5, 180) + text + "/T (x) /Parent 19 0 R>>");
    b.object(21, "<<" + widget(5, 140) + text + "/T (y) /Parent 19 0 R>>");
    // A link on page 1 whose action names two fields with widgets on page 2 alone. Its target
    // reads as 0, but missing_reference follows the /Fields entries and reports them if those
    // objects are left out while the references stay.
    b.object(22, "<</Type /Annot /Subtype /Link /Rect [220 20 260 40] /Border [0 0 0] /P 3 0 R "
                 "/A <</S /ResetForm /Fields [12 0 R 19 0 R]>>>>");
    b.object(30, "<</S /JavaScript /JS (event.value = 2 * this.getField(\"qty\").value;)>>");
    b.object(31, "<</S /JavaScript /JS (event.value = 3 * this.getField(\"qty\").value;)>>");
    b.stream(32, "/Type /XObject /Subtype /Form /BBox [0 0 180 25] /Resources <</Font <</Helv 33 0 R>>>>",
             "/Tx BMC BT /Helv 10 Tf 0 g 2 8 Td (0) Tj ET EMC");
    b.object(33, "<</Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding>>");
    return b.build();
}

} // namespace qvtest
