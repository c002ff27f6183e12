/*
 * Reads an imposed PDF back into sheets, with the boxes of the forms and the lines each one draws,
 * and checks those boxes against the sheet and each other. shown_sheets goes from the trailer to
 * the catalog, the page tree and each page, then has read_content run the page's operators with a
 * matrix stack. Forms are looked up by object number and kept in a map shared by the sheets, so a
 * form drawn many times is parsed once. shown_copies_fault works on the resulting sheets alone and
 * needs no bytes.
 */
#include "support/shown_copies.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "pdf/filters.h"
#include "pdf/toolkit.h"
#include "support/content_check.h"

namespace qvtest {
namespace {

using matrix = std::array<double, 6>;

// The order matters. Scaling by 2 and then moving by 10 puts the origin at x = 10; with the
// arguments swapped the move is scaled too and the origin lands at 20.
matrix multiply(const matrix& m, const matrix& n) // m then n
{
    return {m[0] * n[0] + m[1] * n[2],        m[0] * n[1] + m[1] * n[3],
            m[2] * n[0] + m[3] * n[2],        m[2] * n[1] + m[3] * n[3],
            m[4] * n[0] + m[5] * n[2] + n[4], m[4] * n[1] + m[5] * n[3] + n[5]};
}

// The numbers of the array that follows `key` in `text`, or none.
std::vector<double> numbers_after(const std::string& text, const std::string& key)
{
    std::vector<double> out;
    const std::size_t at = text.find(key);
    if (at == std::string::npos)
        return out;
    const std::size_t open = text.find('[', at);
    const std::size_t close = text.find(']', open);
    if (open == std::string::npos || close == std::string::npos)
        return out;
    std::istringstream in(text.substr(open + 1, close - open - 1));
    in.imbue(std::locale::classic());
    double v;
    // Reading stops at the first token that is no number, so callers test the count before using
    // the values.
    while (in >> v)
        out.push_back(v);
    return out;
}

// Gives 0 when the key is missing; no real object has that number, so it serves as "none".
long reference_after(const std::string& text, const std::string& key)
{
    const std::size_t at = text.find(key);
    if (at == std::string::npos)
        return 0;
    // A one-entry array ("/Contents [14 0 R]") names its entry.
    std::size_t from = at + key.size();
    while (from < text.size() && (text[from] == ' ' || text[from] == '['))
        ++from;
    return qv::integer_value(text.substr(from));
}

std::string stream_data(const std::string& object)
{
    // The first "stream" opens the data and the last "endstream" closes it, so the bytes between
    // may hold either word. If the only match lies inside "endstream" itself, the end comes before
    // the start and the result is empty.
    std::size_t start = object.find("stream");
    if (start == std::string::npos)
        return {};
    start += 6;
    // The line end after the keyword is not data: CR LF counts as one, and a lone CR or LF is
    // accepted as well.
    if (object.compare(start, 2, "\r\n") == 0)
        start += 2;
    else if (start < object.size() && (object[start] == '\r' || object[start] == '\n'))
        ++start;
    const std::size_t end = object.rfind("endstream");
    return end == std::string::npos || end < start ? std::string() : object.substr(start, end - start);
}

// The object number of a reference "n g R", or 0 when `value` is none.
long reference_number(const std::string& value)
{
    std::istringstream in(value);
    long number = 0, generation = -1;
    std::string r, rest;
    // The whole value must be the reference: "14 0 R" gives 14, while "14 0 R 15 0 R" gives 0
    // because something follows the R.
    if (in >> number >> generation >> r && r == "R" && !(in >> rest) && number > 0 && generation >= 0)
        return number;
    return 0;
}

// A value as a viewer takes it: a reference followed to the value of the
// object it names (a chain of them too, each object once).
std::string resolved(const std::string& bytes, std::string value)
{
    std::set<long> seen;
    // The set ends a chain that loops back; the value is then left as the last reference met.
    for (long n = reference_number(value); n > 0 && seen.insert(n).second; n = reference_number(value))
        value = qv::dict_value(written_object(bytes, n), "obj");
    return value;
}

// The /XObject dictionary of a page: its own /Resources, or the nearest
// ancestor's in the page tree (resources are inherited), each level
// possibly indirect.
std::string page_xobjects(const std::string& bytes, std::string node)
{
    std::set<long> seen;
    for (;;) {
        const std::string resources = qv::dict_value(node, "Resources");
        // The nearest /Resources decides, even if it has no /XObject. Resources replace those of
        // the ancestors and are not merged with them.
        if (!resources.empty())
            return resolved(bytes, qv::dict_value(resolved(bytes, resources), "XObject"));
        const long parent = reference_number(qv::dict_value(node, "Parent"));
        // A parent met before means the tree loops, and the search gives up with an empty
        // dictionary.
        if (parent <= 0 || !seen.insert(parent).second)
            return {};
        node = written_object(bytes, parent);
    }
}

// What is known of one drawn object, kept by object number. `found` says that it has been read,
// `form` that it had a /BBox of four numbers. The identity matrix is what PDF assumes when a form
// has no /Matrix.
struct form_geometry {
    bool found = false;
    bool form = false;
    std::array<double, 4> box{};
    matrix m{1, 0, 0, 1, 0, 0};
    int page = 0;
};

// The page number of the first "(Page n)" in the form's content (inflated
// when the form is Flate-encoded), or 0.
int page_label(const std::string& object)
{
    std::string content = stream_data(object);
    const std::size_t dict_end = object.find("stream");
    // Only the part before the data is searched, so compressed bytes cannot pass for the filter
    // name. Data that will not inflate becomes empty and gives page 0.
    if (object.substr(0, dict_end).find("/FlateDecode") != std::string::npos)
        content = qv::flate_inflate(content).value_or(std::string());
    const std::string key = "(Page ";
    const std::size_t at = content.find(key);
    return at == std::string::npos ? 0 : static_cast<int>(qv::integer_value(content.substr(at + key.size())));
}

// The clockwise quarter turns of a matrix's linear part, in degrees, or -1.
int turn_of(const matrix& m)
{
    const auto near = [](double v, double to) { return std::abs(v - to) < 1e-6; };
    const double scale = std::hypot(m[0], m[1]);
    // Written this way round so that a scale that is not a number is turned away along with zero.
    if (!(scale > 0))
        return -1;
    // Dividing by the length of the x axis removes an even scale: 0 -2 2 0 becomes 0 -1 1 0, which
    // is 90. With uneven scales, such as 2 0 0 3, the last number stays 1.5 and no case matches.
    const double a = m[0] / scale, b = m[1] / scale, c = m[2] / scale, d = m[3] / scale;
    if (near(a, 1) && near(b, 0) && near(c, 0) && near(d, 1))
        return 0;
    if (near(a, 0) && near(b, -1) && near(c, 1) && near(d, 0))
        return 90;
    if (near(a, -1) && near(b, 0) && near(c, 0) && near(d, -1))
        return 180;
    if (near(a, 0) && near(b, 1) && near(c, -1) && near(d, 0))
        return 270;
    return -1;
}

// The placements of one content stream.
void read_content(const std::string& content, const std::string& bytes, const std::string& xobjects,
                  std::map<long, form_geometry>& forms, shown_sheet& sheet)
{
    // The matrices put aside by "q". A "Q" with nothing saved is ignored, leaving the matrix as it
    // is.
    std::vector<matrix> saved;
    matrix ctm{1, 0, 0, 1, 0, 0};
    std::vector<double> operands;
    // Kept after transformation, so a "cm" between "m" and "l" changes only the point that comes
    // later.
    std::array<double, 2> at{}; // the current point, on the sheet
    std::string name;
    std::size_t i = 0;
    const std::size_t n = content.size();
    while (i < n) {
        const char c = content[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '(') { // a string, nested parentheses and escapes
            // Strings are passed over whole, so that a word such as "Do" in shown text is not
            // taken for an operator. A backslash takes the next character with it, which keeps an
            // escaped parenthesis out of the depth count.
            int depth = 0;
            for (; i < n; ++i) {
                if (content[i] == '\\') {
                    ++i;
                    continue;
                }
                if (content[i] == '(')
                    ++depth;
                else if (content[i] == ')' && --depth == 0) {
                    ++i;
                    break;
                }
            }
            operands.clear();
        } else if (c == '/') {
            std::size_t j = i + 1;
            while (j < n && !std::isspace(static_cast<unsigned char>(content[j])) &&
                   std::string("/[]()<>").find(content[j]) == std::string::npos)
                ++j;
            // The latest name is remembered until another replaces it; "Do" is the only operator
            // here that uses it.
            name = content.substr(i + 1, j - i - 1);
            i = j;
        } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.') {
            // A sign is accepted only as the first character, so "5-3" is read as the two numbers
            // 5 and -3.
            std::size_t j = i + 1;
            while (j < n && (std::isdigit(static_cast<unsigned char>(content[j])) || content[j] == '.'))
                ++j;
            operands.push_back(std::strtod(content.substr(i, j - i).c_str(), nullptr));
            i = j;
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '\'' || c == '"' || c == '*') {
            std::size_t j = i + 1;
            while (j < n && (std::isalpha(static_cast<unsigned char>(content[j])) || content[j] == '*'))
                ++j;
            const std::string op = content.substr(i, j - i);
            i = j;
            if (op == "q") {
                saved.push_back(ctm);
            } else if (op == "Q") {
                if (!saved.empty()) {
                    ctm = saved.back();
                    saved.pop_back();
                }
            } else if (op == "cm" && operands.size() >= 6) {
                // The last six operands count, so extra numbers before them do no harm.
                const std::size_t k = operands.size() - 6;
                // The new matrix goes first: a "cm" acts inside the coordinates already in force,
                // so it is applied to a point before the older one.
                ctm = multiply({operands[k], operands[k + 1], operands[k + 2], operands[k + 3], operands[k + 4],
                                operands[k + 5]},
                               ctm);
            } else if ((op == "m" || op == "l") && operands.size() >= 2) {
                // The point is taken through the matrix in force now. "l" records a line from the
                // previous point, and both operators then move the current point here.
                const double x = operands[operands.size() - 2];
                const double y = operands[operands.size() - 1];
                const double px = x * ctm[0] + y * ctm[2] + ctm[4];
                const double py = x * ctm[1] + y * ctm[3] + ctm[5];
                if (op == "l")
                    sheet.lines.push_back({at[0], at[1], px, py});
                at = {px, py};
            } else if (op == "Do" && !name.empty()) {
                // The name stands for what the sheet's resources give it,
                // whatever number it spells; a name they lack draws nothing.
                const long number = reference_number(qv::dict_value(xobjects, name));
                if (number <= 0) {
                    // The `continue` skips the clearing at the end of the branch, so it is done
                    // here; otherwise these numbers would remain for the next operator.
                    operands.clear();
                    continue;
                }
                form_geometry& f = forms[number];
                // Read on first use only. The entry is marked as found even when it is no form, so
                // a picture is not parsed again either.
                if (!f.found) {
                    const std::string object = written_object(bytes, number);
                    const std::vector<double> box = numbers_after(object, "/BBox");
                    const std::vector<double> m = numbers_after(object, "/Matrix");
                    if (box.size() == 4)
                        f.box = {box[0], box[1], box[2], box[3]};
                    if (m.size() == 6)
                        f.m = {m[0], m[1], m[2], m[3], m[4], m[5]};
                    f.page = page_label(object);
                    f.found = true;
                    f.form = box.size() == 4;
                }
                // A picture (no /BBox) is no copy of a page.
                if (!f.form) {
                    operands.clear();
                    continue;
                }
                // The form's own /Matrix comes first, then the matrix in force at the "Do".
                const matrix all = multiply(f.m, ctm);
                shown_copy copy;
                copy.form = number;
                copy.page = f.page;
                copy.turn = turn_of(all);
                // Starting from the infinities lets the first corner set all four sides.
                copy.left = copy.bottom = HUGE_VAL;
                copy.right = copy.top = -HUGE_VAL;
                // All four corners are needed because a turn swaps the sides. A box 0 0 100 200
                // under 0 -1 1 0 0 100 has corners that span 0 0 200 100 on the sheet.
                for (const double x : {f.box[0], f.box[2]})
                    for (const double y : {f.box[1], f.box[3]}) {
                        const double px = x * all[0] + y * all[2] + all[4];
                        const double py = x * all[1] + y * all[3] + all[5];
                        copy.left = std::min(copy.left, px);
                        copy.right = std::max(copy.right, px);
                        copy.bottom = std::min(copy.bottom, py);
                        copy.top = std::max(copy.top, py);
                    }
                sheet.copies.push_back(copy);
            }
            operands.clear();
        } else {
            // Any other character, such as a bracket, is stepped over one at a time and drops the
            // numbers gathered so far.
            ++i;
            operands.clear();
        }
    }
}

} // namespace

std::vector<shown_sheet> shown_sheets(const std::string& bytes)
{
    std::vector<shown_sheet> sheets;
    // The last trailer in the bytes is the one followed.
    const std::size_t trailer = bytes.rfind("trailer");
    if (trailer == std::string::npos)
        return sheets;
    const long root = reference_after(bytes.substr(trailer), "/Root");
    const long tree = reference_after(written_object(bytes, root), "/Pages");
    const std::string tree_text = written_object(bytes, tree);
    const std::size_t kids_at = tree_text.find("/Kids");
    if (kids_at == std::string::npos)
        return sheets;
    const std::size_t open = tree_text.find('[', kids_at);
    const std::size_t close = tree_text.find(']', open);
    std::istringstream kids(tree_text.substr(open + 1, close - open - 1));
    // Lives across the loop, so a form used on several sheets is read for the first one only.
    std::map<long, form_geometry> forms;
    long number = 0, generation = 0;
    std::string r;
    // Takes the references three tokens at a time and ends at the first group that does not fit.
    while (kids >> number >> generation >> r) {
        const std::string page = written_object(bytes, number);
        shown_sheet sheet;
        const std::vector<double> box = numbers_after(page, "/MediaBox");
        if (box.size() == 4) {
            sheet.x1 = box[0];
            sheet.y1 = box[1];
            sheet.x2 = box[2];
            sheet.y2 = box[3];
        }
        read_content(stream_data(written_object(bytes, reference_after(page, "/Contents"))), bytes,
                     page_xobjects(bytes, page), forms, sheet);
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

std::string shown_copies_fault(const std::vector<shown_sheet>& sheets, double bleed, double overlap)
{
    for (std::size_t s = 0; s < sheets.size(); ++s) {
        const shown_sheet& sheet = sheets[s];
        const std::string where = "sheet " + std::to_string(s + 1) + ": ";
        std::vector<shown_copy> trimmed = sheet.copies;
        for (shown_copy& c : trimmed) {
            // With a bleed of 9, a copy whose left edge is at -9 is trimmed to 0 and fits a sheet
            // starting at 0. One at -9.6 is trimmed to -0.6, past the half point allowed, and is
            // reported.
            c.left += bleed;
            c.bottom += bleed;
            c.right -= bleed;
            c.top -= bleed;
            if (c.left < sheet.x1 - 0.5 || c.bottom < sheet.y1 - 0.5 || c.right > sheet.x2 + 0.5 ||
                c.top > sheet.y2 + 0.5) {
                std::ostringstream out;
                out << where << "form " << c.form << " at [" << c.left << " " << c.bottom << " " << c.right << " "
                    << c.top << "] is off the sheet [" << sheet.x1 << " " << sheet.y1 << " " << sheet.x2 << " "
                    << sheet.y2 << "]";
                return out.str();
            }
        }
        // Sorting by left edge lets the inner loop stop early: once a copy starts at or beyond the
        // right edge less the overlap, those after it do too.
        std::sort(trimmed.begin(), trimmed.end(),
                  [](const shown_copy& a, const shown_copy& b) { return a.left < b.left; });
        for (std::size_t i = 0; i < trimmed.size(); ++i)
            for (std::size_t j = i + 1; j < trimmed.size() && trimmed[j].left < trimmed[i].right - overlap; ++j) {
                const shown_copy& a = trimmed[i];
                const shown_copy& b = trimmed[j];
                // Both directions must exceed the allowance. Copies that share an edge, or lie
                // side by side at the same height, overlap in one direction only and pass.
                if (std::min(a.right, b.right) - std::max(a.left, b.left) > overlap &&
                    std::min(a.top, b.top) - std::max(a.bottom, b.bottom) > overlap) {
                    std::ostringstream out;
                    out << where << "forms " << a.form << " and " << b.form << " overlap at x " << b.left << ", y "
                        << b.bottom;
                    return out.str();
                }
            }
    }
    return {};
}

} // namespace qvtest
