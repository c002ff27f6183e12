/*
 * Turns the typed option texts into a plan of whole numbers, and the plan into the /Kids text of a
 * new page root. A count above 0 in every_blanks spreads blanks at even steps and leaves the other
 * counts unused. blank_count foretells how many blanks make_blank_kids will list, so a change of
 * placement in one needs the same change in the other.
 */
#include "tools/blank/blank_plan.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "pdf/number_text.h"
#include "pdf/toolkit.h"

namespace qv {
namespace {

constexpr long largest_count = std::numeric_limits<int>::max();

} // namespace

long whole_count(const std::string& text)
{
    const double value = number_value(text);
    // Negated so that NaN, which fails the comparison, also gives 0.
    if (!(value >= 1))
        return 0;
    // Capped before the cast, since converting a double too large for long is undefined.
    if (value >= static_cast<double>(largest_count))
        return largest_count;
    return static_cast<long>(std::floor(value));
}

long blank_plan::blank_count(long page_count) const
{
    // Integer division counts full groups only: 10 pages, every 3, 2 blanks gives 2 * 3 = 6, with
    // none after the tenth page.
    if (every_blanks > 0)
        return every_blanks * (page_count / every);
    return first + after * static_cast<long>(after_pages.size()) + last;
}

blank_plan read_blank_plan(const blank_pages_settings& fields, long page_count)
{
    blank_plan plan;
    plan.first = whole_count(fields.fblanks);
    plan.last = whole_count(fields.lblanks);
    plan.after = whole_count(fields.ablanks);
    plan.every_blanks = whole_count(fields.vblanks);
    // At least 1, because blank_count divides by it and make_blank_kids takes a remainder.
    plan.every = std::max(1L, whole_count(fields.vpage));
    if (!fields.pg_after.empty()) {
        // Every part between commas is an entry, an empty one too (page 0:
        // before the first page); a page beyond the document means its end.
        std::size_t from = 0;
        while (true) {
            const std::size_t comma = fields.pg_after.find(',', from);
            const std::string part =
                fields.pg_after.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
            plan.after_pages.push_back(std::min(whole_count(part), std::max(0L, page_count)));
            if (comma == std::string::npos)
                break;
            from = comma + 1;
        }
        // make_blank_kids walks the pages forward once, so the list must ascend. With 5 pages,
        // "7,2" is held as 5, 2 and sorted to 2, 5; duplicates stay, and each adds its own blanks.
        std::sort(plan.after_pages.begin(), plan.after_pages.end());
    }
    return plan;
}

blank_kids make_blank_kids(const page_references& pages, const blank_plan& plan, long first_blank)
{
    blank_kids kids;
    std::string& out = kids.text;
    // Sized once for every reference and the blank or line end after it: a
    // long list is not grown twice past its end.
    {
        // A count typed past any real run is not reserved for ahead.
        const long blanks = std::clamp(plan.blank_count(static_cast<long>(pages.size())), 0L, 1L << 22);
        std::size_t size = integer_text(first_blank + blanks).size() + 7;
        size *= static_cast<std::size_t>(blanks);
        for (std::size_t i = 0; i < pages.size(); ++i)
            size += pages.text_size(i) + 2;
        out.reserve(size);
    }
    const bool line_breaks = plan.every_blanks <= 0;
    long on_line = 1;
    long next_blank = first_blank;

    auto add = [&](const std::string& reference, bool extra_blank) {
        if (line_breaks && on_line == 10) {
            out += '\r';
            on_line = 1;
        } else if (extra_blank) {
            out += ' ';
        }
        out += reference;
        out += ' ';
        ++on_line;
        ++kids.count;
    };
    // next_blank runs on across calls, so the blanks are numbered without gaps, matching the
    // objects write_blank_object writes.
    auto add_blanks = [&](long count) {
        for (long k = 0; k < count; ++k) {
            add(integer_text(next_blank++) + " 0 R", false);
            ++kids.blanks;
        }
    };

    const std::size_t page_count = pages.size();
    if (plan.every_blanks > 0) {
        for (std::size_t i = 0; i < page_count; ++i) {
            add(pages[i], false);
            if (static_cast<long>(i + 1) % plan.every == 0)
                add_blanks(plan.every_blanks);
        }
        return kids;
    }

    add_blanks(plan.first);
    if (plan.after > 0) {
        std::size_t written = 0;
        for (const long page : plan.after_pages) {
            // For 3 pages, entries 0 and 2 and one blank each, the order is blank, page 1, page 2,
            // blank, page 3.
            while (static_cast<long>(written) < page && written < page_count)
                add(pages[written++], false);
            add_blanks(plan.after);
        }
        while (written < page_count)
            add(pages[written++], true);
    } else {
        for (const std::string& page : pages)
            add(page, false);
    }
    add_blanks(plan.last);
    return kids;
}

} // namespace qv
