#pragma once
// Rewriting the references of an object's text, for every writer that
// copies objects: a reference to an object the output leaves out is written
// as null (with_references_nulled), a link to a page the output leaves out
// loses its target (without_lost_pages), and the form fields that go with
// such pages leave their lists (without_lost_fields).
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace qv {

// The body of object n (the text after its header), as the caller's numbers name it.
using body_lookup = std::function<std::string(long)>;

// An object's text with what leads to a page the output leaves out (`lost`)
// made to lead nowhere: a link annotation loses its /Dest or go-to /A that
// leads there (also through an object of its own, read through `body_of`)
// and stays; every other reference to such a page becomes null. Nothing when
// the object names no such page.
std::optional<std::string> without_lost_pages(std::string_view text, const std::function<bool(long)>& lost,
                                              const body_lookup& body_of);

// An object's text with every reference in its value (a stream's dictionary)
// to an object `lost` names written as null; nothing when it names none.
std::optional<std::string> with_references_nulled(std::string_view text, const std::function<bool(long)>& lost);

// The form fields and widgets that go with the pages an output leaves out
// (fields_on_lost_pages of pdf/annotation_copies.h finds them): a
// widget that only pages left out list in /Annots, and a field all of whose
// kids go (a field without kids or widgets stays). Also the arrays held in
// objects of their own that list fields (/AcroForm /Fields and /CO, a
// field's /Kids), and the /AcroForm dictionary when it is one.
struct lost_fields {
    std::unordered_set<long> objects; // the fields and widgets that go
    std::unordered_set<long> lists;
    long form = 0;
    bool emptied = false; // every entry of /AcroForm /Fields goes
};
// Object `number`'s text with what names a field or widget that goes left
// out of the lists of fields (/AcroForm /Fields and /CO, a field's /Kids)
// and made null everywhere else. Nothing when the object names none.
std::optional<std::string> without_lost_fields(std::string_view text, long number, const lost_fields& lost);

} // namespace qv
