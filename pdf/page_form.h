#pragma once
// The text of a page form: an input page turned into a Form XObject, with the
// page's box, resources and (decoded, turned and recompressed) drawing. On a
// sheet it stands under the page's own object number; where a new page shows
// the page, the new page takes that number and the form a fresh one.
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// A page box as the page list gives it ("x1 y1 x2 y2") and its numbers.
struct page_box {
    std::string text;
    double left = 0;   // x1
    double bottom = 0; // y1
    double width = 0;  // x2 - x1
    double height = 0; // y2 - y1
};
page_box read_page_box(std::string_view dim);

// The form matrix offset for one corner number of the box text: its negation
// with as many decimals as the text carries ("12.5" gives "-12.5", "-5" gives
// "5"); a zero offset is written without a sign.
std::string form_offset(const std::string& number_text);

// A /Rotate value as the quarter turn it stands for: a multiple of 90 of any
// sign and size taken modulo 360 (-270 and 450 give 90); 0 for any other value.
long quarter_turn(long rotation);

// The operators that turn a page's own drawing into its turned box, for its
// /Rotate value; "" for a value that needs none (0, -270, 360, ...).
std::string rotation_prefix(long rotation, const page_box& box);

// The filter names of a /Filter value ("/FlateDecode", "[/A85 /Fl]"), in order.
std::vector<std::string> filter_names(const std::string& filter_value);

// The whole form object, from "n 0 obj" through "endobj" (no line end after
// it). With `content` null the form has no stream data, no /Filter and no
// resources; otherwise `content` is the compressed drawing and `resources`
// the "/Resources ..." text (or "").
std::string page_form_object(long n, const page_box& box, const std::string& resources, const std::string* content);

// A new page object that shows an input page through its page form stands in
// that page's own coordinates, so its annotations (placed in them) stay where
// they were: the object's opening, "<</Type /Page", the input page's /Annots
// value when it has one, the parent reference and the media box at the box's
// real corners (a box at 0,0 reads "[0 0 W H]", W and H with three decimals).
std::string new_page_head(const page_box& box, const std::string& annots, long parent);

// What a new page's drawing starts with so that a page form and everything
// placed from its lower left corner land on that box: "" for a box at 0,0,
// otherwise a move to its corner and a CR.
std::string page_origin(const page_box& box);

} // namespace qv
