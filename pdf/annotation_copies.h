#pragma once
// The annotations of one page shown on several output pages. An annotation
// belongs to one page, so every shown copy after the first gets annotation
// objects of its own: their /P names the copy's page, a link to the page
// itself leads to that copy, and a popup and its markup name each other's
// copies. What a copy leaves to the caller: its page object, and the form
// fields its widgets belong to (split_own_field).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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
    // The annotations of page object `page`, each copied as it is given.
    annotation_copies(long page, std::vector<item> items);

    std::size_t size() const { return copies_.size(); }
    const item& original(std::size_t k) const { return items_[k]; }
    // Replaces what annotation k's copies hold (a widget split from its field).
    void set_dictionary(std::size_t k, const std::string& dictionary);

    // The text of annotation k's copy on page `page`, whose annotations are
    // objects first, first + 1, ... in /Annots order: "N 0 obj" CR the
    // dictionary CR "endobj", N = first + k.
    std::string object(std::size_t k, long page, long first) const;
    // That page's /Annots array: "[first 0 R first+1 0 R ...]".
    std::string array(long first) const;

private:
    // The dictionary cut where it names the page (-1) or the page's other
    // annotation j (j): pieces[0] place[0] pieces[1] ... pieces[last].
    struct cut_text {
        std::vector<std::string> pieces;
        std::vector<long> places;
    };
    cut_text cut(const std::string& dictionary, long self) const;

    long page_ = 0;
    std::vector<item> items_;
    std::vector<cut_text> copies_;
};

// The items of an /Annots array's text (the array itself, not a reference to
// it): references, read through `dictionary_of` (the body of object n), and
// dictionaries written in place; a null, or a reference to no dictionary, is
// left out.
std::vector<annotation_copies::item> annotation_items(std::string_view array,
                                                      const std::function<std::string(long)>& dictionary_of);

// A widget that is a field of its own, split so that more widgets can join
// its field: `field` gets the field's entries (/FT, /T, /V, /Ff, /DA ... and
// its place in the field tree, /Parent) as a dictionary's inner text, and
// `widget` the annotation's entries with /Parent naming `field_number`.
struct split_field {
    std::string field;  // entries, without "<<" ">>" or /Kids
    std::string widget; // a whole dictionary
};
split_field split_own_field(const std::string& widget, long field_number);

// Whether an annotation dictionary is a widget.
bool is_widget(const std::string& dictionary);

} // namespace qv
