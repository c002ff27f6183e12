// Valid files that differ from the common form: the reader sees the pages and
// boxes pdfinfo sees, and every writing engine either refuses with a message
// and writes nothing, or writes a sound output whose pages look like the
// input's. Each ValidSyntax case also runs as the object-stream twin qpdf
// makes of it; each WildSyntax case is a construct met in files from outside.
// IndirectValues gives every engine and the information window each of those
// files and its twin with values held in objects of their own, and asks for
// the same outputs and the same report. DamagedTables asks the same outputs
// and report of a file whose cross-reference data cannot be followed. Every
// wild and damaged file also gets one answer from every tool (OneAnswer,
// engines/engine_oracle.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engines/engine_oracle.h"
#include "engines/engines.h"
#include "pdf/reader.h"
#include "pdf/text_utils.h"
#include "pdf/toolkit.h"
#include "support/destinations.h"
#include "support/high_numbers.h"
#include "support/indirect_values.h"
#include "support/page_fixtures.h"
#include "support/pdf_update.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"
#include "support/recording_dialogs.h"
#include "support/raw_pdf.h"
#include "support/render.h"
#include "support/text_boxes.h"
#include "support/wild_files.h"
#include "tools/info/info_reader.h"

namespace {

using qvtest::pdf_builder;

// Every page has one size (blank pages accepts only that), so each page's
// marks carry a square at a place of its own: a page lost or swapped shows.
std::string marks_stream(int k)
{
    return qvtest::page_marks(0, 0, 200, 300) + "\n0 g " + std::to_string(20 + 40 * k) + " 130 30 30 re f";
}

// A page and its marks' stream; `extra` goes into its dictionary first.
std::string page(int parent, int contents, const std::string& extra = "")
{
    return "<<" + extra + "/Type /Page /Parent " + std::to_string(parent) + " 0 R /MediaBox [0 0 200 300] /Contents " +
           std::to_string(contents) + " 0 R /Resources <<>>>>";
}

// 1: "endobj" in the document title, an annotation's /T and a content stream.
std::string endobj_in_strings()
{
    pdf_builder b;
    b.object(1, "<</Type /Catalog /Pages 2 0 R>>");
    b.object(2, "<</Type /Pages /Kids [3 0 R 6 0 R] /Count 2>>");
    b.object(3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] /Contents 4 0 R /Annots [5 0 R] "
                "/Resources <</Font <</F1 8 0 R>>>>>>");
    b.stream(4, "", marks_stream(0) + "\nBT /F1 12 Tf 20 150 Td (endobj) Tj ET % endobj\n");
    b.object(5, "<</Type /Annot /Subtype /Text /Rect [10 10 30 30] /T (endobj) /Contents (an endobj)>>");
    b.object(6, page(2, 7));
    b.stream(7, "", marks_stream(1));
    b.object(8, "<</Type /Font /Subtype /Type1 /BaseFont /Helvetica>>");
    b.object(9, "<</Title (The endobj story)>>");
    b.trailer_extra("/Info 9 0 R");
    return b.build();
}

// 2: "/Kids" in a comment of a page-tree node and in a string of a page.
std::string kids_in_comments_and_strings()
{
    pdf_builder b;
    b.object(1, "<</Type /Catalog /Pages 2 0 R>>");
    b.object(2, "<</Type /Pages % old: /Kids [3 0 R] /Count 1\n/Kids [3 0 R 5 0 R 7 0 R] /Count 3>>");
    b.object(3, page(2, 4, "/QVNote (no /Kids here) "));
    b.stream(4, "", marks_stream(0));
    b.object(5, page(2, 6));
    b.stream(6, "", marks_stream(1));
    b.object(7, page(2, 8));
    b.stream(8, "", marks_stream(2));
    return b.build();
}

// 3: /Kids held in an object of its own.
std::string indirect_kids()
{
    pdf_builder b;
    b.object(1, "<</Type /Catalog /Pages 2 0 R>>");
    b.object(2, "<</Type /Pages /Kids 20 0 R /Count 2>>");
    b.object(20, "[3 0 R 5 0 R]");
    b.object(3, page(2, 4));
    b.stream(4, "", marks_stream(0));
    b.object(5, page(2, 6));
    b.stream(6, "", marks_stream(1));
    return b.build();
}

// 4: pages of generations 2 and 1, referenced so.
std::string other_generations()
{
    pdf_builder b;
    b.object(1, "<</Type /Catalog /Pages 2 0 R>>");
    b.object(2, "<</Type /Pages /Kids [3 2 R 7 1 R] /Count 2>>");
    b.object(3, page(2, 4), 2);
    b.stream(4, "", marks_stream(0));
    b.object(7, page(2, 8), 1);
    b.stream(8, "", marks_stream(1));
    return b.build();
}

// 5: "stream" in a key and in strings, ">>" in a catalog string, and a page
// whose inline Popup annotation has a /Parent of its own before the page's.
std::string stream_words_and_inline_parents()
{
    pdf_builder b;
    b.object(1, "<</Type /Catalog /StreamInfo 1 /Lang (en >> /Pages 9 0 R) /Pages 2 0 R>>");
    b.object(2, "<</Type /Pages /Kids [3 0 R 5 0 R] /Count 2>>");
    b.object(3, page(2, 4, "/QVNote (mainstream) "));
    b.stream(4, "", marks_stream(0));
    b.object(5, page(2, 6,
                     "/Annots [8 0 R <</Type /Annot /Subtype /Popup /Parent 8 0 R /Rect [40 40 90 90]>>] "));
    b.stream(6, "", marks_stream(1));
    b.object(8, "<</Type /Annot /Subtype /Text /Rect [10 10 30 30] /Contents (note)>>");
    return b.build();
}

// 8: a small file whose last object has a high number; its table lists the
// numbers in use in two subsections.
std::string high_object_number() { return qvtest::document_with_high_number(1000000, "0 0 0 1 k 10 10 50 80 re f"); }

// Page boxes given with their corners in the other order, inherited and own.
std::string reversed_boxes()
{
    pdf_builder b;
    b.object(1, "<</Type /Catalog /Pages 2 0 R>>");
    b.object(2, "<</Type /Pages /Kids [3 0 R 5 0 R] /Count 2 /MediaBox [200 300 0 0]>>");
    b.object(3, "<</Type /Page /Parent 2 0 R /Contents 4 0 R /Resources <<>>>>");
    b.stream(4, "", marks_stream(0));
    b.object(5, "<</Type /Page /Parent 2 0 R /MediaBox [0 300 200 0] /CropBox [200 300 0 0] /Contents 6 0 R "
                "/Resources <<>>>>");
    b.stream(6, "", marks_stream(2));
    return b.build();
}

// How a case's file is turned into the file the engines read.
enum class twin { as_built, object_streams, linearized, unfiltered_streams };

struct syntax_case {
    const char* what;
    std::string (*build)();
    twin form;
};
void PrintTo(const syntax_case& c, std::ostream* out) { *out << c.what; }

const char* qpdf_options(twin form)
{
    switch (form) {
    case twin::object_streams: return "--object-streams=generate";
    case twin::linearized: return "--object-streams=generate --linearize";
    case twin::unfiltered_streams: return "--object-streams=generate --stream-data=uncompress";
    case twin::as_built: break;
    }
    return "";
}

// What pdfinfo -box says of one page: its rotation, its bleed box (the
// crop box within the media box, the bleed box within that) and its size
// (the crop box's, before the rotation).
struct page_facts {
    int rotation = 0;
    std::vector<double> box;
    double width = 0, height = 0;
};

std::vector<page_facts> pdfinfo_pages(const std::string& path)
{
    const auto r = qvtest::run_reading("pdfinfo -f 1 -l 100000 -box", path);
    std::vector<page_facts> pages;
    for (const std::string& line : qv::split_lines(r.output)) {
        const std::vector<std::string> f = qv::fields(line);
        if (f.size() < 4 || f[0] != "Page")
            continue;
        const long k = qv::integer_value(f[1]);
        if (k < 1)
            continue;
        if (static_cast<long>(pages.size()) < k)
            pages.resize(static_cast<std::size_t>(k));
        page_facts& facts = pages[static_cast<std::size_t>(k - 1)];
        if (f[2] == "rot:") {
            facts.rotation = static_cast<int>(qv::integer_value(f[3]));
        } else if (f[2] == "size:" && f.size() >= 6) {
            facts.width = qv::number_value(f[3]);
            facts.height = qv::number_value(f[5]);
        } else if (f[2] == "BleedBox:" && f.size() >= 7) {
            facts.box = {qv::number_value(f[3]), qv::number_value(f[4]), qv::number_value(f[5]), qv::number_value(f[6])};
        }
    }
    return pages;
}

// Each page's size as pdfinfo reads it and a viewer shows it (turned by its
// rotation), in whole points: "200 x 300".
std::vector<std::string> page_sizes(const std::string& path)
{
    std::vector<std::string> sizes;
    for (const page_facts& page : pdfinfo_pages(path)) {
        const bool turned = page.rotation % 180 != 0;
        sizes.push_back(std::to_string(std::lround(turned ? page.height : page.width)) + " x " +
                        std::to_string(std::lround(turned ? page.width : page.height)));
    }
    return sizes;
}

// The reader and every engine run over one input, judged as the header says.
class engine_judge {
public:
    qvtest::temp_dir dir;
    qvtest::recording_dialogs dialogs;

    // The reader's pages and boxes are pdfinfo's.
    void reader_sees_what_pdfinfo_sees(const std::string& input)
    {
        const std::vector<page_facts> expected = pdfinfo_pages(input);
        qv::pdf_reader reader;
        ASSERT_TRUE(reader.read_input(input));
        ASSERT_TRUE(reader.analyze()) << testing::PrintToString(dialogs.messages);
        EXPECT_EQ(reader.page_tree_problem(), "");
        ASSERT_EQ(reader.state.page_dim.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            std::vector<double> box = expected[i].box;
            ASSERT_EQ(box.size(), 4u);
            if (expected[i].rotation % 180 != 0)
                box = {box[1], box[0], box[3], box[2]};
            const std::vector<std::string> ours = qv::fields(reader.state.page_dim[i]);
            ASSERT_EQ(ours.size(), 4u) << "page " << i + 1;
            for (std::size_t k = 0; k < 4; ++k)
                EXPECT_NEAR(qv::number_value(ours[k]), box[k], 0.01) << "page " << i + 1 << ": " << reader.state.page_dim[i];
        }
        dialogs.messages.clear();
    }

    // Every engine writes a sound output (the conversion only for a
    // cross-reference stream) whose pages render like their sources and keep
    // their words, and
    // `also` holds for it (checked at once: a later engine may write to the
    // same name).
    void engines_keep_every_page(const std::string& input, const std::string& partner, bool classic,
                                 const std::function<void(const std::string& output)>& also = {})
    {
        const long n = qv::integer_value(qvtest::pdfinfo(input)["Pages"]);
        const qvtest::source_words words = qvtest::words_of_sources(input, partner);
        const std::vector<std::string> input_sizes = page_sizes(input);
        const std::vector<std::string> partner_sizes = page_sizes(partner);
        // No reference leads to an object an output lacks, unless one in the input did.
        const bool input_complete = qvtest::read_destinations(input).missing_reference.empty();
        for (const qvtest::writing_engine& engine : qvtest::writing_engines()) {
            SCOPED_TRACE(engine.name);
            dialogs.messages.clear();
            const std::vector<std::string> outputs = engine.run(input, partner);
            if ((classic && !engine.for_classic_tables) || (engine.writes_for && !engine.writes_for(n))) {
                EXPECT_TRUE(outputs.empty());
                continue;
            }
            // Each of these valid files is read whole, so every engine writes it.
            EXPECT_FALSE(outputs.empty()) << testing::PrintToString(dialogs.messages);
            for (const std::string& out : outputs) {
                EXPECT_QPDF_OK(out);
                EXPECT_EQ(qvtest::content_lost(engine, words, out), "");
                // The input's cross-reference streams are its own index: never copied.
                EXPECT_EQ(qvtest::read_file(out).find("/XRef"), std::string::npos) << out;
                if (input_complete) {
                    EXPECT_EQ(qvtest::read_destinations(out).missing_reference, "") << out;
                }
                if (also)
                    also(out);
            }
            // A page shown as a page keeps the size pdfinfo reads for it.
            const auto& shown = engine.pages ? engine.pages : engine.shown_pages;
            if (shown && outputs.size() == 1) {
                const std::vector<std::string> sizes = page_sizes(outputs.front());
                const std::vector<qvtest::expected_page> pages = shown(n);
                ASSERT_EQ(sizes.size(), pages.size()) << outputs.front();
                for (std::size_t k = 0; k < pages.size(); ++k)
                    if (pages[k].source != qvtest::page_source::added) {
                        const std::vector<std::string>& source =
                            pages[k].source == qvtest::page_source::input ? input_sizes : partner_sizes;
                        ASSERT_LE(pages[k].page, static_cast<long>(source.size()));
                        EXPECT_EQ(sizes[k], source[static_cast<std::size_t>(pages[k].page - 1)])
                            << outputs.front() << " page " << k + 1;
                    }
            }
            if (!engine.pages)
                continue;
            EXPECT_EQ(outputs.size(), 1u);
            if (outputs.size() != 1)
                continue;
            const std::string& out = outputs.front();
            const std::vector<qvtest::expected_page> pages = engine.pages(n);
            EXPECT_EQ(qvtest::pdfinfo(out)["Pages"], std::to_string(pages.size()));
            for (std::size_t k = 0; k < pages.size(); ++k) {
                if (pages[k].source == qvtest::page_source::added)
                    continue;
                const bool from_input = pages[k].source == qvtest::page_source::input;
                EXPECT_TRUE(qvtest::images_alike(source_page(from_input ? input : partner, pages[k].page),
                                                 qvtest::render_page(out, static_cast<int>(k + 1)),
                                                 "output page " + std::to_string(k + 1)));
            }
        }
    }

private:
    std::map<std::pair<std::string, long>, qvtest::gray_image> sources;

    // Each source page is rendered once for all the engines.
    const qvtest::gray_image& source_page(const std::string& path, long page)
    {
        auto it = sources.find({path, page});
        if (it == sources.end())
            it = sources.emplace(std::make_pair(path, page), qvtest::render_page(path, static_cast<int>(page))).first;
        return it->second;
    }
};

class ValidSyntax : public testing::TestWithParam<syntax_case> {
protected:
    engine_judge judge;

    std::string input_file()
    {
        const std::string built = judge.dir.file("built.pdf");
        qvtest::write_file(built, GetParam().build());
        const auto check = qvtest::qpdf_check(built);
        EXPECT_EQ(check.exit_code, 0) << "the fixture itself: " << check.output;
        if (GetParam().form == twin::as_built)
            return built;
        const std::string twin_path = judge.dir.file("twin.pdf");
        EXPECT_TRUE(qvtest::qpdf_convert(built, twin_path, qpdf_options(GetParam().form)));
        return twin_path;
    }
};

TEST_P(ValidSyntax, ReaderAndEnginesSeeEveryPage)
{
    const std::string input = input_file();
    const std::string partner = judge.dir.file("partner.pdf");
    pdf_builder::simple(1, 150, 150).write(partner);
    judge.reader_sees_what_pdfinfo_sees(input);
    if (HasFatalFailure())
        return;
    judge.engines_keep_every_page(input, partner, GetParam().form == twin::as_built);
}

const syntax_case syntax_cases[] = {
    {"endobj in strings and a content stream", endobj_in_strings, twin::as_built},
    {"endobj in strings, object streams", endobj_in_strings, twin::object_streams},
    {"endobj in strings, linearized with object streams", endobj_in_strings, twin::linearized},
    {"Kids in a comment and a string", kids_in_comments_and_strings, twin::as_built},
    {"Kids in a comment and a string, object streams", kids_in_comments_and_strings, twin::object_streams},
    {"object and cross-reference streams without a filter", kids_in_comments_and_strings, twin::unfiltered_streams},
    {"Kids held in an object of its own", indirect_kids, twin::as_built},
    {"Kids held in an object of its own, object streams", indirect_kids, twin::object_streams},
    {"pages of other generations", other_generations, twin::as_built},
    {"pages of other generations, object streams", other_generations, twin::object_streams},
    {"stream words, >> in a string, an inline annotation's Parent", stream_words_and_inline_parents, twin::as_built},
    {"stream words, >> in a string, an inline annotation's Parent, object streams", stream_words_and_inline_parents,
     twin::object_streams},
    {"a high object number", high_object_number, twin::as_built},
    {"a high object number, object streams", high_object_number, twin::object_streams},
    {"page boxes with their corners reversed", reversed_boxes, twin::as_built},
    {"page boxes with their corners reversed, object streams", reversed_boxes, twin::object_streams},
};

INSTANTIATE_TEST_SUITE_P(Table, ValidSyntax, testing::ValuesIn(syntax_cases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// ---------------------------------------------------------------------------
// Files from the wild: legal constructs that every common viewer reads.

std::string stream_body(const std::string& data)
{
    return "<</Length " + std::to_string(data.size()) + ">>\nstream\n" + data + "\nendstream";
}

// Two marked pages: catalog 1, page tree 2, pages 3 and 5 with their streams.
pdf_builder two_marked_pages()
{
    pdf_builder b;
    b.object(1, "<</Type /Catalog /Pages 2 0 R>>");
    b.object(2, "<</Type /Pages /Kids [3 0 R 5 0 R] /Count 2>>");
    b.object(3, page(2, 4));
    b.stream(4, "", marks_stream(0));
    b.object(5, page(2, 6));
    b.stream(6, "", marks_stream(1));
    return b;
}

// Comments where white space may stand: between kids, in an annotation list
// before the page's other keys, inside a resource dictionary.
std::string comments_inside_objects()
{
    pdf_builder b;
    b.object(1, "<</Type /Catalog % the catalog\n/Pages 2 0 R>>");
    b.object(2, "<</Type /Pages /Kids [ 3 0 R % first\n 5 0 R % second\n 7 0 R ] /Count 3>>");
    b.object(3, "<</Type /Page /Annots [ 9 0 R % orphaned 12 0 R\n] /Parent 2 0 R /MediaBox [0 0 200 300] "
                "/Contents 4 0 R /Resources << /Font << /F1 10 0 R >> %ProcSet 11 0 R\n>>>>");
    b.stream(4, "", marks_stream(0) + "\nBT /F1 24 Tf 30 220 Td (Hi) Tj ET");
    b.object(5, page(2, 6));
    b.stream(6, "", marks_stream(1));
    b.object(7, page(2, 8));
    b.stream(8, "", marks_stream(2));
    b.object(9, "<</Type /Annot /Subtype /Link /Rect [10 10 30 30] /Border [0 0 0]>>");
    b.object(10, "<</Type /Font /Subtype /Type1 /BaseFont /Helvetica>>");
    b.object(11, "[/PDF /Text]");
    return b.build();
}

// A content stream whose /Length is an object of its own and whose data
// holds "endstream" in a comment, with drawing after it.
std::string indirect_length_over_endstream()
{
    const std::string data = marks_stream(0) + "\n% endstream of an earlier edit\n0 g 120 220 40 40 re f";
    pdf_builder b = two_marked_pages();
    b.object(4, "<</Length 7 0 R>>\nstream\n" + data + "\nendstream");
    b.object(7, std::to_string(data.size()));
    return b.build();
}

// Box numbers held in objects of their own: a page's own media and crop
// boxes, and a media box its page tree hands down.
std::string indirect_box_numbers()
{
    pdf_builder b = two_marked_pages();
    b.object(2, "<</Type /Pages /Kids [3 0 R 5 0 R] /Count 2 /MediaBox [10 0 R 10 0 R 12 0 R 13 0 R]>>");
    b.object(3, "<</Type /Page /Parent 2 0 R /MediaBox [10 0 R 11 0 R 14 0 R 13 0 R] /CropBox [11 0 R 11 0 R 12 0 R "
                "13 0 R] /Contents 4 0 R /Resources <<>>>>");
    b.object(5, "<</Type /Page /Parent 2 0 R /Contents 6 0 R /Resources <<>>>>");
    b.object(10, "0");
    b.object(11, "0.0");
    b.object(12, "200");
    b.object(13, "300");
    b.object(14, "210");
    return b.build();
}

// One page whose content draws in two layers, one shown and one hidden by
// default, at places of its own (k); `defaults` is the /D dictionary's text.
std::string layered_page(int k, const std::string& defaults)
{
    const std::string x = std::to_string(30 + 90 * k);
    pdf_builder b;
    b.object(1, "<</Type /Catalog /Pages 2 0 R /OCProperties <</OCGs [5 0 R 6 0 R] /D <<" + defaults + ">>>>>>");
    b.object(2, "<</Type /Pages /Kids [3 0 R] /Count 1>>");
    b.object(3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] /Contents 4 0 R "
                "/Resources <</Properties <</L1 5 0 R /L2 6 0 R>>>>>>");
    b.stream(4, "", marks_stream(k) + "\n/OC /L1 BDC 0 g " + x + " 200 40 40 re f EMC\n/OC /L2 BDC 0 g " + x +
                        " 250 40 40 re f EMC");
    b.object(5, "<</Type /OCG /Name (Shown " + std::to_string(k) + ")>>");
    b.object(6, "<</Type /OCG /Name (Hidden " + std::to_string(k) + ")>>");
    return b.build();
}

std::string layers() { return layered_page(0, "/OFF [6 0 R] /Order [5 0 R 6 0 R]"); }
// Hidden unless listed as shown.
std::string other_layers() { return layered_page(1, "/BaseState /OFF /ON [5 0 R]"); }

// Rotations that are quarter turns written in other ways: -270 and -450 on
// the pages, 450 handed down by the page tree.
std::string rotations_beyond_a_turn()
{
    pdf_builder b = two_marked_pages();
    b.object(2, "<</Type /Pages /Kids [3 0 R 5 0 R 7 0 R] /Count 3 /Rotate 450>>");
    b.object(3, page(2, 4, "/Rotate -270 "));
    b.object(5, page(2, 6, "/Rotate -450 "));
    b.object(7, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] /Contents 8 0 R /Resources <<>>>>");
    b.stream(8, "", marks_stream(2));
    return b.build();
}

// /Annots arrays holding a null and annotations written in place: page 1
// lists a null, a note and a popup in place (the popup naming the note) and a
// link object; page 2's array is an object of its own holding a null and a
// link in place. A page that shows page 1 again copies each annotation in
// place as an object of its own.
std::string annotations_in_place()
{
    pdf_builder b = two_marked_pages();
    b.object(3, page(2, 4, "/Annots [null <</Type /Annot /Subtype /Text /Rect [10 10 30 30] /Contents (in place)>> "
                           "<</Type /Annot /Subtype /Popup /Rect [30 10 90 50] /Parent 8 0 R>> 9 0 R] "));
    b.object(5, page(2, 6, "/Annots 10 0 R "));
    b.object(8, "<</Type /Annot /Subtype /Text /Rect [100 10 120 30] /Contents (listed)>>");
    b.object(9, "<</Type /Annot /Subtype /Link /Rect [10 200 60 220] /Border [0 0 0] /Dest [3 0 R /Fit]>>");
    b.object(10, "[null <</Type /Annot /Subtype /Link /Rect [10 200 60 220] /Border [0 0 0] /Dest [3 0 R /Fit]>>]");
    return b.build();
}

// The one-page partner's /Annots likewise, so the page interleave repeats carries them.
std::string annotations_in_place_partner()
{
    pdf_builder b = pdf_builder::simple(1, 150, 150);
    b.object(3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 150 150] /Contents 4 0 R /Resources <<>> "
                "/Annots [null <</Type /Annot /Subtype /Link /Rect [10 10 40 30] /Border [0 0 0] /Dest [3 0 R /Fit]>> "
                "5 0 R <</Type /Annot /Subtype /Popup /Rect [60 60 120 100] /Parent 5 0 R>>]>>");
    b.object(5, "<</Type /Annot /Subtype /Text /Rect [40 60 60 80] /Contents (note)>>");
    return b.build();
}

// A second page with no /MediaBox of its own or in its page tree.
std::string page_without_media_box()
{
    pdf_builder b = two_marked_pages();
    b.object(5, "<</Type /Page /Parent 2 0 R /Contents 6 0 R /Resources <<>>>>");
    return b.build();
}

// Page 2's media box is no rectangle: it swallowed the page's keys after it
// (a damaged file), holds three numbers, or five. A viewer draws such a page
// at a size of its own choosing; the tools say the page has none.
const char* const bad_media_boxes[] = {"[0 0 /Contents 6 0 R /Resources <<>>]", "[0 0 200]", "[0 0 200 300 400]"};
template <int k>
std::string page_with_bad_media_box()
{
    pdf_builder b = two_marked_pages();
    b.object(5, std::string("<</Type /Page /Parent 2 0 R /Contents 6 0 R /Resources <<>> /MediaBox ") +
                    bad_media_boxes[k] + ">>");
    return b.build();
}

// A media box held in an object that holds three numbers, with none above it.
std::string page_with_referenced_bad_media_box()
{
    pdf_builder b = two_marked_pages();
    b.object(5, "<</Type /Page /Parent 2 0 R /Contents 6 0 R /Resources <<>> /MediaBox 9 0 R>>");
    b.object(9, "[0 0 200]");
    return b.build();
}

// Page 2's own media or crop box is no rectangle (three numbers, five, or an
// object that holds three) under a sound box its page tree hands down: it
// counts as absent where it stands, and the inherited box holds, as viewers
// read the page.
const char* const bad_own_boxes[] = {"[0 0 200]", "[0 0 200 300 400]", "9 0 R"};
template <bool crop, int k>
std::string bad_own_box_over_inherited()
{
    pdf_builder b = two_marked_pages();
    const std::string bad = bad_own_boxes[k];
    if (crop) {
        b.object(2, "<</Type /Pages /Kids [3 0 R 5 0 R] /Count 2 /CropBox [20 20 180 280]>>");
        b.object(5, page(2, 6, "/CropBox " + bad + " "));
    } else {
        b.object(2, "<</Type /Pages /Kids [3 0 R 5 0 R] /Count 2 /MediaBox [0 0 200 300]>>");
        b.object(5, "<</Type /Page /Parent 2 0 R /Contents 6 0 R /Resources <<>> /MediaBox " + bad + ">>");
    }
    if (k == 2)
        b.object(9, "[0 0 200]");
    return b.build();
}

// Bytes before the header, as a mail gateway or web server leaves them;
// every offset counts from the header.
std::string bytes_before_the_header() { return "Content-Type: application/pdf\r\n\r\n" + two_marked_pages().build(); }

// A cross-reference stream whose rows are written with the TIFF predictor.
std::string tiff_predictor_rows()
{
    qvtest::raw_pdf f = qvtest::pdf_start("%PDF-1.5");
    f.add(1, "<</Type /Catalog /Pages 2 0 R>>");
    f.add(2, "<</Type /Pages /Kids [3 0 R 5 0 R] /Count 2>>");
    f.add(3, page(2, 4));
    f.add(4, stream_body(marks_stream(0)));
    f.add(5, page(2, 6));
    f.add(6, stream_body(marks_stream(1)));
    std::vector<qvtest::xref_row> rows = {{0, 0, 65535}};
    for (long n = 1; n <= 6; ++n)
        rows.push_back({1, f.offset[n], 0});
    rows.push_back({1, static_cast<long>(f.bytes.size()), 0});
    f.add_xref_stream(7, qvtest::xref_stream_object(rows, "1 2 1", qvtest::xref_predictor::tiff, "/Size 8 /Root 1 0 R"));
    return f.bytes;
}

// A trailer that holds a dictionary of its own ahead of /Root.
std::string nested_trailer_dictionary()
{
    std::string bytes = two_marked_pages().build();
    const std::size_t trailer = bytes.rfind("trailer\n<<") + 10;
    bytes.insert(trailer, "/QVSource <</Scanner (front desk) /Pages 9>> ");
    return bytes;
}

template <int predictor, int tag>
std::string predicted_sections()
{
    return qvtest::wild_predicted_sections(predictor, tag);
}

template <long shift>
std::string hybrid_reference()
{
    return qvtest::wild_hybrid_reference(shift);
}

constexpr char columns[] = "Columns";
constexpr char predictor[] = "Predictor";
template <int form, const char* held>
std::string held_predictor_parms()
{
    return qvtest::wild_held_predictor_parms(form, held);
}

struct wild_case {
    const char* what;
    const char* seed; // its name among the engine fuzz target's seeds
    std::string (*build)();
    // The second document of the combine engines that join two, when the
    // case needs its own; else a plain one-page document.
    std::string (*partner)() = nullptr;
    // The message every engine refuses the file with; nullptr when each writes it.
    const char* refusal = nullptr;
    // Whether the newest cross-reference section is a classic table.
    bool classic = true;
    // Whether both documents declare layers, which each output must declare.
    bool layered = false;
};
void PrintTo(const wild_case& c, std::ostream* out) { *out << c.what; }

class WildSyntax : public testing::TestWithParam<wild_case> {
protected:
    engine_judge judge;

    std::string written(const std::string& name, const std::string& bytes)
    {
        const std::string path = judge.dir.file(name);
        qvtest::write_file(path, bytes);
        const auto check = qvtest::qpdf_check(path);
        EXPECT_EQ(check.exit_code, 0) << "the fixture itself: " << check.output;
        return path;
    }
};

TEST_P(WildSyntax, EnginesReadWhatViewersRead)
{
    const wild_case& c = GetParam();
    const std::string bytes = c.build();
    qvtest::keep_for_fuzzing(std::string("wild_") + c.seed + ".pdf", bytes);
    const std::string input = written("input.pdf", bytes);
    std::string partner = judge.dir.file("partner.pdf");
    if (c.partner)
        partner = written("partner.pdf", c.partner());
    else
        pdf_builder::simple(1, 150, 150).write(partner);
    if (c.refusal) {
        qv::pdf_reader reader;
        ASSERT_TRUE(reader.read_input(input));
        reader.analyze();
        EXPECT_EQ(reader.page_tree_problem(), c.refusal);
        for (const qvtest::writing_engine& engine : qvtest::writing_engines()) {
            SCOPED_TRACE(engine.name);
            judge.dialogs.messages.clear();
            EXPECT_TRUE(engine.run(input, partner).empty());
            const auto& shown = judge.dialogs.messages;
            EXPECT_NE(std::find(shown.begin(), shown.end(), c.refusal), shown.end()) << testing::PrintToString(shown);
        }
        EXPECT_EQ(qvtest::one_answer_broken(input, partner), "");
        return;
    }
    EXPECT_EQ(qvtest::one_answer_broken(input, partner), "");
    judge.reader_sees_what_pdfinfo_sees(input);
    if (HasFatalFailure())
        return;
    // Every layer group an output holds is declared; the renderings show each with its default state.
    std::function<void(const std::string&)> layers_declared;
    if (c.layered)
        layers_declared = [](const std::string& out) {
            const qvtest::layer_groups groups = qvtest::layer_groups_of(out);
            EXPECT_FALSE(groups.held.empty()) << out;
            EXPECT_EQ(groups.declared, groups.held) << out;
        };
    judge.engines_keep_every_page(input, partner, c.classic, layers_declared);
}

const wild_case wild_cases[] = {
    {"comments inside objects", "comments", comments_inside_objects},
    {"an indirect /Length over data holding endstream", "indirect_length", indirect_length_over_endstream},
    {"page box numbers in objects of their own", "indirect_box_numbers", indirect_box_numbers},
    {"layers of both documents", "layers", layers, other_layers, nullptr, true, true},
    {"rotations of -270, -450 and an inherited 450", "rotations", rotations_beyond_a_turn},
    {"a page without a media box", "no_media_box", page_without_media_box, nullptr, "Page 2 has no page size."},
    {"a media box that swallowed the page's keys", "media_box_keys", page_with_bad_media_box<0>, nullptr,
     "Page 2 has no page size."},
    {"a media box of three numbers", "media_box_three", page_with_bad_media_box<1>, nullptr, "Page 2 has no page size."},
    {"a media box of five numbers", "media_box_five", page_with_bad_media_box<2>, nullptr, "Page 2 has no page size."},
    {"a media box held in an object of three numbers", "media_box_held_three", page_with_referenced_bad_media_box,
     nullptr, "Page 2 has no page size."},
    {"a page's media box of three numbers under an inherited one", "own_media_box_three",
     bad_own_box_over_inherited<false, 0>},
    {"a page's media box of five numbers under an inherited one", "own_media_box_five",
     bad_own_box_over_inherited<false, 1>},
    {"a page's media box held in an object of three numbers under an inherited one", "own_media_box_held",
     bad_own_box_over_inherited<false, 2>},
    {"a page's crop box of three numbers under an inherited one", "own_crop_box_three",
     bad_own_box_over_inherited<true, 0>},
    {"a page's crop box of five numbers under an inherited one", "own_crop_box_five",
     bad_own_box_over_inherited<true, 1>},
    {"a page's crop box held in an object of three numbers under an inherited one", "own_crop_box_held",
     bad_own_box_over_inherited<true, 2>},
    {"bytes before the header", "bytes_before_header", bytes_before_the_header},
    {"cross-reference rows with the TIFF predictor", "tiff_predictor", tiff_predictor_rows, nullptr, nullptr, false},
    {"a dictionary in the trailer ahead of /Root", "nested_trailer", nested_trailer_dictionary},
    {"a /Length kept in an object stream over data holding endstream", "length_in_object_stream",
     qvtest::wild_length_in_object_stream, nullptr, nullptr, false},
    {"cross-reference streams of every width and row under TIFF 2", "rows_tiff", predicted_sections<2, 0>, nullptr,
     nullptr, false},
    {"cross-reference streams of every width and row, PNG None", "rows_png0", predicted_sections<12, 0>, nullptr,
     nullptr, false},
    {"cross-reference streams of every width and row, PNG Sub", "rows_png1", predicted_sections<12, 1>, nullptr,
     nullptr, false},
    {"cross-reference streams of every width and row, PNG Up", "rows_png2", predicted_sections<12, 2>, nullptr,
     nullptr, false},
    {"cross-reference streams of every width and row, PNG Average", "rows_png3", predicted_sections<12, 3>, nullptr,
     nullptr, false},
    {"cross-reference streams of every width and row, PNG Paeth", "rows_png4", predicted_sections<12, 4>, nullptr,
     nullptr, false},
    {"a hybrid-reference file whose pages only its stream lists", "hybrid", hybrid_reference<0>},
    {"a hybrid-reference file whose stream's own entry points 120 bytes early", "hybrid_early",
     hybrid_reference<-120>},
    {"page content under PNG and TIFF predictors", "content_predictors", qvtest::wild_content_under_predictors},
    {"/Annots holding a null and annotations in place", "annotations_in_place", annotations_in_place,
     annotations_in_place_partner},
    {"page content under TIFF 2 with /Columns in an object of its own", "held_columns_tiff",
     held_predictor_parms<2, columns>},
    {"page content under PNG with /Columns in an object of its own", "held_columns_png",
     held_predictor_parms<15, columns>},
    {"page content with /Predictor in an object of its own", "held_predictor", held_predictor_parms<15, predictor>},
    {"an older cross-reference stream's number given to a live object", "reused_xref_number",
     qvtest::wild_reused_xref_stream_number, nullptr, nullptr, false},
    {"/DecodeParms, and an item of a /DecodeParms array, naming a missing object", "missing_decode_parms",
     qvtest::wild_missing_decode_parms},
    {"a page naming its file's cross-reference stream", "page_names_xref_stream", qvtest::wild_page_naming_xref_stream,
     nullptr, nullptr, false},
};

INSTANTIATE_TEST_SUITE_P(Table, WildSyntax, testing::ValuesIn(wild_cases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// ---------------------------------------------------------------------------
// The same document with its values held in objects of their own.

struct indirect_case {
    std::string what;
    std::string seed; // its name among the engine fuzz target's seeds
    std::string (*build)();
    std::string (*partner)();
};
void PrintTo(const indirect_case& c, std::ostream* out) { *out << c.what; }

std::vector<indirect_case> indirect_cases()
{
    std::vector<indirect_case> cases;
    for (const syntax_case& c : syntax_cases)
        if (c.form == twin::as_built)
            cases.push_back({c.what, "held_syntax" + std::to_string(cases.size()), c.build, nullptr});
    for (const wild_case& c : wild_cases)
        cases.push_back({c.what, std::string("held_") + c.seed, c.build, c.partner});
    return cases;
}

// What an engine's run gives, in the terms both twins must share: the
// messages shown, and per output its pages' sizes and words where they stand.
struct engine_result {
    std::vector<std::string> messages;
    std::vector<std::string> outputs;

    bool operator==(const engine_result&) const = default;
};

std::string output_summary(const std::string& path)
{
    std::string summary;
    for (const std::string& line : qv::split_lines(qvtest::run_reading("pdfinfo -f 1 -l 100000", path).output))
        if (line.rfind("Page ", 0) == 0 && line.find("size:") != std::string::npos)
            summary += line + "\n";
    for (const qvtest::word_box& w : qvtest::word_boxes(path))
        summary += std::to_string(w.page) + " " + w.word + " " + std::to_string(std::lround(w.x_min)) + " " +
                   std::to_string(std::lround(w.y_min)) + "\n";
    return summary;
}

// Each engine's run over `input`, summarised at once (a later engine may write to the same name).
std::vector<engine_result> run_every_engine(qvtest::recording_dialogs& dialogs, const std::string& input,
                                            const std::string& partner)
{
    std::vector<engine_result> results;
    for (const qvtest::writing_engine& engine : qvtest::writing_engines()) {
        dialogs.messages.clear();
        engine_result result;
        for (const std::string& out : engine.run(input, partner)) {
            EXPECT_QPDF_OK(out);
            result.outputs.push_back(output_summary(out));
        }
        result.messages = dialogs.messages;
        results.push_back(std::move(result));
    }
    return results;
}

// What the information window shows for `input`: its report and the pass's messages.
std::string information_shown(qvtest::recording_dialogs& dialogs, const std::string& input)
{
    dialogs.messages.clear();
    qv::info_reader reader;
    std::string shown = reader.read_input(input) && reader.analyze() ? reader.report : "(no report)";
    for (const std::string& message : dialogs.messages)
        shown += "\n" + message;
    return shown;
}

class IndirectValues : public testing::TestWithParam<indirect_case> {
protected:
    qvtest::recording_dialogs dialogs;
    qvtest::temp_dir as_written, held;
};

TEST_P(IndirectValues, EnginesWriteTheSameOutputsForValuesHeldInObjects)
{
    const indirect_case& c = GetParam();
    const std::string bytes = c.build();
    const std::string twin_bytes = qvtest::with_values_indirect(bytes);
    ASSERT_NE(twin_bytes, bytes) << "nothing was made indirect";
    qvtest::keep_for_fuzzing(c.seed + ".pdf", twin_bytes);
    // Both under one name, so that messages naming the input read alike.
    const std::string input = as_written.file("input.pdf");
    const std::string twin = held.file("input.pdf");
    qvtest::write_file(input, bytes);
    qvtest::write_file(twin, twin_bytes);
    const auto check = qvtest::qpdf_check(twin);
    ASSERT_EQ(check.exit_code, qvtest::qpdf_check(input).exit_code) << "the twin itself: " << check.output;
    // The same document to poppler.
    ASSERT_EQ(output_summary(twin), output_summary(input));
    const std::string partner = as_written.file("partner.pdf");
    if (c.partner)
        qvtest::write_file(partner, c.partner());
    else
        pdf_builder::simple(1, 150, 150).write(partner);

    // The pages, sizes and turns the information window lists, turns held in objects included.
    EXPECT_EQ(information_shown(dialogs, twin), information_shown(dialogs, input));
    const std::vector<engine_result> expected = run_every_engine(dialogs, input, partner);
    const std::vector<engine_result> got = run_every_engine(dialogs, twin, partner);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
        SCOPED_TRACE(qvtest::writing_engines()[k].name);
        EXPECT_EQ(got[k].messages, expected[k].messages);
        EXPECT_EQ(got[k].outputs, expected[k].outputs);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, IndirectValues, testing::ValuesIn(indirect_cases()),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// ---------------------------------------------------------------------------
// Cross-reference data the reader cannot follow: a table with a line that is
// neither a subsection header nor an entry (text a program wrote into it, a
// pasted piece of a stream, an entry whose blank became another byte), a
// /Prev or startxref that leads to no table, a trailer that is missing, an
// entry that leads to another object's header. The index is rebuilt from the
// objects the file holds, nothing inside a stream's data taken for one; each
// generation of a number stays apart, a hybrid file's stream is read. The
// information window and every engine read what they read of the same file
// with sound data, as MuPDF or poppler reads the damaged file where one of
// them does.

// Two pages with words; an update gives page 2 new content.
std::string updated_document()
{
    const std::string base = pdf_builder::boxes({"0 0 300 400", "0 0 300 400"}).build();
    const std::string data = "0 g 2 2 8 8 re f BT /F1 12 Tf 40 200 Td (Updated) Tj ET";
    return qvtest::append_update(base, {{6, "<</Length " + std::to_string(data.size()) + ">>\nstream\n" + data +
                                                "\nendstream"}});
}

// Two pages with words ("Page 1", "Page 2"): objects 1 to 7, 7 the font.
pdf_builder two_pages() { return pdf_builder::boxes({"0 0 300 400", "0 0 300 400"}); }

// Where the newest section's "6 1" header stands, and the entry of object 4 in the oldest table.
std::size_t newest_header(const std::string& pdf) { return pdf.rfind("xref\n6 1\n") + 5; }
std::size_t oldest_entry_of_4(const std::string& pdf)
{
    const std::size_t table = pdf.find("xref");
    std::size_t at = pdf.find('\n', pdf.find('\n', table) + 1) + 1; // the entry of object 0
    for (int k = 0; k < 4; ++k)
        at = pdf.find('\n', at) + 1;
    return at;
}

// Where the header "n 0 obj" of the file's first object of that number stands.
long header_of(const std::string& pdf, long number)
{
    return static_cast<long>(pdf.find("\n" + std::to_string(number) + " 0 obj")) + 1;
}

// The entry of the newest table that holds `offset` with ";" for the blank after the offset.
std::string with_entry_damaged(std::string pdf, long offset)
{
    pdf[pdf.rfind(qvtest::entry(offset, 0, 'n').substr(0, 11)) + 10] = ';';
    return pdf;
}

// The number after the last `keyword` ("startxref", "/Prev") made `offset`,
// written in as many digits (leading zeros), so that nothing after it moves.
std::string with_offset_after(std::string pdf, const std::string& keyword, long offset)
{
    std::size_t at = pdf.rfind(keyword) + keyword.size();
    while (pdf[at] == ' ' || pdf[at] == '\n')
        ++at;
    std::size_t end = at;
    while (pdf[end] >= '0' && pdf[end] <= '9')
        ++end;
    const std::string digits = std::to_string(offset);
    EXPECT_LE(digits.size(), end - at);
    return pdf.replace(at, end - at, std::string(end - at - digits.size(), '0') + digits);
}

// Where a content stream's data of the oldest section lie: no table there.
long inside_first_content(const std::string& pdf) { return static_cast<long>(pdf.find("stream\n0 g") + 9); }

// Text put in before a file's one table, its startxref moved with it.
std::string with_text_before_table(std::string pdf, const std::string& text)
{
    const std::size_t table = pdf.rfind("\nxref\n") + 1;
    pdf.insert(table, text);
    const std::size_t at = pdf.rfind("startxref\n") + 10;
    return pdf.replace(at, pdf.find('\n', at) - at, std::to_string(table + text.size()));
}

// An uncompressed PDF of one empty page, as a stream's data; with
// `drawn_first`, its page draws a content stream that stands before its
// other objects, whose "endstream" comes before them.
std::string attached_pdf(bool drawn_first)
{
    qvtest::raw_pdf f = qvtest::pdf_start("%PDF-1.4");
    if (drawn_first)
        f.add(4, "<</Length 11>>\nstream\n0 0 m 5 5 l\nendstream");
    f.add(1, "<</Type /Catalog /Pages 2 0 R>>");
    f.add(2, "<</Type /Pages /Kids [3 0 R] /Count 1>>");
    f.add(3, std::string("<</Type /Page /Parent 2 0 R /MediaBox [0 0 100 100]") + (drawn_first ? " /Contents 4 0 R" : "") +
                 ">>");
    f.add_table(f.table_of(drawn_first ? std::vector<long>{1, 2, 3, 4} : std::vector<long>{1, 2, 3}),
                "<</Size " + std::string(drawn_first ? "5" : "4") + " /Root 1 0 R>>");
    return f.bytes;
}

// The two pages with an attached PDF (objects 8 to 10), its length given in
// the stream's dictionary or in object 11 after it.
std::string with_attachment(bool length_after)
{
    pdf_builder b = two_pages();
    b.object(1, "<</Type /Catalog /Pages 2 0 R /Names <</EmbeddedFiles 8 0 R>>>>");
    b.object(8, "<</Names [(empty.pdf) 9 0 R]>>");
    b.object(9, "<</Type /Filespec /F (empty.pdf) /EF <</F 10 0 R>>>>");
    const std::string data = attached_pdf(length_after);
    if (length_after) {
        b.object(10, "<</Type /EmbeddedFile /Length 11 0 R>>\nstream\n" + data + "\nendstream");
        b.object(11, std::to_string(data.size()));
    } else {
        b.stream(10, "/Type /EmbeddedFile", data);
    }
    return b.build();
}

// The two pages with a metadata stream whose data end with `text`.
std::string with_metadata_ending(const std::string& text)
{
    pdf_builder b = two_pages();
    b.object(1, "<</Type /Catalog /Pages 2 0 R /Metadata 8 0 R>>");
    b.stream(8, "/Type /Metadata /Subtype /XML", "<notes/>\n" + text);
    return b.build();
}

// Page 1 drawn by object 8 of generation 1; a stale object 8 of generation 0 stands after it.
std::string two_generations()
{
    pdf_builder b = two_pages();
    b.object(3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Contents 8 1 R /Resources <</Font <</F1 7 0 R>>>>>>");
    const std::string one = "BT /F1 12 Tf 20 300 Td (Generation one) Tj ET";
    const std::string zero = "BT /F1 12 Tf 20 300 Td (Generation zero) Tj ET";
    b.object(8, "<</Length " + std::to_string(one.size()) + ">>\nstream\n" + one + "\nendstream", 1);
    return with_text_before_table(b.build(), "8 0 obj\n<</Length " + std::to_string(zero.size()) + ">>\nstream\n" +
                                                 zero + "\nendstream\nendobj\n");
}

// A hybrid file: the pages (2, 3) in object stream 9, listed only in the
// cross-reference stream 10 that the table's /XRefStm names. With `stale`,
// a later object stream 12 holds an old page 3 (content 11) that nothing
// lists, or (`stale_listed`) that the cross-reference stream lists.
std::string hybrid(bool stale, bool stale_listed = false)
{
    qvtest::raw_pdf f = qvtest::pdf_start("%PDF-1.5");
    const std::string resources = "/Resources <</Font <</F1 7 0 R>>>>";
    auto content = [](const std::string& words) {
        const std::string data = "BT /F1 12 Tf 20 300 Td (" + words + ") Tj ET";
        return "<</Length " + std::to_string(data.size()) + ">>\nstream\n" + data + "\nendstream";
    };
    f.add(1, "<</Type /Catalog /Pages 2 0 R>>");
    f.add(4, content("Hybrid words"));
    f.add(7, "<</Type /Font /Subtype /Type1 /BaseFont /Helvetica>>");
    f.add(9, qvtest::object_stream_object(
                 {{2, "<</Type /Pages /Kids [3 0 R] /Count 1>>"},
                  {3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Contents 4 0 R " + resources + ">>"}}));
    std::vector<long> listed = {1, 4, 7, 9, 10};
    if (stale) {
        f.add(11, content("Stale words"));
        f.add(12, qvtest::object_stream_object(
                      {{3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Contents 11 0 R " + resources + ">>"}}));
        listed.insert(listed.end(), {11, 12});
    }
    const std::string size = stale ? "13" : "11";
    const qvtest::xref_row page = stale_listed ? qvtest::xref_row{2, 12, 0} : qvtest::xref_row{2, 9, 1};
    f.add(10, qvtest::xref_stream_object({{2, 9, 0}, page}, "1 2 1", false, "/Size " + size + " /Index [2 2]"));
    f.add_table(f.table_of(listed), "<</Size " + size + " /Root 1 0 R /XRefStm " + std::to_string(f.offset[10]) + ">>");
    return f.bytes;
}

struct damaged_table_case {
    const char* what;
    const char* seed; // its name among the engine fuzz target's seeds
    std::string (*damage)(std::string);
    std::string (*sound)() = updated_document; // the file as written, its data sound
    const char* shown = "Updated";             // a word the sound file shows that a misreading loses
    // The reader that reads the damaged file as its sound twin reads
    // (nullptr: neither does, and the engines are held to the twin alone).
    std::optional<qvtest::text_reader> reads_it = qvtest::text_reader::mupdf;
    int qpdf_exit = 3; // what qpdf --check gives for the damaged file, which it rebuilds
    // The sound file the damaged one reads as, when not the one it was made
    // from: the rebuild rightly takes the newest definition the file holds,
    // which that file's data did not list.
    std::string (*read_as)() = nullptr;
};
void PrintTo(const damaged_table_case& c, std::ostream* out) { *out << c.what; }

const damaged_table_case damaged_table_cases[] = {
    {"the newest entry's blank written as ';'", "entry_blank",
     [](std::string pdf) {
         pdf[newest_header(pdf) + 4 + 10] = ';';
         return pdf;
     }},
    {"a comment line before the newest subsection", "comment_line",
     [](std::string pdf) { return pdf.insert(newest_header(pdf), "% saved by Editor 2.1\n"); }},
    // Its lines read as headers would swallow the real header and entry.
    {"a piece of a content stream pasted into the newest table", "pasted_stream",
     [](std::string pdf) { return pdf.insert(newest_header(pdf), "stream\n0 0 1 rg\n10 10 m 90 90 l S\nendstream\n"); }},
    {"a subsection header that is not two numbers", "header_word",
     [](std::string pdf) { return pdf.replace(newest_header(pdf), 3, "6 one"); }},
    // Same length, so that the newest table's offsets still hold.
    {"an older table's entry with an unknown kind", "older_kind",
     [](std::string pdf) {
         pdf[oldest_entry_of_4(pdf) + 17] = '?';
         return pdf;
     }},
    // Taken for object 6, page 2's content would be the word "endstream".
    {"a stream whose data end with a line \"6 0 obj\"", "header_in_stream",
     [](std::string pdf) { return with_entry_damaged(pdf, header_of(pdf, 3)); },
     [] { return with_metadata_ending("6 0 obj"); }, "Page"},
    // Its objects, taken for the document's, would show its empty page.
    {"an uncompressed PDF attached to a damaged file", "attached_pdf",
     [](std::string pdf) { return with_entry_damaged(pdf, header_of(pdf, 3)); }, [] { return with_attachment(false); },
     "Page"},
    // Only the object after it tells where its data end; the stream its
    // page draws ends before them and fools MuPDF's repair and poppler's.
    {"an attached PDF whose length stands after it, startxref into a stream", "attached_pdf_length_after",
     [](std::string pdf) { return with_offset_after(pdf, "startxref", inside_first_content(pdf)); },
     [] { return with_attachment(true); }, "Page", std::nullopt},
    // MuPDF takes the last header of the number, generation 0: poppler keeps the one asked.
    {"object 8 of generations 0 and 1, a page naming \"8 1 R\"", "two_generations",
     [](std::string pdf) { return with_entry_damaged(pdf, header_of(pdf, 2)); }, two_generations, "one",
     qvtest::text_reader::poppler},
    {"a hybrid file with a damaged table", "hybrid",
     [](std::string pdf) { return with_entry_damaged(pdf, header_of(pdf, 4)); }, [] { return hybrid(false); },
     "Hybrid"},
    // The rebuild, as MuPDF's repair, takes object 3 from the last object
    // stream that holds it: the file reads as one whose data list that copy.
    {"a hybrid file with a damaged table and a stale object stream", "hybrid_stale",
     [](std::string pdf) { return with_entry_damaged(pdf, header_of(pdf, 4)); }, [] { return hybrid(true); },
     "Stale", qvtest::text_reader::mupdf, 3, [] { return hybrid(true, true); }},
    // qpdf stops at the number; outside a stream, MuPDF and poppler take it for object 5 (2^32 + 5).
    {"a header of a number over 2^32 inside a stream", "huge_number_in_stream",
     [](std::string pdf) { return with_entry_damaged(pdf, header_of(pdf, 3)); },
     [] { return with_metadata_ending("4294967301 0 obj\n(stray)\nendobj"); }, "Page", qvtest::text_reader::mupdf, 2},
    {"a header of a number over 2^32 between objects", "huge_number",
     [](std::string pdf) { return with_entry_damaged(pdf, header_of(pdf, 3)); },
     [] { return with_text_before_table(two_pages().build(), "4294967301 0 obj\n(stray)\nendobj\n"); }, "Page",
     std::nullopt, 2},
    {"a /Prev into a stream", "prev_into_stream",
     [](std::string pdf) { return with_offset_after(pdf, "/Prev", inside_first_content(pdf)); }},
    {"a startxref into a stream", "startxref_into_stream",
     [](std::string pdf) { return with_offset_after(pdf, "startxref", inside_first_content(pdf)); }},
    {"a missing newest trailer", "missing_trailer",
     [](std::string pdf) {
         const std::size_t trailer = pdf.rfind("trailer");
         return pdf.erase(trailer, pdf.rfind("startxref") - trailer);
     }},
    // Each entry after it names the next object's offset; a comment after
    // the oldest trailer keeps every later offset.
    {"an older table with a line removed", "older_line_removed",
     [](std::string pdf) {
         const std::string line = qvtest::entry(header_of(pdf, 2), 0, 'n');
         pdf.erase(pdf.find(line), line.size());
         return pdf.insert(pdf.find("startxref"), "% " + std::string(line.size() - 3, '-') + "\n");
     }},
    {"a page-tree root whose entry leads to another object's header", "root_entry_elsewhere",
     [](std::string pdf) { return qvtest::with_shifted_entry(pdf, 2, header_of(pdf, 3) - header_of(pdf, 2)); },
     [] { return two_pages().build(); }, "Page"},
};

class DamagedTables : public testing::TestWithParam<damaged_table_case> {
protected:
    qvtest::recording_dialogs dialogs;
    qvtest::temp_dir sound_dir, damaged_dir;

    // What the information window and every engine make of the sound file,
    // read once for the cases that share it.
    struct sound_reading {
        std::string information;
        std::vector<engine_result> engines;
    };
    const sound_reading& read_sound(const std::string& bytes, const std::string& sound, const std::string& partner)
    {
        static std::map<std::string, sound_reading> read;
        if (const auto known = read.find(bytes); known != read.end())
            return known->second;
        sound_reading r{information_shown(dialogs, sound), run_every_engine(dialogs, sound, partner)};
        return read.emplace(bytes, std::move(r)).first->second;
    }
};

TEST_P(DamagedTables, EveryToolReadsWhatTheSoundDataGive)
{
    const damaged_table_case& c = GetParam();
    const std::string damaged_bytes = c.damage(c.sound());
    const std::string sound_bytes = c.read_as ? c.read_as() : c.sound();
    // Both under one name, so that messages naming the input read alike.
    const std::string sound = sound_dir.file("input.pdf");
    const std::string damaged = damaged_dir.file("input.pdf");
    qvtest::write_file(sound, sound_bytes);
    qvtest::write_file(damaged, damaged_bytes);
    qvtest::keep_for_fuzzing(std::string("damaged_table_") + c.seed + ".pdf", damaged_bytes);
    // qpdf sees the damage too, and rebuilds the table.
    EXPECT_QPDF_OK(sound);
    const auto check = qvtest::qpdf_check(damaged);
    ASSERT_EQ(check.exit_code, c.qpdf_exit) << check.output;
    ASSERT_NE(check.output.find("reconstruct cross-reference table"), std::string::npos) << check.output;
    ASSERT_NE(output_summary(sound).find(c.shown), std::string::npos);
    // The document's own pages and words, as a reader that repairs files reads them.
    if (c.reads_it) {
        ASSERT_EQ(qvtest::page_words(damaged, *c.reads_it), qvtest::page_words(sound, qvtest::text_reader::poppler));
    }

    const std::string partner = sound_dir.file("partner.pdf");
    pdf_builder::simple(1, 150, 150).write(partner);
    const sound_reading& expected = read_sound(sound_bytes, sound, partner);
    EXPECT_EQ(information_shown(dialogs, damaged), expected.information);
    EXPECT_EQ(qvtest::one_answer_broken(damaged, partner), "");
    const std::vector<engine_result> got = run_every_engine(dialogs, damaged, partner);
    ASSERT_TRUE(std::any_of(expected.engines.begin(), expected.engines.end(),
                            [](const engine_result& r) { return !r.outputs.empty(); }));
    ASSERT_EQ(got.size(), expected.engines.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
        SCOPED_TRACE(qvtest::writing_engines()[k].name);
        EXPECT_EQ(got[k].messages, expected.engines[k].messages);
        EXPECT_EQ(got[k].outputs, expected.engines[k].outputs);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedTables, testing::ValuesIn(damaged_table_cases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

} // namespace
