/*
 * Runs the blank-page tool on one input and states which pages its output should hold, in order.
 * The run and the expectation both take their settings from blank_fields, so a change there moves
 * both together. The expected order comes from the tool's own plan and page-list functions,
 * applied to made-up page references instead of a real document.
 */
#include "engines/engines.h"

#include "pdf/lexer.h"
#include "pdf/output.h"
#include "tools/blank/blank_pages.h"
#include "tools/blank/blank_plan.h"

namespace {

using namespace qvtest;

// One blank page after every two pages.
qv::blank_pages_settings blank_fields()
{
    qv::blank_pages_settings fields;
    fields.vblanks = "1";
    fields.vpage = "2";
    return fields;
}

std::vector<std::string> run_blank(const std::string& input, const std::string&)
{
    const engine_output out(qv::output_path(input, qv::blank_suffix));
    qv::blank_pages_writer writer;
    writer.fields = blank_fields();
    qv::run_blank_pages(writer, {input});
    return out.written();
}

std::vector<expected_page> blank_pages(long n)
{
    // References numbered 1 to n stand for the input pages, so an object number doubles as a page
    // number. Blanks are numbered from n + 1: with n = 4, kid 3 is input page 3 and kid 5 or above
    // is an added page.
    qv::page_references refs;
    for (long k = 1; k <= n; ++k)
        refs.push_back({k, 0});
    const long first_blank = n + 1;
    const qv::blank_kids kids = qv::make_blank_kids(refs, qv::read_blank_plan(blank_fields(), n), first_blank);
    std::vector<expected_page> pages;
    for (const qv::pdf_reference& kid : qv::references_in(kids.text))
        pages.push_back(kid.number >= first_blank ? expected_page{page_source::added, 0}
                                                  : expected_page{page_source::input, kid.number});
    return pages;
}

// A one-page input gets no blank page, so nothing is written for it.
const engine_registration blank{{.name = "blank pages",
                                 .run = run_blank,
                                 .pages = blank_pages,
                                 .writes_for = [](long n) { return n >= 2; },
                                 .one_page_size = true}};

} // namespace
