#pragma once
// One-page forms of text fields for the tests of forms joined and copied:
// each field given by the entries it holds of its own (its /T as written, a
// /DA ...), its form's entries besides /Fields, and standard fonts ready
// for the form's /DR.
#include <ostream>
#include <string>
#include <vector>

#include "support/pdf_builder.h"

namespace qvtest {

// A top-level text field: its own entries and, when it has kids, each
// kid's own entries; a field without kids is its own widget, else its kids
// are the widgets.
struct text_field {
    std::string entries;
    std::vector<std::string> kids = {};
    // /Fields lists its kids in its place, as some writers do: a viewer
    // names them through their /Parent.
    bool kids_listed = false;
};

// The fonts the forms' /DR may name.
inline constexpr int helvetica_font = 20, zapf_dingbats_font = 21, courier_font = 22, times_bold_font = 23;

// A 200 x 300 page (catalog 1, page tree 2, page 3, its content 4) whose
// /AcroForm lists `fields` and holds `form` besides, with `xfa` an XFA form
// too (/XFA, stream 24), and its catalog `catalog` besides; fields and kids
// are objects 10 on, at most ten, their widgets stacked 25 points apart on
// the page; fonts 20 Helvetica, 21 ZapfDingbats, 22 Courier, 23 Times-Bold.
pdf_builder text_field_form(const std::vector<text_field>& fields, const std::string& form, bool xfa = false,
                            const std::string& catalog = "");

// The ways a writer may hold the same form: /AcroForm in the catalog, in an
// object of its own, with /Fields and every /Kids array in objects of their
// own too, all of that in object streams (written by qpdf), /Fields listing
// each top field's kids in its place (the kids naming it through /Parent),
// or the same with those fields holding no /Kids at all.
enum class form_way { direct, form_held, lists_held, object_streams, listed_by_kids, parent_without_kids };
const char* form_way_name(form_way way);
inline void PrintTo(form_way way, std::ostream* out) { *out << form_way_name(way); }
inline constexpr form_way every_form_way[] = {form_way::direct,         form_way::form_held,
                                              form_way::lists_held,     form_way::object_streams,
                                              form_way::listed_by_kids, form_way::parent_without_kids};

// The document (a file whose newest section is a classic table) with its
// form written `way`, by an incremental update (object streams: the whole
// file rewritten by qpdf). The bytes as they are for a document without a
// form.
std::string form_written(const std::string& pdf, form_way way);

} // namespace qvtest
