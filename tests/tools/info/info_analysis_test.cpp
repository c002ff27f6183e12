/*
 * Feeds PDF documents held in memory to the information tool's reader and checks what its analysis
 * leaves behind: the report text, the page lists, the flags and the messages. A test builds the
 * bytes with the fixtures or edits a sound file's text, hands them to the fixture's one reader and
 * then compares the reader's fields. That reader is kept between analyses within a test, so
 * several tests also show that nothing of an earlier document leaks into a later one, or that a
 * refused document leaves the earlier report standing. Sizes follow the preferred unit, which has
 * to be set before the analysis runs.
 */
#include <gtest/gtest.h>

#include "info_fixtures.h"
#include "pdf/settings.h"
#include "support/recording_dialogs.h"
#include "tools/info/info_reader.h"

namespace {

using infotest::page_document;
using strings = std::vector<std::string>;

// Gives each test a fresh reader and a fresh record of dialogs. The settings are shared by the
// whole program, so they are reset on both sides of a test; a unit changed in one test would
// otherwise alter the sizes another expects.
class InfoAnalysis : public ::testing::Test {
protected:
    void SetUp() override
    {
        qv::reset_settings();
        qv::settings().pref_unit = "in";
    }
    void TearDown() override { qv::reset_settings(); }

    // Puts the bytes where the reader keeps a loaded file and runs the analysis, so no file on
    // disk is involved. Nothing else of the reader is reset here: clearing the results of the
    // previous document is left to analyze() itself, and the tests depend on that.
    bool analyze(const std::string& bytes)
    {
        reader.state.mb = bytes;
        return reader.analyze();
    }

    // Messages add up over all analyses of a test until the test clears them, so one check for an
    // empty list at the end covers everything before it.
    qvtest::recording_dialogs dialogs;
    qv::info_reader reader;
};

TEST_F(InfoAnalysis, ReportTexts)
{
    // 288 x 432 points at 72 points to the inch is 4.00 x 6.00 in; a quarter turn makes it 6.00 x
    // 4.00.
    const std::string p288 = "/MediaBox [0 0 288 432]";
    // Pages of one size and one turn give the short form; a difference in either gives the long
    // form with a line per page. Minimum and maximum are taken separately for width and height: in
    // the mixed case pages of 4 x 6, 5 x 7 and 6 x 4 give a minimum of 4.00 x 4.00, which is the
    // size of none of them.
    const struct {
        const char* name;
        std::string unit;
        qvtest::pdf_builder document;
        std::string report;
        // The expected report_left, true in this table exactly where the report lists the pages.
        bool left;
    } cases[] = {
        {"uniform", "in", page_document(strings(12, p288)), "Page Size : 4.00 x 6.00 in\r\rPage Count : 12", false},
        {"mixed three pages", "in",
         page_document({p288, "/MediaBox [0 0 360 504]", p288 + " /Rotate 90"}),
         "Paper Size - Min. : 4.00 x 4.00 in     Max. : 6.00 x 7.00 in\r"
         "Page Count : 3     Different Page Orientation\r\r"
         "Page\tSize\r"
         "1\t4.00 x 6.00 in     Rotate \r"
         "2\t5.00 x 7.00 in     Rotate \r"
         "3\t6.00 x 4.00 in     Rotate 90\r",
         true},
        {"sizes only", "mm", page_document({"/MediaBox [0 0 72 72]", "/MediaBox [0 0 144 72]"}),
         "Paper Size - Min. : 25.40 x 25.40 mm     Max. : 50.80 x 25.40 mm\r"
         "Page Count : 2\r\r"
         "Page\tSize\r"
         "1\t25.40 x 25.40 mm\r"
         "2\t50.80 x 25.40 mm\r",
         true},
        {"rotation empty against 0", "in", page_document({p288, p288 + " /Rotate 0"}),
         "Paper Size - Min. : 4.00 x 6.00 in     Max. : 4.00 x 6.00 in\r"
         "Page Count : 2     Different Page Orientation\r\r"
         "Page\tSize\r"
         "1\t4.00 x 6.00 in     Rotate \r"
         "2\t4.00 x 6.00 in     Rotate 0\r",
         true},
        {"every page turned", "in", page_document(strings(3, p288 + " /Rotate 90")),
         "Page Size : 6.00 x 4.00 in\r\rPage Count : 3", false},
        {"turn inherited from the tree", "in", page_document(strings(2, p288), "/Rotate 90"),
         "Page Size : 6.00 x 4.00 in\r\rPage Count : 2", false},
        {"a page's own turn held in an object beside one written in place", "in",
         page_document({p288 + " /Rotate 90", p288 + " /Rotate 9 0 R"}).object(9, "90"),
         "Page Size : 6.00 x 4.00 in\r\rPage Count : 2", false},
        {"a turn held in an object against one in place", "in",
         page_document({p288 + " /Rotate 90", p288 + " /Rotate 9 0 R"}).object(9, "180"),
         "Paper Size - Min. : 4.00 x 4.00 in     Max. : 6.00 x 6.00 in\r"
         "Page Count : 2     Different Page Orientation\r\r"
         "Page\tSize\r"
         "1\t6.00 x 4.00 in     Rotate 90\r"
         "2\t4.00 x 6.00 in     Rotate 180\r",
         true},
        {"the tree's turn held in an object", "in",
         page_document(strings(2, p288), "/Rotate 9 0 R").object(9, "90"),
         "Page Size : 6.00 x 4.00 in\r\rPage Count : 2", false},
        {"boxes inherited in centimetres", "cm", page_document(strings(2, ""), "/MediaBox [0 0 72 144]"),
         "Page Size : 2.54 x 5.08 cm\r\rPage Count : 2", false},
        {"no pages", "in", page_document({}), "Page Count : 0", false},
        {"one page", "in", page_document({"/MediaBox [0 0 288 432] /Rotate 180"}),
         "Page Size : 4.00 x 6.00 in\r\rPage Count : 1", false},
        {"below the second decimal in inches", "in", page_document({p288, "/MediaBox [0 0 288.2 432]"}),
         "Page Size : 4.00 x 6.00 in\r\rPage Count : 2", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The report is worded during the analysis, so the unit must be in place before it.
        qv::settings().pref_unit = c.unit;
        // Stops the test on a refusal, because the checks below would then compare the report of
        // the case before.
        ASSERT_TRUE(analyze(c.document.build()));
        EXPECT_EQ(reader.report, c.report);
        EXPECT_EQ(reader.report_left, c.left);
        EXPECT_FALSE(reader.newest_is_stream);
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

// Checks the values behind the report: sizes are compared after rounding in the chosen unit, and a
// page's own turn is recorded apart from the turn that shapes its box.
TEST_F(InfoAnalysis, PageValues)
{
    // The same two pages differ in millimetres but not in inches.
    const std::string doc = page_document({"/MediaBox [0 0 288 432]", "/MediaBox [0 0 288.2 432]"}).build();
    qv::settings().pref_unit = "mm";
    ASSERT_TRUE(analyze(doc));
    EXPECT_TRUE(reader.state.diff_size);
    EXPECT_DOUBLE_EQ(reader.min_wd, 101.6);
    // 288.2 / 72 * 25.4 is 101.6706, kept as 101.67, while 288 points give 101.60. In inches both
    // widths round to 4.00, so there the same pages would count as equal.
    EXPECT_DOUBLE_EQ(reader.max_wd, 101.67);

    // The page's own /Rotate only; the inherited turn still exchanges the box.
    qv::settings().pref_unit = "in";
    // The first page inherits the tree's 90 and the second overrides it with its own 0.
    ASSERT_TRUE(analyze(page_document({"/MediaBox [0 0 288 432]", "/MediaBox [0 0 288 432] /Rotate 0"},
                                      "/Rotate 90")
                            .build()));
    // The inherited 90 is absent from page_rot, which holds an empty text for a page without its
    // own entry. The empty text and "0" count as different, hence diff_rot.
    EXPECT_EQ(reader.page_rot, (strings{"", "0"}));
    EXPECT_TRUE(reader.diff_rot);
    // Here the inherited turn does count: the first box is exchanged to 432 x 288, and the second
    // page's own 0 keeps its box upright.
    EXPECT_EQ(reader.state.page_dim, (strings{"0 0 432 288", "0 0 288 432"}));

    // A page listed twice keeps its own turn at each listing, also after other pages were read between.
    qvtest::pdf_builder twice;
    // Object 3 is listed first and last with the unturned object 4 between, so turning the box a
    // second time, or carrying over the turn of the page read before, would show in the lists
    // below.
    twice.object(1, "<</Type /Catalog /Pages 2 0 R>>")
        .object(2, "<</Type /Pages /Kids [3 0 R 4 0 R 3 0 R] /Count 3>>")
        .object(3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 288 432] /Rotate 90>>")
        .object(4, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 288 432]>>");
    ASSERT_TRUE(analyze(twice.build()));
    EXPECT_EQ(reader.page_rot, (strings{"90", "", "90"}));
    EXPECT_EQ(reader.state.page_dim, (strings{"0 0 432 288", "0 0 288 432", "0 0 432 288"}));

    // A second document in the same window: only its own pages.
    ASSERT_TRUE(analyze(page_document(strings(5, "/MediaBox [0 0 100 100]")).build()));
    // Fewer pages than the document before, so entries left over from the five would show in the
    // sizes checked below.
    ASSERT_TRUE(analyze(page_document(strings(3, "/MediaBox [0 0 100 100]")).build()));
    EXPECT_EQ(reader.state.pages, (strings{"3 0 R", "4 0 R", "5 0 R"}));
    EXPECT_EQ(reader.state.page_dim.size(), 3u);
    EXPECT_EQ(reader.page_rot.size(), 3u);
    // An earlier document in this test set the flag, so it has to be worked out anew for this one.
    EXPECT_FALSE(reader.diff_rot);
}

TEST_F(InfoAnalysis, PageTreeOrderAndCount)
{
    // Root -> [page 3, node 4 -> [page 5, node 6 -> [page 7, page 8]], page 9]; /Count says 10.
    qvtest::pdf_builder b;
    // Left open on purpose: each use adds the parent's reference and the closing brackets. The box
    // of 72 points is one inch square.
    const std::string page = "<</Type /Page /MediaBox [0 0 72 72] /Parent ";
    b.object(1, "<</Type /Catalog /Pages 2 0 R>>")
        .object(2, "<</Type /Pages /Kids [3 0 R 4 0 R 9 0 R] /Count 10>>")
        .object(3, page + "2 0 R>>")
        .object(4, "<</Type /Pages /Parent 2 0 R /Kids [5 0 R 6 0 R] /Count 3>>")
        .object(5, page + "4 0 R>>")
        .object(6, "<</Type /Pages /Parent 4 0 R /Kids [7 0 R 8 0 R] /Count 2>>")
        .object(7, page + "6 0 R>>")
        .object(8, page + "6 0 R>>")
        .object(9, page + "2 0 R>>");
    ASSERT_TRUE(analyze(b.build()));
    // Depth first, in the order of /Kids: node 4 is followed down to pages 5, 7 and 8 before page
    // 9 is taken.
    EXPECT_EQ(reader.state.pages, (strings{"3 0 R", "5 0 R", "7 0 R", "8 0 R", "9 0 R"}));
    // The count is the pages the tree holds, not its /Count.
    EXPECT_EQ(reader.report, "Page Size : 1.00 x 1.00 in\r\rPage Count : 5");

    // A kid that is missing, or that leads back to a node met before, is a page that cannot be read.
    qvtest::pdf_builder broken;
    // Three kids cannot be read: object 8, which does not exist, and node 2 listed twice, once
    // among its own kids and once under node 4. Pages 3 and 5 remain. Following node 2 again would
    // never end.
    broken.object(1, "<</Type /Catalog /Pages 2 0 R>>")
        .object(2, "<</Type /Pages /Kids [3 0 R 8 0 R 2 0 R 4 0 R] /Count 3>>")
        .object(3, page + "2 0 R>>")
        .object(4, "<</Type /Pages /Parent 2 0 R /Kids [2 0 R 5 0 R] /Count 1>>")
        .object(5, page + "4 0 R>>");
    // Every tool refuses such a tree with the analysis's one message: the
    // window reports no page count the writers would not write.
    const std::string report = reader.report;
    EXPECT_FALSE(analyze(broken.build()));
    // The readable pages are still collected although the document is refused, and the walk goes
    // on past a bad kid: page 5 comes after all three of them.
    EXPECT_EQ(reader.state.pages, (strings{"3 0 R", "5 0 R"}));
    EXPECT_EQ(dialogs.messages, (strings{": 3 pages of the page tree cannot be read."}));
    EXPECT_FALSE(reader.analyzed);
    // The report of the sound tree above stays as it was; analyzed is what tells the refusal.
    EXPECT_EQ(reader.report, report);
}

TEST_F(InfoAnalysis, FilesFromOutsideAreReportedAsViewersShowThem)
{
    const std::string good = page_document({"/MediaBox [0 0 72 72]"}).build();
    std::string nested = good;
    // The 10 is the length of the searched text, so the entry lands just inside the trailer's
    // opening brackets. Its own closing brackets then come before /Root, and a reader that ended
    // the trailer at the first ">>" would miss the catalog.
    nested.insert(nested.rfind("trailer\n<<") + 10, "/QVSource <</Scanner (front desk)>> ");
    // The bytes put before the header leave every offset in the file short by their length. Turns
    // below zero count by whole circles: -270 is 90 and -450 is 270, both quarter turns, so 1 x 2
    // in is reported as 2.00 x 1.00.
    const struct {
        const char* name;
        std::string bytes;
        std::string report;
    } cases[] = {
        {"bytes before the header", "Content-Type: application/pdf\r\n\r\n" + good,
         "Page Size : 1.00 x 1.00 in\r\rPage Count : 1"},
        {"a dictionary in the trailer ahead of /Root", nested, "Page Size : 1.00 x 1.00 in\r\rPage Count : 1"},
        {"a rotation of -270", page_document({"/MediaBox [0 0 72 144] /Rotate -270"}).build(),
         "Page Size : 2.00 x 1.00 in\r\rPage Count : 1"},
        {"a rotation of -450", page_document({"/MediaBox [0 0 72 144] /Rotate -450"}).build(),
         "Page Size : 2.00 x 1.00 in\r\rPage Count : 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(analyze(c.bytes));
        EXPECT_EQ(reader.report, c.report);
        EXPECT_TRUE(dialogs.messages.empty()) << testing::PrintToString(dialogs.messages);
    }
}

TEST_F(InfoAnalysis, PageWithoutMediaBoxIsRefusedByName)
{
    // The second page has a /CropBox alone, which does not stand in for the missing /MediaBox. The
    // message counts pages from 1.
    EXPECT_FALSE(analyze(page_document({"/MediaBox [0 0 72 72]", "/CropBox [0 0 50 50]"}).build()));
    EXPECT_EQ(dialogs.messages, (strings{"Page 2 has no page size."}));
    EXPECT_FALSE(reader.analyzed);
}

TEST_F(InfoAnalysis, StartxrefOffsetForms)
{
    const std::string doc = page_document({"/MediaBox [0 0 72 72]"}).build();
    const std::size_t sx = doc.rfind("startxref");
    // Skips the nine letters of the keyword and the line end after it, then reads the digits up to
    // the next line end.
    const std::string offset = std::to_string(std::stol(doc.substr(sx + 10)));
    // The text is cut right behind the keyword, so each tail brings its own separator: a space,
    // CR, CR LF, or LF with letters stuck to the number.
    for (const std::string& tail : {" " + offset, "\r" + offset, "\r\n" + offset, "\n" + offset + "abc"}) {
        SCOPED_TRACE(tail);
        EXPECT_TRUE(analyze(doc.substr(0, sx + 9) + tail + "\n%%EOF\n"));
        EXPECT_FALSE(reader.newest_is_stream);
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(InfoAnalysis, Refusals)
{
    const std::string good = page_document({"/MediaBox [0 0 72 72]"}).build();
    std::string no_root_object = good;
    // The replacement has the same 11 characters, so nothing in the file moves and the missing
    // catalog is the one difference. A one-page document holds objects 1 to 3, so 7 leads nowhere.
    no_root_object.replace(no_root_object.rfind("/Root 1 0 R"), 11, "/Root 7 0 R");
    std::string no_root_key = good;
    no_root_key.replace(no_root_key.rfind("/Root 1 0 R"), 11, "           ");
    // The /Encrypt entry names an object the document does not hold; the entry alone is enough for
    // the refusal.
    infotest::xref_stream_document encrypted;
    encrypted.plain = {{1, "<</Type /Catalog /Pages 2 0 R>>"}, {2, "<</Type /Pages /Kids [] /Count 0>>"}};
    encrypted.xref_number = 3;
    encrypted.trailer_extra = "/Encrypt 9 0 R";
    const struct {
        const char* name;
        std::string bytes;
        strings messages;
    } cases[] = {
        // Without a header, a file no reading can use gets the window's own text.
        {"short file", "%PD", {"Not a valid PDF."}},
        {"no header, no objects", "plain words\n", {"Not a valid PDF."}},
        // Past the header, the reader's one analysis says what every tool says.
        {"no startxref", "%PDF-1.4\n1 0 obj\n<<>>\nendobj\n", {"Not a valid PDF."}},
        // The objects the rebuild finds hold no catalog.
        {"offset past the end, no catalog", "%PDF-1.4\n1 0 obj\n<<>>\nendobj\nstartxref\n99999999\n%%EOF",
         {"Not a valid PDF."}},
        {"offset not a section, no catalog", "%PDF-1.4\n1 0 obj\n<<>>\nendobj\nstartxref\n10\n%%EOF",
         {"Not a standard PDF file."}},
        {"catalog missing", no_root_object, {"7 Object not found", "Root Object not found. Aborting."}},
        {"trailer without root", no_root_key, {"Root Object not found. Aborting."}},
        {"encrypted stream document", encrypted.build(), {"This is an encrypted file."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A sound file first, so that there is a report the refusal could wrongly change and a set
        // analyzed flag it has to clear.
        ASSERT_TRUE(analyze(good));
        const std::string report = reader.report;
        // Leaves just the refusal's messages to compare.
        dialogs.messages.clear();
        EXPECT_FALSE(analyze(c.bytes));
        EXPECT_EQ(dialogs.messages, c.messages);
        EXPECT_FALSE(reader.analyzed);
        EXPECT_EQ(reader.report, report);
    }
}

// A start of the cross-reference data that leads to no table, or a header
// too far in for its offsets: the index is rebuilt from the objects, as
// every tool's analysis rebuilds it, and the report is the sound file's.
TEST_F(InfoAnalysis, AStartThatLeadsToNoTableIsRebuilt)
{
    const std::string good = page_document({"/MediaBox [0 0 72 72]"}).build();
    ASSERT_TRUE(analyze(good));
    const std::string report = reader.report;
    // Keeps the objects, the table and the trailer and drops the pointer to the table, which the
    // loop replaces with an offset past the end, one that hits no section, and one that is no
    // number.
    const std::string body = good.substr(0, good.rfind("startxref"));
    for (const char* start : {"99999999", "10", "abc"}) {
        SCOPED_TRACE(start);
        EXPECT_TRUE(analyze(body + "startxref\n" + start + "\n%%EOF"));
        EXPECT_EQ(reader.report, report);
    }
    SCOPED_TRACE("header past the first 1024 bytes");
    // With 1020 bytes in front, the five characters of "%PDF-" run across the limit of 1024 and
    // the header is not whole within it.
    EXPECT_TRUE(analyze(std::string(1020, ' ') + good));
    EXPECT_EQ(reader.report, report);
    EXPECT_TRUE(dialogs.messages.empty());
}

// Unlike the encrypted stream document among the refusals, a classic file with /Encrypt is
// analysed and no message appears.
TEST_F(InfoAnalysis, ClassicEncryptedTrailerIsReported)
{
    const std::string doc =
        page_document({"/MediaBox [0 0 72 72]"}).trailer_extra("/Encrypt 9 0 R /ID [<01><02>]").build();
    ASSERT_TRUE(analyze(doc));
    EXPECT_EQ(reader.report, "Page Size : 1.00 x 1.00 in\r\rPage Count : 1");
    // The trailer is kept as its bare dictionary text, from the opening bracket to the closing
    // one, with the entry still in it.
    EXPECT_NE(reader.state.trailer_object.find("/Encrypt"), std::string::npos);
    EXPECT_EQ(reader.state.trailer_object.back(), '>');
    EXPECT_EQ(reader.state.trailer_object.front(), '<');
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(InfoAnalysis, StreamDocumentIsOffered)
{
    infotest::xref_stream_document d;
    // The catalog alone is a plain object. The page tree and the page lie in the object stream, so
    // a right report shows that packed objects are unpacked and found.
    d.plain = {{1, "<</Type /Catalog /Pages 2 0 R>>"}};
    d.packed = {{2, "<</Type /Pages /Kids [3 0 R] /Count 1>>"},
                {3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 288 432]>>"}};
    d.stream_number = 4;
    d.xref_number = 5;
    ASSERT_TRUE(analyze(d.build()));
    EXPECT_TRUE(reader.newest_is_stream);
    EXPECT_TRUE(reader.analyzed);
    EXPECT_EQ(reader.report, "Page Size : 4.00 x 6.00 in\r\rPage Count : 1");
    EXPECT_TRUE(dialogs.messages.empty());
}

} // namespace
