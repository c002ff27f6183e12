// The analysis builds only what a tool reads of it (page_reading), and still
// gives every tool the one answer: the same pages and boxes, or the same
// refusal with the same messages; a tool that numbers new objects numbers
// them above every number a page names, whatever else it reads.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "pdf/reader.h"
#include "reader_fixtures.h"
#include "support/recording_dialogs.h"

namespace {

using qv::page_reading;

class reading_as : public qv::pdf_reader {
public:
    explicit reading_as(page_reading reads) : reads_(reads) {}
    page_reading analysis_reads() const override { return reads_; }

private:
    page_reading reads_;
};

// What one analysis gave.
struct analysis_answer {
    bool ok = false;
    std::vector<std::string> messages;
    std::vector<std::string> pages;
    std::vector<std::string> boxes;
    bool different_sizes = false;
    long last_obj = 0;
    std::size_t page_contents = 0; // cxstream entries
    std::size_t content_streams = 0;
    std::size_t reserved = 0;
    // What a copy writes of each object whose /Contents names content the file lacks.
    std::map<long, std::string> kept_contents;
};

analysis_answer analysed(const std::string& bytes, page_reading reads)
{
    qvtest::recording_dialogs dialogs;
    reading_as reader(reads);
    reader.state.mb = bytes;
    analysis_answer a;
    a.ok = reader.analyze();
    const auto& s = reader.state;
    a.messages = dialogs.messages;
    a.pages.assign(s.pages.begin(), s.pages.end());
    a.boxes.assign(s.page_dim.begin(), s.page_dim.end());
    a.different_sizes = s.diff_size;
    a.last_obj = s.last_obj;
    a.page_contents = s.cxstream.size();
    a.content_streams = s.cstream.size();
    a.reserved = s.ccobj.size();
    for (const long n : {5L, 11L, 22L})
        if (const auto kept = reader.contents_without_missing(n, reader.get_object(n)))
            a.kept_contents[n] = *kept;
    return a;
}

struct reads_case {
    const char* what;
    // Changes the nested tree of tree_document (pages 4, 5, 11, 12, 13; the highest number 31).
    void (*change)(qvtest::pdf_builder&);
    // The highest number a page names or the file holds; 0 where the analysis refuses.
    long named_highest;
    // The object whose /Contents a copy writes without what the file lacks; 0 for none.
    long cut_array = 0;
    // What the object keeps naming once cut.
    const char* still_named = "21 0 R";
};
void PrintTo(const reads_case& c, std::ostream* out) { *out << c.what; }

const reads_case reads_cases[] = {
    {"the nested tree as it is", [](qvtest::pdf_builder&) {}, 31},
    {"page 11 listed again after page 13",
     [](qvtest::pdf_builder& b) {
         b.object(10, "<</Type /Pages /Parent 2 0 R /Kids [11 0 R 12 0 R 13 0 R 11 0 R] /Count 4 "
                      "/Resources <</Font <</F1 31 0 R>>>>>>");
     },
     31},
    {"a page's own entry naming an object the file lacks",
     [](qvtest::pdf_builder& b) { b.object(12, "<</Type /Page /Parent 10 0 R /MediaBox 23 0 R /Thumb 65 0 R>>"); },
     65},
    {"resources inherited from a node naming an object the file lacks",
     [](qvtest::pdf_builder& b) {
         b.object(10, "<</Type /Pages /Parent 2 0 R /Kids [11 0 R 12 0 R 13 0 R] /Count 3 "
                      "/Resources <</Font <</F1 31 0 R>> /XObject <</X 70 0 R>>>>>>");
     },
     70},
    {"inherited resources that are an object the file lacks",
     [](qvtest::pdf_builder& b) {
         b.object(2, "<</Type /Pages /Kids [3 0 R 10 0 R] /Count 5 /MediaBox [0 0 612 792] "
                     "/Resources 80 0 R /Rotate 0>>");
     },
     80},
    {"resources held in an object naming an object the file lacks",
     [](qvtest::pdf_builder& b) { b.object(30, "<</Font <</F1 31 0 R>> /XObject <</X 75 0 R>>>>"); }, 75},
    {"page 11's content array naming a stream the file lacks",
     [](qvtest::pdf_builder& b) { b.object(22, "[20 0 R 21 0 R 60 0 R]"); }, 60, 22},
    {"page 5's content array naming a stream the file lacks",
     [](qvtest::pdf_builder& b) {
         b.object(5, "<</Type /Page /Parent 3 0 R /Contents [20 0 R 62 0 R 21 0 R] /MediaBox [0 0 650 800]>>");
     },
     62, 5},
    // Content no reader can draw is null as much as content the file lacks:
    // a page's one reference to it goes, as an item of an array does.
    {"page 11's one content reference to a stream whose filter is held as a number",
     [](qvtest::pdf_builder& b) {
         b.object(11, "<</Type /Page /Parent 10 0 R /Contents 41 0 R /BleedBox [5 5 590 770]>>");
         b.object(40, "5");
         b.stream(41, "/Filter 40 0 R", "0 0 m 100 100 l S");
     },
     41, 11, "/BleedBox"},
    // The key's letters found elsewhere, with a name after them, tell nothing of the key itself.
    {"a filter held as a number, its key spelled with an escape and its letters in a string",
     [](qvtest::pdf_builder& b) {
         b.object(11, "<</Type /Page /Parent 10 0 R /Contents 41 0 R /BleedBox [5 5 590 770]>>");
         b.object(40, "5");
         b.stream(41, "/F#69lter 40 0 R /Note (/Filter /FlateDecode)", "0 0 m 100 100 l S");
     },
     41, 11, "/BleedBox"},
    {"a filter held as a number, after its letters and a name in a string",
     [](qvtest::pdf_builder& b) {
         b.object(11, "<</Type /Page /Parent 10 0 R /Contents 41 0 R /BleedBox [5 5 590 770]>>");
         b.object(40, "5");
         b.stream(41, "/Note (/Filter /FlateDecode) /Filter 40 0 R", "0 0 m 100 100 l S");
     },
     41, 11, "/BleedBox"},
    {"page 11's one content reference to a dictionary that is no stream",
     [](qvtest::pdf_builder& b) {
         b.object(11, "<</Type /Page /Parent 10 0 R /Contents 41 0 R /BleedBox [5 5 590 770]>>");
         b.object(41, "<</Length 0>>");
     },
     41, 11, "/BleedBox"},
    {"page 13 naming a content stream the file does not list",
     [](qvtest::pdf_builder& b) { b.object(13, "<</Type /Page /Parent 10 0 R /Contents 61 0 R>>"); }, 61},
    {"page 12 that is no dictionary", [](qvtest::pdf_builder& b) { b.object(12, "[0 0 612 792]"); }, 0},
};

class AnalysisReads : public testing::TestWithParam<reads_case> {};

TEST_P(AnalysisReads, EveryToolGetsTheOneAnswerAndNewNumbersStayAboveWhatPagesName)
{
    qvtest::pdf_builder b = qvtest::tree_document();
    GetParam().change(b);
    const std::string bytes = b.build();
    const analysis_answer pages = analysed(bytes, page_reading::pages);
    const analysis_answer named = analysed(bytes, page_reading::named_numbers);
    const analysis_answer forms = analysed(bytes, page_reading::page_forms);

    EXPECT_EQ(forms.ok, GetParam().named_highest > 0) << testing::PrintToString(forms.messages);
    for (const analysis_answer* a : {&pages, &named}) {
        EXPECT_EQ(a->ok, forms.ok);
        EXPECT_EQ(a->messages, forms.messages);
        EXPECT_EQ(a->pages, forms.pages);
        EXPECT_EQ(a->boxes, forms.boxes);
        EXPECT_EQ(a->different_sizes, forms.different_sizes);
        // Every copy leaves out the same missing content, whatever the tool reads.
        EXPECT_EQ(a->kept_contents, forms.kept_contents);
        // Nothing is built per page that the tool does not read.
        EXPECT_EQ(a->page_contents + a->content_streams + a->reserved, 0u);
    }
    if (!forms.ok)
        return;
    const auto page_count = static_cast<long>(forms.pages.size());
    EXPECT_EQ(named.last_obj, GetParam().named_highest);
    // The page forms' numbers come right after it, one a page.
    EXPECT_EQ(forms.last_obj, GetParam().named_highest + page_count);
    EXPECT_EQ(forms.reserved, forms.pages.size());
    EXPECT_EQ(forms.page_contents, forms.pages.size());
    EXPECT_GE(forms.content_streams, 1u);
    // A missing stream named in a /Contents array is left out of it, a page's one missing stream with its /Contents.
    if (GetParam().cut_array == 0) {
        EXPECT_TRUE(forms.kept_contents.empty());
    } else {
        ASSERT_EQ(forms.kept_contents.size(), 1u);
        const std::string& kept = forms.kept_contents.at(GetParam().cut_array);
        EXPECT_EQ(kept.find(std::to_string(GetParam().named_highest) + " 0 R"), std::string::npos) << kept;
        EXPECT_NE(kept.find(GetParam().still_named), std::string::npos) << kept;
    }
    // A tool that adds no object reads no number a page names beyond the file's own.
    EXPECT_LE(pages.last_obj, named.last_obj);
}

INSTANTIATE_TEST_SUITE_P(Table, AnalysisReads, testing::ValuesIn(reads_cases));

} // namespace
