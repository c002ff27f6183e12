/*
 * Turns a typed page choice into a set that can be asked about each page. expand_page_list runs
 * first, resolving keywords and ranges against the page count into text framed by commas;
 * page_lookup then parses that text once and keeps the numbers. Entries without a dash pass
 * through the first step unchecked, so the second decides whether they are page numbers.
 */
#include "pdf/page_list.h"

#include <algorithm>
#include <charconv>

#include "pdf/text_utils.h"
#include "pdf/toolkit.h"

namespace qv {
namespace {

void append_numbers(std::string& out, long long first, long long last, long long step)
{
    char digits[24];
    // Nothing is added when last lies below first, as for the range "7-5" or a document without
    // pages.
    for (long long n = first; n <= last; n += step) {
        out.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
        out += ',';
    }
}

} // namespace

std::string expand_page_list(const std::string& text, long long page_count)
{
    std::string t;
    for (char c : text)
        if (c != ' ')
            t += c;
    if (t.empty())
        return {};
    std::string out = ",";
    // Spaces are already gone, so "Right, Left" matches too; a keyword must be the whole text, not
    // one entry among others.
    const std::string word = ascii_lower(t);
    if (word == "odd") {
        append_numbers(out, 1, page_count, 2);
        return out;
    }
    if (word == "even") {
        append_numbers(out, 2, page_count, 2);
        return out;
    }
    if (word == "all" || word == "right,left" || word == "bottom,top") {
        append_numbers(out, 1, page_count, 1);
        return out;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = t.find(',', start);
        const std::string piece = t.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const std::size_t dash = piece.find('-');
        if (dash == std::string::npos) {
            out += piece;
            out += ',';
        } else {
            // A second dash ends the range's upper number: "3-5-9" is read as 3 to 5.
            const std::size_t second = piece.find('-', dash + 1);
            const long long a = integer_value(piece.substr(0, dash));
            const long long b = integer_value(
                piece.substr(dash + 1, second == std::string::npos ? std::string::npos : second - dash - 1));
            // A range never runs past the last page of the document.
            append_numbers(out, a, std::min(b, page_count), 1);
        }
        if (comma == std::string::npos)
            return out;
        start = comma + 1;
    }
}

page_lookup::page_lookup(const std::string& expanded_list)
{
    std::size_t start = 0;
    while (start < expanded_list.size()) {
        std::size_t comma = expanded_list.find(',', start);
        if (comma == std::string::npos)
            comma = expanded_list.size();
        // The list's leading comma gives an empty entry first, on which from_chars fails, so it is
        // skipped.
        const std::string_view entry(expanded_list.data() + start, comma - start);
        long long n = 0;
        const auto [end, error] = std::from_chars(entry.data(), entry.data() + entry.size(), n);
        // Only the text a page number is written as matches it: "02", "+2" or "2a" choose nothing.
        if (error == std::errc() && end == entry.data() + entry.size() && !entry.empty() && entry[0] != '+' &&
            !(entry.size() > 1 && entry[0] == '0') && !(entry.size() > 1 && entry[0] == '-' && entry[1] == '0'))
            pages_.insert(n);
        start = comma + 1;
    }
}

} // namespace qv
