#pragma once
// The blank-pages tool without its window: every input document is copied
// whole beside itself as "<name>_blank.pdf", with a new page-tree root that
// lists its pages and the new blank pages in their new order.
#include <functional>
#include <string>
#include <vector>

#include "pdf/output.h"
#include "pdf/writer.h"
#include "tools/blank/blank_plan.h"

namespace qv {

class blank_pages_writer : public pdf_writer {
public:
    explicit blank_pages_writer(reader_progress* progress = nullptr);

    // The option fields, read anew by every write_pdf.
    blank_pages_settings fields;
    // The first page's own /Rotate, which the blank pages take over ("" for none).
    std::string rot;

    // Its window works on the page list alone; the new objects are numbered
    // above every number a page names, and no page becomes a form.
    bool shows_resource_caption() const override { return false; }
    page_reading analysis_reads() const override { return page_reading::named_numbers; }
    // The page box, unrotated: the blank pages take the first page's /Rotate instead.
    std::string get_dimension(long n) override;
    // Input page n with its /Parent pointing at the new root, keeping what it
    // inherited from its old page-tree nodes.
    virtual std::string new_object(long n);
    // What that page names in the output, read without writing it.
    std::string new_object_names(long n);

    // Writes the output of the input in hand. False after a message when nothing was written.
    bool write_pdf(output_run& run);
    // The new page-tree root and the blank pages.
    void write_blank_object();

private:
    long root_number() const { return state.last_obj + 1; }
};

// Runs the tool over the inputs, in order: a message for every input that
// cannot be used, one report at the end, the last output opened when the user
// asked for it. `input_done` puts the window's caption and progress bar back
// after each input.
void run_blank_pages(blank_pages_writer& writer, const std::vector<std::string>& inputs,
                     const std::function<void()>& input_done = {});

} // namespace qv
