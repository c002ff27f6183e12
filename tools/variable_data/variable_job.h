#pragma once
// What the variable-data window hands to a run: the row table, the numbering,
// the page choice, the data file's field names and records, and the two
// options of the main menu. A plain record, filled from the window's controls
// when a run starts; the run reads it and changes nothing in it.
#include <string>
#include <vector>

#include "tools/variable_data/variable_row.h"

namespace qv::variable {

// The four page-choice buttons, in the window's order.
enum class page_choice { odd = 0, even = 1, all = 2, selected = 3 };

struct variable_job {
    std::vector<variable_row> rows;

    // Numbering, as typed. An empty Start switches numbering off.
    std::string num_start = "1";   // "Start"
    std::string digits = "1";      // "Min. Digits"
    bool of_pages = false;         // "of pages": " of " and the total after the number
    std::string prefix_text;       // "Prefix Text"
    std::string suffix_text;       // "Suffix Text"

    // Page choice.
    page_choice odd_even = page_choice::all;
    std::string pg_no;             // the page list ("1,5-10,12", "Right,Left", "Bottom,Top")
    std::string pg_qty;            // "Qty": pages to make from one input page
    bool first_page = false;       // "Skip First Page" (odd or all pages only)

    // The data file: field names (the heading line, or "1", "2", ... without
    // one) and the records, one tab-separated line each, in file order.
    std::vector<std::string> head;
    std::vector<std::string> filedata;
    std::string data_name; // the data file's name, for messages

    // The main menu's options.
    bool ignore_bookmarks = false; // drop the outline and named destinations
    bool open_when_done = false;   // open the last output at the end

    // "Selected" with a quantity above 0: every produced page shows one input page.
    bool quantity_mode() const;
};

} // namespace qv::variable
