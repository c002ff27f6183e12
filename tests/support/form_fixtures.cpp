#include "support/form_fixtures.h"

#include <stdexcept>

namespace qvtest {

pdf_builder text_field_form(const std::vector<text_field>& fields, const std::string& form, bool xfa,
                            const std::string& catalog)
{
    pdf_builder b = pdf_builder::simple(1, 200, 300);
    int next = 10;
    int widgets = 0;
    std::string listed, annots;
    const auto widget = [&](int n, const std::string& entries) {
        annots += std::to_string(n) + " 0 R ";
        b.object(n, "<</Type /Annot /Subtype /Widget " + entries + " /Rect [10 " + std::to_string(10 + 25 * widgets) +
                        " 100 " + std::to_string(30 + 25 * widgets) + "] /P 3 0 R>>");
        ++widgets;
    };
    for (const text_field& f : fields) {
        const int n = next++;
        if (!f.kids_listed || f.kids.empty())
            listed += std::to_string(n) + " 0 R ";
        if (f.kids.empty()) {
            widget(n, "/FT /Tx " + f.entries);
            continue;
        }
        std::string kids;
        for (const std::string& kid : f.kids) {
            const int k = next++;
            kids += std::to_string(k) + " 0 R ";
            if (f.kids_listed)
                listed += std::to_string(k) + " 0 R ";
            widget(k, "/Parent " + std::to_string(n) + " 0 R " + kid);
        }
        b.object(n, "<</FT /Tx " + f.entries + " /Kids [" + kids + "]>>");
    }
    if (next > helvetica_font)
        throw std::invalid_argument("text_field_form: more than ten fields and kids");
    b.object(1, "<</Type /Catalog /Pages 2 0 R /AcroForm <</Fields [" + listed + "] " + (xfa ? "/XFA 24 0 R " : "") +
                    form + ">> " + catalog + ">>");
    if (xfa)
        b.stream(24, "", "<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\"></xdp:xdp>");
    b.object(3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] /Contents 4 0 R /Resources <<>> /Annots [" +
                    annots + "]>>");
    b.object(helvetica_font, "<</Type /Font /Subtype /Type1 /BaseFont /Helvetica>>");
    b.object(zapf_dingbats_font, "<</Type /Font /Subtype /Type1 /BaseFont /ZapfDingbats>>");
    b.object(courier_font, "<</Type /Font /Subtype /Type1 /BaseFont /Courier>>");
    b.object(times_bold_font, "<</Type /Font /Subtype /Type1 /BaseFont /Times-Bold>>");
    return b;
}

} // namespace qvtest
