#include "pdf/imposition/sheet_objects.h"

#include <unordered_set>

#include "pdf/fonts.h"
#include "pdf/number_text.h"

namespace qv {

long write_font(pdf_output_state& out, long& last_obj)
{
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
    return std::to_string(number) + " 0 obj\r<</Length " + std::to_string(content.size()) + ">>\rstream\r\n" +
           content + (ends_own_line ? "" : "\r") + "endstream\rendobj";
}

} // namespace qv
