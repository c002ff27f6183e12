#include "support/damaged_files.h"

#include <map>
#include <utility>

#include "support/pdf_builder.h"
#include "support/pdf_update.h"
#include "support/raw_pdf.h"

namespace qvtest {
namespace {

const char* const helvetica = "<</Type /Font /Subtype /Type1 /BaseFont /Helvetica>>";

std::string text_data(const std::string& words) { return "BT /F1 18 Tf 20 200 Td (" + words + ") Tj ET"; }

std::string text_stream(const std::string& words, bool ended = true, const std::string& before = {}, long length_off = 0)
{
    const std::string data = before + text_data(words);
    return "<</Length " + std::to_string(static_cast<long>(data.size()) + length_off) + ">>\nstream\n" + data +
           (ended ? "\nendstream" : "");
}

std::string page_object(const std::string& contents, long font = 3)
{
    return "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] /Resources <</Font <</F1 " + std::to_string(font) +
           " 0 R>>>> /Contents " + contents + ">>";
}
std::string page_object(long contents) { return page_object(std::to_string(contents) + " 0 R"); }

// The object numbers: catalog 1, page tree 2, font 3, pages 4, 6, 8 with
// their contents 5, 7, 9; the cross-reference stream 10, the object stream
// 11 (the dictionaries, in the packed and hybrid forms); 12 on for additions.
constexpr long xref_number = 10;
constexpr long packed_number = 11;
bool packable(long n) { return n == 1 || n == 2 || n == 3 || n == 4 || n == 6 || n == 8; }

// What sets one document apart from the sound one, written as it is built.
struct variant {
    long shift = 0;                // added to every in-use offset the data give
    int first_off = 0;             // added to the object stream's /First
    int index_off = 0;             // added to the first number of the cross-reference stream's /Index
    bool page_one_unended = false; // page 1's content without its "endstream"
    bool page_one_keyword = false; // page 1's content shows the word "endstream" first, its /Length too long
    std::string catalog_extra;     // more catalog entries
    std::string page_two_contents = "7 0 R"; // what page 2's /Contents names
    long font = 3;                           // the number of the font the pages name
    std::map<long, std::string> plain, packed; // more objects, plain and (in the packed forms) in the object stream
};

struct written {
    raw_pdf f;
    long section = 0; // where the newest cross-reference section begins
    long size = 0;    // the /Size of its data
};

std::string entry_line(long at, char kind = 'n') { return entry(at, kind == 'f' ? 65535 : 0, kind); }

written write_document(xref_form form, const variant& v)
{
    const bool packs = form == xref_form::packed || form == xref_form::hybrid;
    std::map<long, std::string> objects = {
        {1, "<</Type /Catalog /Pages 2 0 R" + v.catalog_extra + ">>"},
        {2, "<</Type /Pages /Kids [4 0 R 6 0 R 8 0 R] /Count 3>>"},
        {3, helvetica},
        {4, page_object("5 0 R", v.font)},
        {5, v.page_one_keyword ? text_stream("Alpha words first", true, "BT /F1 18 Tf 20 250 Td (endstream) Tj ET ", 30)
                               : text_stream("Alpha words first", !v.page_one_unended)},
        {6, page_object(v.page_two_contents, v.font)},
        {7, text_stream("Bravo words second")},
        {8, page_object("9 0 R", v.font)},
        {9, text_stream("Charlie words third")},
    };
    objects.insert(v.plain.begin(), v.plain.end());
    std::vector<std::pair<long, std::string>> in_stream;
    written w{pdf_start("%PDF-1.5")};
    raw_pdf& f = w.f;
    for (const auto& [n, body] : objects)
        if (packs && packable(n))
            in_stream.emplace_back(n, body);
        else
            f.add(n, body);
    for (const auto& [n, body] : v.packed)
        if (packs)
            in_stream.emplace_back(n, body);
        else
            f.add(n, body);
    std::map<long, long> packed_at; // number -> its index in the object stream
    if (packs) {
        std::string stream = object_stream_object(in_stream);
        const std::size_t first = stream.find("/First ") + 7;
        const std::size_t digits = stream.find(' ', first);
        stream.replace(first, digits - first, std::to_string(std::stol(stream.substr(first, digits - first)) + v.first_off));
        f.add(packed_number, stream);
        for (std::size_t i = 0; i < in_stream.size(); ++i)
            packed_at[in_stream[i].first] = static_cast<long>(i);
    }
    long highest = packed_number;
    for (const auto& [n, at] : f.offset)
        highest = std::max(highest, n);
    for (const auto& [n, i] : packed_at)
        highest = std::max(highest, n);
    w.size = highest + 1;
    std::map<long, long> moved;
    std::vector<long> plain_numbers;
    for (const auto& [n, at] : f.offset) {
        moved[n] = at + v.shift;
        plain_numbers.push_back(n);
    }
    const std::string size = "/Size " + std::to_string(w.size) + " /Root 1 0 R";
    if (form == xref_form::table) {
        w.section = f.add_table(f.table_of(plain_numbers, moved), "<<" + size + ">>");
        return w;
    }
    if (form == xref_form::hybrid) {
        // The hidden stream lists what the object stream holds; the table the rest.
        std::vector<xref_row> rows;
        for (long n = 1; n < packed_number; ++n)
            rows.push_back(packed_at.count(n) ? xref_row{2, packed_number, packed_at[n]} : xref_row{0, 0, 0});
        const long at = static_cast<long>(f.bytes.size());
        f.add(xref_number, xref_stream_object(rows, "1 3 1", nullptr,
                                              "/Size " + std::to_string(w.size) + " /Index [1 " +
                                                  std::to_string(packed_number - 1) + "]"));
        w.section = f.add_table(f.table_of(plain_numbers, moved),
                                "<<" + size + " /XRefStm " + std::to_string(at) + ">>");
        return w;
    }
    const long at = static_cast<long>(f.bytes.size());
    std::vector<xref_row> rows = {{0, 0, 65535}};
    for (long n = 1; n < w.size; ++n) {
        if (n == xref_number)
            rows.push_back({1, at + v.shift, 0});
        else if (packed_at.count(n))
            rows.push_back({2, packed_number, packed_at[n]});
        else if (f.offset.count(n))
            rows.push_back({1, f.offset[n] + v.shift, 0});
        else
            rows.push_back({0, 0, 0});
    }
    const std::string index =
        v.index_off ? " /Index [" + std::to_string(v.index_off) + " " + std::to_string(w.size) + "]" : "";
    w.section = f.add_xref_stream(xref_number, xref_stream_object(rows, "1 3 1", nullptr, size + index));
    return w;
}

// An update that gives page 3 new words: a new content stream 12 and the
// page rewritten to show it, with an object 13 beside them. `subsection`
// is the count its section gives 12 and 13 (2 when it holds together);
// `prev` the /Prev it names (the older section when -1).
std::string update_page_three(xref_form form, long subsection, long prev = -1)
{
    written w = write_document(form, {});
    raw_pdf& f = w.f;
    const long older = w.section;
    f.add(8, page_object(12));
    f.add(12, text_stream("New words here"));
    f.add(13, "(more)");
    const std::string prev_text = " /Prev " + std::to_string(prev < 0 ? older : prev);
    const std::string size = "/Size " + std::to_string(std::max(w.size, 14L)) + " /Root 1 0 R";
    if (form == xref_form::table || form == xref_form::hybrid) {
        f.add_table("0 1\n" + entry_line(0, 'f') + "8 1\n" + entry_line(f.offset[8]) + "12 " +
                        std::to_string(subsection) + "\n" + entry_line(f.offset[12]) + entry_line(f.offset[13]),
                    "<<" + size + prev_text + ">>");
        return f.bytes;
    }
    const long at = static_cast<long>(f.bytes.size());
    f.add_xref_stream(14, xref_stream_object({{1, f.offset[8], 0}, {1, f.offset[12], 0}, {1, f.offset[13], 0}, {1, at, 0}},
                                             "1 3 1", nullptr,
                                             "/Size 15 /Root 1 0 R /Index [8 1 12 " + std::to_string(subsection) +
                                                 " 14 1]" + prev_text));
    return f.bytes;
}

// An update whose one subsection counts 2 entries and holds 1, a free entry
// for page 2's content: its other line lost, it is no guide to what is free.
std::string update_short_freeing(xref_form form)
{
    written w = write_document(form, {});
    w.f.add_table("0 1\n" + entry_line(0, 'f') + "7 2\n" + entry(0, 1, 'f'),
                  "<</Size " + std::to_string(w.size) + " /Root 1 0 R /Prev " + std::to_string(w.section) + ">>");
    return w.f.bytes;
}

// A sound update that frees page 2's content stream, in the form of the
// data before it: the page now names nothing, as PDF reads a freed object.
std::string update_freeing_page_two_content(xref_form form)
{
    written w = write_document(form, {});
    raw_pdf& f = w.f;
    const std::string prev = " /Prev " + std::to_string(w.section);
    if (form == xref_form::table || form == xref_form::hybrid) {
        f.add_table("0 1\n" + entry_line(0, 'f') + "7 1\n" + entry(0, 1, 'f'),
                    "<</Size " + std::to_string(w.size) + " /Root 1 0 R" + prev + ">>");
        return f.bytes;
    }
    const long at = static_cast<long>(f.bytes.size());
    const long number = w.size;
    f.add_xref_stream(number, xref_stream_object({{0, 0, 1}, {1, at, 0}}, "1 3 1", nullptr,
                                                 "/Size " + std::to_string(number + 1) + " /Root 1 0 R /Index [7 1 " +
                                                     std::to_string(number) + " 1]" + prev));
    return f.bytes;
}

// An update, itself a cross-reference stream, that moves page 3 into a new
// object stream and gives it new words; its /Prev `prev_off` bytes off.
std::string page_three_into_object_stream(xref_form form, long prev_off)
{
    written w = write_document(form, {});
    raw_pdf& f = w.f;
    f.add(12, text_stream("New words here"));
    f.add(14, object_stream_object({{8, page_object(12)}}));
    const long at = static_cast<long>(f.bytes.size());
    f.add_xref_stream(15, xref_stream_object({{2, 14, 0}, {1, f.offset[12], 0}, {1, f.offset[14], 0}, {1, at, 0}},
                                             "1 3 1", nullptr,
                                             "/Size 16 /Root 1 0 R /Index [8 1 12 1 14 2] /Prev " +
                                                 std::to_string(w.section + prev_off)));
    return f.bytes;
}

// A file attached to the document: a small PDF of its own, uncompressed, so
// its data hold "endstream" and lines "1 0 obj"; its /Length `length_off`
// bytes beyond its data, or (`length_packed`) held in the object stream.
std::string attached_file() { return pdf_builder::simple(1, 100, 100).build(); }

variant with_attachment(long length_off, bool length_packed)
{
    const std::string attached = attached_file();
    variant v;
    v.catalog_extra = " /Names <</EmbeddedFiles <</Names [(inner.pdf) 12 0 R]>>>>";
    v.plain[12] = "<</Type /Filespec /F (inner.pdf) /UF (inner.pdf) /EF <</F 13 0 R>>>>";
    const std::string length = std::to_string(static_cast<long>(attached.size()) + length_off);
    v.plain[13] = "<</Type /EmbeddedFile /Length " + (length_packed ? std::string("14 0 R") : length) +
                  ">>\nstream\n" + attached + "\nendstream";
    if (length_packed)
        v.packed[14] = length;
    return v;
}

// The file with the "endobj" of object `number` written over with blanks:
// every offset stays right, and the object ends where the next part of the file begins.
std::string without_endobj(std::string bytes, long number)
{
    const std::size_t at = bytes.find("endobj", bytes.find("\n" + std::to_string(number) + " 0 obj"));
    bytes.replace(at, 6, "      ");
    return bytes;
}

// The file with "startxref" pointing `off` bytes away from where it did.
std::string startxref_moved(std::string bytes, long off)
{
    const std::size_t at = bytes.rfind("startxref\n") + 10;
    const std::size_t end = bytes.find('\n', at);
    bytes.replace(at, end - at, std::to_string(std::stol(bytes.substr(at, end - at)) + off));
    return bytes;
}

// The entry line of the object at `offset` turned into no entry (a ";" for its blank).
std::string entry_damaged(std::string bytes, long offset)
{
    const std::string line = entry_line(offset);
    const std::size_t at = bytes.rfind(line.substr(0, 16));
    bytes[at + 10] = ';';
    return bytes;
}

} // namespace

std::vector<damaged_file> damaged_files(xref_form form)
{
    const bool table = form == xref_form::table || form == xref_form::hybrid;
    const bool packs = form == xref_form::packed || form == xref_form::hybrid;
    std::vector<damaged_file> files;
    auto add = [&](const std::string& what, std::string bytes, std::string twin = {}) {
        files.push_back({what, std::move(bytes), std::move(twin)});
    };
    auto add_attaching = [&](const std::string& what, std::string bytes) {
        files.push_back({what, std::move(bytes), {}, attached_file()});
    };
    auto plain = [&](const variant& v = {}) { return write_document(form, v).f.bytes; };

    for (const long shift : {1L, 7L, 20L}) {
        variant v;
        v.shift = shift;
        add("every offset " + std::to_string(shift) + " bytes into its object", plain(v));
    }
    {
        // Page 3 of the packed forms stands in the older object stream too.
        const std::string sound = update_page_three(form, 2);
        const std::string twin = packs ? sound : std::string{};
        add("an update's subsection counts more entries than it holds", update_page_three(form, 3), twin);
        add("an update's subsection holds more entries than it counts", update_page_three(form, 1), twin);
        add("an update's /Prev leads into a stream",
            update_page_three(form, 2, write_document(form, {}).f.offset.at(5)), twin);
        // The update's own section: where it will stand.
        const long own = std::stol(sound.substr(sound.rfind("startxref\n") + 10));
        add("an update's /Prev leads to itself", update_page_three(form, 2, own));
        add("an update's /Prev leads beyond the end", update_page_three(form, 2, 999999), twin);
    }
    add("an update moves page 3 into an object stream, its /Prev 3 bytes off", page_three_into_object_stream(form, 3));
    {
        std::string bytes = plain();
        bytes.erase(bytes.rfind("startxref"));
        add("no startxref", bytes);
    }
    add("no header line", plain().substr(plain().find('\n') + 1));
    add("startxref 5 bytes off", startxref_moved(plain(), 5));
    {
        variant v;
        v.page_one_unended = true;
        add("page 1's content without its endstream", plain(v));
        if (table) {
            const written w = write_document(form, v);
            add("page 1's content without its endstream, beside a damaged table line",
                entry_damaged(w.f.bytes, w.f.offset.at(form == xref_form::table ? 3 : 7)));
        }
    }
    add_attaching("an attached PDF whose /Length runs past its data", plain(with_attachment(40, false)));
    add_attaching("an attached PDF whose /Length runs past its data, startxref 5 bytes off",
                  startxref_moved(plain(with_attachment(40, false)), 5));
    {
        // Its data end at the last "endstream" before its "endobj", never the first.
        variant v;
        v.page_one_keyword = true;
        add("page 1's content showing the word endstream, its /Length too long, startxref 5 bytes off",
            startxref_moved(plain(v), 5));
    }
    if (packs)
        add_attaching("an attached PDF whose /Length is in the object stream, startxref 5 bytes off",
                      startxref_moved(plain(with_attachment(0, true)), 5));
    if (table) {
        add("an update's subsection counts 2 entries and holds 1, freeing page 2's content",
            update_short_freeing(form));
        const written w = write_document(form, {});
        const std::string& bytes = w.f.bytes;
        const std::size_t rows = bytes.find("\n", bytes.rfind("xref\n") + 5) + 1;
        add("the table cut in the middle of a line, nothing after it", bytes.substr(0, rows + 2 * 20 + 9));
        std::string without = bytes;
        const std::size_t trailer = without.rfind("trailer");
        without.erase(trailer, without.rfind("startxref") - trailer);
        add("the trailer removed", without);
    } else {
        variant v;
        v.index_off = 1;
        add("the stream's /Index starts one number too high", plain(v));
    }
    // A reference to what the file does not hold is null: the page is blank,
    // the missing item of an array is left out.
    add("an update frees page 2's content stream", update_freeing_page_two_content(form));
    {
        variant v;
        v.page_two_contents = "30 0 R";
        add("page 2's /Contents names an object with no entry", plain(v));
        v.page_two_contents = "[7 0 R 30 0 R]";
        add("page 2's content array names a missing object", plain(v));
    }
    // A value object without its "endobj" ends before the next part of the
    // file, never at the next object's "endobj" (the packed forms hold font 3 in their object stream).
    if (!packs)
        add("the font without its endobj, the next object's header after it", without_endobj(plain(), 3));
    {
        variant v;
        v.font = 12;
        v.plain[12] = helvetica;
        add("the font standing last without its endobj", without_endobj(plain(v), 12));
    }
    {
        // A reader may take a data byte for part of a lone CR's line end:
        // every output writes CR LF.
        std::string bytes = plain();
        for (std::size_t at = 0; (at = bytes.find(">>\nstream\n", at)) != std::string::npos; at += 10)
            bytes[at + 9] = '\r';
        add("every stream keyword followed by a lone CR", bytes);
    }
    if (packs) {
        // Named an object stream by the data: one, whatever its /Type says.
        std::string bytes = plain();
        bytes.replace(bytes.find("/Type /ObjStm"), 13, "/Type /Potato");
        add("the object stream's /Type is no /ObjStm", bytes);
    }
    if (packs) {
        variant v;
        v.first_off = 3;
        add("the object stream's /First 3 bytes off", plain(v));
    }
    return files;
}

} // namespace qvtest
