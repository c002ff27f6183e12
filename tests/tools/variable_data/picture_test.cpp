// Picture rows: the JPEG header readers, pictures embedded once and unchanged,
// their placement, round corners, turn and outline, and the file names a row
// may use.
#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <QImage>
#include <gtest/gtest.h>

#include "pdf/filters.h"
#include "pdf/output.h"
#include "pdf/settings.h"
#include "pdf/toolkit.h"
#include "support/barcode_scan.h"
#include "support/jpeg_fixtures.h"
#include "support/pdf_check.h"
#include "support/recording_dialogs.h"
#include "support/render.h"
#include "tools/variable_data/pictures.h"
#include "tools/variable_data/srgb_profile.h"
#include "tools/variable_data/variable_writer.h"
#include "writer_fixtures.h"

namespace {

namespace fs = std::filesystem;
using namespace qv::variable;
using strings = std::vector<std::string>;

// Takes int because a value above 0x7F would be a narrowing error in a list of signed char.
// Appending one char at a time keeps zero bytes, which a C string would end at.
std::string bytes(std::initializer_list<int> values)
{
    std::string out;
    for (const int v : values)
        out += static_cast<char>(v);
    return out;
}

std::string png_bytes(const std::string& path)
{
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    image.save(QString::fromStdString(path), "PNG");
    return qvtest::read_file(path);
}

struct header_case {
    const char* what;
    qvtest::jpeg_options options;
    int width, height;
    const char* components;
};
// GoogleTest finds this overload through the argument's namespace and prints the case by name
// instead of dumping the bytes of the struct.
void PrintTo(const header_case& c, std::ostream* out) { *out << c.what; }

// Leaves the size at the defaults of jpeg_options, which the cases below expect to be 60 by 40.
// The flags are positional: options(3, false, false, 1, true) has a restart interval of 1 and
// noise.
qvtest::jpeg_options options(int components, bool progressive = false, bool exif = false, int restart = 0,
                             bool noise = false)
{
    qvtest::jpeg_options o;
    o.components = components;
    o.progressive = progressive;
    o.exif_thumbnail = exif;
    o.restart_interval = restart;
    o.noise = noise;
    return o;
}

class VariablePictureHeaders : public testing::TestWithParam<header_case> {};

TEST_P(VariablePictureHeaders, TheFrameHeaderGivesSizeAndComponents)
{
    const std::string jpeg = qvtest::make_jpeg(GetParam().options);
    const jpeg_info info = get_jpeg_info(jpeg);
    EXPECT_TRUE(info.found);
    EXPECT_EQ(info.px_width, GetParam().width);
    EXPECT_EQ(info.px_height, GetParam().height);
    EXPECT_EQ(info.color_space, GetParam().components);
    EXPECT_TRUE(is_embeddable_jpeg(jpeg, info));
    // Cut anywhere, the readers stay inside the bytes.
    for (std::size_t n = 0; n < jpeg.size(); ++n) {
        const std::string cut = jpeg.substr(0, n);
        const jpeg_info part = get_jpeg_info(cut);
        // A cut before the end of the frame header may leave found false. Once it is true the
        // width must be the real one, so a header read in part must not be reported.
        if (part.found) {
            EXPECT_EQ(part.px_width, GetParam().width) << n;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, VariablePictureHeaders,
                         testing::Values(header_case{"baseline colour", options(3), 60, 40, "3"},
                                         header_case{"Exif with a thumbnail frame", options(3, false, true), 60, 40, "3"},
                                         header_case{"progressive", options(3, true, true, 0, true), 60, 40, "3"},
                                         header_case{"grey", options(1), 60, 40, "1"},
                                         header_case{"CMYK", options(4), 60, 40, "4"},
                                         header_case{"restart markers in noise", options(3, false, false, 1, true),
                                                     60, 40, "3"}));

TEST(VariablePictureReaders, ScanDataAndByteOrder)
{
    // A frame header after a scan whose data hold a stuffed zero and a
    // restart marker: neither ends the skip.
    const std::string scan_first =
        bytes({0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00, 0x12, 0xFF, 0x00, 0x34, 0xFF,
               0xD3, 0x56, 0xFF, 0xC4, 0x00, 0x04, 0x00, 0x00, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x20, 0x00, 0x30,
               0x03, 0x01, 0x11, 0x00, 0x02, 0x11, 0x00, 0x03, 0x11, 0x00, 0xFF, 0xD9, 0x00, 0x00});
    // FF C4 ends the scan data, and its length of 4 leads straight to FF C0. After the length 00
    // 11 and the precision 08 come the height 00 20 = 32 and then the width 00 30 = 48, so a
    // reader that swapped the two would fail here.
    const jpeg_info info = get_jpeg_info(scan_first);
    EXPECT_TRUE(info.found);
    EXPECT_EQ(info.px_width, 48);
    EXPECT_EQ(info.px_height, 32);

    const jpeg_info png = get_jpeg_info(png_bytes(testing::TempDir() + "p.png"));
    EXPECT_FALSE(png.found);
    // color_space reads "3" although nothing was found, so found has to be checked before the
    // other fields are used.
    EXPECT_EQ(png.color_space, "3");
    EXPECT_FALSE(get_jpeg_info("").found);
    EXPECT_FALSE(get_jpeg_info(bytes({0xFF, 0xD8, 0xFF})).found);

    const std::string four = bytes({1, 2, 255, 216});
    jpeg_reader r(four);
    // The high byte comes first here: 1 * 256 + 2 = 258. Reading moves mb_pos on, so it is set
    // back to 0 before "II" reads the same bytes low byte first: 2 * 256 + 1 = 513.
    EXPECT_EQ(r.get_short(), 258);
    r.mb_pos = 0;
    r.endian = "II";
    EXPECT_EQ(r.get_short(), 513);
    EXPECT_EQ(r.get_bytes(2, " "), "255 216");
    EXPECT_EQ(r.get_bytes(0, " "), "");
    // Taking the last byte does not count as running past the end; the next read, which finds none
    // left, sets the flag.
    EXPECT_FALSE(r.past_end);
    r.get_short();
    EXPECT_TRUE(r.past_end);

    // A frame the readers find but that PDF cannot take under DCTDecode.
    std::string twelve_bit = qvtest::make_jpeg({});
    const std::size_t sof = twelve_bit.find(bytes({0xFF, 0xC0}));
    ASSERT_NE(sof, std::string::npos);
    // The precision byte lies 4 bytes from the marker's start, after FF C0 and the two length
    // bytes.
    twelve_bit[sof + 4] = 12;
    EXPECT_FALSE(is_embeddable_jpeg(twelve_bit, get_jpeg_info(twelve_bit)));
}

// --- Pictures on pages

struct VariablePictureRows : ::testing::Test {
    void SetUp() override
    {
        // Settings are shared by the whole process, so a test starts from a reset and TearDown
        // resets again to keep the filter list from reaching later tests. The reset comes before
        // the assignment, which it would undo.
        qv::reset_settings();
        qv::settings().supported_filters = qv::start_filters;
        in = dir.file("in.pdf");
        vdtest::one_page(4).write(in);
        out = qv::output_path(in, qv::variable_suffix);
    }
    void TearDown() override { qv::reset_settings(); }
    // Clearing the messages first makes the result hold those of this run alone. A later run
    // writes to the same path, so the content of out has to be read before it.
    strings run(const variable_job& job)
    {
        rec.messages.clear();
        variable_writer writer;
        run_variable_data(writer, job, {in});
        return rec.messages;
    }
    void jpeg(const std::string& name, const qvtest::jpeg_options& o = {})
    {
        qvtest::write_file(dir.file(name), qvtest::make_jpeg(o));
    }
    // The lines of `pdfimages -list` after its two heading lines.
    strings images()
    {
        const auto listed = qvtest::run_command("pdfimages -list " + qvtest::shell_quote(out));
        strings lines;
        std::istringstream in(listed.output);
        std::string line;
        for (int i = 0; std::getline(in, line); ++i)
            if (i >= 2 && !line.empty())
                lines.push_back(line);
        return lines;
    }
    qvtest::temp_dir dir;
    qvtest::recording_dialogs rec;
    std::string in, out;
};

variable_row picture_row(const std::string& name, const std::string& x = "10", const std::string& y = "10",
                         const std::string& align = "LB", const std::string& width = "30",
                         const std::string& height = "0", const std::string& radius = "0",
                         const std::string& outline = "0 0 0 1,None,.25,100,100")
{
    // Position and size are in millimetres. A height of "0" follows from the width and the
    // picture's proportions: 600 by 400 pixels at width 30 give 20. The cells must keep the
    // table's column order.
    variable_row row;
    row.cells = {"Jpeg", x, y, align, "0", width, height, name, "1", radius, outline};
    return row;
}

TEST_F(VariablePictureRows, EmbeddedOnceUnchangedInItsColourSpace)
{
    jpeg("rgb.jpg");
    jpeg("grey.jpg", options(1));
    jpeg("cmyk.jpg", options(4));
    variable_job job;
    job.rows = {picture_row("rgb.jpg", "10"), picture_row("grey.jpg", "50"), picture_row("cmyk.jpg", "90"),
                picture_row("rgb.jpg", "130", "60")};
    ASSERT_EQ(run(job), strings{"in_variable.pdf file created."});
    EXPECT_QPDF_OK(out);
    const strings listed = images();
    ASSERT_EQ(listed.size(), 4u);
    const auto columns = [](const std::string& line) { return qv::fields(line); };
    const struct {
        const char* colour;
        const char* components;
    } expected[] = {{"icc", "3"}, {"gray", "1"}, {"cmyk", "4"}, {"icc", "3"}};
    std::set<std::string> objects;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const strings c = columns(listed[i]);
        // Columns count from 0: 3 and 4 are the width and height, 5 the colour, 6 the components,
        // 8 the encoding and 10 the object number, so a line needs at least 11.
        ASSERT_GE(c.size(), 11u);
        EXPECT_EQ(c[3], "60");
        EXPECT_EQ(c[4], "40");
        EXPECT_EQ(c[5], expected[i].colour) << listed[i];
        EXPECT_EQ(c[6], expected[i].components);
        EXPECT_EQ(c[8], "jpeg");
        objects.insert(c[10]);
    }
    EXPECT_EQ(objects.size(), 3u) << "a picture named twice is embedded once";

    // The files come back byte for byte.
    const std::string prefix = dir.file("back");
    ASSERT_EQ(qvtest::run_command("pdfimages -j " + qvtest::shell_quote(out) + " " + qvtest::shell_quote(prefix)).exit_code, 0);
    EXPECT_EQ(qvtest::read_file(prefix + "-000.jpg"), qvtest::read_file(dir.file("rgb.jpg")));
    EXPECT_EQ(qvtest::read_file(prefix + "-001.jpg"), qvtest::read_file(dir.file("grey.jpg")));

    // The colour space's profile is the sRGB profile.
    const std::string pdf = qvtest::read_file(out);
    const std::size_t icc = pdf.find("[/ICCBased ");
    ASSERT_NE(icc, std::string::npos);
    // "[/ICCBased " is 11 characters long, so the object number starts at icc + 11. The 10
    // characters taken also hold what follows the number, which integer_value has to ignore.
    const std::string profile = vdtest::output_object(pdf, qv::integer_value(pdf.substr(icc + 11, 10)));
    const std::size_t data = profile.find("stream\r\n") + 8;
    // The end comes from Length because compressed data may hold any bytes, an end keyword
    // included. The start lies 8 bytes past the start of "stream" and its CR LF.
    const long length = qv::integer_value(qv::dict_value(profile, "Length"));
    EXPECT_EQ(qv::flate_decode(profile.substr(data, static_cast<std::size_t>(length))).size(), srgb_profile_size);
}

TEST_F(VariablePictureRows, OnePictureForEveryPageThatNamesIt)
{
    jpeg("p.jpg");
    vdtest::three_pages().write(in);
    variable_job job;
    job.rows = {picture_row("p.jpg")};
    job.odd_even = page_choice::odd;
    ASSERT_EQ(run(job).size(), 1u);
    EXPECT_QPDF_OK(out);
    const strings listed = images();
    ASSERT_EQ(listed.size(), 2u) << "pages 1 and 3";
    EXPECT_EQ(qv::fields(listed[0])[10], qv::fields(listed[1])[10]);
}

TEST_F(VariablePictureRows, CmykRendersInItsOwnColours)
{
    qvtest::jpeg_options cyan = options(4);
    cyan.colour[0] = 255;
    cyan.colour[1] = cyan.colour[2] = cyan.colour[3] = 0;
    jpeg("cyan.jpg", cyan);
    variable_job job;
    job.rows = {picture_row("cyan.jpg", "", "", "CC", "100", "100")};
    ASSERT_EQ(run(job).size(), 1u);
    const qvtest::rgb_image page = qvtest::render_page_rgb(out, 1, 20);
    ASSERT_FALSE(page.pixels.empty());
    // Three bytes per pixel, row by row. The limits are loose because the renderer decides how
    // CMYK becomes RGB. Inverted inks would give no cyan and the rest full, near black, and fail
    // the green and blue checks.
    const std::size_t middle = (static_cast<std::size_t>(page.height / 2) * page.width + page.width / 2) * 3;
    EXPECT_LT(page.pixels[middle], 80);       // red
    EXPECT_GT(page.pixels[middle + 1], 140);  // green
    EXPECT_GT(page.pixels[middle + 2], 200);  // blue
}

TEST_F(VariablePictureRows, PlacementBytesCornersTurnAndOutline)
{
    qvtest::jpeg_options dark;
    dark.width = 600;
    dark.height = 400;
    dark.colour[2] = 0;
    jpeg("dark.jpg", dark);
    variable_job job;
    job.rows = {picture_row("dark.jpg")};
    ASSERT_EQ(run(job).size(), 1u);
    const std::string pdf = qvtest::read_file(out);
    const std::size_t image = pdf.find("/Subtype/Image");
    ASSERT_NE(image, std::string::npos);
    const std::size_t header = pdf.rfind(" 0 obj", image);
    // The object number stands between the CR and " 0 obj": in "\r12 0 obj" it is the two
    // characters "12".
    const std::string number = pdf.substr(pdf.rfind('\r', header) + 1, header - pdf.rfind('\r', header) - 1);
    // The position is 10 / 25.4 * 72 = 28.35 points, the width of 30 mm is 85.04 and the height of
    // 20 mm is 56.69. The picture's resource name ends in its object number.
    EXPECT_NE(pdf.find("/GST0 gs\rq /Perceptual ri 1 0 0 1 28.35 28.35 cm q 85.04 0 0 56.69 0 0 cm /Im" + number +
                       " Do Q\rQ\r"),
              std::string::npos);
    // Beside the page's form, which takes a fresh number.
    const std::size_t listed = pdf.find(" 0 R /Im" + number + " " + number + " 0 R >>");
    ASSERT_NE(listed, std::string::npos);
    EXPECT_EQ(pdf.substr(pdf.rfind("/XObject <</P", listed), 13), "/XObject <</P");

    // Round corners stay white, the middle is the picture; an outline strokes them.
    const auto grey_at = [](const qvtest::gray_image& page, double x_mm, double y_mm) {
        // Turns millimetres from the lower left of an A4 page, 595 by 842 points, into a pixel
        // counted from the top left. At scale 1 the point (50, 40) is column 141, row 728.
        const double scale = page.width / 595.0;
        const int px = static_cast<int>(x_mm / 25.4 * 72 * scale);
        const int py = static_cast<int>((842 - y_mm / 25.4 * 72) * scale);
        return static_cast<int>(page.pixels[static_cast<std::size_t>(py * page.width + px)]);
    };
    job.rows = {picture_row("dark.jpg", "20", "20", "LB", "60", "40", "10", "1 0 0 0,1 0 0 0,2,100,100")};
    ASSERT_EQ(run(job).size(), 1u);
    EXPECT_QPDF_OK(out);
    const qvtest::gray_image round = qvtest::render_page(out, 1, 72);
    // The picture spans 20 to 80 mm across and 20 to 60 mm up. The sample lies about 13.4 mm from
    // the corner arc's centre at (30, 30), beyond the radius of 10 and half the outline's width,
    // so the page shows.
    EXPECT_GT(grey_at(round, 20.5, 20.5), 240) << "lower left corner";
    EXPECT_GT(grey_at(round, 79.5, 59.5), 240) << "upper right corner";
    EXPECT_LT(grey_at(round, 50, 40), 60) << "middle";
    EXPECT_NE(qvtest::read_file(out).find("1 0 0 0 K 2 w\r"), std::string::npos);

    // Angle 90 turns the picture clockwise about its point: it hangs below it.
    job.rows = {picture_row("dark.jpg", "100", "150", "LB", "60", "40")};
    job.rows[0][col_angle] = "90";
    ASSERT_EQ(run(job).size(), 1u);
    const qvtest::gray_image turned = qvtest::render_page(out, 1, 72);
    // The width of 60 now runs down from the point and the height of 40 to its right, covering 100
    // to 140 mm across and 90 to 150 mm up. The next sample, (120, 180), would be dark if the turn
    // were left out.
    EXPECT_LT(grey_at(turned, 120, 120), 60) << "below and right of the point";
    EXPECT_GT(grey_at(turned, 120, 180), 240) << "nothing above it";
    EXPECT_GT(grey_at(turned, 80, 120), 240) << "nothing left of it";
}

TEST_F(VariablePictureRows, OnlyPlainJpegFilesOfTheInputsFolder)
{
    jpeg("x.jpg");
    fs::create_directories(dir.file("sub"));
    jpeg("sub/x.jpg");
    qvtest::write_file(dir.file("png.jpg"), png_bytes(dir.file("real.png")));
    fs::create_symlink(dir.file("x.jpg"), dir.file("link.jpg"));
    // The full path, the one in sub and the link all lead to a real JPEG, yet get the same message
    // as a missing file. The output is still written, without the picture.
    for (const std::string& name : {std::string("../x.jpg"), dir.file("x.jpg"), std::string("sub/x.jpg"),
                                    std::string("sub"), std::string("link.jpg"), std::string("missing.jpg")}) {
        SCOPED_TRACE(name);
        variable_job job;
        job.rows = {picture_row(name)};
        EXPECT_EQ(run(job), (strings{name + " image does not exist.", "in_variable.pdf file created."}));
        EXPECT_QPDF_OK(out);
        EXPECT_TRUE(images().empty());
    }
    variable_job job;
    job.rows = {picture_row("png.jpg")};
    EXPECT_EQ(run(job), (strings{"png.jpg is not a JPEG picture.", "in_variable.pdf file created."}));
    EXPECT_TRUE(images().empty());

    // Named on three pages: one message, then the count.
    vdtest::three_pages().write(in);
    // The text row comes first to show that rows count from 1: the picture is row 2. The first
    // page gives the full message, the other two the count.
    job.rows = {vdtest::text_row("x"), picture_row("missing.jpg")};
    EXPECT_EQ(run(job), (strings{"missing.jpg image does not exist.", "2 more pages of row 2 were written without it.",
                                 "in_variable.pdf file created."}));
}

} // namespace
