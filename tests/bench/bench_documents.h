#pragma once
// Generated input documents for the timing programs.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "pdf/number_text.h"

namespace qvbench {

// A classic file of numbered objects, written in order: each object's
// offset is noted, and finish() adds the cross-reference table and trailer.
class numbered_objects {
public:
    explicit numbered_objects(long last) : offsets_(static_cast<std::size_t>(last + 1), 0) {}
    void add(long number, const std::string& body)
    {
        offsets_[static_cast<std::size_t>(number)] = static_cast<long>(out_.size());
        out_ += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
    }
    std::string finish()
    {
        const long xref = static_cast<long>(out_.size());
        out_ += "xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f \n";
        for (std::size_t n = 1; n < offsets_.size(); ++n) {
            std::string digits = std::to_string(offsets_[n]);
            out_ += std::string(10 - digits.size(), '0') + digits + " 00000 n \n";
        }
        out_ += "trailer\n<</Size " + std::to_string(offsets_.size()) + " /Root 1 0 R>>\nstartxref\n" +
                std::to_string(xref) + "\n%%EOF\n";
        return std::move(out_);
    }

private:
    std::string out_ = "%PDF-1.4\n";
    std::vector<long> offsets_;
};

// A document of `pages` pages of width x height points, each with its own
// content stream: catalog 1, page tree 2, page i as object 3 + 2i and its
// content as 4 + 2i.
inline std::string generated_document(long pages, double width = 612, double height = 792)
{
    numbered_objects out(2 + 2 * pages);
    out.add(1, "<</Type /Catalog /Pages 2 0 R>>");
    std::string kids;
    for (long i = 0; i < pages; ++i)
        kids += std::to_string(3 + 2 * i) + " 0 R ";
    out.add(2, "<</Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " /MediaBox [0 0 " +
                   qv::plain_number_text(width) + " " + qv::plain_number_text(height) + "]>>");
    for (long i = 0; i < pages; ++i) {
        const long page = 3 + 2 * i;
        out.add(page, "<</Type /Page /Parent 2 0 R /Contents " + std::to_string(page + 1) + " 0 R /Resources <<>>>>");
        const std::string data = "0 0 1 rg 10 10 " + std::to_string(100 + i % 400) + " 100 re f";
        out.add(page + 1, "<</Length " + std::to_string(data.size()) + ">>\nstream\n" + data + "\nendstream");
    }
    return out.finish();
}

// A one-page form whose field "grp" holds `kids` text fields (k0, k1 ...)
// as its kids, each a widget of the page, which /AcroForm /Fields lists
// after "grp" as well, as some writers do: catalog 1, page tree 2, page 3,
// its content 4, the font 5, "grp" 6 and its kids from 7 on.
inline std::string generated_form(long kids)
{
    numbered_objects out(6 + kids);
    std::string listed;
    for (long k = 0; k < kids; ++k)
        listed += std::to_string(7 + k) + " 0 R ";
    out.add(1, "<</Type /Catalog /Pages 2 0 R /AcroForm <</Fields [6 0 R " + listed +
                   "] /DA (/Helv 10 Tf 0 g) /DR <</Font <</Helv 5 0 R>>>>>>>>");
    out.add(2, "<</Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 612 792]>>");
    out.add(3, "<</Type /Page /Parent 2 0 R /Contents 4 0 R /Resources <<>> /Annots [" + listed + "]>>");
    const std::string data = "0 0 1 rg 10 10 100 100 re f";
    out.add(4, "<</Length " + std::to_string(data.size()) + ">>\nstream\n" + data + "\nendstream");
    out.add(5, "<</Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding>>");
    out.add(6, "<</FT /Tx /T (grp) /Kids [" + listed + "]>>");
    for (long k = 0; k < kids; ++k) {
        const long x = 10 + (k % 50) * 11, y = 10 + (k / 50) % 70 * 11;
        out.add(7 + k, "<</Type /Annot /Subtype /Widget /Parent 6 0 R /T (k" + std::to_string(k) + ") /P 3 0 R /Rect [" +
                           std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x + 10) + " " +
                           std::to_string(y + 10) + "]>>");
    }
    return out.finish();
}

// How a mixed document lists its objects: a classic table; one
// cross-reference stream; the page dictionaries in object streams under a
// cross-reference stream.
enum class mixed_form { table, stream, packed };

// One way of damaging a mixed document that makes a reader rebuild its index
// (none: the sound file).
enum class mixed_damage {
    none,
    table_line,     // the page tree's table entry without its blank (a table's)
    offsets_off,    // every in-use offset 7 bytes into its object
    prev_in_stream, // the trailer's /Prev into the data of a picture
    first_off,      // the middle object stream's /First 3 bytes off (object streams')
    subsection_short, // the section counts one entry more than it holds
    no_startxref,
    unended,        // a page's content without its "endstream", and no startxref
};

// A document of `pages` small pages (catalog 1, page tree 2, page i as 3 + 2i
// and its content as 4 + 2i) of which `pictures` spread evenly show one
// uncompressed side x side RGB picture each (its numbers after the pages;
// its data one grey that holds no digit), written in `form` and damaged as
// `damage` says.
inline std::string mixed_document(long pages, int pictures, long side, mixed_form form,
                                  mixed_damage damage = mixed_damage::none)
{
    const bool packs = form == mixed_form::packed;
    const long first_picture = 3 + 2 * pages;
    long next_number = first_picture + pictures;
    const long picture_every = pictures > 0 ? std::max(1L, pages / pictures) : 0;
    auto picture_of = [&](long i) -> long {
        return pictures > 0 && i % picture_every == 0 && i / picture_every < pictures ? first_picture + i / picture_every
                                                                                      : 0;
    };
    const long unended_page = pages / 2;
    std::string out = "%PDF-1.5\n";
    out.reserve(static_cast<std::size_t>(pages) * 240 + static_cast<std::size_t>(pictures) * (side * side * 3 + 200));
    // In-use entries: number -> (type, where), in number order.
    struct entry {
        int type = 0; // 0 free, 1 plain, 2 in an object stream
        long at = 0;  // offset, or the object stream's number
        long index = 0;
    };
    std::vector<entry> entries(static_cast<std::size_t>(next_number + (pages + 2) / 100 + 3));
    const long shift = damage == mixed_damage::offsets_off ? 7 : 0;
    auto plain = [&](long number, const std::string& body) {
        entries[static_cast<std::size_t>(number)] = {1, static_cast<long>(out.size()) + shift, 0};
        out += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
    };
    // Dictionaries waiting for their object stream (the packed form).
    std::vector<std::pair<long, std::string>> waiting;
    long streams_written = 0;
    const long middle_stream = (pages + 2) / 200;
    auto flush_stream = [&] {
        if (waiting.empty())
            return;
        const long number = next_number++;
        std::string head, body;
        for (std::size_t k = 0; k < waiting.size(); ++k) {
            head += std::to_string(waiting[k].first) + " " + std::to_string(body.size()) + " ";
            body += waiting[k].second + "\n";
            entries[static_cast<std::size_t>(waiting[k].first)] = {2, number, static_cast<long>(k)};
        }
        const long first = static_cast<long>(head.size()) + (damage == mixed_damage::first_off && streams_written == middle_stream ? 3 : 0);
        plain(number, "<</Type /ObjStm /N " + std::to_string(waiting.size()) + " /First " + std::to_string(first) +
                          " /Length " + std::to_string(head.size() + body.size()) + ">>\nstream\n" + head + body +
                          "\nendstream");
        waiting.clear();
        ++streams_written;
    };
    auto dictionary = [&](long number, const std::string& body) {
        if (!packs)
            return plain(number, body);
        waiting.emplace_back(number, body);
        if (waiting.size() == 100)
            flush_stream();
    };
    dictionary(1, "<</Type /Catalog /Pages 2 0 R>>");
    std::string kids;
    kids.reserve(static_cast<std::size_t>(pages) * 9);
    for (long i = 0; i < pages; ++i)
        kids += std::to_string(3 + 2 * i) + " 0 R ";
    dictionary(2, "<</Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " /MediaBox [0 0 612 792]>>");
    kids.clear();
    kids.shrink_to_fit();
    for (long i = 0; i < pages; ++i) {
        const long page = 3 + 2 * i;
        const long picture = picture_of(i);
        const std::string resources =
            picture ? "<</XObject <</Im0 " + std::to_string(picture) + " 0 R>>>>" : std::string("<<>>");
        dictionary(page, "<</Type /Page /Parent 2 0 R /Contents " + std::to_string(page + 1) + " 0 R /Resources " +
                             resources + ">>");
        const std::string data = picture ? std::string("q 612 0 0 612 0 90 cm /Im0 Do Q")
                                         : "0 0 1 rg 10 10 " + std::to_string(100 + i % 400) + " 100 re f";
        plain(page + 1, "<</Length " + std::to_string(data.size()) + ">>\nstream\n" + data +
                            (damage == mixed_damage::unended && i == unended_page ? "" : "\nendstream"));
    }
    flush_stream();
    std::size_t picture_data = 0; // where a picture's data begin
    for (int p = 0; p < pictures; ++p) {
        const std::size_t bytes = static_cast<std::size_t>(side * side * 3);
        entries[static_cast<std::size_t>(first_picture + p)] = {1, static_cast<long>(out.size()) + shift, 0};
        out += std::to_string(first_picture + p) + " 0 obj\n<</Type /XObject /Subtype /Image /Width " +
               std::to_string(side) + " /Height " + std::to_string(side) +
               " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Length " + std::to_string(bytes) + ">>\nstream\n";
        picture_data = out.size();
        out.append(bytes, '\x80');
        out += "\nendstream\nendobj\n";
    }
    const std::string prev = damage == mixed_damage::prev_in_stream && picture_data > 0
                                 ? " /Prev " + std::to_string(picture_data + 1000)
                                 : std::string();
    const long size = next_number + (form == mixed_form::table ? 0 : 1);
    const long counted = size + (damage == mixed_damage::subsection_short ? 1 : 0);
    const long section = static_cast<long>(out.size());
    if (form == mixed_form::table) {
        out += "xref\n0 " + std::to_string(counted) + "\n0000000000 65535 f \n";
        for (long n = 1; n < size; ++n) {
            std::string digits = std::to_string(entries[static_cast<std::size_t>(n)].at);
            std::string line = std::string(10 - digits.size(), '0') + digits + " 00000 n \n";
            if (damage == mixed_damage::table_line && n == 2)
                line[10] = ';';
            out += line;
        }
        out += "trailer\n<</Size " + std::to_string(size) + " /Root 1 0 R" + prev + ">>\n";
    } else {
        // The stream's own entry is the last number.
        const long own = size - 1;
        entries[static_cast<std::size_t>(own)] = {1, section + shift, 0};
        std::string rows;
        rows.reserve(static_cast<std::size_t>(size) * 7);
        for (long n = 0; n < size; ++n) {
            const entry& e = entries[static_cast<std::size_t>(n)];
            const long second = n == 0 ? 0 : e.at, third = n == 0 ? 65535 : e.index;
            rows += static_cast<char>(n == 0 ? 0 : e.type);
            for (int b = 3; b >= 0; --b)
                rows += static_cast<char>((second >> (8 * b)) & 0xff);
            rows += static_cast<char>((third >> 8) & 0xff);
            rows += static_cast<char>(third & 0xff);
        }
        out += std::to_string(own) + " 0 obj\n<</Type /XRef /Size " + std::to_string(size) + " /Index [0 " +
               std::to_string(counted) + "] /W [1 4 2] /Root 1 0 R" + prev + " /Length " + std::to_string(rows.size()) +
               ">>\nstream\n" + rows + "\nendstream\nendobj\n";
    }
    if (damage != mixed_damage::no_startxref && damage != mixed_damage::unended)
        out += "startxref\n" + std::to_string(section) + "\n";
    out += "%%EOF\n";
    return out;
}

} // namespace qvbench
