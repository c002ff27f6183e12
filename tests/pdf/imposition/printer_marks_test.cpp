// Each printer's mark byte for byte on the worked sheet (320 x 475 mm), and
// the options that switch it off.
#include <gtest/gtest.h>

#include "pdf/content.h"
#include "pdf/imposition/printer_marks.h"

namespace {

using qv::sheet_mark_settings;

// The worked sheet: 320 x 475 mm, grid at 10/10 of two rows of 54 mm with a
// 3 mm gap, on a 420 x 600 plate with offset 10 and gripper 10.
sheet_mark_settings worked_sheet()
{
    sheet_mark_settings s;
    s.osx = 320;
    s.osy = 475;
    s.plate = true;
    s.pl_x = 420;
    s.pl_y = 600;
    s.pl_o = 10;
    s.pl_g = 10;
    s.plm = 10;
    s.pbm = 10;
    s.orow = 2;
    s.ocol = 3;
    s.pw = 86;
    s.ph = 54;
    s.ogy = 3;
    // Descriptions and scale labels are centred by their measured width, so the widths of this
    // font decide several x values expected below.
    s.metrics = qv::read_font_metrics(qv::font_dict_opensans_bold, qv::font_descriptor_opensans_bold);
    // The marks start switched on, so a test can turn one off and see its text become empty.
    s.side_lay = true;
    s.sheet_outline = true;
    s.r_mark = true;
    s.top_strip = true;
    s.job_color = "0 1 1 0";
    return s;
}

TEST(SheetMarks, JobColourBlockPlacementAndOutline)
{
    auto s = worked_sheet();
    // The sheet lies centred on the plate from (420 - 320) / 2 = 50 mm to 370 mm, and the strip
    // covers its last 5 mm: 365 mm is 1034.65 points. Its height is the sheet's, 475 mm or 1346.46
    // points.
    EXPECT_EQ(qv::job_color_block(s), "q 0 1 1 0 k 1034.65 28.35 14.17 1346.46 re f Q\r");
    // The 50 mm of centring is 141.73 points; the outline below starts at 0 0, so it counts on
    // this translation having been written first.
    EXPECT_EQ(qv::plate_placement(s), "1 0 0 1 141.73 28.35 cm \r");
    EXPECT_EQ(qv::sheet_outline_mark(s), "0 0 907.09 1346.46 re s\r");

    // Without a plate the strip stands at the sheet's right edge.
    s.plate = false;
    // Now 320 - 5 = 315 mm gives 892.91, and y falls to 0 because the sheet is no longer shifted
    // on a plate.
    EXPECT_EQ(qv::job_color_block(s), "q 0 1 1 0 k 892.91 0 14.17 1346.46 re f Q\r");
    // The strip is 5 mm wide in inches too.
    s.unit = "in";
    // 10 in is 720 points, less 14.17 for the strip gives 705.83; 12 in is 864.
    s.osx = 10;
    s.osy = 12;
    EXPECT_EQ(qv::job_color_block(s), "q 0 1 1 0 k 705.83 0 14.17 864 re f Q\r");
    s.job_color = "none";
    EXPECT_EQ(qv::job_color_block(s), "");
    s.sheet_outline = false;
    EXPECT_EQ(qv::sheet_outline_mark(s), "");
    // A plate as wide as the sheet, a negative offset taken as its size.
    s = worked_sheet();
    // Equal widths leave nothing to centre, and the 0 is still written with two decimals.
    s.pl_x = 320;
    s.pl_o = -10;
    EXPECT_EQ(qv::plate_placement(s), "1 0 0 1 0.00 28.35 cm \r");
}

TEST(SheetMarks, SideLayScalesAtTheGripper)
{
    auto s = worked_sheet();
    const auto marks = qv::side_lay_marks(s);
    // In millimetres: the diagonal runs from (4, 15) to (-4, 65) and a base line crosses at 40.
    // Ticks for whole millimetres go up from the base line to 65, ticks for halves go down to 15,
    // and the scale starts at x = 4 and counts leftwards.
    EXPECT_EQ(marks.substr(0, 133), "q .5 w 11.34 42.52 m -11.34 184.25 l s 11.34 113.39 m -11.34 113.39 l s "
                                    "11.34 113.39 m 11.34 184.25 l s 9.92 113.39 m 9.92 42.52 l s ");
    // Labels are centred on their ticks: "0" is 2.86 points wide, so it starts at 11.34 - 1.43 =
    // 9.91; "0.5" is 7.14 wide, so it starts at 9.92 - 3.57 = 6.35.
    EXPECT_NE(marks.find("BT /Tpage 5 Tf 0 Tc 0 Tw 9.91 187.09 Td (0)Tj ET BT /Tpage 5 Tf 0 Tc 0 Tw 6.35 36.85 Td "
                         "(0.5)Tj ET "),
              std::string::npos);
    // The Q closes the q at the start, which keeps the .5 line width from reaching whatever is
    // drawn next.
    EXPECT_EQ(marks.substr(marks.size() - 2), "Q\r");

    // Right scale of a 320.3 sheet: ticks on whole millimetres 316 to 324,
    // the diagonal from 316.3; labels at 316, 320 and 324.
    s.osx = 320.3;
    const auto right = qv::side_lay_marks(s);
    // The diagonal follows the exact sheet width, 316.3 mm to 324.3 mm or 896.6 to 919.28 points,
    // while the ticks stay on whole millimetres. The reading where the two cross therefore shifts
    // with the 0.3.
    EXPECT_NE(right.find("896.6 42.52 m 919.28 184.25 l s "), std::string::npos);
    EXPECT_NE(right.find("895.75 113.39 m 895.75 184.25 l s "), std::string::npos); // 316
    EXPECT_NE(right.find("918.43 113.39 m 918.43 184.25 l s "), std::string::npos); // 324
    EXPECT_EQ(right.find("921.26 113.39 m"), std::string::npos);                     // no 325
    // Differing first and last positions mean at least two labels "8". With no label at all both
    // searches give npos, and the check fails as well.
    EXPECT_NE(right.find("Td (8)Tj ET"), right.rfind("Td (8)Tj ET")); // both scales reach 8

    // Millimetres in every unit: the same sheet in inches draws the same scales.
    auto inches = worked_sheet();
    // 12.5 in is 317.5 mm and 0.5 in is 12.7 mm. The other lengths stay unconverted, so a scale
    // that came to depend on one of them would break this equality.
    inches.unit = "in";
    inches.osx = 12.5;
    inches.pl_g = 0.5;
    auto mm = worked_sheet();
    mm.osx = 317.5;
    mm.pl_g = 12.7;
    EXPECT_EQ(qv::side_lay_marks(inches), qv::side_lay_marks(mm));

    // Each condition is broken alone: first the switch with a plate present, then the plate with
    // the switch back on.
    s.side_lay = false;
    EXPECT_EQ(qv::side_lay_marks(s), "");
    s.side_lay = true;
    s.plate = false;
    EXPECT_EQ(qv::side_lay_marks(s), "");
}

TEST(SheetMarks, PlateDescriptionAndColourPatches)
{
    auto s = worked_sheet();
    s.pl_o = 20;
    s.plate_desc = "ABC";
    // "ABC" measures 71.96 points at size 36, so it starts at 453.54 - 35.98 = 417.56 and is
    // centred on the 320 mm sheet.
    EXPECT_EQ(qv::plate_description(s, 1, 1), "q\r1 1 1 1 k BT /Tpage 36 Tf 0 Tc 0 Tw 417.56 -28.35 Td (ABC)Tj ET\rQ\r");
    // Four squares of 10 mm stand side by side from 140 to 180 mm, centred on 160. A letter
    // without ink follows its square, since drawn earlier it would be painted over. M starts 1 mm
    // left of its square and Y 1 mm right of it.
    EXPECT_EQ(qv::color_patches(s), "q\r"
                                    "1 0 0 0 k 396.85 -22.68 28.35 28.35 re f\r"
                                    "0 0 0 0 k BT /Tpage 36 Tf 396.85 -22.68 Td (C)Tj ET\r"
                                    "0 1 0 0 k 425.2 -22.68 28.35 28.35 re f\r"
                                    "0 0 0 0 k BT /Tpage 36 Tf 422.36 -22.68 Td (M)Tj ET\r"
                                    "0 0 1 0 k 453.54 -22.68 28.35 28.35 re f\r"
                                    "0 0 0 0 k BT /Tpage 36 Tf 456.38 -22.68 Td (Y)Tj ET\r"
                                    "0 0 0 1 k 481.89 -22.68 28.35 28.35 re f\r"
                                    "0 0 0 0 k BT /Tpage 36 Tf 481.89 -22.68 Td (K)Tj ET\r"
                                    "Q\r");
    // In inches the offsets are typed millimetres rounded to hundredths of an
    // inch: the cyan patch 0.79 in left of the centre line.
    s.unit = "in";
    s.osx = 12.6;
    // Half of 12.6 in less 0.79 in is 5.51 in, or 396.72 points. An unrounded 20 mm would give
    // about 396.91.
    EXPECT_NE(qv::color_patches(s).find("1 0 0 0 k 396.72 -22.68"), std::string::npos);

    s.plate = false;
    EXPECT_EQ(qv::plate_description(s, 1, 1), "");
    EXPECT_EQ(qv::color_patches(s), "");
    s.plate = true;
    // With the plate back, the empty text alone must suppress the description, leaving no empty
    // text block behind.
    s.plate_desc = "";
    EXPECT_EQ(qv::plate_description(s, 1, 1), "");
}

TEST(SheetMarks, RegisterTargetsAndTopStripAroundTheGrid)
{
    auto s = worked_sheet();
    // The grid is 2 * 54 + 3 = 111 mm high and starts at 10, so its middle is at 65.5 mm, or
    // 185.67 points. The targets stand 7 mm in from either sheet edge: 19.84 and 887.24.
    EXPECT_EQ(qv::side_register_marks(s), qv::register_mark(887.24, 185.67, 90) + qv::register_mark(19.84, 185.67, 90));
    // The strip is centred on the sheet, 3 mm above the grid top at 121 mm: 124 mm is 351.49
    // points. Its width is the sheet less both 10 mm margins, 300 mm or 850.39.
    EXPECT_EQ(qv::top_color_strip(s), qv::color_bar(453.54, 351.49, 0, 850.39) + "\r");
    // A width passed by the caller replaces the computed one and is already in points.
    EXPECT_EQ(qv::top_color_strip(s, 850), qv::color_bar(453.54, 351.49, 0, 850) + "\r");
    s.r_mark = false;
    s.top_strip = false;
    EXPECT_EQ(qv::side_register_marks(s), "");
    EXPECT_EQ(qv::top_color_strip(s), "");
}

// One card cell of 86 x 54, bleed 0, cut marks 5 long at offset 2, one fold across.
sheet_mark_settings one_cell()
{
    sheet_mark_settings s;
    s.pw = 86;
    s.ph = 54;
    s.twd = 86;
    s.tht = 54;
    s.bll = 5;
    s.blo = 2;
    s.orow = 1;
    s.ocol = 1;
    s.fold_h = 1;
    return s;
}

TEST(SheetMarks, GridCellMarksWithAFold)
{
    // Marks start 2 mm outside the cell and end at 7 mm: 5.67 and 19.84 points. The fold adds a
    // mark at half the width, 43 mm or 121.89, below and above. The text ends in a Q without
    // opening a q, so the caller has to write the q in front of it.
    EXPECT_EQ(qv::grid_slot_marks(one_cell(), 1, 1), "0 0 0 1 K\r"
                                                     "0 -5.67 m 0 -19.84 l s\r"
                                                     "243.78 -5.67 m 243.78 -19.84 l s\r"
                                                     "121.89 -5.67 m 121.89 -19.84 l s\r"
                                                     "0 158.74 m 0 172.91 l s\r"
                                                     "243.78 158.74 m 243.78 172.91 l s\r"
                                                     "121.89 158.74 m 121.89 172.91 l s\r"
                                                     "-5.67 0 m -19.84 0 l s\r"
                                                     "-5.67 153.07 m -19.84 153.07 l s\r"
                                                     "249.45 0 m 263.62 0 l s\r"
                                                     "249.45 153.07 m 263.62 153.07 l s\r"
                                                     " Q\r");
}

struct grid_marks_case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing; it changes the
    // common 3 x 3 setup made in the test body.
    void (*change)(sheet_mark_settings&);
    long row, column;
    int lines; // mark lines, the colour line not counted
    bool colour_line;
};
void PrintTo(const grid_marks_case& c, std::ostream* os) { *os << c.what; }

class SheetMarksGrid : public testing::TestWithParam<grid_marks_case> {};

TEST_P(SheetMarksGrid, MarksOnlyWhereTheOptionsAndTheGridSay)
{
    auto s = one_cell();
    // The fold is removed first, so that the counted lines are cut marks unless a case asks for
    // folds.
    s.fold_h = 0;
    s.orow = 3;
    s.ocol = 3;
    GetParam().change(s);
    const auto text = qv::grid_slot_marks(s, GetParam().row, GetParam().column);
    // Counts line endings rather than comparing text, so the cases stay independent of
    // coordinates. Stepping at on by one after a hit keeps the search from finding the same ending
    // again.
    int lines = 0;
    for (std::size_t at = 0; (at = text.find(" l s\r", at)) != std::string::npos; ++at)
        ++lines;
    EXPECT_EQ(lines, GetParam().lines);
    // The closing Q is expected even when nothing is drawn, as the q before this text still has to
    // be matched.
    EXPECT_EQ(text.rfind(" Q\r"), text.size() - 3);
    EXPECT_EQ(text.find(" K\r") != std::string::npos, GetParam().colour_line);
    EXPECT_EQ(text.find("None"), std::string::npos);
}

// An outer side carries two marks, so a corner has 4, an edge 2 and the middle 0; inner gives 4 *
// 2 = 8. Two folds each way add 2 * 4 = 8 more, the 2.9 counting as 2. A huge count is held to
// 999, all on the one outer side of row 1, column 2.
INSTANTIATE_TEST_SUITE_P(
    SheetMarks, SheetMarksGrid,
    testing::Values(grid_marks_case{"middle of a 3 x 3 grid", [](sheet_mark_settings&) {}, 2, 2, 0, true},
                    grid_marks_case{"corner of a 3 x 3 grid", [](sheet_mark_settings&) {}, 3, 1, 4, true},
                    grid_marks_case{"edge of a 3 x 3 grid", [](sheet_mark_settings&) {}, 1, 2, 2, true},
                    grid_marks_case{"inner marks every cell", [](sheet_mark_settings& s) { s.inner = true; }, 2, 2,
                                    8, true},
                    grid_marks_case{"two folds each way with inner",
                                    [](sheet_mark_settings& s) {
                                        s.inner = true;
                                        s.fold_h = 2;
                                        s.fold_v = 2.9;
                                    },
                                    2, 2, 16, true},
                    grid_marks_case{"negative folds", [](sheet_mark_settings& s) { s.fold_h = s.fold_v = -3; }, 1,
                                    1, 4, true},
                    grid_marks_case{"a huge fold count stays bounded",
                                    [](sheet_mark_settings& s) { s.fold_h = 1e300; }, 1, 2, 2 + 999, true},
                    grid_marks_case{"cut marks off", [](sheet_mark_settings& s) { s.cut_marks = false; }, 1, 1, 0,
                                    false},
                    grid_marks_case{"colour None", [](sheet_mark_settings& s) { s.cut_mark_color = "None"; }, 1, 1,
                                    0, false}));

TEST(SheetMarks, CutMarksRoundOneCard)
{
    sheet_mark_settings s;
    s.bl = 1;
    s.bll = -1; // taken as positive
    s.blo = 1;
    const auto text = qv::print_cut_marks(s, 200, 100);
    // The card is given in points, the marks in millimetres. 1 mm is rounded to 2.83 before the
    // sums, so offset plus length ends at 5.66, where the grid marks write 5.67 for 2 mm.
    EXPECT_EQ(text.substr(0, 34), "2.83 -2.83 m 2.83 -5.66 l S -2.83 ");
    // On the right the start is 200 + 2.83 = 202.83, and the mark runs outward by another 2.83.
    EXPECT_NE(text.find(" l S 202.83 2.83 m 205.66 2.83 l S "), std::string::npos); // segment 4
    EXPECT_EQ(text.substr(text.size() - 34), "197.17 102.83 m 197.17 105.66 l S "); // segment 8
    // A negative offset starts the marks inside the card.
    s.blo = -1;
    // The start moves from 2.83 below the card to 2.83 above its lower edge, and the unchanged
    // length brings the end to 0.
    EXPECT_EQ(qv::print_cut_marks(s, 200, 100).substr(0, 30), "2.83 2.83 m 2.83 0 l S 2.83 2.");
    s.cut_marks = false;
    EXPECT_EQ(qv::print_cut_marks(s, 200, 100), "");
}

TEST(SheetMarks, SheetCentreLinesAcrossTheWholeSheet)
{
    sheet_mark_settings s;
    s.osx = 320;
    s.osy = 475;
    s.orow = 3;
    s.ocol = 2;
    s.sheet_centre = true;
    // Lines divide the sheet evenly, whatever the cell size: 3 rows put them at 1346.46 / 3 =
    // 448.82 and twice that, 2 columns at 907.09 / 2.
    EXPECT_EQ(qv::sheet_centre_marks(s), "q 0 0 0 1 K\r"
                                         "0 448.82 m 907.09 448.82 l s \r"
                                         "0 897.64 m 907.09 897.64 l s \r"
                                         "453.54 0 m 453.54 1346.46 l s \r"
                                         " Q\r");
    s.orow = s.ocol = 1;
    // One row and one column have nothing to divide, yet the colour and the q/Q pair remain;
    // "None" below removes those too.
    EXPECT_EQ(qv::sheet_centre_marks(s), "q 0 0 0 1 K\r Q\r");
    s.cut_mark_color = "None";
    EXPECT_EQ(qv::sheet_centre_marks(s), "");
    // The colour is restored first, so that the empty result can come from the switch alone.
    s.cut_mark_color = "0 0 0 1";
    s.sheet_centre = false;
    EXPECT_EQ(qv::sheet_centre_marks(s), "");
}

TEST(SheetMarks, OpaDiscsSetInFromTheCorners)
{
    sheet_mark_settings s; // margins 3, 13.5 and 2
    const auto portrait = qv::draw_opa(s, 320, 475);
    // The centre is 3 + 2 = 5 mm across and 13.5 + 2 = 15.5 mm up, or 14.17 and 43.94 points. The
    // disc without ink is 4 + 2 * 2 = 8 mm, twice the black one, and comes first because later
    // painting covers earlier.
    const std::string first_disc = "0 0 0 0 k\rq 1 0 0 1 14.17 43.94 cm  " + qv::circle_path(0, 0, 22.68) + " f Q\r";
    EXPECT_EQ(portrait.substr(0, first_disc.size()), first_disc);
    EXPECT_NE(portrait.find("0 0 0 1 k\rq 1 0 0 1 14.17 43.94 cm  " + qv::circle_path(0, 0, 11.34) + " f Q\r"),
              std::string::npos);
    // The remaining corners mirror the first: 907.09 - 14.17 = 892.92 and 1346.46 - 43.94 =
    // 1302.52.
    for (const char* centre : {"892.92 43.94", "14.17 1302.52", "892.92 1302.52"})
        EXPECT_NE(portrait.find(std::string("1 0 0 1 ") + centre + " cm"), std::string::npos) << centre;

    // Landscape: the top margin is measured from the short edges.
    const auto landscape = qv::draw_opa(s, 475, 320);
    for (const char* centre : {"43.94 14.17", "1302.52 14.17", "43.94 892.92", "1302.52 892.92"})
        EXPECT_NE(landscape.find(std::string("1 0 0 1 ") + centre + " cm"), std::string::npos) << centre;

    s.w_margin = 0;
    // Without a white margin the disc without ink is left out, and the text opens with the black
    // one.
    EXPECT_EQ(qv::draw_opa(s, 320, 475).substr(0, 10), "0 0 0 1 k\r");
    s.w_margin = -2; // taken as positive
    EXPECT_EQ(qv::draw_opa(s, 320, 475), portrait);
}

} // namespace
