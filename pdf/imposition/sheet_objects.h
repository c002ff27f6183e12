#pragma once
// The objects of an imposed sheet side and the mark font: the page object
// naming its forms and the font /Tpage, and the uncompressed content stream.
#include <functional>
#include <string>
#include <vector>

#include "pdf/output.h"

namespace qv {

// The page forms an output holds: the numbers of `index` that `is_page` takes
// for page objects, sorted and once each, for holds_form. Eight bytes a page,
// where a hash set of every object written takes several times that.
std::vector<long> written_forms(const output_index& index, const std::function<bool(long)>& is_page);
// True when `form` is among `forms` as written_forms gives them.
bool holds_form(const std::vector<long>& forms, long form);

// The page tree `number` of `count` sheets whose page objects are first,
// first + 2, ...: "N 0 obj" CR "<</Type /Pages /Count C /Kids [" CR, the
// references one space apart, "]>>" CR "endobj". Written in pieces, so the
// list of a hundred thousand sheets is never held whole.
void write_sheet_tree(pdf_output_state& out, long number, long count, long first);

// Writes the mark font (font 3) as objects last_obj, last_obj + 1 and
// last_obj + 2 and leaves last_obj at the next free number; gives the font
// dictionary's number, which the sheet pages name as /Tpage.
long write_font(pdf_output_state& out, long& last_obj);

struct sheet_page {
    long number = 0;      // the page object's number
    long parent = 0;      // the page tree's number
    double width = 0;     // MediaBox in points, as the caller rounded them
    double height = 0;
    bool rotate90 = false; // "/Rotate 90" before /Resources
    long font_object = 0;
    std::vector<long> forms; // the page form of each slot, 0 for an empty one
    long contents = 0;       // the content stream's number
};

// "N 0 obj" CR, the page dictionary, CR "endobj" (put_object adds the last
// CR). A form in several slots is listed once, in the order of its first slot.
std::string sheet_page_object(const sheet_page& page);

// "N 0 obj" CR "<</Length L>>" CR "stream" CR LF, the content, then "endstream"
// CR "endobj". Content whose lines end with their own CR is followed directly
// by "endstream"; otherwise a CR that /Length does not count stands between.
std::string sheet_content_object(long number, const std::string& content, bool ends_own_line);

} // namespace qv
