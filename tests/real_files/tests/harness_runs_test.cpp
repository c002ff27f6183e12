// The harness runs each joining engine with the input as the later document
// too: a form whose catalog holds /AcroForm indirectly, interleaved after a
// longer document, is the case an input-first run never shows.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "real_files/file_results.h"
#include "support/destinations.h"
#include "support/form_fixtures.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"
#include "support/recording_dialogs.h"

namespace {

using namespace qvtest::real_files;

TEST(HarnessRuns, EveryJoiningEngineTakesTheInputAsTheLaterDocumentToo)
{
    qvtest::temp_dir dir;
    const std::string input = dir.file("form.pdf");
    qvtest::write_file(input, qvtest::form_written(qvtest::linked_back_page(), qvtest::form_way::form_held));
    const std::string partner = dir.file("partner.pdf");
    qvtest::write_file(partner, qvtest::linked_back_page());
    const std::string folder = dir.file("runs");
    const qvtest::command_result run =
        qvtest::run_command(qvtest::shell_quote(QV_REAL_FILES_PROGRAM) + " run " + qvtest::shell_quote(input) + " " +
                            qvtest::shell_quote(folder) + " " + qvtest::shell_quote(partner) + " 600 0");
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const std::vector<engine_result> results = read_results(qvtest::read_file(folder + "/results.txt"));
    std::vector<std::string> later;
    for (const engine_result& r : results) {
        if (r.engine.find(", the input later") == std::string::npos)
            continue;
        later.push_back(r.engine);
        SCOPED_TRACE(r.engine);
        ASSERT_EQ(r.end, outcome::wrote) << r.detail;
        ASSERT_EQ(r.outputs.size(), 1u);
        const std::string out = folder + "/" + r.outputs.front().name;
        EXPECT_QPDF_OK(out);
        // Every widget of every shown copy of the form's page is reached from /AcroForm.
        qvtest::recording_dialogs dialogs;
        const qvtest::document_destinations d = qvtest::read_destinations(out);
        long unreached = 0;
        for (const long n : d.unreached_widgets)
            unreached += n;
        EXPECT_EQ(unreached, 0);
    }
    EXPECT_EQ(later, (std::vector<std::string>{"combine, the input later", "combine each with the last, the input later",
                                               "combine interleaved, the input later",
                                               "combine odd and even, the input later"}));
}

} // namespace
