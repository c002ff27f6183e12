/*
 * Checks PDF output from its raw bytes and from what pdftoppm makes of it. The grammar check walks
 * a content stream once, keeping the operand count, the state of the current path and the depth of
 * q, and stops at the first broken rule. Other functions cut streams and objects out of a file's
 * bytes by searching for their keywords, with the cross-reference table as the first guide to an
 * object. The last two report the renderer's complaints and probe a grey picture.
 */
#include "support/content_check.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>

#include "support/pdf_builder.h"
#include "support/pdf_check.h"

namespace qvtest {
namespace {

bool is_delimiter(char c)
{
    // The cast matters: where char is signed, a byte above 127 would reach isspace as a negative
    // number, which it does not allow.
    return std::isspace(static_cast<unsigned char>(c)) || c == '[' || c == ']' || c == '(' || c == ')' || c == '<' ||
           c == '>' || c == '/' || c == '{' || c == '}' || c == '%';
}

} // namespace

::testing::AssertionResult content_grammar_ok(const std::string& content)
{
    // The operands each path operator must have, no more and no fewer; for operators outside this
    // table the count is not checked.
    static const std::map<std::string, int> construction = {{"m", 2}, {"l", 2}, {"c", 6}, {"v", 4},
                                                             {"y", 4}, {"h", 0}, {"re", 4}};
    static const std::vector<std::string> painting = {"S", "s", "f", "F", "f*", "B", "B*", "b", "b*", "n"};
    int operands = 0;
    int depth = 0;
    bool in_path = false;
    bool clipping = false;
    std::size_t at = 0;
    while (at < content.size()) {
        const char c = content[at];
        // Brackets are skipped, so the elements of an array count one by one: "[3 2] 0 d" counts
        // three operands.
        if (std::isspace(static_cast<unsigned char>(c)) || c == '[' || c == ']') {
            ++at;
            continue;
        }
        if (c == '%') {
            while (at < content.size() && content[at] != '\r' && content[at] != '\n')
                ++at;
            continue;
        }
        // A string is one operand whatever it holds. Nested parentheses are counted and a
        // backslash hides the byte after it, so (a\)b(c)) ends at its last parenthesis.
        if (c == '(') {
            int level = 0;
            for (; at < content.size(); ++at) {
                if (content[at] == '\\')
                    ++at;
                else if (content[at] == '(')
                    ++level;
                else if (content[at] == ')' && --level == 0)
                    break;
            }
            ++at;
            ++operands;
            continue;
        }
        // The first byte is taken untested, since the slash that opens a name is itself a
        // delimiter; this also makes the scan move on at every token.
        const std::size_t begin = at;
        ++at;
        while (at < content.size() && !is_delimiter(content[at]))
            ++at;
        const std::string token = content.substr(begin, at - begin);
        if (c == '/' || std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.') {
            ++operands;
            continue;
        }
        const auto where = [&] { return " (operator " + token + " at byte " + std::to_string(begin) + ")"; };
        const auto path_op = construction.find(token);
        if (path_op != construction.end()) {
            if (clipping)
                return ::testing::AssertionFailure() << "a path operator between W and its painting" << where();
            if (!in_path && token != "m" && token != "re")
                return ::testing::AssertionFailure() << "a path that does not start with m or re" << where();
            if (operands != path_op->second)
                return ::testing::AssertionFailure() << operands << " operands" << where();
            in_path = true;
        } else if (token == "W" || token == "W*") {
            // A clip only marks the path and leaves it open; the painting operator after it ends
            // both. In "0 0 9 9 re W n", re opens the path, W sets the clip and n clears the two.
            if (!in_path || clipping)
                return ::testing::AssertionFailure() << "a clip without a path" << where();
            clipping = true;
        } else if (std::find(painting.begin(), painting.end(), token) != painting.end()) {
            if (!in_path)
                return ::testing::AssertionFailure() << "a painting operator without a path" << where();
            in_path = false;
            clipping = false;
        } else {
            if (in_path)
                return ::testing::AssertionFailure() << "an operator between a path and its painting" << where();
            if (token == "q")
                ++depth;
            // Tested at each Q and not just at the end, so "Q q" fails although its sum is zero.
            if (token == "Q" && --depth < 0)
                return ::testing::AssertionFailure() << "Q without its q" << where();
        }
        operands = 0;
    }
    if (in_path)
        return ::testing::AssertionFailure() << "a path left unpainted at the end";
    if (depth != 0)
        return ::testing::AssertionFailure() << depth << " q without their Q";
    return ::testing::AssertionSuccess();
}

std::vector<std::string> plain_streams(const std::string& bytes)
{
    std::vector<std::string> streams;
    const std::string key = "<</Length ";
    std::size_t at = bytes.find(key);
    while (at != std::string::npos) {
        std::size_t p = at + key.size();
        long length = 0;
        while (p < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[p])))
            length = length * 10 + (bytes[p++] - '0');
        const std::size_t close = bytes.find(">>", p);
        // The dictionary must close right after the number. "<</Length 42>>" is taken, while a
        // filter entry or a reference such as "5 0 R" stands in between and rules the stream out,
        // so the data returned needs no decoding.
        if (close == p) {
            std::size_t data = bytes.find("stream", close);
            if (data != std::string::npos) {
                data += 6;
                // The line end after the keyword, CR, LF or both, is not part of the data.
                if (data < bytes.size() && bytes[data] == '\r')
                    ++data;
                if (data < bytes.size() && bytes[data] == '\n')
                    ++data;
                streams.push_back(bytes.substr(data, static_cast<std::size_t>(length)));
            }
        }
        at = bytes.find(key, p);
    }
    return streams;
}

namespace {

// Where the file's newest classic table puts object n in use; npos when it
// has no such table or entry.
std::size_t listed_offset(const std::string& bytes, long n)
{
    // The last startxref is the newest, as an update appended to a file brings its own.
    const std::size_t sx = bytes.rfind("startxref");
    if (sx == std::string::npos)
        return std::string::npos;
    std::istringstream start(bytes.substr(sx + 9, 32));
    std::size_t at = 0;
    if (!(start >> at) || bytes.compare(at, 4, "xref") != 0)
        return std::string::npos;
    // The text is cut before the trailer, so reading the next section head fails there and ends
    // the loop.
    std::istringstream table(bytes.substr(at + 4, bytes.find("trailer", at) - at - 4));
    long first = 0, count = 0;
    while (table >> first >> count)
        for (long k = 0; k < count; ++k) {
            std::string offset, generation, kind;
            if (!(table >> offset >> generation >> kind))
                return std::string::npos;
            // A section head "4 2" covers objects 4 and 5, so entry k belongs to object first + k.
            // Free entries, marked f, are passed over.
            if (first + k == n && kind == "n")
                return static_cast<std::size_t>(std::stoull(offset));
        }
    return std::string::npos;
}

} // namespace

std::string written_object(const std::string& bytes, long n)
{
    const std::string header = std::to_string(n) + " 0 obj";
    // The header begins a line and ends at a delimiter.
    auto header_at = [&](std::size_t at) {
        // Looking at the byte before keeps a search for object 2 from stopping inside "12 0 obj".
        return at != std::string::npos && bytes.compare(at, header.size(), header) == 0 &&
               (at == 0 || bytes[at - 1] == '\r' || bytes[at - 1] == '\n') && at + header.size() < bytes.size() &&
               (std::isspace(static_cast<unsigned char>(bytes[at + header.size()])) || bytes[at + header.size()] == '<');
    };
    // Where the table says, when it says: an attached file's data may hold
    // the same header before the object itself.
    std::size_t at = listed_offset(bytes, n);
    // Without a usable table entry, the first header in the file that passes the same test is
    // taken.
    if (!header_at(at)) {
        at = bytes.find(header);
        while (at != std::string::npos && !header_at(at))
            at = bytes.find(header, at + 1);
    }
    if (at == std::string::npos)
        return {};
    const std::size_t end = bytes.find("endobj", at);
    return end == std::string::npos ? std::string() : bytes.substr(at, end + 6 - at);
}

std::string render_errors(const std::string& path)
{
    temp_dir dir;
    // Standard output goes to the folder's files, only the error output is kept.
    const auto r = run_command("pdftoppm -r 8 -gray " + shell_quote(path) + " " + shell_quote(dir.file("p")));
    // A failed run gives text even when the program printed nothing, so an empty string means that
    // it succeeded in silence.
    if (r.exit_code != 0)
        return "pdftoppm exit " + std::to_string(r.exit_code) + ": " + r.output;
    return r.output;
}

int gray_at(const gray_image& image, double x, double y, int dpi)
{
    const int column = static_cast<int>(x * dpi / 72);
    // Row 0 is the top of the picture: at 144 dpi, y = 10 is 20 pixels up, which is row height -
    // 21.
    const int row = image.height - 1 - static_cast<int>(y * dpi / 72);
    if (column < 0 || row < 0 || column >= image.width || row >= image.height)
        return -1;
    return image.pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(image.width) +
                        static_cast<std::size_t>(column)];
}

} // namespace qvtest
