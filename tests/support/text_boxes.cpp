/*
 * Runs pdftotext or mutool on a PDF through run_reading and splits the printed text by hand into
 * words. One reader scans pdftotext's bbox markup for page and word tags and gives each word its
 * page number and box; the other cuts plain text at blanks and form feeds into a word list per
 * page. Both give an empty result when the command exits with an error.
 */
#include "support/text_boxes.h"

#include <charconv>

#include "support/pdf_check.h"

namespace qvtest {
namespace {

// The blank before the name keeps it from matching the end of a longer name, and the 3 added to
// its length skips that blank, the equals sign and the quote. The number ends at the closing
// quote; a missing attribute gives 0.
double attribute(const std::string& tag, const std::string& name)
{
    const std::size_t at = tag.find(" " + name + "=\"");
    if (at == std::string::npos)
        return 0;
    const std::size_t start = at + name.size() + 3;
    double value = 0;
    std::from_chars(tag.data() + start, tag.data() + tag.size(), value);
    return value;
}

std::string decoded(std::string text)
{
    // The ampersand comes last, so that "&amp;lt;" ends as "&lt;" and is not decoded a second time
    // to "<".
    static const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, character] : entities)
        for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
            text.replace(at, std::string(entity).size(), character);
    return text;
}

} // namespace

std::vector<word_box> word_boxes(const std::string& path)
{
    // run_command joins the command's messages to its output; poppler's
    // "no word list" for a page without words would break into the page list.
    const auto result = run_reading("{ pdftotext -bbox -enc UTF-8", path, "- 2>/dev/null; }");
    std::vector<word_box> words;
    if (result.exit_code != 0)
        return words;
    const std::string& html = result.output;
    int page = 0;
    for (std::size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
        if (html.compare(at, 6, "<page ") == 0) {
            // A page without words is counted too, so the numbers of later pages stay right.
            ++page;
        } else if (html.compare(at, 6, "<word ") == 0) {
            const std::size_t tag_end = html.find('>', at);
            const std::size_t close = html.find("</word>", tag_end);
            if (tag_end == std::string::npos || close == std::string::npos)
                break;
            const std::string tag = html.substr(at, tag_end - at);
            word_box box;
            box.page = page;
            box.word = decoded(html.substr(tag_end + 1, close - tag_end - 1));
            box.x_min = attribute(tag, "xMin");
            box.y_min = attribute(tag, "yMin");
            box.x_max = attribute(tag, "xMax");
            box.y_max = attribute(tag, "yMax");
            words.push_back(std::move(box));
            at = close;
        }
    }
    return words;
}

std::vector<std::vector<std::string>> page_words(const std::string& path, text_reader reader)
{
    // Their warnings about a repair go elsewhere: the output is the text alone.
    const auto result = reader == text_reader::poppler
                            ? run_reading("{ pdftotext -q -enc UTF-8", path, "- 2>/dev/null; }")
                            : run_reading("{ mutool draw -q -F txt", path, "2>/dev/null; }");
    std::vector<std::vector<std::string>> pages;
    if (result.exit_code != 0)
        return pages;
    // Each page's text ends with a form feed.
    std::vector<std::string> words;
    std::string word;
    for (const char c : result.output) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f') {
            if (!word.empty())
                words.push_back(std::move(word));
            word.clear();
            // A form feed closes the page even when it holds no words, so page n stays at index n
            // - 1.
            if (c == '\f') {
                pages.push_back(std::move(words));
                words.clear();
            }
        } else {
            word += c;
        }
    }
    return pages;
}

} // namespace qvtest
