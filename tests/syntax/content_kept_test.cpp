// No page is drawn blank: every word pdftotext finds on an input page is
// found on each output page that shows it, whatever form the input's
// cross-reference data and streams take.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/engine_oracle.h"
#include "engines/engines.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"
#include "support/recording_dialogs.h"
#include "support/text_boxes.h"
#include "support/wild_files.h"

namespace {

using namespace qvtest;

struct text_input {
    const char* what;
    std::string (*build)();
    bool classic; // whether the newest cross-reference section is a classic table
};

std::string two_titled_pages() { return pdf_builder::boxes({"0 0 300 400", "0 0 300 400"}).build(); }
std::string hybrid_stream_entry_early() { return wild_hybrid_reference(-120); }

// Page 1's content stream is also a form XObject that page 2 draws (/X Do)
// beside words of its own: a writer that drops page 1's drawing keeps it for page 2.
std::string content_drawn_by_another_page()
{
    pdf_builder b;
    b.object(1, "<</Type /Catalog /Pages 2 0 R>>");
    b.object(2, "<</Type /Pages /Kids [3 0 R 4 0 R] /Count 2>>");
    b.object(3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Contents 5 0 R "
                "/Resources <</Font <</F1 7 0 R>>>>>>");
    b.object(4, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Contents 6 0 R "
                "/Resources <</Font <</F1 7 0 R>> /XObject <</X 5 0 R>>>>>>");
    b.stream(5, "/Type /XObject /Subtype /Form /BBox [0 0 300 400] /Resources <</Font <</F1 7 0 R>>>>",
             "BT /F1 24 Tf 40 300 Td (Shared) Tj ET");
    b.stream(6, "", "BT /F1 18 Tf 40 100 Td (Second) Tj ET /X Do");
    b.object(7, "<</Type /Font /Subtype /Type1 /BaseFont /Helvetica>>");
    return b.build();
}

const text_input text_inputs[] = {
    {"two pages with words", two_titled_pages, true},
    {"a /Length kept in an object stream over data holding endstream", wild_length_in_object_stream, false},
    {"page content under PNG and TIFF predictors", wild_content_under_predictors, true},
    {"a hybrid-reference file whose stream's own entry points 120 bytes early", hybrid_stream_entry_early, true},
    {"page 1's content stream drawn by page 2 as a form", content_drawn_by_another_page, true},
};

// The oracle's own reading: pages without words among many with words (a
// document with blank pages added) leave every word on its page.
TEST(WordBoxes, EachWordStandsOnItsPageBesidePagesWithoutWords)
{
    const std::vector<std::string> boxes(120, "0 0 300 400");
    pdf_builder b = pdf_builder::boxes(boxes);
    for (int i = 2; i < 120; i += 3)
        b.stream(3 + 2 * i + 1, "", "0 g 2 2 8 8 re f"); // page i + 1 shows no words
    temp_dir dir;
    const std::string path = dir.file("blanks.pdf");
    b.write(path);
    long words = 0;
    for (const word_box& w : word_boxes(path)) {
        if (w.word == "Page")
            continue;
        EXPECT_EQ(w.word, std::to_string(w.page)) << "a word of page " << w.word;
        ++words;
    }
    EXPECT_EQ(words, 80);
}

class ContentKept : public testing::TestWithParam<engine_param> {};

TEST_P(ContentKept, EveryWordOfAPageStandsWhereThePageIsShown)
{
    const writing_engine& engine = *GetParam().engine;
    temp_dir dir;
    const std::string partner = dir.file("partner.pdf");
    pdf_builder::simple(1, 150, 150).write(partner);
    for (const text_input& c : text_inputs) {
        SCOPED_TRACE(c.what);
        const std::string input = dir.file("in.pdf");
        write_file(input, c.build());
        const source_words words = words_of_sources(input, partner);
        ASSERT_TRUE(words.any());
        std::vector<std::string> outputs;
        {
            recording_dialogs dialogs;
            outputs = engine.run(input, partner);
            if (c.classic && !engine.for_classic_tables) {
                EXPECT_TRUE(outputs.empty());
                continue;
            }
            EXPECT_FALSE(outputs.empty()) << testing::PrintToString(dialogs.messages);
        }
        for (const std::string& out : outputs) {
            EXPECT_QPDF_OK(out);
            EXPECT_EQ(content_lost(engine, words, out), "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryEngine, ContentKept, testing::ValuesIn(every_engine()),
                         [](const auto& info) { return std::to_string(info.index); });

} // namespace
