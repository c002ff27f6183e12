// Reference forms a reader accepts and a copy must keep sound: a page whose
// /Parent has a negative generation ("2 -1 R") gets its new parent as one
// whole value in every mode, never a number glued before the old tail.
#include <gtest/gtest.h>

#include "combine_fixtures.h"
#include "pdf/settings.h"
#include "pdf/toolkit.h"
#include "support/pdf_check.h"
#include "support/recording_dialogs.h"

namespace {

using namespace combinetest;
using qv::combine::combine_mode;

struct reference_case {
    const char* what;
    combine_mode mode;
};
void PrintTo(const reference_case& c, std::ostream* out) { *out << c.what; }

class CombineReferenceForms : public testing::TestWithParam<reference_case> {
protected:
    CombineReferenceForms() { qv::reset_settings(); }
    ~CombineReferenceForms() override { qv::reset_settings(); }
    qvtest::temp_dir dir;
    qvtest::recording_dialogs rec;
    recording_view view;
};

TEST_P(CombineReferenceForms, ANegativeGenerationParentIsReplacedWhole)
{
    // Two pages of sizes that tell them apart; the second names its parent with generation -1.
    qvtest::pdf_builder b = sized_document({{200, 300}, {210, 310}});
    b.object(5, "<</Type /Page /Parent 2 -1 R /MediaBox [0 0 210 310] /Contents 6 0 R /Resources <<>>>>");
    const std::string a = dir.file("a.pdf");
    const std::string second = dir.file("b.pdf");
    b.write(a);
    sized_document({{400, 500}}).write(second);
    qv::combine::do_action(listed({a, second}, GetParam().mode), view);

    const std::string out = dir.file("a_combined.pdf");
    EXPECT_QPDF_OK(out);
    const std::string bytes = qvtest::read_file(out);
    EXPECT_EQ(bytes.find("R-1 R"), std::string::npos);
    EXPECT_EQ(bytes.find("R -1 R"), std::string::npos);
    EXPECT_EQ(pages_of(out).size(), GetParam().mode == combine_mode::interleave ? 4u : 3u);
    EXPECT_EQ(rec.messages.size(), 1u) << testing::PrintToString(rec.messages); // the report alone
}

const reference_case reference_cases[] = {
    {"plain", combine_mode::plain},
    {"odd and even", combine_mode::odd_even},
    {"interleaved", combine_mode::interleave},
};

INSTANTIATE_TEST_SUITE_P(Table, CombineReferenceForms, testing::ValuesIn(reference_cases),
                         [](const auto& info) { return std::to_string(info.index); });

} // namespace
