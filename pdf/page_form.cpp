/*
 * Writes the PDF text that shows an input page through a Form XObject: the form object, the
 * opening of a new page object, and the operators that turn or move a drawing. read_page_box
 * supplies the numbers for turning, moving and the media box, while page_form_object copies the
 * box text itself into /BBox. No state is kept between calls, and the dictionary that
 * new_page_head opens is left for the caller to close.
 */
#include "pdf/page_form.h"

#include "pdf/number_text.h"
#include "pdf/toolkit.h"

namespace qv {
namespace {

constexpr char cr = '\r';

} // namespace

page_box read_page_box(std::string_view dim)
{
    page_box box;
    box.text = dim;
    box.left = number_value(field(dim, 1));
    box.bottom = number_value(field(dim, 2));
    // Corners in reversed order give a negative size: "612 792 0 0" has width 0 - 612 = -612.
    box.width = number_value(field(dim, 3)) - box.left;
    box.height = number_value(field(dim, 4)) - box.bottom;
    return box;
}

std::string form_offset(const std::string& number_text)
{
    const std::size_t point = number_text.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(number_text.size() - point - 1);
    return fixed_number_text(-number_value(number_text), decimals);
}

long quarter_turn(long rotation)
{
    if (rotation % 90 != 0)
        return 0;
    // In C++ % keeps the sign, so -90 stays -90 until 360 is added; the outer % brings the sum for
    // 450, 90 + 360, back to 90.
    return (rotation % 360 + 360) % 360;
}

std::string rotation_prefix(long rotation, const page_box& box)
{
    // Sums in this order, so the numbers match what the box text gives.
    switch (rotation) {
    case 90:
        // The last cm reaches a point first: (x, y) becomes (y, -x), then moves up. With the
        // turned box "0 0 792 612" the move is 612, so x = 612 lands at height 0.
        return "1 0 0 1 0 " + plain_number_text(box.bottom + box.height + box.bottom) + " cm 0 -1 1 0 0 0 cm";
    case 270:
    case -90:
        return "1 0 0 1 " + plain_number_text(box.width + box.left + box.left) + " 0  cm 0 1 -1 0 0 0 cm";
    case 180:
    case -180:
        return "1 0 0 1 " + plain_number_text(box.width + box.left + box.left) + " " +
               plain_number_text(box.bottom + box.height + box.bottom) + " cm -1 0 0 -1 0 0 cm";
    default:
        return {};
    }
}

std::vector<std::string> filter_names(const std::string& filter_value)
{
    std::string bare;
    // With brackets and blanks gone, slashes alone part the names: "[/A85 /Fl]" becomes "/A85/Fl",
    // and a value without a slash gives no names.
    for (char c : filter_value)
        if (c != '[' && c != ']' && c != ' ' && c != '\r' && c != '\n' && c != '\t')
            bare += c;
    std::vector<std::string> names;
    std::size_t slash = bare.find('/');
    while (slash != std::string::npos) {
        const std::size_t next = bare.find('/', slash + 1);
        names.push_back(bare.substr(slash + 1, next == std::string::npos ? std::string::npos : next - slash - 1));
        slash = next;
    }
    return names;
}

std::string page_form_object(long n, const page_box& box, const std::string& resources, const std::string* content)
{
    std::string text = integer_text(n) + " 0 obj" + cr;
    text += "<</Type /XObject /Subtype /Form /FormType 1 /BBox [" + box.text + "] /Matrix [1 0 0 1 " +
            form_offset(field(box.text, 1)) + " " + form_offset(field(box.text, 2)) + "] ";
    if (!content) {
        text += std::string(" /Length 0>>") + cr + "stream\r\nendstream" + cr + "endobj";
        return text;
    }
    // The length counts only the compressed bytes; the CR written before "endstream" lies outside
    // it.
    text += resources + "/Filter /FlateDecode /Length " + integer_text(static_cast<long>(content->size())) + ">>" + cr;
    text += "stream\r\n";
    text += *content;
    text += cr;
    text += "endstream";
    text += cr;
    text += "endobj";
    return text;
}

std::string new_page_head(const page_box& box, const std::string& annots, long parent)
{
    std::string head = annots.empty() ? "<</Type /Page /Parent " : "<</Type /Page /Annots " + annots + "/Parent ";
    head += integer_text(parent) + " 0 R /MediaBox [" + rounded_number_text(box.left) + " " +
            rounded_number_text(box.bottom) + " " + fixed_number_text(box.left + box.width, 3) + " " +
            fixed_number_text(box.bottom + box.height, 3) + "]";
    return head;
}

std::string page_origin(const page_box& box)
{
    if (box.left == 0 && box.bottom == 0)
        return {};
    return "1 0 0 1 " + rounded_number_text(box.left) + " " + rounded_number_text(box.bottom) + " cm" + cr;
}

} // namespace qv
