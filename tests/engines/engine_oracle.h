#pragma once
// The rule every writing engine keeps, whatever it is given: a run that
// writes an output over an input qpdf finds sound writes a sound output
// (`qpdf --check` exit 0) with the pages it should hold, and over an input
// qpdf only warns about, an output qpdf finds no error in; an output whose
// pages show input pages keeps where every link, name, outline item and
// opening action led (support/destinations.h); and an output over a sound
// input holds nothing its trailer does not reach that the input reached
// (support/unreached_objects.h). The engine fuzz target and the replay of
// its findings both judge with it.
#include <string>
#include <vector>

namespace qvtest {

struct writing_engine;

// Runs every registered engine over `input` (and `partner`, a sound one-page
// document); returns what broke the rule, or "" when every engine kept it.
std::string engine_rule_broken(const std::string& input, const std::string& partner);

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
source_words words_of_sources(const std::string& input, const std::string& partner);

// ContentKept: what an engine's output lost of the words on its source
// pages, or "". Every word of a source page is found on each output page
// that shows it: the page where it is copied as a page (the engine's
// `pages`), or each sheet that draws its page form (read back from the
// output). A page form leaves its page's annotations out, and pdftotext also
// reads their appearances: an annotated page asks no words of a sheet.
std::string content_lost(const writing_engine& engine, const source_words& sources, const std::string& output);

} // namespace qvtest
