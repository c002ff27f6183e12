// The ID-card run over its inputs, with a stand-in writer that copies each
// input whole as its "_single.pdf": the messages, the summary, what the
// window is shown after each input, and the output opened at the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>

#include "pdf/settings.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"
#include "support/recording_dialogs.h"
#include "tools/idcards/idcard_run.h"

namespace {

namespace fs = std::filesystem;

// Records what the run shows on the window.
struct recorded_view final : qv::reader_progress {
    void file_name(const std::string& name) override { file = name; }
    void caption(const std::string& text) override { captions.push_back(text); }
    void progress_value(long value, bool) override { progress = value; }
    std::string file = "untouched";
    std::vector<std::string> captions;
    long progress = -1;
};

// The catalog as it stands: the copy keeps the input's page tree.
struct as_it_stands_copy final : qv::plain_copy {
    std::optional<std::string> catalog(qv::pdf_writer& w, long n) override { return w.get_object(n); }
};

// Writes the input in hand unchanged as its "_single.pdf".
class copy_writer final : public qv::pdf_writer {
public:
    using pdf_writer::pdf_writer;
    bool write(qv::output_run& run)
    {
        if (!open_output(qv::single_suffix, run))
            return false;
        as_it_stands_copy rule;
        if (!copy_objects(rule, {})) {
            output.abandon();
            return false;
        }
        return write_xref_table(qv::trailer_root_ref(state.trailer_object));
    }
};

struct run_case {
    const char* what;
    std::vector<std::string> inputs; // "mixed.pdf" has pages of two sizes, "notes.pdf" is no PDF, "" no file
    std::optional<std::string> refusal; // the settings' own refusal of the run
    bool open_when_done;
    std::vector<std::string> messages;
    std::vector<std::string> outputs;
    int inputs_done;
    std::string opened;
};

void PrintTo(const run_case& c, std::ostream* os) { *os << c.what; }

class IdCardWindowRun : public testing::TestWithParam<run_case> {
protected:
    IdCardWindowRun() { qv::reset_settings(); }
    ~IdCardWindowRun() override { qv::reset_settings(); }
    qvtest::recording_dialogs rec;
    qvtest::temp_dir dir;
};

const run_case run_cases[] = {
    {"one input: its own message", {"a.pdf"}, {}, false, {"Single Copy a_single.pdf file created."},
     {"a_single.pdf"}, 1, ""},
    {"three inputs, the second with mixed sizes: the summary counts what was written",
     {"a.pdf", "mixed.pdf", "c.pdf"}, {}, false,
     {"Cannot impose file with different page sizes.", "2 files imposed for single copy."},
     {"a_single.pdf", "c_single.pdf"}, 3, ""},
    {"a last input that is no PDF: its message and no summary; the earlier output is opened",
     {"a.pdf", "c.pdf", "notes.pdf"}, {}, true, {"Not a valid PDF."}, {"a_single.pdf", "c_single.pdf"}, 3,
     "c_single.pdf"},
    {"a refused run shows its reason and reads nothing", {"a.pdf", "c.pdf"},
     "Auto Page Size requires both rows and columns to be specified.", true,
     {"Auto Page Size requires both rows and columns to be specified."}, {}, 0, ""},
    {"an entry without a file ends the run there", {"a.pdf", "", "c.pdf"}, {}, false, {}, {"a_single.pdf"}, 1, ""},
    {"no inputs: nothing happens", {}, {}, true, {}, {}, 0, ""},
};

TEST_P(IdCardWindowRun, MessagesOutputsAndTheWindowAfterEachInput)
{
    const run_case& c = GetParam();
    qv::settings().open_when_done = c.open_when_done;
    qvtest::pdf_builder::simple(2, 242.65, 153.07).write(dir.file("a.pdf"));
    qvtest::pdf_builder::simple(3, 242.65, 153.07).write(dir.file("c.pdf"));
    qvtest::pdf_builder::simple(2, 242.65, 153.07)
        .object(5, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 153.07 242.65] /Contents 6 0 R /Resources <<>>>>")
        .write(dir.file("mixed.pdf"));
    qvtest::write_file(dir.file("notes.pdf"), "a text\n");
    std::vector<std::string> inputs;
    for (const std::string& name : c.inputs)
        inputs.push_back(name.empty() ? "" : dir.file(name));

    recorded_view view;
    copy_writer writer(&view);
    int done = 0;
    std::vector<std::string> captions_when_done;
    qv::do_action(
        writer, [&writer](qv::output_run& run) { return writer.write(run); }, inputs, c.refusal,
        [&] {
            ++done;
            captions_when_done.push_back(view.captions.back() + " " + std::to_string(view.progress));
        });

    EXPECT_EQ(rec.messages, c.messages);
    EXPECT_EQ(done, c.inputs_done);
    EXPECT_EQ(captions_when_done, std::vector<std::string>(static_cast<std::size_t>(done), "Impose ID Cards 0"));
    std::vector<std::string> outputs;
    for (const std::string& name : qvtest::folder_names(dir.path()))
        if (name.find("_single") != std::string::npos)
            outputs.push_back(name);
    EXPECT_EQ(outputs, c.outputs);
    for (const std::string& name : outputs)
        EXPECT_QPDF_OK(dir.file(name));
    EXPECT_EQ(rec.opened_documents,
              c.opened.empty() ? std::vector<std::string>{} : std::vector<std::string>{dir.file(c.opened)});
    // The file name field is emptied after a complete run, and left alone when nothing was read.
    if (c.inputs_done == static_cast<int>(c.inputs.size()) && done > 0) {
        EXPECT_EQ(view.file, "");
    }
    if (c.refusal) {
        EXPECT_EQ(view.file, "untouched");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, IdCardWindowRun, testing::ValuesIn(run_cases));

} // namespace
