/*
 * Builds PDFs whose pages can be told apart by their fill, runs an ID-card writer over them and
 * reads the result back. grey_cards and page_at share grey_of, so page_at must be given the page
 * count the document was built with. The other helpers convert millimetres to points and pick
 * streams and table entries out of the output's bytes.
 */
#include "card_fixtures.h"

#include <cmath>

#include "pdf/number_text.h"
#include "pdf/toolkit.h"
#include "pdf/units.h"
#include "support/content_check.h"

namespace cardtest {

double grey_of(int k, int pages) { return 0.1 + 0.75 * k / pages; }

qvtest::pdf_builder grey_cards(int pages, double w, double h)
{
    qvtest::pdf_builder b;
    b.object(1, "<</Type /Catalog /Pages 2 0 R>>");
    std::string kids;
    const std::string size = qv::rounded_number_text(w) + " " + qv::rounded_number_text(h);
    for (int i = 0; i < pages; ++i) {
        const int page = 3 + 2 * i;
        kids += (i ? " " : "") + std::to_string(page) + " 0 R";
        b.object(page, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 " + size + "] /Contents " +
                           std::to_string(page + 1) + " 0 R /Resources <<>>>>");
        b.stream(page + 1, "",
                 qv::rounded_number_text(grey_of(i + 1, pages)) + " g 0 0 " + size + " re f 0 g 0 " +
                     qv::rounded_number_text(h - 20) + " 20 20 re f");
    }
    b.object(2, "<</Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + ">>");
    return b;
}

int page_at(const qvtest::page_render& r, double x, double y, int pages)
{
    const qvtest::rgb c = r.at(x, y);
    if (c.r != c.g || c.g != c.b)
        return 0;
    // Neighbouring greys lie 255 * 0.75 / pages levels apart and a match allows 0.4 of that, so no
    // colour fits two pages: with 30 pages, steps of 6.375 and a tolerance of 2.55.
    for (int k = 1; k <= pages; ++k)
        if (std::abs(c.r - 255 * grey_of(k, pages)) <= 255 * 0.75 / pages / 2.5)
            return k;
    return 0;
}

double pt(double mm) { return qv::number_value(qv::unit_to_points_text(mm, "mm")); }

bool impose(qv::idcards::idcard_writer& writer, const std::string& path, bool earlier)
{
    qv::output_run run({path});
    if (!writer.read_input(path) || !writer.analyze())
        return false;
    return earlier ? writer.write_pdf_old(run) : writer.write_pdf(run);
}

std::vector<std::string> side_contents(const std::string& bytes)
{
    // Only a dictionary of /Length alone is a side's: the font file's
    // "<</Length n /Length1 ...>>" is not.
    return qvtest::plain_streams(bytes);
}

std::vector<std::string> table_kinds(const std::string& bytes)
{
    std::vector<std::string> kinds;
    std::size_t at = bytes.find('\n', bytes.rfind("\rxref\r")) + 1;
    while (at + 20 <= bytes.size() && bytes.compare(at, 7, "trailer") != 0) {
        // An entry takes 20 bytes, and its kind stands at offset 17, after ten digits, a blank,
        // five digits and a blank.
        kinds.push_back(bytes.substr(at + 17, 1));
        at += 20;
    }
    return kinds;
}

} // namespace cardtest
