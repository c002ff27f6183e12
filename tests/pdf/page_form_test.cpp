// The page form text: its two layouts, the form matrix, the rotation prefix
// and the filter names of a stream.
#include <gtest/gtest.h>

#include "pdf/page_form.h"

TEST(PageFormText, LayoutWithContent)
{
    // The content's size gives /Length, here 120. The bytes go in unchanged under /FlateDecode, so
    // the caller must pass data that is already compressed.
    const std::string content(120, 'x');
    const auto box = qv::read_page_box("10.5 20 602 812");
    EXPECT_EQ(qv::page_form_object(7, box, "/Resources<</Font <</F1 5 0 R>>>>", &content),
              "7 0 obj\r<</Type /XObject /Subtype /Form /FormType 1 /BBox [10.5 20 602 812] /Matrix [1 0 0 1 -10.5 "
              "-20] /Resources<</Font <</F1 5 0 R>>>>/Filter /FlateDecode /Length 120>>\rstream\r\n" +
                  content + "\rendstream\rendobj");
}

TEST(PageFormText, LayoutWithoutContent)
{
    // A null content pointer drops both /Filter and the resources passed in, and endstream
    // directly follows the stream's line end.
    EXPECT_EQ(qv::page_form_object(12, qv::read_page_box("0 0 612 792"), "/Resources<<>>", nullptr),
              "12 0 obj\r<</Type /XObject /Subtype /Form /FormType 1 /BBox [0 0 612 792] /Matrix [1 0 0 1 0 0]  "
              "/Length 0>>\rstream\r\nendstream\rendobj");
}

TEST(PageFormText, BoxAndMatrixOffsets)
{
    // Width and height are differences of the corners: 612.25 - 12.5 = 599.75 and 799 - 7 = 792.
    const auto box = qv::read_page_box("12.5 7 612.25 799");
    EXPECT_DOUBLE_EQ(box.left, 12.5);
    EXPECT_DOUBLE_EQ(box.bottom, 7);
    EXPECT_DOUBLE_EQ(box.width, 599.75);
    EXPECT_DOUBLE_EQ(box.height, 792);
    // The offset is the text with its sign turned, not a number printed anew, so 10.20 keeps its
    // last zero. A zero gets no minus sign.
    const struct {
        const char* text;
        const char* offset;
    } cases[] = {{"12.5", "-12.5"}, {"7", "-7"}, {"-5", "5"}, {"0", "0"}, {"0.00", "0.00"}, {"-0.125", "0.125"},
                 {"10.20", "-10.20"}};
    for (const auto& c : cases)
        EXPECT_EQ(qv::form_offset(c.text), c.offset) << c.text;
}

TEST(PageFormText, RotationPrefix)
{
    const auto landscape = qv::read_page_box("0 0 792 612");
    const auto portrait = qv::read_page_box("0 0 612 792");
    // A box off the origin shows that the shifts add opposite edges: half a turn moves by 622 + 10
    // = 632 and 812 + 20 = 832, which lays the turned box back on itself.
    const auto shifted = qv::read_page_box("10 20 622 812");
    const struct {
        long rotation;
        const qv::page_box* box;
        const char* prefix;
    } cases[] = {
        {90, &landscape, "1 0 0 1 0 612 cm 0 -1 1 0 0 0 cm"},
        {270, &landscape, "1 0 0 1 792 0  cm 0 1 -1 0 0 0 cm"},
        {-90, &landscape, "1 0 0 1 792 0  cm 0 1 -1 0 0 0 cm"},
        {180, &portrait, "1 0 0 1 612 792 cm -1 0 0 -1 0 0 cm"},
        {-180, &shifted, "1 0 0 1 632 832 cm -1 0 0 -1 0 0 cm"},
        {90, &shifted, "1 0 0 1 0 832 cm 0 -1 1 0 0 0 cm"},
        {0, &portrait, ""},
        {-270, &portrait, ""},
        {360, &portrait, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qv::rotation_prefix(c.rotation, *c.box), c.prefix) << c.rotation;
}

TEST(PageFormText, QuarterTurnOfAnyMultipleOf90)
{
    // Whole turns drop out, as in -450 + 720 = 270, and an angle that is no multiple of 90 counts
    // as unturned.
    const struct {
        long rotation;
        long turn;
    } cases[] = {
        {0, 0},     {90, 90},   {-90, 270},  {180, 180}, {-180, 180}, {270, 270},  {-270, 90},
        {360, 0},   {450, 90},  {-450, 270}, {-720, 0},  {810, 90},   {45, 0},     {-100, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qv::quarter_turn(c.rotation), c.turn) << c.rotation;
}

TEST(PageFormText, FilterNames)
{
    using names = std::vector<std::string>;
    EXPECT_EQ(qv::filter_names("/FlateDecode"), names{"FlateDecode"});
    // The outer parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(qv::filter_names("[/ASCII85Decode /FlateDecode]"), (names{"ASCII85Decode", "FlateDecode"}));
    EXPECT_EQ(qv::filter_names("[ /ASCIIHexDecode\r\n/LZWDecode ]"), (names{"ASCIIHexDecode", "LZWDecode"}));
    EXPECT_EQ(qv::filter_names(""), names{});
    // A reference holds no name, so the list stays empty.
    EXPECT_EQ(qv::filter_names("9 0 R"), names{});
}
