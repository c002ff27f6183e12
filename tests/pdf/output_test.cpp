// The output frame: naming beside the input, the byte layout of header,
// objects, table and trailer, the temporary file and rename, and a run that
// never overwrites its own inputs or outputs.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <utility>
#include <vector>

#include "pdf/file_replacing.h"
#include "pdf/output.h"
#include "pdf/settings.h"
#include "support/output_frame.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"
#include "support/recording_dialogs.h"

namespace {

namespace fs = std::filesystem;

// Writes a small, complete document through the frame: catalog 1, page tree
// 2, page 3 whose content is object 7 of generation 2.
bool write_small_document(qv::pdf_output_state& out, const std::string& input, qv::output_run& run)
{
    if (!out.open_output(input, qv::blank_suffix, run))
        return false;
    out.put_object(3, "3 0 obj\r<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 7 2 R>>\rendobj");
    out.put_object(1, "1 0 obj\r<</Type /Catalog /Pages 2 0 R>>\rendobj");
    out.put_object(7, "7 2 obj\r<</Length 22>>stream\r\n0 0 1 rg 0 0 50 50 re\rendstream\rendobj");
    out.put_object(2, "2 0 obj\r<</Type /Pages /Kids [3 0 R] /Count 1>>\rendobj");
    return out.write_xref_table(qv::trailer_root_ref("<</Size 9/Root 1 0 R/Info 8 0 R>>"));
}

} // namespace

TEST(OutputNames, BesideTheInputCutAtTheFirstPdf)
{
    const struct {
        const char* input;
        const char* suffix;
        const char* output;
    } cases[] = {
        {"/data/Cards.pdf", qv::single_suffix, "/data/Cards_single.pdf"},
        {"/data/scan", qv::single_suffix, "/data/scan_single.pdf"},
        {"/data/a.pdf.old.pdf", qv::blank_suffix, "/data/a_blank.pdf"},
        {"/data/a.pdf.pdf", qv::blank_suffix, "/data/a_blank.pdf"},
        {"/data/Report.PDF", qv::blank_suffix, "/data/Report_blank.pdf"},
        {"/data/x.pdf", qv::back_ups_suffix, "/data/x_back_ups.pdf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qv::output_path(c.input, c.suffix), c.output) << c.input;
    const std::vector<std::string> suffixes = {qv::blank_suffix, qv::combined_suffix, qv::single_suffix,
                                               qv::std_suffix,   qv::shapes_suffix,   qv::ups_suffix,
                                               qv::back_ups_suffix, qv::variable_suffix};
    EXPECT_EQ(suffixes, (std::vector<std::string>{"_blank.pdf", "_combined.pdf", "_single.pdf", "_std.pdf",
                                                  "_shapes.pdf", "_ups.pdf", "_back_ups.pdf", "_variable.pdf"}));
}

TEST(OutputNames, TrailerRootReference)
{
    const struct {
        const char* trailer;
        const char* root;
    } cases[] = {
        {"<</Size 9/Root 1 0 R/Info 8 0 R>>", "1 0 R"},
        {"<< /Info 8 0 R /Root 12 0 R >>", "12 0 R"},
        {"7 0 obj\r<</Type /XRef /Root 3 0 R /W [1 2 1] /Size 8>>stream", "3 0 R"},
        {"<</Root 5 0 R>>", "5 0 R"},
        {"<</ROOT 4 0 R\r\n/Size 5>>", "4 0 R"},
        {"<</Size 5>>", ""},
        // A damaged value gives the reference the reader follows: its first number.
        {"<</Size 8 /Root 1 0 R0000062 00000 n \n0000000123 00000 n \ntrailer\n<</Size 8 /Root 1 0 R>>", "1 0 R"},
        {"<</Root 6/Size 8>>", "6 0 R"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qv::trailer_root_ref(c.trailer), c.root) << c.trailer;
}

TEST(OutputFrame, ByteLayoutOfAWholeDocument)
{
    qvtest::temp_dir dir;
    qvtest::recording_dialogs rec;
    qv::output_run run({dir.file("Report.pdf")});
    qv::pdf_output_state out;
    ASSERT_TRUE(write_small_document(out, dir.file("Report.pdf"), run));
    const std::string path = dir.file("Report_blank.pdf");
    EXPECT_EQ(out.pdf_out, path);
    const std::string bytes = qvtest::read_file(path);
    EXPECT_TRUE(qvtest::output_frame_ok(bytes));
    EXPECT_QPDF_OK(path);
    EXPECT_TRUE(rec.messages.empty());

    // The first object follows the 9-byte header; the copied "7 2 obj" keeps its generation.
    EXPECT_EQ(bytes.compare(0, 10, "%PDF-1.4\r3"), 0);
    const std::size_t xref = bytes.rfind("xref\r0 8\n");
    ASSERT_NE(xref, std::string::npos);
    const std::string table = bytes.substr(xref + 9, 8 * 20);
    EXPECT_EQ(table.substr(0, 20), "0000000000 65535 f \r");
    EXPECT_EQ(table.substr(3 * 20, 20), "0000000009 00000 n \r");
    EXPECT_EQ(table.substr(4 * 20, 20), "0000000000 00000 f \r");
    EXPECT_EQ(table.substr(7 * 20 + 11, 9), "00002 n \r");
    EXPECT_EQ(bytes.substr(xref + 9 + 8 * 20),
              "trailer\r<</Size 8 /Root 1 0 R>>\rstartxref\r" + std::to_string(xref) + "\r%%EOF");
    EXPECT_EQ(run.written(), std::vector<std::string>{path});
    EXPECT_EQ(qvtest::folder_names(dir.path()), std::vector<std::string>{"Report_blank.pdf"});
}

// The index's rows sorted by number: each row's offset and generation move
// with it, and a number written twice keeps its rows in writing order (the
// table takes the first), whatever cycles the order makes.
TEST(OutputIndex, SortsRowsByNumberTogether)
{
    const std::vector<std::vector<long>> orders = {
        {},
        {5},
        {1, 2, 3},
        {3, 2, 1},
        {2, 1, 4, 3},
        {4, 1, 2, 3},
        {2, 3, 4, 1},
        {7, 3, 7, 1, 3, 7},
        {9, 8, 7, 6, 5, 4, 3, 2, 1, 1, 2, 3},
    };
    for (const std::vector<long>& numbers : orders) {
        qv::output_index index;
        index.reset_index();
        for (std::size_t k = 0; k < numbers.size(); ++k) {
            index.obj_no.push_back(numbers[k]);
            index.obj_loc.push_back(100 + static_cast<long>(k)); // the writing order, told by the offset
            index.obj_gen.push_back(static_cast<std::uint16_t>(numbers[k] * 10 + static_cast<long>(k)));
        }
        std::vector<std::size_t> expected(numbers.size());
        for (std::size_t k = 0; k < expected.size(); ++k)
            expected[k] = k;
        std::stable_sort(expected.begin(), expected.end(),
                         [&](std::size_t a, std::size_t b) { return numbers[a] < numbers[b]; });
        index.sort_by_number();
        ASSERT_EQ(index.obj_no.size(), numbers.size() + 1);
        ASSERT_EQ(index.obj_loc.size(), numbers.size() + 1);
        ASSERT_EQ(index.obj_gen.size(), numbers.size() + 1);
        EXPECT_EQ(index.obj_no[0], 0);
        for (std::size_t k = 0; k < expected.size(); ++k) {
            const std::size_t row = expected[k];
            EXPECT_EQ(index.obj_no[k + 1], numbers[row]) << "row " << k;
            EXPECT_EQ(index.obj_loc[k + 1], 100 + static_cast<long>(row)) << "row " << k;
            EXPECT_EQ(index.obj_gen[k + 1], numbers[row] * 10 + static_cast<long>(row)) << "row " << k;
        }
    }
}

TEST(OutputFrame, SmallTablesAndOtherHeaders)
{
    qvtest::temp_dir dir;
    qv::output_run run;
    qv::pdf_output_state out;

    // Only object 0 recorded.
    ASSERT_TRUE(out.open_output(dir.file("empty.pdf"), qv::shapes_suffix, run));
    ASSERT_TRUE(out.write_xref_table("1 0 R"));
    EXPECT_EQ(qvtest::read_file(dir.file("empty_shapes.pdf")),
              "%PDF-1.4\rxref\r0 1\n0000000000 65535 f \rtrailer\r<</Size 1 /Root 1 0 R>>\rstartxref\r9\r%%EOF");

    // Objects 1 and 3: the example table of the frame, under a header of the tool's own.
    ASSERT_TRUE(out.open_output_at(dir.file("Untitled.pdf"), run, "%PDF-1.5"));
    out.put_object(1, "1 0 obj\r<<>>\rendobj");
    out.put_object(3, "3 0 obj\r<<>>\rendobj");
    ASSERT_TRUE(out.write_xref_table("1 0 R"));
    const std::string bytes = qvtest::read_file(dir.file("Untitled.pdf"));
    EXPECT_TRUE(qvtest::output_frame_ok(bytes, "%PDF-1.5"));
    EXPECT_NE(bytes.find("xref\r0 4\n0000000000 65535 f \r0000000009 00000 n \r0000000000 00000 f \r"
                         "0000000029 00000 n \rtrailer\r<</Size 4 /Root 1 0 R>>\r"),
              std::string::npos);
    EXPECT_EQ(run.written_count(), 2);
}

TEST(OutputFrame, ReplacesAnOlderOutputOnlyWhenComplete)
{
    qvtest::temp_dir dir;
    qvtest::recording_dialogs rec;
    const std::string target = dir.file("a_blank.pdf");
    qvtest::write_file(target, "older output");
    {
        qv::output_run run({dir.file("a.pdf")});
        qv::pdf_output_state out;
        ASSERT_TRUE(out.open_output(dir.file("a.pdf"), qv::blank_suffix, run));
        out.put_object(1, "1 0 obj\r<<>>\rendobj");
        // Until the table is written the older file stands as it was.
        EXPECT_EQ(qvtest::read_file(target), "older output");
        out.abandon();
        EXPECT_EQ(qvtest::read_file(target), "older output");
        EXPECT_EQ(qvtest::folder_names(dir.path()), std::vector<std::string>{"a_blank.pdf"});
        EXPECT_EQ(run.written_count(), 0);

        // A window closed mid-output leaves no temporary file either.
        ASSERT_TRUE(out.open_output(dir.file("a.pdf"), qv::blank_suffix, run));
    }
    EXPECT_EQ(qvtest::folder_names(dir.path()), std::vector<std::string>{"a_blank.pdf"});

    qv::output_run run({dir.file("a.pdf")});
    qv::pdf_output_state out;
    ASSERT_TRUE(write_small_document(out, dir.file("a.pdf"), run));
    EXPECT_QPDF_OK(target);
    EXPECT_TRUE(rec.messages.empty());
}

// The sync steps as the frame takes them: what the file held and where the
// target stood at the sync, and the ranges handed to the disk before it.
class watched_sync final : public qv::file_writing {
public:
    explicit watched_sync(std::string target, int fail = 0)
        : target_(std::move(target)), fail_(fail), previous_(qv::set_file_writing(this))
    {
    }
    ~watched_sync() override { qv::set_file_writing(previous_); }
    int sync(std::FILE* file) override
    {
        ++syncs;
        struct stat st {};
        ::fstat(fileno(file), &st);
        size_at_sync = st.st_size;
        target_at_sync = qvtest::read_file(target_);
        return fail_ ? fail_ : file_writing::sync(file);
    }
    void start_sync(std::FILE* file, long from, long length) override
    {
        EXPECT_EQ(syncs, 0);
        started.push_back({from, length});
        file_writing::start_sync(file, from, length);
    }

    int syncs = 0;
    long size_at_sync = -1;
    std::string target_at_sync;
    std::vector<std::pair<long, long>> started;

private:
    std::string target_;
    int fail_;
    qv::file_writing* previous_;
};

TEST(OutputFrame, IsOnTheDiskWholeBeforeItsRename)
{
    qvtest::temp_dir dir;
    qvtest::recording_dialogs rec;
    const std::string target = dir.file("a_blank.pdf");
    qvtest::write_file(target, "older output");
    const std::string data(20L << 20, 'x');
    const auto write = [&](qv::pdf_output_state& out, qv::output_run& run) {
        if (!out.open_output(dir.file("a.pdf"), qv::blank_suffix, run))
            return false;
        out.put_object(1, "1 0 obj\r<</Type /Catalog /Pages 2 0 R>>\rendobj");
        out.put_object(2, "2 0 obj\r<</Type /Pages /Kids [] /Count 0>>\rendobj");
        out.put_object(3, "3 0 obj\r<</Length " + std::to_string(data.size()) + ">>stream\r\n", data + "\rendstream\rendobj");
        return out.write_xref_table("1 0 R");
    };
    {
        watched_sync steps(target);
        qv::output_run run;
        qv::pdf_output_state out;
        ASSERT_TRUE(write(out, run));
        // Synced once, whole, while the older file still stood.
        EXPECT_EQ(steps.syncs, 1);
        EXPECT_EQ(steps.size_at_sync, static_cast<long>(fs::file_size(target)));
        EXPECT_EQ(steps.target_at_sync, "older output");
        // The 20 MB went to the disk as they were written, in pieces of at least 8 MB from the start on.
        ASSERT_FALSE(steps.started.empty());
        long next = 0;
        for (const auto& [from, length] : steps.started) {
            EXPECT_EQ(from, next);
            EXPECT_GE(length, 8L << 20);
            next = from + length;
        }
        EXPECT_GE(next, static_cast<long>(data.size()));
        EXPECT_LE(next, steps.size_at_sync);
        EXPECT_QPDF_OK(target);
        EXPECT_TRUE(rec.messages.empty());
    }
    // A sync that fails leaves the older file and no temporary one, and names the file.
    qvtest::write_file(target, "older output");
    watched_sync failing(target, EIO);
    qv::output_run run;
    qv::pdf_output_state out;
    EXPECT_FALSE(write(out, run));
    EXPECT_EQ(qvtest::read_file(target), "older output");
    EXPECT_EQ(qvtest::folder_names(dir.path()), std::vector<std::string>{"a_blank.pdf"});
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Unable to write a_blank.pdf\rI/O Error Code : 5"});
    EXPECT_EQ(run.written_count(), 0);
}

TEST(OutputFrame, TargetWithTheLongestNameAFolderAllows)
{
    // The temporary file beside it must not need a longer name than the target.
    qvtest::temp_dir dir;
    qvtest::recording_dialogs rec;
    const std::string stem(255 - std::string(qv::blank_suffix).size(), 'x');
    qv::output_run run({dir.file(stem + ".pdf")});
    qv::pdf_output_state out;
    ASSERT_TRUE(write_small_document(out, dir.file(stem + ".pdf"), run));
    EXPECT_TRUE(rec.messages.empty());
    EXPECT_EQ(qvtest::folder_names(dir.path()), std::vector<std::string>{stem + qv::blank_suffix});
    EXPECT_QPDF_OK(dir.file(stem + qv::blank_suffix));
}

TEST(OutputFrame, ANumberNoTableMayListFailsTheOutput)
{
    // Writers refuse such inputs before writing; should one slip through, it
    // is not written under a number cut to 32 bits.
    for (const long number : {2147483648L, 4294967297L, -1L}) {
        qvtest::temp_dir dir;
        qvtest::recording_dialogs rec;
        qv::output_run run;
        qv::pdf_output_state out;
        ASSERT_TRUE(out.open_output(dir.file("a.pdf"), qv::blank_suffix, run));
        out.put_object(1, "1 0 obj\r<<>>\rendobj");
        out.put_object(number, std::to_string(number) + " 0 obj\r<<>>\rendobj");
        out.put_object_in_pieces(number, [](const auto& write) { write("<<>>"); });
        EXPECT_FALSE(out.write_xref_table("1 0 R")) << number;
        EXPECT_EQ(rec.messages.size(), 1u) << number;
        EXPECT_EQ(qvtest::folder_names(dir.path()), std::vector<std::string>{}) << number;
        EXPECT_EQ(run.written_count(), 0) << number;
    }
}

TEST(OutputFrame, TargetThatCannotBeReplacedKeepsEverything)
{
    qvtest::temp_dir dir;
    qvtest::recording_dialogs rec;
    qv::output_run run;
    qv::pdf_output_state out;

    // A folder stands where the output goes.
    fs::create_directory(dir.file("a_blank.pdf"));
    qvtest::write_file(dir.file("a_blank.pdf/keep.txt"), "kept");
    EXPECT_FALSE(out.open_output(dir.file("a.pdf"), qv::blank_suffix, run));
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Unable to delete existing a_blank.pdf\rI/O Error Code : 21"});
    EXPECT_EQ(out.pdf_out, dir.file("a_blank.pdf"));

    // A folder that appears while the output is written: the rename fails, the temporary file goes.
    rec.messages.clear();
    ASSERT_TRUE(out.open_output(dir.file("b.pdf"), qv::blank_suffix, run));
    out.put_object(1, "1 0 obj\r<<>>\rendobj");
    fs::create_directory(dir.file("b_blank.pdf"));
    qvtest::write_file(dir.file("b_blank.pdf/keep.txt"), "kept");
    EXPECT_FALSE(out.write_xref_table("1 0 R"));
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].rfind("Unable to delete existing b_blank.pdf\rI/O Error Code : ", 0), 0u);

    EXPECT_EQ(qvtest::read_file(dir.file("a_blank.pdf/keep.txt")), "kept");
    EXPECT_EQ(qvtest::read_file(dir.file("b_blank.pdf/keep.txt")), "kept");
    EXPECT_EQ(qvtest::folder_names(dir.path()), (std::vector<std::string>{"a_blank.pdf", "b_blank.pdf"}));
    EXPECT_EQ(run.written_count(), 0);
}

TEST(OutputFrame, FolderWithoutWritePermission)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    qvtest::temp_dir dir;
    qvtest::recording_dialogs rec;
    fs::create_directory(dir.file("locked"));
    fs::permissions(dir.file("locked"), fs::perms::owner_read | fs::perms::owner_exec);
    qv::output_run run;
    qv::pdf_output_state out;
    EXPECT_FALSE(out.open_output(dir.file("locked/a.pdf"), qv::blank_suffix, run));
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Unable to create a_blank.pdf\rI/O Error Code : 13"});
    fs::permissions(dir.file("locked"), fs::perms::owner_all);
}

TEST(OutputRun, NeverOverwritesItsOwnInputsOrOutputs)
{
    qvtest::temp_dir dir;
    qvtest::recording_dialogs rec;
    const std::string a = dir.file("a.pdf");
    const std::string later = dir.file("a_blank.pdf");
    qvtest::write_file(a, "input a");
    qvtest::write_file(later, "input a_blank");
    fs::create_directory(dir.file("sub"));

    // a.pdf listed twice, and a later input that is a.pdf's output, spelt another way.
    qv::output_run run({a, dir.file("sub/../a.pdf"), dir.file("./sub/../a_blank.pdf")});
    qv::pdf_output_state out;
    EXPECT_FALSE(out.open_output(a, qv::blank_suffix, run));
    EXPECT_EQ(rec.messages, std::vector<std::string>{"a_blank.pdf is an input file of this run and is not overwritten."});
    EXPECT_EQ(qvtest::read_file(later), "input a_blank");

    // The later input's own output is written once; a second time it is refused.
    rec.messages.clear();
    ASSERT_TRUE(write_small_document(out, later, run));
    EXPECT_FALSE(out.open_output(dir.file("sub/../a_blank.pdf"), qv::blank_suffix, run));
    EXPECT_EQ(rec.messages,
              std::vector<std::string>{"a_blank_blank.pdf was already written in this run and is not overwritten."});
    EXPECT_EQ(run.written(), std::vector<std::string>{dir.file("a_blank_blank.pdf")});
    EXPECT_EQ(qvtest::read_file(a), "input a");
    EXPECT_QPDF_OK(dir.file("a_blank_blank.pdf"));
}

TEST(OutputRun, LaunchOpensOnlyTheLastOutputOfThisRun)
{
    qvtest::temp_dir dir;
    qvtest::recording_dialogs rec;
    qv::reset_settings();
    qv::output_run run;
    qv::pdf_output_state out;

    qv::settings().open_when_done = true;
    qv::launch_output(run); // nothing written yet
    EXPECT_TRUE(rec.opened_documents.empty());

    for (const char* name : {"one.pdf", "two.pdf", "three.pdf"})
        ASSERT_TRUE(write_small_document(out, dir.file(name), run));
    qv::launch_output(run);
    EXPECT_EQ(rec.opened_documents, std::vector<std::string>{dir.file("three_blank.pdf")});

    // A refused last input does not change what is opened; an output this run
    // did not write (an older file) never is.
    EXPECT_FALSE(out.open_output(dir.file("three.pdf"), qv::blank_suffix, run));
    rec.opened_documents.clear();
    qv::launch_output(run);
    EXPECT_EQ(rec.opened_documents, std::vector<std::string>{dir.file("three_blank.pdf")});
    rec.opened_documents.clear();
    qv::launch_output(qv::output_run{});
    EXPECT_TRUE(rec.opened_documents.empty());

    fs::remove(dir.file("three_blank.pdf"));
    qv::launch_output(run);
    qv::settings().open_when_done = false;
    qv::launch_output(run);
    EXPECT_TRUE(rec.opened_documents.empty());
    qv::reset_settings();
}
