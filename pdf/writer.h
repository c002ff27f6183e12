#pragma once
// The writing half of the document reader: input pages turned into page
// forms, new pages that show them, and the copy of the input's objects into
// the output frame. These are reader
// methods: a tool's writer derives from pdf_writer and overrides the ones it
// carries its own variant of.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "pdf/output.h"
#include "pdf/page_form.h"
#include "pdf/reader.h"
#include "pdf/renumber.h"

namespace qv {

class pdf_writer;

// One object's text as a copy rule gives it: a text of the rule's own, or the
// object's bytes where they lie in the input, written as they stand without
// a copy of their own (a picture's data goes to the output file to file).
// Empty: the object is left out. A text of the rule's own converts to it.
class copy_text {
public:
    copy_text() = default;
    copy_text(std::string text) : own_(std::move(text)) {}
    // Bytes that stay valid until the writer's next lookup (object_bytes).
    static copy_text as_stored(std::string_view bytes);

    std::string_view bytes() const { return stored_ ? view_ : std::string_view(own_); }
    bool empty() const { return bytes().empty(); }
    // Whether these are the object's bytes as they stand in the input.
    bool stored() const { return stored_; }

private:
    std::string own_;
    std::string_view view_;
    bool stored_ = false;
};

// What copy_objects writes for each input object it keeps. A tool supplies
// its own rule, usually by deriving from one of the three below. Each method
// returns the object text to write, "" to leave the object out, or nothing
// when the output cannot be completed (the reason has been shown).
class copy_rule {
public:
    virtual ~copy_rule() = default;
    // The catalog (the object the trailer's /Root names).
    virtual std::optional<std::string> catalog(pdf_writer& writer, long n) = 0;
    // An object whose reference stands in the page list.
    virtual std::optional<std::string> page(pdf_writer& writer, long n) = 0;
    // Every other object in use: a text of the rule's own, or, for an object
    // kept as it stands, its bytes where they lie in the input
    // (copy_text::as_stored), so that nothing copies them.
    virtual std::optional<copy_text> object(pdf_writer& writer, long n) = 0;
    // What object n (a page or any other object but the catalog) names in
    // the output, for what the output reaches: a text whose references are
    // those of the object as the rule writes it, nothing for the object as
    // it stands in the input, "" for one it leaves out. Asked before the
    // copy, so it must cost no more than reading the object's dictionary:
    // by default the page's text or the object's as the rule gives them.
    virtual std::optional<std::string> names(pdf_writer& writer, long n);
};

// Pages stay pages: the catalog through new_root, everything else as it
// stands, straight from the input.
class plain_copy : public copy_rule {
public:
    std::optional<std::string> catalog(pdf_writer& writer, long n) override;
    std::optional<std::string> page(pdf_writer& writer, long n) override;
    std::optional<copy_text> object(pdf_writer& writer, long n) override;
};

// Pages become page forms. A page's content streams go with the reach like
// any object: the form holds the drawing decoded, so only what else names
// them (another page's form XObject) keeps them.
class page_form_copy : public plain_copy {
public:
    std::optional<std::string> page(pdf_writer& writer, long n) override;
    // A page names what its form names: its resources (not its drawing,
    // which the form holds decoded, nor its annotations).
    std::optional<std::string> names(pdf_writer& writer, long n) override;
};

// Pages are drawn by new pages that take their numbers, so that every
// reference to an input page (outline items, named destinations, actions,
// annotations' /P) leads to the new page as it stands: the copy leaves the
// input pages out (their content streams go with the reach, as in
// page_form_copy), and the tool writes each new page under its input page's
// number and the page's form under a fresh one.
class overlay_copy : public plain_copy {
public:
    std::optional<std::string> page(pdf_writer& writer, long n) override;
    // A page names what the new page under its number names (shown_page_names).
    std::optional<std::string> names(pdf_writer& writer, long n) override;
};

// What the objects a tool writes beside the copy name of the input: the
// references they hold (`names`, a list's items: its page root's kids, the
// page forms its sheets place, the annotation copies its pages list), and
// for an input number the tool writes under itself (a joined field), the
// text it writes there (`text_of`; nothing for every other number). The
// copy leaves out what the input's trailer reached and neither these nor
// the catalog, as the rule writes it, lead to; and it writes no number that
// `text_of` gives a text for (the tool writes it).
struct joined_copy;
struct own_objects {
    std::string names = {};
    // The input's pages are named too, as listed_pages() lists them: the
    // copy reads them from the page list, with no second list of its own.
    bool pages = false;
    std::function<std::optional<std::string>(long)> text_of = {};
    // Where set, the input is one of several that the output joins (joined_copy).
    joined_copy* joined = nullptr;
};

// How the copy writes an input into an output that joins several inputs:
// every kept object under the number `numbers` gives it, each reference
// before its stream data renumbered so (a negative number: the output holds
// no such object, so it is not written and a reference to it reads null);
// what the output leaves out found by the tool's reach (left_behind) before
// the copy, as its numbers depend on it; each page naming `page_parent` as
// its /Parent where that is not 0 (the output's own page root); and the
// objects whose output numbers `held` lists kept in `held_back`, whole, for
// the tool to write once it knows more (a page shown again, once its copies
// have numbers), in place of being written.
struct joined_copy {
    number_map& numbers;
    const std::vector<bool>& left_behind; // by index position
    long page_parent = 0;
    std::unordered_set<long> held = {};
    std::vector<std::pair<long, std::string>> held_back = {};
};

class pdf_writer : public pdf_reader {
public:
    explicit pdf_writer(reader_progress* progress = nullptr);

    pdf_output_state output;

    // Resets the reader and the output index between inputs.
    void blank() override;
    // The analysis pass (a document with a page that has no size is refused
    // there, naming the page, before a tool compares or places any size),
    // with the writer's lookups emptied.
    bool analyze() override;
    bool analyze_shapes() override;

    // Opens the output beside the input in hand, with the tool's suffix.
    bool open_output(const std::string& suffix, output_run& run, const std::string& header = default_header);
    // Why this input must not be written: pages of its tree that cannot be read, or
    // object numbers that leave no room for `added` more objects ("" when it may be).
    std::string output_refusal(long added, const std::string& what) const;

    // Copies every input object in use that the rule keeps, in the order of
    // the object index. False when the rule could not complete the output.
    // What the rule keeps as it stands goes to the output from where it lies
    // in the input (a picture's data file to file), so the pass holds no copy
    // of it. An object the input's trailer reached that nothing in the output
    // leads to (the catalog as the rule writes it, `own`, and what they name
    // as the rule writes it) is left out: a page tree or outline the output
    // replaced, the annotations of pages turned into forms, the /Info the
    // trailer no longer names; for an input the output joins with others,
    // what the tool's reach leaves out (own.joined). The references are read
    // from the text before each stream's data only.
    virtual bool copy_objects(copy_rule& rule, const own_objects& own, const std::string& caption = "Writing Objects");

    // Writes the table and trailer and puts the output in place.
    bool write_xref_table(const std::string& root);
    // The same with /Root naming the catalog as copy_objects wrote it (its
    // own number and generation). An output whose catalog the copy did not
    // write (a damaged input) names nothing: it is dropped, after "Not a valid PDF.".
    bool write_xref_table();

    // The page form of page object n (a number whose reference stands in
    // pages): its box, resources and decoded drawing, turned by its rotation,
    // written as object `number` (n itself when 0). Leaves the box in
    // output.pg_dim and friends. Nothing, after a message, when the drawing
    // cannot be decoded.
    virtual std::optional<std::string> newc_xobj(long n, long number = 0);

    // The box of page i of the list (real corners), also left in output.pg_dim
    // and friends for what is placed on it.
    page_box take_page_box(std::size_t i);
    // A new page object that shows page i of the list, under the page tree
    // `parent`: the page's box (taken as above), the object's opening with that
    // box and the page's own annotations (new_page_head), and what its drawing
    // starts with (page_origin).
    struct new_page {
        page_box box;
        std::string head;
        std::string origin;
    };
    new_page start_new_page(std::size_t i, long parent);
    // The /Annots value a new page for page object n lists (start_new_page):
    // the page's own, read through once per input; "" when it has none.
    const std::string& page_annotations(long n);
    // What the page form of page object n names: its resources as newc_xobj writes them.
    std::string page_form_resources(long n);
    // What a new page for page object n names through start_new_page's head
    // and its page form: its annotations and resources.
    std::string shown_page_names(long n);

    // The pages of the list as a list's items, in order ("3 0 R 7 0 R").
    std::string listed_pages() const;
    // The object number of page i of the list (its reference read as one).
    long page_number(std::size_t i) const;
    // Each listed page's number with its first position in the list.
    number_positions listed_page_positions() const;
    // The same items after what `list` holds, with room for `room_after`
    // bytes more, so that what follows them does not move a long list.
    void append_listed_pages(std::string& list, std::size_t room_after = 0) const;

    // Page or page-tree node n's text with the /Type the page walk read it
    // as (/Page, or /Pages for a node with /Kids) where it says otherwise, as
    // qpdf overrides it (with a warning) when it reads the tree; nothing for
    // one that says so, or for any other object.
    std::optional<std::string> with_page_tree_type(std::string_view text, long n);

    // Lookups over the lists of the document in hand, in constant time.
    long page_position(long n);             // position in pages; -1 when not a page
    bool is_content_stream(long n);         // listed in cstream

protected:
    // For a reader that fills the page list itself: the lookups follow it again.
    void drop_lookups() { lookups_valid_ = false; }

private:
    // The references the copy's reach starts from: the catalog's and what `own` names.
    std::string copy_roots(long catalog, const own_objects& own) const;
    // The decoded drawing of page i: its content streams as the analysis
    // listed them (cstream from first_stream[i]), each followed by a line end.
    bool page_content(std::size_t i, std::string& content);
    // The lookups follow the lists; every step that refills a list drops them.
    void refresh_lookups();

    // /Annots value by page object, read once per input: a page without one
    // is only marked, by its position, not held as an empty text in the map.
    std::unordered_map<long, std::string> annots_;
    std::vector<bool> annots_none_;
    // By object number, in a list as long as the largest number (4 bytes a
    // number), not hash nodes: a run of many pages keeps them all.
    number_positions page_positions_;
    // Content streams by index position, a bit each; one the index does not list, by number.
    std::vector<bool> content_slots_;
    std::unordered_set<long> content_unlisted_;
    bool lookups_valid_ = false;
};

} // namespace qv
