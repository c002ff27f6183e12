// Cross-reference data and object lookup: classic tables, incremental
// updates, cross-reference streams, object streams and hybrid files.
#include <gtest/gtest.h>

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

// A one-page document whose objects 1 to 4 are in place; the table is left to the test.
qvtest::raw_pdf four_objects()
{
    // raw_pdf remembers where each added object starts, and the tables are written from f.offset.
    // Adding a number again moves its offset to the new copy, so a table for the older copy must
    // be made before that.
    qvtest::raw_pdf f = qvtest::pdf_start("%PDF-1.4");
    f.add(1, "<</Type /Catalog /Pages 2 0 R>>");
    f.add(2, "<</Type /Pages /Kids [3 0 R] /Count 1>>");
    f.add(3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 100 200]>>");
    f.add(4, "(four)");
    return f;
}

TEST(ClassicTable, SingleSectionWithTheFreeHeadOfTheList)
{
    qvtest::raw_pdf f = four_objects();
    // The header announces six entries from number 0, so the four objects fall on 1 to 4 and the
    // last entry on 5.
    std::string table = "0 6\n" + entry(0, 65535, 'f');
    for (long n = 1; n <= 4; ++n)
        table += entry(f.offset[n], 0, 'n');
    table += entry(0, 1, 'f'); // object 5: free, not listed, but counted
    f.add_table(table, "<</Size 6 /Root 1 0 R>>");
    qvtest::keep_for_fuzzing("classic_single.pdf", f.bytes);

    reading r;
    ASSERT_TRUE(r.analyze(f.bytes));
    const auto& s = r.reader.state;
    // The free head keeps its place at the front, so position and object number are the same here;
    // the checks on positions 0 and 3 rely on that.
    EXPECT_EQ(s.object_nos, (std::vector<long>{0, 1, 2, 3, 4}));
    EXPECT_EQ(s.object_loc[0], 0);
    EXPECT_EQ(s.object_free[0], 'f');
    EXPECT_EQ(s.object_loc[3], f.offset[3]);
    EXPECT_EQ(s.last_obj, 5 + 1); // 5 from the table, one more for the page
    EXPECT_EQ(s.trailer_object, "<</Size 6 /Root 1 0 R>>");
    EXPECT_EQ(s.pages, std::vector<std::string>{"3 0 R"});
    EXPECT_TRUE(r.dialogs.messages.empty());
}

TEST(ClassicTable, ZeroStartRuleOnlyInTheOldestSection)
{
    // The oldest section: header "1 5" although its first entry is the free head of the list.
    qvtest::raw_pdf f = four_objects();
    // Taken at its word the header would number the free head 1 and object 1 as 2. An entry with
    // generation 65535 marked free belongs to number 0, so the oldest section is counted from 0
    // instead.
    std::string table = "1 5\n" + entry(0, 65535, 'f');
    for (long n = 1; n <= 4; ++n)
        table += entry(f.offset[n], 0, 'n');
    const long oldest = f.add_table(table, "<</Size 5 /Root 1 0 R>>");
    reading r;
    ASSERT_TRUE(r.index(f.bytes, oldest));
    EXPECT_EQ(r.reader.state.object_nos, (std::vector<long>{0, 1, 2, 3, 4}));

    // The same header in an update keeps the numbers 1 to 5: number 1 is freed
    // there, and the free entry hides the older catalog. The trailer's /Root
    // then leads nowhere, so the index is rebuilt: 1 stays free.
    f.add(2, "(new two)").add(3, "(new three)").add(4, "(new four)").add(5, "(five)");
    // Here the first entry does stand for number 1. /Prev in the trailer makes this section an
    // update, where the numbers are taken as the header gives them.
    std::string update = "1 5\n" + entry(0, 65535, 'f');
    for (long n = 2; n <= 5; ++n)
        update += entry(f.offset[n], 0, 'n');
    const long newest = f.add_table(update, "<</Size 6 /Root 1 0 R /Prev " + std::to_string(oldest) + ">>");
    // The same reader takes the longer file, so the index of the first call must not stay behind.
    ASSERT_TRUE(r.index(f.bytes, newest));
    const auto& s = r.reader.state;
    // Each number stands once, in rising order, unlike the list a chain of sections gives, where
    // numbers already known leave zeros.
    EXPECT_EQ(s.object_nos, (std::vector<long>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(s.object_free[static_cast<std::size_t>(s.position_of(1))], 'f');
    EXPECT_EQ(r.reader.get_object(5), "5 0 obj\n(five)\nendobj");
    EXPECT_EQ(qv::object_body(r.reader.get_object(2)), "(new two)");
    // The index alone was read, so no numbers for pages are set aside and the highest object stays
    // the last.
    EXPECT_EQ(s.last_obj, 5);
    EXPECT_TRUE(r.reader.get_object(1).empty());
    // Object 1 is in the list with its free mark, so the lookup reports it as free rather than not
    // found.
    EXPECT_EQ(r.dialogs.messages, std::vector<std::string>{"Object 1. This object is free."});
}

TEST(ClassicTable, SeveralSubsectionsAndAnyLineEnd)
{
    qvtest::raw_pdf f = qvtest::pdf_start();
    f.add(3, "(three)").add(5, "(five)").add(6, "(six)");
    // An entry is 18 characters plus its line end, so a lone \n or \r makes 19 bytes and the
    // others 20. Stepping through the table by a fixed width would lose its place.
    for (const std::string eol : {"\n", "\r", "\r\n", " \r", " \n"}) {
        // The table is appended to a fresh copy, as the objects are the same for each line end.
        std::string bytes = f.bytes;
        // The table starts where the objects end; this offset serves both startxref and the call
        // that reads the index.
        const long at = static_cast<long>(bytes.size());
        // Offsets one byte early land on the line end before the header: the text still starts with it.
        bytes += "xref" + eol + "0 1" + eol + entry(0, 65535, 'f', eol) + "3 1" + eol +
                 entry(f.offset[3] - 1, 0, 'n', eol) + "5 2" + eol + entry(f.offset[5], 0, 'n', eol) +
                 entry(f.offset[6], 0, 'n', eol) + "trailer" + eol + "<</Size 7>>" + eol + "startxref" + eol +
                 std::to_string(at) + eol + "%%EOF";
        reading r;
        ASSERT_TRUE(r.index(bytes, at));
        const auto& s = r.reader.state;
        EXPECT_EQ(s.object_nos, (std::vector<long>{0, 3, 5, 6}));
        EXPECT_EQ(r.reader.get_object(3), "3 0 obj\n(three)\nendobj");
        EXPECT_EQ(r.reader.get_object(6), "6 0 obj\n(six)\nendobj");
        // The highest number listed is 6, one less than /Size, although 1, 2 and 4 do not occur.
        EXPECT_EQ(s.last_obj, 6);
    }
}

TEST(ObjectLookup, CachesEndsAndReportsMissingAndFreeObjects)
{
    qvtest::raw_pdf f = four_objects();
    std::string table = "0 5\n" + entry(0, 65535, 'f');
    for (long n = 1; n <= 4; ++n)
        table += entry(f.offset[n], 0, 'n');
    const long at = f.add_table(table, "<</Size 5 /Root 1 0 R>>");
    reading r;
    ASSERT_TRUE(r.index(f.bytes, at));
    auto& s = r.reader.state;
    // The first lookup has to find where the object ends and stores its length at the object's
    // position in the index; the second can use that length and must give the same text.
    const std::string first = r.reader.get_object(4);
    EXPECT_EQ(first, "4 0 obj\n(four)\nendobj");
    EXPECT_EQ(s.object_length[s.position_of(4)], first.size());
    EXPECT_EQ(r.reader.get_object(4), first);

    // Number 0 gives nothing and stays silent, unlike other free or missing numbers.
    EXPECT_TRUE(r.reader.get_object(0).empty());
    EXPECT_TRUE(r.dialogs.messages.empty());
    // A missing object is reported at each lookup, so asking twice gives the message twice.
    EXPECT_TRUE(r.reader.get_object(99).empty());
    EXPECT_TRUE(r.reader.get_object(99).empty());
    EXPECT_EQ(r.dialogs.messages, (std::vector<std::string>{"99 Object not found", "99 Object not found"}));
}

// A value held in an object of its own reads as that object's value, its
// strings as written; one the file does not hold reads as null, which a tool
// that may go without the entry takes as nothing.
TEST(ObjectLookup, HeldValuesReadAsTheirObjectsValue)
{
    qvtest::raw_pdf f = qvtest::pdf_start();
    f.add(1, "<</Type /Catalog>>");
    // The body holds a string with two blanks and a bare carriage return, which must stay, and a
    // comment up to the line end, which must go. Both are told apart only by knowing where the
    // string begins and ends.
    f.add(2, "[null <</Subtype /Text /Contents (two  spaces\rand a line)>> % a note\n 1 0 R]");
    f.add(3, "(free now)");
    // Object 3 still stands in the file, but its entry is free, so it counts as not there.
    const long at = f.add_table("0 4\n" + entry(0, 65535, 'f') + entry(f.offset[1], 0, 'n') + entry(f.offset[2], 0, 'n') +
                                    entry(0, 1, 'f'),
                                "<</Size 4 /Root 1 0 R>>");
    reading r;
    ASSERT_TRUE(r.index(f.bytes, at));
    EXPECT_EQ(r.reader.held_value("2 0 R"), "[null <</Subtype /Text /Contents (two  spaces\rand a line)>> 1 0 R]");
    // resolved gives null for a missing object and for a free one; held_value turns that into an
    // empty string. Neither reports a message, where get_object would.
    EXPECT_EQ(r.reader.resolved("9 0 R"), "null");
    EXPECT_EQ(r.reader.resolved("3 0 R"), "null");
    EXPECT_EQ(r.reader.held_value("9 0 R"), "");
    // Text that is no reference comes back as it is, with its blanks.
    EXPECT_EQ(r.reader.held_value(" /Direct "), " /Direct ");
    EXPECT_TRUE(r.dialogs.messages.empty());
}

TEST(IncrementalUpdate, NewestEntryWinsAFreeOneIncluded)
{
    qvtest::pdf_builder base = qvtest::pdf_builder::simple(2);
    // simple(2) uses the numbers 1 to 6, so 9 is an object no page refers to and can be freed
    // without harm to the document.
    base.object(9, "(old nine)");
    const std::string updated =
        qvtest::append_update(base.build(),
                              {{3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R /Resources <<>>>>"},
                               {10, "(ten)"}},
                              {9});
    qvtest::temp_dir dir;
    const std::string path = dir.file("updated.pdf");
    qvtest::write_file(path, updated);
    // qpdf has to accept the file first, so that a failure below points at the reader and not at a
    // broken fixture.
    EXPECT_QPDF_OK(path);
    qvtest::keep_for_fuzzing("incremental.pdf", updated);

    reading r;
    ASSERT_TRUE(r.analyze(updated));
    const auto& s = r.reader.state;
    // The first page shows the box of its new text, the second still the one of the base file.
    EXPECT_EQ(s.page_dim, (std::vector<std::string>{"0 0 300 300", "0 0 612 792"}));
    // A free entry in a classic table is not listed, but it still blocks the older one. That is
    // why the lookup below says not found, where a free row of a cross-reference stream is listed
    // and reported as free.
    EXPECT_EQ(s.position_of(9), -1) << "a newer free entry hides the older object";
    EXPECT_TRUE(r.reader.get_object(9).empty());
    EXPECT_EQ(r.reader.get_object(10), "10 0 obj\n(ten)\nendobj");
    // The highest number is the added object 10, and two pages set aside 11 and 12.
    EXPECT_EQ(s.last_obj, 10 + 2);
    EXPECT_EQ(r.dialogs.messages, std::vector<std::string>{"9 Object not found"});
    // The newest section's trailer is the trailer.
    EXPECT_FALSE(qv::dict_value(s.trailer_object, "Prev").empty());
    // qpdf shows the updated page as well, so both programs agree on which copy of object 3
    // counts.
    EXPECT_NE(qvtest::run_command("qpdf --show-object=3 " + qvtest::shell_quote(path)).output.find("300"),
              std::string::npos);
}

// A document whose objects live in an object stream, with a cross-reference
// stream: catalog 1 and pages 2 plain, page 3 and font 4 compressed in stream 5.
struct stream_document {
    qvtest::raw_pdf f = qvtest::pdf_start();
    long xref_at = 0;
};

stream_document compressed_document(qvtest::xref_predictor predictor)
{
    stream_document d;
    d.f.add(1, "<</Type /Catalog /Pages 2 0 R>>");
    d.f.add(2, "<</Type /Pages /Kids [3 0 R] /Count 1>>");
    // The order in the stream matters: page 3 has place 0 and font 4 place 1, the last field of
    // their rows below.
    d.f.add(5, qvtest::object_stream_object({{3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 100]>>"},
                                             {4, "<</Type /Font /Subtype /Type1 /BaseFont /Courier>>"}}));
    // Object 6 is the cross-reference stream and has a row about itself, so its offset is taken
    // before it is written.
    const long at = static_cast<long>(d.f.bytes.size());
    // A row starts with its type: 0 is free, 1 is followed by a file offset and generation, 2 by
    // the number of an object stream and the place in it. Without /Index the rows count from 0, so
    // seven rows match /Size 7.
    const std::vector<xref_row> rows = {{0, 0, 65535}, {1, d.f.offset[1], 0}, {1, d.f.offset[2], 0}, {2, 5, 0},
                                        {2, 5, 1},     {1, d.f.offset[5], 0}, {1, at, 0}};
    // The fields are 1, 2 and 1 bytes wide, so an offset must stay below 65536, which holds for
    // these short files.
    d.xref_at = d.f.add_xref_stream(6, qvtest::xref_stream_object(rows, "1 2 1", predictor, "/Size 7 /Root 1 0 R"));
    return d;
}

TEST(CrossReferenceStream, RowsWithAndWithoutPredictor)
{
    using qvtest::xref_predictor;
    const std::pair<xref_predictor, const char*> forms[] = {
        {xref_predictor::none, "xref_stream.pdf"},
        {xref_predictor::png_up, "xref_stream_png.pdf"},
        {xref_predictor::tiff, "xref_stream_tiff.pdf"},
    };
    // The three forms carry the same rows and differ in how the bytes are packed, so one set of
    // checks holds for all of them.
    for (const auto& [predictor, name] : forms) {
        SCOPED_TRACE(name);
        const stream_document d = compressed_document(predictor);
        qvtest::temp_dir dir;
        const std::string path = dir.file("compressed.pdf");
        qvtest::write_file(path, d.f.bytes);
        EXPECT_QPDF_OK(path);
        qvtest::keep_for_fuzzing(name, d.f.bytes);

        reading r;
        ASSERT_TRUE(r.analyze(d.f.bytes)) << testing::PrintToString(r.dialogs.messages);
        const auto& s = r.reader.state;
        EXPECT_EQ(s.object_nos, (std::vector<long>{0, 1, 2, 3, 4, 5, 6}));
        // The marks follow the row types: f for type 0, n for type 1 and c for type 2, an object
        // packed in a stream.
        EXPECT_EQ(s.object_free, (std::vector<char>{'f', 'n', 'n', 'c', 'c', 'n', 'n'}));
        // For a packed object the location is the number of its stream, not an offset in the file.
        EXPECT_EQ(s.object_loc[3], 5);
        // Stream 5 is listed once although two rows name it, and the numbers packed in it are
        // listed next to it in stream order.
        EXPECT_EQ(s.cobjects, std::vector<long>{5});
        EXPECT_EQ(s.cob_nos, (std::vector<long>{3, 4}));
        // The reader writes the header and endobj around a packed body, with carriage returns; the
        // line feed before them is the blank text after the body in the stream.
        EXPECT_EQ(r.reader.get_object(4), "4 0 obj\r<</Type /Font /Subtype /Type1 /BaseFont /Courier>>\n\rendobj");
        EXPECT_EQ(s.pages, std::vector<std::string>{"3 0 R"});
        EXPECT_EQ(s.page_dim, std::vector<std::string>{"0 0 200 100"});
        // A file of this kind has no trailer keyword; the dictionary of the cross-reference stream
        // takes that part, /Root included.
        EXPECT_EQ(qv::dict_value(s.trailer_object, "Root"), "1 0 R");
        EXPECT_TRUE(r.dialogs.messages.empty());
    }
}

TEST(CrossReferenceStream, IndexPairsNumberTheRows)
{
    qvtest::raw_pdf f = qvtest::pdf_start();
    f.add(7, "<</Type /Catalog /Pages 8 0 R>>");
    f.add(8, "<</Type /Pages /Kids [9 0 R] /Count 1>>");
    f.add(9, "<</Type /Page /Parent 8 0 R /MediaBox [0 0 10 20]>>");
    const std::vector<xref_row> rows = {{0, 0, 65535}, {1, f.offset[7], 0}, {1, f.offset[8], 0}, {1, f.offset[9], 0}};
    // The pairs 0 1 and 7 3 give the four rows the numbers 0, 7, 8 and 9. Object 10, the stream
    // itself, has no row, and is found through startxref instead.
    const long at = f.add_xref_stream(10, qvtest::xref_stream_object(rows, "1 2 1", false,
                                                                      "/Size 11 /Index [0 1 7 3] /Root 7 0 R"));
    (void)at;
    reading r;
    ASSERT_TRUE(r.analyze(f.bytes));
    EXPECT_EQ(r.reader.state.object_nos, (std::vector<long>{0, 7, 8, 9}));
    EXPECT_EQ(r.reader.state.pages, std::vector<std::string>{"9 0 R"});
}

TEST(CrossReferenceStream, BadPredictorTagStopsTheSectionOnly)
{
    qvtest::raw_pdf f = qvtest::pdf_start();
    f.add(1, "(one)").add(2, "(two)").add(3, "(three)");
    const std::vector<xref_row> rows = {{0, 0, 65535}, {1, f.offset[1], 0}, {1, f.offset[2], 0}, {1, f.offset[3], 0}};
    // The list gives each row's predictor tag. 2 is the PNG filter Up, and PNG filters end at 4,
    // so 5 on the third row cannot be undone. A row filtered with Up builds on the one above it,
    // so the fourth row is lost too, though its own tag is good.
    const long at = f.add_xref_stream(4, qvtest::xref_stream_object(rows, "1 2 1", true, "/Size 5", {2, 2, 5, 2}));
    reading r;
    EXPECT_TRUE(r.index(f.bytes, at));
    // The two rows before the bad tag are kept, and index still succeeds; objects 2 and 3 are left
    // out.
    EXPECT_EQ(r.reader.state.object_nos, (std::vector<long>{0, 1}));
    // The message counts rows from 1: row 3 is the one for object 2.
    EXPECT_EQ(r.dialogs.messages, std::vector<std::string>{"Error in Row 3"});
}

TEST(CrossReferenceStream, ChainOfSectionsNewestWins)
{
    qvtest::raw_pdf f = qvtest::pdf_start();
    f.add(1, "(old one)").add(2, "(two)").add(3, "(old three)");
    const std::vector<xref_row> old_rows = {{0, 0, 65535}, {1, f.offset[1], 0}, {1, f.offset[2], 0}, {1, f.offset[3], 0}};
    // The old rows copied the offsets, so adding object 1 again does not change what this section
    // points at.
    const long oldest = f.add_xref_stream(4, qvtest::xref_stream_object(old_rows, "1 2 1", true, "/Size 5"));
    f.add(1, "(new one)");
    // The update changes object 1 and frees object 3.
    const std::vector<xref_row> new_rows = {{1, f.offset[1], 0}, {0, 0, 1}};
    // /Index gives the two rows the numbers 1 and 3, and /Prev leads to the section above for the
    // rest.
    const long newest = f.add_xref_stream(
        12, qvtest::xref_stream_object(new_rows, "1 2 1", true,
                                       "/Size 5 /Index [1 1 3 1] /Prev " + std::to_string(oldest)));
    reading r;
    ASSERT_TRUE(r.index(f.bytes, newest));
    const auto& s = r.reader.state;
    // The newest section comes first with 1 and 3. The older one then adds 0, 1, 2 and 3, but 1
    // and 3 are already known, so their places hold 0: that gives 0, 0, 2, 0.
    EXPECT_EQ(s.object_nos, (std::vector<long>{1, 3, 0, 0, 2, 0}));
    EXPECT_EQ(qv::object_body(r.reader.get_object(1)), "(new one)");
    EXPECT_EQ(qv::object_body(r.reader.get_object(2)), "(two)");
    EXPECT_TRUE(r.reader.get_object(3).empty());
    EXPECT_EQ(r.dialogs.messages, std::vector<std::string>{"Object 3. This object is free."});
    // Neither section has a row for its own stream, so 4 and 12 do not count, and the highest
    // number listed is 3.
    EXPECT_EQ(s.last_obj, 3);
    // /Prev is in the newest dictionary alone, so finding it shows which section became the
    // trailer.
    EXPECT_EQ(qv::dict_value(s.trailer_object, "Prev"), std::to_string(oldest));
}

TEST(CrossReferenceStream, EncryptionInAnOlderSectionRefuses)
{
    qvtest::raw_pdf f = qvtest::pdf_start();
    f.add(1, "(one)");
    // /Encrypt stands in this older dictionary and not in the newer one, so a check of the newest
    // trailer alone would let the file through.
    const long oldest = f.add_xref_stream(
        2, qvtest::xref_stream_object({{0, 0, 65535}, {1, f.offset[1], 0}}, "1 2 1", false, "/Size 3 /Encrypt 1 0 R"));
    const long newest = f.add_xref_stream(
        3, qvtest::xref_stream_object({{1, f.offset[1], 0}}, "1 2 1", false,
                                      "/Size 3 /Index [1 1] /Prev " + std::to_string(oldest)));
    (void)newest;
    reading r;
    EXPECT_FALSE(r.analyze(f.bytes));
    EXPECT_EQ(r.dialogs.messages, std::vector<std::string>{"This is an encrypted file."});
}

TEST(ObjectStream, BodiesAreCutAtTheHeaderOffsets)
{
    // /First 20, header pairs 12 0 and 13 15: object 12 is bytes 20 to 34, object 13 the rest.
    const std::string data = std::string("12 0 13 15") + std::string(10, ' ') + "<</A 1 /B 2>>  " + "[1 2 3]";
    const std::string packed = qv::flate_encode(data);
    qvtest::raw_pdf f = qvtest::pdf_start();
    // /N 2 tells how many number pairs to read, and /First where the bodies begin; the pairs'
    // offsets count from there, after unpacking.
    f.add(11, "<</Type /ObjStm /N 2 /First 20 /Filter /FlateDecode /Length " + std::to_string(packed.size()) +
                  ">>\nstream\n" + packed + "\nendstream");
    // /Index 0 1 11 3 numbers the rows 0, 11, 12 and 13. The last two point into object 11, at
    // places 0 and 1.
    const std::vector<xref_row> rows = {{0, 0, 65535}, {1, f.offset[11], 0}, {2, 11, 0}, {2, 11, 1}};
    const long at = f.add_xref_stream(14, qvtest::xref_stream_object(rows, "1 2 1", false,
                                                                      "/Size 15 /Index [0 1 11 3]"));
    reading r;
    ASSERT_TRUE(r.index(f.bytes, at));
    EXPECT_EQ(r.reader.state.cobjects, std::vector<long>{11});
    // The first body has 13 characters and two blanks, which fill the 15 bytes up to the next
    // offset. The cut follows the offsets, so the blanks stay in the text.
    EXPECT_EQ(r.reader.get_object(12), "12 0 obj\r<</A 1 /B 2>>  \rendobj");
    EXPECT_EQ(r.reader.get_object(13), "13 0 obj\r[1 2 3]\rendobj");
}

TEST(ObjectStream, NumberPairsSplitAtAnyBlankAndReadAsWritten)
{
    // Every byte up to the space parts the pairs; leading zeros, and a run
    // of digits too long for a quick read, give the same numbers.
    const std::string pair_headers[] = {
        "12 0 13 15",
        "12\t0\r\n13\f15",
        std::string("12\0" "0  \x01 13 15", 14),
        "012 000 0013 015",
        "12 0 13 000000000000000015",
        "12 0 13 0000000000000000000015",
    };
    // All six headers must read as the pairs 12 0 and 13 15. The one with a zero byte is built
    // with its length, since the byte would end a plain literal. The longest run has 22 digits,
    // more than a 64-bit number can have, but its value is still 15.
    for (const std::string& header : pair_headers) {
        // Two line feeds part the header from the bodies, so /First is the header's length plus 2:
        // 12 for the first form, more for the longer ones.
        const std::string first = std::to_string(header.size() + 2);
        const std::string data = header + "\n\n" + "<</A 1 /B 2>>  " + "[1 2 3]";
        const std::string packed = qv::flate_encode(data);
        qvtest::raw_pdf f = qvtest::pdf_start();
        f.add(11, "<</Type /ObjStm /N 2 /First " + first + " /Filter /FlateDecode /Length " +
                      std::to_string(packed.size()) + ">>\nstream\n" + packed + "\nendstream");
        const std::vector<xref_row> rows = {{0, 0, 65535}, {1, f.offset[11], 0}, {2, 11, 0}, {2, 11, 1}};
        const long at = f.add_xref_stream(14, qvtest::xref_stream_object(rows, "1 2 1", false,
                                                                          "/Size 15 /Index [0 1 11 3]"));
        reading r;
        ASSERT_TRUE(r.index(f.bytes, at)) << header;
        EXPECT_EQ(r.reader.get_object(12), "12 0 obj\r<</A 1 /B 2>>  \rendobj") << header;
        EXPECT_EQ(r.reader.get_object(13), "13 0 obj\r[1 2 3]\rendobj") << header;
    }
}

TEST(ObjectStream, CompressedObjectComesFromTheStreamItsNewestEntryNames)
{
    qvtest::raw_pdf f = qvtest::pdf_start();
    // Stream 20 keeps an outdated copy of object 6, and it stands before stream 21 in the file.
    f.add(20, qvtest::object_stream_object({{5, "(five)"}, {6, "(old six)"}}));
    f.add(21, qvtest::object_stream_object({{6, "(new six)"}}));
    // The rows belong to 5, 6, 20 and 21. Object 6 is sent to stream 21, place 0, and 5 to stream
    // 20.
    const std::vector<xref_row> rows = {{2, 20, 0}, {2, 21, 0}, {1, f.offset[20], 0}, {1, f.offset[21], 0}};
    const long at = f.add_xref_stream(22, qvtest::xref_stream_object(rows, "1 2 1", false,
                                                                      "/Size 23 /Index [5 2 20 2]"));
    reading r;
    ASSERT_TRUE(r.index(f.bytes, at));
    EXPECT_EQ(r.reader.state.cobjects, (std::vector<long>{20, 21}));
    // Taking the first stream that holds a 6 would give the old text; the row decides.
    EXPECT_EQ(qv::object_body(r.reader.get_object(6)), "(new six)");
    EXPECT_EQ(qv::object_body(r.reader.get_object(5)), "(five)");
}

TEST(HybridFile, TableWithHiddenStreamAndMixedPrevChains)
{
    // Classic table for the plain objects, /XRefStm for the compressed ones
    // (which the table marks free, as hybrid writers do).
    qvtest::raw_pdf f = qvtest::pdf_start();
    f.add(1, "<</Type /Catalog /Pages 2 0 R>>");
    f.add(2, "<</Type /Pages /Kids [3 0 R] /Count 1>>");
    f.add(5, qvtest::object_stream_object({{3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 300 400]>>"}}));
    // Both the /XRefStm entry and the table's own entry for object 6 need this offset, so it is
    // taken before the stream is added.
    const long stream_at = static_cast<long>(f.bytes.size());
    // The hidden stream has a single row, for object 3. It has no /Root, which the classic trailer
    // supplies.
    f.add(6, qvtest::xref_stream_object({{2, 5, 0}}, "1 2 1", false, "/Size 7 /Index [3 1]"));
    std::string table = "0 7\n" + entry(0, 65535, 'f') + entry(f.offset[1], 0, 'n') + entry(f.offset[2], 0, 'n') +
                        entry(0, 0, 'f') + entry(0, 0, 'f') + entry(f.offset[5], 0, 'n') + entry(stream_at, 0, 'n');
    const long table_at = f.add_table(table, "<</Size 7 /Root 1 0 R /XRefStm " + std::to_string(stream_at) + ">>");
    qvtest::temp_dir dir;
    qvtest::write_file(dir.file("hybrid.pdf"), f.bytes);
    EXPECT_QPDF_OK(dir.file("hybrid.pdf"));
    qvtest::keep_for_fuzzing("hybrid.pdf", f.bytes);

    reading r;
    ASSERT_TRUE(r.analyze(f.bytes));
    // The table marks 3 as free, and still the hidden stream's row counts. In an update a free
    // entry hides an older object, but within one hybrid section it must not hide the packed one.
    EXPECT_EQ(r.reader.state.pages, std::vector<std::string>{"3 0 R"});
    EXPECT_EQ(r.reader.state.page_dim, std::vector<std::string>{"0 0 300 400"});
    EXPECT_TRUE(r.dialogs.messages.empty());

    // An update written as a cross-reference stream on top of the classic file, and a
    // classic update on top of that: every section is read, the newest entries win.
    f.add(2, "<</Type /Pages /Kids [3 0 R 7 0 R] /Count 2>>");
    f.add(7, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 50 60]>>");
    const long xref_update = static_cast<long>(f.bytes.size());
    // The pairs 2 1 and 7 2 number the rows 2, 7 and 8, the last being this stream itself. /Prev
    // leads from a stream back to a classic table.
    f.add_xref_stream(8, qvtest::xref_stream_object({{1, f.offset[2], 0}, {1, f.offset[7], 0}, {1, xref_update, 0}},
                                                    "1 2 1", false,
                                                    "/Size 9 /Index [2 1 7 2] /Root 1 0 R /Prev " +
                                                        std::to_string(table_at)));
    f.add(9, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 70 80]>>");
    // This is the third copy of the page tree. The last table lists it and page 9, so the other
    // pages have to come from older sections.
    f.add(2, "<</Type /Pages /Kids [3 0 R 7 0 R 9 0 R] /Count 3>>");
    f.add_table("2 1\n" + entry(f.offset[2], 0, 'n') + "9 1\n" + entry(f.offset[9], 0, 'n'),
                "<</Size 10 /Root 1 0 R /Prev " + std::to_string(xref_update) + ">>");
    qvtest::write_file(dir.file("mixed.pdf"), f.bytes);
    EXPECT_QPDF_OK(dir.file("mixed.pdf"));
    qvtest::keep_for_fuzzing("mixed_chain.pdf", f.bytes);
    reading m;
    ASSERT_TRUE(m.analyze(f.bytes));
    // The pages come from three sections: 9 from the last table, 7 from the stream update and 3
    // from the object stream named by the first table's /XRefStm.
    EXPECT_EQ(m.reader.state.pages, (std::vector<std::string>{"3 0 R", "7 0 R", "9 0 R"}));
    EXPECT_EQ(m.reader.state.page_dim, (std::vector<std::string>{"0 0 300 400", "0 0 50 60", "0 0 70 80"}));
    EXPECT_TRUE(m.dialogs.messages.empty());
}

TEST(HybridFile, ItsHiddenStreamComesBeforeTheSectionItsTrailerNamesAsPrev)
{
    // A classic file, then a hybrid update that moves page 3 into an object
    // stream: the update's table, then its /XRefStm, then /Prev. Read the
    // other way round, the page's old text would come back.
    qvtest::raw_pdf f = qvtest::pdf_start();
    f.add(1, "<</Type /Catalog /Pages 2 0 R>>");
    f.add(2, "<</Type /Pages /Kids [3 0 R] /Count 1>>");
    f.add(3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 100 100]>>");
    // The table is made while f.offset still belongs to the first state of the file; its offset
    // becomes the update's /Prev.
    const long first = f.add_table(f.table_of({1, 2, 3}), "<</Size 4 /Root 1 0 R>>");
    f.add(5, qvtest::object_stream_object({{3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 300 400]>>"}}));
    const long stream_at = static_cast<long>(f.bytes.size());
    f.add(6, qvtest::xref_stream_object({{2, 5, 0}}, "1 2 1", false, "/Size 7 /Index [3 1]"));
    // The update's table lists 5 and 6 but says nothing of 3. Its hidden stream has the new entry
    // and /Prev the old one, so the order in which the two are followed decides.
    f.add_table(f.table_of({5, 6}), "<</Size 7 /Root 1 0 R /Prev " + std::to_string(first) + " /XRefStm " +
                                        std::to_string(stream_at) + ">>");
    qvtest::temp_dir dir;
    qvtest::write_file(dir.file("update.pdf"), f.bytes);
    EXPECT_QPDF_OK(dir.file("update.pdf"));
    // pdfinfo gives an outside answer: the page box must be the 300 by 400 of the packed copy.
    EXPECT_NE(qvtest::run_command("pdfinfo -box " + qvtest::shell_quote(dir.file("update.pdf"))).output.find(
                  "0.00     0.00   300.00   400.00"),
              std::string::npos);
    reading r;
    ASSERT_TRUE(r.analyze(f.bytes));
    // 100 by 100 would mean that /Prev had been followed first.
    EXPECT_EQ(r.reader.state.page_dim, std::vector<std::string>{"0 0 300 400"});
    EXPECT_TRUE(r.dialogs.messages.empty());
}

TEST(HybridFile, AnUpdateThatWritesPagesPlainWinsOverTheStreamItWritesAgain)
{
    // A hybrid file whose hidden stream packs page 3 and lists itself where
    // it does not stand (nothing reads that entry: the chain found the
    // stream by its offset); then a classic update that writes page 3 plain,
    // its box held in an object, and the object stream again after it. The
    // update's entries win, as qpdf reads them: no rebuild takes page 3 from
    // the stream that happens to stand later in the file.
    qvtest::raw_pdf f = qvtest::pdf_start();
    f.add(1, "<</Type /Catalog /Pages 2 0 R>>");
    f.add(2, "<</Type /Pages /Kids [3 0 R] /Count 1>>");
    // The text is kept because the update writes the very same object stream a second time.
    const std::string packed = qvtest::object_stream_object({{3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 300 400]>>"}});
    f.add(5, packed);
    const long stream_at = static_cast<long>(f.bytes.size());
    // The rows are for 3 and 6, and the second names a place 20 bytes into object 5.
    f.add(6, qvtest::xref_stream_object({{2, 5, 0}, {1, f.offset[5] + 20, 0}}, "1 2 1", false,
                                        "/Size 7 /Index [3 1 6 1]"));
    const long base = f.add_table(f.table_of({1, 2, 5}), "<</Size 7 /Root 1 0 R /XRefStm " + std::to_string(stream_at) + ">>");
    f.add(8, "[0 0 50 60]");
    f.add(3, "<</Type /Page /Parent 2 0 R /MediaBox 8 0 R>>");
    // Object 5 is written after the plain page 3, so going by the position in the file would make
    // the packed copy look newer.
    f.add(5, packed);
    // The newest table lists 3 as a plain object. The older hidden stream's row for 3 is met later
    // in the chain and must not replace it.
    f.add_table(f.table_of({3, 5, 8}), "<</Size 9 /Root 1 0 R /Prev " + std::to_string(base) + ">>");
    qvtest::temp_dir dir;
    qvtest::write_file(dir.file("update.pdf"), f.bytes);
    EXPECT_QPDF_OK(dir.file("update.pdf"));
    EXPECT_NE(qvtest::run_command("pdfinfo -box " + qvtest::shell_quote(dir.file("update.pdf"))).output.find(
                  "0.00     0.00    50.00    60.00"),
              std::string::npos);
    reading r;
    ASSERT_TRUE(r.analyze(f.bytes));
    // The box stands in object 8, so a right size also shows that the reference was followed from
    // the plain page.
    EXPECT_EQ(r.reader.state.page_dim, std::vector<std::string>{"0 0 50 60"});
    // resolved may come back without a value, which value_or turns into an empty string that fails
    // the comparison. The reference to object 8 inside the page stays as written.
    EXPECT_EQ(r.reader.resolved("3 0 R").value_or(""), "<</Type /Page /Parent 2 0 R /MediaBox 8 0 R>>");
    EXPECT_TRUE(r.dialogs.messages.empty());
}

} // namespace
