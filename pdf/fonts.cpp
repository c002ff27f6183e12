/*
 * Hands out the embedded fonts in two forms: as numbered PDF objects ready to write, and as the
 * metrics text is measured with. Both start from the same stored texts. font_objects links
 * dictionary, descriptor and font file by consecutive object numbers, taking the file's bytes from
 * a cache shared by the whole process, while read_font_metrics parses the widths that
 * font_metrics::width later looks up.
 */
#include "pdf/fonts.h"

#include <cmath>
#include <map>
#include <mutex>

#include "pdf/filters.h"
#include "pdf/toolkit.h"

namespace qv {
namespace {

// The text with its one placeholder replaced by the number.
std::string with_object_number(std::string_view text, std::string_view placeholder, long number)
{
    std::string out(text);
    const std::size_t at = out.find(placeholder);
    if (at != std::string::npos)
        out.replace(at, placeholder.size(), std::to_string(number));
    return out;
}

// A font file decoded from its hexadecimal text once a process: every
// output of a run embeds the same mark font.
const std::string& decoded_file(const embedded_font& font)
{
    static std::mutex guard;
    // Keyed by the address of the hexadecimal text, not its content, so a lookup never compares
    // whole font files; the text must stay in place while the process runs.
    static std::map<std::string_view::const_pointer, std::string> decoded;
    const std::lock_guard lock(guard);
    auto found = decoded.find(font.file_hex.data());
    if (found == decoded.end())
        found = decoded.emplace(font.file_hex.data(), ascii_hex_decode(std::string(font.file_hex))).first;
    // The reference outlives the lock: map nodes do not move on insertion, and no entry is ever
    // erased or changed.
    return found->second;
}

} // namespace

const embedded_font* find_embedded_font(int number)
{
    if (number < 1 || number > static_cast<int>(embedded_fonts().size()))
        return nullptr;
    return &embedded_fonts()[static_cast<std::size_t>(number - 1)];
}

std::array<std::string, 3> font_objects(const embedded_font& font, long n)
{
    // With n = 12 the dictionary names 13 and the descriptor 14. The third text brings its own
    // "endobj", so none is added.
    return {
        std::to_string(n) + " 0 obj\r" + with_object_number(font.dictionary, "*FX1*", n + 1) + "\rendobj",
        std::to_string(n + 1) + " 0 obj\r" + with_object_number(font.descriptor, "*FX2*", n + 2) + "\rendobj",
        std::to_string(n + 2) + " 0 obj\r" + decoded_file(font),
    };
}

font_metrics read_font_metrics(std::string_view dictionary, std::string_view descriptor)
{
    const std::string dict(dictionary);
    const std::string desc(descriptor);
    font_metrics m;
    m.first_char = integer_value(clean_spaces(dict_value(dict, "FirstChar")));
    m.ascent = number_value(clean_spaces(dict_value(desc, "Ascent")));
    m.descent = std::fabs(number_value(clean_spaces(dict_value(desc, "Descent"))));
    std::string widths = dict_value(dict, "Widths");
    std::erase(widths, '[');
    std::erase(widths, ']');
    // The loop below splits at each single space; a doubled space would push an extra width and
    // shift all later codes by one.
    widths = clean_spaces(widths);
    std::size_t start = 0;
    while (start < widths.size()) {
        std::size_t end = widths.find(' ', start);
        if (end == std::string::npos)
            end = widths.size();
        m.widths.push_back(number_value(std::string_view(widths).substr(start, end - start)));
        start = end + 1;
    }
    return m;
}

double font_metrics::width(unsigned char code) const
{
    const auto at = [this](long c) -> const double* {
        // With first_char 32, code 65 reads widths[33]; a code below first_char gives a negative
        // index and is turned away before the cast.
        const long i = c - first_char;
        return i >= 0 && i < static_cast<long>(widths.size()) ? &widths[static_cast<std::size_t>(i)] : nullptr;
    };
    if (const double* w = at(code))
        return *w;
    const double* question = at('?');
    return question ? *question : 0;
}

} // namespace qv
