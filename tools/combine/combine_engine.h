#pragma once
// The combine engine: reads each listed document with the shared reader,
// copies all its objects under new numbers into one output, and finishes the
// output with a new catalog, page tree and cross-reference table. No widget
// here: what the run does to its window goes through combine_view, messages
// through qv::show_message. Its merged layers and its merged form each have
// a file of their own (combine_layers.cpp, combine_forms.cpp), and so has
// the joined structure tree (combine_structure.cpp).
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "pdf/annotation_copies.h"
#include "pdf/output.h"
#include "pdf/renumber.h"
#include "pdf/writer.h"
#include "tools/combine/combine_settings.h"

namespace qv::combine {

inline constexpr const char* idle_caption = "Combine PDF";

// What a run shows on its window. The defaults show nothing.
class combine_view {
public:
    virtual ~combine_view() = default;
    // The action button's caption, drawn at once (the run holds the main thread).
    virtual void caption(const std::string& text);
    // Row `row` has been taken: its name is shown in bold, it becomes the
    // selected row when `select` is set, and the list is drawn at once.
    virtual void row_taken(long row, bool select);
    // Every row of the list is removed.
    virtual void remove_all_rows();
};

// The reader and writer of one combined output. Input object n is written
// as obj_start_no + 1 + (its position in the object index), so the objects of
// different inputs never share a number. Each input is copied by the
// writers' one copy (copy_objects), joined to the output, with this as its
// copy rule.
class combine_reader : public pdf_writer, private number_map, private copy_rule {
public:
    combine_reader();

    // How the page tree is built: plain, odd_even or interleave (each output
    // of the each-with-the-last mode is a plain one).
    combine_mode tree_mode = combine_mode::plain;

    long obj_start_no = 0; // renumbering offset of the input being copied
    long last_new_no = 0;  // highest number given so far in this output
    long total_pages = 0;  // pages of all inputs of this output so far
    long pono = 0;         // the current input's own number of its root page-tree node
    long first_count = 0;  // page count of the output's first input
    bool first_pdf = false;
    std::string first_root;                // the first input's catalog dictionary, renumbered
    std::vector<std::string> page_objects; // each input's root page-tree node, renumbered
    std::vector<std::string> cpages;       // "N 0 R" of every page, new numbers, input order
    std::string iobject;                   // interleave: the page shown after each page of the first input

    // The reader's analysis pass, every tool's one answer (pages listed
    // without boxes, no captions); adds the input's pages to total_pages.
    bool analyze() override;
    // Resets the reader lists between inputs; the output (unlike
    // pdf_writer::blank) and the engine state stay.
    void blank() override;
    // Fills pages from the page tree, without boxes.
    void get_pages(const std::string& root) override;
    // The copy renumbers every object: the analysis builds nothing beyond the pages.
    page_reading analysis_reads() const override { return page_reading::pages; }

    // Empties the engine state for a new output.
    void reset_engine();
    // The new number of input object n; -1 when the output holds no copy of
    // it (left_out), and so every reference to it is written as null.
    long new_number(long n) override;
    // The text of input object n under its new number; nothing when it cannot be read.
    std::optional<std::string> new_object(long n);
    // Reads ahead, with a reader of its own, what the later inputs of the
    // output (`paths`) bring to its catalog, where the first input's catalog
    // (in hand) holds a form or layers: whether they stay as they are, and
    // so what only they name, turns on it. False (after the reading's
    // message) when a later input cannot be read: the run stops there.
    bool read_ahead(const std::vector<std::string>& paths);
    // Copies every object of the current input into the output. False (after
    // a message) when an object is not where the input's table says.
    bool write_pdf();
    // Writes the new catalog and page tree, the table and the trailer and
    // puts the output in place. False (after a message) when it could not be written.
    bool write_xref();

private:
    // The copy rule: the output writes a catalog of its own; every other
    // object is written as it stands, or with what the merge changes in it
    // (names led explicitly, a field's name and default appearance,
    // structure keys moved), and a page under the output's own root with
    // what it inherited from its old tree.
    std::optional<std::string> catalog(pdf_writer& writer, long n) override;
    std::optional<std::string> page(pdf_writer& writer, long n) override;
    std::optional<copy_text> object(pdf_writer& writer, long n) override;

    // Whether the output writes a page root of its own in place of each input's (odd/even, interleave).
    bool own_page_root() const;
    // Whether the output holds no copy of input object n, at `position` in
    // the input's index: object 0, a free entry, an object every copy leaves
    // out (copy_leaves_out), the input's page root where the output's own
    // root takes its place, or one of unreached_.
    bool left_out(long n, long position);
    // What the later inputs bring to the output's catalog (read_ahead): a
    // form, fields that join it (and so the first input's /XFA goes), layers.
    struct later_catalogs {
        bool form = false, fields = false, layers = false;
    };
    later_catalogs later_;
    // The references (as a list's items) of what the output keeps of the
    // input in hand beside its pages: what the output's catalog, form and
    // layers take of its catalog, and the destinations its names lead to.
    std::string kept_roots_;
    // The input's catalog, which the output replaces, and what the input's
    // trailer reaches that the output does not (its /Info, a later input's
    // outline and names, a form or layers the merged ones replace): none of
    // them is written, and a reference to one reads null.
    std::vector<bool> unreached_; // by index position
    void find_unreached();
    std::string page_tree_kids(long& count) const;
    // Notes the optional content (layers) that the current input's catalog
    // declares, its references renumbered.
    void collect_layers(const std::string& catalog);
    // The output catalog's /OCProperties: every input's layer groups with
    // their default states, so each page shows its layers as in its own document.
    std::string merged_layers() const;

    // Optional content of the inputs so far, renumbered: each input's groups
    // in order, those shown and hidden by default, the panel order, the
    // radio-button sets and the locked groups; and the first declaring
    // input's own /OCProperties and /D, which lend the rest of their entries.
    struct layer_lists {
        std::vector<std::string> groups, on, off, order, radio, locked;
        std::string first_properties, first_defaults;
        bool later_input = false; // an input after the first declares layers
    };
    layer_lists layers_;
    // The named destinations of the input in hand, by the bytes of their
    // names (those of the name tree apart from those of the catalog's
    // /Dests dictionary, see destination_key): each the
    // destination array it names, in the input's numbers. Filled for every
    // input but the first, whose catalog (and so whose names) the output keeps.
    void collect_named_destinations();
    std::unordered_map<std::string, std::string> named_destinations_;

    // One kind of the merged /DR (/Font, /ColorSpace ...): its key as
    // written and, as the first input to give the kind gave it, either a
    // value that is no dictionary or the entries of a dictionary in order,
    // each a name as written and its value, found by the name's bytes.
    struct resource_kind {
        std::string key;
        bool dictionary = true;
        std::string value;
        std::vector<std::pair<std::string, std::string>> entries;
        std::unordered_map<std::string, std::size_t> by_name;
    };
    // The forms of the inputs so far, renumbered: the first input's
    // /AcroForm (which the output catalog keeps, with its /DA), every
    // input's top-level fields and calculation order, whether any input's
    // form asks for appearances (/NeedAppearances true), the resources of
    // /DR by kind and name (a later input's under a new name where the name
    // is taken by another object), and every field's full name as text
    // (text_string_utf8). A later input whose form joins makes the output
    // catalog's /AcroForm the merged one; once a later input's fields join
    // it (later_.fields), the first input's /XFA is left out, and the
    // catalog's /NeedsRendering with it.
    struct form_lists {
        std::string first;
        std::vector<std::string> fields, co;
        bool need_appearances = false;
        bool has_dr = false;
        std::vector<resource_kind> dr;
        std::unordered_map<std::string, std::size_t> dr_kinds; // a kind's place in dr, by its key's bytes
        bool later_input = false;
        std::unordered_set<std::string> full_names;
    };
    form_lists form_;
    // What the merge of forms changes in a field of the current input, by
    // input number: its /T (a field at the nearest named level whose full
    // name an earlier input took), its /DA (its form's /DA pushed down to
    // a top-level field without one, or a /DA naming a resource the merge
    // renamed) and its /Kids (a field whose kids name it as /Parent but are
    // not all in its /Kids, which /Fields listed instead: the merged /Fields
    // lists the field, which then lists them all); "" where it changes nothing.
    struct field_edit {
        std::string t, da, kids;
    };
    std::unordered_map<long, field_edit> field_edits_;

    // The structure trees of the inputs so far, joined under one root: the
    // first tagged input's root number takes the joined root (every later
    // root's number is written as it, so each element's /P names it), the
    // elements each root holds (/K), the parent tree's entries with each
    // input's keys moved past those of the inputs before it, and the role
    // and class maps and ID tree (a name taken by an earlier input keeps
    // its first value). Renumbered.
    struct structure_lists {
        long root = 0;     // the joined root's output number; 0 until an input brings a tree
        long next_key = 0; // the parent tree's keys the inputs so far use
        std::vector<std::string> kids;
        std::vector<std::pair<long, std::string>> parent_tree;
        std::vector<std::pair<std::string, std::string>> role_map, class_map, ids;
        std::string mark_info; // the first tagged input's /MarkInfo
    };
    structure_lists structure_;
    // The current input's structure tree, in its own numbers: its root
    // object (0 for none), its /K, its parent tree and ID tree read flat
    // (their inner nodes are not written), its maps, and the offset its
    // /StructParents and /StructParent keys move by.
    struct input_structure {
        long root = 0;
        std::string kids, role_map, class_map, mark_info;
        std::vector<std::pair<long, std::string>> parent_tree;
        std::vector<std::pair<std::string, std::string>> ids;
        long next_key = 0;
        long offset = 0;
    };
    input_structure in_hand_structure_;
    // Reads the current input's tree into in_hand_structure_ (before the
    // reach: what its root names is what the output keeps of it).
    void read_structure();
    // What the joined root keeps of the current input's root, for the reach:
    // its elements, the parent tree's and ID tree's values and its maps.
    std::string structure_names() const;
    // Joins the current input's tree into structure_, renumbered (after the reach).
    void join_structure();
    // Object text `text` with its /StructParents and /StructParent moved by
    // the current input's offset; nothing when it holds neither or the offset is 0.
    std::optional<std::string> with_moved_structure_keys(std::string_view text) const;
    // The joined root's object text.
    std::string joined_structure_root() const;
    // The current input's top-level fields, in its own numbers, as a list's items.
    std::string form_tops_;
    // The new names of the current input's /DR resources, by kind (/Font ...)
    // and old name, both as their bytes; the new name as written.
    using resource_renames = std::map<std::string, std::map<std::string, std::string>>;
    // Reads the current input's form into form_ and field_edits_.
    void collect_form();
    // Adds the current input's /DR (a dictionary's text) to form_.dr and gives what it renamed.
    resource_renames merge_resources(const std::string& resources);
    // The entries of field n that the merge reads, as written (strings
    // untouched; "" for one it lacks), from one reading of its dictionary:
    // its partial name, its default appearance and its kids; and the object
    // its /Parent names (0 for none).
    struct field_entries {
        std::string t, da, kids;
        long parent = 0;
    };
    field_entries read_field(long n);
    // The kids that a field's /Kids (as read_field gives it) lists.
    std::vector<pdf_reference> field_kids(const std::string& kids);
    // The fields of the current input's form, each read once: every field
    // its /Fields (`fields`, an array's text) names, with its parents up
    // its /Parent links, and every field below those through /Kids; each
    // one's parent by its place here (a field's name runs up these links,
    // whatever list names it; a link that closes a loop is dropped), its
    // kids likewise. Its top-level fields: the top of each item's /Parent
    // chain, each once, less one that another holds below it through /Kids
    // (a kid listed at the top as well, which some writers do) unless it
    // holds that one too (a loop).
    struct form_tree {
        std::vector<long> numbers;
        std::vector<field_entries> entries; // their /Kids left out once read
        std::vector<long> parents;          // -1: none
        std::vector<std::vector<std::size_t>> kids;
        std::vector<std::size_t> tops;
    };
    form_tree read_form_tree(const std::string& fields);
    // Puts into `text` (an object or a dictionary) what field_edits_ changes
    // in input object n; false when it changes nothing.
    bool edit_field(long n, std::string& text) const;
    std::string merged_form() const;
    // The text of input object n as the output holds it, without its header:
    // names led explicitly, renamed, renumbered. What a lookup in output
    // numbers reads (input_number gives the input's number).
    std::string copied_body(long n);
    long input_number(long m) const;

    // Interleave: the page of the current input that is shown after every
    // page of the first; 0 when it has none.
    long interleaved_page();
    // Interleave: the annotations of the repeated page, copied onto each of
    // its pages after the first, read from the input that holds it, and the
    // fields their widgets join.
    void read_interleave_annotations(long page);
    // Interleave: the pages that show the repeated page after its first,
    // which is the page itself, each with its own annotations, and the
    // fields their widgets join.
    void write_interleave_copies();
    // Writes what was held back for the repeated page as it was copied (a
    // later input's page took its place, or the page itself was not copied).
    void write_held_back();

    long iobject_no_ = 0; // new number of the page iobject was taken from: its first shown copy
    annotation_copies iobject_annotations_;
    std::vector<joined_field> iobject_fields_; // in output numbers
    // The repeated page's own object and those of the fields its copies
    // join, written once the copies have numbers: output number and text.
    std::vector<std::pair<long, std::string>> held_back_;
    std::vector<long> interleave_copies_; // the numbers of its later copies
};

// The run of the combine window over its list (ending as the window expects:
// rows emptied when finished, kept when an input is unusable).
void do_action(const combine_settings& settings, combine_view& view);

} // namespace qv::combine
