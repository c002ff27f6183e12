// Outlines and named destinations: what is collected from the input, and
// that every item keeps its target page when the pages are given new objects.
#include <gtest/gtest.h>

#include <map>

#include "pdf/settings.h"
#include "pdf/writer.h"
#include "support/page_fixtures.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"
#include "support/recording_dialogs.h"
#include "support/stamp_writer.h"

namespace {

using texts = std::vector<std::string>;

// Three pages (3, 4, 5) and an outline:
//   A (41) /Dest [page 1]            A1 (42) /A -> action 60, /D [page 3]
//                                    A2 (43) /Dest (chap2) -> holder 51, page 2
//   B (44) a web link                B1 (45) /Dest <63686170> -> holder 52, an array object, page 3
//   C (46) a GoTo action written inside the item, page 2
//   D (47) a destination on object 13, which is no page
//   E (48) /Dest null
//   F (49) a name the tree lacks
// `dests` is how the catalog reaches the name tree.
qvtest::pdf_builder outline_document(const std::string& dests = "/Names <</Dests 50 0 R>>")
{
    qvtest::pdf_builder b;
    b.object(1, "<</Type /Catalog /Pages 2 0 R /Outlines 40 0 R " + dests + ">>");
    b.object(2, "<</Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 /MediaBox [0 0 200 300]>>");
    for (int p = 0; p < 3; ++p) {
        b.object(3 + p, "<</Type /Page /Parent 2 0 R /Contents " + std::to_string(6 + p) + " 0 R>>");
        b.stream(6 + p, "", "0 g " + std::to_string(20 + 50 * p) + " 20 40 200 re f");
    }
    b.object(13, "<</Type /Font /Subtype /Type1 /BaseFont /Helvetica>>");
    b.object(40, "<</Type /Outlines /First 41 0 R /Last 49 0 R /Count 9>>");
    b.object(41, "<</Title (A) /Parent 40 0 R /Next 44 0 R /First 42 0 R /Last 43 0 R /Count 2 "
                 "/Dest [3 0 R /XYZ 0 300 0]>>");
    b.object(42, "<</Title (A1) /Parent 41 0 R /Next 43 0 R /A 60 0 R>>");
    b.object(43, "<</Title (A2) /Parent 41 0 R /Prev 42 0 R /Dest (chap2)>>");
    b.object(44, "<</Title (B) /Parent 40 0 R /Prev 41 0 R /Next 46 0 R /First 45 0 R /Last 45 0 R /Count 1 "
                 "/A <</S /URI /URI (http://example.com/)>>>>");
    b.object(45, "<</Title (B1) /Parent 44 0 R /Dest <63686170>>>");
    b.object(46, "<</Title (C) /Parent 40 0 R /Prev 44 0 R /Next 47 0 R /A <</S /GoTo /D [4 0 R /Fit]>>>>");
    b.object(47, "<</Title (D) /Parent 40 0 R /Prev 46 0 R /Next 48 0 R /Dest [13 0 R /Fit]>>");
    b.object(48, "<</Title (E) /Parent 40 0 R /Prev 47 0 R /Next 49 0 R /Dest null>>");
    b.object(49, "<</Title (F) /Parent 40 0 R /Prev 48 0 R /Dest (missing)>>");
    b.object(50, "<</Kids [53 0 R 54 0 R]>>");
    b.object(51, "<</D [4 0 R /Fit]>>");
    b.object(52, "[5 0 R /Fit]");
    b.object(53, "<</Names [<63686170> 52 0 R (chap2) 51 0 R] /Limits [(chap) (chap2)]>>");
    b.object(54, "<</Names [(intro)\n55 0 R (zzz) 56 0 R] /Limits [(intro) (zzz)]>>");
    b.object(55, "<</D [3 0 R /Fit]>>");
    b.object(56, "<</D [5 0 R /XYZ 0 0 0]>>");
    b.object(60, "<</S /GoTo /D [5 0 R /Fit]>>");
    return b;
}

struct outline_test : ::testing::Test {
    void SetUp() override
    {
        qv::reset_settings();
        qv::settings().supported_filters = {"FlateDecode", "ASCIIHexDecode", "ASCII85Decode", "LZWDecode"};
    }
    void TearDown() override { qv::reset_settings(); }

    // A writer over the document, analysed.
    void load(qv::pdf_writer& w, const qvtest::pdf_builder& b, const std::string& name = "in.pdf")
    {
        qvtest::write_file(dir.file(name), b.build());
        ASSERT_TRUE(w.read_input(dir.file(name)));
        ASSERT_TRUE(w.analyze());
    }

    qvtest::temp_dir dir;
    qvtest::recording_dialogs rec;
};

// Records the captions a step shows.
struct caption_log : qv::reader_progress {
    texts captions;
    void caption(const std::string& text) override { captions.push_back(text); }
};

} // namespace

TEST_F(outline_test, NamedDestinationsFromTheNameTree)
{
    // Through /Names written in the catalog, through a /Names object, and through the catalog's /Dests.
    for (const std::string dests : {"/Names <</Dests 50 0 R>>", "/Names 57 0 R", "/Dests 50 0 R"}) {
        qvtest::pdf_builder b = outline_document(dests);
        b.object(57, "<</Dests 50 0 R>>");
        qv::pdf_writer w;
        load(w, b);
        w.get_dests();
        EXPECT_EQ(w.state.dest_names, (texts{"<63686170>", "(chap2)", "(intro)", "(zzz)"})) << dests;
        EXPECT_EQ(w.state.dest_objects, (texts{"52 0 R", "51 0 R", "55 0 R", "56 0 R"})) << dests;
    }

    // A root that holds the names itself; a catalog with no names at all still shows the caption.
    qvtest::pdf_builder b = outline_document("/Dests 53 0 R");
    qv::pdf_writer w;
    caption_log log;
    w.set_progress(&log);
    load(w, b);
    w.get_dests();
    EXPECT_EQ(w.state.dest_names, (texts{"<63686170>", "(chap2)"}));

    qv::pdf_writer none;
    none.set_progress(&log);
    load(none, qvtest::pdf_builder::simple(1), "plain.pdf");
    log.captions.clear();
    none.get_dests();
    EXPECT_TRUE(none.state.dest_names.empty());
    EXPECT_EQ(log.captions, texts{"Reading Destinations"});
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(outline_test, OutlineItemsBreadthFirstWithTheirDestinations)
{
    qv::pdf_writer w;
    load(w, outline_document());
    w.get_dests();
    w.import_bm();
    EXPECT_EQ(w.state.bmo, (texts{"41 0 R", "44 0 R", "46 0 R", "47 0 R", "48 0 R", "49 0 R", "42 0 R", "43 0 R",
                                  "45 0 R"}));
    // Only destinations on pages of the document are recorded.
    EXPECT_EQ(w.state.bmd, (texts{"41 0 R", "46 0 R", "60 0 R", "51 0 R", "52 0 R"}));
    EXPECT_EQ(w.state.bmp, (texts{"3 0 R", "4 0 R", "5 0 R", "4 0 R", "5 0 R"}));
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(outline_test, LongOutlinesAreReadWhole)
{
    // One item per page, each with its own page destination: 10,000 of them
    // took minutes when every item rebuilt the page lookups (the test's
    // timeout ends such a pass; speed itself is the timing programs' work).
    constexpr int pages = 10000;
    qvtest::pdf_builder b;
    b.object(1, "<</Type /Catalog /Pages 2 0 R /Outlines 3 0 R>>");
    std::string kids;
    for (int p = 0; p < pages; ++p) {
        const int page = 4 + 2 * pages + p;
        const int item = 4 + p;
        kids += std::to_string(page) + " 0 R ";
        b.object(page, "<</Type /Page /Parent 2 0 R>>");
        b.object(item, "<</Title (P) /Parent 3 0 R" +
                           (p + 1 < pages ? " /Next " + std::to_string(item + 1) + " 0 R" : std::string()) + " /Dest [" +
                           std::to_string(page) + " 0 R /Fit]>>");
    }
    b.object(2, "<</Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " /MediaBox [0 0 100 100]>>");
    b.object(3, "<</Type /Outlines /First 4 0 R /Count " + std::to_string(pages) + ">>");
    qv::pdf_writer w;
    load(w, b);

    w.get_dests();
    w.import_bm();
    ASSERT_EQ(w.state.bmd.size(), static_cast<std::size_t>(pages));
    EXPECT_EQ(w.destination_holder_position(4 + pages - 1), pages - 1);
    EXPECT_EQ(w.state.bmp.back(), std::to_string(4 + 3 * pages - 1) + " 0 R");
}

TEST_F(outline_test, LoopsInTheOutlineAndTheNameTreeEnd)
{
    qvtest::pdf_builder b = outline_document("/Dests 50 0 R");
    b.object(49, "<</Title (F) /Parent 40 0 R /Next 41 0 R /First 44 0 R /Dest [5 0 R /Fit]>>"); // back to A, and to B
    b.object(54, "<</Kids [50 0 R 54 0 R]>>");                                                 // back to the root
    qv::pdf_writer w;
    load(w, b);
    w.get_dests();
    w.import_bm();
    EXPECT_EQ(w.state.dest_names, (texts{"<63686170>", "(chap2)"}));
    EXPECT_EQ(w.state.bmo.size(), 9u);
    EXPECT_EQ(w.state.bmp.back(), "5 0 R");
}

TEST_F(outline_test, HolderPointsAtTheNewPage)
{
    qvtest::pdf_builder b = outline_document();
    // A holder that names object 13 before its destination on object 3.
    b.object(41, "<</Title (A) /Parent 40 0 R /Next 44 0 R /First 42 0 R /Last 43 0 R /Count 2 /SE 13 0 R "
                 "/Dest [3 0 R /XYZ 0 300 0]>>");
    qv::pdf_writer w;
    load(w, b);
    w.get_dests();
    w.import_bm();
    w.state.new_pages = {"101 0 R", "103 0 R", "105 0 R"};
    EXPECT_EQ(w.new_bm(41), "41 0 obj\n<</Title (A) /Parent 40 0 R /Next 44 0 R /First 42 0 R /Last 43 0 R /Count 2 "
                            "/SE 13 0 R /Dest [101 0 R /XYZ 0 300 0]>>\nendobj");
    EXPECT_EQ(w.new_bm(52), "52 0 obj\n[105 0 R /Fit]\nendobj");
    EXPECT_EQ(w.new_bm(60), "60 0 obj\n<</S /GoTo /D [105 0 R /Fit]>>\nendobj");
    // Not a holder, and a holder whose page reads null: unchanged.
    EXPECT_EQ(w.new_bm(55), "55 0 obj\n<</D [3 0 R /Fit]>>\nendobj");
    w.state.bmp[0] = "null";
    EXPECT_EQ(w.new_bm(41), w.get_object(41));
}

TEST_F(outline_test, BookmarksKeepTheirPagesOnTheNewPages)
{
    for (const std::string dests : {"/Names <</Dests 50 0 R>>", "/Dests 50 0 R"}) {
        const std::string input = dir.file("bookmarks.pdf");
        qvtest::write_file(input, outline_document(dests).build());
        ASSERT_EQ(qvtest::qpdf_check(input).exit_code, 0);
        const texts before = qvtest::outline_targets(input);
        // The fixture means what it says: the items with a page destination name pages 1 to 3.
        ASSERT_EQ(before.size(), 18u);
        EXPECT_EQ(before[0], "\"destpageposfrom1\": 1,");
        EXPECT_EQ(before[1], "\"destpageposfrom1\": 3,");

        // Every page becomes a form under its own number, drawn on a new page.
        qvtest::stamp_writer w;
        qv::output_run run({input});
        ASSERT_TRUE(w.write_pdf(input, run));

        const std::string output = dir.file("bookmarks_shapes.pdf");
        EXPECT_QPDF_OK(output);
        EXPECT_EQ(qvtest::outline_targets(output), before) << dests;
        // The named destinations the items use name the new pages.
        const std::string bytes = qvtest::read_file(output);
        EXPECT_NE(bytes.find("51 0 obj\n<</D [" + w.state.new_pages[1] + " /Fit]>>"), std::string::npos) << dests;
        EXPECT_NE(bytes.find("52 0 obj\n[" + w.state.new_pages[2] + " /Fit]"), std::string::npos) << dests;
        if (dests.rfind("/Names", 0) == 0) {
            const auto named = qvtest::named_destinations(output);
            EXPECT_EQ(named.at("chap"), 3);
            EXPECT_EQ(named.at("chap2"), 2);
        }
        EXPECT_TRUE(rec.messages.empty());
    }
}
