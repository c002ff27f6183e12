/*
 * Builds the PDF objects round an imposed sheet: the page tree, the mark font, the page dictionary
 * and the content stream. write_sheet_tree and write_font put their objects into the output
 * themselves, while sheet_page_object and sheet_content_object return text for the caller to put.
 * The numbers must agree between them: write_font's result goes into sheet_page as font_object,
 * and page objects must stand two apart as the tree lists them.
 */
#include "pdf/imposition/sheet_objects.h"

#include <algorithm>
#include <unordered_set>

#include "pdf/fonts.h"
#include "pdf/number_text.h"

namespace qv {

std::vector<long> written_forms(const output_index& index, const std::function<bool(long)>& is_page)
{
    std::vector<long> forms;
    for (const long n : index.obj_no)
        if (is_page(n))
            forms.push_back(n);
    // The sort has to come first: unique drops only neighbouring duplicates, and holds_form's
    // binary search needs the order.
    std::sort(forms.begin(), forms.end());
    forms.erase(std::unique(forms.begin(), forms.end()), forms.end());
    forms.shrink_to_fit();
    return forms;
}

bool holds_form(const std::vector<long>& forms, long form) { return std::binary_search(forms.begin(), forms.end(), form); }

void write_sheet_tree(pdf_output_state& out, long number, long count, long first)
{
    out.put_object_in_pieces(number, [&](const std::function<void(const std::string&)>& write) {
        write(std::to_string(number) + " 0 obj\r<</Type /Pages /Count " + std::to_string(count) + " /Kids [\r");
        std::string kids;
        for (long k = 0; k < count; ++k) {
            // The space goes before a reference, not after it, so the separation also holds where
            // a piece was just written out.
            if (k > 0)
                kids += ' ';
            // With first = 10 and three sheets the list reads "10 0 R 12 0 R 14 0 R".
            kids += std::to_string(first + 2 * k) + " 0 R";
            if (kids.size() >= 1 << 16) {
                write(kids);
                kids.clear();
            }
        }
        write(kids + "]>>\rendobj");
    });
}

long write_font(pdf_output_state& out, long& last_obj)
{
    // Kept before the loop moves last_obj on; the objects are built for numbers starting here, so
    // they must be written consecutively.
    const long font = last_obj;
    const auto objects = font_objects(*find_embedded_font(3), font);
    for (const auto& object : objects)
        out.put_object(last_obj++, object);
    return font;
}

std::string sheet_page_object(const sheet_page& page)
{
    std::string out = std::to_string(page.number) + " 0 obj\r<</Type /Page /Parent " + std::to_string(page.parent) +
                      " 0 R /MediaBox [0 0 " + rounded_number_text(page.width) + " " +
                      rounded_number_text(page.height) + "]";
    if (page.rotate90)
        out += " /Rotate 90";
    out += " /Resources <</Font <</Tpage " + std::to_string(page.font_object) + " 0 R>> /XObject <<";
    std::unordered_set<long> listed;
    for (const long form : page.forms) {
        // Slots 7, 0, 7, 9 list /P7 and /P9 once each; a repeated name would make a duplicate key
        // in the dictionary.
        if (form > 0 && listed.insert(form).second) {
            const std::string n = std::to_string(form);
            out += "/P" + n + " " + n + " 0 R ";
        }
    }
    out += ">>>> /Contents [" + std::to_string(page.contents) + " 0 R ]>>\rendobj";
    return out;
}

std::string sheet_content_object(long number, const std::string& content, bool ends_own_line)
{
    // /Length counts the content alone: "Q" with its own CR gives 2, while a CR added here stays
    // uncounted.
    return std::to_string(number) + " 0 obj\r<</Length " + std::to_string(content.size()) + ">>\rstream\r\n" +
           content + (ends_own_line ? "" : "\r") + "endstream\rendobj";
}

} // namespace qv
