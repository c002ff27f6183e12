#pragma once
// The PDF document reader: one input document read whole into memory, its
// objects found through classic cross-reference tables or cross-reference
// streams with object streams, its page list with boxes, resources and
// content streams. No widget here: what the reader shows goes through
// reader_progress (captions, progress) and qv::show_message (messages).
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "pdf/filters.h"
#include "pdf/input_bytes.h"
#include "pdf/lexer.h"
#include "pdf/page_references.h"
#include "pdf/text_list.h"

namespace qv {

// The refusal of bytes that name no PDF document, the same in every tool.
inline constexpr const char* not_valid_pdf = "Not a valid PDF.";

// Object number -> position in a list, first position kept. Numbers as
// cross-reference data hands them out sit in a plain array; a far-off number
// (a file may name object 2147483640) goes to a hash map, so the array never
// grows beyond a few times the entries.
// A pair of object numbers (an object and its generation, or an object
// stream and an object in it) as a hash-map key.
struct number_pair_hash {
    std::size_t operator()(const std::pair<long, long>& p) const noexcept
    {
        return std::hash<long>()(p.first) * 1000003u ^ std::hash<long>()(p.second);
    }
};

class number_positions {
public:
    long find(long number) const;
    // Keeps `position` unless the number has one; `entries` is the list's size.
    void insert(long number, long position, std::size_t entries);
    // Sets `position`, over one the number has.
    void assign(long number, long position, std::size_t entries);
    // Room for every number up to `highest` that insert would hold in the
    // list, made at once rather than by doubling.
    void make_room(long highest, std::size_t entries);
    void clear();

private:
    std::vector<std::int32_t> dense_; // -1: none; a position beyond 32 bits goes to sparse_
    std::unordered_map<long, long> sparse_;
};

// The object index: five parallel lists, entry k of each describing one
// object. The lists keep the order in which the cross-reference data lists the
// objects; a hash map beside them finds a number's first entry in constant
// time, so entries are added and the lists emptied only through the methods.
struct object_index {
    std::vector<long> object_nos;         // object number
    std::vector<long> object_loc;         // byte offset; for kind "c" the number of its object stream
    std::vector<long> object_ver;         // generation
    std::vector<char> object_free;        // kind: 'n' in use, 'f' free, 'c' compressed (as written: 'N', 'F' too);
                                          // ' ' for an entry 0 whose kind is no single letter
    std::vector<std::uint32_t> object_length; // cached length from the offset to just after "endobj";
                                              // 0 = not yet known (or beyond 32 bits: not kept)

    // Appends one entry (object_length is sized separately, at the first lookup).
    void add_entry(long number, long location, long generation, char kind);
    // Room for `more` entries beyond those held, so that a large section is not copied as it grows.
    void reserve_entries(std::size_t more);
    // Position of the first entry of `number`; -1 when the index does not hold it.
    long position_of(long number) const;
    // Empties every list: the entries and the lengths found for them.
    void clear_entries();

private:
    number_positions first_position_;
};

// Everything the reader learns about one input document.
struct pdf_reader_state : object_index {
    // Input and scanning
    std::string pdf_in;   // path of the input file
    input_bytes mb;       // the whole input file, mapped where it can be
    long cpos = 0;        // scan cursor
    long xref_start = 0;  // offset of the newest cross-reference section
    bool newest_is_stream = false; // the newest section is a cross-reference stream (after a
                                   // rebuild that found no newest section: the trailer taken is one's)
    long header_at = 0;   // where "%PDF" begins: after the bytes a mail gateway or web server put before it
    std::string trailer_object;
    std::vector<std::string> objects; // scratch: lines of the classic section read last
    long object_count = 0;

    // Objects
    long last_obj = 0; // highest object number met, then one more per page of the full pass
    std::vector<long> cobjects;        // numbers of the object streams that compressed entries name
    std::vector<long> cob_nos;         // numbers of the objects unpacked from them
    std::string current_object;        // the object unpacked from an object stream last (object_bytes's)

    // Document and pages
    std::string root_object;
    std::string pages_object;
    page_references pages;             // each page's reference ("N G R"), in document order
    bool page_tree_read = false;       // the root node's kids could be read
    long unreadable_pages = 0;         // kids that are missing, no dictionary, or a node met again
    long sizeless_page = 0;            // the first listed page (from 1) whose tree gives it no /MediaBox; 0 for none
    text_list page_dim;                // "x1 y1 x2 y2" per page
    bool diff_size = false;
    // Built by the analysis for a tool that makes page forms (page_reading::page_forms) only.
    text_list cxstream;                // per page: its content references joined by ","
    std::vector<long> cstream;         // per content stream: its object number
    std::vector<std::size_t> first_stream; // per page: where its streams begin in cstream; one more at the end
    std::vector<long> ccobj;           // per page: one reserved object number

    // Position in cob_nos of object `number` unpacked from object stream `stream`; -1 when none.
    long unpacked_position(long stream, long number) const;
    // Room for `objects` unpacked objects in all, made at once.
    void reserve_unpacked(std::size_t objects);
    // Keeps the decoded data of an object stream for the `objects` added from it next.
    void add_unpacked_data(std::string data, std::size_t objects);
    // Object `number` of object stream `stream`: bytes [from, to) of the data added last.
    void add_unpacked(long stream, long number, std::size_t from, std::size_t to);
    // The text of the unpacked object at `position`: "N 0 obj" CR body CR "endobj".
    void unpacked_text(long position, std::string& text) const;
    // The body alone, where it lies in its object stream's decoded data.
    std::string_view unpacked_body(long position) const;
    // The number of the object stream the object at `position` was unpacked from.
    long unpacked_stream(long position) const;
    void clear_unpacked();

private:
    // A number's first unpacked entry, whatever its stream; the object
    // stream of each entry; and the rare number met again in another stream.
    number_positions unpacked_first_;
    std::vector<long> cob_streams_;
    // Each unpacked object's body lies in the decoded data of its object
    // stream, which is kept whole: no string of its own per object.
    struct unpacked_place {
        std::uint32_t data;  // which decoded stream
        std::uint32_t from;  // where the body begins in it
        std::uint32_t length;
    };
    std::vector<std::string> unpacked_data_;
    std::vector<unpacked_place> unpacked_places_;
    std::unordered_map<std::pair<long, long>, long, number_pair_hash> unpacked_again_;
};

// The message of a lookup of object n that finds nothing: "N Object not found".
std::string object_not_found(long n);

// What the reader shows on its window while it works: the file-name field,
// the phase caption of the action button and the progress bar. A window
// implements it and redraws each control at once (the run holds the main
// thread); the defaults do nothing.
class reader_progress {
public:
    virtual ~reader_progress() = default;
    virtual void file_name(const std::string& name);         // "" empties the field
    virtual void caption(const std::string& text);           // redrawn at once
    virtual void progress_maximum(long maximum);
    virtual void progress_value(long value, bool redraw);
};

// What a tool reads of the analysis beyond the page list, the boxes, the one
// answer every tool gets and the content a copy leaves out of a page's
// /Contents (contents_without_missing): each level builds what the one before
// it does, and more.
enum class page_reading {
    pages,         // nothing more: the information report, the conversion, combine
    named_numbers, // last_obj raised above every number a page names, for new objects
    page_forms,    // and each page's content streams (cxstream, cstream, first_stream) and a number reserved per page (ccobj)
};

// The reader methods. A tool that carries its own variant of a method
// overrides it; the methods call one another through virtual calls.
class pdf_reader {
public:
    explicit pdf_reader(reader_progress* progress = nullptr);
    virtual ~pdf_reader();
    pdf_reader(const pdf_reader&) = delete;
    pdf_reader& operator=(const pdf_reader&) = delete;

    pdf_reader_state state;

    // Where captions and progress go; nullptr shows nothing.
    void set_progress(reader_progress* progress);
    reader_progress& progress();

    // Maps the file into state.mb, or reads it there whole when it cannot be
    // mapped. False (after a message) when it cannot be read.
    bool read_input(const std::string& path);

    // False, after the message read_input gives for a file it cannot read,
    // when the mapped input has been cut short by another program since it
    // was mapped: what was read from it may be zeros.
    bool input_whole();

    // The analysis pass (progress back to 0), building what analysis_reads
    // asks for. It is every tool's one answer for a document, whatever that
    // asks: false, after one message, when the document cannot be used whole
    // (no catalog, a page tree or page that cannot be read, a page without a
    // size). Content a page names that the file does not hold is null, as PDF
    // reads it: none.
    virtual bool analyze();
    // The analysis pass of the shapes and variable-data tools.
    virtual bool analyze_shapes();
    // Resets the reader between inputs.
    virtual void blank();

    // Cross-reference data along the /Prev chain from xref_start, classic
    // tables and streams alike. False (after a message) when it cannot be read.
    virtual bool get_xref_stream();

    // The text of object n ("N G obj" through "endobj"); empty for 0, and
    // after a message for a number that is missing or free, or whose entry
    // points outside the file or after the last "endobj".
    virtual std::string get_object(long n);
    // get_object without its messages, for lookups whose failure the caller reports.
    std::string object_text(long n, bool report);
    // The bytes object_text gives, without a copy: they lie in the input (or,
    // for an object unpacked from an object stream, in current_object) and
    // stay valid until the next lookup or the next input.
    std::string_view object_bytes(long n, bool report);

    // The value a dictionary entry stands for: where `value` is an indirect
    // reference, the own value of the object that the final cross-reference
    // data gives its number ("null" when the data lists no such object or
    // lists it free, as PDF reads it; nothing when its entry leads nowhere or
    // to no value); any other value as written. Every entry the reader uses goes
    // through it (filter parameters, lengths, an object stream's /N and
    // /First, boxes, /Rotate, /Count, /Resources, /Annots), except the
    // trailer's and a cross-reference stream's own, which PDF requires to be
    // direct. With `report`, an object that leads nowhere is reported (once).
    std::optional<std::string> resolved(const std::string& value, bool report = false);
    // What `value` stands for, through resolved, for a tool that reads an
    // entry it may go without: "" where it stands for nothing (null, or an
    // object that leads nowhere).
    std::string held_value(const std::string& value);
    // The items of an array's text, each through resolved; nothing when one leads nowhere.
    std::optional<std::vector<std::string>> resolved_items(const std::string& array, bool report = false);

    // One filter of a stream, with its parameters' predictor and /EarlyChange
    // text ("" when not given).
    struct stream_filter {
        std::string name;
        predictor_parms predictor;
        std::string early_change;
    };
    // The filters a stream's dictionary text names, in order, with their
    // parameters (a dictionary beside a single filter, an array, null for
    // none, beside an array of filters), every value through resolved; with
    // `direct` (a cross-reference stream's own entries) as written. Nothing
    // when a value leads nowhere (reported) or names no predictor PDF defines: `failed`
    // then holds the filter name (or the /Filter value) it stopped at.
    std::optional<std::vector<stream_filter>> stream_filters(std::string_view dictionary, bool direct,
                                                             std::string& failed);

    // Page list: fills pages, page_dim and diff_size from the root page-tree node.
    virtual void get_pages(const std::string& root);
    virtual std::string get_dimension(long n);
    virtual std::string get_page_dimension(long n, const std::string& key);

    // "/Resources" followed by the page's (or its nearest ancestor's) resource dictionary, or "".
    virtual std::string get_resource(const std::string& page);
    // The page's content streams, in drawing order; a reference to what the
    // file does not hold is left out.
    virtual std::vector<pdf_reference> get_contents(const std::string& page);
    // The same for page number `page` whose /Contents value is `contents`.
    std::vector<pdf_reference> content_streams(long page, std::string_view contents);

    // Why the page list is not the whole document, as a message naming the
    // input: its page tree cannot be read at all, or N of its pages cannot;
    // or, naming the page, that a page has no size; "" when every page was
    // read whole. Writing tools refuse such an input.
    std::string page_tree_problem() const;
    // "Page N has no page size." for the first page whose tree gives it no
    // /MediaBox; "" when every page has one.
    std::string page_size_problem() const;

    // Where the parts of an object's text lie, an indirect stream /Length
    // read from this document: stream data that holds "endstream" is kept whole.
    pdf_object_layout layout_with_lengths(std::string_view object);

    // How a copy writes an object that does not end as PDF requires. A
    // stream whose dictionary does not tell the length of the data found (its
    // /Length missing, wrong, given more than once, or held in an object that
    // gives no such number, or a keyword other than "endstream" after its
    // data), or whose "stream" keyword is not followed by CR LF or LF:
    // `head`, the object's text before its data with one direct /Length of
    // their size and "stream" CR LF, then the `size` bytes of data from `data`
    // on as they stand, then `tail` ("endstream" and "endobj"), never what
    // followed the data in the input. Any other object that ends without its
    // "endobj" (the lexer's end: the next header, "xref", "trailer" or
    // "startxref"), or with more than white space between its value and its
    // "endobj": its text through its value as `head`, no data, "endobj" as `tail`. Nothing
    // for an object that ends right (copied byte for byte) and for a stream
    // whose end was not found. Every copy of an input object writes through
    // it, before it renumbers the object.
    struct length_mend {
        static constexpr std::string_view stream_tail = "\rendstream\rendobj";
        static constexpr std::string_view value_tail = "\rendobj";
        std::string head;
        std::size_t data = 0;
        std::size_t size = 0;
        std::string_view tail = stream_tail;
        // The mended object's whole text, for a copy that edits it further.
        std::string text(std::string_view object) const;
    };
    std::optional<length_mend> stream_length_mend(std::string_view object);
    // The same for an object already read with layout_with_lengths.
    std::optional<length_mend> stream_length_mend(std::string_view object, const pdf_object_layout& layout);

    // The text of object n as a copy writes it where its /Contents (a page's)
    // or its own value (an array of content streams) names what is no content
    // (get_contents): those items left out of the array, a page's /Contents
    // that names nothing else left out, as PDF reads them null. Nothing for
    // any other object. The pages' content is walked for it at the first
    // call, unless the analysis walked it already.
    std::optional<std::string> contents_without_missing(long n, std::string_view text);

    // Whether a copy of every object the cross-reference data lists leaves
    // object n out: a cross-reference stream (the input's own index, which an
    // output replaces with its table) that the final data gives the number
    // (an older section's stream whose number a later object took is no
    // longer one), or an object that cannot be found where
    // its entry points and that nothing the trailer leads to names (a stale
    // entry no output needs). Asks nothing of the user.
    bool copy_leaves_out(long n);
    // The cross-reference streams copy_leaves_out leaves out: the only objects
    // it leaves out that a kept object may still name.
    std::vector<long> xref_streams_left_out();

    // By index position (position_of): whether the trailer leads to the
    // object, at any depth, each object read for the references of its value
    // (never its stream data), and only where its entry leads to it (found
    // once per document).
    const std::vector<bool>& reached_from_trailer();
    // What an output leaves out, by index position: the objects the trailer
    // leads to that an output whose own texts name `roots` does not.
    // `text_of` gives the text the output writes in place of object n's own,
    // nothing for its own, "" to stop there (n is reached, nothing it names
    // through it). What the input itself held unreached is none of them. One
    // walk finds both reaches (reach_marks).
    std::vector<bool> left_behind(std::string_view roots,
                                  const std::function<std::optional<std::string>(long)>& text_of);

    // What an output's catalog keeps of the input's: the one rule every
    // writer's catalog follows (new_root), each writer's choices as data.
    struct catalog_keeps {
        long pages = 0;         // the page root /Pages names; 0: last_obj + 1
        bool outline = true;    // /Outlines
        bool structure = false; // /StructTreeRoot and /MarkInfo, true only where the pages keep their content and numbers
        // /Dests, the destinations of /Names and an /OpenAction that goes to
        // a destination: false where no input page is a page of the output.
        bool destinations = true;
    };
    catalog_keeps catalog_rule;
    // The catalog n as catalog_rule keeps it, /Pages naming the output's page root.
    std::string new_root(long n);

protected:
    // The analysis, read again from a rebuilt index when the cross-reference
    // data, followed, led to an object it cannot read (readable): every tool
    // then reads the objects MuPDF's repair gives. Only the messages of the
    // reading that counts are shown.
    bool run_analysis(bool shapes_form);
    bool analysis_pass(bool shapes_form);
    // Whether object n's entry leads to an object of that number: its header
    // where a plain entry points, or its body in the object stream a compressed one names.
    bool found_where_listed(long n);
    // The steps every form of the analysis pass shares: header, newest
    // cross-reference section, object index, encryption test, catalog and root
    // page-tree node. False after a message.
    bool read_document();
    // Where the header stands, where the newest cross-reference section
    // begins, and the object index along the chain from there, rebuilt where
    // the data do not hold together (the header line or "startxref" missing
    // included). False after a message: "Not a valid PDF." for a file whose
    // start of the data leads nowhere and whose rebuild finds no catalog.
    bool read_index();
    // Where the header "%PDF" begins: at 0, or where "%PDF-" stands within
    // the first 1024 bytes; -1 when it stands in neither place.
    long header_position() const;
    // Where the last "startxref" begins, looked for only near the end (a
    // file of garbage is not searched through); -1 when there is none.
    long last_startxref() const;
    // An offset as the file gives it (number: the object it names, or -1 for
    // a cross-reference section), when it lands there; else, where bytes
    // stand before the header and it lands there counted from the header,
    // that offset. Writers count offsets either way.
    long landing(long offset, long number = -1) const;
    // What the tool reads of the analysis; a reader that is asked for page
    // forms builds everything.
    virtual page_reading analysis_reads() const { return page_reading::page_forms; }
    // Whether the analysis names its reading of the pages' resources and
    // content on the action button (a window that works on the page list
    // alone shows no such step).
    virtual bool shows_resource_caption() const { return true; }
    // Whether an encrypted document is read for its page list (the
    // information window's report) rather than refused.
    virtual bool lists_encrypted_pages() const { return false; }
    // The common part of page n's crop, bleed and media boxes, whatever its
    // /Rotate: "x1 y1 x2 y2".
    std::string unrotated_box(long n);
    // The leaves of the named-destination tree (the catalog's /Dests, else
    // the /Dests of its /Names), in left-to-right order; none without a tree.
    std::vector<long> destination_tree_leaves();
    // The pages under a page-tree node, in document order; sets
    // page_tree_read and unreadable_pages. With `unjudged`, a kid whose
    // layout only a reading of its whole text would give, and whose text
    // cannot spell /Kids, is listed unjudged (true at its place there):
    // hold_page_judged judges it when the page is held, from that one reading.
    std::vector<pdf_reference> page_tree_leaves(const std::string& root, std::vector<bool>* unjudged = nullptr);
    // Whether object n is a node that the last page_tree_leaves went through
    // (one with /Kids, whatever its /Type says).
    bool page_tree_node(long n) const { return page_nodes_.count(n) > 0; }
    // A node's kids: its /Kids array, also one held in an object of its own;
    // nothing when it has none. Items that are no reference count as unreadable.
    std::optional<std::vector<pdf_reference>> node_kids(const std::string& node);
    // The value of `key` on node `start` or on its nearest ancestor through
    // /Parent, as written there; "" when none has it. A box (a key ending in
    // "Box") that stated_box reads as none counts as absent where it stands.
    // `start` is a page-tree node, or with start_is_page a page.
    std::string inherited_value(long start, const std::string& key, bool start_is_page = false);
    // A page's text with what it inherits from its page tree (MediaBox,
    // CropBox, Resources, Rotate) written into it where it has none of its
    // own (an own box that is no box gives way): a page moved under a new
    // page tree keeps its look.
    std::string with_inherited_attributes(const std::string& page);
    // What that page names, for what an output reaches, at the cost of one
    // reading of its dictionary: an array of its own values but /Parent and
    // those that give way, and of what it inherits.
    std::string names_with_inherited_attributes(const std::string& page);
    // Drops the caches that belong to the document in hand.
    void forget_document();
    // The highest object number that page n names, in its own text (read
    // into the box lookups' hold), in the arrays its /Contents value
    // `contents` names and in the resources it uses (used_resources, and the
    // value of the object they are held in); 0 when it names none. New objects are numbered above the highest of
    // every page, so none becomes what a page names but the file does not hold.
    long highest_named_number(long n, std::string_view contents);
    // A page's /Resources value as written, its own or its nearest
    // ancestor's, from the page's own entries as `entry` gives them; "" for none.
    std::string used_resources(const std::function<std::string(const std::string& key)>& entry);
    // What dict_value(get_object(n), key) gives: the value in page n's own
    // dictionary. Read from the page that the box lookups hold when it is n.
    std::string own_page_value(long n, const std::string& key);
    // Reads page n into the box lookups' hold (text and entries), unless it is there.
    void hold_page(long n);
    // hold_page, judging the page as the page-tree walk judges a kid: false
    // when its own value is no dictionary (or a stream's).
    bool hold_page_judged(long n);
    // Walks page n's content, from the page the box lookups hold: a
    // get_pages of a tool's own calls it for each page it lists first, then
    // contents_walked(), so the analysis walks none again.
    void walk_content_of(long n);
    void contents_walked() { contents_walked_ = true; }

private:
    // A key a page inherits, as the page moved under a new tree shows it:
    // its own entry, whether that gives way (none, or a box that is no box)
    // and then what it inherits ("" for nothing).
    struct inherited_attribute {
        const char* key;
        std::optional<pdf_dict_entry> own;
        bool gives_way = false;
        std::string value;
    };
    std::vector<inherited_attribute> inherited_attributes(const std::string& page, const pdf_dict_entries& entries);
    // The trailer dictionary after the "trailer" keyword at `keyword`: through
    // its balancing ">>", strings and comments read as such. "" when none follows.
    static std::string trailer_dictionary(std::string_view mb, long keyword);
    // The integer value of a text's first field ("12 0 R" gives 12).
    static long first_number(const std::string& text);
    bool read_xref_chain();
    // How far one section of the cross-reference data was read: whole; not
    // followed (no table or cross-reference stream where it points, or a
    // trailer or rows that cannot be read), which the rebuild answers; or
    // refused, after a message.
    enum class section_read { read, unfollowed, refused };
    // `damaged`: a line of the section is neither a subsection header nor an
    // entry, so what it lists cannot be trusted.
    section_read read_table_section(long offset, bool newest, std::string& prev, std::string& xref_stream,
                                    std::vector<long>& freed, bool& damaged);
    section_read read_stream_section(long offset, bool newest, std::string& prev);
    // The test of trust: whether the reader may follow the cross-reference
    // data the chain read, or must rebuild the index from the objects. They
    // hold together when every section was read whole (`sections_read`), the
    // trailer's /Root is listed in use (`root_listed`), every plain entry
    // leads to its own number's header, and every object stream reads as its
    // /N and /First say and holds each number its compressed entries give it,
    // and no object the analysis reached proved unreadable under them.
    // The object streams are unpacked for the last only when the rest holds.
    // Nothing when unpacking them refused the file, after a message.
    std::optional<bool> cross_reference_data_hold(bool sections_read, bool root_listed);
    // Whether each plain in-use entry leads to its own number's header, a
    // cross-reference stream's own entry aside.
    bool plain_entries_hold();
    // Whether every compressed entry names a stream listed in use, its
    // entry leading to its header.
    bool packed_streams_listed();
    // The same for compressed entries, once the object streams are
    // unpacked: whether each names an object stream that holds its number.
    bool packed_entries_hold();
    // The index rebuilt from the objects the file holds, as MuPDF's repair
    // rebuilds it, in named steps: one pass that reads each object by the
    // lexer's rules (scan_objects), objects met inside a stream whose length
    // became known later dropped (drop_objects_inside_streams), the newest
    // definition of each number (index_newest_headers, then
    // take_newer_packed_objects), and the document's trailer (pick_trailer).
    // Without `trailer_known`, the trailer is looked for in the file. False
    // after a message.
    struct rebuild_scan;
    bool rebuild_index(bool trailer_known);
    void scan_objects(rebuild_scan& scan);
    // True when it dropped any.
    bool drop_objects_inside_streams(rebuild_scan& scan);
    void index_newest_headers(const rebuild_scan& scan);
    void take_newer_packed_objects();
    void pick_trailer(const rebuild_scan& scan);
    // A trailer without /Root: as MuPDF's repair, the catalog of the highest number.
    void take_catalog_of_highest_number();
    // Where the definition that entry k holds stands in the file: its
    // header; for a compressed entry its object stream's header; for a free
    // one the section that freed it.
    long definition_at(std::size_t k) const;
    // Where the objects that the trailer reaches name a generation of a
    // number other than its entry's, that generation becomes its entry.
    void keep_reached_generations();
    // The walks of what is reached, as bits: what an output reaches, what the
    // input's trailer reaches.
    static constexpr std::uint8_t by_output = 1;
    static constexpr std::uint8_t by_trailer = 2;
    // Hands the references in the own value of a text to the walks `by`.
    using reach_note = std::function<void(std::string_view text, std::uint8_t by)>;
    // Whether reference r, handed to the walks `by`, is to be followed now.
    using reach_met = std::function<bool(const pdf_reference& r, std::uint8_t by)>;
    // The one walk of what is reached: the references `start` notes, and at
    // any depth those that the texts they lead to hold, each followed where
    // `first_met` says so; `visit` notes the texts a followed reference leads to.
    void walk_reach(const std::function<void(const reach_note&)>& start, const reach_met& first_met,
                    const std::function<void(const pdf_reference&, const reach_note&)>& visit);
    // Per index position, the walks (by_output, by_trailer) that reach the
    // object: the output's from `roots` through text_of (as left_behind), the
    // trailer's through the input's own texts, both in one walk.
    std::vector<std::uint8_t> reach_marks(std::string_view roots,
                                          const std::function<std::optional<std::string>(long)>& text_of);
    // Keeps the trailer's reach from a reach_marks for reached_from_trailer.
    void keep_trailer_reach(const std::vector<std::uint8_t>& marks);
    // The text of the object a reference names: the generation it asks for
    // where the rebuild found that one apart, else what the number's entry gives.
    std::string_view generation_bytes(const pdf_reference& reference);
    // Unpacks the object streams that cobjects names; false after a message.
    // object_streams_hold_ tells whether each stream's /N and /First lead to
    // its objects (each the one value at its offset).
    bool unpack_object_streams();
    long endobj_at_or_after(long offset);
    bool take_inflate_budget(std::size_t bytes);
    // Where the parts of the object at `start` lie (nothing found: no endobj),
    // an indirect stream /Length read through the index or through `lengths`.
    // Where an index that holds together puts the object after `start`: a
    // stream's end is not looked for beyond it. npos while the index is read.
    std::size_t next_object_start(long start);
    pdf_object_layout layout_at(long start);
    pdf_object_layout layout_at(long start, const stream_length_lookup& lengths);
    // The object text that begins at `start` (after blanks), through its
    // "endobj"; `end` caches where it ends (0: not yet known). Nothing when
    // it has no whole object there.
    std::optional<std::string_view> object_at(long start, long& end);
    // Whether an object read with `layout` can be read whole: a value, its
    // "endobj", and for a stream a /Length that leads to its "endstream".
    static bool readable(const pdf_object_layout& layout);
    // Whether the index is the cross-reference data followed (no rebuild),
    // and whether the analysis read an object there that is not readable.
    bool index_followed_ = false;
    bool unreadable_read_ = false;
    bool rebuild_forced_ = false;
    // The first byte of the input at or after `at` above 32 (no blank, no
    // control byte), or its end. Blanks that run on (zeros where the input
    // lost pages or was written over) are watched as they are passed.
    std::size_t after_blanks(std::size_t at) const;
    // The input from the first byte after_blanks gives for `at`, as far as an
    // object's header there can reach: what a header is read from.
    std::string_view header_text(std::size_t at) const;
    // What every scan of the input asks as it goes (read_object_layout's
    // watch): the pass stops at the first sign of an input lost meanwhile.
    scan_watch input_watch();
    // The value of an indirect stream /Length, read in place.
    std::optional<long> stream_length(const pdf_reference& reference);
    // The value of the object whose header stands at `at`, where that header
    // names `number` and the value is a whole number.
    std::optional<long> whole_number_object(long at, long number) const;
    // What object n stands for where a page names it: a stream it can draw
    // (drawable), or the body of any other object. Kept per document, so that an object that many
    // pages name (a shared content stream, a resource dictionary) is read once.
    struct named_object {
        bool stream = false;
        std::string body;
    };
    const named_object& named(long n);
    named_object facts_of(std::string_view text, const pdf_object_layout& layout);
    // Whether an object read with `layout` is a stream a page can draw: no
    // cross-reference stream, and its /Filter none, a name or an array of
    // names (anything else no reader can decode: such content reads as null).
    bool drawable(std::string_view text, const pdf_object_layout& layout);
    // Object n's text as the file holds it (without a message), and its
    // layout, neither copied where the read found them: an object unpacked
    // from a stream is copied into `unpacked`, as the next read replaces it.
    std::string_view object_in_place(long n, std::string& unpacked, pdf_object_layout& layout);
    // The same text, and the layout only where the read found it (else
    // nullptr; it stands until the next read).
    std::string_view object_in_place(long n, std::string& unpacked, const pdf_object_layout*& layout);
    std::optional<pdf_object_layout> fresh_layout_;
    // The last three boxes unrotated_box met and their common part.
    bool box_memo_ = false;
    std::string last_box_inputs_[3];
    std::string last_box_result_;
    bool last_box_had_media_ = true; // whether the page unrotated_box measured last has a /MediaBox
    // The last box value stated_box put in order ("" before the first), and its answer.
    std::string last_box_value_;
    std::string last_normalized_box_;
    // An array's text with each reference replaced by the value of the object it names.
    std::string with_numbers_resolved(const std::string& array);
    // The box a page's box value stands for, resolved and in corner order
    // ("[x1 y1 x2 y2]"); "" for a value that is no array of four numbers.
    std::string stated_box(std::string value);
    // Whether object n is a stream a page can draw: what named(n).stream tells, kept in less room.
    bool names_stream(long n);

    reader_progress* progress_;
    reader_progress silent_;
    std::vector<long> endobj_positions_;
    bool endobj_scanned_ = false;
    std::unordered_set<long> freed_numbers_;
    // What the sections read without damage freed, with where each section stands.
    std::unordered_map<long, long> freed_at_;
    bool object_streams_hold_ = true;
    // The offsets of the objects of the final index, in order, once it is known.
    bool starts_ready_ = false;
    std::vector<long> object_starts_;
    std::vector<long> section_starts_; // the sections read, or the trailers a rebuild met
    // What a start of the cross-reference data outside the file is refused
    // with when the rebuild cannot read the file either; nullptr: as any
    // section that leads nowhere.
    const char* unfollowed_start_message_ = nullptr;
    std::unordered_set<long> xref_streams_; // numbers the cross-reference streams read had
    // (number, generation) -> offset: the generations of a number a rebuild
    // found besides the one its entry holds, each where its last header stands.
    std::unordered_map<std::pair<long, long>, long, number_pair_hash> other_generations_;
    // Whether the object the final data gives number n is a cross-reference stream.
    bool is_xref_stream(long n);
    std::unordered_map<long, std::optional<std::string>> resolved_memo_; // resolved, by object number
    std::optional<std::vector<bool>> reached_; // reached_from_trailer, once it was needed
    std::size_t inflated_total_ = 0;
    // Per key, what each page-tree node leads to (pages are read once each and
    // are not kept).
    std::deque<std::pair<std::string, std::unordered_map<long, std::string>>> inherited_memo_;
    // The page of the last inherited_value lookup: a page's boxes and rotation
    // are looked up one after the other.
    long last_page_ = 0;
    std::string last_page_text_;
    pdf_dict_entries last_page_entries_;
    bool last_page_parent_known_ = false;
    std::optional<bool> last_page_is_page_; // hold_page_judged's verdict on it, once asked
    std::optional<long> last_page_parent_; // its /Parent's number; nothing when it has none
    // The page-tree node read last: the first page's lookups climb to the same nodes for each key.
    long last_node_ = 0;
    std::string last_node_text_;
    pdf_dict_entries last_node_entries_;
    std::unordered_map<long, named_object> named_memo_;
    std::unordered_set<long> page_nodes_; // page_tree_leaves's nodes
    // What pages name as content that is none (the file does not hold it,
    // or it is neither a stream a page can draw nor an array), and the pages
    // and arrays that name it (get_contents finds them).
    std::unordered_set<long> missing_contents_;
    std::unordered_set<long> content_arrays_missing_;
    std::vector<bool> stream_marks_;
    // found_where_listed for the entry at index position k, without its memo.
    bool listed_object_found(long n, long k);
    // found_where_listed's answers by index position, once the index is
    // final (0: not asked yet, 1: found, 2: not); empty while it is read.
    std::vector<std::uint8_t> found_listed_;
    bool contents_walked_ = false; // missing_contents_ and content_arrays_missing_ are known
    // The highest number the pages name, when get_pages found it as it held each page.
    std::optional<long> pages_named_highest_;
    // Walks each page's content once, for what a copy leaves out of it.
    void walk_page_contents();
    std::unordered_map<long, std::optional<long>> stream_lengths_;
    long lex_budget_ = 0;
    // The resources highest_named_number read last and their highest number:
    // most pages share theirs.
    std::string named_resources_;
    long named_resources_highest_ = 0;
};

} // namespace qv
