// What a writer replaces is not written: every engine over a document whose
// pages inherit their resources and size from a node between them and the
// page root, whose first page carries a link (with a go-to action of its
// own) and a note with its pop-up, with an outline, a structure tree and an
// information dictionary. A new page root leaves the input's tree behind, a
// page turned into a form its annotations, a catalog without the outline or
// structure tree those, and a trailer without /Info that; what the output
// still names (the resources the pages inherited) stays. The engines' rule
// judges each output, in both cross-reference forms.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engines/engine_oracle.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"
#include "support/recording_dialogs.h"

namespace {

using namespace qvtest;

std::string inherited_tree_document()
{
    pdf_builder b;
    b.object(1, "<</Type /Catalog /Pages 2 0 R /Outlines 20 0 R /StructTreeRoot 30 0 R /MarkInfo <</Marked true>>>>");
    b.object(2, "<</Type /Pages /Kids [3 0 R] /Count 2>>");
    b.object(3, "<</Type /Pages /Parent 2 0 R /Kids [4 0 R 5 0 R] /Count 2 /Resources 6 0 R /MediaBox [0 0 300 400]>>");
    b.object(4, "<</Type /Page /Parent 3 0 R /Contents 7 0 R /Annots [8 0 R 9 0 R] /StructParents 0>>");
    b.object(5, "<</Type /Page /Parent 3 0 R /Contents 13 0 R>>");
    b.object(6, "<</Font <</F1 10 0 R>>>>");
    b.stream(7, "", "/P <</MCID 0>> BDC BT /F1 24 Tf 40 300 Td (Inherited) Tj ET EMC\n0.5 g 40 100 200 100 re f");
    b.object(8, "<</Type /Annot /Subtype /Link /Rect [20 20 80 40] /Border [0 0 0] /A 11 0 R /P 4 0 R>>");
    b.object(9, "<</Type /Annot /Subtype /Text /Rect [100 20 120 40] /Contents (note) /Popup 12 0 R /P 4 0 R>>");
    b.object(10, "<</Type /Font /Subtype /Type1 /BaseFont /Helvetica>>");
    b.object(11, "<</S /GoTo /D [5 0 R /Fit]>>");
    b.object(12, "<</Type /Annot /Subtype /Popup /Rect [120 20 220 80] /Parent 9 0 R>>");
    b.stream(13, "", "BT /F1 24 Tf 40 300 Td (Second) Tj ET\n0.2 g 40 100 100 200 re f");
    b.object(20, "<</Type /Outlines /First 21 0 R /Last 21 0 R /Count 1>>");
    b.object(21, "<</Title (Second) /Parent 20 0 R /Dest [5 0 R /Fit]>>");
    b.object(30, "<</Type /StructTreeRoot /K 31 0 R /ParentTree 32 0 R>>");
    b.object(31, "<</Type /StructElem /S /P /P 30 0 R /Pg 4 0 R /K 0>>");
    b.object(32, "<</Nums [0 [31 0 R]]>>");
    b.object(40, "<</Title (Replaced parts)>>");
    b.trailer_extra("/Info 40 0 R");
    return b.build();
}

TEST(ReplacedPartsRule, HoldsForEveryEngine)
{
    temp_dir dir;
    recording_dialogs dialogs;
    const std::string partner = dir.file("partner.pdf");
    pdf_builder::simple(1, 300, 400).write(partner);
    const std::string classic = written_fixture(dir, "inherited.pdf", inherited_tree_document(), "replaced-");
    const std::string packed = dir.file("inherited_packed.pdf");
    ASSERT_TRUE(qpdf_convert(classic, packed, "--object-streams=generate"));
    for (const std::string& input : {classic, packed}) {
        SCOPED_TRACE(input);
        ASSERT_EQ(qpdf_check(input).exit_code, 0);
        EXPECT_EQ(engine_rule_broken(input, partner), "");
    }
}

} // namespace
