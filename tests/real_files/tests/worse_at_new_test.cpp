// The real-files harness judges two records of one file, an older commit's
// and a newer one's, as written in its result files: what it calls worse,
// and what it passes over.
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "real_files/file_results.h"

namespace {

using namespace qvtest::real_files;

// One engine that wrote one output, measured with the given lines.
std::string wrote(const std::string& measure_lines, const std::string& output = "3/in_ups.pdf")
{
    return "engine\tmultiple up\nend\twrote\noutput\t" + output + "\n" + measure_lines;
}

const std::string sound = "pages\t2\ncheck\t0\nword\t2\tHello\nword\t1\tWorld\nwidgets\t0\ndestinations\t0\n";

struct record_case {
    const char* what;
    std::string before, now;
    std::vector<worse_kind> worse; // in the order found
    std::vector<worse_kind> notes = {};
};
void PrintTo(const record_case& c, std::ostream* out) { *out << c.what; }

class WorseAtNew : public testing::TestWithParam<record_case> {};

TEST_P(WorseAtNew, NamesWhatTheNewerCommitDidWorseAndNothingElse)
{
    const record_case& c = GetParam();
    std::vector<worse_kind> worse, notes;
    for (const finding& f : worse_at_new(read_results(c.before), read_results(c.now))) {
        (f.worse ? worse : notes).push_back(f.kind);
        EXPECT_FALSE(f.what.empty());
        EXPECT_EQ(f.engine, read_results(c.now).front().engine);
    }
    EXPECT_EQ(worse, c.worse);
    EXPECT_EQ(notes, c.notes);
}

const record_case record_cases[] = {
    {"the same measures", wrote(sound), wrote(sound), {}},
    {"a refusal where the older commit wrote", wrote(sound), "engine\tmultiple up\nend\trefused\ndetail\tNo pages.\n",
     {worse_kind::refused}},
    {"refused at both commits", "engine\tmultiple up\nend\trefused\n", "engine\tmultiple up\nend\trefused\n", {}},
    {"writing where the older commit refused", "engine\tmultiple up\nend\trefused\n", wrote(sound), {}},
    {"a crash of the newer commit", wrote(sound), "engine\tmultiple up\nend\tcrashed\ndetail\tsignal 11\n",
     {worse_kind::crashed}},
    {"a hang of the newer commit", wrote(sound), "engine\tmultiple up\nend\ttimed out\n", {worse_kind::timed_out}},
    {"a crash of the older commit alone is named, not counted", "engine\tmultiple up\nend\tcrashed\n", wrote(sound),
     {}, {worse_kind::crashed}},
    {"a crash at both commits is named twice, not counted", "engine\tmultiple up\nend\tcrashed\n",
     "engine\tmultiple up\nend\tcrashed\n", {}, {worse_kind::crashed, worse_kind::crashed}},
    {"an output the newer commit no longer writes",
     wrote(sound) + "output\t3/in_back_ups.pdf\n" + sound, wrote(sound), {worse_kind::refused}},
    {"outputs paired by file name, whatever the engine's folder", wrote(sound, "3/in_ups.pdf"),
     wrote(sound, "5/in_ups.pdf"), {}},
    {"a different page count", wrote(sound), wrote("pages\t3\ncheck\t0\nword\t2\tHello\nword\t1\tWorld\n"),
     {worse_kind::pages}},
    {"a word lost once of twice", wrote(sound), wrote("pages\t2\ncheck\t0\nword\t1\tHello\nword\t1\tWorld\n"),
     {worse_kind::words}},
    {"words gained lose nothing", wrote(sound), wrote(sound + "word\t4\tAgain\n"), {}},
    {"qpdf --check warns where it passed", wrote(sound), wrote("pages\t2\ncheck\t3\nword\t2\tHello\nword\t1\tWorld\n"),
     {worse_kind::check}},
    {"qpdf --check finds errors where it warned", wrote("pages\t2\ncheck\t3\n"), wrote("pages\t2\ncheck\t2\n"),
     {worse_kind::check}},
    {"qpdf --check warns where it found errors", wrote("pages\t2\ncheck\t2\n"), wrote("pages\t2\ncheck\t3\n"), {}},
    {"a message qpdf --check gives more often", wrote("pages\t2\ncheck\t3\nmessage\t1\tWARNING: (object #): x\n"),
     wrote("pages\t2\ncheck\t3\nmessage\t2\tWARNING: (object #): x\n"), {worse_kind::check}},
    {"a message qpdf --check gives less often", wrote("pages\t2\ncheck\t3\nmessage\t2\tWARNING: x\n"),
     wrote("pages\t2\ncheck\t3\nmessage\t1\tWARNING: x\nmessage\t0\tWARNING: y\n"), {}},
    {"widgets /AcroForm no longer reaches", wrote(sound), wrote(sound + "widgets\t2\n"), {worse_kind::widgets}},
    {"fewer widgets unreached", wrote(sound + "widgets\t2\n"), wrote(sound), {}},
    {"a destination to no page", wrote(sound + "destinations\t1\n"), wrote(sound + "destinations\t2\n"),
     {worse_kind::destinations}},
    {"everything worse in one output at once", wrote(sound),
     wrote("pages\t1\ncheck\t2\nmessage\t1\tno trailer\nword\t1\tHello\nwidgets\t1\ndestinations\t1\n"),
     {worse_kind::pages, worse_kind::words, worse_kind::check, worse_kind::check, worse_kind::widgets,
      worse_kind::destinations}},
    {"an output not measured (the same bytes) is passed over", wrote(sound), wrote(""), {}},
    {"the information tool reports other pages", "engine\tinformation\nend\twrote\nreported\t4\n",
     "engine\tinformation\nend\twrote\nreported\t3\n", {worse_kind::pages}},
    {"the information tool refuses what it read", "engine\tinformation\nend\twrote\nreported\t4\n",
     "engine\tinformation\nend\trefused\ndetail\tNot a valid PDF.\n", {worse_kind::refused}},
    {"an engine the older commit did not have", "engine\tcombine\nend\twrote\n",
     "engine\tmultiple up\nend\trefused\n", {}},
};

INSTANTIATE_TEST_SUITE_P(Table, WorseAtNew, testing::ValuesIn(record_cases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(ResultRecord, ReadsBackAsWritten)
{
    engine_result r{.engine = "combine interleaved", .end = outcome::wrote, .detail = "one\ttwo\nthree"};
    output_measure m{.name = "4/a b.pdf", .measured = true, .pages = 7, .check_exit = 3};
    m.words = {{"Hello", 2}, {"r\xc3\xa9sum\xc3\xa9", 1}};
    m.check_messages = {{"WARNING: (object #): bad", 3}};
    m.unreached_widgets = 5;
    m.lost_destinations = 6;
    r.outputs = {m, {.name = "4/same.pdf"}};
    const engine_result info{.engine = "information", .end = outcome::timed_out, .reported_pages = 12};
    const std::vector<engine_result> back = read_results(result_text({r, info}));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].engine, r.engine);
    EXPECT_EQ(back[0].end, outcome::wrote);
    EXPECT_EQ(back[0].detail, "one two three"); // a record line holds no TAB or line end
    ASSERT_EQ(back[0].outputs.size(), 2u);
    const output_measure& read = back[0].outputs[0];
    EXPECT_EQ(read.name, m.name);
    EXPECT_TRUE(read.measured);
    EXPECT_EQ(read.pages, 7);
    EXPECT_EQ(read.check_exit, 3);
    EXPECT_EQ(read.words, m.words);
    EXPECT_EQ(read.check_messages, m.check_messages);
    EXPECT_EQ(read.unreached_widgets, 5);
    EXPECT_EQ(read.lost_destinations, 6);
    EXPECT_FALSE(back[0].outputs[1].measured);
    EXPECT_EQ(back[1].engine, "information");
    EXPECT_EQ(back[1].end, outcome::timed_out);
    EXPECT_EQ(back[1].reported_pages, 12);
}

TEST(CheckMessages, TellsFaultsApartByTheirTextNotWhereTheyStand)
{
    const std::string path = "/tmp/x 1/out_ups.pdf";
    const std::string output = "checking " + path +
                               "\n"
                               "PDF Version: 1.7\n"
                               "File is not encrypted\n"
                               "WARNING: " + path + " (object 12 0, offset 3456): expected endobj\n"
                               "WARNING: " + path + " (object 7 0, offset 88): expected endobj\n"
                               "WARNING: " + path + ": file is damaged\n"
                               "qpdf: " + path + ": unable to find trailer dictionary\n"
                               "No syntax or stream encoding errors found; the file may still contain\n";
    const std::map<std::string, long> expected{{"WARNING: (object # #, offset #): expected endobj", 2},
                                               {"WARNING: : file is damaged", 1},
                                               {"qpdf: : unable to find trailer dictionary", 1}};
    EXPECT_EQ(check_messages(output, path), expected);
}

TEST(Summary, CountsEachFileOnceAndNoNoteAsWorse)
{
    const finding pages{"combine", worse_kind::pages, "a_combined.pdf: 3 pages, were 4"};
    const finding words{"combine", worse_kind::words, "a_combined.pdf: 2 words lost"};
    const finding older_crash{"shapes", worse_kind::crashed, "crashed at the older commit", false};
    const finding unjudged{"", worse_kind::unjudged, "the checkers timed out on old/4/b.pdf", false};
    const std::string summary = summary_text({report_text("a.pdf", {pages, words, older_crash}),
                                              report_text("b.pdf", {unjudged}), report_text("c\td.pdf", {}),
                                              report_text("e.pdf", {pages})});
    EXPECT_EQ(summary, "a.pdf: combine: page count: a_combined.pdf: 3 pages, were 4\n"
                       "a.pdf: combine: words lost: a_combined.pdf: 2 words lost\n"
                       "a.pdf: shapes: crashed: crashed at the older commit (not counted)\n"
                       "b.pdf: not judged: the checkers timed out on old/4/b.pdf (not counted)\n"
                       "e.pdf: combine: page count: a_combined.pdf: 3 pages, were 4\n"
                       "page count: 2 runs worse, in 2 files\n"
                       "words lost: 1 runs worse, in 1 files\n"
                       "2 notes (crashes or hangs of the older commit alone, what was not judged)\n"
                       "4 files, 2 worse\n");
}

} // namespace
