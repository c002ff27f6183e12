#include "pdf/lexer.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace qv {
namespace {

enum byte_class : unsigned char { regular = 0, white = 1, delimiter = 2 };

constexpr std::array<unsigned char, 256> make_classes()
{
    std::array<unsigned char, 256> classes{};
    for (unsigned char c : {0, 9, 10, 12, 13, 32})
        classes[c] = white;
    for (unsigned char c : {'(', ')', '<', '>', '[', ']', '{', '}', '/', '%'})
        classes[c] = delimiter;
    return classes;
}

constexpr std::array<unsigned char, 256> classes = make_classes();

inline unsigned char class_of(char c) { return classes[static_cast<unsigned char>(c)]; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A number: an optional sign, digits with at most one point, at least one digit.
bool is_number_text(std::string_view t)
{
    std::size_t i = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
    bool digit = false;
    bool point = false;
    for (; i < t.size(); ++i) {
        if (is_digit(t[i]))
            digit = true;
        else if (t[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    return digit;
}

// The value of a run of digits; -1 when it is too large to hold. Read by
// hand: every header and reference holds two, and from_chars costs several
// times as much.
long whole_number(std::string_view digits)
{
    constexpr long most = std::numeric_limits<long>::max();
    long value = 0;
    if (digits.size() < std::numeric_limits<long>::digits10) {
        for (const char c : digits)
            value = value * 10 + (c - '0');
        return value;
    }
    for (const char c : digits) {
        const long d = c - '0';
        if (value > (most - d) / 10)
            return -1;
        value = value * 10 + d;
    }
    return value;
}

// Past the white space at `i` (no comment): where a token written plainly begins.
std::size_t past_white(std::string_view text, std::size_t i)
{
    while (i < text.size() && class_of(text[i]) == white)
        ++i;
    return i;
}

// Past the digits at `i`.
std::size_t past_digits(std::string_view text, std::size_t i)
{
    while (i < text.size() && is_digit(text[i]))
        ++i;
    return i;
}

// Whether a token that ends at `i` ends there: the text ends, or a byte that
// is no regular one follows.
bool token_ends_at(std::string_view text, std::size_t i) { return i >= text.size() || class_of(text[i]) != regular; }

// Two whole numbers written plainly from `i`, as nearly every header and
// reference writes them: blanks, digits, blanks, digits and blanks after
// them (no comment, sign or point); `next` is where what follows begins.
struct plain_pair {
    std::string_view first; // the digits of each
    std::string_view second;
    std::size_t next;
};
std::optional<plain_pair> plain_number_pair(std::string_view text, std::size_t i)
{
    const std::size_t a = past_white(text, i);
    const std::size_t a_end = past_digits(text, a);
    if (a_end == a || a_end >= text.size() || class_of(text[a_end]) != white)
        return std::nullopt;
    const std::size_t b = past_white(text, a_end);
    const std::size_t b_end = past_digits(text, b);
    if (b_end == b || b_end >= text.size() || class_of(text[b_end]) != white)
        return std::nullopt;
    return plain_pair{text.substr(a, a_end - a), text.substr(b, b_end - b), past_white(text, b_end)};
}

// Whether the name token (with its slash) names `key`, with "#xx" escapes decoded.
bool name_matches(std::string_view token, std::string_view key)
{
    const std::string_view name = token.substr(1);
    // An escape "#xx" is two bytes longer than the byte it stands for: a
    // name of the key's length, or one byte longer, holds none that counts.
    if (name.size() < key.size() + 2)
        return name == key;
    if (name.find('#') == std::string_view::npos)
        return false;
    std::size_t k = 0;
    for (std::size_t i = 0; i < name.size(); ++i, ++k) {
        char c = name[i];
        if (c == '#' && i + 2 < name.size() && hex_digit_value(name[i + 1]) >= 0 && hex_digit_value(name[i + 2]) >= 0) {
            c = static_cast<char>(hex_digit_value(name[i + 1]) * 16 + hex_digit_value(name[i + 2]));
            i += 2;
        }
        if (k >= key.size() || key[k] != c)
            return false;
    }
    return k == key.size();
}

// Past the white space at `i`, with the watch (when given) asked about
// every scan_watch_every bytes of it.
std::size_t skip_white(std::string_view text, std::size_t i, const scan_watch* watch)
{
    std::size_t asked = i;
    while (i < text.size() && class_of(text[i]) == white) {
        ++i;
        if (watch && i - asked >= scan_watch_every) {
            (*watch)(i, i - asked);
            asked = i;
        }
    }
    return i;
}

// text.find(word, from), in pieces of scan_watch_every bytes with the watch
// (when given) asked after each.
std::size_t find_watched(std::string_view text, std::string_view word, std::size_t from, const scan_watch* watch)
{
    if (!watch)
        return text.find(word, from);
    while (from < text.size()) {
        const std::size_t to = std::min(text.size(), from + scan_watch_every);
        // Up to to + |word| - 1: a word found begins before `to`.
        const std::size_t k = text.substr(0, std::min(text.size(), to + word.size() - 1)).find(word, from);
        if (k != std::string_view::npos)
            return k;
        (*watch)(to, to - from);
        from = to;
    }
    return std::string_view::npos;
}

} // namespace

bool is_pdf_white(unsigned char c) { return classes[c] == white; }

bool is_pdf_delimiter(unsigned char c) { return classes[c] == delimiter; }

int hex_digit_value(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

pdf_lexer::pdf_lexer(std::string_view text, std::size_t position) : text_(text), pos_(0) { seek(position); }

void pdf_lexer::seek(std::size_t position)
{
    pos_ = position < text_.size() ? position : text_.size();
    if (watch_) {
        watched_from_ = pos_;
        watch_at_ = pos_ + scan_watch_every;
    }
}

void pdf_lexer::watch(const scan_watch* watch)
{
    watch_ = watch && *watch ? watch : nullptr;
    watched_from_ = pos_;
    watch_at_ = watch_ ? pos_ + scan_watch_every : std::string_view::npos;
}

void pdf_lexer::passed(std::size_t at)
{
    (*watch_)(at, at - watched_from_);
    watched_from_ = at;
    watch_at_ = at + scan_watch_every;
}

void pdf_lexer::pass_to(std::size_t to)
{
    to = std::min(to, text_.size());
    while (watch_ && watch_at_ < text_.size() && watch_at_ <= to)
        passed(watch_at_);
    pos_ = std::max(pos_, to);
}

template <bool watched, typename Keep>
[[gnu::always_inline]] inline std::size_t pdf_lexer::run(std::size_t i, Keep keep)
{
    const std::size_t n = text_.size();
    while (true) {
        const std::size_t stop = watched && watch_at_ < n ? watch_at_ : n;
        while (i < stop && keep(text_[i]))
            ++i;
        if (!watched || i < stop || stop == n)
            return i;
        passed(i);
    }
}

pdf_token pdf_lexer::next() { return watch_ ? next_token<true>() : next_token<false>(); }

// Inlined into next(): the lexer's loops are the reader's hot path.
template <bool watched>
[[gnu::always_inline]] inline pdf_token pdf_lexer::next_token()
{
    const std::size_t n = text_.size();
    std::size_t i = pos_;
    while (true) {
        i = run<watched>(i, [](char c) { return class_of(c) == white; });
        if (i < n && text_[i] == '%') {
            i = run<watched>(i, [](char c) { return c != '\r' && c != '\n'; });
            continue;
        }
        break;
    }
    pdf_token token;
    token.begin = i;
    if (i >= n) {
        token.end = pos_ = n;
        return token;
    }
    const char c = text_[i];
    std::size_t e = i + 1;
    switch (c) {
    case '(': {
        token.kind = pdf_token_kind::literal_string;
        long depth = 1;
        bool escaped = false;
        e = run<watched>(e, [&](char d) {
            if (escaped)
                escaped = false;
            else if (d == '\\')
                escaped = true;
            else if (d == '(')
                ++depth;
            else if (d == ')' && --depth == 0)
                return false;
            return true;
        });
        if (e < n)
            ++e; // the closing parenthesis
        break;
    }
    case '<':
        if (e < n && text_[e] == '<') {
            token.kind = pdf_token_kind::dict_open;
            ++e;
        } else {
            token.kind = pdf_token_kind::hex_string;
            e = run<watched>(e, [](char d) { return d != '>'; });
            if (e < n)
                ++e;
        }
        break;
    case '>':
        if (e < n && text_[e] == '>') {
            token.kind = pdf_token_kind::dict_close;
            ++e;
        } else {
            token.kind = pdf_token_kind::other;
        }
        break;
    case '[':
        token.kind = pdf_token_kind::array_open;
        break;
    case ']':
        token.kind = pdf_token_kind::array_close;
        break;
    case '/':
        token.kind = pdf_token_kind::name;
        e = run<watched>(e, [](char d) { return class_of(d) == regular; });
        break;
    case ')':
    case '{':
    case '}':
        token.kind = pdf_token_kind::other;
        break;
    default:
        e = run<watched>(e, [](char d) { return class_of(d) == regular; });
        // A keyword ("R", "obj", "endobj") begins with a letter: only what may be a number is checked as one.
        token.kind = (is_digit(c) || c == '-' || c == '+' || c == '.') && is_number_text(text_.substr(i, e - i))
                         ? pdf_token_kind::number
                         : pdf_token_kind::keyword;
        break;
    }
    token.end = pos_ = e;
    return token;
}

bool pdf_lexer::is_whole_number(const pdf_token& token) const
{
    if (token.kind != pdf_token_kind::number)
        return false;
    for (std::size_t i = token.begin; i < token.end; ++i)
        if (!is_digit(text_[i]))
            return false;
    return true;
}

bool pdf_lexer::is_integer(const pdf_token& token) const
{
    if (token.kind != pdf_token_kind::number)
        return false;
    std::size_t i = token.begin;
    if (i < token.end && text_[i] == '-')
        ++i;
    if (i == token.end)
        return false;
    for (; i < token.end; ++i)
        if (!is_digit(text_[i]))
            return false;
    return true;
}

long pdf_lexer::whole_value(const pdf_token& token) const
{
    return is_whole_number(token) ? whole_number(text(token)) : -1;
}

bool pdf_lexer::is_keyword(const pdf_token& token, std::string_view word) const
{
    return token.kind == pdf_token_kind::keyword && text(token) == word;
}

std::string token_bytes(std::string_view token, pdf_token_kind kind)
{
    std::string bytes;
    if (kind == pdf_token_kind::name) {
        for (std::size_t i = 1; i < token.size(); ++i) {
            if (token[i] == '#' && i + 2 < token.size() && hex_digit_value(token[i + 1]) >= 0 &&
                hex_digit_value(token[i + 2]) >= 0) {
                bytes += static_cast<char>(hex_digit_value(token[i + 1]) * 16 + hex_digit_value(token[i + 2]));
                i += 2;
            } else {
                bytes += token[i];
            }
        }
    } else if (kind == pdf_token_kind::hex_string) {
        int high = -1;
        for (const char c : token.substr(1)) {
            const int v = hex_digit_value(static_cast<unsigned char>(c));
            if (c == '>')
                break;
            if (v < 0)
                continue;
            if (high < 0) {
                high = v;
            } else {
                bytes += static_cast<char>(high * 16 + v);
                high = -1;
            }
        }
        if (high >= 0)
            bytes += static_cast<char>(high * 16); // an odd last digit is followed by 0
    } else if (kind == pdf_token_kind::literal_string) {
        const std::string_view inner = token.substr(1, token.size() >= 2 && token.back() == ')' ? token.size() - 2 : token.size() - 1);
        for (std::size_t i = 0; i < inner.size(); ++i) {
            char c = inner[i];
            if (c == '\r') {
                // An end of line in the string stands for a line feed.
                if (i + 1 < inner.size() && inner[i + 1] == '\n')
                    ++i;
                bytes += '\n';
                continue;
            }
            if (c != '\\' || i + 1 >= inner.size()) {
                bytes += c;
                continue;
            }
            c = inner[++i];
            switch (c) {
            case 'n': bytes += '\n'; break;
            case 'r': bytes += '\r'; break;
            case 't': bytes += '\t'; break;
            case 'b': bytes += '\b'; break;
            case 'f': bytes += '\f'; break;
            case '\r': // a backslash before an end of line joins the lines
                if (i + 1 < inner.size() && inner[i + 1] == '\n')
                    ++i;
                break;
            case '\n': break;
            default:
                if (c >= '0' && c <= '7') {
                    int value = c - '0';
                    for (int d = 1; d < 3 && i + 1 < inner.size() && inner[i + 1] >= '0' && inner[i + 1] <= '7'; ++d)
                        value = value * 8 + (inner[++i] - '0');
                    bytes += static_cast<char>(value & 0xFF);
                } else {
                    bytes += c; // \( \) \\ and an unknown escape: the byte itself
                }
            }
        }
    } else {
        bytes = std::string(token);
    }
    return bytes;
}

std::string reference_text(const pdf_reference& reference)
{
    return std::to_string(reference.number) + " " + std::to_string(reference.generation) + " R";
}

std::optional<pdf_reference> reference_after(pdf_lexer& lexer, const pdf_token& number, pdf_token* generation)
{
    if (!lexer.is_whole_number(number))
        return std::nullopt;
    const std::size_t after = lexer.position();
    // Most values are written plainly: "n g R" with blanks between, or a
    // number that no generation follows. Those are read here byte by byte;
    // a comment, a signed or odd generation goes through the tokens below.
    const std::string_view text = lexer.text();
    const std::size_t g_begin = past_white(text, after);
    if (g_begin >= text.size() || (!is_digit(text[g_begin]) && text[g_begin] != '-' && text[g_begin] != '%'))
        return std::nullopt; // no integer follows the number
    if (is_digit(text[g_begin])) {
        const std::size_t g_end = past_digits(text, g_begin);
        if (token_ends_at(text, g_end)) {
            const std::size_t r = past_white(text, g_end);
            if (r < text.size() && text[r] == 'R' && token_ends_at(text, r + 1)) {
                lexer.pass_to(r + 1);
                if (generation)
                    *generation = {pdf_token_kind::number, g_begin, g_end};
                return pdf_reference{lexer.whole_value(number), whole_number(text.substr(g_begin, g_end - g_begin))};
            }
            if (r >= text.size() || text[r] != '%')
                return std::nullopt; // "n g" and then no "R"
        }
    }
    const pdf_token g = lexer.next();
    if (lexer.is_integer(g)) {
        const pdf_token r = lexer.next();
        if (lexer.is_keyword(r, "R")) {
            if (generation)
                *generation = g;
            return pdf_reference{lexer.whole_value(number), lexer.whole_value(g)};
        }
    }
    lexer.seek(after);
    return std::nullopt;
}

pdf_span next_value(pdf_lexer& lexer, pdf_token* first, bool* unclosed)
{
    const std::size_t before = lexer.position();
    const pdf_token t = lexer.next();
    if (first)
        *first = t;
    if (unclosed)
        *unclosed = false;
    switch (t.kind) {
    case pdf_token_kind::end:
        return {t.begin, t.begin};
    case pdf_token_kind::array_close:
    case pdf_token_kind::dict_close:
        lexer.seek(before);
        return {t.begin, t.begin};
    case pdf_token_kind::array_open:
    case pdf_token_kind::dict_open: {
        // Brackets of both kinds count alike, so a malformed mix still ends.
        long depth = 1;
        while (true) {
            const pdf_token u = lexer.next();
            if (u.kind == pdf_token_kind::end) {
                if (unclosed)
                    *unclosed = true;
                return {t.begin, u.end};
            }
            if (u.kind == pdf_token_kind::array_open || u.kind == pdf_token_kind::dict_open)
                ++depth;
            else if ((u.kind == pdf_token_kind::array_close || u.kind == pdf_token_kind::dict_close) && --depth == 0)
                return {t.begin, u.end};
        }
    }
    case pdf_token_kind::number:
        if (reference_after(lexer, t))
            return {t.begin, lexer.position()};
        return {t.begin, t.end};
    default:
        return {t.begin, t.end};
    }
}

std::vector<pdf_value_pair> value_pairs(std::string_view text, std::size_t open)
{
    std::vector<pdf_value_pair> pairs;
    pdf_lexer lexer(text, open);
    const pdf_token bracket = lexer.next();
    if (bracket.kind != pdf_token_kind::array_open && bracket.kind != pdf_token_kind::dict_open)
        return pairs;
    while (true) {
        pdf_value_pair pair;
        pair.name = next_value(lexer, &pair.key);
        pair.value = next_value(lexer);
        if (pair.name.empty() || pair.value.empty())
            return pairs;
        pairs.push_back(pair);
    }
}

namespace {

// The next reference "n g R" of whole numbers from where the lexer stands,
// the lexer left after its "R"; `where` gets where it stands. Each token is
// read once: the three read last are the reference when the last is "R".
std::optional<pdf_reference> next_reference(pdf_lexer& lexer, pdf_span* where)
{
    pdf_token older;
    pdf_token old;
    while (true) {
        const pdf_token t = lexer.next();
        if (t.kind == pdf_token_kind::end)
            return std::nullopt;
        if (lexer.is_keyword(t, "R") && lexer.is_whole_number(older) && lexer.is_whole_number(old)) {
            if (where)
                *where = {older.begin, t.end};
            return pdf_reference{lexer.whole_value(older), lexer.whole_value(old)};
        }
        older = old;
        old = t;
    }
}

} // namespace

std::vector<pdf_reference> references_in(std::string_view text, std::vector<pdf_span>* where)
{
    std::vector<pdf_reference> found;
    pdf_lexer lexer(text);
    pdf_span at;
    while (const std::optional<pdf_reference> reference = next_reference(lexer, where ? &at : nullptr)) {
        found.push_back(*reference);
        if (where)
            where->push_back(at);
    }
    return found;
}

std::optional<pdf_reference> first_reference(std::string_view text, pdf_span* where)
{
    pdf_lexer lexer(text);
    return next_reference(lexer, where);
}

std::optional<pdf_reference> single_reference(std::string_view text)
{
    // Read by hand where the text is plainly "n g R" between blanks, or
    // plainly begins no number; anything else by its tokens.
    const std::size_t start = past_white(text, 0);
    if (start < text.size() && class_of(text[start]) == delimiter && text[start] != '%')
        return std::nullopt;
    if (const auto pair = plain_number_pair(text, start);
        pair && pair->next < text.size() && text[pair->next] == 'R' && past_white(text, pair->next + 1) == text.size())
        return pdf_reference{whole_number(pair->first), whole_number(pair->second)};
    pdf_lexer lexer(text);
    pdf_token first;
    const pdf_span value = next_value(lexer, &first);
    if (value.empty() || first.kind != pdf_token_kind::number || lexer.next().kind != pdf_token_kind::end)
        return std::nullopt;
    pdf_span where;
    const auto reference = first_reference(text.substr(value.begin, value.end - value.begin), &where);
    if (!reference || where.begin != 0)
        return std::nullopt;
    return reference;
}

bool header_may_begin(std::string_view text, std::size_t at, std::size_t from)
{
    std::size_t line = std::min(at, text.size());
    while (line > from && (text[line - 1] == ' ' || text[line - 1] == '\t'))
        --line;
    if (line == from || text[line - 1] == '\n' || text[line - 1] == '\r')
        return true;
    for (const std::string_view end : {std::string_view("endstream"), std::string_view("endobj")})
        if (line >= from + end.size() && text.compare(line - end.size(), end.size(), end) == 0)
            return true;
    return false;
}

namespace {

// "n g obj" from where the lexer stands; offsets as the lexer's text has them.
std::optional<pdf_object_header> header_from(pdf_lexer& lexer)
{
    // Nearly every header is written plainly, digits and blanks: read here
    // byte by byte; anything else (a comment, a sign, a point) by its tokens.
    const std::string_view text = lexer.text();
    if (const auto pair = plain_number_pair(text, lexer.position());
        pair && text.compare(pair->next, 3, "obj") == 0 && token_ends_at(text, pair->next + 3)) {
        lexer.pass_to(pair->next + 3);
        return pdf_object_header{whole_number(pair->first), whole_number(pair->second), pair->next + 3};
    }
    const pdf_token n = lexer.next();
    if (!lexer.is_whole_number(n))
        return std::nullopt;
    const pdf_token g = lexer.next();
    if (!lexer.is_whole_number(g))
        return std::nullopt;
    const pdf_token o = lexer.next();
    if (!lexer.is_keyword(o, "obj"))
        return std::nullopt;
    return pdf_object_header{lexer.whole_value(n), lexer.whole_value(g), o.end};
}

// Whether the text at `at`, past white space and comments, closes the object
// before it: the end of the text, "endobj", or the start of another part of
// a file (an object's header, "xref", "trailer", "startxref").
bool closes_object(std::string_view text, std::size_t at, const scan_watch* watch)
{
    const std::size_t from = skip_white(text, at, watch);
    if (from >= text.size())
        return true;
    // What is read here is a few short tokens: a string or comment that runs
    // on is no close, and is not read to its end.
    constexpr std::size_t room = 256;
    pdf_lexer lexer(text.substr(0, std::min(text.size(), from + room)), from);
    const pdf_token t = lexer.next();
    if (t.kind == pdf_token_kind::end)
        return lexer.text().size() == text.size();
    if (lexer.is_keyword(t, "endobj") || lexer.is_keyword(t, "xref") || lexer.is_keyword(t, "trailer") ||
        lexer.is_keyword(t, "startxref"))
        return true;
    if (!lexer.is_whole_number(t))
        return false;
    const pdf_token g = lexer.next();
    return lexer.is_whole_number(g) && lexer.is_keyword(lexer.next(), "obj");
}

// Where "N G obj" begins when the "obj" at `k` ends such a header that stands
// after `from` where header_may_begin allows one; a string "(1 0 obj)" in a
// page's content is none. Nothing when it is no header.
std::optional<std::size_t> header_ending_at(std::string_view text, std::size_t k, std::size_t from)
{
    std::size_t i = k;
    for (int number = 0; number < 2; ++number) {
        if (i == from || class_of(text[i - 1]) != white)
            return std::nullopt;
        while (i > from && class_of(text[i - 1]) == white)
            --i;
        const std::size_t digits_end = i;
        while (i > from && is_digit(text[i - 1]))
            --i;
        if (i == digits_end)
            return std::nullopt;
    }
    return header_may_begin(text, i, from) ? std::optional<std::size_t>(i) : std::nullopt;
}

// Where the object whose stream data begin at `from` ends: at its "endobj",
// or, where that is missing, where the next object's header begins (with
// `headers_close`: else the text ends where the next object is known to
// begin); the end of the text when neither follows. An "endobj" the data hold (in a string of
// a content stream) is none: the object's own has "endstream" before it, or
// the next part of the file after it.
struct object_close {
    std::size_t at = 0;
    bool endobj = false;
    std::size_t read_to = 0; // how far the search looked
};
object_close close_of_stream(std::string_view text, std::size_t from, const scan_watch* watch, bool headers_close)
{
    static constexpr std::string_view endstream = "endstream";
    // Headers that stand in the data before any "endstream" begin objects
    // of the data's own (an attached PDF, uncompressed): each "endobj" after
    // such a header is its object's, and the stream ends at the first one
    // left over. Where none is left over (the stream lost its end), the
    // first header ends it, as it does after an "endstream".
    std::optional<std::size_t> first_header;
    bool nested = false;
    std::size_t depth = 0;
    for (std::size_t k = find_watched(text, "obj", from, watch); k != std::string_view::npos;
         k = find_watched(text, "obj", k + 3, watch)) {
        if (k + 3 < text.size() && class_of(text[k + 3]) == regular)
            continue;
        if (k >= from + 3 && text.compare(k - 3, 3, "end") == 0) {
            const std::size_t e = k - 3;
            if (e > from && class_of(text[e - 1]) == regular)
                continue;
            if (depth > 0) {
                --depth;
                continue;
            }
            std::size_t b = e;
            while (b > from && class_of(text[b - 1]) == white)
                --b;
            if ((b >= from + endstream.size() && text.compare(b - endstream.size(), endstream.size(), endstream) == 0) ||
                closes_object(text, k + 3, watch))
                return {e, true, k + 3};
            continue;
        }
        const std::optional<std::size_t> header = header_ending_at(text, k, from);
        if (!header)
            continue;
        if (!first_header) {
            first_header = header;
            nested = text.substr(from, *header - from).find(endstream) == std::string_view::npos;
        }
        if (nested)
            ++depth;
        else if (headers_close)
            return {*header, false, k + 3};
    }
    if (headers_close && first_header)
        return {*first_header, false, text.size()};
    return {text.size(), false, text.size()};
}

// Whether text[from, to) is one word between white space, as a misspelt
// keyword stands where "endstream" belongs.
bool one_word_between(std::string_view text, std::size_t from, std::size_t to)
{
    std::size_t i = from;
    while (i < to && class_of(text[i]) == white)
        ++i;
    const std::size_t word = i;
    while (i < to && class_of(text[i]) == regular)
        ++i;
    if (i == word)
        return false;
    while (i < to && class_of(text[i]) == white)
        ++i;
    return i == to;
}

// The data that end at `e` without the end of line before "endstream".
std::size_t before_end_of_line(std::string_view text, std::size_t d, std::size_t e)
{
    if (e > d && text[e - 1] == '\n')
        --e;
    if (e > d && text[e - 1] == '\r')
        --e;
    return e;
}

} // namespace

std::optional<pdf_object_header> read_object_header(std::string_view text)
{
    pdf_lexer lexer(text);
    return header_from(lexer);
}

pdf_span own_value(std::string_view text)
{
    const auto header = read_object_header(text);
    pdf_lexer lexer(text, header ? header->end : 0);
    bool unclosed = false;
    const pdf_span value = next_value(lexer, nullptr, &unclosed);
    // An array or dictionary the object's text does not close is no value.
    return unclosed && header ? pdf_span{value.begin, value.begin} : value;
}

std::vector<pdf_reference> own_value_references(std::string_view text)
{
    std::vector<pdf_reference> found;
    own_value_references(text, found);
    return found;
}

void own_value_references(std::string_view text, std::vector<pdf_reference>& found,
                          const std::function<bool(const pdf_reference&)>* keep)
{
    // What references_in finds in own_value's span, the tokens read once.
    const std::size_t before = found.size();
    const auto header = read_object_header(text);
    pdf_lexer lexer(text, header ? header->end : 0);
    const pdf_token t = lexer.next();
    if (t.kind == pdf_token_kind::number) {
        pdf_token generation;
        if (const auto reference = reference_after(lexer, t, &generation);
            reference && lexer.is_whole_number(generation) && (!keep || (*keep)(*reference)))
            found.push_back(*reference);
        return;
    }
    if (t.kind != pdf_token_kind::array_open && t.kind != pdf_token_kind::dict_open)
        return;
    long depth = 1;
    pdf_token older;
    pdf_token old = t;
    while (true) {
        const pdf_token u = lexer.next();
        if (u.kind == pdf_token_kind::end) {
            // An array or dictionary the object's text does not close is no value.
            if (header)
                found.resize(before);
            return;
        }
        if (u.kind == pdf_token_kind::array_open || u.kind == pdf_token_kind::dict_open) {
            ++depth;
        } else if (u.kind == pdf_token_kind::array_close || u.kind == pdf_token_kind::dict_close) {
            if (--depth == 0)
                return;
        } else if (lexer.is_keyword(u, "R") && lexer.is_whole_number(older) && lexer.is_whole_number(old)) {
            const pdf_reference r{lexer.whole_value(older), lexer.whole_value(old)};
            if (!keep || (*keep)(r))
                found.push_back(r);
            older = old = pdf_token{};
            continue;
        }
        older = old;
        old = u;
    }
}

std::optional<pdf_dict_entry> find_dict_entry(std::string_view text, pdf_span dict, std::string_view key)
{
    if (dict.end > text.size() || dict.end < dict.begin + 2 || text.compare(dict.begin, 2, "<<") != 0)
        return std::nullopt;
    pdf_lexer lexer(text.substr(0, dict.end), dict.begin + 2);
    while (true) {
        const pdf_token k = lexer.next();
        if (k.kind == pdf_token_kind::end || k.kind == pdf_token_kind::dict_close)
            return std::nullopt;
        if (k.kind != pdf_token_kind::name) {
            // Not a key: the stray value is passed over as a whole.
            lexer.seek(k.begin);
            if (next_value(lexer).empty())
                lexer.next();
            continue;
        }
        const pdf_span value = next_value(lexer);
        if (name_matches(lexer.text(k), key))
            return pdf_dict_entry{{k.begin, k.end}, value};
    }
}

namespace {

// Leaves the lexer after the "<<" of the object's own dictionary; false when
// its own value is no dictionary.
bool enter_own_dictionary(pdf_lexer& lexer)
{
    if (const auto header = read_object_header(lexer.text()))
        lexer.seek(header->end);
    return lexer.next().kind == pdf_token_kind::dict_open;
}

// Calls take(key token, value) for each top-level entry of the dictionary the
// lexer stands in, until take returns true. The dictionary ends at the first
// closing bracket of its own level (where own_value's span ends, brackets of
// both kinds counting alike) or at the end of the text; `last` gets the token
// that ended it.
template <typename Take>
bool each_dict_entry(pdf_lexer& lexer, Take take, pdf_token* last = nullptr)
{
    while (true) {
        const pdf_token k = lexer.next();
        if (k.kind == pdf_token_kind::end || k.kind == pdf_token_kind::dict_close ||
            k.kind == pdf_token_kind::array_close) {
            if (last)
                *last = k;
            return false;
        }
        if (k.kind != pdf_token_kind::name) {
            // Not a key: the stray value is passed over as a whole.
            lexer.seek(k.begin);
            next_value(lexer);
            continue;
        }
        const pdf_span value = next_value(lexer);
        if (take(k, value))
            return true;
    }
}

} // namespace

std::optional<pdf_dict_entry> find_own_dict_entry(std::string_view object, std::string_view key)
{
    pdf_lexer lexer(object);
    if (!enter_own_dictionary(lexer))
        return std::nullopt;
    pdf_dict_entry found;
    if (!each_dict_entry(lexer, [&](const pdf_token& k, pdf_span value) {
            if (!name_matches(lexer.text(k), key))
                return false;
            found = {{k.begin, k.end}, value};
            return true;
        }))
        return std::nullopt;
    return found;
}

pdf_dict_entries::pdf_dict_entries(std::string_view object) { read(object); }

void pdf_dict_entries::read(std::string_view object)
{
    entries_.clear();
    pdf_lexer lexer(object);
    if (!enter_own_dictionary(lexer))
        return;
    each_dict_entry(lexer, [&](const pdf_token& k, pdf_span value) {
        entries_.push_back({{k.begin, k.end}, value});
        return false;
    });
}

std::optional<pdf_dict_entry> pdf_dict_entries::find(std::string_view object, std::string_view key) const
{
    for (const pdf_dict_entry& entry : entries_) {
        if (entry.key.end > object.size())
            continue;
        // Most keys are written plainly: only one longer than its key's
        // letters, with a "#", may spell it with escapes.
        const std::string_view name = object.substr(entry.key.begin + 1, entry.key.end - entry.key.begin - 1);
        if (name.size() == key.size() ? name == key
                                      : name.size() > key.size() + 1 && name.find('#') != std::string_view::npos &&
                                            name_matches(object.substr(entry.key.begin, name.size() + 1), key))
            return entry;
    }
    return std::nullopt;
}

namespace {

// Where the next part of the file begins inside an array or dictionary
// value: another object's header (where it begins), "xref", "trailer" or
// "startxref"; npos for none. Such words are rare in a value, so a search
// for their letters spares lexing most values a second time.
std::size_t part_boundary_in(std::string_view text, pdf_span value)
{
    const std::string_view span = text.substr(value.begin, value.end - value.begin);
    if (span.empty() || (span.front() != '[' && span.front() != '<') ||
        (span.find("obj") == std::string_view::npos && span.find("xref") == std::string_view::npos &&
         span.find("trailer") == std::string_view::npos))
        return std::string_view::npos;
    pdf_lexer lexer(text.substr(0, value.end), value.begin);
    pdf_token older, old;
    for (pdf_token t = lexer.next(); t.kind != pdf_token_kind::end; t = lexer.next()) {
        if (t.kind == pdf_token_kind::keyword) {
            const std::string_view word = lexer.text(t);
            if (word == "obj" && lexer.is_whole_number(older) && lexer.is_whole_number(old))
                return older.begin;
            if (word == "xref" || word == "trailer" || word == "startxref")
                return t.begin;
        }
        older = old;
        old = t;
    }
    return std::string_view::npos;
}

// read_object_layout, also keeping the entries of a dictionary value in `entries`.
pdf_object_layout layout_of(std::string_view text, std::size_t start, const stream_length_lookup* lengths,
                            const scan_watch* watch, std::size_t next_object, std::vector<pdf_dict_entry>* entries)
{
    pdf_object_layout layout;
    const std::size_t n = text.size();
    if (start > n)
        start = n;
    if (watch && !*watch)
        watch = nullptr;
    pdf_lexer lexer(text, start);
    lexer.watch(watch);
    layout.header = header_from(lexer);
    if (!layout.header)
        lexer.seek(start);
    pdf_token first;
    bool unclosed = false;
    // A dictionary is read entry by entry, which ends it where next_value
    // would, so that a stream's /Length is known without reading it again.
    std::optional<pdf_span> length_value;
    std::size_t length_entries = 0;
    const std::size_t value_start = lexer.position();
    if (const pdf_token opening = lexer.next(); opening.kind == pdf_token_kind::dict_open) {
        first = opening;
        pdf_token last;
        each_dict_entry(
            lexer,
            [&](const pdf_token& k, pdf_span value) {
                if (entries)
                    entries->push_back({{k.begin, k.end}, value});
                if (name_matches(lexer.text(k), "Length")) {
                    length_value = value;
                    ++length_entries;
                }
                return false;
            },
            &last);
        unclosed = last.kind == pdf_token_kind::end;
        layout.value = {first.begin, last.end};
    } else {
        lexer.seek(value_start);
        layout.value = next_value(lexer, &first, &unclosed);
    }
    // An array or dictionary ends by the one rule too: where the next
    // object's header, "xref", "trailer" or "startxref" stands inside its
    // brackets, or the text ends first, the object has no whole value and
    // ends there (before the header).
    const std::size_t cut = unclosed ? n : part_boundary_in(text, layout.value);
    if (cut != std::string_view::npos && layout.header) {
        layout.value = {layout.value.begin, layout.value.begin};
        layout.end = cut;
        layout.ended_without_endobj = cut < n;
        return layout;
    }
    std::size_t after_value = lexer.position();
    pdf_token t = lexer.next();

    if (first.kind == pdf_token_kind::dict_open && lexer.is_keyword(t, "stream")) {
        layout.stream = true;
        layout.stream_keyword = t.begin;
        std::size_t d = t.end;
        while (d < n && (text[d] == ' ' || text[d] == '\t'))
            ++d;
        if (d < n && text[d] == '\r')
            ++d;
        if (d < n && text[d] == '\n')
            ++d;
        layout.length_entries = length_entries;
        std::optional<long> length;
        if (length_value) {
            pdf_lexer number(text.substr(0, length_value->end), length_value->begin);
            const pdf_token l = number.next();
            if (number.is_whole_number(l) && number.next().kind == pdf_token_kind::end)
                length = number.whole_value(l);
            else if (lengths && *lengths)
                if (const auto reference =
                        single_reference(text.substr(length_value->begin, length_value->end - length_value->begin)))
                    length = (*lengths)(*reference);
        }
        static constexpr std::string_view endstream = "endstream";
        const std::size_t n_left = n - d;
        const bool fits = length && *length >= 0 && static_cast<std::size_t>(*length) <= n_left;
        std::size_t after = std::string_view::npos;
        if (fits) {
            // The length holds when its data are followed by the "endstream" that ends the object.
            const std::size_t e = d + static_cast<std::size_t>(*length);
            if (watch)
                (*watch)(e, 0);
            const std::size_t k = skip_white(text, e, watch);
            if (text.compare(k, endstream.size(), endstream) == 0 && closes_object(text, k + endstream.size(), watch)) {
                layout.data = {d, e};
                layout.length_told = true;
                after = k + endstream.size();
            }
        }
        if (after == std::string_view::npos) {
            // The data run to the "endstream" that ends the object: the last
            // one before its end, so that data holding the word (a string
            // of a content stream, an inline image) are kept whole.
            if (watch)
                (*watch)(d, 0);
            // Where the next object is known to begin, the object ends before
            // it, and a line inside the data that reads as a header (an
            // attached file's) is none.
            const bool bounded = next_object > d && next_object <= n;
            const object_close close =
                close_of_stream(bounded ? text.substr(0, next_object) : text, d, watch, !bounded);
            layout.read_to = close.read_to;
            const std::size_t last = text.substr(d, close.at - d).rfind(endstream);
            if (fits && d + static_cast<std::size_t>(*length) <= close.at &&
                one_word_between(text, d + static_cast<std::size_t>(*length), close.at)) {
                // The data the length tells, then a misspelt keyword in place of "endstream".
                layout.data = {d, d + static_cast<std::size_t>(*length)};
                after = close.at;
            } else if (last != std::string_view::npos) {
                layout.data = {d, before_end_of_line(text, d, d + last)};
                after = d + last + endstream.size();
            } else if (close.at < n) {
                // No "endstream" at all: the data run to the object's end, as qpdf reads them.
                layout.data = {d, before_end_of_line(text, d, close.at)};
                after = close.at;
            } else {
                layout.data = {d, fits ? d + static_cast<std::size_t>(*length) : n};
                layout.end = n;
                return layout;
            }
            if (close.endobj) {
                layout.endobj = close.at;
                layout.end = close.at + 6;
                return layout;
            }
        }
        lexer.seek(after);
        after_value = after;
        t = lexer.next();
    }

    // The object's own "endobj" follows its value; damaged text may hold
    // more before it, but never another object's header.
    pdf_token older;
    pdf_token old;
    // Where reading stood before `older` and before `old`: the object ends before a header.
    std::size_t before_older = after_value;
    std::size_t before_old = after_value;
    while (true) {
        if (t.kind == pdf_token_kind::end) {
            // A stream's text that ends after its data ends the object.
            layout.end = after_value;
            layout.ended_without_endobj = layout.stream;
            return layout;
        }
        if (t.kind == pdf_token_kind::keyword) {
            const std::string_view word = lexer.text(t);
            if (word == "endobj") {
                layout.endobj = t.begin;
                layout.end = t.end;
                return layout;
            }
            const bool header = word == "obj" && lexer.is_whole_number(older) && lexer.is_whole_number(old);
            if (header || word == "xref" || word == "trailer" || word == "startxref" || word == "stream") {
                layout.end = header ? before_older : after_value;
                layout.ended_without_endobj = word != "stream";
                return layout;
            }
        }
        older = old;
        before_older = before_old;
        old = t;
        before_old = after_value;
        after_value = t.end;
        t = lexer.next();
    }
}

} // namespace

pdf_object_layout read_object_layout(std::string_view text, std::size_t start, const stream_length_lookup* lengths,
                                     const scan_watch* watch, std::size_t next_object)
{
    return layout_of(text, start, lengths, watch, next_object, nullptr);
}

void pdf_dict_entries::read(std::string_view object, pdf_object_layout& layout)
{
    entries_.clear();
    layout = layout_of(object, 0, nullptr, nullptr, std::string_view::npos, &entries_);
}

} // namespace qv
