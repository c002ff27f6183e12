// Links lead where they led: an engine that shows the input pages through new
// page objects points each link at the new page that shows its target; one
// that lays pages on sheets carries no link onto a sheet, so none leads into
// a page form.
#include <gtest/gtest.h>

#include <string>

#include "engines/engines.h"
#include "support/destinations.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"
#include "support/recording_dialogs.h"

namespace {

using namespace qvtest;

// Two pages (objects 3 and 5); page 1 carries three links to page 2: an
// explicit destination, a GoTo action in place (written without a blank
// before its fit name) and a GoTo action of its own object.
pdf_builder linked_pages()
{
    pdf_builder b = pdf_builder::simple(2, 300, 400);
    b.object(3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Contents 4 0 R /Resources <<>> "
                "/Annots [7 0 R 8 0 R 9 0 R]>>");
    b.object(7, "<</Type /Annot /Subtype /Link /Rect [10 10 60 30] /Border [0 0 0] /Dest [5 0 R /Fit]>>");
    b.object(8, "<</Type /Annot /Subtype /Link /Rect [10 40 60 60] /Border [0 0 0] "
                "/A <</S /GoTo /D [5 0 R/XYZ 0 400 0]>>>>");
    b.object(9, "<</Type /Annot /Subtype /Link /Rect [10 70 60 90] /Border [0 0 0] /A 10 0 R>>");
    b.object(10, "<</S /GoTo /D [5 0 R /FitH 400]>>");
    return b;
}

// The engine's outputs for `input`, with a one-page partner beside it; its messages are recorded.
std::vector<std::string> run_quietly(const writing_engine& engine, const std::string& input, const temp_dir& dir)
{
    const std::string partner = dir.file("partner.pdf");
    pdf_builder::simple(1, 150, 150).write(partner);
    recording_dialogs dialogs;
    return engine.run(input, partner);
}

// linked_document() as `engine` reads it: with a cross-reference stream for
// an engine that writes nothing for a classic table.
std::string linked_input(const writing_engine& engine, const temp_dir& dir)
{
    const std::string input = dir.file("linked.pdf");
    write_file(input, linked_document());
    if (engine.for_classic_tables)
        return input;
    const std::string streamed = dir.file("streamed.pdf");
    EXPECT_TRUE(qpdf_convert(input, streamed, "--object-streams=generate"));
    return streamed;
}

class LinkDestinations : public testing::TestWithParam<engine_param> {};

TEST_P(LinkDestinations, LeadToTheNewPageOfTheirTarget)
{
    const writing_engine& engine = *GetParam().engine;
    if (!engine.for_classic_tables)
        GTEST_SKIP() << "writes nothing for a classic table";
    temp_dir dir;
    const std::string input = dir.file("in.pdf");
    linked_pages().write(input);
    ASSERT_EQ(link_target_pages(input), (std::vector<std::vector<long>>{{2, 2, 2}, {}}));
    const std::vector<std::string> outputs = run_quietly(engine, input, dir);
    ASSERT_FALSE(outputs.empty());
    const command_result checked = qpdf_check(outputs.front());
    EXPECT_EQ(checked.exit_code, 0) << checked.output;
    const std::vector<std::vector<long>> leads = link_target_pages(outputs.front());
    if (engine.imposes) {
        // Sheets show pages as forms and carry none of their links.
        for (const std::vector<long>& sheet : leads)
            EXPECT_TRUE(sheet.empty());
        return;
    }
    // An output page that shows input page 1, and the one that shows page 2
    // (none where no output page shows it: its links then lead nowhere).
    const auto& pages = engine.shown_pages ? engine.shown_pages : engine.pages;
    const std::vector<expected_page> shown = pages ? pages(2) : input_pages(2);
    long first = 0, second = 0;
    for (std::size_t k = 0; k < shown.size(); ++k)
        if (shown[k].source == page_source::input)
            (shown[k].page == 1 ? first : second) = static_cast<long>(k) + 1;
    ASSERT_EQ(leads.size(), shown.size());
    EXPECT_EQ(leads[static_cast<std::size_t>(first - 1)], (std::vector<long>{second, second, second}));
}

// Every way a link, a name, an outline item or the opening action may lead to
// a page, read back from the output: each leads to a page that shows the input
// page it led to, and each annotation belongs to the page that lists it.
TEST_P(LinkDestinations, KeepEveryKindOfTarget)
{
    const writing_engine& engine = *GetParam().engine;
    const auto& pages = engine.shown_pages ? engine.shown_pages : engine.pages;
    if (!pages)
        GTEST_SKIP() << "its pages show no input pages";
    temp_dir dir;
    const std::string input = linked_input(engine, dir);
    const std::vector<std::string> outputs = run_quietly(engine, input, dir);
    ASSERT_FALSE(outputs.empty());
    EXPECT_QPDF_OK(outputs.front());
    std::vector<long> shown;
    for (const expected_page& page : pages(3))
        shown.push_back(page.source == page_source::input ? page.page : 0);
    EXPECT_EQ(links_fault(read_destinations(input), read_destinations(outputs.front()), shown), "");
}

// Every name, outline item and opening action of the output leads to a page
// of it or is left out: sheets that show pages as forms keep none that leads
// into a page form.
TEST_P(LinkDestinations, LeadOnlyToPagesOfTheOutput)
{
    const writing_engine& engine = *GetParam().engine;
    if (engine.writes_for && !engine.writes_for(3))
        GTEST_SKIP() << "writes nothing for three pages";
    temp_dir dir;
    const std::string input = linked_input(engine, dir);
    ASSERT_EQ(read_destinations(input).off_tree, "");
    const std::vector<std::string> outputs = run_quietly(engine, input, dir);
    ASSERT_FALSE(outputs.empty());
    for (const std::string& out : outputs) {
        EXPECT_QPDF_OK(out);
        const document_destinations written = read_destinations(out);
        EXPECT_TRUE(written.read);
        EXPECT_EQ(written.off_tree, "");
    }
}

INSTANTIATE_TEST_SUITE_P(EveryEngine, LinkDestinations, testing::ValuesIn(every_engine()),
                         [](const auto& info) { return std::to_string(info.index); });

} // namespace
