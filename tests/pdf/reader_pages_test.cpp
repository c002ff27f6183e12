// The analysis pass, the page list with its boxes, page resources and content
// streams, and the catalog rewrite.
#include <gtest/gtest.h>

#include "pdf/reader.h"
#include "pdf/settings.h"
#include "pdf/toolkit.h"
#include "reader_fixtures.h"
#include "support/pdf_check.h"
#include "support/recording_dialogs.h"

namespace {

using qvtest::reading;

// A document from page bodies: catalog 1, page tree 2 holding pages 3, 4, ...
// (each given its /Parent); `extra` objects are added as they are.
std::string pages_document(const std::vector<std::string>& page_entries,
                           const std::map<int, std::string>& extra = {})
{
    qvtest::pdf_builder b;
    b.object(1, "<</Type /Catalog /Pages 2 0 R>>");
    std::string kids;
    for (std::size_t i = 0; i < page_entries.size(); ++i) {
        // Numbers follow the position in the list: the first entry becomes object 3, the second
        // object 4. Extra objects need numbers above these unless they are meant to replace one.
        const int number = 3 + static_cast<int>(i);
        kids += std::to_string(number) + " 0 R ";
        b.object(number, "<</Type /Page /Parent 2 0 R " + page_entries[i] + ">>");
    }
    b.object(2, "<</Type /Pages /Kids [" + kids + "] /Count " + std::to_string(page_entries.size()) + ">>");
    // Extra bodies are set last, so one numbered like a generated object takes its place;
    // MissingKidsAreNotPages swaps the page tree, object 2, this way.
    for (const auto& [number, body] : extra)
        b.object(number, body);
    return b.build();
}

// Page bodies each given a size, as the analysis asks of every page.
std::vector<std::string> sized(std::vector<std::string> pages)
{
    // An empty entry still becomes a page with a size. The vector is passed by value, so the
    // caller's list stays as it was.
    for (std::string& page : pages)
        page = "/MediaBox [0 0 10 10] " + page;
    return pages;
}

// A reader whose index is read apart from the analysis.
struct index_reader : qv::pdf_reader {
    using qv::pdf_reader::pdf_reader;
    using qv::pdf_reader::read_index;
};

TEST(Analysis, ALaterInputOfARunReadsNothingByTheEarliersObjects)
{
    // The same reader over two inputs with as many objects, the second's
    // cross-reference data misspelled so that its objects are found by a
    // scan: where the first's objects ended must not cut the second's. Each
    // lookup, and the answer, is a fresh reader's.
    qvtest::temp_dir dir;
    const std::string first = dir.file("first.pdf");
    const std::string second = dir.file("second.pdf");
    qvtest::pdf_builder::simple(3).write(first);
    qvtest::pdf_builder later = qvtest::pdf_builder::simple(3, 595, 842);
    later.object(1, "<</PageLayout /TwoColumnLeft /PageMode /UseOutlines /Type /Catalog /Pages 2 0 R>>");
    std::string bytes = later.build();
    // Both words have nine letters, so no byte moves. rfind takes the last startxref, the one that
    // leads to the table; with it misspelled the reader has to search the bytes for objects.
    bytes.replace(bytes.rfind("startxref"), 9, "arsttxref");
    qvtest::write_file(second, bytes);
    qvtest::recording_dialogs dialogs;
    // This reader meets the second input alone, so its answers are the reference for the reader
    // that has been through another file before.
    index_reader fresh;
    ASSERT_TRUE(fresh.read_input(second));
    ASSERT_TRUE(fresh.read_index());
    index_reader run;
    ASSERT_TRUE(run.read_input(first));
    ASSERT_TRUE(run.analyze());
    // Fetching the objects makes the reader record where they end, which is the knowledge that
    // must not carry over into the next input.
    for (const long n : {1L, 2L, 3L, 4L})
        run.get_object(n);
    ASSERT_TRUE(run.read_input(second));
    // Only the index is read here, so the lookups below are compared before the analysis of the
    // second input has run.
    ASSERT_TRUE(run.read_index());
    for (const long n : {1L, 2L, 3L, 4L})
        EXPECT_EQ(run.get_object(n), fresh.get_object(n)) << n;
    ASSERT_TRUE(run.analyze());
    ASSERT_TRUE(fresh.analyze());
    EXPECT_EQ(run.state.pages, (std::vector<std::string>{"3 0 R", "5 0 R", "7 0 R"}));
    EXPECT_EQ(run.state.page_dim, fresh.state.page_dim);
    // The second input's pages are 595 by 842, so a size left over from the first input would show
    // up here.
    EXPECT_EQ(fresh.state.page_dim, std::vector<std::string>(3, "0 0 595 842"));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST(Analysis, ClassicDocumentFromTheFile)
{
    qvtest::temp_dir dir;
    const std::string path = dir.file("three.pdf");
    qvtest::pdf_builder::simple(3).write(path);
    reading r;
    ASSERT_TRUE(r.reader.read_input(path));
    ASSERT_TRUE(r.reader.analyze());
    const auto& s = r.reader.state;
    EXPECT_EQ(s.pdf_in, path);
    // An empty name is shown first, then the file's name without its folder, while pdf_in keeps
    // the whole path.
    EXPECT_EQ(r.shown.file_names, (std::vector<std::string>{"", "three.pdf"}));
    EXPECT_EQ(r.shown.captions, (std::vector<std::string>{"Reading PDF", "Analyzing PDF", "Reading Page details",
                                                          "Reading Page Resource details"}));
    EXPECT_EQ(s.pages.size(), 3u);
    EXPECT_EQ(s.root_object.substr(0, 7), "1 0 obj");
    EXPECT_EQ(qv::dict_value(s.pages_object, "Count"), "3");
    // simple(3) numbers the catalog 1 and the page tree 2, then page and content in turn: 3 and 4,
    // 5 and 6, 7 and 8.
    EXPECT_EQ(s.pages, (std::vector<std::string>{"3 0 R", "5 0 R", "7 0 R"}));
    EXPECT_EQ(s.page_dim, std::vector<std::string>(3, "0 0 612 792"));
    EXPECT_FALSE(s.diff_size);
    EXPECT_EQ(s.cxstream, (std::vector<std::string>{"4 0 R", "6 0 R", "8 0 R"}));
    EXPECT_EQ(s.cstream, (std::vector<long>{4, 6, 8}));
    for (const std::string& page : s.pages)
        EXPECT_EQ(r.reader.get_resource(r.reader.get_object(qv::integer_value(page))), "/Resources<<>>") << page;
    // One new number per page is set aside after the highest in use: 8 is followed by 9, 10 and
    // 11, and last_obj ends on the last of them.
    EXPECT_EQ(s.ccobj, (std::vector<long>{9, 10, 11}));
    EXPECT_EQ(s.last_obj, 11);
    EXPECT_EQ(s.object_length.size(), s.object_nos.size());
    EXPECT_TRUE(r.dialogs.messages.empty());

    // Between inputs the reader forgets the index.
    r.reader.blank();
    // s refers to the reader's own state, so it shows the cleared fields without being fetched
    // again.
    EXPECT_TRUE(s.object_nos.empty());
    EXPECT_TRUE(s.pages.empty());
    EXPECT_EQ(s.cpos, 0);
}

TEST(Analysis, UnreadableInputIsReported)
{
    reading r;
    EXPECT_FALSE(r.reader.read_input("/nonexistent/folder/gone.pdf"));
    // The message names the file without its folder. The empty path below has to fail too, but
    // what it reports is left open.
    EXPECT_EQ(r.dialogs.messages, std::vector<std::string>{"Cannot open gone.pdf."});
    EXPECT_FALSE(r.reader.read_input(""));
}

TEST(Analysis, RefusesWhatIsNotAPdfOrIsEncrypted)
{
    const std::string good = qvtest::pdf_builder::simple(1).build();
    // Bytes before the header are read past within the first 1024 bytes; a
    // file without its header line, or with it further on, has its index
    // rebuilt from its objects, as MuPDF reads it. Without objects it is none.
    for (const std::string& bad : {std::string("%PD"), std::string()}) {
        reading r;
        EXPECT_FALSE(r.analyze(bad));
        EXPECT_EQ(r.dialogs.messages, std::vector<std::string>{"Not a valid PDF."});
    }
    // With 1019 blanks in front, the five bytes %PDF- fill places 1020 to 1024, the last that fit
    // the window; one blank more pushes the hyphen out. The lower-case header has the same length
    // as the real one, so there the offsets in the table still hold.
    for (const std::string& led : {"\xEF\xBB\xBF" + good, "\n" + good, std::string(1019, ' ') + good,
                                   "%pdf" + good.substr(4), std::string(1020, ' ') + good}) {
        reading r;
        EXPECT_TRUE(r.analyze(led)) << testing::PrintToString(r.dialogs.messages);
        // Bytes put in front move the objects away from the offsets written in the table, so a
        // right page size shows that the reader made up for the shift.
        EXPECT_EQ(r.reader.state.page_dim, std::vector<std::string>{"0 0 612 792"});
        EXPECT_TRUE(r.dialogs.messages.empty());
    }
    // Besides a real /Encrypt entry, the word inside a string and an upper-case key are refused as
    // well: the trailer is judged by its text, whatever the case of the letters.
    for (const std::string trailer : {"/Encrypt 9 0 R", "/Note (encrypted copy)", "/ENCRYPT true"}) {
        qvtest::pdf_builder b = qvtest::pdf_builder::simple(1);
        b.trailer_extra(trailer);
        reading r;
        EXPECT_FALSE(r.analyze(b.build())) << trailer;
        EXPECT_EQ(r.dialogs.messages, std::vector<std::string>{"Cannot process this PDF file. It is encrypted."});
    }
}

TEST(Analysis, EncryptedFilesFromQpdfAreRefused)
{
    qvtest::temp_dir dir;
    const std::string plain = dir.file("plain.pdf");
    qvtest::pdf_builder::simple(2).write(plain);
    // The message depends on the kind of cross-reference data. With object streams qpdf has to
    // write a cross-reference stream, and the encryption is met while that is read; without them
    // the classic trailer shows it.
    const struct {
        std::string options;
        std::string message;
    } cases[] = {{"--encrypt user owner 256 --", "Cannot process this PDF file. It is encrypted."},
                 {"--encrypt user owner 256 -- --object-streams=generate", "This is an encrypted file."}};
    for (const auto& c : cases) {
        const std::string encrypted = dir.file("encrypted.pdf");
        ASSERT_TRUE(qvtest::qpdf_convert(plain, encrypted, c.options));
        const std::string bytes = qvtest::read_file(encrypted);
        // The first letter tells the messages apart: T starts the one for the stream form, C the
        // one for the classic form, so each file is kept under its own name.
        qvtest::keep_for_fuzzing(c.message[0] == 'T' ? "encrypted_stream.pdf" : "encrypted.pdf", bytes);
        reading r;
        EXPECT_FALSE(r.analyze(bytes)) << c.options;
        EXPECT_EQ(r.dialogs.messages, std::vector<std::string>{c.message});
    }
}

TEST(Analysis, TrailerWithoutRootIsRefused)
{
    qvtest::raw_pdf f = qvtest::pdf_start();
    // Object 1 is a plain string, so a search through the objects finds no catalog to use in place
    // of the missing /Root either.
    f.add(1, "(one)");
    f.add_table("0 2\n" + qvtest::entry(0, 65535, 'f') + qvtest::entry(f.offset[1], 0, 'n'), "<</Size 2>>");
    reading r;
    EXPECT_FALSE(r.analyze(f.bytes));
    EXPECT_TRUE(r.reader.state.root_object.empty());
    EXPECT_TRUE(r.reader.state.pages.empty());
    EXPECT_EQ(r.dialogs.messages, std::vector<std::string>{"Root Object not found. Aborting."});
}

TEST(Analysis, ProgressEveryFiftyPages)
{
    // The settings live outside the reader, so values another test may have left are put back
    // first.
    qv::reset_settings();
    reading r;
    ASSERT_TRUE(r.analyze(qvtest::pdf_builder::simple(120).build()));
    std::vector<long> redrawn;
    // Values are recorded with their redraw flag; keeping the flagged ones leaves page indexes 0,
    // 50 and 100 of 0 to 119, once for each of the two passes.
    for (const auto& [value, redraw] : r.shown.values)
        if (redraw)
            redrawn.push_back(value);
    // Once in the page list, once in the page details.
    EXPECT_EQ(redrawn, (std::vector<long>{0, 50, 100, 0, 50, 100}));
    // The maximum is the index of the last page, 119, not the count of 120.
    EXPECT_EQ(r.shown.maximums, (std::vector<long>{119, 119}));
    EXPECT_EQ(r.shown.values.back(), std::make_pair(0L, false));
    // simple(120) uses 2 + 2 * 120 = 242 numbers, and the analysis sets one more aside per page.
    EXPECT_EQ(r.reader.state.last_obj, 242 + 120);

    // The shapes form leaves the progress at its last value.
    reading shapes;
    // The bytes are stored by hand because reading::analyze would run the full analysis instead of
    // the shapes form.
    shapes.reader.state.mb = qvtest::pdf_builder::simple(120).build();
    ASSERT_TRUE(shapes.reader.analyze_shapes());
    EXPECT_EQ(shapes.shown.values.back(), std::make_pair(100L, true));
}

TEST(PageList, NestedTreeWithInheritedAttributes)
{
    reading r;
    const std::string bytes = qvtest::tree_document().build();
    qvtest::keep_for_fuzzing("tree.pdf", bytes);
    ASSERT_TRUE(r.analyze(bytes));
    const auto& s = r.reader.state;
    // The order is that of a walk down /Kids: everything below node 3 comes before node 10 and its
    // pages.
    EXPECT_EQ(s.pages, (std::vector<std::string>{"4 0 R", "5 0 R", "11 0 R", "12 0 R", "13 0 R"}));
    // Page 4 gets 10 10 600 780 from the crop of node 3 and is turned by that node's 90 degrees.
    // Page 5 has a larger box of its own, still cut by the inherited crop, and its own 180 leaves
    // the sides alone. Page 11 is cut by its bleed box, page 12 reads its box through object 23,
    // and page 13, turned by 270, swaps 10 20 622 812 to 20 10 812 622.
    EXPECT_EQ(s.page_dim, (std::vector<std::string>{"10 10 780 600", "10 10 600 780", "5 5 590 770", "0 0 842 595",
                                                    "20 10 812 622"}));
    EXPECT_TRUE(s.diff_size);
    // cxstream keeps one entry per page, so page 12 without contents holds an empty string.
    // cstream runs the numbers together, shared streams repeated and the empty page leaving
    // nothing: 20, then 20 21, 20 21, and 20.
    EXPECT_EQ(s.cxstream, (std::vector<std::string>{"20 0 R", "20 0 R,21 0 R", "20 0 R,21 0 R", "", "20 0 R"}));
    EXPECT_EQ(s.cstream, (std::vector<long>{20, 20, 21, 20, 21, 20}));
    const std::string fonts = "/Resources<</Font <</F1 31 0 R>>>>";
    const std::map<long, std::string> resources = {
        {4, "/Resources<</ProcSet [/PDF]>>"}, {5, fonts}, {11, fonts}, {13, fonts}};
    // Page 4 finds its resources two levels up, at the root, as node 3 has none. Pages 11 and 13
    // take those of node 10, and page 5 reaches the same fonts through object 30.
    for (const auto& [page, used] : resources)
        EXPECT_EQ(r.reader.get_resource(r.reader.get_object(page)), used) << "page " << page;
    // The highest number in the document is 31, so the five pages are given 32 to 36.
    EXPECT_EQ(s.ccobj, (std::vector<long>{32, 33, 34, 35, 36}));
    EXPECT_TRUE(r.dialogs.messages.empty());

    // This lookup returns the value as written, brackets included, after following the reference
    // to object 23. /Rotate comes from the parent, and a key that neither the page nor its
    // ancestors have gives an empty string.
    EXPECT_EQ(r.reader.get_page_dimension(12, "MediaBox"), "[0 0 842 595]");
    EXPECT_EQ(r.reader.get_page_dimension(4, "Rotate"), "90");
    EXPECT_EQ(r.reader.get_page_dimension(4, "TrimBox"), "");
}

TEST(PageList, RotationSwapsOnlyQuarterTurns)
{
    const std::string media = "/MediaBox [10 20 622 812] ";
    reading r;
    // Modulo 360, -90 and -450 are 270, -270 is 90 and 540 is 180, so the first three swap the
    // sides and the last does not. 45 and 90.5 are no multiples of 90 and leave the box as it is.
    // A swap exchanges x and y within both corners: 10 20 622 812 becomes 20 10 812 622.
    ASSERT_TRUE(r.analyze(pages_document({media + "/Rotate 90", media + "/Rotate -90", media + "/Rotate 270",
                                          media + "/Rotate 180", media + "/Rotate -270", media + "/Rotate 45",
                                          "/MediaBox [0 0 612 792] /Rotate 90", "/MediaBox [0 0 612.5 792]",
                                          media + "/Rotate -450", media + "/Rotate 540", media + "/Rotate 90.5"})));
    // Any multiple of 90 counts modulo 360.
    EXPECT_EQ(r.reader.state.page_dim,
              (std::vector<std::string>{"20 10 812 622", "20 10 812 622", "20 10 812 622", "10 20 622 812",
                                        "20 10 812 622", "10 20 622 812", "0 0 792 612", "0 0 612.5 792",
                                        "20 10 812 622", "10 20 622 812", "10 20 622 812"}));
}

TEST(PageList, SizesCompareInMillimetresWithTwoDecimals)
{
    // A point is 25.4 / 72 mm, so 595 points are 209.90 mm and 596 are 210.26, which differ, while
    // 595.001 still rounds to 209.90. The first pair is equal because turning 595 by 842 gives 842
    // by 595, so rotation is applied before sizes are compared. The last case has its odd size on
    // the third page, after two equal ones.
    const struct {
        std::vector<std::string> pages;
        bool differ;
    } cases[] = {
        {{"/MediaBox [0 0 842 595]", "/MediaBox [0 0 595 842] /Rotate 90"}, false},
        {{"/MediaBox [0 0 595 842]", "/MediaBox [0 0 595 842] /Rotate 90"}, true},
        {{"/MediaBox [0 0 595 842]", "/MediaBox [0 0 596 842]"}, true},
        {{"/MediaBox [0 0 595 842]", "/MediaBox [0 0 595.001 842]"}, false},
        {{"/MediaBox [0 0 595 842]", "/MediaBox [0 0 595 842]", "/MediaBox [0 0 100 100]"}, true},
    };
    for (const auto& c : cases) {
        reading r;
        ASSERT_TRUE(r.analyze(pages_document(c.pages)));
        // The second page's text labels a failure, so a case needs at least two pages.
        EXPECT_EQ(r.reader.state.diff_size, c.differ) << c.pages[1];
    }
}

TEST(PageList, LoopsInThePageTreeEnd)
{
    // /Kids that point back at the root and at the node itself, and a /Parent loop above the page.
    qvtest::pdf_builder b;
    b.object(1, "<</Type /Catalog /Pages 2 0 R>>");
    b.object(2, "<</Type /Pages /Kids [3 0 R 2 0 R] /Count 1>>");
    // Node 3 lists itself and the root, and the root lists itself: with page 4 read once, that
    // makes three nodes met again, the number in the message.
    b.object(3, "<</Type /Pages /Parent 5 0 R /Kids [4 0 R 3 0 R 2 0 R] /Count 1>>");
    b.object(4, "<</Type /Page /Parent 3 0 R>>");
    b.object(5, "<</Type /Pages /Parent 3 0 R /Kids [3 0 R]>>");
    reading r;
    const std::string bytes = b.build();
    qvtest::keep_for_fuzzing("page_tree_loop.pdf", bytes);
    // The walk ends; the nodes met again are pages that cannot be read, and the analysis refuses them.
    EXPECT_FALSE(r.analyze(bytes));
    EXPECT_EQ(r.reader.state.pages, std::vector<std::string>{"4 0 R"});
    // The way up from page 4 runs 3, 5 and back to 3, and none of them has a /MediaBox. This is
    // the size the reader gives when the search for a box finds nothing; for resources the same
    // search gives an empty string.
    EXPECT_EQ(r.reader.state.page_dim, std::vector<std::string>{"0 0 9999999999 9999999999"});
    EXPECT_EQ(r.reader.get_resource(r.reader.get_object(4)), "");
    EXPECT_EQ(r.dialogs.messages, std::vector<std::string>{": 3 pages of the page tree cannot be read."});
}

TEST(PageList, DeepNestingKeepsDocumentOrder)
{
    // Each node holds a page and then the next node, 300 levels deep.
    qvtest::pdf_builder b;
    b.object(1, "<</Type /Catalog /Pages 10 0 R>>");
    std::vector<std::string> expected;
    const int depth = 300;
    for (int k = 0; k < depth; ++k) {
        // Nodes take 10 to 309 and pages 1000 to 1299, so the two ranges do not meet.
        const int node = 10 + k;
        const int page = 1000 + k;
        // Only the outermost node has a box, and it alone has no /Parent; the others name the node
        // before them.
        const std::string parent = k ? " /Parent " + std::to_string(node - 1) + " 0 R" : " /MediaBox [0 0 20 30]";
        const std::string next = k + 1 < depth ? " " + std::to_string(node + 1) + " 0 R" : "";
        // The nodes carry no /Count, so the page list has to come from walking /Kids.
        b.object(node, "<</Type /Pages" + parent + " /Kids [" + std::to_string(page) + " 0 R" + next + "]>>");
        b.object(page, "<</Type /Page /Parent " + std::to_string(node) + " 0 R>>");
        expected.push_back(std::to_string(page) + " 0 R");
    }
    reading r;
    ASSERT_TRUE(r.analyze(b.build()));
    EXPECT_EQ(r.reader.state.pages, expected);
    // The last page hangs from node 309 and finds its size 300 ancestors up, at node 10.
    EXPECT_EQ(r.reader.state.page_dim.back(), "0 0 20 30");
}

TEST(PageList, MissingKidsAreNotPages)
{
    reading r;
    // The extra object 2 replaces the generated tree with one that also lists object 9, which does
    // not exist.
    EXPECT_FALSE(r.analyze(pages_document({"/MediaBox [0 0 10 10]"}, {{2, "<</Type /Pages /Kids [3 0 R 9 0 R] /Count 2>>"}})));
    EXPECT_EQ(r.reader.state.pages, std::vector<std::string>{"3 0 R"});
    // One message for the tree, from the analysis that refuses it, not one per kid.
    EXPECT_EQ(r.dialogs.messages, std::vector<std::string>{": 1 pages of the page tree cannot be read."});
    EXPECT_EQ(r.reader.state.unreadable_pages, 1);
}

TEST(PageList, KidsInAnObjectStreamAreJudgedAsObjectsOfTheirOwn)
{
    // The same kids written as objects of their own and packed in an object
    // stream: a kid that is no dictionary (or one never closed) is a page
    // that cannot be read either way, each time it is listed; a page listed
    // again is a page again; a key spelt with an escape is read as the key.
    const std::vector<std::pair<long, std::string>> kids = {
        {3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 10 20]>>"},
        {4, "[0 0 10 10]"},
        {5, "12"},
        {6, "null"},
        {7, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 30 40]"},
        {8, "<</Type /Page /Parent 2 0 R>>"},
        {9, "<</Type /Page /Parent 2 0 R /Media#42ox [0 0 50 60]>>"},
    };
    // Of the nine kids listed, 4 appears twice and is an array, 5 is a number, 6 is null and 7 is
    // never closed: five that cannot be read. That leaves 3, 8, 3 and 9 as pages, in this order.
    const std::string tree = "<</Type /Pages /Kids [4 0 R 3 0 R 5 0 R 8 0 R 4 0 R 6 0 R 7 0 R 3 0 R 9 0 R] /Count 9>>";
    qvtest::pdf_builder b;
    b.object(1, "<</Type /Catalog /Pages 2 0 R>>");
    b.object(2, tree);
    for (const auto& [number, body] : kids)
        b.object(static_cast<int>(number), body);
    qvtest::raw_pdf f = qvtest::pdf_start();
    f.add(1, "<</Type /Catalog /Pages 2 0 R>>");
    f.add(2, tree);
    f.add(10, qvtest::object_stream_object(kids));
    std::vector<qvtest::xref_row> rows = {{0, 0, 65535}, {1, f.offset[1], 0}, {1, f.offset[2], 0}};
    // A row of type 2 names the object stream, 10, and the object's place in it, so kids 3 to 9
    // get places 0 to 6.
    for (long k = 0; k < static_cast<long>(kids.size()); ++k)
        rows.push_back({2, 10, k});
    rows.push_back({1, f.offset[10], 0});
    // The cross-reference stream describes itself as object 11. Its offset is the length of the
    // file before it is added, so this row must be made first.
    rows.push_back({1, static_cast<long>(f.bytes.size()), 0});
    f.add_xref_stream(11, qvtest::xref_stream_object(rows, "1 4 2", false, "/Size 12 /Root 1 0 R"));
    const std::string written[] = {b.build(), f.bytes};
    for (const std::string& bytes : written) {
        reading r;
        EXPECT_FALSE(r.analyze(bytes));
        EXPECT_EQ(r.reader.state.pages, (std::vector<std::string>{"3 0 R", "8 0 R", "3 0 R", "9 0 R"}));
        EXPECT_EQ(r.reader.state.page_dim.size(), 4U);
        EXPECT_EQ(r.reader.state.page_dim[0], "0 0 10 20");
        EXPECT_EQ(r.reader.state.page_dim[2], "0 0 10 20");
        // In a PDF name #42 stands for the byte with that hex value, the letter B, so the key
        // reads as /MediaBox.
        EXPECT_EQ(r.reader.state.page_dim[3], "0 0 50 60");
        EXPECT_EQ(r.reader.state.unreadable_pages, 5);
        // Page 8 has no box of its own and none to inherit. It is the second page of the list, so
        // the position counts from 1.
        EXPECT_EQ(r.reader.state.sizeless_page, 2);
        EXPECT_EQ(r.dialogs.messages, std::vector<std::string>{": 5 pages of the page tree cannot be read."});
    }
}

TEST(PageContents, StreamsArraysAndIndirectArrays)
{
    const std::map<int, std::string> objects = {
        {50, "<</Length 3>>stream\nq Q\nendstream"},
        {51, "<</Length 3>>stream\nq Q\nendstream"},
        {52, "[50 0 R 51 0 R]"},
        {53, "[52 0 R\r\n51 0 R]"},
        {54, "[54 0 R 50 0 R]"},
        {55, "<</Not /AStream 51>>"},
        {56, "<</Font <</F1 5 0 R>>>>"},
    };
    reading r;
    ASSERT_TRUE(r.analyze(pages_document(sized({"/Contents 50 0 R", "/Contents [50 0 R 51 0 R]", "/Contents 52 0 R",
                                                "/Contents 53 0 R", "", "/Contents 54 0 R", "/Contents [50 0 R 55 0 R]",
                                                "/Contents 50 1 R", "/Contents 50 0 R /Resources 56 0 R"}),
                                         objects)))
        << testing::PrintToString(r.dialogs.messages);
    const auto& s = r.reader.state;
    // Object 53 lists array 52 and then 51, so the nested array is opened in place: 50, 51, 51.
    // Object 54 lists itself, which is passed over, leaving 50. Object 55 is a dictionary without
    // a stream and is dropped. The generation in 50 1 R is kept as written here, while cstream
    // holds the bare number.
    EXPECT_EQ(s.cxstream, (std::vector<std::string>{"50 0 R", "50 0 R,51 0 R", "50 0 R,51 0 R", "50 0 R,51 0 R,51 0 R", "",
                                                    "50 0 R", "50 0 R", "50 1 R", "50 0 R"}));
    EXPECT_EQ(s.cstream, (std::vector<long>{50, 50, 51, 50, 51, 50, 51, 51, 50, 50, 50, 50}));
    EXPECT_EQ(r.reader.get_resource(r.reader.get_object(qv::integer_value(s.pages.back()))),
              "/Resources<</Font <</F1 5 0 R>>>>");
    // The page without contents is counted too: nine pages, nine reserved numbers.
    EXPECT_EQ(s.ccobj.size(), 9u);
    EXPECT_TRUE(r.dialogs.messages.empty());

    // An item the file does not hold is null, as PDF reads it: left out,
    // without a word, and a page whose one content is missing has none.
    reading missing;
    EXPECT_TRUE(missing.analyze(
        pages_document(sized({"/Contents 50 0 R", "/Contents [50 0 R 99 0 R 55 0 R]", "/Contents 98 0 R"}), objects)));
    // Object 99 is missing and 55 holds no stream, so one item of the array is left; 98 is missing
    // as well, and its page keeps its place with an empty entry.
    EXPECT_EQ(missing.reader.state.cxstream, (std::vector<std::string>{"50 0 R", "50 0 R", ""}));
    EXPECT_EQ(missing.reader.state.cstream, (std::vector<long>{50, 50}));
    EXPECT_TRUE(missing.dialogs.messages.empty()) << testing::PrintToString(missing.dialogs.messages);
}

TEST(PageContents, OnlyTheArraysOwnItemsAreStreams)
{
    // A stream named inside a nested array or a dictionary written in place
    // is no item of /Contents: viewers draw only the streams the array lists.
    const std::map<int, std::string> objects = {
        {50, "<</Length 3>>stream\nq Q\nendstream"},
        {51, "<</Length 3>>stream\nq Q\nendstream"},
        {52, "[[50 0 R] 51 0 R]"},
    };
    reading r;
    // The last page lists null and a string that looks like a reference; neither names a stream.
    // Object 52 shows that an array held in an object follows the same rule as one written in the
    // page.
    ASSERT_TRUE(r.analyze(pages_document(sized({"/Contents [[50 0 R] 51 0 R]", "/Contents [<</S 50 0 R>> 51 0 R]",
                                                "/Contents 52 0 R", "/Contents [null (50 0 R) 51 0 R]"}),
                                         objects)))
        << testing::PrintToString(r.dialogs.messages);
    EXPECT_EQ(r.reader.state.cxstream, (std::vector<std::string>{"51 0 R", "51 0 R", "51 0 R", "51 0 R"}));
}

TEST(PageResources, OwnReferencedAndInheritedFromAnyAncestor)
{
    qvtest::pdf_builder b;
    b.object(1, "<</Type /Catalog /Pages 2 0 R>>");
    b.object(2, "<</Type /Pages /Kids [3 0 R] /Count 3 /MediaBox [0 0 10 10] /Resources <</ProcSet [/PDF]>>>>");
    // This middle node has no /Resources, so the search from page 4 has to go on to the root.
    b.object(3, "<</Type /Pages /Parent 2 0 R /Kids [4 0 R 5 0 R 6 0 R] /Count 3>>");
    b.object(4, "<</Type /Page /Parent 3 0 R>>");
    b.object(5, "<</Type /Page /Parent 3 0 R /Resources 20 0 R>>");
    // Object 21 does not exist. The page still has an entry of its own, so the root's /ProcSet is
    // not used in its place.
    b.object(6, "<</Type /Page /Parent 3 0 R /Resources 21 0 R>>");
    b.object(20, "<</Font <</F1 5 0 R>>>>");
    reading r;
    ASSERT_TRUE(r.analyze(b.build()));
    EXPECT_EQ(r.reader.get_resource(r.reader.get_object(4)), "/Resources<</ProcSet [/PDF]>>");
    EXPECT_EQ(r.reader.get_resource(r.reader.get_object(5)), "/Resources<</Font <</F1 5 0 R>>>>");
    // A reference to a missing object reads as null, as PDF has it: the page
    // gets an empty dictionary, and no fault is reported.
    EXPECT_EQ(r.reader.get_resource(r.reader.get_object(6)), "/Resources<<>>");
    EXPECT_EQ(r.dialogs.messages, std::vector<std::string>{});
}

TEST(PageDetails, ReservedNumbersFollowTheHighestObject)
{
    qvtest::pdf_builder b = qvtest::pdf_builder::simple(3);
    // The jump to 40 leaves 9 to 39 unused. Those gaps are not filled: the three pages get 41 to
    // 43.
    b.object(40, "null");
    reading r;
    ASSERT_TRUE(r.analyze(b.build()));
    EXPECT_EQ(r.reader.state.last_obj, 43);
    EXPECT_EQ(r.reader.state.ccobj, (std::vector<long>{41, 42, 43}));
}

TEST(CatalogRewrite, PointsAtTheNewTreeAndDropsTheStructureTree)
{
    qvtest::pdf_builder b = qvtest::pdf_builder::simple(1);
    b.object(1, "<</Type /Catalog /Pages 2 0 R/StructTreeRoot 9 0 R /Outlines 4 0 R>>");
    reading r;
    ASSERT_TRUE(r.analyze(b.build()));
    // Set by hand to make the new tree's number known: new_root points /Pages at last_obj + 1,
    // here 58.
    r.reader.state.last_obj = 57;
    EXPECT_EQ(r.reader.new_root(1), "1 0 obj\n<</Type /Catalog /Pages 58 0 R/Outlines 4 0 R>>\nendobj");

    // The builder is used again with a catalog that has no structure tree, so nothing but the
    // /Pages reference may change.
    b.object(1, "<</Type /Catalog /Pages 2 0 R>>");
    reading plain;
    ASSERT_TRUE(plain.analyze(b.build()));
    EXPECT_EQ(plain.reader.new_root(1), "1 0 obj\n<</Type /Catalog /Pages " + std::to_string(plain.reader.state.last_obj + 1) +
                                            " 0 R>>\nendobj");
}

TEST(CatalogRewrite, CatalogFromAnObjectStream)
{
    qvtest::raw_pdf f = qvtest::pdf_start();
    f.add(2, "<</Type /Pages /Kids [3 0 R] /Count 1>>");
    // Catalog and page are both packed in object 5, at places 0 and 1; the page tree stays an
    // object of its own.
    f.add(5, qvtest::object_stream_object({{1, "<</Type /Catalog /Pages 2 0 R /StructTreeRoot 9 0 R>>"},
                                           {3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 10 10]>>"}}));
    const long at = static_cast<long>(f.bytes.size());
    // The /Index pairs number the rows 0 to 3, then 5 and 6, skipping 4, which the file does not
    // use. The last row is the cross-reference stream itself, at the offset taken just before.
    f.add_xref_stream(6, qvtest::xref_stream_object({{0, 0, 65535}, {2, 5, 0}, {1, f.offset[2], 0}, {2, 5, 1},
                                                     {1, f.offset[5], 0}, {1, at, 0}},
                                                    "1 2 1", true, "/Size 7 /Index [0 4 5 2] /Root 1 0 R"));
    reading r;
    ASSERT_TRUE(r.analyze(f.bytes));
    r.reader.state.last_obj = 57;
    // An object taken from a stream is given its header and endobj by the reader, set off with
    // carriage returns, where a plain object keeps the line ends it has in the file.
    EXPECT_EQ(r.reader.new_root(1), "1 0 obj\r<</Type /Catalog /Pages 58 0 R>>\n\rendobj");
}

} // namespace
