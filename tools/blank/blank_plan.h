#pragma once
// Where the blank-pages tool puts its blank pages, read from the texts of the
// window's option fields, and the /Kids list of the new page-tree root that
// follows from it. Plain text work: no file, no widget.
#include <string>
#include <vector>

#include "pdf/page_references.h"

namespace qv {

// The texts of the blank-pages window's option fields, as typed. The writer
// reads them anew for every output.
struct blank_pages_settings {
    std::string fblanks;  // blank pages before the first page
    std::string lblanks;  // blank pages after the last page
    std::string ablanks;  // blank pages after each page listed in pg_after
    std::string pg_after; // page numbers separated by ","
    std::string vblanks;  // blank pages after every vpage pages
    std::string vpage;
};

// The fields as whole numbers. Counts are never below 0; listed page numbers
// lie between 0 (before the first page) and the page count, sorted ascending.
struct blank_plan {
    long first = 0;                // F
    long last = 0;                 // L
    long after = 0;                // A
    std::vector<long> after_pages; // the page list, K entries
    long every_blanks = 0;         // V: when above 0, the only mode in force
    long every = 1;                // E, at least 1

    // The number of blank pages the plan adds to a document of `page_count` pages.
    long blank_count(long page_count) const;
};

// A count typed into a field: the whole part of its value, no less than 0
// (and no more than the largest 32-bit number).
long whole_count(const std::string& text);

blank_plan read_blank_plan(const blank_pages_settings& fields, long page_count);

// The kids of the new page-tree root.
struct blank_kids {
    std::string text; // every reference followed by a blank, as it stands after "/Kids [" CR
    long count = 0;   // references listed: the root's /Count
    long blanks = 0;  // blank pages among them, numbered from first_blank on
};

// The input pages ("N 0 R" each, in document order) and the blank pages
// (first_blank, first_blank + 1, ...) in the order the plan gives. Outside the
// every-so-many-pages mode a CR follows every ninth reference, and after the
// last listed page each remaining page has an extra blank before it (which
// the CR replaces where one falls).
blank_kids make_blank_kids(const page_references& pages, const blank_plan& plan, long first_blank);

} // namespace qv
