#pragma once
// The rule every writing engine keeps, whatever it is given: a run that
// writes an output over an input qpdf finds sound writes a sound output
// (`qpdf --check` exit 0) with the pages it should hold, and over an input
// qpdf only warns about, an output qpdf finds no error in; an output whose
// pages show input pages keeps where every link, name, outline item and
// opening action led (support/destinations.h); and an output over a sound
// input holds nothing its trailer does not reach that the input reached
// (support/unreached_objects.h), and every widget its pages list is reached
// from /AcroForm as qpdf reads the form, and every destination of an
// imposed output leads to a page of it. The engine fuzz target and the replay of
// its findings both judge with it.
#include <optional>
#include <string>
#include <vector>

namespace qvtest {

struct writing_engine;

// The page objects of a file, found by walking its page tree as qpdf does
// (never read from /Count, which a file may forge); nothing when qpdf cannot
// list them.
std::optional<std::vector<long>> qpdf_page_objects(const std::string& path);
// Their count; -1 when qpdf cannot list them.
long qpdf_pages(const std::string& path);

// Runs every registered engine over `input` (and `partner`, a sound one-page
// document); returns what broke the rule, or "" when every engine kept it.
std::string engine_rule_broken(const std::string& input, const std::string& partner);

// OneAnswer: whatever the input, every tool gives one answer for it, from the
// reader's one analysis. The information window's pass runs over `input`,
// then every registered engine. Either the pass refuses, and every engine
// refuses with the very messages it showed and leaves nothing in the input's
// folder (no output, no temporary file); or the pass reports n pages, and
// every engine writes (unless it refuses n pages of itself, or pages of
// different sizes, or the conversion a classic table), each output passes
// `qpdf --check` (only warned about where the input's own objects hold
// tokens qpdf cannot read) with the pages it should hold for n pages (or, imposed,
// places every page the pass listed) and names a catalog as its /Root.
// The information window keeps one text of its own: a report with its notice
// for an encrypted document the writers refuse. Returns what broke the rule, or "".
std::string one_answer_broken(const std::string& input, const std::string& partner);
// Whether an output's `qpdf --check` warnings are what its input's own objects
// draw: tokens qpdf cannot read in the input, or only warnings about page
// content (copied byte for byte) where the input's content draws them too.
bool warned_as_its_input(const std::string& output_check, const std::string& input_check);

// The words pdftotext finds on each page (from 1) of an input and of its
// partner, read once for every engine; a page whose bleed box is not its crop
// box has none asked of it (an output shows the bleed box only). An input
// without words asks none, of itself or of its partner, nor does one that
// poppler reads only by repairing it.
struct source_words {
    std::vector<std::vector<std::string>> input, partner;
    std::vector<long> input_page_objects; // the input's page objects, as qpdf walks its tree
    std::vector<bool> input_annotated;    // per input page: whether it lists annotations
    bool any() const;
};
// With `read_amid_errors` (a repair's output of a damaged file, whose
// content may hold what the damage left), its words are asked all the same.
source_words words_of_sources(const std::string& input, const std::string& partner, bool read_amid_errors = false);

// ContentKept: what an engine's output lost of the words on its source
// pages, or "". Every word of a source page is found on each output page
// that shows it: the page where it is copied as a page (the engine's
// `pages`), or each sheet that draws its page form (read back from the
// output). A page form leaves its page's annotations out, and pdftotext also
// reads their appearances: an annotated page asks no words of a sheet.
std::string content_lost(const writing_engine& engine, const source_words& sources, const std::string& output);

} // namespace qvtest
