// Typed lengths and sizes of the row table: a cell the row's kind reads
// that holds letters or a number beyond what readers open refuses the run
// with a message naming the row and column, and nothing is written.
#include <gtest/gtest.h>

#include <functional>

#include "pdf/output.h"
#include "pdf/settings.h"
#include "support/pdf_check.h"
#include "support/recording_dialogs.h"
#include "tools/variable_data/variable_writer.h"
#include "writer_fixtures.h"

namespace {

using namespace qv::variable;

// One row of the table below: a name, an edit that spoils or keeps a valid text row, and the exact
// message expected. An empty message selects the written path in the test body.
struct bounds_case {
    const char* what;
    std::function<void(variable_row&)> set; // on a text row at 20, 20 mm
    const char* message;                     // "" when the output is written
};
// GoogleTest finds this overload by argument type and prints the case's name in a failure instead
// of its raw bytes.
void PrintTo(const bounds_case& c, std::ostream* out) { *out << c.what; }

class VariableTypedBounds : public testing::TestWithParam<bounds_case> {
protected:
    // Settings are process-wide, so they are reset on both sides: a case neither inherits a
    // changed preference nor leaves one behind.
    VariableTypedBounds() { qv::reset_settings(); }
    ~VariableTypedBounds() override { qv::reset_settings(); }
    qvtest::recording_dialogs rec;
    qvtest::temp_dir dir;
};

TEST_P(VariableTypedBounds, RefuseOrWriteWhole)
{
    const std::string input = dir.file("in.pdf");
    vdtest::three_pages().write(input);
    const std::string out = qv::output_path(input, qv::variable_suffix);
    // The older content is planted under the output's own name, so a refusal can be told from a
    // run that truncated or removed the file before checking the cells.
    qvtest::write_file(out, "older output");
    variable_job job;
    job.rows = {vdtest::text_row("fixed"), vdtest::text_row("second")};
    // The edit goes to the last of two rows while the first stays valid. That is why the messages
    // say "Row 2": rows are counted from 1.
    GetParam().set(job.rows.back());
    variable_writer writer;
    run_variable_data(writer, job, {input});
    // An empty string's first character is the terminating zero, which makes this false and sends
    // the in-bounds cases to the checks below.
    if (*GetParam().message) {
        EXPECT_EQ(rec.messages, std::vector<std::string>{GetParam().message});
        EXPECT_EQ(qvtest::read_file(out), "older output");
        return;
    }
    EXPECT_EQ(rec.messages, std::vector<std::string>{"in_variable.pdf file created."});
    EXPECT_QPDF_OK(out);
}

// Fills the cells a barcode row needs with values in bounds. Call it before spoiling a cell, since
// it would overwrite the bad width or size again.
void barcode(variable_row& row)
{
    row[col_type] = "Code 128";
    row[col_width] = "40";
    row[col_height] = "15";
    row[col_size] = "10";
}

const bounds_case bounds_cases[] = {
    {"a text row in bounds", [](variable_row&) {}, ""},
    {"a blank place centres", [](variable_row& r) { r[col_x] = ""; }, ""},
    {"an X of 1e20", [](variable_row& r) { r[col_x] = "1e20"; },
     "Row 2 X must be a number from -5080.00 to 5080.00 mm."},
    {"a Y of letters", [](variable_row& r) { r[col_y] = "top"; },
     "Row 2 Y must be a number from -5080.00 to 5080.00 mm."},
    {"a text size of 1e300", [](variable_row& r) { r[col_size] = "1e300"; },
     "Row 2 Size must be a number from 0 to 1000 points."},
    {"a growing text size beyond 1000 points", [](variable_row& r) { r[col_size] = "2000+1"; },
     "Row 2 Size must be a number from 0 to 1000 points."},
    {"a kern of 1e20 with its alignment letter", [](variable_row& r) { r[col_kern] = "1e20L"; },
     "Row 2 Kern must be a number from -5080.00 to 5080.00 mm."},
    {"a leading of letters", [](variable_row& r) { r[col_leading] = "wide"; },
     "Row 2 Leading must be a number from -5080.00 to 5080.00 mm."},
    {"a barcode width of letters",
     [](variable_row& r) {
         barcode(r);
         r[col_width] = "abc";
     },
     "Row 2 Width must be a number from -5080.00 to 5080.00 mm."},
    {"a barcode digit size of 1e20",
     [](variable_row& r) {
         barcode(r);
         r[col_size] = "1e20";
     },
     "Row 2 Size must be a number from 0 to 1000 points."},
    {"a picture height of 1e20",
     [](variable_row& r) {
         r[col_type] = "Jpeg";
         r[col_text] = "photo.jpg";
         r[col_height] = "1e20";
     },
     "Row 2 Height must be a number from -5080.00 to 5080.00 mm."},
};

// Cases are named by index because GoogleTest accepts only letters, digits and underscores in
// these names, and the descriptions hold spaces.
INSTANTIATE_TEST_SUITE_P(Table, VariableTypedBounds, testing::ValuesIn(bounds_cases),
                         [](const auto& info) { return std::to_string(info.index); });

} // namespace
