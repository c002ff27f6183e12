// The runs over several inputs: a message about one input names that input
// (the box says which file it is about), and the summary that closes the run
// speaks of the whole run, so it names none.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "pdf/output.h"
#include "pdf/settings.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"
#include "support/recording_dialogs.h"
#include "syntax/tool_runs.h"

namespace {

using namespace qvtest;

struct run_case {
    const char* what;
    void (*run)(const inputs&, const std::function<void()>&);
    const char* suffix;
    const char* summary;
};
void PrintTo(const run_case& c, std::ostream* out) { *out << c.what; }

class RunMessages : public testing::TestWithParam<run_case> {
protected:
    ~RunMessages() override { qv::reset_settings(); }
};

} // namespace

TEST_P(RunMessages, ARefusedInputIsNamedAndTheSummaryNamesNoInput)
{
    const run_case& c = GetParam();
    qvtest::temp_dir dir;
    qvtest::recording_dialogs dialogs;
    // The page forms of the imposing tools decode their contents with the shell's filters.
    qv::settings().supported_filters = {"FlateDecode"};
    const std::string refused = dir.file("refused.pdf");
    const std::string good = dir.file("good.pdf");
    qvtest::write_file(refused, "%PDF-1.4\nnot a document\n");
    qvtest::pdf_builder::simple(1, 200, 300).write(good);

    c.run({refused, good}, {});

    ASSERT_GE(dialogs.messages.size(), 2u) << testing::PrintToString(dialogs.messages);
    EXPECT_EQ(dialogs.message_contexts.front().file, refused) << dialogs.messages.front();
    EXPECT_EQ(dialogs.messages.back(), c.summary);
    EXPECT_EQ(dialogs.message_contexts.back().file, "");
    EXPECT_QPDF_OK(qv::output_path(good, c.suffix));
}

const run_case run_cases[] = {
    {"shapes", run_shapes, qv::shapes_suffix, "Shapes added to 1 files."},
    {"variable data", run_variable, qv::variable_suffix, "Variable Data added to 1 files."},
    {"multiple up", run_ups, qv::ups_suffix, "1 files imposed."},
    {"ID cards", run_idcards, qv::single_suffix, "1 files imposed for single copy."},
    {"blank pages", run_blank, qv::blank_suffix, "1 files created with blank pages."},
};

INSTANTIATE_TEST_SUITE_P(EveryRun, RunMessages, testing::ValuesIn(run_cases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });
