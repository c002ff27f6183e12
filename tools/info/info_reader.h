#pragma once
// The information tool's reading pass: the page count, the page sizes in the
// current unit and the page rotations of one document, and the report made
// of them; and the standard conversion, which rewrites a document whose
// cross-reference data is a stream with one classic table. No widget here:
// the window shows the report text and decides on its "Create Standard PDF"
// button from what the pass leaves.
#include <string>
#include <string_view>
#include <vector>

#include "pdf/output.h"
#include "pdf/text_list.h"
#include "pdf/writer.h"

namespace qv {

class info_reader : public pdf_writer {
public:
    using pdf_writer::pdf_writer;

    // The reader's analysis pass, as every tool makes it, and the report made
    // of it; true when the report has been made. A reading pass: an input
    // lost under it gives its one message.
    bool analyze() override;
    // The reader's page list, measured in the current unit, with each page's own rotation.
    void get_pages(const std::string& root) override;
    // The reader's measure of page n, which also notes the page's own /Rotate while the page is at hand.
    std::string get_dimension(long n) override;

    // The report of the last pass, as the window shows it.
    std::string display_pages();

    // Writes the document of the last successful pass beside it as
    // "<name>_std.pdf": its own header line, every object once as a plain
    // object, one classic table. False (after a message) when the output
    // could not be written whole; nothing is then left behind. A reading
    // pass, as analyze.
    bool write_pdf(output_run& run);
    // The name of the output named last, without its folder.
    std::string output_name() const;

    // Report values, filled by get_pages.
    text_list page_rot; // the page object's own /Rotate (its value where held in an object); "" without one
    bool diff_rot = false;
    double min_wd = 0;
    double max_wd = 0;
    double min_ht = 0;
    double max_ht = 0;

    // What the last pass left for the window.
    std::string report;          // the report text
    bool report_left = false;    // the report lists the pages: left-aligned, else centred
    bool analyzed = false;       // the last pass succeeded
    bool newest_is_stream = false; // its newest cross-reference section is a stream
    // "Encrypted File." and two carriage returns for a classic-table document
    // whose trailer names /Encrypt, shown ahead of the report; else empty.
    std::string notice;

    // The width and height texts of a page box "x1 y1 x2 y2" in the current unit ("4.00").
    static std::string width_text(std::string_view box);
    static std::string height_text(std::string_view box);

protected:
    // The report reads the pages and their boxes; the conversion copies every object as it stands.
    page_reading analysis_reads() const override { return page_reading::pages; }
    // An encrypted document with a classic table is reported, with its notice.
    bool lists_encrypted_pages() const override { return !state.newest_is_stream; }

private:
    bool analyze_document();
    // The value of page n's own /Rotate, "" without one.
    std::string own_rotation(long n);
    bool write_standard(output_run& run);
    // The own /Rotate of each page get_dimension measured: by page number,
    // its place in measured_turns_, whose first text is the empty one that
    // most pages share (4 bytes a number, a text only for a page that turns).
    number_positions measured_;
    std::vector<std::string> measured_turns_;
};

} // namespace qv
