// Shapes and variable data draw each input page as a form on a new page that
// takes the page's number: every link, name, outline item and opening action
// of the output still leads to a page showing the input page it led to, read
// back from the written file, and each annotation belongs to the one page
// that lists it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "pdf/output.h"
#include "pdf/settings.h"
#include "support/destinations.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"
#include "support/recording_dialogs.h"
#include "tools/shapes/shapes_writer.h"
#include "tools/variable_data/variable_writer.h"

namespace {

using namespace qvtest;
using qv::variable::variable_job;

qv::variable::variable_row text_row(const std::string& text)
{
    qv::variable::variable_row row;
    row.cells = {"Text", "20", "20", "Left", "0", "0", "4", text, "1", "12", "0 0 0 1,None,.25,100,100"};
    return row;
}

struct overlay_case {
    const char* what;
    std::function<void(const std::string& input)> run;
    const char* suffix;
    std::vector<long> shown; // the input page each output page shows
};

void PrintTo(const overlay_case& c, std::ostream* out) { *out << c.what; }

void run_variable(const std::string& input, const variable_job& job)
{
    qv::variable::variable_writer writer;
    qv::variable::run_variable_data(writer, job, {input});
}

variable_job numbering()
{
    variable_job job;
    job.rows = {text_row("")};
    job.num_start = "5";
    return job;
}

variable_job data_file()
{
    variable_job job;
    job.rows = {text_row("[Name]")};
    job.head = {"Name"};
    job.filedata = {"Ann", "Bo", "Cy"};
    job.pg_qty = "3"; // a template that names a field asks for a quantity
    return job;
}

variable_job quantity(const std::string& page)
{
    variable_job job = numbering();
    job.odd_even = qv::variable::page_choice::selected;
    job.pg_no = page;
    job.pg_qty = "3";
    return job;
}

const overlay_case cases[] = {
    {"shapes",
     [](const std::string& input) {
         qv::shapes::shapes_writer writer;
         writer.fields.lbc = qv::shapes::box_kind;
         writer.fields.p_x1 = "10";
         writer.fields.p_y1 = "10";
         writer.fields.p_x2 = "20";
         writer.fields.p_y2 = "20";
         qv::shapes::run_shapes(writer, {input});
     },
     qv::shapes_suffix, {1, 2, 3}},
    {"variable data numbering", [](const std::string& input) { run_variable(input, numbering()); },
     qv::variable_suffix, {1, 2, 3}},
    {"variable data from a data file", [](const std::string& input) { run_variable(input, data_file()); },
     qv::variable_suffix, {1, 2, 3}},
    // Page 2 holds a link to page 1, a note and its popup; the document opens at it.
    {"variable data, three pages of page 2", [](const std::string& input) { run_variable(input, quantity("2")); },
     qv::variable_suffix, {2, 2, 2}},
    // Page 1's links lead to pages no output page shows; the document opened at one.
    {"variable data, three pages of page 1", [](const std::string& input) { run_variable(input, quantity("1")); },
     qv::variable_suffix, {1, 1, 1}},
};

class OverlayLinks : public testing::TestWithParam<overlay_case> {
protected:
    void SetUp() override
    {
        qv::reset_settings();
        qv::settings().supported_filters = qv::start_filters;
    }
    void TearDown() override { qv::reset_settings(); }
};

TEST_P(OverlayLinks, EveryDestinationLeadsToThePageShowingItsTarget)
{
    const overlay_case& c = GetParam();
    temp_dir dir;
    const std::string input = dir.file("linked.pdf");
    write_file(input, linked_document());
    keep_for_fuzzing("linked.pdf", linked_document());
    EXPECT_QPDF_OK(input);
    // The fixture means what it says.
    const document_destinations before = read_destinations(input);
    ASSERT_EQ(before.links, (std::vector<std::vector<long>>{{3, 2, 3}, {1}, {}}));
    ASSERT_EQ(before.names, (std::map<std::string, long>{{"(page.1)", 1}, {"(section.3)", 3}}));
    ASSERT_EQ(before.open_action, 2);
    ASSERT_EQ(before.outline, (std::vector<std::pair<std::string, long>>{{"(Three)", 3}, {"(Section three)", 3}}));
    ASSERT_EQ(before.annotation_fault, "");

    recording_dialogs dialogs;
    c.run(input);
    const std::string output = qv::output_path(input, c.suffix);
    ASSERT_TRUE(std::filesystem::exists(output)) << (dialogs.messages.empty() ? "" : dialogs.messages.front());
    EXPECT_QPDF_OK(output);
    const document_destinations after = read_destinations(output);
    ASSERT_EQ(after.links.size(), c.shown.size());
    EXPECT_EQ(links_fault(before, after, c.shown), "");
    // Every name is still there, and poppler follows them as the reader does.
    EXPECT_EQ(after.names.size(), before.names.size());
    const std::map<std::string, int> poppler = named_destinations(output);
    for (const auto& [name, page] : after.names) {
        const std::string plain = name.substr(1, name.size() - 2);
        if (page > 0) {
            EXPECT_EQ(poppler.count(plain) ? poppler.at(plain) : 0, page) << name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ShapesAndVariableData, OverlayLinks, testing::ValuesIn(cases));

// The rule finds what it is there for: a link, a name and the opening action
// that lead to a page form, an annotation that names another page.
TEST(OverlayLinksRule, FindsTargetsThatAreNoLongerPages)
{
    temp_dir dir;
    const std::string input = dir.file("linked.pdf");
    write_file(input, linked_document());
    const document_destinations before = read_destinations(input);
    const std::vector<long> shown{1, 2, 3};
    document_destinations after = before;
    EXPECT_EQ(links_fault(before, after, shown), "");
    after.links[0][1] = -1;
    EXPECT_NE(links_fault(before, after, shown), "");
    after = before;
    after.names["(section.3)"] = -1;
    EXPECT_NE(links_fault(before, after, shown), "");
    after = before;
    after.open_action = -1;
    EXPECT_NE(links_fault(before, after, shown), "");
    // A target no output page shows must lead nowhere, not to a form.
    EXPECT_NE(links_fault(before, before, {1, 1, 1}), "");
    after = before;
    after.annotation_fault = "annotation 17 of page 9 names page 5";
    EXPECT_NE(links_fault(before, after, shown), "");
}

} // namespace
