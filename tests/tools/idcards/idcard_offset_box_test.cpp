// ID cards from pages whose box does not start at 0,0: every card shows the
// whole page, words and drawing, where a page with its box at the origin
// would stand.
#include <gtest/gtest.h>

#include "card_fixtures.h"
#include "pdf/settings.h"
#include "support/offset_copies.h"
#include "support/page_fixtures.h"
#include "support/pdf_check.h"
#include "support/recording_dialogs.h"

namespace {

class IdCardOffsetBox : public testing::Test {
protected:
    IdCardOffsetBox()
    {
        settings.columns = settings.rows = "1";
        settings.auto_rotate = false;
        settings.duplex = false;
        settings.cut_marks = false;
    }
    ~IdCardOffsetBox() override { qv::reset_settings(); }

    qvtest::temp_dir dir;
    qvtest::recording_dialogs dialogs;
    qv::idcards::idcard_settings settings;
};

TEST_F(IdCardOffsetBox, CardsOfAnOffsetPageStandLikeThoseOfItsTwinAtTheOrigin)
{
    const std::string offset = dir.file("offset.pdf");
    const std::string twin = dir.file("twin.pdf");
    qvtest::offset_box_document().write(offset);
    qvtest::offset_box_document(0, 0).write(twin);
    for (const std::string& in : {offset, twin}) {
        qv::idcards::idcard_writer writer{settings};
        ASSERT_TRUE(cardtest::impose(writer, in)) << writer.mess << ::testing::PrintToString(dialogs.messages);
    }
    EXPECT_QPDF_OK(dir.file("offset_single.pdf"));
    EXPECT_TRUE(qvtest::imposed_like_twin(dir.file("offset_single.pdf"), dir.file("twin_single.pdf"), 2));
}

} // namespace
