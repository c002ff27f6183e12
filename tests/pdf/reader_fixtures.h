#pragma once
// Fixtures for the reader tests: hand-made cross-reference data (classic
// tables with any line ends, incremental updates, cross-reference streams and
// object streams), a nested page tree, and a progress recorder.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "pdf/reader.h"
#include "support/pdf_builder.h"
#include "support/pdf_update.h"
#include "support/raw_pdf.h"
#include "support/recording_dialogs.h"

namespace qvtest {

// A nested page tree with inherited MediaBox, CropBox, Rotate and Resources and
// /Contents as one stream, an array, an indirect array and absent.
pdf_builder tree_document();

// Records what the reader shows.
struct recording_progress : qv::reader_progress {
    std::vector<std::string> file_names;
    std::vector<std::string> captions;
    std::vector<long> maximums;
    std::vector<std::pair<long, bool>> values;
    void file_name(const std::string& name) override { file_names.push_back(name); }
    void caption(const std::string& text) override { captions.push_back(text); }
    void progress_maximum(long maximum) override { maximums.push_back(maximum); }
    void progress_value(long value, bool redraw) override { values.emplace_back(value, redraw); }
};

// A reader with recorded messages and progress.
struct reading {
    recording_dialogs dialogs;
    recording_progress shown;
    qv::pdf_reader reader{&shown};

    // The analysis pass on these bytes.
    bool analyze(const std::string& bytes);
    // Only the cross-reference data, from the section at `offset`.
    bool index(const std::string& bytes, long offset);
    // The analysis pass, then every object of the index fetched, as a writer would.
    void read_everything(const std::string& bytes);
};

// Page boxes as pdfinfo reports them, and what the page-box rules make of them.
struct pdfinfo_page {
    double media[4];
    double crop[4];
    double bleed[4];
    int rotation;
};
std::vector<pdfinfo_page> pdfinfo_pages(const std::string& path, int pages);
std::vector<double> expected_box(const pdfinfo_page& page);

} // namespace qvtest
