// A picture row's JPEG is judged by the picture loader before it is embedded:
// one cut inside its scan data or without its end marker is refused as
// unreadable, one whose header claims too many pixels is refused by its size
// without being decoded, and a whole one stands in any Exif turn.
#include <atomic>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <QLoggingCategory>
#include <gtest/gtest.h>

// The address sanitizer's runtime calls a hook on every allocation (GCC
// ships no header for it).
#if defined(__SANITIZE_ADDRESS__)
#define QV_ALLOCATIONS_SEEN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_ALLOCATIONS_SEEN 1
#endif
#endif
#if defined(QV_ALLOCATIONS_SEEN)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

#include "pdf/output.h"
#include "pdf/settings.h"
#include "support/jpeg_fixtures.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"
#include "support/recording_dialogs.h"
#include "tools/variable_data/variable_writer.h"
#include "ui/picture_loader.h"
#include "writer_fixtures.h"

namespace {

using namespace qv::variable;
using strings = std::vector<std::string>;

// A whole JPEG with an Exif thumbnail: a JPEG of its own inside the header,
// with a scan and an end marker that are not the picture's.
std::string with_thumbnail(int width, int height)
{
    qvtest::jpeg_options o;
    o.width = width;
    o.height = height;
    o.exif_thumbnail = true;
    return qvtest::make_jpeg(o);
}

// Half of a photo's own scan data.
std::string cut_in_its_scan()
{
    const std::string whole = with_thumbnail(6000, 4000);
    const std::size_t scan = whole.rfind("\xFF\xDA");
    return whole.substr(0, scan + (whole.size() - scan) / 2);
}

// A whole picture but its last two bytes, the end marker.
std::string without_end_marker()
{
    const std::string whole = with_thumbnail(600, 400);
    return whole.substr(0, whole.size() - 2);
}

// A restart marker in the scan data of a picture that has none: the decoder
// stops there, fills the rest and warns; its markers are all in place.
std::string stray_marker_in_its_scan()
{
    qvtest::jpeg_options o;
    o.width = 400;
    o.height = 300;
    o.noise = true;
    std::string whole = qvtest::make_jpeg(o);
    const std::size_t scan = whole.rfind("\xFF\xDA");
    whole.insert(scan + (whole.size() - scan) / 2, "\xFF\xD3", 2);
    return whole;
}

// A small file whose frame header says 16000 x 16000.
std::string claims_16000_square()
{
    std::string bytes = qvtest::make_jpeg({});
    const std::size_t frame = bytes.find("\xFF\xC0");
    bytes[frame + 5] = bytes[frame + 7] = static_cast<char>(16000 >> 8);
    bytes[frame + 6] = bytes[frame + 8] = static_cast<char>(16000 & 0xFF);
    return bytes;
}

struct refused_case {
    const char* what;
    std::function<std::string()> bytes;
    std::string message; // after the picture's name
};
void PrintTo(const refused_case& c, std::ostream* out) { *out << c.what; }

class PictureChecks : public testing::TestWithParam<refused_case> {
protected:
    void SetUp() override
    {
        qv::reset_settings();
        qv::settings().supported_filters = qv::start_filters;
    }
    void TearDown() override { qv::reset_settings(); }

    // Three pages of one template, each naming the picture; the messages of the run.
    strings run(const std::string& name)
    {
        rec.messages.clear();
        variable_job job;
        variable_row row;
        row.cells = {"Jpeg", "10", "10", "LB", "0", "30", "0", name, "1", "0", "0 0 0 1,None,.25,100,100"};
        job.rows = {row};
        job.odd_even = page_choice::selected;
        job.pg_no = "1";
        job.pg_qty = "3";
        variable_writer writer;
        run_variable_data(writer, job, {input()});
        return rec.messages;
    }
    std::string input()
    {
        const std::string in = dir.file("in.pdf");
        vdtest::one_page(4).write(in);
        return in;
    }

    qvtest::temp_dir dir;
    qvtest::recording_dialogs rec;
};

TEST_P(PictureChecks, RefusedWithItsMessageAndNotEmbedded)
{
    qvtest::write_file(dir.file("photo.jpg"), GetParam().bytes());
    EXPECT_FALSE(qv::check_picture(dir.file("photo.jpg")).readable);
    EXPECT_EQ(run("photo.jpg"), (strings{"photo.jpg" + GetParam().message, "2 more pages of row 1 were written without it.",
                                         "in_variable.pdf file created."}));
    const std::string out = qv::output_path(dir.file("in.pdf"), qv::variable_suffix);
    EXPECT_QPDF_OK(out);
    EXPECT_EQ(qvtest::read_file(out).find("/Subtype/Image"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Jpeg, PictureChecks,
    testing::Values(refused_case{"a 6000 x 4000 photo cut inside its scan data", cut_in_its_scan,
                                 " cannot be read as a picture."},
                    refused_case{"a photo without its end marker", without_end_marker, " cannot be read as a picture."},
                    refused_case{"a photo the decoder reads with a warning", stray_marker_in_its_scan,
                                 " cannot be read as a picture."},
                    refused_case{"a header of 16000 x 16000 pixels", claims_16000_square,
                                 " is too large a picture (16000 x 16000 pixels)."}));

// The end marker is looked for in the file itself: a cut picture is refused
// where the decoder's warnings are switched off.
TEST_F(PictureChecks, ACutPictureIsRefusedWhereTheDecoderIsSilent)
{
    qvtest::write_file(dir.file("cut.jpg"), cut_in_its_scan());
    qvtest::write_file(dir.file("open.jpg"), without_end_marker());
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio.jpeg.warning=false"));
    EXPECT_FALSE(qv::check_picture(dir.file("cut.jpg")).readable);
    EXPECT_FALSE(qv::check_picture(dir.file("open.jpg")).readable);
    QLoggingCategory::setFilterRules(QString());
}

#if defined(QV_ALLOCATIONS_SEEN)
// The largest block allocated since it was last reset.
std::atomic<std::size_t> largest_allocation{0};
void note_allocation(const volatile void*, std::size_t size)
{
    std::size_t seen = largest_allocation.load();
    while (size > seen && !largest_allocation.compare_exchange_weak(seen, size)) {
    }
}
void note_free(const volatile void*) {}
#endif

TEST_F(PictureChecks, ATooLargeHeaderIsRefusedWithoutDecoding)
{
    qvtest::write_file(dir.file("huge.jpg"), claims_16000_square());
    qvtest::jpeg_options o;
    o.width = 3000;
    o.height = 3000;
    qvtest::write_file(dir.file("large.jpg"), qvtest::make_jpeg(o));
#if defined(QV_ALLOCATIONS_SEEN)
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks(note_allocation, note_free) != 0;
    ASSERT_TRUE(hooked);
    // The measure sees a decoded picture: 3000 x 3000 pixels of 4 bytes.
    largest_allocation = 0;
    EXPECT_TRUE(qv::check_picture(dir.file("large.jpg")).readable);
    EXPECT_GE(largest_allocation.load(), std::size_t{3000} * 3000 * 4);
    largest_allocation = 0;
#endif
    const qv::picture_check check = qv::check_picture(dir.file("huge.jpg"));
    EXPECT_TRUE(check.too_large);
    EXPECT_FALSE(check.readable);
    EXPECT_EQ(check.size, QSize(16000, 16000));
    EXPECT_FALSE(qv::open_picture(dir.file("huge.jpg")));
#if defined(QV_ALLOCATIONS_SEEN)
    // Nothing near the picture's 1 GB of pixels was allocated.
    EXPECT_LT(largest_allocation.load(), std::size_t{16} << 20);
#else
    GTEST_SKIP() << "allocations are seen only under the address sanitizer";
#endif
}

TEST_F(PictureChecks, AWholePictureStandsInEveryExifTurn)
{
    // A thumbnail's scan and end marker are stepped over as part of its header.
    qvtest::write_file(dir.file("thumbnail.jpg"), with_thumbnail(600, 400));
    EXPECT_TRUE(qv::check_picture(dir.file("thumbnail.jpg")).readable);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        qvtest::jpeg_options o;
        o.width = 60;
        o.height = 30;
        o.orientation = orientation;
        const std::string name = "turn" + std::to_string(orientation) + ".jpg";
        qvtest::write_file(dir.file(name), qvtest::make_jpeg(o));
        const qv::picture_check check = qv::check_picture(dir.file(name));
        EXPECT_TRUE(check.readable);
        EXPECT_EQ(check.orientation, orientation);
        EXPECT_EQ(run(name), strings{"in_variable.pdf file created."});
        const std::string out = qv::output_path(dir.file("in.pdf"), qv::variable_suffix);
        EXPECT_QPDF_OK(out);
        EXPECT_NE(qvtest::read_file(out).find("/Subtype/Image"), std::string::npos);
    }
}

} // namespace
