// Every writer copies a picture's data from the input to its output without
// reading them, so its peak memory does not grow with the pictures, whatever
// the form of the file's cross-reference data: a pass that searched the data
// (for the number of an object the copy leaves out, say) would show the
// pictures' size on one form and not on the other. Memory only: not timed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "engines/engines.h"
#include "support/child_peak.h"
#include "support/pdf_builder.h"
#include "support/picture_document.h"
#include "support/recording_dialogs.h"

namespace {

using namespace qvtest;

// Two 200 x 300 pages of 16 MB pictures (small pages, which every imposition holds in pairs).
constexpr int picture_pages = 2;
constexpr long picture_side = 2310;
// What the same pass may take more on one form than on the other.
constexpr long allowed_kb = 8 * 1024;

class PictureMemory : public testing::TestWithParam<engine_param> {
protected:
    // The picture file in each form and a partner, written once for the suite.
    static void SetUpTestSuite()
    {
        dir_ = std::make_unique<temp_dir>();
        pdf_builder::simple(1, 150, 150).write(dir_->file("partner.pdf"));
        for (const xref_form form : {xref_form::table, xref_form::stream})
            ASSERT_TRUE(write_picture_document(input(form), picture_pages, picture_side, form, 200, 300));
    }
    static void TearDownTestSuite() { dir_.reset(); }

    // The picture file in the given form.
    static std::string input(xref_form form)
    {
        return dir_->file(form == xref_form::table ? "pictures.pdf" : "pictures_xref.pdf");
    }
    static std::string partner() { return dir_->file("partner.pdf"); }

private:
    static std::unique_ptr<temp_dir> dir_;
};
std::unique_ptr<temp_dir> PictureMemory::dir_;

TEST_P(PictureMemory, PeakIsTheSameForEveryCrossReferenceForm)
{
    const writing_engine& engine = *GetParam().engine;
    if (engine.writes_for && !engine.writes_for(picture_pages))
        GTEST_SKIP() << "writes nothing for " << picture_pages << " pages";
    std::optional<long> peaks[2];
    for (const xref_form form : {xref_form::table, xref_form::stream}) {
        // The conversion writes files with cross-reference streams only:
        // on a table its refusal, after reading the file, is measured.
        const bool writes = form == xref_form::stream || engine.for_classic_tables;
        peaks[form == xref_form::stream] = peak_kb_in_child([&] {
            const recording_dialogs dialogs;
            return engine.run(input(form), partner()).empty() != writes;
        });
        ASSERT_TRUE(peaks[form == xref_form::stream].has_value()) << xref_form_name(form);
    }
    EXPECT_LT(std::labs(*peaks[1] - *peaks[0]), allowed_kb)
        << "peak beyond the start: " << *peaks[0] / 1024 << " MB with a classic table, " << *peaks[1] / 1024
        << " MB with a cross-reference stream";
}

INSTANTIATE_TEST_SUITE_P(EveryEngine, PictureMemory, testing::ValuesIn(every_engine()),
                         [](const auto& info) { return std::to_string(info.index); });

} // namespace
