#pragma once
// The variable-data tool without its window: every input document becomes
// "<name>_variable.pdf" beside it, whose pages each draw an input page as a
// page form and, on top of it, the rows of the job (text in the embedded
// fonts, with the running number or one data record per page).
//
// An output holds, in this order: one opacity state per row, the shadings of
// gradient text rows, the fonts the rows name, two one-byte streams "q" and
// "Q", the produced pages with the page forms they draw and their page tree,
// then the input's objects under their own numbers. The first page produced
// from an input page takes that page's number (its form a fresh one), so
// whatever led to the input page leads to it; an input page that no page
// shows is left out.
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "pdf/annotation_copies.h"
#include "pdf/output.h"
#include "pdf/writer.h"
#include "tools/variable_data/page_plan.h"
#include "tools/variable_data/row_state.h"
#include "tools/variable_data/variable_job.h"

namespace qv::variable {

class variable_writer : public pdf_writer {
public:
    explicit variable_writer(reader_progress* progress = nullptr);

    // Checks the job before any input is read and keeps it for the run.
    // False after the message that names what cannot be used.
    bool prepare(const variable_job& job);

    // Writes the output of the input in hand (after analyze_shapes). False
    // after a message when nothing was written.
    bool write_pdf(output_run& run);

    // The numbers one step hands to the next, for the output in hand.
    std::vector<long> opacity_object; // per row: its opacity state
    std::vector<long> gobj;           // per row: its shading, 0 for none
    std::vector<std::string> fused;   // the fonts the rows name, in first-use order
    long font_obj = 0;                // the first font's dictionary
    long icc_object = 0;              // the pictures' colour space
    long pg_obj_no = 0;               // the new page tree
    // The produced pages of numbers of their own, in order: kept as runs of
    // numbers an equal step apart (a page, its content and its annotations),
    // a few bytes for any number of pages.
    class page_numbers {
    public:
        void clear() { runs_.clear(); }
        void add(long n)
        {
            if (!runs_.empty() && runs_.back().count == 1 && n > runs_.back().first) {
                runs_.back().step = n - runs_.back().first;
                ++runs_.back().count;
            } else if (!runs_.empty() && runs_.back().first + runs_.back().step * runs_.back().count == n) {
                ++runs_.back().count;
            } else {
                runs_.push_back({n, 1, 1});
            }
        }
        template <typename F> void for_each(F&& f) const
        {
            for (const run& r : runs_)
                for (long k = 0; k < r.count; ++k)
                    f(r.first + r.step * k);
        }
        long first() const { return runs_.empty() ? 0 : runs_.front().first; }
        long size() const
        {
            long n = 0;
            for (const run& r : runs_)
                n += r.count;
            return n;
        }

    private:
        struct run {
            long first;
            long count;
            long step;
        };
        std::vector<run> runs_;
    };
    page_numbers page_nos;

private:
    void write_opacity_states();
    void write_gradient_objects();
    void write_barcode_objects();
    // The produced pages, the forms they draw and the page tree. False after
    // a message when an input page's drawing cannot be decoded.
    bool multi_barcode_objects();
    // A page object's text after its header.
    std::string page_object(long content, const std::string& head, const std::string& form,
                            const std::vector<long>& pictures) const;
    // The template's annotations (quantity mode), read before the pages are
    // written, and the form fields their widgets' copies join.
    void read_template_annotations();
    // The fields that gain the later pages' widgets as kids, written once
    // every page is (the rule of copy_objects leaves them out).
    void write_joined_fields();
    // A joined field's text as written, cut where the later pages' widgets
    // go; nothing when it is not written.
    std::optional<kids_insertion> joined_field_text(const joined_field& f);
    // What the objects written before the copy name of the input: the pages
    // that took input pages' numbers, as written, the annotations the later
    // pages list (each page's copies name what the first's do) and the
    // joined fields.
    own_objects produced_objects();
    // The rows' parts on one page; each appends to the page's content.
    void write_text_row(std::string& content, const row_settings& row, const page_context& page);
    void write_barcode_row(std::string& content, const row_settings& row, const page_context& page);
    void write_picture_row(std::string& content, const row_settings& row, const page_context& page,
                           std::vector<long>& page_pictures);
    // A row that cannot draw on a page: its message the first time in an
    // output, afterwards only counted.
    void report(const row_settings& row, const std::string& message);
    void report_counts();
    struct picture;
    picture embed_picture(const std::string& name);

    variable_job job_;
    std::vector<row_settings> rows_;
    std::vector<std::size_t> kept_pages_; // the produced pages that took an input page's number (their place in pages), in order
    annotation_copies annotations_; // the template's, in quantity mode
    // The fields the widget copies join (the template's page holds a split
    // field's widget under own_widget).
    std::vector<joined_field> joined_;
    class joined_fields_copy;
    // The catalog as catalog_rule keeps it, with what led to a page or field
    // no produced page shows made to lead nowhere and the widget copies
    // joined where /Fields lists their widgets in place.
    std::string catalog_text(long n);
    // Quantity mode: the input pages no produced page shows, and the form
    // fields and widgets that go with them.
    std::unordered_set<long> lost_pages_;
    lost_fields lost_fields_;
    std::function<bool(long)> lost_page() const;
    // The body of input object n, for the lookups of annotation_copies.h.
    body_lookup input_bodies();
    std::string template_annots_; // the first page's /Annots when a widget of it moved; else ""
    page_plan plan_;
    std::string shared_resources_; // the /Shading, /Font and /ExtGState entries every page lists

    // The pictures of the output in hand, by name: their image objects and
    // sizes in pixels; object 0 (and the message) for a name that could not be embedded.
    struct picture {
        long object = 0;
        double px_width = 0;
        double px_height = 0; // as shown: a quarter-turned picture's sides exchanged
        int orientation = 1;  // Exif orientation, as the picture loader applies it
        std::string message;
    };
    std::unordered_map<std::string, picture> pictures_;
    struct row_report {
        bool shown = false;
        long more = 0;
    };
    std::vector<row_report> reports_;
};

// Runs the tool over the inputs in order: the job is checked first, a message
// for every input that cannot be used, one report at the end, the last output
// opened when the job asks for it. `input_done` puts the window's caption and
// progress bar back after each input.
void run_variable_data(variable_writer& writer, const variable_job& job, const std::vector<std::string>& inputs,
                       const std::function<void()>& input_done = {});

} // namespace qv::variable
