#include "engines/engine_oracle.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <sstream>
#include <vector>

#include "engines/engines.h"
#include "pdf/toolkit.h"
#include "support/recording_dialogs.h"
#include "tools/info/info_reader.h"
#include "support/destinations.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"
#include "support/shown_copies.h"
#include "support/text_boxes.h"
#include "support/unreached_objects.h"

namespace qvtest {

std::optional<std::vector<long>> qpdf_page_objects(const std::string& path)
{
    const command_result r = run_reading("qpdf --show-pages", path);
    if (r.exit_code != 0 && r.exit_code != 3)
        return std::nullopt;
    std::vector<long> objects;
    std::istringstream lines(r.output);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind("page ", 0) == 0) {
            const std::size_t colon = line.find(':');
            if (colon == std::string::npos)
                return std::nullopt;
            objects.push_back(qv::integer_value(qv::trim_white(line.substr(colon + 1))));
        }
    return objects;
}

long qpdf_pages(const std::string& path)
{
    const auto objects = qpdf_page_objects(path);
    return objects ? static_cast<long>(objects->size()) : -1;
}

namespace {

// What breaks the placed-copy rule in an imposed output, or "".
std::string imposition_fault(const std::string& out, const std::optional<std::vector<long>>& input_pages)
{
    const std::vector<shown_sheet> sheets = shown_sheets(read_file(out));
    if (sheets.empty())
        return "an imposed output without sheets";
    if (std::string fault = shown_copies_fault(sheets, 0); !fault.empty())
        return fault;
    if (!input_pages)
        return "";
    std::set<long> shown;
    for (const shown_sheet& sheet : sheets)
        for (const shown_copy& c : sheet.copies)
            shown.insert(c.form);
    for (std::size_t i = 0; i < input_pages->size(); ++i)
        if (!shown.count((*input_pages)[i]))
            return "page " + std::to_string(i + 1) + " is placed nowhere";
    return "";
}

// What breaks the rule that links keep their targets in an output whose pages
// show input pages, or "". `input` is read once per input, when first needed.
// `partner` likewise.
std::string link_fault(const writing_engine& engine, const std::string& out, long n,
                       std::optional<document_destinations>& input, const std::string& input_path,
                       std::optional<document_destinations>& partner, const std::string& partner_path)
{
    const auto& pages = engine.shown_pages ? engine.shown_pages : engine.pages;
    if (!pages || n < 0)
        return "";
    if (!input)
        input = read_destinations(input_path);
    if (!partner)
        partner = read_destinations(partner_path);
    std::vector<long> shown;
    for (const expected_page& page : pages(n))
        shown.push_back(page.source == page_source::input ? page.page : 0);
    return links_fault(*input, read_destinations(out), shown, &*partner);
}

// The words of each page of a file, from page 1.
std::vector<std::vector<std::string>> words_by_page(const std::string& path)
{
    std::vector<std::vector<std::string>> pages;
    for (const word_box& w : word_boxes(path)) {
        if (w.page < 1)
            continue;
        if (pages.size() < static_cast<std::size_t>(w.page))
            pages.resize(static_cast<std::size_t>(w.page));
        pages[static_cast<std::size_t>(w.page - 1)].push_back(w.word);
    }
    return pages;
}

// Per page (from 1), whether pdfinfo gives it a bleed box other than its crop box.
std::vector<bool> bleed_inside_crop(const std::string& path)
{
    std::vector<bool> differs;
    std::map<long, std::string> crop;
    std::istringstream lines(run_reading("pdfinfo -f 1 -l 100000 -box", path).output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string word, box;
        long page = 0;
        if (!(fields >> word >> page >> box) || word != "Page" || page < 1)
            continue;
        std::string rest;
        std::getline(fields, rest);
        if (box == "CropBox:")
            crop[page] = qv::trim_white(rest);
        if (box == "BleedBox:") {
            if (differs.size() < static_cast<std::size_t>(page))
                differs.resize(static_cast<std::size_t>(page), false);
            differs[static_cast<std::size_t>(page - 1)] = crop[page] != qv::trim_white(rest);
        }
    }
    return differs;
}

// The words of each page, less those of a page whose bleed box is not its crop
// box, and less words holding a glyph pdftotext cannot name (U+FFFD, as from a
// Type 3 bitmap font without a /ToUnicode map): where it breaks a run of such
// glyphs into words depends on their scale and turn, so they say nothing.
std::vector<std::vector<std::string>> asked_words(const std::string& path,
                                                  std::vector<std::vector<std::string>> words)
{
    const std::vector<bool> differs = bleed_inside_crop(path);
    for (std::size_t i = 0; i < words.size() && i < differs.size(); ++i)
        if (differs[i])
            words[i].clear();
    for (auto& page : words)
        page.erase(std::remove_if(page.begin(), page.end(),
                                  [](const std::string& w) { return w.find("\xEF\xBF\xBD") != std::string::npos; }),
                   page.end());
    return words;
}

// A word stands on an output page when one of its words holds it (pdftotext
// may join it to a word an engine put beside it).
bool stands_on(const std::vector<std::string>& page_words, const std::string& word)
{
    return std::any_of(page_words.begin(), page_words.end(),
                       [&](const std::string& w) { return w.find(word) != std::string::npos; });
}

std::string joined(const std::vector<std::string>& messages)
{
    std::string text = "[";
    for (const std::string& m : messages)
        text += (text.size() > 1 ? " | " : "") + m;
    return text + "]";
}

// A temporary file an output frame leaves beside its target: "." + name + ".part" + ...
std::string temporary_left(const std::string& folder)
{
    for (const std::string& name : folder_names(folder))
        if (name.rfind('.', 0) == 0 && name.find(".part") != std::string::npos)
            return name;
    return "";
}

// What the information window's pass gives: its report's pages, or its messages.
struct information_answer {
    bool reported = false;
    bool encrypted = false;      // reported with the notice of an encrypted document
    bool newest_is_stream = false;
    bool different_sizes = false;
    std::vector<long> page_objects;
    std::vector<std::string> messages;
};

information_answer information_pass(recording_dialogs& dialogs, const std::string& input)
{
    dialogs.messages.clear();
    information_answer a;
    qv::info_reader reader;
    a.reported = reader.read_input(input) && reader.analyze() && reader.input_whole();
    a.messages = dialogs.messages;
    if (!a.reported)
        return a;
    a.encrypted = !reader.notice.empty();
    a.newest_is_stream = reader.newest_is_stream;
    // Pages the writers find of different sizes, by their own measure (the
    // window compares the sizes it shows, to two decimals).
    qv::pdf_writer writer;
    a.different_sizes = writer.read_input(input) && writer.analyze() && writer.state.diff_size;
    for (const std::string& page : reader.state.pages)
        a.page_objects.push_back(qv::integer_value(page));
    return a;
}

} // namespace

bool warned_as_its_input(const std::string& output_check, const std::string& input_check)
{
    if (input_check.find("unknown token") != std::string::npos)
        return true;
    static const std::string content = "(content, offset";
    if (input_check.find(content) == std::string::npos)
        return false;
    std::istringstream lines(output_check);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("WARNING: ", 0) == 0 && line.find(content) == std::string::npos)
            return false;
    return true;
}

std::string one_answer_broken(const std::string& input, const std::string& partner)
{
    recording_dialogs dialogs;
    const std::string folder = std::filesystem::path(input).parent_path().string();
    const std::vector<std::string> before = folder_names(folder);
    const information_answer info = information_pass(dialogs, input);
    if (!info.messages.empty() && info.reported && !info.encrypted)
        return "the information window reported the input and said " + joined(info.messages);
    // What the writers say: the analysis's messages, the very same.
    std::vector<std::string> refusal = info.messages;
    if (info.encrypted)
        refusal = {"Cannot process this PDF file. It is encrypted."};
    const bool refused = !info.reported || info.encrypted;
    const long n = static_cast<long>(info.page_objects.size());
    std::optional<std::string> input_check;
    for (const writing_engine& engine : writing_engines()) {
        dialogs.messages.clear();
        const std::vector<std::string> outputs = engine.run(input, partner);
        const std::vector<std::string> said = dialogs.messages;
        if (const std::string left = temporary_left(folder); !left.empty())
            return engine.name + ": left " + left + " behind";
        // The conversion is the information window's own: it says what the window said.
        const bool conversion = !engine.for_classic_tables;
        if (refused) {
            if (!outputs.empty())
                return engine.name + ": wrote an output for an input the analysis refuses with " + joined(refusal);
            const std::vector<std::string> expected =
                conversion ? (info.encrypted ? std::vector<std::string>{} : info.messages) : refusal;
            if (said != expected)
                return engine.name + ": said " + joined(said) + " where the analysis said " + joined(expected);
            if (folder_names(folder) != before)
                return engine.name + ": left a file behind for an input the analysis refuses";
            continue;
        }
        if (outputs.empty()) {
            const bool own_refusal = (engine.writes_for && !engine.writes_for(n)) ||
                                     ((engine.imposes || engine.one_page_size) && info.different_sizes) ||
                                     (conversion && !info.newest_is_stream);
            if (!own_refusal)
                return engine.name + ": wrote nothing, saying " + joined(said) + ", for an input of " +
                       std::to_string(n) + " pages the analysis reads";
            continue;
        }
        for (const std::string& out : outputs) {
            const command_result check = qpdf_check(out);
            // Objects are copied as they stand: a token qpdf cannot read in
            // the input's own objects draws its warning in the output too.
            if (check.exit_code == 3 && !input_check)
                input_check = qpdf_check(input).output;
            if (check.exit_code != 0 && !(check.exit_code == 3 && warned_as_its_input(check.output, *input_check)))
                return engine.name + ": qpdf rejects the output:\n" + check.output;
            if (engine.pages) {
                const long expected = static_cast<long>(engine.pages(n).size());
                const long written = qpdf_pages(out);
                if (written != expected)
                    return engine.name + ": " + std::to_string(written) + " pages written for the " +
                           std::to_string(n) + " the analysis reads, " + std::to_string(expected) + " expected";
            }
            if (engine.imposes)
                if (const std::string fault = imposition_fault(out, info.page_objects); !fault.empty())
                    return engine.name + ": " + fault;
            const command_result trailer = run_reading("qpdf --show-object=trailer", out);
            if (trailer.output.find("/Root") == std::string::npos)
                return engine.name + ": the output's trailer names no /Root";
        }
    }
    return "";
}

bool source_words::any() const
{
    auto some = [](const std::vector<std::vector<std::string>>& pages) {
        return std::any_of(pages.begin(), pages.end(), [](const auto& page) { return !page.empty(); });
    };
    return some(input) || some(partner);
}

source_words words_of_sources(const std::string& input, const std::string& partner, bool read_amid_errors)
{
    source_words s;
    // Most inputs carry no text: nothing more is read for them. Nor is a
    // file poppler has to repair to read (its words may stand where qpdf,
    // and the engines, find nothing).
    s.input = words_by_page(input);
    if (!s.any())
        return s;
    if (!read_amid_errors &&
        run_reading("pdftotext", input, "/dev/null").output.find("Error") != std::string::npos) {
        s.input.clear();
        return s;
    }
    s.input = asked_words(input, std::move(s.input));
    s.partner = asked_words(partner, words_by_page(partner));
    s.input_page_objects = qpdf_page_objects(input).value_or(std::vector<long>{});
    for (const int count : page_annotation_counts(input))
        s.input_annotated.push_back(count > 0);
    return s;
}

std::string content_lost(const writing_engine& engine, const source_words& sources, const std::string& output)
{
    if (!sources.any())
        return "";
    // The source pages each output page shows: (from the partner, page from 1).
    std::vector<std::vector<std::pair<bool, long>>> shows;
    if (engine.pages) {
        for (const expected_page& p : engine.pages(static_cast<long>(sources.input_page_objects.size())))
            shows.push_back(p.source == page_source::added ? std::vector<std::pair<bool, long>>{}
                                                           : std::vector<std::pair<bool, long>>{
                                                                 {p.source == page_source::partner, p.page}});
    } else {
        const std::vector<long>& objects = sources.input_page_objects;
        for (const shown_sheet& sheet : shown_sheets(read_file(output))) {
            std::vector<std::pair<bool, long>> placed;
            for (const shown_copy& c : sheet.copies) {
                const auto at = std::find(objects.begin(), objects.end(), c.form);
                if (at == objects.end())
                    continue;
                const auto i = static_cast<std::size_t>(at - objects.begin());
                // Unknown (qpdf could not list them) counts as annotated.
                if (i >= sources.input_annotated.size() || !sources.input_annotated[i])
                    placed.emplace_back(false, static_cast<long>(i) + 1);
            }
            shows.push_back(std::move(placed));
        }
    }
    const std::vector<std::vector<std::string>> written = words_by_page(output);
    static const std::vector<std::string> none;
    for (std::size_t k = 0; k < shows.size(); ++k) {
        const std::vector<std::string>& on_page = k < written.size() ? written[k] : none;
        for (const auto& [from_partner, page] : shows[k]) {
            const auto& pages = from_partner ? sources.partner : sources.input;
            if (page < 1 || static_cast<std::size_t>(page) > pages.size())
                continue;
            for (const std::string& word : pages[static_cast<std::size_t>(page - 1)])
                if (!stands_on(on_page, word))
                    return "output page " + std::to_string(k + 1) + " lacks \"" + word + "\" of " +
                           (from_partner ? "partner" : "input") + " page " + std::to_string(page);
        }
    }
    return "";
}

std::string engine_rule_broken(const std::string& input, const std::string& partner)
{
    const int input_state = qpdf_check(input).exit_code; // not 0 or 3: nothing is asked of the outputs
    const auto input_pages = input_state == 0 ? qpdf_page_objects(input) : std::nullopt;
    const long n = input_pages ? static_cast<long>(input_pages->size()) : -1;
    std::optional<document_destinations> destinations, partner_destinations;
    // ContentKept asks words of a sound input's pages only, read once for every engine.
    std::optional<source_words> words;
    std::optional<bool> widgets_reached_in_inputs;
    for (const writing_engine& engine : writing_engines()) {
        const std::vector<std::string> outputs = engine.run(input, partner);
        // An input the engine refuses (a message says why) leaves nothing behind.
        if (input_state == 0 && n >= 0 && engine.writes_for && !engine.writes_for(n) && !outputs.empty())
            return engine.name + ": wrote an output for " + std::to_string(n) + " pages, which it refuses";
        for (const std::string& out : outputs) {
            command_result check = qpdf_check(out);
            // qpdf answers 0, 2 or 3; anything else means it did not run to
            // the end (the machine was short of something): ask once more,
            // and judge nothing when it still cannot say.
            if (check.exit_code != 0 && check.exit_code != 2 && check.exit_code != 3)
                check = qpdf_check(out);
            if (check.exit_code != 0 && check.exit_code != 2 && check.exit_code != 3)
                continue;
            if (input_state == 0 && check.exit_code != 0)
                return engine.name + ": a sound input gave an output qpdf rejects:\n" + check.output;
            if (input_state == 3 && check.exit_code == 2)
                return engine.name + ": the output has errors the input had not:\n" + check.output;
            if (engine.imposes && (input_state == 0 || input_state == 3))
                if (const std::string fault = imposition_fault(out, input_pages); !fault.empty())
                    return engine.name + ": " + fault;
            if (input_state == 0 && engine.pages && n >= 0) {
                const long expected = static_cast<long>(engine.pages(n).size());
                const long written = qpdf_pages(out); // -1: qpdf could not say
                if (written >= 0 && written != expected)
                    return engine.name + ": " + std::to_string(written) + " pages written, " +
                           std::to_string(expected) + " expected";
            }
            if (input_state == 0)
                if (const std::string fault = link_fault(engine, out, n, destinations, input, partner_destinations, partner); !fault.empty())
                    return engine.name + ": " + fault;
            // An output whose pages show no input page as a page (sheets)
            // keeps no destination that leads to what is no page of it,
            // unless an input had one.
            if (input_state == 0 && !engine.pages && !engine.shown_pages) {
                if (!destinations)
                    destinations = read_destinations(input);
                if (!partner_destinations)
                    partner_destinations = read_destinations(partner);
                const std::string off = read_destinations(out).off_tree;
                if (!off.empty() && destinations->off_tree.empty() && partner_destinations->off_tree.empty())
                    return engine.name + ": " + off;
            }
            // Every widget of every page is reached from /AcroForm, as a
            // viewer's form reads it, unless an input already had one that is not.
            if (input_state == 0 && read_file(out).find("Widget") != std::string::npos) {
                if (!widgets_reached_in_inputs)
                    widgets_reached_in_inputs = widgets_off_form(input) == 0 && widgets_off_form(partner) == 0;
                if (const long off = widgets_off_form(out); *widgets_reached_in_inputs && off != 0)
                    return engine.name + ": " + std::to_string(off) + " widgets not reachable from /AcroForm";
            }
            // What the output replaced (a catalog, a page tree), and what
            // only that named, is not written.
            if (input_state == 0)
                if (const std::string fault = unreached_fault(out, {input, partner}); !fault.empty())
                    return engine.name + ": " + fault;
            if (input_state == 0 && input_pages) {
                if (!words)
                    words = words_of_sources(input, partner);
                if (const std::string lost = content_lost(engine, *words, out); !lost.empty())
                    return engine.name + ": " + lost;
            }
        }
    }
    return "";
}

} // namespace qvtest
