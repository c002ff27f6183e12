#pragma once
// A form filled as its user fills it: in mupdf, which runs the form's
// scripts (fill_form.js beside this file, which says what it prints), then
// read back widget by widget.
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace qvtest {

// What every widget of one field shows, page by page.
struct field_shown {
    long pages;        // the pages that show the field
    std::string shown; // on each of them: what its widgets show, in /Annots order, joined by blanks
    bool operator==(const field_shown&) const = default;
};
void PrintTo(const field_shown& f, std::ostream* out);

// The form of a filled file as mupdf reads it back.
struct filled_form {
    std::string failure;                      // what mupdf said when the script did not run through
    std::map<std::string, field_shown> shown; // by full name; "differs" when copies differ
    std::map<std::string, std::string> fonts; // by full name: the font its default appearance names; "differs" likewise
    std::map<std::string, std::set<std::string>> fields; // by full name: the fields (objects) of that name
    long widgets = 0;                         // the widgets the pages list
    long reached = 0;                         // of them, those /AcroForm reaches
    long unplaced = -1;                       // what /AcroForm reaches and no page shows
};

// Runs fill_form.js over `path` with `actions` ("set <full name> <text>",
// "click <full name> <k>", each three items) and reads what it prints.
filled_form filled(const std::string& path, const std::vector<std::string>& actions);

// Whether this mutool runs scripts at all: without it no form can be filled,
// and a test that fills one is skipped (and reported so).
bool mutool_runs_javascript();

} // namespace qvtest
