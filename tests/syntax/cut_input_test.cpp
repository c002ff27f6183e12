// An input that another program cuts short, or writes over at its length,
// while a run reads it: whatever the pass and whatever step it was at, the
// pass stops at the first sign and the user gets one message, "Cannot read
// <name>."; nothing is written, an earlier output of the same name stays as
// it was, and no temporary file is left. The file is changed at a known step
// of the reading, never after a time. A garbage file is refused as not a
// PDF. Every refusal costs no more than the analysis of the sound file: it
// reads no page the file has lost, does not scan what was written over it
// and does not search the garbage through, which the process's page faults
// show.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "pdf/input_bytes.h"
#include "pdf/output.h"
#include "pdf/reader.h"
#include "pdf/settings.h"
#include "support/pdf_builder.h"
#include "support/raw_pdf.h"
#include "support/recording_dialogs.h"
#include "syntax/tool_runs.h"

namespace {

using namespace qvtest;
using qv::combine::combine_mode;
using strings = std::vector<std::string>;

// Two pages of 200 x 300 showing a picture; the newest cross-reference
// section is a stream, which the standard conversion asks for. To be cut, a
// picture of 4 MB comes first in the file, so that the page tree, the pages
// and the table all lie beyond its first 4 KB, and a pass that read the
// pages the file lost would show in its page faults. To be written over, a
// picture of 64 MB comes after the catalog, the page tree and the pages, so
// that a pass that scanned what was written over them would show: a fault
// maps up to 16 pages of a file that is there, 1,024 faults for 64 MB.
std::string cut_fixture(std::size_t picture_side, bool picture_first)
{
    const std::size_t size = picture_side * picture_side;
    const std::string side = std::to_string(picture_side);
    raw_pdf f = pdf_start();
    // The picture is made where it stands in the file's bytes: under the
    // sanitizers each copy of 64 MB, every page of it touched anew, was most
    // of what a case cost.
    f.bytes.reserve(size + 4096);
    const auto add_picture = [&] {
        f.offset[3] = static_cast<long>(f.bytes.size());
        f.bytes += "3 0 obj\n<</Type /XObject /Subtype /Image /Width " + side + " /Height " + side +
                   " /ColorSpace /DeviceGray /BitsPerComponent 8 /Length " + std::to_string(size) + ">>\nstream\n";
        // Rows of a ramp, the first 64 KB of them repeated.
        const std::size_t start = f.bytes.size();
        for (std::size_t i = 0; i < (std::size_t{1} << 16); ++i)
            f.bytes += static_cast<char>((i * 7 + i / 256) & 0xff);
        for (std::size_t made = f.bytes.size() - start; made < size; made = f.bytes.size() - start)
            f.bytes.append(f.bytes, start, std::min(made, size - made));
        f.bytes += "\nendstream\nendobj\n";
    };
    if (picture_first)
        add_picture();
    f.add(1, "<</Type /Catalog /Pages 2 0 R>>");
    f.add(2, "<</Type /Pages /Kids [4 0 R 6 0 R] /Count 2>>");
    const std::string draw = "q 100 0 0 100 50 100 cm /Im0 Do Q";
    for (const long page : {4L, 6L}) {
        f.add(page, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] /Resources <</XObject <</Im0 3 0 R>>>>"
                    " /Contents " + std::to_string(page + 1) + " 0 R>>");
        f.add(page + 1, "<</Length " + std::to_string(draw.size()) + ">>\nstream\n" + draw + "\nendstream");
    }
    if (!picture_first)
        add_picture();
    std::vector<xref_row> rows{{0, 0, 65535}};
    for (long n = 1; n <= 7; ++n)
        rows.push_back({1, f.offset.at(n), 0});
    rows.push_back({1, static_cast<long>(f.bytes.size()), 0});
    f.add_xref_stream(8, xref_stream_object(rows, "1 4 2", false, "/Size 9 /Root 1 0 R"));
    return std::move(f.bytes);
}

// The fixture to cut and the one to write over, each made once, when first asked for.
const std::string& fixture(bool to_write_over)
{
    static const std::string to_cut = cut_fixture(2048, true);
    if (!to_write_over)
        return to_cut;
    static const std::string written_over = cut_fixture(8192, false);
    return written_over;
}

// A writing pass over the input to be cut, with a sound second input for
// the tools that join two; `input_done` is called after each input where
// the tool's window is told so, its writer still standing.
using after_input = std::function<void()>;
struct cut_pass {
    const char* what;
    std::function<void(const std::string& input, const std::string& partner, const after_input& input_done)> run;
    const char* suffix; // its output beside the input; nullptr for the report, which writes nothing
    const char* not_pdf = "Not a valid PDF."; // its refusal of garbage
};

template <void (*run)(const inputs&, const after_input&)>
void alone(const std::string& input, const std::string&, const after_input& input_done)
{
    run({input}, input_done);
}

template <combine_mode mode>
void joined(const std::string& input, const std::string& partner, const after_input&)
{
    run_combine(mode, {input, partner});
}

template <bool convert>
void informed(const std::string& input, const std::string&, const after_input&)
{
    run_information(input, convert);
}

const cut_pass passes[] = {
    {"combine", joined<combine_mode::plain>, qv::combined_suffix},
    {"combine odd and even", joined<combine_mode::odd_even>, qv::combined_suffix},
    {"combine interleaved", joined<combine_mode::interleave>, qv::combined_suffix},
    {"combine each with the last", joined<combine_mode::each_with_last>, qv::combined_suffix},
    {"blank pages", alone<run_blank>, qv::blank_suffix},
    // Garbage after a PDF header is the reader's analysis's to refuse, in every tool.
    {"standard conversion", informed<true>, qv::std_suffix, "Not a valid PDF."},
    {"information", informed<false>, nullptr, "Not a valid PDF."},
    {"ID cards", alone<run_idcards>, qv::single_suffix},
    {"multiple up", alone<run_ups>, qv::ups_suffix},
    {"shapes", alone<run_shapes>, qv::shapes_suffix},
    {"variable data", alone<run_variable>, qv::variable_suffix},
};

struct cut_step {
    qv::reading_step step;
    const char* what;
};

const cut_step steps[] = {
    {qv::reading_step::analysis, "as its table is read"},
    {qv::reading_step::page_tree, "as its page tree is read"},
    {qv::reading_step::analysed, "between the analysis and the writing"},
    {qv::reading_step::objects, "once an object is written"},
};

// Cut to 0 bytes or 4 KB (the pages lost raise SIGBUS), or its last bytes
// cut off (inside its last page, which raises none: they read as zeros); or
// written over at its length, with garbage or with zeros (no page is lost,
// only its modification time tells); or garbage after a PDF header in place
// of the input.
enum class written_over { no, garbage, zeros };

struct cut_case {
    const cut_pass* pass;
    cut_step step;
    off_t length; // negative: that many bytes cut off its end
    bool garbage = false;
    written_over over = written_over::no;
};

void PrintTo(const cut_case& c, std::ostream* out)
{
    *out << c.pass->what;
    if (c.garbage) {
        *out << ", garbage";
        return;
    }
    if (c.over != written_over::no)
        *out << ", written over with " << (c.over == written_over::garbage ? "garbage " : "zeros ");
    else if (c.length < 0)
        *out << ", its last " << -c.length << " bytes cut ";
    else
        *out << ", cut to " << c.length << " bytes ";
    *out << c.step.what;
}

std::vector<cut_case> cut_cases()
{
    std::vector<cut_case> cases;
    for (const cut_pass& pass : passes) {
        cases.push_back({&pass, steps[0], 0, true});
        for (const cut_step& step : steps)
            for (const off_t length : {off_t{0}, off_t{4096}, off_t{-40}})
                // The report writes no objects.
                if (pass.suffix || step.step != qv::reading_step::objects)
                    cases.push_back({&pass, step, length});
        for (const cut_step& step : steps)
            for (const written_over over : {written_over::garbage, written_over::zeros})
                if (pass.suffix || step.step != qv::reading_step::objects)
                    cases.push_back({&pass, step, 0, false, over});
    }
    return cases;
}

// Bytes of no PDF syntax.
std::string garbage_bytes(std::size_t size)
{
    std::string bytes(size, '\0');
    unsigned x = 2463534242u;
    // Through a pointer: the test's code is built unoptimised, where a
    // string's iterators are calls, 32 million of them here.
    char* const c = bytes.data();
    for (std::size_t i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c[i] = static_cast<char>(x & 0xff);
    }
    return bytes;
}

// The garbage: bytes of no PDF syntax after a PDF header, 32 MB of them, so
// that a search through them all would show in the page faults.
std::string garbage() { return garbage_bytes(std::size_t{32} << 20).replace(0, 9, "%PDF-1.7\n"); }

long minor_faults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

class CutInput : public testing::TestWithParam<cut_case> {
protected:
    ~CutInput() override
    {
        qv::watch_reading_steps({});
        qv::reset_settings();
    }
};

} // namespace

TEST_P(CutInput, GivesOneMessageAndLeavesTheEarlierOutput)
{
    const cut_case& c = GetParam();
    const temp_dir dir;
    const recording_dialogs dialogs;
    // The page forms of the imposing tools decode their contents with the shell's filters.
    qv::settings().supported_filters = {"FlateDecode"};
    const std::string input = dir.file("cut.pdf");
    const std::string partner = dir.file("partner.pdf");
    const std::string& to_cut = fixture(false);
    const std::string& bytes = fixture(c.over != written_over::no);
    // What is written over it, made before the pass's page faults are counted.
    std::string over_it;
    if (c.over != written_over::no)
        over_it = c.over == written_over::garbage ? garbage_bytes(std::size_t{1} << 20) : std::string(1 << 20, '\0');
    if (c.garbage)
        write_file(input, garbage());
    else
        write_file(input, bytes);
    // Written a while ago: written over within the same tick of the file
    // system's clock, its modification time would not change.
    std::filesystem::last_write_time(input, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    write_file(partner, to_cut);
    strings names{"cut.pdf", "partner.pdf"};
    std::string earlier;
    if (c.pass->suffix) {
        earlier = qv::output_path(input, c.pass->suffix);
        write_file(earlier, "earlier output");
        names.push_back(qv::file_name_of(earlier));
        std::sort(names.begin(), names.end());
    }
    // What reading the sound file costs, in page faults: its analysis, run
    // twice so that the second finds the heap as the pass will.
    long analysis_faults = 0;
    for (int k = 0; k < 2; ++k) {
        qv::pdf_reader reader;
        const long before = minor_faults();
        ASSERT_TRUE(reader.read_input(partner) && reader.analyze());
        analysis_faults = minor_faults() - before;
    }
    // Garbage is read as it stands: its index is looked for (a file without
    // "startxref" is rebuilt from its objects), and nothing changes it.
    bool cut = false;
    qv::watch_reading_steps([&](qv::reading_step step) {
        if (cut || c.garbage || step != c.step.step)
            return;
        if (c.over != written_over::no) {
            ASSERT_TRUE(write_over(input, over_it));
        } else {
            const auto size = static_cast<off_t>(bytes.size());
            ASSERT_EQ(::truncate(input.c_str(), c.length < 0 ? size + c.length : c.length), 0);
        }
        cut = true;
    });

    // Where the window is told an input is done, its tool still holds its
    // writer: no temporary file waits there for the next run to remove it.
    std::vector<strings> at_input_done;
    const long before = minor_faults();
    c.pass->run(input, partner, [&] { at_input_done.push_back(folder_names(dir.path())); });
    const long pass_faults = minor_faults() - before;

    ASSERT_EQ(cut, !c.garbage);
    EXPECT_EQ(dialogs.messages, strings{c.garbage ? c.pass->not_pdf : "Cannot read cut.pdf."});
    // The combining passes read the sound second input too, or begin with it.
    const long sound_reads = c.pass->suffix == qv::combined_suffix ? 3 : 1;
    // Reading the 1,024 pages the file lost would be that many faults,
    // scanning what was written over it 1,024 or more, and searching the
    // garbage through 512 or more (a fault maps up to 16 pages of a file);
    // the rest of a pass, its output aside, fewer than 400 (variable data's,
    // which reads the template's annotations and form, about 300).
    EXPECT_LE(pass_faults, sound_reads * analysis_faults + 400)
        << "the sound file's analysis: " << analysis_faults << " page faults";
    if (!earlier.empty()) {
        EXPECT_EQ(read_file(earlier), "earlier output");
    }
    EXPECT_EQ(folder_names(dir.path()), names);
    for (const strings& left : at_input_done)
        EXPECT_EQ(left, names);
    EXPECT_EQ(qv::cut_short_input(), "");
}

INSTANTIATE_TEST_SUITE_P(EveryPass, CutInput, testing::ValuesIn(cut_cases()),
                         [](const auto& info) { return "case" + std::to_string(info.index); });
