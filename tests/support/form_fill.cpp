/*
 * Fills a form by running a script under mutool and turns the tab-separated lines it prints into a
 * filled_form. Widget lines are first gathered by field name and page, then folded into one shown
 * text per field, so that copies which disagree come out as a text starting with "differs". Lines
 * of no known kind are kept as failure text.
 */
#include "support/form_fill.h"

#include <sstream>

#include "pdf/toolkit.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"

namespace qvtest {

void PrintTo(const field_shown& f, std::ostream* out) { *out << f.pages << " pages showing \"" << f.shown << "\""; }

filled_form filled(const std::string& path, const std::vector<std::string>& actions)
{
    std::string command = "mutool run " + shell_quote(QV_SOURCE_DIR "/tests/support/fill_form.js") + " " + shell_quote(path);
    for (const std::string& a : actions)
        command += " " + shell_quote(a);
    // Error output is merged in, so mupdf's messages reach the parser and the failure text.
    const command_result r = run_command(command + " 2>&1");
    filled_form form;
    // The reached line is required besides a zero exit code. Without both, only failure is set and
    // the other members keep their defaults, unplaced at -1.
    if (r.exit_code != 0 || r.output.find("\nreached\t") == std::string::npos) {
        form.failure = r.output;
        return form;
    }
    // name -> page -> what its widgets there show
    std::map<std::string, std::map<long, std::string>> pages;
    std::istringstream lines(r.output);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> items;
        std::istringstream cut(line);
        // getline drops one empty item after a final tab, so a widget that shows nothing can
        // arrive with fewer items. That is why the later items are tested by count before use.
        for (std::string item; std::getline(cut, item, '\t');)
            items.push_back(item);
        if (items.size() == 2 && items[0] == "unplaced") {
            form.unplaced = qv::integer_value(items[1]);
        } else if (items.size() == 3 && items[0] == "reached") {
            form.widgets = qv::integer_value(items[1]);
            form.reached = qv::integer_value(items[2]);
        } else if (items.size() >= 5 && items[0] == "widget") {
            std::string& on_page = pages[items[2]][qv::integer_value(items[1])];
            on_page += (on_page.empty() ? "" : " ") + (items.size() > 5 ? items[5] : std::string());
            const std::string font = items.size() > 6 ? items[6] : std::string();
            // The first widget's font is kept; once a second one disagrees the entry stays
            // "differs", whatever follows.
            if (const auto [known, fresh] = form.fonts.emplace(items[2], font); !fresh && known->second != font)
                known->second = "differs";
            form.fields[items[2]].insert(items.size() > 7 ? items[7] : std::string());
        } else if (!line.empty()) {
            form.failure += line + "\n"; // a warning mupdf gave reading the form
        }
    }
    for (const auto& [name, by_page] : pages) {
        field_shown& f = form.shown[name];
        f.pages = static_cast<long>(by_page.size());
        // Pages are sorted by number, so the lowest page gives the text the others are compared
        // with.
        f.shown = by_page.begin()->second;
        for (const auto& [page, shown] : by_page)
            if (shown != f.shown)
                f.shown = "differs: page " + std::to_string(page) + " shows \"" + shown + "\"";
    }
    return form;
}

bool mutool_runs_javascript()
{
    // Probed once per process and remembered, as each probe starts mutool. Any output besides the
    // one expected line, even a warning, counts as no.
    static const bool runs = [] {
        temp_dir dir;
        const std::string script = dir.file("probe.js");
        write_file(script, "print(typeof PDFDocument === 'function' && typeof PDFDocument.prototype.enableJS);\n");
        return run_command("mutool run " + shell_quote(script) + " 2>&1").output == "function\n";
    }();
    return runs;
}

} // namespace qvtest
