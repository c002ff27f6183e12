#pragma once
// Runs the PDF checkers of the test machine on a written file.
#include <map>
#include <set>
#include <string>
#include <vector>

namespace qvtest {

struct command_result {
    int exit_code = -1;
    std::string output; // standard output and standard error together
};

// Runs a command line (arguments already quoted with shell_quote).
command_result run_command(const std::string& command_line);
std::string shell_quote(const std::string& text);

// Runs a checking program over a file it only reads: `command`, the quoted
// path, then `after`. Its result is remembered for the file's bytes while the
// test program runs, so the same question about the same bytes (a partner
// written again for each case, an output one engine writes in two checks)
// starts no second program; the path in its text is the one asked with.
command_result run_reading(const std::string& command, const std::string& path, const std::string& after = "");

// `qpdf --check`: exit 0 means a sound file (warnings give 3 and count as failure).
command_result qpdf_check(const std::string& path);

// `pdfinfo`: the "Key: value" lines as a map; empty when pdfinfo fails.
std::map<std::string, std::string> pdfinfo(const std::string& path);

// The outline as qpdf reads it (`qpdf --json --json-key=outlines`): for every
// item, in the order of the JSON text, its "destpageposfrom1" line (the page
// its destination names, from 1, or null) and its "title" line.
std::vector<std::string> outline_targets(const std::string& path);

// The named destinations as pdfinfo reads them (`pdfinfo -dests`): each
// name with the number of the page it names.
std::map<std::string, int> named_destinations(const std::string& path);

// The layers (optional content groups) of a document as qpdf reads it
// (`qpdf --json=1 --json-key=objects`): the references its catalog's
// /OCProperties lists in /OCGs, and those of every object of /Type /OCG.
struct layer_groups {
    std::set<std::string> declared;
    std::set<std::string> held;
};
layer_groups layer_groups_of(const std::string& path);

// How many annotations each page lists in its /Annots (direct or through a
// reference to the array), page by page as `qpdf --json` lists the pages;
// empty when qpdf cannot read the file.
std::vector<int> page_annotation_counts(const std::string& path);

// Where the links of a document lead, read back with the reader: per page
// (from 1), in the order of its /Annots, the page (from 1) that each link's
// destination names (its /Dest, or the /D of its GoTo action, in place or in
// an object of its own); 0 for one that names no page of the document.
std::vector<std::vector<long>> link_target_pages(const std::string& path);

// The widgets the pages list that qpdf's form reading (`qpdf --json
// --json-key=acroform`) does not reach from /AcroForm: how many times it
// warns "this widget annotation is not reachable from /AcroForm"; -1 when
// qpdf cannot read the file.
long widgets_off_form(const std::string& path);

// Converts a file with qpdf, for fixtures: e.g. {"--object-streams=generate"}.
bool qpdf_convert(const std::string& in, const std::string& out, const std::string& options);

} // namespace qvtest

// Asserts that qpdf finds nothing wrong with the file, showing its report otherwise.
#define EXPECT_QPDF_OK(path)                                                                  \
    do {                                                                                      \
        const auto qv_check_ = ::qvtest::qpdf_check(path);                                    \
        EXPECT_EQ(qv_check_.exit_code, 0) << "qpdf --check " << (path) << ":\n" << qv_check_.output; \
    } while (0)

// Asserts that qpdf finds no more wrong with an output than with the input it
// was made from: a sound input (exit 0) gives a sound output; an input qpdf
// reads only with warnings (3), whose damage a tool copies as it stands, may
// give warnings too, never errors.
#define EXPECT_QPDF_NO_WORSE(path, input_exit_code)                                           \
    do {                                                                                      \
        const auto qv_check_ = ::qvtest::qpdf_check(path);                                    \
        if ((input_exit_code) == 3)                                                           \
            EXPECT_TRUE(qv_check_.exit_code == 0 || qv_check_.exit_code == 3)                  \
                << "qpdf --check " << (path) << ":\n" << qv_check_.output;                    \
        else                                                                                  \
            EXPECT_EQ(qv_check_.exit_code, 0) << "qpdf --check " << (path) << ":\n" << qv_check_.output; \
    } while (0)
