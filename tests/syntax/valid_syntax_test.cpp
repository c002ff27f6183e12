// Valid files that differ from the common form: the reader sees the pages and
// boxes pdfinfo sees, and every writing engine either refuses with a message
// and writes nothing, or writes a sound output whose pages look like the
// input's. Each case also runs as the object-stream twin qpdf makes of it.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engines/engines.h"
#include "pdf/reader.h"
#include "pdf/text_utils.h"
#include "pdf/toolkit.h"
#include "support/high_numbers.h"
#include "support/page_fixtures.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"
#include "support/recording_dialogs.h"
#include "support/render.h"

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

// What pdfinfo -box says of one page: its rotation and its bleed box (the
// crop box within the media box, the bleed box within that).
struct page_facts {
    int rotation = 0;
    std::vector<double> box;
};

std::vector<page_facts> pdfinfo_pages(const std::string& path)
{
    const auto r = qvtest::run_command("pdfinfo -f 1 -l 100000 -box " + qvtest::shell_quote(path));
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
        if (f[2] == "rot:")
            facts.rotation = static_cast<int>(qv::integer_value(f[3]));
        else if (f[2] == "BleedBox:" && f.size() >= 7)
            facts.box = {qv::number_value(f[3]), qv::number_value(f[4]), qv::number_value(f[5]), qv::number_value(f[6])};
    }
    return pages;
}

class ValidSyntax : public testing::TestWithParam<syntax_case> {
protected:
    qvtest::temp_dir dir;
    qvtest::recording_dialogs dialogs;
    std::map<std::pair<std::string, long>, qvtest::gray_image> sources;

    // Each source page is rendered once for all the engines.
    const qvtest::gray_image& source_page(const std::string& path, long page)
    {
        auto it = sources.find({path, page});
        if (it == sources.end())
            it = sources.emplace(std::make_pair(path, page), qvtest::render_page(path, static_cast<int>(page))).first;
        return it->second;
    }

    std::string input_file()
    {
        const std::string built = dir.file("built.pdf");
        qvtest::write_file(built, GetParam().build());
        const auto check = qvtest::qpdf_check(built);
        EXPECT_EQ(check.exit_code, 0) << "the fixture itself: " << check.output;
        if (GetParam().form == twin::as_built)
            return built;
        const std::string twin_path = dir.file("twin.pdf");
        EXPECT_TRUE(qvtest::qpdf_convert(built, twin_path, qpdf_options(GetParam().form)));
        return twin_path;
    }
};

TEST_P(ValidSyntax, ReaderAndEnginesSeeEveryPage)
{
    const std::string input = input_file();
    const std::string partner = dir.file("partner.pdf");
    pdf_builder::simple(1, 150, 150).write(partner);

    // The reader's pages and boxes are pdfinfo's.
    const std::vector<page_facts> expected = pdfinfo_pages(input);
    qv::pdf_reader reader;
    ASSERT_TRUE(reader.read_input(input));
    ASSERT_TRUE(reader.analyze());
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

    const long n = static_cast<long>(expected.size());
    const bool classic = GetParam().form == twin::as_built;
    for (const qvtest::writing_engine& engine : qvtest::writing_engines()) {
        SCOPED_TRACE(engine.name);
        dialogs.messages.clear();
        const std::vector<std::string> outputs = engine.run(input, partner);
        if ((classic && !engine.for_classic_tables) || (engine.writes_for && !engine.writes_for(n))) {
            EXPECT_TRUE(outputs.empty());
            continue;
        }
        // Each of these valid files is read whole, so every engine writes it.
        ASSERT_FALSE(outputs.empty()) << testing::PrintToString(dialogs.messages);
        for (const std::string& out : outputs)
            EXPECT_QPDF_OK(out);
        if (!engine.pages)
            continue;
        ASSERT_EQ(outputs.size(), 1u);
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

} // namespace
