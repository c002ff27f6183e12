#pragma once
// Which pages an input becomes: for every produced page the input page it
// shows, its data record, its numbering text and whether the rows draw on it.
// The plan is worked out once per document before anything is written; its
// pages are made one after another as the writer asks for them, so a run of
// millions of pages holds one page at a time.
#include <string>
#include <vector>

#include "pdf/page_list.h"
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
    long count = 0;              // the page tree's /Count: the number of produced pages
    bool quantity = false;       // every page shows one input page; the outline is dropped
    bool not_enough_data = false; // fewer records than pages
    bool excess_data = false;     // more records than pages

    // What page_walk needs to make each page.
    long template_page = -1;     // in quantity mode
    long records = 0;
    page_lookup chosen;          // the page list, expanded once
    std::string total;           // the total after " of "
    long digits = 0;
    bool of_total = false;
    bool numbering = false;
    long long first_number = 0;  // the running number before the first page
};

// Pages a run may produce from one input: object numbers stay within 32 bits.
inline constexpr long most_planned_pages = 50'000'000;

// The plan of a document of `page_count` input pages.
page_plan plan_pages(const variable_job& job, long page_count);

// The plan's pages in order, each made when it is asked for. The job and the
// plan must outlive the walk.
class page_walk {
public:
    page_walk(const variable_job& job, const page_plan& plan);
    // The next page into `page`; false after the last.
    bool next(planned_page& page);

private:
    const variable_job& job_;
    const page_plan& plan_;
    long i_ = 0;
    long long running_;
};

// The running number as text: at least `digits` digits (zeros in front), and
// " of " and the total when asked; the plain number when `digits` is 0 or less.
std::string number_text(long long number, long digits, const std::string* total);

// The page list reads "Right,Left" / "Bottom,Top" (case ignored): the second,
// fourth, ... pages are mirrored across the width / height.
bool mirrors_across_width(const std::string& pg_no);
bool mirrors_across_height(const std::string& pg_no);

} // namespace qv::variable
