#pragma once
// The annotations of one page shown on several output pages. An annotation
// belongs to one page, so every shown copy after the first gets annotation
// objects of its own: their /P names the copy's page, a link to the page
// itself leads to that copy (also through a destination or action held in an
// object of its own, which the copy gets a copy of), and a popup and its
// markup name each other's copies. What a copy leaves to the caller: its page
// object, and the form fields its widgets join (join_fields).
//
// Also here, for every tool that copies pages: which form fields go with
// the pages an output leaves out (fields_on_lost_pages; without_lost_fields
// in pdf/references.h takes them out).
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/references.h"

namespace qv {

class annotation_copies {
public:
    // One annotation of the page, in /Annots order: its object number (0 for
    // a dictionary written inside the array) and its dictionary's text.
    struct item {
        long number = 0;
        std::string dictionary;
        std::string listed; // as the array lists it: "n g R", or the dictionary
    };

    annotation_copies() = default;
    // The annotations of page object `page`, each copied as it is given. A
    // destination or go-to action that an annotation holds in an object of
    // its own (read through `body_of`) and that leads to the page is copied
    // with it.
    annotation_copies(long page, std::vector<item> items, const body_lookup& body_of = {});

    // The annotations of the page.
    std::size_t size() const { return annotations_; }
    // The objects each copy holds: its annotations, then the destinations
    // and actions they hold that lead to the page.
    std::size_t objects() const { return copies_.size(); }
    const item& original(std::size_t k) const { return items_[k]; }
    // Replaces what annotation k's copies hold (a widget split from its field).
    void set_dictionary(std::size_t k, const std::string& dictionary);

    // The text of object k (k < objects()) of the copy on page `page`, whose
    // objects are first, first + 1, ...: "N 0 obj" CR the value CR "endobj",
    // N = first + k.
    std::string object(std::size_t k, long page, long first) const;
    // That page's /Annots array: "[first 0 R first+1 0 R ...]".
    std::string array(long first) const;

private:
    // The value cut where it names the page (-1) or the copy's other object
    // j (j): pieces[0] place[0] pieces[1] ... pieces[last].
    struct cut_text {
        std::vector<std::string> pieces;
        std::vector<long> places;
    };
    cut_text cut(const std::string& value, long self, bool annotation) const;
    // The objects of a destination or action value that lead to the page: the
    // one it names and, where that holds its /D in an object too, that one.
    std::vector<long> held_chain(const std::string& value, const body_lookup& body_of) const;

    long page_ = 0;
    std::size_t annotations_ = 0;
    std::vector<item> items_; // the annotations, then the objects they hold
    std::vector<cut_text> copies_;
};

// The items of an /Annots array's text (the array itself, not a reference to
// it): references, read through `dictionary_of` (the body of object n), and
// dictionaries written in place; a null, or a reference to no dictionary, is
// left out.
std::vector<annotation_copies::item> annotation_items(std::string_view array, const body_lookup& dictionary_of);

// A widget that is a field of its own, split so that more widgets can join
// its field: `field` gets the field's entries (/FT, /T, /V, /Ff, /DA ..., the
// field actions of /AA: /K, /F, /V, /C, and its place in the field tree,
// /Parent) as a dictionary's inner text, and `widget` the annotation's
// entries (/A and the other actions of /AA among them) with /Parent naming
// `field_number`. An /AA held in an object of its own is read through
// `body_of`; it goes whole to the side all its actions belong to.
struct split_field {
    std::string field;  // entries, without "<<" ">>" or /Kids
    std::string widget; // a whole dictionary
};
split_field split_own_field(const std::string& widget, long field_number, const body_lookup& body_of = {});

// Whether an annotation dictionary is a widget.
bool is_widget(const std::string& dictionary);

// A form field that the copies of a page's widgets join as its kids: the
// object whose array gains them (the field, or its /Kids array kept as an
// object of its own; for a widget that /Fields lists in its field's place,
// also the object that holds /Fields: the array, the /AcroForm or the
// catalog) and which annotations of the page join it. A widget
// that was a field of its own is split (split_own_field): the field keeps
// the old number and holds `field`, and the widget on the page itself takes
// `own_widget`, a number the writer gives it.
struct joined_field {
    long holder = 0;
    std::vector<std::size_t> widgets;
    bool split = false;
    std::string field;  // a split field's entries
    std::string widget; // a split field's widget, the page's own
    long own_widget = 0;
};
// The fields that the widgets of `copies` join, found from the /AcroForm of
// `catalog` (its text, with its header) down through /Kids and up through
// /Parent, objects read through `body_of`;
// the copies of a split widget become the widget's half.
std::vector<joined_field> join_fields(annotation_copies& copies, const std::string& catalog, const body_lookup& body_of);

// Where a joined field's kids are added: its object text up to them and from
// them on, given the holder's text as the output writes it otherwise (header
// included); the array is the holder's own value, its /Kids, its /Fields, or
// the /Fields of its /AcroForm written in place. A split field is written anew: its entries and /Kids holding
// its own widget first. Nothing when the holder holds no /Kids array.
struct kids_insertion {
    std::string before, after;
    long generation = 0; // the holder's
};
std::optional<kids_insertion> insert_kids(const std::string& holder_text, const joined_field& f);

// The form fields and widgets that go with the pages an output leaves out
// (lost_fields), read from the /AcroForm of `catalog` (its text) and the
// /Annots of `pages` (page object numbers, `lost` telling those left out),
// objects read through `body_of`. Nothing goes when no page left out lists a widget.
lost_fields fields_on_lost_pages(const std::string& catalog, const std::vector<long>& pages,
                                 const std::function<bool(long)>& lost, const body_lookup& body_of);

} // namespace qv
