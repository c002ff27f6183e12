// An input that another program cuts short while a run reads it: whatever
// the pass and whatever step it was at, the pass stops at the first sign and
// the user gets one message, "Cannot read <name>."; nothing is written, an
// earlier output of the same name stays as it was, and no temporary file is
// left. The file is cut at a known step of the reading, never after a time.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "pdf/input_bytes.h"
#include "pdf/output.h"
#include "pdf/settings.h"
#include "support/pdf_builder.h"
#include "support/raw_pdf.h"
#include "support/recording_dialogs.h"
#include "syntax/tool_runs.h"

namespace {

using namespace qvtest;
using qv::combine::combine_mode;
using strings = std::vector<std::string>;

// Two pages of 200 x 300 showing a 64 KB picture that comes first in the
// file, so that the page tree, the pages and the table all lie beyond its
// first 4 KB; the newest cross-reference section is a stream, which the
// standard conversion asks for.
std::string cut_fixture()
{
    std::string pixels(65536, '\0');
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<char>((i * 7 + i / 256) & 0xff);
    raw_pdf f = pdf_start();
    f.add(3, "<</Type /XObject /Subtype /Image /Width 256 /Height 256 /ColorSpace /DeviceGray /BitsPerComponent 8"
             " /Length 65536>>\nstream\n" + pixels + "\nendstream");
    f.add(1, "<</Type /Catalog /Pages 2 0 R>>");
    f.add(2, "<</Type /Pages /Kids [4 0 R 6 0 R] /Count 2>>");
    const std::string draw = "q 100 0 0 100 50 100 cm /Im0 Do Q";
    for (const long page : {4L, 6L}) {
        f.add(page, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] /Resources <</XObject <</Im0 3 0 R>>>>"
                    " /Contents " + std::to_string(page + 1) + " 0 R>>");
        f.add(page + 1, "<</Length " + std::to_string(draw.size()) + ">>\nstream\n" + draw + "\nendstream");
    }
    std::vector<xref_row> rows{{0, 0, 65535}};
    for (long n = 1; n <= 7; ++n)
        rows.push_back({1, f.offset.at(n), 0});
    rows.push_back({1, static_cast<long>(f.bytes.size()), 0});
    f.add_xref_stream(8, xref_stream_object(rows, "1 4 2", false, "/Size 9 /Root 1 0 R"));
    return f.bytes;
}

// A writing pass over the input to be cut, with a sound second input for the tools that join two.
struct cut_pass {
    const char* what;
    std::function<void(const std::string& input, const std::string& partner)> run;
    const char* suffix; // its output beside the input; nullptr for the report, which writes nothing
};

const cut_pass passes[] = {
    {"combine", [](const auto& in, const auto& partner) { run_combine(combine_mode::plain, {in, partner}); },
     qv::combined_suffix},
    {"combine odd and even",
     [](const auto& in, const auto& partner) { run_combine(combine_mode::odd_even, {in, partner}); },
     qv::combined_suffix},
    {"combine interleaved",
     [](const auto& in, const auto& partner) { run_combine(combine_mode::interleave, {in, partner}); },
     qv::combined_suffix},
    {"combine each with the last",
     [](const auto& in, const auto& partner) { run_combine(combine_mode::each_with_last, {in, partner}); },
     qv::combined_suffix},
    {"blank pages", [](const auto& in, const auto&) { run_blank({in}); }, qv::blank_suffix},
    {"standard conversion", [](const auto& in, const auto&) { run_information(in, true); }, qv::std_suffix},
    {"information", [](const auto& in, const auto&) { run_information(in, false); }, nullptr},
    {"ID cards", [](const auto& in, const auto&) { run_idcards({in}); }, qv::single_suffix},
    {"multiple up", [](const auto& in, const auto&) { run_ups({in}); }, qv::ups_suffix},
    {"shapes", [](const auto& in, const auto&) { run_shapes({in}); }, qv::shapes_suffix},
    {"variable data", [](const auto& in, const auto&) { run_variable({in}); }, qv::variable_suffix},
};

struct cut_step {
    qv::reading_step step;
    const char* what;
};

const cut_step steps[] = {
    {qv::reading_step::analysis, "as its table is read"},
    {qv::reading_step::page_tree, "as its page tree is read"},
    {qv::reading_step::analysed, "between the analysis and the writing"},
    {qv::reading_step::objects, "once an object is written"},
};

struct cut_case {
    const cut_pass* pass;
    cut_step step;
    off_t length;
};

void PrintTo(const cut_case& c, std::ostream* out)
{
    *out << c.pass->what << ", cut to " << c.length << " bytes " << c.step.what;
}

std::vector<cut_case> cut_cases()
{
    std::vector<cut_case> cases;
    for (const cut_pass& pass : passes)
        for (const cut_step& step : steps)
            for (const off_t length : {off_t{0}, off_t{4096}})
                // The report writes no objects.
                if (pass.suffix || step.step != qv::reading_step::objects)
                    cases.push_back({&pass, step, length});
    return cases;
}

class CutInput : public testing::TestWithParam<cut_case> {
protected:
    ~CutInput() override
    {
        qv::watch_reading_steps({});
        qv::reset_settings();
    }
};

} // namespace

TEST_P(CutInput, GivesOneMessageAndLeavesTheEarlierOutput)
{
    const cut_case& c = GetParam();
    const temp_dir dir;
    const recording_dialogs dialogs;
    // The page forms of the imposing tools decode their contents with the shell's filters.
    qv::settings().supported_filters = {"FlateDecode"};
    const std::string input = dir.file("cut.pdf");
    const std::string partner = dir.file("partner.pdf");
    const std::string bytes = cut_fixture();
    write_file(input, bytes);
    write_file(partner, bytes);
    strings names{"cut.pdf", "partner.pdf"};
    std::string earlier;
    if (c.pass->suffix) {
        earlier = qv::output_path(input, c.pass->suffix);
        write_file(earlier, "earlier output");
        names.push_back(qv::file_name_of(earlier));
        std::sort(names.begin(), names.end());
    }
    bool cut = false;
    qv::watch_reading_steps([&](qv::reading_step step) {
        if (cut || step != c.step.step)
            return;
        ASSERT_EQ(::truncate(input.c_str(), c.length), 0);
        cut = true;
    });

    c.pass->run(input, partner);

    ASSERT_TRUE(cut);
    EXPECT_EQ(dialogs.messages, strings{"Cannot read cut.pdf."});
    if (!earlier.empty())
        EXPECT_EQ(read_file(earlier), "earlier output");
    EXPECT_EQ(folder_names(dir.path()), names);
    EXPECT_EQ(qv::cut_short_input(), "");
}

INSTANTIATE_TEST_SUITE_P(EveryPass, CutInput, testing::ValuesIn(cut_cases()),
                         [](const auto& info) { return "case" + std::to_string(info.index); });
