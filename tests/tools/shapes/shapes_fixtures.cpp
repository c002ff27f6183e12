/*
 * Builds the PDF inputs and shape fields that the shapes tests share, and drives the writer over
 * one input. The documents use fixed object numbers and plain coordinates, so that a test can name
 * an object or a point on a page. A test puts the shared settings back first, writes a document to
 * disk, then hands its path and a set of fields to write_shapes, which returns the output's path
 * and bytes.
 */
#include "shapes_fixtures.h"

#include "pdf/settings.h"

namespace shapestest {

void reset_settings()
{
    qv::reset_settings();
    qv::settings().supported_filters = qv::start_filters;
}

qvtest::pdf_builder twenty_objects()
{
    qvtest::pdf_builder b;
    b.object(1, "<</Type /Catalog /Pages 2 0 R /Outlines 15 0 R /StructTreeRoot 17 0 R /PageLabels 18 0 R>>");
    b.object(2, "<</Type /Pages /Kids [3 0 R 7 0 R 11 0 R] /Count 3>>");
    for (int page : {3, 7, 11}) {
        b.object(page, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 400 600] /Contents " + std::to_string(page + 1) +
                           " 0 R>>");
        // The width grows with the page's object number (30, 70 and 110 points), so no two streams
        // are alike.
        b.stream(page + 1, "", "0 g 100 100 " + std::to_string(page * 10) + " 200 re f");
    }
    b.object(15, "<</Type /Outlines /First 16 0 R /Last 16 0 R /Count 1>>");
    b.object(16, "<</Title (Two) /Parent 15 0 R /Dest [7 0 R /Fit]>>");
    b.object(17, "<</Type /StructTreeRoot>>");
    b.object(18, "<</Nums [0 <</S /D>>]>>");
    b.object(20, "(filler)");
    return b;
}

qvtest::pdf_builder band_pages()
{
    const std::string drawing = "0.5 g 0 120 200 60 re f 0 g 0 0 20 20 re f";
    qvtest::pdf_builder b;
    b.object(1, "<</Type /Catalog /Pages 2 0 R /Outlines 9 0 R>>");
    b.object(2, "<</Type /Pages /Kids [3 0 R 5 0 R 7 0 R] /Count 3>>");
    b.object(3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] /Contents 4 0 R>>");
    b.stream(4, "", drawing);
    b.object(5, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] /Rotate 90 /Contents 6 0 R>>");
    b.stream(6, "", drawing);
    b.object(7, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 240 360] /CropBox [20 30 220 330] /Contents 8 0 R>>");
    // The shift by the CropBox's corner, 20 30, puts the drawing at the same place in the 200 x
    // 300 area seen.
    b.stream(8, "", "1 0 0 1 20 30 cm " + drawing);
    b.object(9, "<</Type /Outlines /First 10 0 R /Last 10 0 R /Count 1>>");
    b.object(10, "<</Title (Turned) /Parent 9 0 R /Dest [5 0 R /Fit]>>");
    return b;
}

qv::shapes::shape_settings box_at_200_300()
{
    qv::shapes::shape_settings f;
    f.lbc = qv::shapes::box_kind;
    f.p_x1 = "70.5556";
    f.p_y1 = "105.8333";
    f.p_x2 = "35.2778";
    f.p_y2 = "17.6389";
    f.stroke_col = "None";
    f.stroke_opacity = "0";
    f.p_t = "0";
    f.fill_col = "0 0 0 1";
    f.fill_opacity = "100";
    return f;
}

qv::shapes::shape_settings red_box()
{
    qv::shapes::shape_settings f;
    f.lbc = qv::shapes::box_kind;
    f.p_x2 = "14.11";
    f.p_y2 = "14.11";
    f.stroke_col = "None";
    f.fill_col = "0 1 1 0";
    f.fill_opacity = "100";
    return f;
}

written write_shapes(const std::string& input, const qv::shapes::shape_settings& fields)
{
    qv::shapes::shapes_writer w;
    w.fields = fields;
    qv::output_run run({input});
    written out;
    // The first step that fails ends the chain, so nothing is written from an input that was not
    // read or analyzed.
    out.ok = w.prepare() && w.read_input(input) && w.analyze_shapes() && w.write_pdf(run);
    out.path = qv::output_path(input, qv::shapes_suffix);
    if (out.ok)
        out.bytes = qvtest::read_file(out.path);
    return out;
}

} // namespace shapestest
