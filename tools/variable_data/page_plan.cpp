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
    const unsigned long long magnitude =
        negative ? 0ULL - static_cast<unsigned long long>(number) : static_cast<unsigned long long>(number);
    std::string text = std::to_string(magnitude);
    const std::size_t width = static_cast<std::size_t>(std::min(digits, most_digits));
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
    const bool selected = job.odd_even == page_choice::selected;

    long long to_make = page_count;
    long template_page = -1;
    if (plan.quantity) {
        to_make = whole_number(job.pg_qty);
        const long long named = mirrors_across_width(job.pg_no) || mirrors_across_height(job.pg_no)
                                    ? 1
                                    : whole_number(job.pg_no);
        if (named < 1 || named > page_count) {
            plan.refused = page_plan::problem::no_template_page;
            return plan;
        }
        template_page = static_cast<long>(named - 1);
    }
    if (to_make > most_planned_pages) {
        plan.refused = page_plan::problem::too_many_pages;
        return plan;
    }
    const long pages = static_cast<long>(std::max(0LL, to_make));
    plan.count = pages;

    const long records = static_cast<long>(job.filedata.size());
    if (records > 0) {
        plan.not_enough_data = records < pages;
        plan.excess_data = pages < records;
    }

    // The page list is expanded once into a lookup; nothing is searched per page.
    const std::string expanded = expand_page_list(job.pg_no, pages);
    const page_lookup chosen(expanded);
    std::string total = integer_text(pages);
    if (!trim_white(job.pg_no).empty() && !plan.quantity)
        total = integer_text(count_of_list(expanded));

    const bool numbering = !job.num_start.empty();
    const long digits = static_cast<long>(std::min<long long>(whole_number(job.digits), most_digits));
    const std::string* of_total = job.of_pages && digits > 0 ? &total : nullptr;
    long long running = whole_number(job.num_start) - 1;

    plan.pages.reserve(static_cast<std::size_t>(pages));
    for (long i = 0; i < pages; ++i) {
        planned_page page;
        page.template_page = plan.quantity ? template_page : i;
        page.record = i < records ? i : -1;
        page.mirrored = i % 2 == 1;
        const bool listed = chosen.contains(i + 1);
        if (!selected || listed || plan.quantity) {
            if (running < std::numeric_limits<long long>::max())
                ++running;
        }
        page.numbering = job.prefix_text;
        if (numbering)
            page.numbering += number_text(running, digits, of_total);
        page.numbering += job.suffix_text;

        switch (job.odd_even) {
        case page_choice::selected: page.rows_drawn = plan.quantity || listed; break;
        case page_choice::odd: page.rows_drawn = i % 2 == 0 && (!job.first_page || i > 0); break;
        case page_choice::even: page.rows_drawn = i % 2 == 1; break;
        case page_choice::all: page.rows_drawn = !job.first_page || i > 0; break;
        }
        plan.pages.push_back(std::move(page));
    }
    return plan;
}

} // namespace qv::variable
