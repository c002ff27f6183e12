/*
 * Builds three PDF test documents as numbered objects in a pdf_builder and returns the builder, so
 * a caller can still replace an object or add trailer entries before the bytes are made.
 * References between objects are numbers typed into the bodies, so a renumbered object has to be
 * changed wherever it is named. The drawings come from one routine that scales with the page box.
 * Filtered data is encoded first and /Length counts the encoded bytes.
 */
#include "support/page_fixtures.h"

#include "pdf/filters.h"
#include "pdf/number_text.h"
#include "support/encoders.h"

namespace qvtest {
namespace {

std::string num(double v) { return qv::plain_number_text(v); }

// Writes two digits per byte, high half first, then the > that ends ASCIIHexDecode data: "q "
// becomes 7120>.
std::string hex(const std::string& data)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // Taken as unsigned, a byte of 0x80 or more cannot turn into a negative index.
    for (unsigned char c : data) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out + ">";
}

} // namespace

// Places three rectangles by fractions of the box. For 0 0 300 400 they are (x y width height) 15
// 20 135 80 at the lower left, 210 200 60 160 on the right and 30 340 30 40 at the upper left. No
// newline follows the last operator, so text appended to the result must begin with one.
std::string page_marks(double x1, double y1, double x2, double y2)
{
    const double w = x2 - x1;
    const double h = y2 - y1;
    return "0 g " + num(x1 + 0.05 * w) + " " + num(y1 + 0.05 * h) + " " + num(0.45 * w) + " " + num(0.2 * h) +
           " re f\n0.4 g " + num(x2 - 0.3 * w) + " " + num(y2 - 0.5 * h) + " " + num(0.2 * w) + " " + num(0.4 * h) +
           " re f\n0 g " + num(x1 + 0.1 * w) + " " + num(y2 - 0.15 * h) + " " + num(0.1 * w) + " " + num(0.1 * h) +
           " re f";
}

pdf_builder page_kinds_document()
{
    pdf_builder b;
    b.object(1, "<</Type /Catalog /Pages 2 0 R>>");
    // /Count is the number of leaf pages, not of kids: node 7 stands for its one page, 8.
    b.object(2, "<</Type /Pages /Kids [3 0 R 4 0 R 5 0 R 6 0 R 7 0 R 9 0 R 10 0 R] /Count 7 "
                "/MediaBox [0 0 300 400]>>");
    b.object(3, "<</Type /Page /Parent 2 0 R /Contents 20 0 R /Resources <<>>>>");
    b.stream(20, "/Filter /FlateDecode", qv::flate_encode(page_marks(0, 0, 300, 400)));

    b.object(4, "<</Type /Page /Parent 2 0 R /Rotate 90 /CropBox [20 30 280 380] /Contents [21 0 R 22 0 R]>>");
    // The q opened here is closed by the Q at the end of 22, so the drawing is balanced only when
    // both streams are read in order as one.
    b.stream(21, "/Filter /ASCIIHexDecode", hex("q 1 0 0 1 0 0 cm"));
    b.stream(22, "", page_marks(20, 30, 280, 380) + "\nQ");

    b.object(5, "<</Type /Page /Parent 2 0 R /Rotate 180 /MediaBox [10 20 250 370] /Contents 23 0 R>>");
    // /Filter lists the filters in decoding order, so the data is encoded the other way round:
    // Flate first, ASCII85 last.
    b.stream(23, "/Filter [/ASCII85Decode /FlateDecode]",
             ascii85_encode(qv::flate_encode(page_marks(10, 20, 250, 370))) + "~>");

    b.object(6, "<</Type /Page /Parent 2 0 R /Rotate 270 /Contents 24 0 R>>");
    b.stream(24, "/Filter /LZWDecode", lzw_encode(page_marks(0, 0, 300, 400)).bytes);

    b.object(7, "<</Type /Pages /Parent 2 0 R /Kids [8 0 R] /Count 1 /Rotate 90>>");
    b.object(8, "<</Type /Page /Parent 7 0 R /Contents 25 0 R>>");
    const std::string packed = qv::flate_encode(page_marks(0, 0, 300, 400));
    // Goes through object() because stream() would add a direct /Length. Object 27 must give the
    // size of these same packed bytes, without the newline before endstream.
    b.object(25, "<</Filter 26 0 R /Length 27 0 R>>\nstream\n" + packed + "\nendstream");
    b.object(26, "[/FlateDecode]");
    b.object(27, std::to_string(packed.size()));

    b.object(9, "<</Type /Page /Parent 2 0 R /Rotate -90 /MediaBox [0 0 400 300] /Contents 28 0 R>>");
    // The hex digits also cover the ~> of the ASCII85 layer, so each text decoder meets its own
    // end mark.
    b.stream(28, "/Filter [/ASCIIHexDecode /ASCII85Decode /FlateDecode]",
             hex(ascii85_encode(qv::flate_encode(page_marks(0, 0, 400, 300))) + "~>"));

    b.object(10, "<</Type /Page /Parent 2 0 R>>");
    return b;
}

pdf_builder offset_box_document(double x1, double y1)
{
    const double x2 = x1 + 612;
    const double y2 = y1 + 792;
    pdf_builder b;
    b.object(1, "<</Type /Catalog /Pages 2 0 R>>");
    b.object(2, "<</Type /Pages /Kids [3 0 R 5 0 R] /Count 2 /MediaBox [" + num(x1) + " " + num(y1) + " " + num(x2) +
                    " " + num(y2) + "]>>");
    const std::string resources = "/Resources <</Font <</F1 8 0 R>>>>";
    // The word starts 50, 300 from the box corner, and the link rectangle of object 7 is measured
    // from the same corner; move one and the other has to follow.
    const std::string drawing = page_marks(x1, y1, x2, y2) + "\nBT /F1 24 Tf " + num(x1 + 50) + " " + num(y1 + 300) +
                                " Td (Offset) Tj ET";
    b.object(3, "<</Type /Page /Parent 2 0 R /Contents 4 0 R " + resources + " /Annots [7 0 R]>>");
    b.stream(4, "", drawing);
    b.object(5, "<</Type /Page /Parent 2 0 R /Contents 6 0 R " + resources + ">>");
    b.stream(6, "", drawing);
    b.object(7, "<</Type /Annot /Subtype /Link /Rect [" + num(x1 + 40) + " " + num(y1 + 290) + " " + num(x1 + 160) +
                    " " + num(y1 + 330) + "] /Border [0 0 0] /A <</S /URI /URI (https://example.com/)>>>>");
    b.object(8, "<</Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding>>");
    return b;
}

pdf_builder annotated_document()
{
    pdf_builder b;
    b.object(1, "<</Type /Catalog /Pages 2 0 R /AcroForm <</Fields [20 0 R 21 0 R]>>>>");
    b.object(2, "<</Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 /MediaBox [0 0 300 400]>>");
    b.object(3, "<</Type /Page /Parent 2 0 R /Contents 6 0 R /Annots [10 0 R 11 0 R 20 0 R]>>");
    b.object(4, "<</Type /Page /Parent 2 0 R /Contents 7 0 R /Annots 9 0 R>>");
    b.object(5, "<</Type /Page /Parent 2 0 R /Contents 8 0 R>>");
    for (int n = 6; n <= 8; ++n)
        b.stream(n, "", page_marks(0, 0, 300, 400));
    b.object(9, "[12 0 R 13 0 R 14 0 R 21 0 R]");
    const auto link = [](int x) {
        return "<</Type /Annot /Subtype /Link /Rect [" + std::to_string(x) + " 350 " + std::to_string(x + 40) +
               " 370] /Border [0 0 0] /A <</S /URI /URI (https://example.com/)>>>>";
    };
    b.object(10, link(10));
    b.object(11, link(60));
    // Same rectangles as 10 and 11, but objects of their own, so the pages share no link.
    b.object(12, link(10));
    b.object(13, link(60));
    b.object(14, link(110));
    // Field and widget are one dictionary, named both in the catalog's /Fields and in a page's
    // /Annots. The page number given must be that of the page listing it, since it goes into /P.
    const auto field = [](const char* name, const double box[4], int page, int appearance) {
        return std::string("<</Type /Annot /Subtype /Widget /FT /Tx /T (") + name + ") /V (Filled) /F 4 /Rect [" +
               num(box[0]) + " " + num(box[1]) + " " + num(box[2]) + " " + num(box[3]) + "] /P " +
               std::to_string(page) + " 0 R /AP <</N " + std::to_string(appearance) + " 0 R>>>>";
    };
    b.object(20, field("first", annotated_field_boxes[0], 3, 22));
    b.object(21, field("second", annotated_field_boxes[1], 4, 22));
    // One appearance serves both fields: its 100 by 40 /BBox matches each box (260 - 160 by 80 -
    // 40, and 170 - 70 by 190 - 150), so it is not stretched.
    b.stream(22, "/Type /XObject /Subtype /Form /BBox [0 0 100 40]", "0.2 g 0 0 100 40 re f");
    return b;
}

} // namespace qvtest
