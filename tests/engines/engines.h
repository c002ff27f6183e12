#pragma once
// The writing tools' engines, each run over one input file the way its window
// runs it but with no window. The ValidSyntax test and the engine fuzz target
// (scripts/fuzz.sh engines) run every engine registered here and judge what it
// wrote: a run that writes a file must write a qpdf-clean one.
//
// How to add an engine: make a file tests/engines/<tool>_engines.cpp holding
// one function that runs your engine over `input` (use `partner` too if the
// tool joins two documents) and returns the paths it wrote, and register it:
//
//     std::vector<std::string> run_mine(const std::string& input, const std::string&)
//     {
//         const qvtest::engine_output out(qv::output_path(input, my_suffix));
//         ...run the engine with fixed, typical settings...
//         return out.written();
//     }
//     const qvtest::engine_registration mine{{.name = "my tool", .run = run_mine}};
//
// Nothing else changes: every tool library is linked in already. Give
// `.pages` when each output page is an input page (or an added blank page),
// so ValidSyntax also compares their renderings; leave it out otherwise.
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace qvtest {

// Where an output page comes from: the input, the partner document, or a
// page the tool adds (a blank page).
enum class page_source { input, partner, added };
struct expected_page {
    page_source source;
    long page; // from 1; 0 for an added page
};

struct writing_engine {
    std::string name;
    // Runs the engine; returns the outputs it wrote (none when it refused the
    // input; the messages went through the dialog service).
    std::function<std::vector<std::string>(const std::string& input, const std::string& partner)> run;
    // For an engine that joins two documents: the same run with the input
    // as the later one, after `earlier` (its outputs stand beside
    // `earlier`); empty for an engine that joins nothing. The real-file
    // harness runs it besides `run`.
    std::function<std::vector<std::string>(const std::string& earlier, const std::string& input)> run_after = {};
    // The pages its output holds for an input of n pages and a one-page
    // partner; empty when output pages are not input pages (sheets, cards).
    std::function<std::vector<expected_page>(long n)> pages = {};
    // The pages its output holds, as `pages` gives them, for an engine whose
    // output pages show input pages with something drawn on them (shapes,
    // variable data), so that their renderings are not compared with the
    // input's. The links of an engine that gives either lead where they led.
    std::function<std::vector<expected_page>(long n)> shown_pages = {};
    // Whether the engine writes anything for an input whose newest
    // cross-reference section is a classic table (the conversion does not).
    bool for_classic_tables = true;
    // Whether the engine writes for a sound input of n pages; empty when it
    // writes for every one (work and turn refuses an odd page count).
    std::function<bool(long n)> writes_for = {};
    // Whether the engine imposes pages on sheets: every copy its outputs
    // place must stand on its sheet in a cell of its own, and every page of
    // a sound input be placed.
    bool imposes = false;
    // Whether the engine refuses, with its message, pages the writers find
    // of different sizes (every imposing engine does too).
    bool one_page_size = false;
};

// Every registered engine, by name.
const std::vector<writing_engine>& writing_engines();

// Every registered engine as the parameter of a test run once an engine; a
// failure names the engine.
struct engine_param {
    const writing_engine* engine;
};
void PrintTo(const engine_param& p, std::ostream* out);
std::vector<engine_param> every_engine();

// Registers an engine; declare one as a constant at namespace scope.
struct engine_registration {
    explicit engine_registration(writing_engine engine);
};

// The output at `path` when the run wrote it; an older file there is removed
// first, so a refused run cannot pass off a stale file as its output.
class engine_output {
public:
    explicit engine_output(std::string path);
    std::vector<std::string> written() const;

private:
    std::string path_;
};

// Output pages 1..n of the input, in order.
std::vector<expected_page> input_pages(long n);

} // namespace qvtest
