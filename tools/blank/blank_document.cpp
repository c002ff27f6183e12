/*
 * Checks the typed page size and count, asks for a file name and writes a PDF whose pages are all
 * the same and empty. The checks come before the save dialog, so a refused value never leads to a
 * file. The objects are written in the order of their numbers and the cross-reference table comes
 * last.
 */
#include "tools/blank/blank_document.h"

#include <limits>

#include "pdf/dialogs.h"
#include "pdf/number_text.h"
#include "pdf/text_utils.h"
#include "pdf/toolkit.h"
#include "pdf/typed_values.h"
#include "pdf/units.h"
#include "tools/blank/blank_plan.h"

namespace qv {
namespace {

constexpr char cr = '\r';
constexpr long largest_offset = std::numeric_limits<int>::max();

// Object numbers and offsets are 32-bit numbers: the file must stay below 2 GiB.
bool fits_in_one_file(long pages, const std::string& box)
{
    // Dividing the room by the bytes per page avoids the product of pages and bytes, which could
    // overflow for a huge count. With 12 characters of box text a page takes 132 bytes, so
    // 2147482647 / 132 allows 16268807 pages.
    const long per_page = 120 + static_cast<long>(box.size());
    return pages <= (largest_offset - 1000) / per_page;
}

} // namespace

bool write_blank_document(pdf_writer& writer, const std::string& path, double width_mm, double height_mm, long pages,
                          output_run& run)
{
    pdf_output_state& out = writer.output;
    if (!out.open_output_at(path, run, "%PDF-1.5"))
        return false;
    out.put_object(1, std::string("1 0 obj") + cr + "<</Type /Catalog /Pages 2 0 R>>" + cr + "endobj");

    std::string kids;
    // Object numbers 1 and 2 are taken, so the pages run from 3 to pages + 2. Three pages give "3
    // 0 R 4 0 R 5 0 R", the numbers the second loop then writes.
    for (long k = 3; k <= pages + 2; ++k) {
        if (k > 3)
            kids += ' ';
        kids += integer_text(k) + " 0 R";
    }
    out.put_object(2, std::string("2 0 obj") + cr + "<</Count " + integer_text(pages) + "/Type/Pages/Kids[" + kids +
                          "]>>" + cr + "endobj");

    // The pages differ only in their object number, so the rest of the text is made once and the
    // number is put in front of it.
    const std::string page = std::string(" 0 obj") + cr + "<</Parent 2 0 R/Contents []/MediaBox[0.0 0.0 " +
                             mm_to_points_text(width_mm) + " " + mm_to_points_text(height_mm) + "]/Type/Page>>" + cr +
                             "endobj";
    for (long k = 3; k <= pages + 2; ++k)
        out.put_object(k, integer_text(k) + page);
    return writer.write_xref_table("1 0 R");
}

void run_blank_document(pdf_writer& writer, const blank_document_settings& fields)
{
    // The window's lengths are millimetres whatever unit the others show.
    if (const auto refusal = typed_value_refusal(
            {{"Width", fields.page_width, value_kind::size}, {"Height", fields.page_height, value_kind::size}}, "mm")) {
        show_message(*refusal);
        return;
    }
    const double width = number_value(fields.page_width);
    const double height = number_value(fields.page_height);
    const long pages = whole_count(fields.page_nos);
    if (pages < 1) {
        show_message("Pages must be a number of at least 1.");
        return;
    }
    if (!fits_in_one_file(pages, mm_to_points_text(width) + mm_to_points_text(height))) {
        show_message("Too many pages for one PDF file.");
        return;
    }
    output_run run;
    const std::string path =
        dialogs().save_file("Save the blank PDF as", known_file_types().pdf.extensions, "Untitled.pdf");
    // An empty path means the dialog was cancelled; the test stops there and nothing is opened for
    // writing.
    const bool written = !path.empty() && write_blank_document(writer, path, width, height, pages, run);
    if (written)
        show_message("PDF " + file_name_of(path) + " file created.");
    // Also reached after a cancelled dialog or a failed write, so the progress display goes back
    // to its resting texts in each case.
    writer.progress().caption("Create BLANK PDF");
    writer.progress().file_name("");
    launch_output(run);
}

} // namespace qv
