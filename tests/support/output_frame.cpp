/*
 * Checks the byte layout of a written PDF against one strict form with CR line ends. It starts
 * from the file's two ends, follows startxref to the table, tests each entry against the object it
 * points at, and then requires the trailer to fill the gap up to startxref exactly. Each step uses
 * positions established by the one before, so the order matters, and the first mismatch is
 * returned as the reason.
 */
#include "support/output_frame.h"

#include <cctype>
#include <string_view>

namespace qvtest {
namespace {

// Empty text is refused as well, because number_of would throw on it.
bool all_digits(std::string_view text)
{
    if (text.empty())
        return false;
    // The cast matters: std::isdigit is undefined for negative values, which a signed char above
    // 127 would give.
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// std::stol throws when there are no digits, so callers test the text with all_digits first.
long number_of(std::string_view text) { return std::stol(std::string(text)); }

} // namespace

::testing::AssertionResult output_frame_ok(const std::string& bytes, const std::string& header)
{
    auto fail = [](const std::string& why) { return ::testing::AssertionFailure() << why; };
    if (bytes.compare(0, header.size() + 1, header + "\r") != 0)
        return fail("the file does not begin with the header line and a CR");
    // Nothing may follow %%EOF, not even a line end.
    if (bytes.size() < 5 || bytes.compare(bytes.size() - 5, 5, "%%EOF") != 0)
        return fail("the file does not end with %%EOF");
    const std::size_t sx = bytes.rfind("startxref\r");
    if (sx == std::string::npos)
        return fail("no startxref line");
    // 10 is the length of "startxref" and its CR, so the offset's digits begin at sx + 10.
    const std::size_t sx_end = bytes.find('\r', sx + 10);
    // After the digits exactly one CR and the 5 bytes of %%EOF must remain, which rules out any
    // further line.
    if (sx_end == std::string::npos || sx_end + 1 + 5 != bytes.size() || !all_digits(std::string_view(bytes).substr(sx + 10, sx_end - sx - 10)))
        return fail("startxref is not followed by one offset line and %%EOF");
    const std::size_t xref = static_cast<std::size_t>(number_of(std::string_view(bytes).substr(sx + 10, sx_end - sx - 10)));
    if (bytes.compare(xref, 5, "xref\r") != 0)
        return fail("startxref does not point at \"xref\"");
    if (xref == 0 || bytes[xref - 1] != '\r')
        return fail("the object before the table does not end with a CR");
    const std::size_t sub_end = bytes.find('\n', xref + 5);
    // The table has to be one subsection starting at object 0; for "0 12" the count read is 12,
    // and the loop below expects that many entries.
    if (sub_end == std::string::npos || bytes.compare(xref + 5, 2, "0 ") != 0 ||
        !all_digits(std::string_view(bytes).substr(xref + 7, sub_end - xref - 7)))
        return fail("the subsection line is not \"0 M\" ended by LF");
    const long size = number_of(std::string_view(bytes).substr(xref + 7, sub_end - xref - 7));
    std::size_t at = sub_end + 1;
    // An entry is 10 digits, a space, 5 digits, a space, the letter, a space and a CR: 20 bytes,
    // so the position moves on by a fixed step.
    for (long n = 0; n < size; ++n, at += 20) {
        if (at + 20 > bytes.size())
            return fail("the table is cut short at entry " + std::to_string(n));
        const std::string_view e = std::string_view(bytes).substr(at, 20);
        if (!all_digits(e.substr(0, 10)) || e[10] != ' ' || !all_digits(e.substr(11, 5)) || e[16] != ' ' ||
            (e[17] != 'n' && e[17] != 'f') || e[18] != ' ' || e[19] != '\r')
            return fail("entry " + std::to_string(n) + " is not 20 bytes of the entry form: " + std::string(e));
        // Object 0 heads the free list, with generation 65535; other free entries must be all
        // zeros.
        if (n == 0 && e != "0000000000 65535 f \r")
            return fail("the entry of object 0 is " + std::string(e));
        if (n > 0 && e[17] == 'f' && e != "0000000000 00000 f \r")
            return fail("free entry " + std::to_string(n) + " is " + std::string(e));
        if (e[17] == 'n') {
            const std::size_t offset = static_cast<std::size_t>(number_of(e.substr(0, 10)));
            // Going through numbers drops the leading zeros: entry 7 with generation 00000 must
            // point at "7 0 obj".
            const std::string head = std::to_string(n) + " " + std::to_string(number_of(e.substr(11, 5))) + " obj";
            if (offset >= xref || bytes.compare(offset, head.size(), head) != 0)
                return fail("entry " + std::to_string(n) + " does not point at \"" + head + "\"");
            // The object directly after the header is exempt, as the CR in front of it was tested
            // with the header line.
            if (offset != header.size() + 1 && bytes[offset - 1] != '\r')
                return fail("object " + std::to_string(n) + " does not follow a CR");
        }
    }
    // `at` now stands just past the last entry, so any bytes between the table and the trailer
    // fail here.
    const std::string expected_trailer_start = "trailer\r<</Size " + std::to_string(size) + " /Root ";
    if (bytes.compare(at, expected_trailer_start.size(), expected_trailer_start) != 0)
        return fail("the trailer does not follow the table with /Size " + std::to_string(size));
    const std::size_t dict_end = bytes.find(">>\r", at);
    // The first ">>" with a CR must end right where startxref begins, so nothing can stand between
    // them.
    if (dict_end == std::string::npos || dict_end + 3 != sx)
        return fail("the trailer dictionary holds more than /Size and /Root, or startxref does not follow it");
    const std::string root = bytes.substr(at + expected_trailer_start.size(), dict_end - at - expected_trailer_start.size());
    // A second key would bring a slash into the rest of the dictionary, so its absence shows that
    // /Root comes last.
    if (root.find('/') != std::string::npos || root.find(" R") == std::string::npos)
        return fail("the trailer's /Root is not one reference: " + root);
    return ::testing::AssertionSuccess();
}

} // namespace qvtest
