#pragma once
// Inputs and helpers for the multiple-up tests: pages whose head can be told
// from their foot in a render, documents built from such pages, the run with
// a recording view, and the pieces of a written output the tests read.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/content_check.h"
#include "support/pdf_builder.h"
#include "support/recording_dialogs.h"
#include "support/render.h"
#include "tools/multiup/ups_writer.h"

namespace upstest {

inline double mm(double v) { return v * 72 / 25.4; }

// A light grey page w x h points with a black square, a quarter of its
// shorter side, in its top-left corner (its "head corner").
std::string head_square(double w, double h);
// A page of grey `shade` (0 black, 1 white) with a dark band along its top
// edge, an eighth of its height.
std::string banded(double w, double h, double shade);

// Catalog 1, page tree 2, then every page and its content stream: page k
// (from 0) is object first_page + 2k and its content the object after it.
// `filler`, when above the last object, is an extra object that sets the
// highest number of the input.
qvtest::pdf_builder document(const std::vector<std::string>& contents, double w, double h, int first_page = 3,
                             int filler = 0);

// What a run shows on its window.
struct recording_view : qv::multiup::ups_view {
    std::vector<std::string> captions;
    std::vector<std::string> names;
    int changes = 0;
    void caption(const std::string& text) override { captions.push_back(text); }
    void file_name(const std::string& name) override { names.push_back(name); }
    void settings_changed(qv::multiup::ups_settings&) override { ++changes; }
};

// The record of a freshly opened window, in millimetres.
qv::multiup::ups_settings start_settings();

// A test that runs the tool on documents it writes into a folder of its own.
class ups_run_test : public testing::Test {
protected:
    ups_run_test();
    ~ups_run_test() override;

    // A document of `pages` head-square pages w x h points (80 x 55 mm unless
    // given), at dir/name.
    std::string input(const std::string& name, int pages, double w = mm(80), double h = mm(55));
    // The run over `files`, the date fixed at 05-03-2026.
    void run(const std::vector<std::string>& files);
    // Imposes one file and gives its output's bytes ("" when none was written).
    std::string impose(const std::string& path, const char* suffix = nullptr);

    qvtest::temp_dir dir;
    qvtest::recording_dialogs rec;
    recording_view view;
    qv::multiup::ups_settings settings = start_settings();
};

// The head corner ("tl", "tr", "bl" or "br") of a head-square copy whose
// footprint on the sheet is the box (x, y, w, h) in points is dark, and the
// opposite corner light.
::testing::AssertionResult head_at(const qvtest::gray_image& image, int dpi, double x, double y, double w, double h,
                                   const std::string& corner);

// The data of object n's stream in a written file.
std::string stream_data(const std::string& bytes, long n);
// The content streams of the sheets, in page order: the /Contents of every
// kid of the catalog's page tree.
std::vector<std::string> sheet_contents(const std::string& bytes);
// How many times `part` occurs in `text`.
long count_of(const std::string& text, const std::string& part);

} // namespace upstest
