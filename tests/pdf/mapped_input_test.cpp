// Inputs are read where they lie in their files. A file that another program
// cuts short while a run reads it gives the reader's message for a file it
// cannot read, no output, and the run goes on with the next input.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "pdf/input_run.h"
#include "pdf/reader.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"
#include "support/recording_dialogs.h"
#include "support/stamp_writer.h"

namespace {

namespace fs = std::filesystem;

// Two pages, then a picture of 64 KB whose data lies beyond the file's first pages.
std::string document_with_picture()
{
    std::string pixels(65536, '\0');
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<char>((i * 7 + i / 256) & 0xff);
    return qvtest::pdf_builder::simple(2)
        .stream(9, "/Type /XObject /Subtype /Image /Width 256 /Height 256 /ColorSpace /DeviceGray /BitsPerComponent 8",
                pixels)
        .build();
}

bool contains(const std::vector<std::string>& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Cuts a file short when the reader shows a given caption.
class cutting_progress : public qv::reader_progress {
public:
    std::string at;
    std::string path;
    off_t length = 0;
    bool cut = false;
    void caption(const std::string& text) override
    {
        if (cut || text != at)
            return;
        ASSERT_EQ(::truncate(path.c_str(), length), 0);
        cut = true;
    }
};

TEST(mapped_input, a_page_the_file_lost_reads_as_zeros_and_the_input_counts_as_cut_short)
{
    const qvtest::temp_dir dir;
    const std::string path = dir.file("in.pdf");
    qvtest::write_file(path, std::string(3 * 4096 + 100, 'x'));
    qvtest::recording_dialogs rec;
    qv::pdf_reader reader;
    ASSERT_TRUE(reader.read_input(path));
    ASSERT_TRUE(reader.state.mb.mapped());
    EXPECT_TRUE(reader.input_whole());
    ASSERT_EQ(::truncate(path.c_str(), 4096), 0);
    // The lost pages would raise SIGBUS; they read as zeros instead.
    EXPECT_EQ(reader.state.mb[2 * 4096 + 5], '\0');
    EXPECT_EQ(reader.state.mb[100], 'x');
    EXPECT_TRUE(reader.state.mb.cut_short());
    EXPECT_EQ(qv::cut_short_input(), "in.pdf");
    EXPECT_FALSE(reader.input_whole());
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Cannot read in.pdf."});
    reader.state.mb.release();
    qv::forget_cut_short_inputs();
    EXPECT_EQ(qv::cut_short_input(), "");
}

TEST(mapped_input, a_file_written_over_in_place_counts_as_lost)
{
    const qvtest::temp_dir dir;
    const std::string path = dir.file("in.pdf");
    const std::string bytes = document_with_picture();
    qvtest::write_file(path, bytes);
    // An old modification time, so that a write now changes it whatever the clock's step.
    const timespec old_times[2] = {{0, UTIME_OMIT}, {946684800, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old_times, 0), 0);
    qvtest::recording_dialogs rec;
    qv::pdf_reader reader;
    ASSERT_TRUE(reader.read_input(path));
    ASSERT_TRUE(reader.state.mb.mapped());
    EXPECT_TRUE(reader.input_whole());
    // Another program writes other bytes over the file, keeping its length.
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    const std::string other(bytes.size(), ' ');
    ASSERT_EQ(::pwrite(fd, other.data(), other.size(), 0), static_cast<ssize_t>(other.size()));
    ::close(fd);
    EXPECT_FALSE(reader.analyze());
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Cannot read in.pdf."});
    reader.state.mb.release();
    EXPECT_EQ(qv::cut_short_input(), "");
}

TEST(mapped_input, an_input_cut_short_before_the_analysis_is_refused_with_the_reading_message)
{
    const qvtest::temp_dir dir;
    const std::string path = dir.file("in.pdf");
    const std::string bytes = document_with_picture();
    qvtest::write_file(path, bytes);
    qvtest::recording_dialogs rec;
    qv::pdf_reader reader;
    ASSERT_TRUE(reader.read_input(path));
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(bytes.size() / 2)), 0);
    EXPECT_FALSE(reader.analyze());
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Cannot read in.pdf."});
    reader.state.mb.release();
    qv::forget_cut_short_inputs();
}

TEST(mapped_input, inputs_that_cannot_be_mapped_are_read_whole)
{
    const qvtest::temp_dir dir;
    const std::string path = dir.file("empty.pdf");
    qvtest::write_file(path, "");
    qvtest::recording_dialogs rec;
    qv::pdf_reader reader;
    ASSERT_TRUE(reader.read_input(path));
    EXPECT_FALSE(reader.state.mb.mapped());
    EXPECT_TRUE(reader.state.mb.empty());
    EXPECT_TRUE(rec.messages.empty());
}

struct cut_case {
    const char* what;
    const char* caption; // the step at which the file is cut
    bool at_page;        // cut at a page boundary (the lost pages raise SIGBUS) or inside the last page
};

void PrintTo(const cut_case& c, std::ostream* os) { *os << c.what; }

class input_cut_during_a_run : public ::testing::TestWithParam<cut_case> {};

TEST_P(input_cut_during_a_run, gives_the_reading_message_no_output_and_the_run_goes_on)
{
    const cut_case& c = GetParam();
    const qvtest::temp_dir dir;
    const std::string cut_path = dir.file("cut.pdf");
    const std::string good_path = dir.file("good.pdf");
    const std::string bytes = document_with_picture();
    qvtest::write_file(cut_path, bytes);
    qvtest::write_file(good_path, bytes);
    qvtest::recording_dialogs rec;
    cutting_progress progress;
    progress.at = c.caption;
    progress.path = cut_path;
    progress.length = c.at_page ? 4096 : static_cast<off_t>(bytes.size() - 40);
    qvtest::stamp_writer writer(&progress);
    const std::vector<std::string> inputs{cut_path, good_path};
    qv::run_each_input(
        writer, inputs, "Idle",
        [&](std::size_t i, qv::output_run& run) { return writer.write_pdf(inputs[i], run); },
        [](const qv::output_run&) { return std::string("done"); }, {}, false);
    EXPECT_TRUE(progress.cut);
    EXPECT_TRUE(contains(rec.messages, "Cannot read cut.pdf.")) << testing::PrintToString(rec.messages);
    EXPECT_FALSE(fs::exists(dir.file("cut_shapes.pdf")));
    EXPECT_QPDF_OK(dir.file("good_shapes.pdf"));
    EXPECT_EQ(qvtest::folder_names(dir.path()),
              (std::vector<std::string>{"cut.pdf", "good.pdf", "good_shapes.pdf"}));
    EXPECT_EQ(qv::cut_short_input(), "");
}

INSTANTIATE_TEST_SUITE_P(
    mapped_input, input_cut_during_a_run,
    ::testing::Values(cut_case{"cut to its first page while the pages are read", "Reading Page details", true},
                      cut_case{"cut to its first page before the objects are copied", "Writing Objects", true},
                      cut_case{"its last bytes cut before the objects are copied", "Writing Objects", false},
                      cut_case{"cut to its first page before the table is written", "Writing Cross Reference Table",
                               true}));

} // namespace
