/*
 * Writes a PDF in which each input page is drawn as a form on a new page of its own. The steps
 * build on each other: the input is read and analysed before the output is opened, the objects are
 * copied under the caller's rule, and the new page tree follows with numbers above the input's.
 * The cross-reference table comes last.
 */
#include "support/stamp_writer.h"

#include "pdf/number_text.h"
#include "pdf/page_form.h"
#include "pdf/toolkit.h"

namespace qvtest {

bool stamp_writer::write_pdf(const std::string& input, qv::output_run& run, qv::copy_rule& rule)
{
    blank();
    if (!read_input(input) || !analyze() || !open_output(qv::shapes_suffix, run))
        return false;
    // New numbers start after the highest in the input, so none collide. With last_obj 10 and two
    // pages, the tree is 11, the pages are 12 and 14 and their contents 13 and 15.
    const long tree = state.last_obj + 1;
    const auto count = static_cast<long>(state.pages.size());
    // Its pages place every page's form.
    if (!copy_objects(rule, {.names = listed_pages()})) {
        // The output is already open here, so it must be given up before leaving.
        output.abandon();
        return false;
    }
    std::string kids;
    for (long i = 0; i < count; ++i)
        kids += qv::integer_text(tree + 1 + 2 * i) + " 0 R ";
    output.put_object(tree, qv::integer_text(tree) + " 0 obj\r<</Type /Pages /Kids [" + kids + "] /Count " +
                                qv::integer_text(count) + ">>\rendobj");
    for (long i = 0; i < count; ++i) {
        const auto box = qv::read_page_box(state.page_dim[static_cast<std::size_t>(i)]);
        // The input page's object number is the one the new page draws from.
        const long form = qv::integer_value(state.pages[static_cast<std::size_t>(i)]);
        const long page = tree + 1 + 2 * i;
        const std::string name = "/P" + qv::integer_text(form);
        output.put_object(page, qv::integer_text(page) + " 0 obj\r<</Type /Page /Parent " + qv::integer_text(tree) +
                                    " 0 R /MediaBox [0 0 " + qv::plain_number_text(box.width) + " " +
                                    qv::plain_number_text(box.height) + "] /Resources <</XObject <<" + name + " " +
                                    qv::integer_text(form) + " 0 R>>>> /Contents " + qv::integer_text(page + 1) +
                                    " 0 R>>\rendobj");
        const std::string draw = "q " + name + " Do Q";
        // /Length counts the drawing operators alone; the line end before "endstream" is not part
        // of it.
        output.put_object(page + 1, qv::integer_text(page + 1) + " 0 obj\r<</Length " +
                                        qv::integer_text(static_cast<long>(draw.size())) + ">>stream\r\n" + draw +
                                        "\rendstream\rendobj");
    }
    return write_xref_table(qv::trailer_root_ref(state.trailer_object));
}

bool stamp_writer::write_pdf(const std::string& input, qv::output_run& run)
{
    qv::page_form_copy rule;
    return write_pdf(input, run, rule);
}

} // namespace qvtest
