#pragma once
// What every engine made of one real file at one commit, and what got worse
// from an older commit to a newer one: the record the real-files harness
// (real_files.cpp, scripts/compare-heads.sh) keeps per file and run, and the
// comparison that judges two of them. No engine and no checker runs here:
// the record holds what they gave, so the comparison can be tried on records
// made by hand.
#include <map>
#include <string>
#include <vector>

namespace qvtest::real_files {

// What the checkers read in one output file.
struct output_measure {
    std::string name = {}; // its path inside the run's folder
    // False where nothing was measured (the output is the same bytes at both
    // commits, or its checkers failed): the comparison passes it over.
    bool measured = false;
    long pages = -1;                   // as qpdf walks the page tree; -1 when it cannot
    std::map<std::string, long> words = {}; // pdftotext's words of the whole file, each with its count
    int check_exit = 0;                // of `qpdf --check`
    // Its warnings and errors, as check_messages gives them, each with its count.
    std::map<std::string, long> check_messages = {};
    long unreached_widgets = 0; // widgets the pages list that /AcroForm /Fields does not reach through /Kids
    long lost_destinations = 0; // destinations (named, outline, opening, links) that lead to no page
};

enum class outcome { wrote, refused, crashed, timed_out };

// One engine's run over the file (the information tool's pass is one too).
struct engine_result {
    std::string engine = {};
    outcome end = outcome::refused;
    std::string detail = {};  // a refusal's messages, a crash's signal
    long reported_pages = -1; // the pages the information tool reported
    std::vector<output_measure> outputs = {};
};

// The record as text, one "key<TAB>value" line each, and read back; a line
// the reader does not know is passed over.
std::string result_text(const std::vector<engine_result>& results);
std::vector<engine_result> read_results(const std::string& text);

// The warning and error lines of `qpdf --check`'s output for the file at
// `path`, each with its count, as the comparison tells them apart: without
// the file's path, every run of digits read as "#" (the same fault at
// another object or offset is the same fault), blanks collapsed.
std::map<std::string, long> check_messages(const std::string& output, const std::string& path);

// `unjudged`: an output the checkers could not measure, or a run that left
// no record; never worse.
enum class worse_kind { refused, crashed, timed_out, pages, words, check, widgets, destinations, unjudged };
const char* kind_name(worse_kind kind);

// Something of one engine's run that the newer commit did worse; or, where
// `worse` is false, a crash or hang of the older commit alone, reported all
// the same.
struct finding {
    std::string engine = {}; // "" where no one engine is meant
    worse_kind kind = worse_kind::unjudged;
    std::string what = {};
    bool worse = true;
};

// What `now` does worse than `before` (the same file at two commits): a
// refusal, crash or hang where the older commit wrote (an output it wrote
// that the newer one does not is a refusal); a different page count; words
// lost; `qpdf --check` faults it did not have (a worse exit, or a message
// more often); more widgets /AcroForm does not reach; more destinations to
// no page. Outputs are paired by file name; an engine only one side ran is
// passed over.
std::vector<finding> worse_at_new(const std::vector<engine_result>& before, const std::vector<engine_result>& now);

// What the comparison of one file found, as lines of a report: "file<TAB>name",
// then "worse" or "note", the engine, the kind and what.
std::string report_text(const std::string& name, const std::vector<finding>& found);
// The reports of many files read together: each finding as
// "<file>: <engine>: <kind>: <what>" (a note marked "(not counted)"), then a
// line per kind of worse with its runs and files, the number of notes, and
// last "N files, M worse".
std::string summary_text(const std::vector<std::string>& reports);

} // namespace qvtest::real_files
