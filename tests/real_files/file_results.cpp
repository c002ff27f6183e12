/*
 * Turns the outcomes of engine runs into a tab-separated record and back, judges two such records
 * against each other, and condenses the findings into reports and a summary. result_text and
 * read_results are a pair: nesting is carried by line order alone, so a line belongs to the last
 * engine or output line above it. worse_at_new matches engines by name and hands each pair of
 * outputs to compare_outputs, which appends to one shared list of findings. report_text writes
 * that list in the four-field form that summary_text splits again, so a change to either format
 * has to be made on both sides. Nothing is kept between calls.
 */
#include "real_files/file_results.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

#include "pdf/toolkit.h"

namespace qvtest::real_files {
namespace {

// Indexed by the value of outcome, so the order must follow the enum. read_results searches the
// same four entries, which makes these words part of the record format.
const char* const outcome_names[] = {"wrote", "refused", "crashed", "timed out"};

// A value on one line of the record: no TAB, CR or LF inside it.
std::string one_line(const std::string& text)
{
    return qv::clean_spaces(text);
}

std::string line(const std::string& key, const std::string& value)
{
    // Only the value is cleaned; the key is written as given and must hold no TAB, since the
    // reader splits at the first one.
    return key + "\t" + one_line(value) + "\n";
}

// The count comes before the text, so the reader can cut at the first TAB of the value and take
// the rest whole.
std::string counted(const std::string& key, long count, const std::string& value)
{
    return key + "\t" + std::to_string(count) + "\t" + one_line(value) + "\n";
}

// Severity of a `qpdf --check` exit: sound, warnings, errors, anything else.
int severity(int exit)
{
    // The exit numbers do not rise with gravity: 3 (warnings) ranks below 2 (errors), so going
    // from 3 to 2 is worse and from 2 to 3 is not.
    return exit == 0 ? 0 : exit == 3 ? 1 : exit == 2 ? 2 : 3;
}

// The pointer leads into `results` and lasts only as long as that vector stays unchanged; null
// when no run has the name.
const engine_result* find_engine(const std::vector<engine_result>& results, const std::string& name)
{
    for (const engine_result& r : results)
        if (r.engine == name)
            return &r;
    return nullptr;
}

std::string file_name(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

// `name` must already be a bare file name: the folder is stripped from the stored names only, so
// that runs kept in different folders still pair up.
const output_measure* find_output(const engine_result& result, const std::string& name)
{
    for (const output_measure& m : result.outputs)
        if (file_name(m.name) == name)
            return &m;
    return nullptr;
}

// How many more of each entry `now` holds than `before`, and a few of them.
struct grown {
    long total = 0;
    std::vector<std::string> some;
};
// Looks one way only: entries that shrank or vanished neither count nor offset the others. From
// {a: 2, c: 1} to {a: 5, b: 1} the total is 4 and the examples are a and b.
grown growth(const std::map<std::string, long>& before, const std::map<std::string, long>& now)
{
    grown g;
    for (const auto& [key, count] : now) {
        const auto was = before.find(key);
        const long more = count - (was == before.end() ? 0 : was->second);
        if (more <= 0)
            continue;
        g.total += more;
        // The total goes on growing after the third example; the examples are the first in the
        // map's sorted order, not the ones that grew most.
        if (g.some.size() < 3)
            g.some.push_back(key);
    }
    return g;
}

std::string listed(const std::vector<std::string>& some)
{
    std::string text;
    for (const std::string& s : some)
        text += (text.empty() ? "\"" : ", \"") + s + "\"";
    return text;
}

void compare_outputs(const std::string& engine, const output_measure& before, const output_measure& now,
                     std::vector<finding>& found)
{
    // One unmeasured side is enough to skip the pair, as its default values would otherwise read
    // as real differences.
    if (!before.measured || !now.measured)
        return;
    const std::string name = file_name(now.name) + ": ";
    // Any difference counts, so pages gained are reported as well as pages lost.
    if (before.pages != now.pages)
        found.push_back({engine, worse_kind::pages,
                         name + std::to_string(now.pages) + " pages, were " + std::to_string(before.pages)});
    // The arguments are swapped on purpose: growth from the newer words to the older ones is what
    // was lost. Words that only the newer output has are not reported.
    if (const grown lost = growth(now.words, before.words); lost.total > 0)
        found.push_back({engine, worse_kind::words,
                         name + std::to_string(lost.total) + " words lost, such as " + listed(lost.some)});
    if (severity(now.check_exit) > severity(before.check_exit))
        found.push_back({engine, worse_kind::check,
                         name + "qpdf --check exits " + std::to_string(now.check_exit) + ", was " +
                             std::to_string(before.check_exit)});
    // Judged apart from the exit, which can stay at 2 while further errors appear. One output can
    // therefore give two findings of this kind.
    if (const grown added = growth(before.check_messages, now.check_messages); added.total > 0)
        found.push_back({engine, worse_kind::check,
                         name + std::to_string(added.total) + " new qpdf --check messages: " + listed(added.some)});
    if (now.unreached_widgets > before.unreached_widgets)
        found.push_back({engine, worse_kind::widgets,
                         name + std::to_string(now.unreached_widgets) + " widgets /AcroForm does not reach, were " +
                             std::to_string(before.unreached_widgets)});
    if (now.lost_destinations > before.lost_destinations)
        found.push_back({engine, worse_kind::destinations,
                         name + std::to_string(now.lost_destinations) + " destinations to no page, were " +
                             std::to_string(before.lost_destinations)});
}

} // namespace

std::string result_text(const std::vector<engine_result>& results)
{
    std::string text;
    for (const engine_result& r : results) {
        text += line("engine", r.engine);
        text += line("end", outcome_names[static_cast<int>(r.end)]);
        if (!r.detail.empty())
            text += line("detail", r.detail);
        // A negative count is left out, and the reader then keeps its default of -1.
        if (r.reported_pages >= 0)
            text += line("reported", std::to_string(r.reported_pages));
        for (const output_measure& m : r.outputs) {
            text += line("output", m.name);
            // An unmeasured output leaves just its name in the record; the absence of further
            // lines is how read_results knows it again.
            if (!m.measured)
                continue;
            text += line("pages", std::to_string(m.pages));
            text += line("check", std::to_string(m.check_exit));
            for (const auto& [message, count] : m.check_messages)
                text += counted("message", count, message);
            for (const auto& [word, count] : m.words)
                text += counted("word", count, word);
            text += line("widgets", std::to_string(m.unreached_widgets));
            text += line("destinations", std::to_string(m.lost_destinations));
        }
    }
    return text;
}

std::vector<engine_result> read_results(const std::string& text)
{
    std::vector<engine_result> results;
    std::istringstream lines(text);
    std::string row;
    while (std::getline(lines, row)) {
        const std::size_t tab = row.find('\t');
        if (tab == std::string::npos)
            continue;
        const std::string key = row.substr(0, tab);
        // Cut at the first TAB only, so the value of a "message" or "word" line still holds its
        // count, a TAB and the text.
        const std::string value = row.substr(tab + 1);
        if (key == "engine") {
            results.push_back({.engine = value});
            continue;
        }
        // Lines before the first engine line have no run to belong to and are dropped.
        if (results.empty())
            continue;
        engine_result& r = results.back();
        if (key == "end") {
            // An unknown word matches nothing and leaves the default, refused.
            for (int k = 0; k < 4; ++k)
                if (value == outcome_names[k])
                    r.end = static_cast<outcome>(k);
        } else if (key == "detail") {
            r.detail = value;
        } else if (key == "reported") {
            r.reported_pages = qv::integer_value(value);
        } else if (key == "output") {
            r.outputs.push_back({.name = value});
        } else if (!r.outputs.empty()) {
            output_measure& m = r.outputs.back();
            // result_text writes lines below an output only when it was measured, so meeting one
            // restores the flag.
            m.measured = true;
            // "message" and "word" lines: a count, a TAB, the text.
            const std::size_t second = value.find('\t');
            // Without a second TAB, find gives npos and substr takes the whole value, so plain
            // one-number lines pass through here too.
            const long count = qv::integer_value(value.substr(0, second));
            const std::string rest = second == std::string::npos ? "" : value.substr(second + 1);
            if (key == "pages")
                m.pages = qv::integer_value(value);
            else if (key == "check")
                m.check_exit = static_cast<int>(qv::integer_value(value));
            else if (key == "message")
                m.check_messages[rest] += count;
            else if (key == "word")
                m.words[rest] += count;
            else if (key == "widgets")
                m.unreached_widgets = qv::integer_value(value);
            else if (key == "destinations")
                m.lost_destinations = qv::integer_value(value);
        }
    }
    return results;
}

// The path is matched literally, so it must be spelled as qpdf printed it. With path /t/a.pdf,
// "WARNING: /t/a.pdf (object 12 0, offset 345): x" becomes "WARNING: (object # #, offset #): x".
std::map<std::string, long> check_messages(const std::string& output, const std::string& path)
{
    std::map<std::string, long> messages;
    std::istringstream lines(output);
    std::string row;
    while (std::getline(lines, row)) {
        // qpdf names the file in each warning and error, and in nothing else it prints.
        const std::size_t at = row.find(path);
        // The opening "checking" line names the file too but reports no fault.
        if (at == std::string::npos || row.rfind("checking ", 0) == 0)
            continue;
        // Must come before digits are folded: `at` is a position in the raw row, and digits in the
        // path must not leave a "#" in the key.
        row.erase(at, path.size());
        std::string key;
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (row[i] >= '0' && row[i] <= '9') {
                key += '#';
                // Stops on the last digit of the run, so the outer loop's step moves on to the
                // character after it.
                while (i + 1 < row.size() && row[i + 1] >= '0' && row[i + 1] <= '9')
                    ++i;
            } else {
                key += row[i];
            }
        }
        // Faults that differ only in their numbers meet here: the same warning for objects 4 and 9
        // gives one key with count 2.
        ++messages[one_line(key)];
    }
    return messages;
}

// The names stand in the order of worse_kind, which indexes them. summary_text groups by this
// text, so two kinds must not share a name.
const char* kind_name(worse_kind kind)
{
    static const char* const names[] = {"refused",      "crashed",     "timed out", "page count",
                                        "words lost",   "qpdf --check", "widgets /AcroForm does not reach",
                                        "destinations to no page", "not judged"};
    return names[static_cast<int>(kind)];
}

// Walks the newer runs, and the older outputs within each pair, so an output that only the newer
// commit wrote is not mentioned.
std::vector<finding> worse_at_new(const std::vector<engine_result>& before, const std::vector<engine_result>& now)
{
    std::vector<finding> found;
    for (const engine_result& n : now) {
        const engine_result* b = find_engine(before, n.engine);
        if (!b)
            continue;
        // A crash or hang is named at either commit; it is worse only where the older commit did not fail so.
        for (const auto& [side, commit] : {std::pair{b, "the older commit"}, std::pair{&n, "the newer commit"}}) {
            if (side->end != outcome::crashed && side->end != outcome::timed_out)
                continue;
            // The sides are told apart by address, as both point to the same type. Two crashes
            // give two notes; an older crash followed by a newer hang gives a note and a worse
            // finding.
            const bool newer = side == &n;
            found.push_back({n.engine, side->end == outcome::crashed ? worse_kind::crashed : worse_kind::timed_out,
                             std::string(side->end == outcome::crashed ? "crashed" : "timed out") + " at " + commit +
                                 (side->detail.empty() ? "" : " (" + side->detail + ")"),
                             newer && b->end != n.end});
        }
        // Past this point the older run wrote its outputs; had it refused, there would be nothing
        // to measure the newer one against.
        if (b->end != outcome::wrote)
            continue;
        if (n.end == outcome::refused)
            found.push_back({n.engine, worse_kind::refused, "refused: " + n.detail});
        // A crash or hang was already reported by the loop above.
        if (n.end != outcome::wrote)
            continue;
        if (b->reported_pages != n.reported_pages)
            found.push_back({n.engine, worse_kind::pages,
                             "reports " + std::to_string(n.reported_pages) + " pages, reported " +
                                 std::to_string(b->reported_pages)});
        // A missing output counts as refused even though the run itself ended in wrote.
        for (const output_measure& was : b->outputs) {
            const output_measure* is = find_output(n, file_name(was.name));
            if (!is)
                found.push_back({n.engine, worse_kind::refused, "wrote no " + file_name(was.name)});
            else
                compare_outputs(n.engine, was, *is, found);
        }
    }
    return found;
}

std::string report_text(const std::string& name, const std::vector<finding>& found)
{
    // Written even when nothing was found, so that summary_text still counts the file.
    std::string text = "file\t" + one_line(name) + "\n";
    // Cleaning each free text keeps stray TABs and line breaks out, which the exact count of four
    // fields in summary_text depends on.
    for (const finding& f : found)
        text += std::string(f.worse ? "worse" : "note") + "\t" + one_line(f.engine) + "\t" + kind_name(f.kind) + "\t" +
                one_line(f.what) + "\n";
    return text;
}

std::string summary_text(const std::vector<std::string>& reports)
{
    std::string text;
    long files = 0, worse_files = 0, notes = 0;
    std::map<std::string, std::pair<long, std::set<std::string>>> kinds; // runs and files, by kind
    for (const std::string& report : reports) {
        std::istringstream lines(report);
        std::string row, file;
        bool worse = false;
        while (std::getline(lines, row)) {
            std::vector<std::string> fields;
            std::size_t start = 0;
            // Empty fields are kept, so a finding without an engine still splits into four.
            for (std::size_t tab; (tab = row.find('\t', start)) != std::string::npos; start = tab + 1)
                fields.push_back(row.substr(start, tab - start));
            // The piece after the last TAB is added even when empty, so fields[0] exists for a
            // blank row too.
            fields.push_back(row.substr(start));
            if (fields[0] == "file" && fields.size() == 2) {
                file = fields[1];
                ++files;
            } else if ((fields[0] == "worse" || fields[0] == "note") && fields.size() == 4 && !file.empty()) {
                const bool counted = fields[0] == "worse";
                text += file + ": " + (fields[1].empty() ? "" : fields[1] + ": ") + fields[2] + ": " + fields[3] +
                        (counted ? "" : " (not counted)") + "\n";
                if (!counted) {
                    ++notes;
                    continue;
                }
                // `worse` lasts for one report, so a file with several worse lines adds one to
                // worse_files.
                if (!worse)
                    ++worse_files;
                worse = true;
                // Each worse line adds one here, while the set holds a file once: words lost by
                // two engines on one file read "2 runs worse, in 1 files".
                ++kinds[fields[2]].first;
                kinds[fields[2]].second.insert(file);
            }
        }
    }
    for (const auto& [kind, counts] : kinds)
        text += kind + ": " + std::to_string(counts.first) + " runs worse, in " + std::to_string(counts.second.size()) +
                " files\n";
    if (notes > 0)
        text += std::to_string(notes) + " notes (crashes or hangs of the older commit alone, what was not judged)\n";
    // Written for an empty list as well, as "0 files, 0 worse".
    return text + std::to_string(files) + " files, " + std::to_string(worse_files) + " worse\n";
}

} // namespace qvtest::real_files
