/*
 * Works out how many pages a document becomes and what each one shows. plan_pages does the costly
 * and fallible part once: it reads the typed counts, refuses impossible ones and expands the page
 * list. page_walk then derives one page per call from that plan, keeping just the page index and
 * the running number. The running number depends on the pages before it, so pages can't be made
 * out of order.
 */
#include "tools/variable_data/page_plan.h"

#include <cmath>
#include <limits>

#include "pdf/number_text.h"
#include "pdf/page_list.h"
#include "pdf/toolkit.h"

namespace qv::variable {
namespace {

// Digits past this are no count a person types; the mask stays small.
constexpr long most_digits = 1000;

// Drops the fraction toward zero ("3.9" gives 3) and turns a value that isn't finite into 0. The
// clamp comes before the cast because converting a double outside the range of long long is
// undefined; 9.2e18 lies just inside it.
long long whole_number(std::string_view text)
{
    const double value = std::trunc(number_value(text));
    constexpr double limit = 9.2e18;
    if (!std::isfinite(value))
        return 0;
    return static_cast<long long>(std::fmax(-limit, std::fmin(limit, value)));
}

long count_of_list(const std::string& expanded)
{
    // ",1,3,5," holds three entries.
    long commas = 0;
    for (const char c : expanded)
        commas += c == ',';
    // The expanded list has a comma at both ends, so there is one more comma than entries; four
    // commas mean three entries.
    return commas > 0 ? commas - 1 : 0;
}

} // namespace

bool mirrors_across_width(const std::string& pg_no) { return equals_ignoring_case(pg_no, "Right,Left"); }
bool mirrors_across_height(const std::string& pg_no) { return equals_ignoring_case(pg_no, "Bottom,Top"); }

std::string number_text(long long number, long digits, const std::string* total)
{
    if (digits <= 0)
        return integer_text(number);
    const bool negative = number < 0;
    // Negating in unsigned arithmetic also works for the lowest long long, whose positive value
    // doesn't fit the signed type.
    const unsigned long long magnitude =
        negative ? 0ULL - static_cast<unsigned long long>(number) : static_cast<unsigned long long>(number);
    std::string text = std::to_string(magnitude);
    const std::size_t width = static_cast<std::size_t>(std::min(digits, most_digits));
    // Zeros go in before the sign, so the sign isn't counted in the width: -7 with 3 digits gives
    // "-007".
    if (text.size() < width)
        text.insert(0, width - text.size(), '0');
    if (negative)
        text.insert(0, 1, '-');
    if (total)
        text += " of " + *total;
    return text;
}

page_plan plan_pages(const variable_job& job, long page_count)
{
    page_plan plan;
    plan.quantity = job.quantity_mode();

    long long to_make = page_count;
    if (plan.quantity) {
        to_make = whole_number(job.pg_qty);
        // A mirroring word takes the place of a page number in the same field, so such a job
        // repeats the first page.
        const long long named = mirrors_across_width(job.pg_no) || mirrors_across_height(job.pg_no)
                                    ? 1
                                    : whole_number(job.pg_no);
        if (named < 1 || named > page_count) {
            plan.refused = page_plan::problem::no_template_page;
            return plan;
        }
        plan.template_page = static_cast<long>(named - 1);
    }
    // Checked while the count is still a long long, before it is narrowed to long.
    if (to_make > most_planned_pages) {
        plan.refused = page_plan::problem::too_many_pages;
        return plan;
    }
    const long pages = static_cast<long>(std::max(0LL, to_make));
    plan.count = pages;

    plan.records = static_cast<long>(job.filedata.size());
    // With no records at all neither flag is set: a job without data is not short of data.
    if (plan.records > 0) {
        plan.not_enough_data = plan.records < pages;
        plan.excess_data = pages < plan.records;
    }

    // The page list is expanded once into a lookup; nothing is searched per page.
    const std::string expanded = expand_page_list(job.pg_no, pages);
    plan.chosen = page_lookup(expanded);
    plan.total = integer_text(pages);
    // Outside quantity mode a page list makes the total the number of listed pages, not of pages
    // produced.
    if (!trim_white(job.pg_no).empty() && !plan.quantity)
        plan.total = integer_text(count_of_list(expanded));

    plan.numbering = !job.num_start.empty();
    plan.digits = static_cast<long>(std::min<long long>(whole_number(job.digits), most_digits));
    plan.of_total = job.of_pages && plan.digits > 0;
    // One less than the typed start, because the walk adds 1 before it uses the number: a start of
    // "5" is stored as 4 and the first page shows 5.
    plan.first_number = whole_number(job.num_start) - 1;
    return plan;
}

page_walk::page_walk(const variable_job& job, const page_plan& plan)
    : job_(job), plan_(plan), running_(plan.first_number)
{
}

bool page_walk::next(planned_page& page)
{
    if (i_ >= plan_.count)
        return false;
    const long i = i_++;
    page.template_page = plan_.quantity ? plan_.template_page : i;
    page.record = i < plan_.records ? i : -1;
    page.mirrored = i % 2 == 1;
    const bool selected = job_.odd_even == page_choice::selected;
    const bool listed = plan_.chosen.contains(i + 1);
    // When only selected pages count, an unlisted page leaves the number as it was: a list of 1
    // and 3 numbers those pages 1 and 2 when the start is 1. In quantity mode every page advances
    // it.
    if (!selected || listed || plan_.quantity) {
        if (running_ < std::numeric_limits<long long>::max())
            ++running_;
    }
    page.numbering = job_.prefix_text;
    if (plan_.numbering)
        page.numbering += number_text(running_, plan_.digits, plan_.of_total ? &plan_.total : nullptr);
    page.numbering += job_.suffix_text;

    // The index starts at 0, so an even i is an odd page. first_page keeps the rows off page 1;
    // the even case needs no test for it because page 1 is not even.
    switch (job_.odd_even) {
    case page_choice::selected: page.rows_drawn = plan_.quantity || listed; break;
    case page_choice::odd: page.rows_drawn = i % 2 == 0 && (!job_.first_page || i > 0); break;
    case page_choice::even: page.rows_drawn = i % 2 == 1; break;
    case page_choice::all: page.rows_drawn = !job_.first_page || i > 0; break;
    }
    return true;
}

} // namespace qv::variable
