// Typed lengths and sizes of the multiple-up window within what readers open:
// a value outside its bounds, or letters, refuse the run with a message that
// names the field, before anything is read or written; an older output stays.
#include <functional>

#include "support/pdf_check.h"
#include "ups_fixtures.h"

namespace {

using qv::multiup::ups_settings;

// One row of the table: a change to the settings and the one message it must lead to.
struct bounds_case {
    const char* what;
    // Runs on the fixture's own settings, so a row changes just the fields it needs and the others
    // keep their values.
    std::function<void(ups_settings&)> set;
    const char* message; // "" when the output is written
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// bounds_case.
void PrintTo(const bounds_case& c, std::ostream* out) { *out << c.what; }

class UpsTypedBounds : public upstest::ups_run_test, public testing::WithParamInterface<bounds_case> {};

TEST_P(UpsTypedBounds, RefuseOrWriteWhole)
{
    const std::string path = input("job.pdf", 2);
    const std::string out = qv::output_path(path, qv::ups_suffix);
    // A refused run must leave these bytes alone; after an accepted one they would fail the PDF
    // check below.
    qvtest::write_file(out, "older output");
    GetParam().set(settings);
    run({path});
    // An empty message has '\0' as its first character and selects the success path; a null
    // pointer here would be undefined behaviour.
    if (*GetParam().message) {
        EXPECT_EQ(rec.messages, std::vector<std::string>{GetParam().message});
        EXPECT_EQ(qvtest::read_file(out), "older output");
        EXPECT_TRUE(view.names.empty()); // no input was read
        return;
    }
    // Fatal, because front() on an empty vector is undefined.
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_NE(rec.messages.front().find("job_ups.pdf file created"), std::string::npos) << rec.messages.front();
    EXPECT_QPDF_OK(out);
}

const bounds_case bounds_cases[] = {
    {"the start settings", [](ups_settings&) {}, ""},
    {"a sheet width of 0", [](ups_settings& s) { s.sh_wd = "0"; },
     "Sheet Width must be a number from 1.06 to 5080.00 mm."},
    {"a sheet width of letters", [](ups_settings& s) { s.sh_wd = "abc"; },
     "Sheet Width must be a number from 1.06 to 5080.00 mm."},
    {"a sheet width of 1e20", [](ups_settings& s) { s.sh_wd = "1e20"; },
     "Sheet Width must be a number from 1.06 to 5080.00 mm."},
    {"a bleed of 1e20", [](ups_settings& s) { s.bleed = "1e20"; },
     "Bleed must be a number from -5080.00 to 5080.00 mm."},
    {"a print width of 9,999 mm", [](ups_settings& s) { s.prt_wd = "9999"; },
     "Print Width must be a number from 1.06 to 5080.00 mm."},
    {"a centre margin of letters", [](ups_settings& s) { s.c_margin = "abc"; },
     "Centre Margin must be a number from -5080.00 to 5080.00 mm."},
    {"a top margin of 1e300, in centimetres",
     [](ups_settings& s) {
         // In centimetres the bound of 5080.00 mm reads 508.00. The sheet and print sizes are
         // retyped in that unit (47.5 cm is 475 mm), so that the margin is the field refused.
         s.unit = "cm";
         s.sh_wd = "32";
         s.sh_ht = "47.5";
         s.prt_wd = "31.5";
         s.prt_ht = "45";
         s.top_margin = "1e300";
     },
     "Margin Top must be a number from -508.00 to 508.00 cm."},
    {"a row count beyond the bound", [](ups_settings& s) { s.rows = "1e9"; },
     "Rows must be a whole number from 0 to 100000."},
    {"a job description size of letters", [](ups_settings& s) { s.job_desc_size = "big"; },
     "Job description size must be a number from 0 to 1000 points."},
};

// Tests are named by row index, since the descriptions hold spaces and commas that test names may
// not; inserting a row renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Table, UpsTypedBounds, testing::ValuesIn(bounds_cases),
                         [](const auto& info) { return std::to_string(info.index); });

} // namespace
