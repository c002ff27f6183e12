// What the variable-data output keeps of its template pages: a page whose box
// does not start at 0,0 keeps its drawing, its words and its links where they
// were, and the rows stand where they stand on any page.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pdf/output.h"
#include "pdf/settings.h"
#include "support/content_check.h"
#include "support/jpeg_fixtures.h"
#include "support/page_fixtures.h"
#include "support/pdf_check.h"
#include "support/recording_dialogs.h"
#include "support/render.h"
#include "support/text_boxes.h"
#include "tools/variable_data/settings_script.h"
#include "tools/variable_data/variable_writer.h"
#include "ui/picture_loader.h"
#include "writer_fixtures.h"

namespace {

using namespace qv::variable;
using vdtest::text_row;
using strings = std::vector<std::string>;

// Gives the tests a folder of their own and dialogs that record messages instead of showing them.
// The settings are shared by the whole process, so they are reset on both sides of a test.
struct OverlaysKeep : ::testing::Test {
    void SetUp() override
    {
        qv::reset_settings();
        // Set after the reset, which would otherwise put the filters back to their default.
        qv::settings().supported_filters = qv::start_filters;
    }
    void TearDown() override { qv::reset_settings(); }

    // Runs the job over one input; the messages of the run.
    std::vector<std::string> run(const variable_job& job, const std::string& input)
    {
        // Cleared first, so a test that runs several jobs gets the messages of the latest one
        // alone.
        rec.messages.clear();
        variable_writer writer;
        run_variable_data(writer, job, {input});
        return rec.messages;
    }
    std::string output_of(const std::string& in) { return qv::output_path(in, qv::variable_suffix); }

    qvtest::temp_dir dir;
    qvtest::recording_dialogs rec;
};

// Millimetres to PDF points, 72 to the inch: 20 mm is about 56.7 points.
double mm(double millimetres) { return millimetres / 25.4 * 72; }

TEST_F(OverlaysKeep, VariableDataKeepsAPageWhoseBoxIsOffTheOrigin)
{
    const std::string in = dir.file("offset.pdf");
    qvtest::offset_box_document().write(in);
    variable_job job;
    job.rows = {text_row("Kept", "20", "20", "Left", "6")};
    // The single message is the one for the created file; a refused row would add another.
    ASSERT_EQ(run(job, in).size(), 1u);
    const std::string out = output_of(in);
    EXPECT_QPDF_OK(out);
    // The box is still 612 x 792 points, and its corner stays at -200,-300 instead of being moved
    // to the origin.
    EXPECT_NE(qvtest::read_file(out).find("/MediaBox [-200 -300 412.000 492.000]"), std::string::npos);

    // Each page shows what its template showed, its word where it was, the link over it.
    EXPECT_TRUE(qvtest::pages_render_alike(out, 2, in, 2, 20));
    const auto before = qvtest::word_boxes(in);
    const auto after = qvtest::word_boxes(out);
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        // These point into before and after, which must not change while the pointers are in use.
        // A word that is not found leaves its pointer null, which the assertion below catches
        // before they are read.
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
        // Word boxes measure y downwards from the top of the page, so 20 mm above the bottom edge
        // is 792 - 56.7, about 735.3. The tolerance is wider than for x because the box edge need
        // not lie on the baseline.
        EXPECT_NEAR(row->y_max, 792 - mm(20), 2);
    }
    EXPECT_EQ(qvtest::page_annotation_counts(out), (std::vector<int>{1, 0}));
}

TEST_F(OverlaysKeep, TextTheFontCannotShowIsWrittenAndReported)
{
    const std::string in = dir.file("in.pdf");
    vdtest::three_pages().write(in);
    variable_job job;
    job.rows = {text_row("Erdős Łódź", "20", "20")};
    // The first page names the characters and the other two pages share one count, so a long run
    // does not repeat the message page by page. The "ó" is in the font and is not named.
    EXPECT_EQ(run(job, in),
              (strings{"Row 1: the font cannot show \"ő\", \"Ł\", \"ź\"; the text is written with \"?\" in their place.",
                       "2 more pages of row 1 were written with \"?\" for characters the font cannot show.",
                       "in_variable.pdf file created."}));
    const std::string out = output_of(in);
    EXPECT_QPDF_OK(out);
    const auto text = qvtest::run_command("pdftotext -enc UTF-8 " + qvtest::shell_quote(out) + " -");
    std::size_t written = 0;
    // Restarting one byte after each hit counts the occurrences, which should be one for each of
    // the three pages.
    for (std::size_t at = text.output.find("Erd?s ?ód?"); at != std::string::npos;
         at = text.output.find("Erd?s ?ód?", at + 1))
        ++written;
    EXPECT_EQ(written, 3u) << text.output;

    // A row of two lines names each character once.
    job.rows = {text_row("Łódź|źŁ", "20", "20")};
    // "|" parts the two lines of the row. The characters are listed in the order they first
    // appear, so the repeated "ź" and "Ł" on the second line add nothing.
    EXPECT_EQ(run(job, in).front(),
              "Row 1: the font cannot show \"Ł\", \"ź\"; the text is written with \"?\" in their place.");
}

// A row that fails on a page: its message names the value, its row is left out, the file is written.
struct row_message_case {
    const char* what;
    variable_row row;
    std::string message;
};
void PrintTo(const row_message_case& c, std::ostream* out) { *out << c.what; }

variable_row barcode_row(const std::string& type, const std::string& value)
{
    variable_row row;
    // Cells go by position: type, x and y come first, the width and height in millimetres are
    // sixth and seventh, the value is eighth and the colours are last. Moving one shifts the
    // meaning of the rest.
    row.cells = {type, "20", "20", "Left", "0", "40", "15", value, "1", "8", "0 0 0 1,0 0 0 1"};
    return row;
}

// The row table of a settings file, as the window reads it.
variable_row row_from_settings(const std::string& line)
{
    const auto items = read_settings_line(line);
    // The emptiness tests run from left to right and guard the calls to front(). A line that
    // cannot be read gives a row without cells, and the row is returned by value because items
    // ends here.
    return items.empty() || items.front().rows.empty() ? variable_row{} : items.front().rows.front();
}

// OverlaysKeep is already a testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class OverlaysKeepRows : public OverlaysKeep, public testing::WithParamInterface<row_message_case> {};

TEST_P(OverlaysKeepRows, AValueOutsideItsSymbologyLeavesItsRowOutWithAMessage)
{
    const std::string in = dir.file("in.pdf");
    vdtest::one_page(4).write(in);
    variable_job job;
    job.rows = {GetParam().row};
    EXPECT_EQ(run(job, in), (strings{GetParam().message, "in_variable.pdf file created."}));
    const std::string out = output_of(in);
    EXPECT_QPDF_OK(out);
    const qvtest::gray_image page = qvtest::render_page(out, 1, 36);
    // Fatal, because min_element on an empty range returns its end, which must not be read.
    ASSERT_FALSE(page.pixels.empty());
    // The darkest pixel is white, so no part of the refused row was drawn.
    EXPECT_EQ(*std::min_element(page.pixels.begin(), page.pixels.end()), 255);
}

// In the settings line "^" parts the cells and {09} is the character with hexadecimal code 09, a
// TAB. The second value is one character over the limit of 80.
INSTANTIATE_TEST_SUITE_P(
    Cases, OverlaysKeepRows,
    testing::Values(
        row_message_case{"a TAB in a Code 128 value from a settings file",
                         row_from_settings("variable_box~Code 128^20^20^Left^0^40^15^A{09}B^1^8^0 0 0 1,0 0 0 1"),
                         "A\tB is an invalid Code 128 value"},
        row_message_case{"a Code 128 value of 81 characters", barcode_row("Code 128", std::string(81, 'Q')),
                         std::string(81, 'Q') + " is too long for Code 128 (at most 80 characters)"}));

TEST_F(OverlaysKeep, AFieldOfMoreThan64KBIsRefusedBeforeAnythingIsWritten)
{
    const std::string in = dir.file("in.pdf");
    vdtest::one_page(4).write(in);
    variable_job job;
    job.rows = {text_row("[Name]", "20", "20")};
    job.head = {"Name", "Code"};
    // A TAB parts the fields of a record. The first record is fine and the second holds 102400
    // characters against a limit of 65536, so the job must check the data before it starts on the
    // first page.
    job.filedata = {"Ann\t1", std::string(100 * 1024, 'x') + "\t2"};
    job.data_name = "names.txt";
    job.odd_even = page_choice::selected;
    job.pg_no = "1";
    job.pg_qty = "2";
    EXPECT_EQ(run(job, in), strings{"names.txt record 2 holds a field longer than 64 KB."});
    // The input is still alone in the folder, so not even a partial output was left behind.
    EXPECT_EQ(qvtest::folder_names(dir.path()), strings{"in.pdf"});
}

// Pictures through the picture loader: one it cannot read whole is left out,
// an Exif orientation stands as the loader shows it.
TEST_F(OverlaysKeep, APictureCutShortOrTooLargeIsNotEmbedded)
{
    const std::string in = dir.file("in.pdf");
    vdtest::one_page(4).write(in);
    const std::string whole = qvtest::make_jpeg({});
    qvtest::write_file(dir.file("cut.jpg"), whole.substr(0, whole.size() * 2 / 3));
    // A header that claims 60000 x 60000 pixels over a few bytes of data.
    std::string huge = whole;
    // FF C0 opens a baseline frame header. After the marker come two bytes of length and one of
    // precision, so the height is at offsets 5 and 6 and the width at 7 and 8, high byte first.
    const std::size_t frame = huge.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    // 60000 is EA60 in hexadecimal, so EA goes into both high bytes and 60 into both low bytes.
    huge[frame + 5] = huge[frame + 7] = static_cast<char>(60000 >> 8);
    huge[frame + 6] = huge[frame + 8] = static_cast<char>(60000 & 0xFF);
    qvtest::write_file(dir.file("huge.jpg"), huge);
    for (const char* name : {"cut.jpg", "huge.jpg"}) {
        SCOPED_TRACE(name);
        variable_job job;
        variable_row row;
        row.cells = {"Jpeg", "10", "10", "LB", "0", "30", "0", name, "1", "0", "0 0 0 1,None,.25,100,100"};
        job.rows = {row};
        job.odd_even = page_choice::selected;
        job.pg_no = "1";
        job.pg_qty = "3";
        // One side has to be a std::string for == to compare the letters and not two pointers.
        const std::string refusal = name == std::string("cut.jpg")
                                        ? " cannot be read as a picture."
                                        : " is too large a picture (60000 x 60000 pixels).";
        // Page 1 is asked for three times: the first refusal is spelled out and the other two
        // pages are counted. The file is still created.
        EXPECT_EQ(run(job, in), (strings{std::string(name) + refusal,
                                         "2 more pages of row 1 were written without it.",
                                         "in_variable.pdf file created."}));
        const std::string out = output_of(in);
        EXPECT_QPDF_OK(out);
        EXPECT_EQ(qvtest::read_file(out).find("/Subtype/Image"), std::string::npos);
    }
}

TEST_F(OverlaysKeep, AnExifTurnedPictureStandsAsTheLoaderShowsIt)
{
    const std::string in = dir.file("in.pdf");
    vdtest::one_page(4).write(in);
    // 1 is upright, 3 is a half turn, and 6 and 8 are quarter turns, which swap the sides from 60
    // x 30 to 30 x 60.
    for (const int orientation : {1, 3, 6, 8}) {
        SCOPED_TRACE(orientation);
        qvtest::jpeg_options o;
        o.width = 60;
        o.height = 30;
        // A dark corner makes the picture unsymmetrical, so a wrong turn changes which ninths are
        // dark.
        o.dark_corner = true;
        o.orientation = orientation;
        const std::string name = "turned" + std::to_string(orientation) + ".jpg";
        qvtest::write_file(dir.file(name), qvtest::make_jpeg(o));
        const auto shown = qv::open_picture(dir.file(name));
        ASSERT_TRUE(shown);
        // The picture 60 mm wide at (20 mm, 20 mm), its height from its shown sides.
        variable_job job;
        variable_row row;
        row.cells = {"Jpeg", "20", "20", "LB", "0", "60", "0", name, "1", "0", "None,None,.25,100,100"};
        job.rows = {row};
        ASSERT_EQ(run(job, in).size(), 1u);
        const std::string out = output_of(in);
        EXPECT_QPDF_OK(out);
        const qvtest::gray_image page = qvtest::render_page(out, 1, 72);
        // The width is fixed at about 170 points. The height follows the shown sides: about 85
        // points for orientations 1 and 3, and about 340 for 6 and 8.
        const double w = mm(60), h = w * shown->height() / shown->width();
        // Every ninth of the box is as dark as the same ninth of the loader's picture.
        for (int cx = 0; cx < 3; ++cx)
            for (int cy = 0; cy < 3; ++cy) {
                // The samples lie at 1/6, 1/2 and 5/6 of each side, the middles of the ninths,
                // away from edges that rendering and JPEG compression blur.
                const double fx = (cx + 0.5) / 3, fy = (cy + 0.5) / 3; // fy from the top
                const QRgb loaded = shown->pixel(static_cast<int>(fx * shown->width()), static_cast<int>(fy * shown->height()));
                const bool dark = qGray(loaded) < 128;
                // Picture rows count down from the top, while the page position is given from the
                // bottom, hence 1 - fy. At 72 dots per inch one pixel is one point.
                const int rendered = qvtest::gray_at(page, mm(20) + fx * w, mm(20) + (1 - fy) * h, 72);
                EXPECT_EQ(rendered < 128, dark) << "ninth " << cx << "," << cy;
            }
    }
}

} // namespace
