#pragma once
// The PDF lexer: reads PDF syntax token by token, so that what looks like a
// keyword, a key or a reference inside a string, a comment or stream data is
// never taken for one. The toolkit, the reader and the writers find objects,
// dictionary entries and references through it; nothing else in the project
// tokenizes PDF text.
//
// Offsets are byte offsets into the text given. Nothing here reads outside
// that text or throws: an unterminated string, hex string, array or
// dictionary simply runs to the end of the text.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// NUL, TAB, LF, FF, CR and space.
bool is_pdf_white(unsigned char c);
// ( ) < > [ ] { } / %
bool is_pdf_delimiter(unsigned char c);
// The value of a hexadecimal digit, either case; -1 for any other byte.
int hex_digit_value(unsigned char c);

enum class pdf_token_kind : unsigned char {
    end,            // no more tokens
    number,         // 12  -3.5  .5
    name,           // /Type, with its slash
    literal_string, // (text), nested parentheses and escapes included
    hex_string,     // <48656C6C6F>
    array_open,     // [
    array_close,    // ]
    dict_open,      // <<
    dict_close,     // >>
    keyword,        // any other run of regular bytes: obj, endobj, R, stream, true, null ...
    other,          // a byte that begins nothing else: a stray ")" or ">", "{", "}"
};

// What a scan of text that may change under it (a mapped input) asks as it
// goes: called with an offset before the text from there is read, and with
// the bytes the scan has gone through since its last call (0 where it jumps
// ahead, as over a stream's data by its /Length); a long scan calls it about
// once every scan_watch_every bytes. It may throw to stop the scan.
using scan_watch = std::function<void(std::size_t at, std::size_t scanned)>;
inline constexpr std::size_t scan_watch_every = std::size_t{1} << 20;

struct pdf_token {
    pdf_token_kind kind = pdf_token_kind::end;
    std::size_t begin = 0;
    std::size_t end = 0; // one past the token's last byte
};

// A stretch of the text: [begin, end).
struct pdf_span {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool empty() const { return end <= begin; }
    std::string_view of(std::string_view text) const { return empty() ? std::string_view() : text.substr(begin, end - begin); }
};

class pdf_lexer {
public:
    explicit pdf_lexer(std::string_view text, std::size_t position = 0);

    // The next token after white space and comments.
    pdf_token next();
    std::size_t position() const { return pos_; }
    // Moves to `position` (the end of the text at most); what is passed over is not scanned.
    void seek(std::size_t position);
    // Moves on to `to` over bytes the caller has read itself: the watch is
    // asked on the way as next() would ask it.
    void pass_to(std::size_t to);
    // Calls `watch` (when given and set; it must outlive the lexer's use) as
    // the lexer goes through the text, within a long token as well.
    void watch(const scan_watch* watch);
    std::string_view text() const { return text_; }
    std::string_view text(const pdf_token& token) const { return text_.substr(token.begin, token.end - token.begin); }
    // Whether the token is a number without sign or point (an object number or generation).
    bool is_whole_number(const pdf_token& token) const;
    // Whether the token is a whole number, perhaps with a minus ("-1"): what
    // a reader takes as a reference's generation, though no object has a negative one.
    bool is_integer(const pdf_token& token) const;
    // The value of a whole-number token; -1 when it is none or too large.
    long whole_value(const pdf_token& token) const;
    // Whether the token is the keyword `word`.
    bool is_keyword(const pdf_token& token, std::string_view word) const;

private:
    // next(), with the watch asked on the way or without one (which keeps
    // the common reading of a dictionary as lean as it was).
    template <bool watched>
    pdf_token next_token();
    // The first position at or after `i` where `keep` fails for the byte, or
    // the end of the text; the watch is called on the way.
    template <bool watched, typename Keep>
    std::size_t run(std::size_t i, Keep keep);
    // Calls the watch at `at` and sets where it is called next.
    void passed(std::size_t at);

    std::string_view text_;
    std::size_t pos_;
    const scan_watch* watch_ = nullptr;
    std::size_t watch_at_ = std::string_view::npos; // where the watch is called next
    std::size_t watched_from_ = 0;                  // where it was called last (or the scan began)
};

// An indirect reference "n g R".
struct pdf_reference {
    long number = 0;
    long generation = 0;
    bool operator==(const pdf_reference&) const = default;
};

// The bytes a name, literal string or hex string token stands for: a name
// without its slash, "#xx" decoded; a string's escapes and hex digits
// decoded. Any other token: its text.
std::string token_bytes(std::string_view token, pdf_token_kind kind);

// "n g R".
std::string reference_text(const pdf_reference& reference);

// The reference "n g R" that begins with `number`, the token the lexer has
// just read: what makes "n g R" one value wherever it stands. A signed
// generation ("2 -1 R") is read too, so that the whole is taken as one,
// though it names no object; `generation` gets its token. A number or
// generation too large to hold reads as -1. The lexer is left after "R";
// when no reference begins there, nothing, and the lexer stays where it was.
std::optional<pdf_reference> reference_after(pdf_lexer& lexer, const pdf_token& number,
                                             pdf_token* generation = nullptr);

// One value that begins at the lexer's next token: a reference "n g R" (a
// signed generation such as "2 -1 R" included, so that it is replaced whole), an
// array or dictionary through its balancing bracket, or a single token. The
// lexer is left after it. `first` gets the value's first token. Empty at the
// end of the text or at a closing bracket (which the lexer then stands before).
// `unclosed` tells an array or dictionary that the text ends inside.
pdf_span next_value(pdf_lexer& lexer, pdf_token* first = nullptr, bool* unclosed = nullptr);

// The pairs of values that follow an opening bracket at `open` (the /Names
// array of a name tree, a dictionary's entries): each first value's first
// token and span, and the span of the value after it; up to the first one
// without a partner.
struct pdf_value_pair {
    pdf_token key;
    pdf_span name;
    pdf_span value;
};
std::vector<pdf_value_pair> value_pairs(std::string_view text, std::size_t open = 0);

// Every reference "n g R" of the text outside strings and comments, in
// order; `where` gets where each one stands.
std::vector<pdf_reference> references_in(std::string_view text, std::vector<pdf_span>* where = nullptr);
// The reference that the text holds when it holds one reference and nothing else.
std::optional<pdf_reference> single_reference(std::string_view text);
// The first reference of the text and where it stands; nothing when it has none.
std::optional<pdf_reference> first_reference(std::string_view text, pdf_span* where = nullptr);

// "n g obj" at the start of the text (after white space and comments): the
// object's number and generation and the offset just after "obj".
struct pdf_object_header {
    long number = 0;
    long generation = 0;
    std::size_t end = 0;
};
std::optional<pdf_object_header> read_object_header(std::string_view text);

// Whether an object header may begin at `at`: at the start of a line (after
// spaces and TABs), or after "endstream" or "endobj" on its line, as a
// file's objects follow one another; the text before `from` is not looked at
// (a line begins there). The one rule for where a header stands, for the
// reader's scan of a damaged file as for the end of a stream.
bool header_may_begin(std::string_view text, std::size_t at, std::size_t from = 0);

// The object's own value: the first value after its header, or the first
// value of the text when it has no header (a dictionary passed on its own).
// Empty for an object whose array or dictionary its text does not close.
pdf_span own_value(std::string_view text);

// references_in(own_value's span), read in one pass over the tokens.
std::vector<pdf_reference> own_value_references(std::string_view text);
// The same references appended to `found`, which keeps what it held before;
// with `keep`, only those it keeps, asked in order as they are read (also
// of a value the text leaves open, whose references `found` then drops).
void own_value_references(std::string_view text, std::vector<pdf_reference>& found,
                          const std::function<bool(const pdf_reference&)>* keep = nullptr);

// One entry of a dictionary: its key (the name token) and its value.
struct pdf_dict_entry {
    pdf_span key;
    pdf_span value;
};
// The entry of `key` (without its slash, compared with name escapes "#xx"
// decoded) among the top-level entries of the dictionary that `dict` spans
// (from its "<<"); nothing when the dictionary has no such key.
std::optional<pdf_dict_entry> find_dict_entry(std::string_view text, pdf_span dict, std::string_view key);

// The entry of `key` in the object's own dictionary (the value after its
// header, or the text's first value without one): what find_dict_entry finds
// in own_value's span, read in one pass. Nothing when the own value is no
// dictionary or has no such key.
std::optional<pdf_dict_entry> find_own_dict_entry(std::string_view object, std::string_view key);

struct pdf_object_layout;

// The top-level entries of an object's own dictionary, read once for many
// lookups: find gives what find_own_dict_entry gives on the same text.
class pdf_dict_entries {
public:
    pdf_dict_entries() = default;
    explicit pdf_dict_entries(std::string_view object);
    // Reads another object's entries into the same list (an entries list
    // held for one object after another keeps its room); with `layout`, also
    // what read_object_layout(object) gives, from the one reading of its text.
    void read(std::string_view object);
    void read(std::string_view object, pdf_object_layout& layout);
    std::optional<pdf_dict_entry> find(std::string_view object, std::string_view key) const;
    const std::vector<pdf_dict_entry>& all() const { return entries_; }

private:
    std::vector<pdf_dict_entry> entries_;
};

// Where the parts of a whole object lie: header, own value, stream keyword and
// data, and the object's own "endobj".
struct pdf_object_layout {
    std::optional<pdf_object_header> header;
    pdf_span value;                           // the own value (a stream's dictionary)
    bool stream = false;
    std::size_t stream_keyword = 0;           // offset of "stream"
    pdf_span data;                            // the stream data
    bool length_told = false;                 // whether the data were found by the dictionary's /Length
    std::size_t length_entries = 0;           // how many /Length entries the dictionary holds
    std::optional<std::size_t> endobj;        // offset of the object's own "endobj"
    std::size_t end = 0;                      // just after "endobj", or where reading stopped
    // No "endobj", but the object's end was found: another object's header,
    // "xref", "trailer" or "startxref" follows it, or the text ends after a
    // stream's data.
    bool ended_without_endobj = false;
    // How far the search for a stream's end looked, which may be past `end`.
    std::size_t read_to = 0;
};

// The length an indirect /Length names; nothing when it cannot be told.
using stream_length_lookup = std::function<std::optional<long>(const pdf_reference&)>;

// Reads the object that begins at `start`. Stream data is skipped by its
// /Length (the last one, where the dictionary gives it twice, as qpdf and
// MuPDF read it) when the "endstream" that ends the object follows there
// (white space, comments and "endobj", or the next part of the file, after
// it). Else the object's end is found: its "endobj" (one with "endstream"
// before it or the next part of the file after it; one in the data is none),
// or the next object's header where "endobj" is missing. Headers in the data
// before any "endstream" begin objects of the data's own (an attached PDF,
// uncompressed): the "endobj" after each is its object's, not the stream's.
// The data are those
// the /Length tells when one word alone (a misspelt keyword) stands between
// them and that end; else (a wrong /Length is common) they run to the last
// "endstream" before it, so that data holding the word (a string of a
// content stream, an inline image) stay whole; without one, all up to the
// end, as qpdf reads them. The data begins after the end of line that
// follows "stream". Without an "endobj" of its own (damaged text) `endobj`
// is empty and `end` tells where reading stopped. `watch`, when given, is
// asked as the read goes (text that may lose its end or change under it):
// before the stream's end is looked for (after its /Length, or in its
// data), and about every megabyte of the search for "endstream" and of the
// lexing. `next_object`, when known (where an index that holds together puts
// the next object, or the end of a text that is the whole object), bounds
// the search for the end: no line before it that reads as a header ends the
// object.
pdf_object_layout read_object_layout(std::string_view text, std::size_t start = 0,
                                     const stream_length_lookup* lengths = nullptr,
                                     const scan_watch* watch = nullptr,
                                     std::size_t next_object = std::string_view::npos);

} // namespace qv
