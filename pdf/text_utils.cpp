/*
 * Holds independent text helpers, mostly pure functions from one string to a new one, along with a
 * date, a question dialog and the table of file types. split_text does the cutting for split_lines
 * and for the extension lists. The file types live in one shared instance that init_file_types
 * fills and known_file_types fills on demand, so readers go through known_file_types. Script
 * variables come from the shared settings at each call.
 */
#include "pdf/text_utils.h"

#include <ctime>

#include "pdf/dialogs.h"
#include "pdf/input_bytes.h"
#include "pdf/settings.h"

namespace qv {

// Works on ASCII alone and ignores the locale, so the bytes of a UTF-8 character are left whole.
char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string ascii_lower(std::string text)
{
    for (char& c : text)
        c = ascii_lower(c);
    return text;
}

namespace {

// The one shared instance, constructed on the first call with empty names; known_file_types relies
// on that emptiness.
file_types& types()
{
    static file_types instance;
    return instance;
}

// Keeps the last two digits of a value that isn't negative: 7 gives "07" and 123 gives "23".
std::string two_digits(int value)
{
    return std::string(1, static_cast<char>('0' + value / 10 % 10)) + static_cast<char>('0' + value % 10);
}

} // namespace

// Text with n separators gives n + 1 pieces, since the part behind the last separator is added
// even when it is empty.
std::vector<std::string> split_text(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        if (end == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::string today_text()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, hence the additions here and in the return.
    std::string year = std::to_string(local.tm_year + 1900);
    while (year.size() < 4)
        year.insert(0, "0");
    return two_digits(local.tm_mday) + "-" + two_digits(local.tm_mon + 1) + "-" + year;
}

std::string repeat_text(const std::string& text, int count)
{
    std::string out;
    // This must come before the cast below, which would turn a negative count into a huge size.
    if (count <= 0)
        return out;
    out.reserve(text.size() * static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        out += text;
    return out;
}

std::string to_lf_endings(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            // Skips the LF of a CR LF pair, so that "a\r\n\rb" becomes "a\n\nb", with one LF for
            // each line end.
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::vector<std::string> split_lines(const std::string& text) { return split_text(to_lf_endings(text), '\n'); }

bool digit_to_bool(long long value) { return value == 1; }
bool digit_to_bool(const std::string& value) { return value == "1"; }

std::string bool_to_digit(bool value) { return value ? "1" : "0"; }

// Copies the text between groups and looks each group's name up in two parallel lists. A value
// goes to the output without being searched again, so a "{" inside a value stays as it is.
std::string expand_script_variables(const std::string& text)
{
    const auto& names = settings().script_variable_names;
    const auto& values = settings().script_variable_values;
    std::string out;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t open = text.find('{', pos);
        if (open == std::string::npos) {
            out.append(text, pos, std::string::npos);
            return out;
        }
        out.append(text, pos, open - pos);
        const std::size_t close = text.find('}', open + 1);
        if (close == std::string::npos) {
            // Without a closing brace the "{" is dropped and the rest is copied unchanged.
            out.append(text, open + 1, std::string::npos);
            return out;
        }
        const std::string name = text.substr(open + 1, close - open - 1);
        // Stops at the shorter list, so a name without a value expands to nothing; where a name
        // occurs twice, the first wins.
        for (std::size_t i = 0; i < names.size() && i < values.size(); ++i) {
            if (names[i] == name) {
                out += values[i];
                break;
            }
        }
        pos = close + 1;
    }
}

// Steps over n colons and returns what follows up to the next colon or the end: for "a:b:c", n = 1
// gives "b" and n = 2 gives "c".
std::string colon_field(const std::string& line, int n)
{
    std::size_t start = 0;
    for (int i = 0; i < n; ++i) {
        const std::size_t colon = line.find(':', start);
        if (colon == std::string::npos)
            return {};
        start = colon + 1;
    }
    const std::size_t end = line.find(':', start);
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

bool ask_yes_no(const std::string& question)
{
    // A pass whose input was lost under it asks nothing more (as show_message).
    stop_if_input_lost();
    return dialogs().ask_yes_no(question, current_dialog_context());
}

// Compares each extension with the same number of bytes at the end of the name, folding only A-Z.
// No character is needed before the extension, so ".pdf" alone matches ".pdf".
bool file_type::matches(const std::string& file_name) const
{
    for (const auto& ext : extensions) {
        if (file_name.size() < ext.size())
            continue;
        bool same = true;
        for (std::size_t i = 0; i < ext.size() && same; ++i) {
            char a = file_name[file_name.size() - ext.size() + i];
            char b = ext[i];
            if (a >= 'A' && a <= 'Z')
                a = static_cast<char>(a - 'A' + 'a');
            if (b >= 'A' && b <= 'Z')
                b = static_cast<char>(b - 'A' + 'a');
            same = a == b;
        }
        if (same)
            return true;
    }
    return false;
}

// Replaces all five entries whole, so a second call leaves the same contents as the first.
void init_file_types()
{
    auto& t = types();
    t.pdf = {"application/pdf", {".pdf"}, "PDF ", "prvw", "com.adobe.pdf", ""};
    t.text = {"text/plain",
              split_text(".asc;.ascii;.bas;.c;.class;.cp;.cpp;.h;.hp;.hpp;.i3;.java;.m2;.m3;.mak;.text;.txt", ';'),
              "TEXT",
              "????",
              "public.text",
              ""};
    t.templ = {"template", {".stp"}, "TEXT", "", "public.text", ""};
    t.script = {"script", {".sts"}, "TEXT", "", "public.text", ""};
    t.jpeg = {"image/jpeg", split_text(".jfif;.jpe;.jpeg;.jpg", ';'), "JPEG", "prvw", "public.jpeg", "public.image"};
}

const file_types& known_file_types()
{
    // An empty pdf name marks the table as not yet filled, so init_file_types must go on giving it
    // one.
    if (types().pdf.name.empty())
        init_file_types();
    return types();
}

std::string all_file_types()
{
    const auto& t = known_file_types();
    return t.pdf.name + ";" + t.text.name + ";" + t.templ.name + ";" + t.script.name + ";" + t.jpeg.name + ";";
}

} // namespace qv
