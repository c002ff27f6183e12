// A damaged file's analysis reads what the sound file's reads and no more
// of a picture's data: the rebuild passes over every stream by its length,
// and a section that leads into a stream's data is not read on through them.
// The pages of the mapped input a pass reads count in its peak memory, so a
// pass that read through a 16 MB picture shows 16 MB more than the sound
// file's analysis. Memory only: not timed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "pdf/reader.h"
#include "support/child_peak.h"
#include "support/pdf_builder.h"
#include "support/picture_document.h"
#include "support/recording_dialogs.h"

namespace {

using namespace qvtest;

// One page showing a 16 MB picture.
constexpr long picture_side = 2310;
// What the damaged file's analysis may take more than the sound file's.
constexpr long allowed_kb = 6 * 1024;

// Where the picture's data begin.
std::size_t picture_data(const std::string& bytes)
{
    return bytes.find("\nstream\n", bytes.find("/Subtype /Image")) + 8;
}

// The newest section's /Prev led a megabyte into the picture's data.
std::string prev_into_picture(std::string bytes)
{
    const std::string root = "/Root 1 0 R";
    bytes.insert(bytes.rfind(root) + root.size(), " /Prev " + std::to_string(picture_data(bytes) + (1L << 20)));
    return bytes;
}

std::string without_startxref(std::string bytes)
{
    bytes.erase(bytes.rfind("startxref"));
    return bytes;
}

// The table line of the page tree (object 2) without the blank after its offset.
std::string table_line_damaged(std::string bytes)
{
    const std::size_t table = bytes.rfind("\nxref\n") + 1;
    std::size_t line = table;
    for (int k = 0; k < 4; ++k)
        line = bytes.find('\n', line) + 1;
    bytes[line + 10] = ';';
    return bytes;
}

struct damage_case {
    const char* what;
    xref_form form;
    std::string (*damage)(std::string);
};

void PrintTo(const damage_case& c, std::ostream* os) { *os << c.what << " (" << xref_form_name(c.form) << ")"; }

const damage_case damage_cases[] = {
    {"/Prev into the picture's data", xref_form::table, prev_into_picture},
    {"/Prev into the picture's data", xref_form::stream, prev_into_picture},
    {"no startxref", xref_form::table, without_startxref},
    {"no startxref", xref_form::stream, without_startxref},
    {"a damaged table line", xref_form::table, table_line_damaged},
};

class RebuildCost : public testing::TestWithParam<damage_case> {
protected:
    // The sound file in each form and its analysis's peak, made once for the suite.
    static void SetUpTestSuite()
    {
        dir_ = std::make_unique<temp_dir>();
        for (const xref_form form : {xref_form::table, xref_form::stream}) {
            ASSERT_TRUE(write_picture_document(sound(form), 1, picture_side, form, 200, 300));
            sound_kb_[form == xref_form::stream] = analysis_peak(sound(form));
        }
    }
    static void TearDownTestSuite() { dir_.reset(); }

    static std::string sound(xref_form form)
    {
        return dir_->file(form == xref_form::table ? "sound_table.pdf" : "sound_stream.pdf");
    }
    static std::string damaged() { return dir_->file("damaged.pdf"); }
    static std::optional<long> sound_kb(xref_form form) { return sound_kb_[form == xref_form::stream]; }

    // The peak of an analysis that reads the file's one page.
    static std::optional<long> analysis_peak(const std::string& path)
    {
        return peak_kb_in_child([&] {
            const recording_dialogs dialogs;
            qv::pdf_reader reader;
            return reader.read_input(path) && reader.analyze() && reader.state.pages.size() == 1;
        });
    }

private:
    static std::unique_ptr<temp_dir> dir_;
    static std::optional<long> sound_kb_[2];
};
std::unique_ptr<temp_dir> RebuildCost::dir_;
std::optional<long> RebuildCost::sound_kb_[2];

TEST_P(RebuildCost, ReadsNoMoreOfThePictureThanTheSoundFile)
{
    const damage_case& c = GetParam();
    ASSERT_TRUE(sound_kb(c.form).has_value());
    write_file(damaged(), c.damage(read_file(sound(c.form))));
    const std::optional<long> damaged_kb = analysis_peak(damaged());
    ASSERT_TRUE(damaged_kb.has_value()) << "the damaged file was not read";
    EXPECT_LT(*damaged_kb - *sound_kb(c.form), allowed_kb)
        << "peak beyond the start: " << *sound_kb(c.form) / 1024 << " MB sound, " << *damaged_kb / 1024
        << " MB damaged";
}

INSTANTIATE_TEST_SUITE_P(Damaged, RebuildCost, testing::ValuesIn(damage_cases),
                         [](const auto& info) { return std::to_string(info.index); });

} // namespace
