// Typed lengths and sizes of the ID-card window within what readers open:
// a value outside its bounds, or letters, refuse the run with a message that
// names the field, before anything is read or written; an older output stays.
#include <gtest/gtest.h>

#include <functional>

#include "card_fixtures.h"
#include "pdf/settings.h"
#include "support/pdf_check.h"
#include "support/recording_dialogs.h"
#include "tools/idcards/idcard_run.h"

namespace {

using qv::idcards::idcard_settings;

struct bounds_case {
    const char* what;
    std::function<void(idcard_settings&)> set;
    const char* message; // "" when the output is written
};
void PrintTo(const bounds_case& c, std::ostream* out) { *out << c.what; }

class IdCardTypedBounds : public testing::TestWithParam<bounds_case> {
protected:
    IdCardTypedBounds() { qv::reset_settings(); }
    ~IdCardTypedBounds() override { qv::reset_settings(); }
    qvtest::recording_dialogs rec;
    qvtest::temp_dir dir;
};

TEST_P(IdCardTypedBounds, RefuseOrWriteWhole)
{
    const std::string input = dir.file("cards.pdf");
    cardtest::grey_cards(4, 242.65, 153.07).write(input);
    const std::string out = dir.file("cards_single.pdf");
    qvtest::write_file(out, "older output");
    // Four cards fill a 2 x 2 grid, one side each.
    idcard_settings s;
    s.columns = s.rows = "2";
    s.duplex = false;
    GetParam().set(s);
    // As the window runs it: the settings' own check, then the writer.
    qv::idcards::idcard_writer writer(s);
    qv::do_action(
        writer, [&writer](qv::output_run& run) { return writer.write_pdf(run); }, {input},
        qv::idcards::run_refusal(s));
    if (*GetParam().message) {
        EXPECT_EQ(rec.messages, std::vector<std::string>{GetParam().message});
        EXPECT_EQ(qvtest::read_file(out), "older output");
        return;
    }
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Single Copy cards_single.pdf file created."});
    EXPECT_QPDF_OK(out);
}

const bounds_case bounds_cases[] = {
    {"the start settings", [](idcard_settings&) {}, ""},
    {"a sheet width of 0", [](idcard_settings& s) { s.sh_wd = "0"; },
     "Sheet Width must be a number from 1.06 to 5080.00 mm."},
    {"a sheet width of letters", [](idcard_settings& s) { s.sh_wd = "abc"; },
     "Sheet Width must be a number from 1.06 to 5080.00 mm."},
    {"a sheet width of 1e20", [](idcard_settings& s) { s.sh_wd = "1e20"; },
     "Sheet Width must be a number from 1.06 to 5080.00 mm."},
    {"a print height of 1e300", [](idcard_settings& s) { s.prt_ht = "1e300"; },
     "Print Height must be a number from 1.06 to 5080.00 mm."},
    {"a bleed of 1e20", [](idcard_settings& s) { s.bleed = "1e20"; },
     "Bleed must be a number from -5080.00 to 5080.00 mm."},
    {"a gutter of letters", [](idcard_settings& s) { s.yg = "two"; },
     "Gutter Y must be a number from -5080.00 to 5080.00 mm."},
    {"a cut-mark offset beyond the bounds, in inches",
     [](idcard_settings& s) {
         s.unit = "in";
         s.sh_wd = "12.6";
         s.sh_ht = "18.7";
         s.prt_wd = "12.4";
         s.prt_ht = "17.7";
         s.bleed_offset = "-201";
     },
     "Cut Mark offset must be a number from -200.00 to 200.00 in."},
    {"a job description size of 1e300", [](idcard_settings& s) { s.job_desc_size = "1e300"; },
     "Job description size must be a number from 0 to 1000 points."},
    {"a column count of letters", [](idcard_settings& s) { s.columns = "two"; },
     "Cols must be a whole number from 0 to 100000."},
    {"an empty margin centres", [](idcard_settings& s) { s.left_margin = ""; }, ""},
    {"Auto Sheet Size works out the sizes the fields hold",
     [](idcard_settings& s) {
         s.auto_size = true;
         // Upright cards: the sheet is worked out for them.
         s.auto_rotate = false;
         s.sh_wd = "0";
         s.prt_wd = "abc";
         s.rows = "2";
         s.columns = "2";
     },
     ""},
};

INSTANTIATE_TEST_SUITE_P(Table, IdCardTypedBounds, testing::ValuesIn(bounds_cases),
                         [](const auto& info) { return std::to_string(info.index); });

} // namespace
