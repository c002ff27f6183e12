// Damaged and hostile inputs: the reader reports, refuses or goes on with
// empty values, and never reads outside the file or loops.
#include <gtest/gtest.h>

#include <map>

#include "pdf/filters.h"
#include "pdf/reader.h"
#include "pdf/toolkit.h"
#include "reader_fixtures.h"
#include "support/pdf_check.h"
#include "support/recording_dialogs.h"

using qvtest::entry;
using qvtest::xref_row;

namespace {

using qvtest::reading;

std::vector<std::string> damage_bases()
{
    qvtest::temp_dir dir;
    const std::string plain = dir.file("tree.pdf");
    const std::string packed = dir.file("packed.pdf");
    qvtest::tree_document().write(plain);
    qvtest::qpdf_convert(plain, packed, "--object-streams=generate");
    qvtest::pdf_builder update_base = qvtest::pdf_builder::simple(2);
    update_base.object(9, "(nine)");
    return {qvtest::read_file(plain), qvtest::read_file(packed),
            qvtest::append_update(update_base.build(), {{10, "(ten)"}}, {9})};
}

TEST(DamagedInput, EveryTruncationIsSurvived)
{
    for (const std::string& base : damage_bases()) {
        const std::size_t step = std::max<std::size_t>(1, base.size() / 150);
        for (std::size_t cut = 0; cut < base.size(); cut += step) {
            reading r;
            r.read_everything(base.substr(0, cut));
        }
    }
}

TEST(DamagedInput, ChangedBytesAreSurvived)
{
    unsigned seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    const char replacements[] = {'0', '9', ' ', '\n', '<', '>', '[', ']', '/', 'R', '\0', '\xFF'};
    for (const std::string& base : damage_bases()) {
        for (int round = 0; round < 150; ++round) {
            std::string bytes = base;
            for (int k = 0; k < 3; ++k)
                bytes[next() % bytes.size()] = replacements[next() % sizeof replacements];
            reading r;
            r.read_everything(bytes);
        }
    }
}

// A startxref that leads to no table, or none at all, has the index rebuilt from the objects;
// where they hold no catalog either, the file is refused as before: as no PDF
// when the start is no number or lies outside the file.
TEST(DamagedInput, BadStartxref)
{
    const std::string body = qvtest::pdf_builder::simple(1).build();
    const std::string head = body.substr(0, body.rfind("startxref"));
    const std::string no_catalog = "%PDF-1.4\n1 0 obj\n<</Type /Pages /Kids [] /Count 0>>\nendobj\n";
    const struct {
        std::string bytes;
        std::string message; // "" when the file is read
    } cases[] = {
        {head, ""},                                             // no startxref at all: rebuilt
        {head + "startxref", ""},                               // nothing after it
        {head + "startxref\n999999999\n%%EOF", ""},             // past the end
        {head + "startxref\n99999999999999999999999\n%%EOF", ""}, // past any end
        {head + "startxref\nabc\n%%EOF", ""},
        {head + "startxref\n20\n%%EOF", ""}, // into an object
        {no_catalog + "startxref\n999999999\n%%EOF", "Not a valid PDF."},
        {no_catalog + "startxref\nabc\n%%EOF", "Not a valid PDF."},
        {no_catalog + "startxref\n20\n%%EOF", "Not a standard PDF file."},
    };
    for (const auto& c : cases) {
        reading r;
        EXPECT_EQ(r.analyze(c.bytes), c.message.empty()) << c.bytes.substr(c.bytes.rfind('\n', c.bytes.size() - 7));
        if (c.message.empty()) {
            EXPECT_EQ(r.reader.state.pages, std::vector<std::string>{"3 0 R"});
            EXPECT_TRUE(r.dialogs.messages.empty());
        } else {
            EXPECT_EQ(r.dialogs.messages, std::vector<std::string>{c.message});
        }
    }
}

TEST(DamagedInput, PrevChainsThatLoopAreReadOnce)
{
    // A section that names itself, and two sections that name each other.
    qvtest::raw_pdf f = qvtest::pdf_start("%PDF-1.4");
    f.add(1, "<</Type /Catalog /Pages 2 0 R>>").add(2, "<</Type /Pages /Kids [3 0 R] /Count 1>>");
    f.add(3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 10 10]>>");
    const long self = static_cast<long>(f.bytes.size());
    std::string looped = f.bytes + "xref\n0 4\n" + entry(0, 65535, 'f') + entry(f.offset[1], 0, 'n') +
                         entry(f.offset[2], 0, 'n') + entry(f.offset[3], 0, 'n') + "trailer\n<</Size 4 /Root 1 0 R /Prev " +
                         std::to_string(self) + ">>\nstartxref\n" + std::to_string(self) + "\n%%EOF\n";
    reading r;
    EXPECT_TRUE(r.analyze(looped));
    EXPECT_EQ(r.reader.state.pages, std::vector<std::string>{"3 0 R"});

    const long first = self;
    const std::string first_section = "xref\n0 3\n" + entry(0, 65535, 'f') + entry(f.offset[1], 0, 'n') +
                                      entry(f.offset[2], 0, 'n') + "trailer\n<</Size 4 /Root 1 0 R /Prev 0000000000>>\n";
    const long second = first + static_cast<long>(first_section.size());
    std::string pair = f.bytes + first_section;
    pair.replace(pair.rfind("0000000000>>"), 10, qvtest::entry(second, 0, 'n').substr(0, 10));
    pair += "xref\n3 1\n" + entry(f.offset[3], 0, 'n') + "trailer\n<</Size 4 /Root 1 0 R /Prev " +
            std::to_string(first) + ">>\nstartxref\n" + std::to_string(second) + "\n%%EOF\n";
    qvtest::keep_for_fuzzing("prev_loop.pdf", pair);
    reading p;
    EXPECT_TRUE(p.analyze(pair));
    EXPECT_EQ(p.reader.state.object_nos, (std::vector<long>{3, 0, 1, 2}));
    EXPECT_EQ(p.reader.state.pages, std::vector<std::string>{"3 0 R"});
    EXPECT_TRUE(p.dialogs.messages.empty());

    // A cross-reference stream whose /Prev names itself.
    qvtest::raw_pdf s = qvtest::pdf_start();
    s.add(1, "(one)");
    const long at = static_cast<long>(s.bytes.size());
    s.add_xref_stream(2, qvtest::xref_stream_object({{0, 0, 65535}, {1, s.offset[1], 0}}, "1 2 1", true,
                                                    "/Size 3 /Prev " + std::to_string(at)));
    reading x;
    x.reader.state.mb = s.bytes;
    x.reader.state.xref_start = at;
    EXPECT_TRUE(x.reader.get_xref_stream());
    EXPECT_EQ(x.reader.state.object_nos, (std::vector<long>{0, 1}));
}

TEST(DamagedInput, HostileCrossReferenceStreamsAndObjectStreams)
{
    const std::string header_past_end = qv::flate_encode("12 0 13 99999 14 5 <</A 1>>");
    const std::string packed_bad = "<</Type /ObjStm /N 1000000000 /First 999 /Length 99999999999>>\nstream\n" +
                                   header_past_end + "\nendstream";
    // A stream whose /W or /Index does not fit its rows is not followed:
    // the rebuild finds no catalog in these files, which are refused.
    const struct {
        std::string what;
        std::vector<xref_row> rows;
        std::string w;
        std::string extra;
        bool readable;
    } cases[] = {
        {"huge W", {{1, 10, 0}}, "1 2 1", "/Size 2", false},
        {"no W at all", {{1, 10, 0}}, "0 0 0", "/Size 2", false},
        {"Index with a huge count", {{1, 10, 0}, {1, 20, 0}}, "1 2 1", "/Size 2 /Index [0 4000000000]", false},
        {"Index pair without a count", {{1, 10, 0}}, "1 2 1", "/Size 2 /Index [5]", false},
        {"Index at the largest numbers", {{1, 10, 0}, {1, 20, 0}}, "1 2 1",
         "/Size 2 /Index [9223372036854775807 2 -9223372036854775807 2]", true},
        {"offsets beyond 2^31", {{1, 0x7FFFFFFFFFFFFFFF, 0}, {2, 0x7FFFFFFF, 0}}, "1 8 1", "/Size 2", true},
        {"kind 7", {{7, 1, 0}}, "1 2 1", "/Size 2", true},
        {"a huge /Length", {{1, 10, 0}}, "1 2 1", "/Size 2 /Length 99999999999999", true},
    };
    for (const auto& c : cases) {
        qvtest::raw_pdf f = qvtest::pdf_start();
        f.add(4, packed_bad);
        std::vector<xref_row> rows = c.rows;
        rows.push_back({2, 4, 0});
        rows.push_back({1, f.offset[4], 0});
        std::string object = qvtest::xref_stream_object(rows, c.w, false, c.extra);
        if (c.what == "huge W")
            object.replace(object.find("/W [1 2 1]"), 10, "/W [1 99999999999 1]");
        const long at = f.add_xref_stream(5, object);
        reading r;
        r.reader.state.mb = f.bytes;
        r.reader.state.xref_start = at;
        EXPECT_EQ(r.reader.get_xref_stream(), c.readable) << c.what;
        r.reader.state.object_length.assign(r.reader.state.object_nos.size(), 0);
        for (long n = 0; n < 20; ++n)
            r.reader.get_object(n);
        r.reader.get_object(0x7FFFFFFF);
    }
}

// A file whose one object stream (object 11) holds objects 12, 13 and 14 in
// `text`, their numbers and offsets making its first `first` bytes.
std::string three_packed_objects(const std::string& text, int first, long& xref_start)
{
    qvtest::raw_pdf f = qvtest::pdf_start();
    const std::string data = qv::flate_encode(text);
    f.add(11, "<</Type /ObjStm /N 3 /First " + std::to_string(first) + " /Filter /FlateDecode /Length " +
                  std::to_string(data.size()) + ">>\nstream\n" + data + "\nendstream");
    xref_start = f.add_xref_stream(
        15, qvtest::xref_stream_object({{1, f.offset[11], 0}, {2, 11, 0}, {2, 11, 1}, {2, 11, 2}}, "1 2 1", false,
                                       "/Size 16 /Index [11 4]"));
    return f.bytes;
}

TEST(DamagedInput, ObjectStreamWithOffsetsPastItsEnd)
{
    reading r;
    r.reader.state.mb = three_packed_objects("12 0 13 99999 14 5 <</A 1>>", 19, r.reader.state.xref_start);
    ASSERT_TRUE(r.reader.get_xref_stream());
    // Bodies are clamped to the data: 12 runs to the end, 13 (from past the end)
    // is empty, 14 (from inside 12) is the one value it starts with.
    EXPECT_EQ(r.reader.get_object(12), "12 0 obj\r<</A 1>>\rendobj");
    EXPECT_EQ(r.reader.get_object(13), "13 0 obj\r\rendobj");
    EXPECT_EQ(r.reader.get_object(14), "14 0 obj\r1\rendobj");
}

// A damaged stream whose data run on after an object (the rest of another
// object): the object is its one value, so a copy of it stays readable; a
// value that never closes is kept as it stands.
TEST(DamagedInput, ObjectStreamWithBytesAfterAnObject)
{
    reading r;
    r.reader.state.mb = three_packed_objects("12 0 13 15 14 34 <</A 1 /B 2>>  <</Type /Page>>\n<</<</C [1 2", 17,
                                             r.reader.state.xref_start);
    ASSERT_TRUE(r.reader.get_xref_stream());
    EXPECT_EQ(r.reader.get_object(12), "12 0 obj\r<</A 1 /B 2>>  \rendobj");
    EXPECT_EQ(r.reader.get_object(13), "13 0 obj\r<</Type /Page>>\rendobj");
    EXPECT_EQ(r.reader.get_object(14), "14 0 obj\r<</C [1 2\rendobj");
}

// An update that writes the pages plain, and a copy of the old object stream
// after them: no entry in effect names that stream any more, so its damage
// (bytes after its object) is no reason to rebuild the index, and the pages
// are the update's, as qpdf and MuPDF read them.
TEST(DamagedInput, AnObjectStreamOnlyOlderEntriesNameIsNotJudged)
{
    const std::string old_page = "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] /Resources <<>>>> 7";
    const std::string stream = qvtest::object_stream_object({{3, old_page}});
    qvtest::raw_pdf f = qvtest::pdf_start("%PDF-1.5");
    f.add(1, "<</Type /Catalog /Pages 2 0 R>>");
    f.add(2, "<</Type /Pages /Kids [3 0 R] /Count 1>>");
    f.add(5, stream);
    const long xref = f.add_xref_stream(
        6, qvtest::xref_stream_object({{0, 0, 65535}, {1, f.offset[1], 0}, {1, f.offset[2], 0}, {2, 5, 0}, {0, 0, 0},
                                       {1, f.offset[5], 0}, {1, static_cast<long>(f.bytes.size()), 0}},
                                      "1 4 2", false, "/Size 7 /Root 1 0 R"));
    f.add(3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Resources <<>>>>");
    f.add(5, stream);
    f.add_table(f.table_of({3, 5}), "<</Size 7 /Root 1 0 R /Prev " + std::to_string(xref) + ">>");

    reading r;
    ASSERT_TRUE(r.analyze(f.bytes));
    EXPECT_TRUE(r.dialogs.messages.empty());
    EXPECT_NE(r.reader.get_object(3).find("/MediaBox [0 0 300 400]"), std::string::npos);
    qvtest::temp_dir dir;
    const std::string path = dir.file("updated.pdf");
    qvtest::write_file(path, f.bytes);
    EXPECT_NE(qvtest::run_reading("qpdf --show-object=3", path).output.find("/MediaBox [ 0 0 300 400 ]"), std::string::npos);
}

TEST(DamagedInput, ClassicTablesThatLieAboutTheirSize)
{
    qvtest::raw_pdf f = qvtest::pdf_start("%PDF-1.4");
    f.add(1, "(one)");
    // A count far beyond the lines, offsets beyond the file, an object cut off before "endobj".
    const long at = f.add_table("9223372036854775807 2\n" + entry(f.offset[1], 0, 'n') + entry(f.offset[1], 0, 'n') +
                                    "0 2000000000\n" + entry(0, 65535, 'f') + entry(f.offset[1], 0, 'n') +
                                    entry(99999999, 0, 'n') + entry(static_cast<long>(f.bytes.size()) + 5, 0, 'n'),
                                "<</Size 4>>");
    std::string bytes = f.bytes + "4 0 obj (never ends";
    reading r;
    r.reader.state.mb = bytes;
    r.reader.state.xref_start = at;
    ASSERT_TRUE(r.reader.get_xref_stream());
    // Objects 2147483647 and 2147483648 lead to the header of object 1: the
    // table is not believed, and the index is what the file holds.
    EXPECT_EQ(r.reader.state.object_nos, (std::vector<long>{0, 1, 4}));
    EXPECT_EQ(r.reader.state.last_obj, 4);
    EXPECT_EQ(qv::object_body(r.reader.get_object(1)), "(one)");
    EXPECT_TRUE(r.reader.get_object(2).empty());
    EXPECT_TRUE(r.reader.get_object(4).empty());
    EXPECT_EQ(r.dialogs.messages, (std::vector<std::string>{"2 Object not found", "4 Object not found"}));

    // A table without "trailer", and one whose trailer never opens.
    for (const std::string& tail : {"xref\n0 1\n" + entry(0, 65535, 'f'), "xref\n0 1\n" + entry(0, 65535, 'f') + "trailer\n"}) {
        reading t;
        t.reader.state.mb = f.bytes + tail;
        t.reader.state.xref_start = static_cast<long>(f.bytes.size());
        EXPECT_FALSE(t.reader.get_xref_stream());
        EXPECT_EQ(t.dialogs.messages, std::vector<std::string>{"Not a standard PDF file."});
    }
}

// A classic table with a line that is neither a subsection header nor an
// entry is read as qpdf reads it: every object from the last header of its
// number in the file but what a newer table freed, and, when the damaged
// table is the newest, the trailer MuPDF's repair takes.
TEST(DamagedInput, ADamagedTableIsReadAsQpdfRebuildsIt)
{
    struct damage {
        const char* what;
        bool newest;              // which table holds the damaged line
        std::string entry_line;   // what stands for the entry of object 6 (newest) or 2 (oldest)
    };
    const damage damages[] = {
        {"a word for an entry of the newest table", true, "garbage\n"},
        {"a ';' for an entry's blank in the newest table", true, "@;00000 n \n"},
        {"an entry without its kind in the oldest table", false, "@ 00000   \n"},
    };
    for (const damage& d : damages) {
        SCOPED_TRACE(d.what);
        qvtest::raw_pdf f = qvtest::pdf_start("%PDF-1.4");
        f.add(1, "<</Type /Catalog /Pages 2 0 R>>");
        f.add(2, "<</Type /Pages /Kids [3 0 R] /Count 1>>");
        f.add(3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 300]>>");
        f.add(4, "(four)");
        f.add(5, "(five)");
        auto line = [&](long number) {
            const std::string digits = std::to_string(f.offset.at(number));
            return std::string(10 - digits.size(), '0') + digits + " 00000 n \n";
        };
        auto damaged = [&](long number) {
            std::string text = d.entry_line;
            const std::size_t at = text.find('@');
            return at == std::string::npos ? text : text.replace(at, 1, line(number).substr(0, 10));
        };
        std::string oldest = f.table_of({1, 2, 3, 4, 5});
        if (!d.newest)
            oldest.replace(oldest.find(line(2)), line(2).size(), damaged(2));
        const long first = f.add_table(oldest, "<</Size 6 /Root 1 0 R /Info 5 0 R>>");
        // The update rewrites 5, adds 6 and a second catalog 7, and frees 4.
        f.add(5, "(five again)");
        f.add(6, "(six)");
        f.add(7, "<</Type /Catalog /Pages 2 0 R /PageMode /UseOutlines>>");
        const long newest = f.add_table("4 4\n" + entry(0, 1, 'f') + line(5) + (d.newest ? damaged(6) : line(6)) + line(7),
                                        "<</Size 8 /Root 7 0 R /Info 6 0 R /Prev " + std::to_string(first) + ">>");
        qvtest::temp_dir dir;
        const std::string path = dir.file("damaged.pdf");
        qvtest::write_file(path, f.bytes);
        const auto check = qvtest::qpdf_check(path);
        ASSERT_NE(check.output.find("reconstruct cross-reference table"), std::string::npos) << check.output;

        reading r;
        ASSERT_TRUE(r.index(f.bytes, newest));
        auto qpdf_shows = [&](const std::string& what) {
            return qv::trim_white(qvtest::run_command("qpdf --no-warn --show-object=" + what + " " + qvtest::shell_quote(path) +
                                                " 2>/dev/null").output);
        };
        // The trailer is the one MuPDF's repair takes: the newest whose /Root is a catalog.
        const std::string shown = qvtest::run_command("mutool show " + qvtest::shell_quote(path) + " trailer").output;
        const std::string trailer = shown.substr(std::min(shown.size(), shown.find("<<")));
        for (const char* key : {"Root", "Info"})
            EXPECT_EQ(qv::clean_spaces(qv::dict_value(r.reader.state.trailer_object, key)),
                      qv::clean_spaces(qv::dict_value(trailer, key)))
                << key << "\n" << trailer;
        // An object the reader does not find is qpdf's null.
        for (const long n : {4, 5, 6}) {
            const std::string body = qv::trim_white(qv::object_body(r.reader.get_object(n)));
            EXPECT_EQ(body.empty() ? "null" : body, qpdf_shows(std::to_string(n))) << n;
        }
        EXPECT_EQ(qv::dict_value(r.reader.get_object(7), "PageMode"), "/UseOutlines");
    }
}

// Where a rebuilt index finds a number under two generations, a reference
// reaches the generation it asks for, and the number alone (what a copy
// writes) gives the one the document names; where it names neither, the
// last header in the file, as MuPDF's repair takes it.
TEST(DamagedInput, ARebuiltIndexKeepsEachGenerationApart)
{
    const struct {
        const char* what;
        std::vector<int> order; // the generations of object 8, in file order
        const char* named;      // what the catalog names
        const char* taken;      // object 8's body for its number alone
    } cases[] = {
        {"the later header named", {1, 0}, "8 0 R", "(zero)"},
        {"the earlier header named", {1, 0}, "8 1 R", "(one)"},
        {"the earlier header named, generation 0 first", {0, 1}, "8 0 R", "(zero)"},
        {"neither named", {1, 0}, "null", "(zero)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qvtest::raw_pdf f = qvtest::pdf_start("%PDF-1.4");
        f.add(1, std::string("<</Type /Catalog /Pages 2 0 R /Extra ") + c.named + ">>");
        f.add(2, "<</Type /Pages /Kids [3 0 R] /Count 1>>");
        f.add(3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 10 10]>>");
        std::map<int, long> at;
        for (const int g : c.order) {
            at[g] = static_cast<long>(f.bytes.size());
            f.bytes += "8 " + std::to_string(g) + " obj\n" + (g == 0 ? "(zero)" : "(one)") + "\nendobj\n";
        }
        // The table lists object 8 as generation 1, in a line that is no entry.
        std::string table = f.table_of({1, 2, 3}) + "8 1\n" + entry(at[1], 1, 'n');
        table[table.size() - 10] = ';';
        f.add_table(table, "<</Size 9 /Root 1 0 R>>");
        reading r;
        ASSERT_TRUE(r.analyze(f.bytes));
        EXPECT_EQ(r.reader.resolved("8 0 R"), "(zero)");
        EXPECT_EQ(r.reader.resolved("8 1 R"), "(one)");
        EXPECT_EQ(qv::object_body(r.reader.get_object(8)), c.taken);
        EXPECT_TRUE(r.dialogs.messages.empty());
    }
}

TEST(DamagedInput, PageTreeThatNamesItself)
{
    qvtest::pdf_builder b;
    b.object(1, "<</Type /Catalog /Pages 2 0 R>>");
    b.object(2, "<</Type /Pages /Kids [2 0 R] /Count 1>>");
    reading r;
    EXPECT_FALSE(r.analyze(b.build()));
    EXPECT_TRUE(r.reader.state.pages.empty());
    EXPECT_EQ(r.dialogs.messages, std::vector<std::string>{": 1 pages of the page tree cannot be read."});
}

// Counts how often each object is fetched.
class counting_reader : public qv::pdf_reader {
public:
    std::map<long, long> fetched;
    std::string get_object(long n) override
    {
        ++fetched[n];
        return qv::pdf_reader::get_object(n);
    }
};

// An object that many pages name, or a page that the tree lists many times,
// is read a fixed number of times, not once per mention: with a large object
// that would be time quadratic in the size of the file.
TEST(DamagedInput, ObjectsNamedManyTimesAreReadOnce)
{
    const int mentions = 500;
    std::string repeated_page;
    std::string repeated_stream;
    for (int i = 0; i < mentions; ++i) {
        repeated_page += "3 0 R ";
        repeated_stream += "5 0 R ";
    }
    const std::string big(4096, ' ');
    qvtest::pdf_builder b;
    b.object(1, "<</Type /Catalog /Pages 2 0 R>>");
    b.object(2, "<</Type /Pages /Kids [" + repeated_page + "4 0 R 6 0 R] /Count 502>>");
    b.object(3, "<</Type /Page /Parent 2 0 R /MediaBox 7 0 R /Resources 8 0 R /Contents 5 0 R>>" + big);
    b.object(4, "<</Type /Page /Parent 2 0 R /MediaBox 7 0 R /Resources 8 0 R /Contents [" + repeated_stream + "]>>");
    b.object(6, "<</Type /Page /Parent 2 0 R /MediaBox 7 0 R /Resources 8 0 R /Contents 5 0 R>>");
    b.object(5, "<</Length 4>>stream\nq Q\n\nendstream");
    b.object(7, "[0 0 612 792]");
    b.object(8, "<</ProcSet [/PDF]>>" + big);
    {
        qvtest::recording_dialogs dialogs;
        counting_reader reader;
        reader.state.mb = b.build();
        ASSERT_TRUE(reader.analyze());
        EXPECT_EQ(reader.state.pages.size(), 502u);
        EXPECT_EQ(reader.state.page_dim.front(), "0 0 612 792");
        EXPECT_EQ(reader.state.cstream.size(), 501u + mentions);
        for (const auto& [number, times] : reader.fetched)
            EXPECT_LE(times, 8) << "object " << number; // a few reads per page, not one per mention
        EXPECT_EQ(reader.get_resource(reader.get_object(6)), "/Resources<</ProcSet [/PDF]>>");
        EXPECT_TRUE(dialogs.messages.empty());
    }
}

TEST(LargeDocument, ThousandsOfPagesWithAndWithoutObjectStreams)
{
    qvtest::temp_dir dir;
    const std::string plain = dir.file("large.pdf");
    const std::string packed = dir.file("large_packed.pdf");
    qvtest::pdf_builder::simple(4000, 595, 842).write(plain);
    ASSERT_TRUE(qvtest::qpdf_convert(plain, packed, "--object-streams=generate"));
    for (const std::string& path : {plain, packed}) {
        reading r;
        ASSERT_TRUE(r.analyze(qvtest::read_file(path))) << path;
        EXPECT_EQ(r.reader.state.pages.size(), 4000u);
        EXPECT_EQ(r.reader.state.page_dim.back(), "0 0 595 842");
        EXPECT_EQ(r.reader.state.cstream.size(), 4000u);
        EXPECT_FALSE(r.reader.state.diff_size);
        EXPECT_TRUE(r.dialogs.messages.empty());
    }
}


// A value object without its "endobj" ends before the next part of the file,
// whichever comes first; the copy writes its value and an "endobj" of its own,
// never the next object's text. A stream whose keyword is followed by a lone
// CR is written with CR LF.
struct object_end_case {
    const char* what;
    std::string object;  // object 4's text after its header, as the file holds it
    std::string follows; // what stands after it
    std::string read;    // what the reader gives for object 4 after its header ("" for nothing)
    std::string copied;  // what a copy writes of it after its header ("" byte for byte)
};
void PrintTo(const object_end_case& c, std::ostream* out) { *out << c.what; }

class ObjectEnds : public testing::TestWithParam<object_end_case> {};

TEST_P(ObjectEnds, ByTheLexersOneRule)
{
    const object_end_case& c = GetParam();
    qvtest::raw_pdf f = qvtest::pdf_start();
    f.add(1, "<</Type /Catalog /Pages 2 0 R>>");
    f.add(2, "<</Type /Pages /Kids [3 0 R] /Count 1>>");
    f.add(3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] /Resources <</Font <</F1 4 0 R>>>>>>");
    f.offset[4] = static_cast<long>(f.bytes.size());
    f.bytes += "4 0 obj\n" + c.object + c.follows;
    if (c.follows.find("5 0 obj") != std::string::npos)
        f.offset[5] = static_cast<long>(f.bytes.find("5 0 obj", static_cast<std::size_t>(f.offset[4])));
    std::vector<long> numbers;
    for (const auto& [n, at] : f.offset)
        numbers.push_back(n);
    f.add_table(f.table_of(numbers), "<</Size " + std::to_string(numbers.back() + 1) + " /Root 1 0 R>>");
    reading r;
    ASSERT_TRUE(r.analyze(f.bytes)) << testing::PrintToString(r.dialogs.messages);
    const std::string text = r.reader.object_text(4, false);
    ASSERT_EQ(text.substr(0, std::min<std::size_t>(text.size(), 8)), c.read.empty() ? "" : "4 0 obj\n");
    EXPECT_EQ(text.substr(std::min<std::size_t>(text.size(), 8)), c.read);
    const auto mend = r.reader.stream_length_mend(text);
    if (c.copied.empty()) {
        EXPECT_FALSE(mend) << mend->head;
        return;
    }
    ASSERT_TRUE(mend);
    EXPECT_EQ(mend->head.substr(8) + text.substr(mend->data, mend->size) + std::string(mend->tail), c.copied);
}

const std::string font = "<</Type /Font /Subtype /Type1 /BaseFont /Helvetica>>";

const object_end_case object_end_cases[] = {
    {"a whole object", font, "\nendobj\n", font + "\nendobj", ""},
    {"no endobj, the next object's header after it", font, "\n5 0 obj\n(five)\nendobj\n", font, font + "\rendobj"},
    {"no endobj, standing last before xref", font, "\n", font, font + "\rendobj"},
    {"no endobj, a stray word before the next header", font, " efd\xdbobj\n5 0 obj\n(five)\nendobj\n",
     font + " efd\xdbobj", font + "\rendobj"},
    {"a stray word before its endobj", font, " stray\nendobj\n", font + " stray\nendobj", font + "\rendobj"},
    // The brackets do not end a value that the next part of the file stands inside.
    {"an array with the next object's header inside its brackets", "[1 2", "\n5 0 obj\n(five)]\nendobj\n", "[1 2\n",
     "null\rendobj"},
    {"a dictionary with trailer inside its brackets", "<</A 1", "\ntrailer\n<</Size 9>>\n>>\nendobj\n", "<</A 1\n",
     "null\rendobj"},
    {"a stream whose keyword is followed by a lone CR", "<</Length 3>>\rstream\rq Q\rendstream", "\rendobj\r",
     "<</Length 3>>\rstream\rq Q\rendstream\rendobj", "<</Length 3>>\rstream\r\nq Q\rendstream\rendobj"},
};

INSTANTIATE_TEST_SUITE_P(Table, ObjectEnds, testing::ValuesIn(object_end_cases),
                         [](const auto& info) { return std::to_string(info.index); });

} // namespace
