#include "tools/blank/blank_pages.h"

#include <limits>

#include "pdf/dialogs.h"
#include "pdf/input_run.h"
#include "pdf/number_text.h"
#include "pdf/toolkit.h"

namespace qv {
namespace {

constexpr char cr = '\r';
constexpr long largest_offset = std::numeric_limits<int>::max();

// Pages through the writer's own page rewrite; the catalog and every other
// object as plain_copy has them.
class blank_copy final : public plain_copy {
public:
    explicit blank_copy(blank_pages_writer& writer) : writer_(writer) {}
    std::optional<std::string> page(pdf_writer&, long n) override { return writer_.new_object(n); }
    std::optional<std::string> names(pdf_writer& writer, long n) override
    {
        if (writer.page_position(n) >= 0)
            return writer_.new_object_names(n);
        return plain_copy::names(writer, n);
    }

private:
    blank_pages_writer& writer_;
};

} // namespace

blank_pages_writer::blank_pages_writer(reader_progress* progress) : pdf_writer(progress) {}

std::string blank_pages_writer::get_dimension(long n) { return unrotated_box(n); }

std::string blank_pages_writer::new_object(long n)
{
    // The new root holds nothing a page could inherit, so what the page took
    // from its old nodes is written into the page itself.
    std::string page = with_inherited_attributes(get_object(n));
    if (std::optional<std::string> typed = with_page_tree_type(page, n))
        page = std::move(*typed);
    return dict_set_value(page, "Parent", " " + integer_text(root_number()) + " 0 R");
}

std::string blank_pages_writer::new_object_names(long n)
{
    // The new root is reached from the catalog.
    return names_with_inherited_attributes(get_object(n));
}

bool blank_pages_writer::write_pdf(output_run& run)
{
    auto& s = state;
    if (s.pages.empty()) {
        show_message("Cannot add blank pages to a file without pages.");
        return false;
    }
    const long first_page = integer_value(field(s.pages.front(), 1));
    output.pg_dim = get_dimension(first_page);
    rot = dict_value(get_object(first_page), "Rotate");

    // Object numbers and offsets are 32-bit numbers: a count typed far beyond
    // what a file can hold is refused before anything is written.
    const long page_count = static_cast<long>(s.pages.size());
    const long blanks = read_blank_plan(fields, page_count).blank_count(page_count);
    // A copy without a single new page is no result: empty fields, or letters in them, ask for none.
    if (blanks <= 0) {
        show_message("No blank pages to add to " + file_name_of(s.pdf_in) + ": nothing was written.");
        return false;
    }
    const long per_blank = 140 + static_cast<long>(output.pg_dim.size() + rot.size());
    if (blanks > (largest_offset - root_number()) ||
        blanks > (largest_offset - static_cast<long>(s.mb.size())) / per_blank) {
        show_message("Cannot add so many blank pages to " + file_name_of(s.pdf_in) + ".");
        return false;
    }

    if (!open_output(blank_suffix, run))
        return false;
    blank_copy rule(*this);
    // The catalog keeps the outline and destinations; its structure tree
    // goes, as the tool's own rule has it.
    catalog_rule = {};
    // The new page root's kids: the input's pages and the blank ones.
    if (!copy_objects(rule, {.pages = true})) {
        output.abandon();
        return false;
    }
    progress().caption("Writing Blank pages");
    write_blank_object();
    return write_xref_table();
}

void blank_pages_writer::write_blank_object()
{
    const auto& pages = state.pages;
    const long root = root_number();
    const blank_kids kids =
        make_blank_kids(pages, read_blank_plan(fields, static_cast<long>(pages.size())), root + 1);

    const std::string root_text = integer_text(root);
    // The kids go out as they stand, not copied into one text with the rest.
    output.put_object_in_pieces(root, [&](const std::function<void(const std::string&)>& write) {
        write(root_text + " 0 obj" + cr + "<</Type /Pages /Count " + integer_text(kids.count) + " /Kids [" + cr);
        write(kids.text);
        write(std::string("]>>") + cr + "endobj");
    });

    std::string dictionary = "<</Type /Page /Parent " + root_text + " 0 R /MediaBox [" + output.pg_dim + "] /Contents []";
    if (!rot.empty())
        dictionary += " /Rotate " + rot;
    dictionary += ">>";
    const std::string after_header = std::string(" 0 obj") + cr + dictionary + cr + "endobj";
    output.reserve_rows(static_cast<std::size_t>(kids.blanks));
    for (long b = root + 1; b <= root + kids.blanks; ++b)
        output.put_object(b, integer_text(b) + after_header);
}

void run_blank_pages(blank_pages_writer& writer, const std::vector<std::string>& inputs,
                     const std::function<void()>& input_done)
{
    run_each_input(
        writer, inputs, "Add Blank Pages",
        [&](std::size_t i, output_run& run) {
            if (!writer.read_input(inputs[i]) || !writer.analyze())
                return false;
            if (writer.state.diff_size) {
                show_message("Cannot add blank pages to a file with different page sizes.");
                return false;
            }
            return writer.write_pdf(run);
        },
        [&](const output_run& run) {
            // The report counts the outputs actually written.
            if (inputs.size() > 1)
                return integer_text(run.written_count()) + " files created with blank pages.";
            return file_name_of(writer.output.pdf_out) + " file created with blank pages.";
        },
        input_done);
}

} // namespace qv
