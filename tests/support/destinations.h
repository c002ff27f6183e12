#pragma once
// Where a document's destinations lead, read back from the written file with
// the reader: its links, named destinations (the catalog's /Dests and the
// /Names tree), outline items and /OpenAction, each followed through its name,
// a destination array or action kept as an object of its own, to the object
// it names. A target is the page (from 1) of the page tree when that object is
// a /Type /Page the tree lists, 0 when it names no object at all (or no
// destination in the document), and -1 when it names an object that is not a
// page of the tree (a page form, say).
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qvtest {

struct document_destinations {
    bool read = false;                                 // the reader could read the document
    std::vector<std::vector<long>> links;              // per page, each link annotation in /Annots order
    std::map<std::string, long> names;                 // every named destination, by its name as written
    std::vector<std::pair<std::string, long>> outline; // each outline item's title (followed where it is an object), depth first
    long open_action = 0;                              // 0 also when the catalog has none
    // The first annotation whose /P names another page than the one that
    // lists it, that two pages list, or whose popup (or the popup's markup)
    // another page lists; "" when there is none.
    std::string annotation_fault;
    // The first destination (link, name, outline item, /OpenAction) that
    // leads to an object that is no page of the tree; "" when none does.
    std::string off_tree;
    // Per page, the widgets it lists that /AcroForm /Fields does not reach
    // (through /Kids).
    std::vector<long> unreached_widgets;
    // A full name that two separate fields of /AcroForm share, the names
    // compared as text (a name in UTF-16BE is the same name in
    // PDFDocEncoding); "" when none.
    std::string shared_field_name;
    // By full name (as UTF-8 text): the /BaseFont of the font that the
    // field's default appearance names (its own /DA, its nearest parent's,
    // else the form's) in the form's /DR; "" where there is none.
    std::map<std::string, std::string> field_fonts;
    // The first break of the form's tree: a widget a page lists that is not
    // among the /Kids of the field its /Parent names, a kid whose /Parent is
    // not the field that lists it, a widget with a parent and no partial
    // name of its own that holds a key of its field (/FT, /V, /Ff ... or a
    // field action of /AA: /K, /F, /V, /C), or a /CO entry that is no field
    // /Fields reaches; "" when there is none.
    std::string form_fault;
    // Per full name of what /AcroForm /Fields reaches (a widget without a
    // partial name counts under its field's): the ends of the tree below it
    // (widgets, and fields without kids) and how many of them no page lists.
    struct placed_widgets {
        long ends = 0;
        long on_no_page = 0;
    };
    std::map<std::string, placed_widgets> field_widgets;
    // The first reference, in an object the catalog reaches, to an object
    // the file does not hold; "" when there is none.
    std::string missing_reference;
};
document_destinations read_destinations(const std::string& path);

// What breaks the rule that links keep their targets, or "": an output whose
// page k shows input page shown[k - 1] (an input page from 1, 0 for a page of
// another document or a page the tool added) leads every destination it holds
// through its name, link or outline item to an output page that shows the
// input page the input led it to (a link to its own page, to the page it
// stands on); where no output page shows that page, to no object at all. Unless the input (or `partner`, the other document an
// output shows) did otherwise: each annotation of the output names the page
// that lists it, no annotation is listed by two pages, no destination leads
// to an object that is no page of the tree, no two separate fields share one
// full name, the form's tree holds together (form_fault), no reference leads
// to an object the file lacks, and no output page lists a widget that
// /AcroForm does not reach unless its input page did. Nor does /AcroForm
// reach a field that has a widget (or an end of its tree) on no page where
// the input's field of that name (or the partner's) had every one on a page.
std::string links_fault(const document_destinations& input, const document_destinations& output,
                        const std::vector<long>& shown, const document_destinations* partner = nullptr);

// A document of three pages (objects 3, 5 and 7) whose links lead everywhere
// in every way a writer may keep them: page 1 links to page 3 by a name of the
// /Names tree that no outline item uses (kept as a destination array of its
// own), to page 2 by a /GoTo action held in an object of its own, and to page
// 3 by a destination array kept as an object; page 2 links back to page 1
// through a name and carries a text note with a popup (each naming page 2 as
// /P); the catalog opens at page 2 and two outline items lead to page 3, the
// title of one a string kept as an object.
std::string linked_document();

// A one-page document (150 x 150, catalog 1, page 3) of the kind shown after
// every page of another: a link to its own page, a link to it by the name
// (back) of its /Names tree, written as a name object, a text note with its
// popup (each naming the other and page 3 as /P), a calculated text field
// (count) that is its own widget, with a field action and an annotation
// action, and two links to its own page through a go-to action and a
// destination array held in objects of their own.
std::string linked_back_page();

// A two-page form (300 x 400, pages 3 and 5) whose fields stand across its
// pages, for a tool that shows page 1 alone: a text field "qty" and its
// total "total" (twice the quantity) on page 1; "lost", calculated too, on
// page 2 alone (/CO names both totals); "grp" with its kid "grp.a" on page 1
// and "grp.b" on page 2; "both" with a widget on each page; "gone" whose
// kids "gone.x" and "gone.y" both stand on page 2; and a link on page 1
// that resets "lost" and "gone". With `held`, /AcroForm, its /Fields and
// /CO and the /Kids of grp and both are objects of their own.
std::string form_across_pages(bool held);

} // namespace qvtest
