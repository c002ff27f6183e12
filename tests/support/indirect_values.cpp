/*
 * Appends an incremental update to a PDF so that the values in its dictionaries are reached
 * through references. The reader loads the objects, value_mover rewrites each dictionary and
 * collects the moved values under fresh numbers, and both sets are written after the original
 * bytes with a new cross-reference section. One mover serves the whole document, so its counter
 * and its collected bodies are shared by all the objects. The original bytes stay in front
 * untouched, which keeps the old offsets valid for the /Prev chain.
 */
#include "support/indirect_values.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "pdf/lexer.h"
#include "pdf/reader.h"
#include "pdf/text_utils.h"
#include "pdf/toolkit.h"
#include "support/pdf_update.h"
#include "support/raw_pdf.h"

namespace qvtest {
namespace {

// Writes values into new objects numbered from `next`.
class value_mover {
public:
    // `next` must lie above every number the document uses, or a moved value would replace an
    // object already there.
    explicit value_mover(long next) : next_(next) {}

    std::map<long, std::string> added; // number -> body

    // A dictionary's text (from "<<") with its values moved, nested dictionaries rewritten.
    std::string dictionary(std::string_view text)
    {
        std::string out = "<<";
        // Lexing starts at 2, past the "<<", so the first token is a key. The text must therefore
        // begin with its "<<".
        qv::pdf_lexer lexer(text, 2);
        while (true) {
            qv::pdf_token key_token;
            const qv::pdf_span key = qv::next_value(lexer, &key_token);
            if (key.empty() || key_token.kind != qv::pdf_token_kind::name)
                break;
            qv::pdf_token first;
            const qv::pdf_span value = qv::next_value(lexer, &first);
            if (value.empty())
                break;
            const std::string_view name = text.substr(key.begin, key.end - key.begin);
            const std::string_view written = text.substr(value.begin, value.end - value.begin);
            // With next_ at 12, "/Rotate 90" becomes "/Rotate 12 0 R" and added[12] holds "90".
            // The trailing space keeps the value apart from the next key.
            out += std::string(name) + " " + moved(name, written, first.kind) + " ";
        }
        return out + ">>";
    }

private:
    long next_;

    std::string moved(std::string_view key, std::string_view value, qv::pdf_token_kind kind)
    {
        using qv::pdf_token_kind;
        // Tested before the keys and the other kinds, so a nested dictionary stays direct in its
        // place while the values inside it are moved.
        if (kind == pdf_token_kind::dict_open)
            return dictionary(value);
        if (key == "/Type" || key == "/Subtype")
            return std::string(value);
        // A reference begins with a number token just as a plain number does, so only the whole
        // text tells "5 0 R" from "5". It is already indirect and is kept.
        const bool reference = kind == pdf_token_kind::number && qv::single_reference(value).has_value();
        // What is left to move is a plain number, a name or an array; strings, booleans and null
        // are returned as they stand.
        if (reference || (kind != pdf_token_kind::number && kind != pdf_token_kind::name &&
                          kind != pdf_token_kind::array_open))
            return std::string(value);
        std::string held(value);
        // The array is rewritten before its own number is taken, so values found inside it get the
        // lower numbers: with next_ at 20, [<</N 3>>] puts 3 in object 20 and the array in object
        // 21.
        if (kind == pdf_token_kind::array_open)
            held = array(value);
        const long number = next_++;
        added[number] = held;
        return std::to_string(number) + " 0 R";
    }

    // An array's text with its dictionaries rewritten, its other items as they are.
    std::string array(std::string_view text)
    {
        std::string out = "[";
        qv::pdf_lexer lexer(text, 1);
        while (true) {
            qv::pdf_token first;
            const qv::pdf_span item = qv::next_value(lexer, &first);
            if (item.empty())
                break;
            const std::string_view written = text.substr(item.begin, item.end - item.begin);
            // Only a dictionary standing directly in the array is rewritten; an array within the
            // array is copied whole.
            out += (first.kind == qv::pdf_token_kind::dict_open ? dictionary(written) : std::string(written)) + " ";
        }
        return out + "]";
    }
};

// A reader that goes no further than the document's catalog: the twin is
// made of the objects, whatever the pages hold (a page without a size, which
// every tool refuses, is made indirect too, to be refused alike).
class catalog_reader : public qv::pdf_reader {
public:
    bool analyze() override { return read_document(); }
};

// What the new section says of one object, in either form: its offset, counted from the header,
// and its generation.
struct update_entry {
    long offset;
    long generation;
};

} // namespace

std::string with_values_indirect(const std::string& pdf)
{
    catalog_reader reader;
    auto& s = reader.state;
    s.mb = std::string(pdf);
    if (!reader.analyze())
        return pdf;
    // A cross-reference stream's trailer text starts with an object header, "n g obj", while a
    // classic trailer is a bare dictionary. This picks the form of the new section.
    const bool stream_section = qv::read_object_header(s.trailer_object).has_value();
    // /Size may be absent or too low, so the object numbers are looked at as well: /Size 10 with
    // an object 14 gives 15. The floor of 1 keeps object 0 for the free list.
    long next = std::max(1L, qv::integer_value(qv::dict_value(s.trailer_object, "Size")));
    for (const long n : s.object_nos)
        next = std::max(next, n + 1);
    value_mover mover(next);

    // The newest object of each number in use, again, its dictionaries' values moved.
    std::map<long, std::pair<long, std::string>> objects; // number -> generation, text after its header
    for (std::size_t k = 0; k < s.object_nos.size(); ++k) {
        const long n = s.object_nos[k];
        const char kind = qv::ascii_lower(s.object_free[k]);
        // A number can be listed more than once; only the position the reader resolves it to
        // counts, so an outdated copy is never brought back.
        if (n <= 0 || s.position_of(n) != static_cast<long>(k) || (kind != 'n' && kind != 'c'))
            continue;
        const std::string text = reader.object_text(n, false);
        const auto header = qv::read_object_header(text);
        const qv::pdf_span own = qv::own_value(text);
        if (!header || own.empty() || text.compare(own.begin, 2, "<<") != 0)
            continue;
        const std::string_view dictionary = std::string_view(text).substr(own.begin, own.end - own.begin);
        const std::string type = qv::dict_value(dictionary, "Type");
        // A cross-reference stream has to be read before any object can be looked up, so its
        // values cannot be references.
        if (qv::equals_ignoring_case(type, "/XRef") || !qv::dict_value(dictionary, "Linearized").empty())
            continue;
        // A stream keeps its data as it stands, "stream" through "endobj".
        const qv::pdf_object_layout layout = reader.layout_with_lengths(text);
        // The data bytes do not change, so a /Length moved to another object still gives the right
        // number.
        const std::string rest = layout.stream ? text.substr(own.end) : std::string("\nendobj");
        objects[n] = {header->generation, mover.dictionary(dictionary) + rest};
    }
    // Objects collected without any moved value, such as those holding only references, are no
    // reason for an update.
    if (mover.added.empty())
        return pdf;

    // Offsets count from the header, as the document's own do.
    const long base = s.header_at;
    std::string out = pdf;
    if (!out.empty() && out.back() != '\n' && out.back() != '\r')
        out += '\n';
    std::map<long, update_entry> entries;
    for (const auto& [n, object] : objects) {
        // The offset is taken before the object's text is added. With 10 bytes ahead of the
        // header, an object at byte 510 is entered as 500.
        entries[n] = {static_cast<long>(out.size()) - base, object.first};
        out += std::to_string(n) + " " + std::to_string(object.first) + " obj\n" + object.second + "\n";
    }
    for (const auto& [n, body] : mover.added) {
        entries[n] = {static_cast<long>(out.size()) - base, 0};
        out += std::to_string(n) + " 0 obj\n" + body + "\nendobj\n";
    }
    // /Size is one more than the highest number: moved values numbered 15 to 40 give 41.
    long size = next;
    for (const auto& [n, body] : mover.added)
        size = std::max(size, n + 1);
    const long prev = s.xref_start - base;
    const long at = static_cast<long>(out.size()) - base;
    if (stream_section) {
        // The stream lists itself too, so it takes the next number and /Size grows past it: from
        // 41, it becomes object 41 and /Size 42.
        const long self = size++;
        entries[self] = {at, 0};
        std::vector<xref_row> rows;
        std::string index;
        for (const auto& [n, e] : entries) {
            rows.push_back({1, e.offset, e.generation});
            // Every object gets an /Index pair of its own, "n 1". The map is walked once for both,
            // so the rows and the pairs stay in the same order.
            index += std::to_string(n) + " 1 ";
        }
        std::string extra = "/Size " + std::to_string(size) + " /Prev " + std::to_string(prev) + " /Index [" + index + "]";
        // The newest section's dictionary is the one a reader starts from, so it has to name the
        // catalog again.
        for (const char* key : {"Root", "Info", "ID"})
            if (const std::string value = qv::dict_value(s.trailer_object, key); !value.empty())
                extra += std::string(" /") + key + " " + value;
        out += std::to_string(self) + " 0 obj\n" + xref_stream_object(rows, "1 4 2", xref_predictor::none, extra) +
               "\nendobj\n";
    } else {
        out += "xref\n";
        for (const auto& [n, e] : entries)
            out += std::to_string(n) + " 1\n" + entry(e.offset, static_cast<int>(e.generation), 'n');
        // /XRefStm belongs to the older section, which /Prev still leads to; only the copy in the
        // new trailer is dropped.
        std::string trailer = qv::dict_remove_key(s.trailer_object, "XRefStm");
        trailer = qv::dict_set_value(trailer, "Size", " " + std::to_string(size));
        trailer = qv::dict_set_value(trailer, "Prev", " " + std::to_string(prev));
        out += "trailer\n" + trailer + "\n";
    }
    out += "startxref\n" + std::to_string(at) + "\n%%EOF\n";
    return out;
}

} // namespace qvtest
