// What the variable-data output keeps of its template pages: a page whose box
// does not start at 0,0 keeps its drawing, its words and its links where they
// were, and the rows stand where they stand on any page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf/output.h"
#include "pdf/settings.h"
#include "support/page_fixtures.h"
#include "support/pdf_check.h"
#include "support/recording_dialogs.h"
#include "support/render.h"
#include "support/text_boxes.h"
#include "tools/variable_data/variable_writer.h"
#include "writer_fixtures.h"

namespace {

using namespace qv::variable;
using vdtest::text_row;

struct OverlaysKeep : ::testing::Test {
    void SetUp() override
    {
        qv::reset_settings();
        qv::settings().supported_filters = {"FlateDecode", "ASCIIHexDecode", "ASCII85Decode", "LZWDecode"};
    }
    void TearDown() override { qv::reset_settings(); }

    // Runs the job over one input; the messages of the run.
    std::vector<std::string> run(const variable_job& job, const std::string& input)
    {
        rec.messages.clear();
        variable_writer writer;
        run_variable_data(writer, job, {input});
        return rec.messages;
    }
    std::string output_of(const std::string& in) { return qv::output_path(in, qv::variable_suffix); }

    qvtest::temp_dir dir;
    qvtest::recording_dialogs rec;
};

double mm(double millimetres) { return millimetres / 25.4 * 72; }

TEST_F(OverlaysKeep, VariableDataKeepsAPageWhoseBoxIsOffTheOrigin)
{
    const std::string in = dir.file("offset.pdf");
    qvtest::offset_box_document().write(in);
    variable_job job;
    job.rows = {text_row("Kept", "20", "20", "Left", "6")};
    ASSERT_EQ(run(job, in).size(), 1u);
    const std::string out = output_of(in);
    EXPECT_QPDF_OK(out);
    EXPECT_NE(qvtest::read_file(out).find("/MediaBox [-200 -300 412.000 492.000]"), std::string::npos);

    // Each page shows what its template showed, its word where it was, the link over it.
    EXPECT_TRUE(qvtest::pages_render_alike(out, 2, in, 2, 20));
    const auto before = qvtest::word_boxes(in);
    const auto after = qvtest::word_boxes(out);
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        const qvtest::word_box* source = nullptr;
        const qvtest::word_box* kept = nullptr;
        const qvtest::word_box* row = nullptr;
        for (const auto& w : before)
            if (w.page == page && w.word == "Offset")
                source = &w;
        for (const auto& w : after) {
            if (w.page == page && w.word == "Offset")
                kept = &w;
            if (w.page == page && w.word == "Kept")
                row = &w;
        }
        ASSERT_TRUE(source && kept && row);
        EXPECT_NEAR(kept->x_min, source->x_min, 0.5);
        EXPECT_NEAR(kept->y_min, source->y_min, 0.5);
        // The row stands 20 mm from the left edge of the page seen.
        EXPECT_NEAR(row->x_min, mm(20), 0.5);
        EXPECT_NEAR(row->y_max, 792 - mm(20), 2);
    }
    EXPECT_EQ(qvtest::page_annotation_counts(out), (std::vector<int>{1, 0}));
}

} // namespace
