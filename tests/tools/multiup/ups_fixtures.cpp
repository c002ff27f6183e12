/*
 * Builds small PDFs, runs the step-and-repeat tool on them and takes the written result apart.
 * Page content from head_square goes through document into a file in the test's folder; impose
 * then runs the tool on that file and hands back the output's bytes, which sheet_contents splits
 * into one content stream per sheet. The settings behind qv::settings() outlive a single test, so
 * the fixture resets them on both sides of it.
 */
#include "ups_fixtures.h"

#include <algorithm>

#include <filesystem>

#include "pdf/number_text.h"
#include "pdf/output.h"
#include "pdf/settings.h"
#include "pdf/toolkit.h"
#include "support/content_check.h"

namespace upstest {

using qv::plain_number_text;

std::string head_square(double w, double h)
{
    // For 80 x 55 mm, 226.77 x 155.91 points, the square's side is 38.98. head_at works out the
    // same quarter, so the two must change together.
    const double s = std::min(w, h) / 4;
    return "0.85 g 0 0 " + plain_number_text(w) + " " + plain_number_text(h) + " re f 0 g 0 " +
           plain_number_text(h - s) + " " + plain_number_text(s) + " " + plain_number_text(s) + " re f";
}

std::string banded(double w, double h, double shade)
{
    const double band = h / 8;
    return plain_number_text(shade) + " g 0 0 " + plain_number_text(w) + " " + plain_number_text(h) +
           " re f 0 g 0 " + plain_number_text(h - band) + " " + plain_number_text(w) + " " +
           plain_number_text(band) + " re f";
}

qvtest::pdf_builder document(const std::vector<std::string>& contents, double w, double h, int first_page,
                             int filler)
{
    qvtest::pdf_builder b;
    b.object(1, "<</Type /Catalog /Pages 2 0 R>>");
    std::string kids;
    int n = first_page;
    for (const std::string& content : contents) {
        kids += std::to_string(n) + " 0 R ";
        b.object(n, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 " + plain_number_text(w) + " " +
                        plain_number_text(h) + "] /Contents " + std::to_string(n + 1) + " 0 R>>");
        b.stream(n + 1, "", content);
        n += 2;
    }
    // Written after the loop because the kids are known only then.
    b.object(2, "<</Type /Pages /Kids [" + kids + "] /Count " + std::to_string(contents.size()) + ">>");
    // A filler below n would redefine an object already written. With three pages from object 5, n
    // ends at 11, so a filler of 34 is added.
    if (filler >= n)
        b.object(filler, "null");
    return b;
}

qv::multiup::ups_settings start_settings() { return qv::multiup::default_ups_settings(); }

ups_run_test::ups_run_test()
{
    qv::reset_settings();
    qv::settings().supported_filters = qv::start_filters;
}

ups_run_test::~ups_run_test() { qv::reset_settings(); }

std::string ups_run_test::input(const std::string& name, int pages, double w, double h)
{
    document(std::vector<std::string>(static_cast<std::size_t>(pages), head_square(w, h)), w, h).write(dir.file(name));
    return dir.file(name);
}

void ups_run_test::run(const std::vector<std::string>& files)
{
    // The fixed date keeps texts that contain it the same on every day.
    qv::multiup::do_action(settings, files, view, [] { return std::string("05-03-2026"); });
}

std::string ups_run_test::impose(const std::string& path, const char* suffix)
{
    run({path});
    const std::string out = qv::output_path(path, suffix ? suffix : qv::ups_suffix);
    // An empty string means no file stands at the path; a file left there by an earlier run is
    // read as well.
    return std::filesystem::exists(out) ? qvtest::read_file(out) : std::string();
}

::testing::AssertionResult head_at(const qvtest::gray_image& image, int dpi, double x, double y, double w, double h,
                                   const std::string& corner)
{
    const double s = std::min(w, h) / 4;
    const bool top = corner[0] == 't';
    const bool left = corner[1] == 'l';
    // Samples the middle of the square, s / 2 in from both edges, which leaves the most room for
    // rendering blur. The box is the copy's footprint on the sheet, so a turned copy is passed
    // with width and height swapped.
    const int dark = qvtest::gray_at(image, left ? x + s / 2 : x + w - s / 2, top ? y + h - s / 2 : y + s / 2, dpi);
    const int light = qvtest::gray_at(image, left ? x + w - s / 2 : x + s / 2, top ? y + s / 2 : y + h - s / 2, dpi);
    if (dark < 60 && light > 180)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "head corner " << corner << " of the copy at " << x << ", " << y
                                         << ": grey " << dark << " there and " << light << " opposite";
}

std::string stream_data(const std::string& bytes, long n)
{
    const std::string text = qvtest::written_object(bytes, n);
    const std::size_t start = text.find("stream\r\n");
    if (start == std::string::npos)
        return {};
    const long length = qv::integer_value(qv::dict_value(text, "Length"));
    // The 8 skips "stream\r\n" itself; /Length has to be a direct number.
    return text.substr(start + 8, static_cast<std::size_t>(length));
}

std::vector<std::string> sheet_contents(const std::string& bytes)
{
    // Needs a written file: with empty bytes the search finds nothing and substr throws.
    const std::string trailer = bytes.substr(bytes.find("<<", bytes.rfind("trailer")));
    const long catalog = qv::integer_value(qv::dict_value(trailer, "Root"));
    const long root = qv::integer_value(qv::dict_value(qvtest::written_object(bytes, catalog), "Pages"));
    std::vector<std::string> contents;
    const std::string kids = qv::dict_value(qvtest::written_object(bytes, root), "Kids");
    const auto parts = qv::fields(kids.substr(kids.find('[') + 1));
    // A reference such as "41 0 R" is three fields, of which the first is the object number.
    for (std::size_t i = 0; i < parts.size(); i += 3) {
        const long page = qv::integer_value(parts[i]);
        const std::string refs = qv::dict_value(qvtest::written_object(bytes, page), "Contents");
        contents.push_back(stream_data(bytes, qv::integer_value(refs.substr(refs.find('[') + 1))));
    }
    return contents;
}

long count_of(const std::string& text, const std::string& part)
{
    long n = 0;
    // Counts without overlap, and `part` must not be empty or the search would never advance.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

} // namespace upstest
