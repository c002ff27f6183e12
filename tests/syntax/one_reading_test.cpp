// A damaged file gets one reading, the same in every tool, and it is the one
// MuPDF's repair gives: small documents with words on every page, written
// with each form of cross-reference data and damaged one way at a time. Where
// MuPDF reads the file (`mutool clean`), each writing tool's output passes `qpdf
// --check` and shows the words MuPDF reads on each page it shows, and the
// information tool counts the pages MuPDF counts; where MuPDF cannot read it,
// every tool refuses it with a message and writes nothing. Either way every
// engine gives the one answer of the analysis (engine_oracle.h, OneAnswer).
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engines/engine_oracle.h"
#include "engines/engines.h"
#include "support/damaged_files.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"
#include "support/recording_dialogs.h"
#include "tools/info/info_reader.h"

namespace {

using qvtest::xref_form;

struct reading_case {
    const char* form;
    qvtest::damaged_file file;
};

// Every case, made once for the program.
const std::vector<reading_case>& reading_cases()
{
    static const std::vector<reading_case> cases = [] {
        std::vector<reading_case> all;
        const std::pair<xref_form, const char*> forms[] = {{xref_form::table, "classic table"},
                                                           {xref_form::stream, "cross-reference stream"},
                                                           {xref_form::packed, "object streams"},
                                                           {xref_form::hybrid, "hybrid"}};
        for (const auto& [form, name] : forms)
            for (qvtest::damaged_file& file : qvtest::damaged_files(form))
                all.push_back({name, std::move(file)});
        return all;
    }();
    return cases;
}

// A case by its place in reading_cases(), printed by what it is.
struct case_number {
    std::size_t index;
};
void PrintTo(const case_number& n, std::ostream* out)
{
    *out << reading_cases()[n.index].form << ": " << reading_cases()[n.index].file.what;
}

std::vector<case_number> case_numbers()
{
    std::vector<case_number> numbers;
    for (std::size_t i = 0; i < reading_cases().size(); ++i)
        numbers.push_back({i});
    return numbers;
}

// One engine of each writing tool: the engines of one tool share its
// reading pass, and a case asks each tool once, so the suite stays cheap.
const std::vector<qvtest::writing_engine>& one_engine_a_tool()
{
    static const std::vector<qvtest::writing_engine> engines = [] {
        std::vector<qvtest::writing_engine> chosen;
        for (const char* name : {"blank pages", "combine", "ID cards", "multiple up", "shapes", "variable data",
                                 "standard conversion"})
            for (const qvtest::writing_engine& engine : qvtest::writing_engines())
                if (engine.name == name)
                    chosen.push_back(engine);
        return chosen;
    }();
    return engines;
}

class OneReading : public testing::TestWithParam<case_number> {
protected:
    qvtest::temp_dir dir;
    qvtest::recording_dialogs dialogs;
};

TEST_P(OneReading, EveryToolReadsWhatMuPdfReads)
{
    const reading_case& c = reading_cases()[GetParam().index];
    ASSERT_EQ(one_engine_a_tool().size(), 7u);
    const std::string input = dir.file("in.pdf");
    const std::string partner = dir.file("partner.pdf");
    const std::string repaired = dir.file("repaired.pdf");
    qvtest::write_file(input, c.file.bytes);
    qvtest::keep_for_fuzzing(std::string("one_reading_") + std::to_string(GetParam().index) + ".pdf", c.file.bytes);
    qvtest::pdf_builder::simple(1, 150, 150).write(partner);

    // MuPDF's reading, written out whole: what every tool must agree with
    // (of the file before its damage, where that reading is owed).
    std::string reference = input;
    if (!c.file.twin.empty()) {
        reference = dir.file("twin.pdf");
        qvtest::write_file(reference, c.file.twin);
    }
    const bool mupdf_reads = qvtest::run_command("mutool clean " + qvtest::shell_quote(reference) + " " +
                                                 qvtest::shell_quote(repaired) + " 2>/dev/null")
                                     .exit_code == 0;
    const long pages = mupdf_reads ? qvtest::qpdf_pages(repaired) : -1;
    const bool read = pages > 0;
    qvtest::source_words words = read ? qvtest::words_of_sources(repaired, partner, true) : qvtest::source_words{};
    // Each page's own words are asked of it: a word MuPDF reads on two pages
    // came from a content that swallowed the next object's (its missing
    // "endstream"), which is no part of the page.
    std::map<std::string, int> pages_of;
    for (const auto& page : words.input)
        for (const std::string& w : std::set<std::string>(page.begin(), page.end()))
            ++pages_of[w];
    for (auto& page : words.input)
        std::erase_if(page, [&](const std::string& w) { return pages_of[w] > 1; });
    if (read) {
        ASSERT_TRUE(words.any());
    }

    {
        qv::info_reader info;
        dialogs.messages.clear();
        const bool analyzed = info.read_input(input) && info.analyze();
        // A report of no pages, with its message, is a refusal too.
        EXPECT_EQ(analyzed && !info.state.pages.empty(), read) << testing::PrintToString(dialogs.messages);
        if (read && analyzed) {
            EXPECT_EQ(static_cast<long>(info.state.pages.size()), pages);
        }
        if (!read) {
            EXPECT_FALSE(dialogs.messages.empty());
        }
    }

    // The attached file, where an output keeps it, is the user's: whole.
    bool attachment_kept = false;
    auto check_attachment = [&](const std::string& out) {
        if (c.file.attached.empty())
            return;
        const qvtest::command_result listed =
            qvtest::run_reading("{ qpdf --list-attachments", out, "2>/dev/null; }");
        if (listed.output.find("inner.pdf") == std::string::npos)
            return;
        attachment_kept = true;
        const qvtest::command_result shown =
            qvtest::run_reading("{ qpdf --show-attachment=inner.pdf", out, "2>/dev/null; }");
        EXPECT_EQ(shown.output, c.file.attached);
    };

    for (const qvtest::writing_engine& engine : one_engine_a_tool()) {
        SCOPED_TRACE(engine.name);
        dialogs.messages.clear();
        const std::vector<std::string> outputs = engine.run(input, partner);
        if (!read) {
            EXPECT_EQ(outputs, std::vector<std::string>{});
            EXPECT_FALSE(dialogs.messages.empty());
            continue;
        }
        const bool writes = !engine.writes_for || engine.writes_for(pages);
        // The conversion writes only for a file whose newest data are a cross-reference stream.
        if (engine.for_classic_tables) {
            EXPECT_EQ(outputs.empty(), !writes) << testing::PrintToString(dialogs.messages);
        }
        for (const std::string& out : outputs) {
            const qvtest::command_result check = qvtest::qpdf_check(out);
            EXPECT_EQ(check.exit_code, 0) << check.output;
            if (engine.pages) {
                EXPECT_EQ(qvtest::qpdf_pages(out), static_cast<long>(engine.pages(pages).size()));
            }
            EXPECT_EQ(qvtest::content_lost(engine, words, out), "");
            check_attachment(out);
        }
    }
    if (!c.file.attached.empty() && read) {
        EXPECT_TRUE(attachment_kept);
    }
    // And every engine of every tool gives the information tool's one answer.
    EXPECT_EQ(qvtest::one_answer_broken(input, partner), "");
}

INSTANTIATE_TEST_SUITE_P(Damaged, OneReading, testing::ValuesIn(case_numbers()), [](const auto& info) {
    return "case" + std::to_string(info.param.index);
});

} // namespace
