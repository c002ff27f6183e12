#include "ui/page_list.h"

#include <QKeyEvent>
#include <algorithm>
#include <charconv>

#include "pdf/toolkit.h"

namespace qv {
namespace {

std::string lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

void append_numbers(std::string& out, long long first, long long last, long long step)
{
    char digits[24];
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
    const std::string word = lower(t);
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

std::optional<std::string> page_list_key_text(const std::string& key)
{
    const std::string k = lower(key);
    if (k == "o")
        return "Odd";
    if (k == "e")
        return "Even";
    if (k == "r")
        return "Right,Left";
    if (k == "b")
        return "Bottom,Top";
    return std::nullopt;
}

page_list::page_list(QWidget* parent) : QLineEdit(parent) {}

std::string page_list::pages(long long page_count) const
{
    return expand_page_list(text().toStdString(), page_count);
}

void page_list::keyReleaseEvent(QKeyEvent* event)
{
    QLineEdit::keyReleaseEvent(event);
    // The letter is already in the text; the keyword replaces everything typed.
    if (const auto replacement = page_list_key_text(event->text().toStdString()))
        setText(QString::fromStdString(*replacement));
}

} // namespace qv
