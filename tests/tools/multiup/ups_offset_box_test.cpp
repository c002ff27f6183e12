// Step and repeat of pages whose box does not start at 0,0: every copy shows
// the whole page, words and drawing, where a page with its box at the origin
// would stand.
#include <gtest/gtest.h>

#include "pdf/output.h"
#include "support/offset_copies.h"
#include "support/page_fixtures.h"
#include "support/pdf_check.h"
#include "ups_fixtures.h"

namespace {

class MultiUpOffsetBox : public upstest::ups_run_test {};

TEST_F(MultiUpOffsetBox, CopiesOfAnOffsetPageStandLikeThoseOfItsTwinAtTheOrigin)
{
    settings.auto_rotate = false;
    settings.cut_marks = false;
    qvtest::offset_box_document().write(dir.file("offset.pdf"));
    qvtest::offset_box_document(0, 0).write(dir.file("twin.pdf"));
    ASSERT_FALSE(impose(dir.file("offset.pdf")).empty()) << ::testing::PrintToString(rec.messages);
    ASSERT_FALSE(impose(dir.file("twin.pdf")).empty()) << ::testing::PrintToString(rec.messages);
    const std::string out = qv::output_path(dir.file("offset.pdf"), qv::ups_suffix);
    EXPECT_QPDF_OK(out);
    EXPECT_TRUE(qvtest::imposed_like_twin(out, qv::output_path(dir.file("twin.pdf"), qv::ups_suffix), 2));
}

} // namespace
