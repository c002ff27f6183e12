#pragma once
// Which pages an input becomes: for every produced page the input page it
// shows, its data record, its numbering text and whether the rows draw on it.
// Worked out once per document, before anything is written.
#include <string>
#include <vector>

#include "tools/variable_data/variable_job.h"

namespace qv::variable {

struct planned_page {
    long template_page = 0; // the input page shown, from 0
    long record = -1;       // index in the job's records; -1 past the last one
    std::string numbering;  // prefix, running number and suffix, raw UTF-8
    bool rows_drawn = false;
    bool mirrored = false;  // a second, fourth, ... page (where "Right,Left" and "Bottom,Top" swap)
};

struct page_plan {
    enum class problem { none, no_template_page, too_many_pages };
    problem refused = problem::none;
    std::vector<planned_page> pages;
    long count = 0;              // the page tree's /Count: the number of produced pages
    bool quantity = false;       // every page shows one input page; the outline is dropped
    bool not_enough_data = false; // fewer records than pages
    bool excess_data = false;     // more records than pages
};

// Pages a run may produce from one input: object numbers stay within 32 bits.
inline constexpr long most_planned_pages = 50'000'000;

// The plan of a document of `page_count` input pages.
page_plan plan_pages(const variable_job& job, long page_count);

// The running number as text: at least `digits` digits (zeros in front), and
// " of " and the total when asked; the plain number when `digits` is 0 or less.
std::string number_text(long long number, long digits, const std::string* total);

// The page list reads "Right,Left" / "Bottom,Top" (case ignored): the second,
// fourth, ... pages are mirrored across the width / height.
bool mirrors_across_width(const std::string& pg_no);
bool mirrors_across_height(const std::string& pg_no);

} // namespace qv::variable
