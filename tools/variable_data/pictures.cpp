/*
 * Reads what is needed from a JPEG's header, decides whether its bytes can be embedded, finds a
 * picture in its folder and writes the operators that place it on a page. The header readers share
 * one cursor and one past_end flag in jpeg_reader: reads never fail by themselves, so callers test
 * the flag after a group of reads. picture_placement works in nested coordinate systems, from the
 * anchor point inward to the picture's unit square, and the order of its operators matters.
 */
#include "tools/variable_data/pictures.h"

#include <cmath>
#include <filesystem>

#include "pdf/content.h"
#include "pdf/number_text.h"
#include "pdf/toolkit.h"
#include "pdf/units.h"

namespace qv::variable {
namespace {

constexpr char cr = '\r';

std::string num(double x) { return rounded_number_text(x); }

// A size that isn't finite becomes 0, so no such value reaches the content stream.
double mm_points(double mm) { return number_value(mm_to_points_text(std::isfinite(mm) ? mm : 0)); }

// The marker segment walk for one start-of-frame code; true with the cursor
// just after the marker when it is found.
bool find_marker(jpeg_reader& r, int code)
{
    // Each search starts over just past the two-byte start-of-image marker and clears the flag an
    // earlier search may have left set.
    r.mb_pos = 2;
    r.past_end = false;
    const long size = r.size();
    for (;;) {
        // The two bytes come back as decimal text, "255 192" for a baseline frame marker, and are
        // compared as numbers.
        const std::string pair = r.get_bytes(2, " ");
        if (r.past_end)
            return false;
        const long b1 = integer_value(field(pair, 1));
        const long b2 = integer_value(field(pair, 2));
        if (b1 == 255 && b2 == code)
            return true;
        // 218 is the start-of-scan marker. The coded data after it has no length to jump by, so it
        // is searched byte by byte.
        if (b2 == 218) {
            // Entropy-coded data: skip to a marker that is neither a stuffed
            // zero nor a restart marker.
            for (;;) {
                const long b = integer_value(r.get_bytes(1, ""));
                if (r.past_end)
                    return false;
                if (b != 255) {
                    if (r.mb_pos > size - 3)
                        break;
                    continue;
                }
                const long v = integer_value(r.get_bytes(1, ""));
                if (r.past_end)
                    return false;
                // In coded data 255 is followed by 0 when it is a data byte, and by 208 to 215 for
                // a restart marker; other values end the scan data.
                if (v != 0 && (v < 208 || v > 215))
                    break;
                if (r.mb_pos > size - 3)
                    break;
            }
        }
        // A segment's length counts its own two bytes, so the jump starts from the position before
        // they are read: at 4 with length 16, the next marker is at 20. The length is never
        // negative, so the cursor doesn't go back and the loop ends.
        const long at = r.mb_pos;
        const long length = r.get_short();
        if (r.past_end)
            return false;
        r.mb_pos = at + length;
        if (r.mb_pos > size - 3)
            return false;
    }
}

bool has_adobe_segment(std::string_view imb)
{
    // APP14 segments sit among the header segments before the first scan.
    for (std::size_t at = imb.find("\xFF\xEE"); at != std::string_view::npos; at = imb.find("\xFF\xEE", at + 1))
        if (at + 9 <= imb.size() && imb.substr(at + 4, 5) == "Adobe")
            return true;
    return false;
}

} // namespace

int jpeg_reader::byte()
{
    if (mb_pos < 0 || mb_pos >= size()) {
        // Past the end a read gives 0 and still moves the cursor. The flag stays set until a new
        // search clears it, so one test after several reads is enough.
        past_end = true;
        ++mb_pos;
        return 0;
    }
    return static_cast<unsigned char>(imb_[static_cast<std::size_t>(mb_pos++)]);
}

std::string jpeg_reader::get_bytes(long count, std::string_view separator)
{
    std::string out;
    for (long i = 0; i < count; ++i) {
        if (i > 0)
            out += separator;
        out += integer_text(byte());
    }
    return out;
}

long jpeg_reader::get_short()
{
    const long b0 = byte();
    const long b1 = byte();
    // "MM" puts the high byte first: bytes 1 and 44 give 300, while any other setting gives 11265.
    return equals_ignoring_case(endian, "MM") ? b0 * 256 + b1 : b0 + b1 * 256;
}

jpeg_info get_jpeg_info(std::string_view imb)
{
    jpeg_info info;
    jpeg_reader r(imb);
    r.endian = "MM";
    // Tries the frame codes in ascending order, each with its own walk from the start, and stops
    // at the first one found.
    for (int code = 192; code <= 195; ++code) {
        if (!find_marker(r, code))
            continue;
        // The cursor stands just after the marker, and the frame header fixes the order of these
        // reads: length, precision, height, width, number of components. Height comes before
        // width.
        r.get_short(); // segment length
        info.precision = static_cast<int>(integer_value(r.get_bytes(1, "")));
        info.px_height = static_cast<double>(r.get_short());
        info.px_width = static_cast<double>(r.get_short());
        info.color_space = r.get_bytes(1, "");
        // A frame header cut short is no frame.
        info.found = !r.past_end;
        // Clears the fields already filled, so a cut header leaves no half-read sizes behind. The
        // Adobe flag is set after this and survives it.
        if (!info.found)
            info = jpeg_info{};
        break;
    }
    info.adobe = has_adobe_segment(imb);
    return info;
}

bool is_embeddable_jpeg(std::string_view imb, const jpeg_info& info)
{
    // color_space holds the component count as text: 1, 3 or 4 components, with 8 bits each and
    // neither side zero.
    return imb.size() >= 4 && imb.substr(0, 2) == "\xFF\xD8" && info.found && info.precision == 8 &&
           (info.color_space == "1" || info.color_space == "3" || info.color_space == "4") && info.px_width > 0 &&
           info.px_height > 0;
}

std::optional<std::string> resolve_picture_name(const std::string& folder, const std::string& name)
{
    // A name has to be a plain entry of the folder: with a separator or as ".." it could lead out
    // of it.
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
        return std::nullopt;
    const std::string path = (std::filesystem::path(folder) / name).string();
    std::error_code ec;
    // symlink_status looks at the entry itself, so a symbolic link is refused even when it points
    // to a regular file. A failed lookup is no regular file either, and no exception is thrown.
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec)))
        return std::nullopt;
    return path;
}

// Orientations 5 to 8 swap the sides, so the stored width runs along the shown height.
bool quarter_turned(int orientation) { return orientation >= 5 && orientation <= 8; }

namespace {

// The matrix that draws the stored picture (the unit square, its first row
// at the top) into the w x h box as Exif orientation `orientation` shows it.
std::string oriented_matrix(double w, double h, int orientation)
{
    // Each matrix maps the unit square exactly onto the box from 0 0 to w h; the last two numbers
    // bring back what a negative scale moves out of it. For orientation 6 the stored top left
    // corner (0, 1) lands at (w, h), the top right.
    const std::string W = num(w), H = num(h), mW = num(-w), mH = num(-h);
    switch (orientation) {
    case 2: return mW + " 0 0 " + H + " " + W + " 0";      // mirrored across
    case 3: return mW + " 0 0 " + mH + " " + W + " " + H;  // half turned
    case 4: return W + " 0 0 " + mH + " 0 " + H;           // mirrored up and down
    case 5: return "0 " + mH + " " + mW + " 0 " + W + " " + H; // first row to the left, first column to the top
    case 6: return "0 " + mH + " " + W + " 0 0 " + H;      // a quarter turn clockwise
    case 7: return "0 " + H + " " + W + " 0 0 0";          // first row to the right, first column to the bottom
    case 8: return "0 " + H + " " + mW + " 0 " + W + " 0"; // a quarter turn counter-clockwise
    default: return W + " 0 0 " + H + " 0 0";
    }
}

} // namespace

std::string picture_placement(const row_settings& row, const std::string& align, double x, double y, double width_mm,
                              double height_mm, double radius_mm, long object, int orientation)
{
    const double w = mm_points(width_mm);
    const double h = mm_points(height_mm);
    // Each cm applies inside those before it, so the anchor is set first, then the rotation, then
    // the alignment shift. The picture therefore turns about (x, y), whichever of its corners or
    // middles lies there.
    std::string text = "q /Perceptual ri 1 0 0 1 " + num(x) + " " + num(y) + " cm ";
    if (row.angle != 0)
        text += rotation_matrix(row.angle) + " ";
    // The first letter aligns across and the last one up, so a single "C" centres both ways. An
    // empty text puts the bottom left corner at the anchor. The cast is needed because toupper is
    // undefined for negative char values.
    const char across = align.empty() ? 'L' : static_cast<char>(std::toupper(static_cast<unsigned char>(align.front())));
    const char up = align.empty() ? 'B' : static_cast<char>(std::toupper(static_cast<unsigned char>(align.back())));
    if (across == 'C')
        text += "1 0 0 1 " + num(-mm_points(width_mm / 2)) + " 0 cm ";
    else if (across == 'R')
        text += "1 0 0 1 " + num(-w) + " 0 cm ";
    if (up == 'C')
        text += "1 0 0 1 0 " + num(-mm_points(height_mm / 2)) + " cm ";
    else if (up == 'T')
        text += "1 0 0 1 0 " + num(-h) + " cm ";

    // The rounded rectangle about the picture's middle: Bezier quarter circles.
    const double a = std::fabs(w) / 2;
    const double b = std::fabs(h) / 2;
    const double r = std::fabs(mm_points(radius_mm));
    // 0.5523 of the radius is the usual distance of the control points for a Bezier curve close to
    // a quarter circle.
    const double k = r * 0.5523;
    const auto line = [](std::initializer_list<double> values, const char* op) {
        std::string out;
        for (const double v : values)
            out += num(v) + " ";
        // Drops the space after the last number, since the operator text brings its own.
        out.pop_back();
        return out + op + cr;
    };
    // Starts low on the left side and runs clockwise around the middle. With a = 50, b = 30 and r
    // = 10 it goes from (-50, -20) up to (-50, 20), then curves by (-50, 25.523) and (-45.523, 30)
    // to (-40, 30).
    const std::string rounded = "1 0 0 1 " + num(a) + " " + num(b) + " cm" + cr + line({-a, r - b}, " m") +
                                line({-a, b - r}, " l") + line({-a, b - r + k, r - a - k, b, r - a, b}, " c") +
                                line({a - r, b}, " l") + line({a - r + k, b, a, b - r + k, a, b - r}, " c") +
                                line({a, r - b}, " l") + line({a, r - b - k, a - r + k, -b, a - r, -b}, " c") +
                                line({r - a, -b}, " l") + line({r - a - k, -b, -a, r - b - k, -a, r - b}, " c");
    // The path text moves the origin to the middle of the box. After the clip is set, the second
    // cm moves it back to the corner, where the picture and the outline below expect it.
    if (radius_mm > 0)
        text += rounded + "W n" + cr + "1 0 0 1 " + num(-a) + " " + num(-b) + " cm" + cr;
    // The inner q and Q confine the orientation matrix to the picture, so the outline isn't scaled
    // by it.
    text += "q " + oriented_matrix(w, h, orientation) + " cm /Im" + integer_text(object) + " Do Q" + cr;
    if (!row.stroke.none) {
        text += cmyk_numbers_text(row.stroke) + " K " + num(row.stroke_width) + " w" + cr;
        // The rounded path can be used again as it stands, because it carries its own move to the
        // middle and the origin is at the corner again.
        if (radius_mm > 0)
            text += rounded;
        else
            text += "0 0 " + num(std::fabs(w)) + " " + num(std::fabs(h)) + " re" + cr;
        text += "S";
        text += cr;
    }
    // Closes the q at the start, which ends the clip, the stroke settings and all the moves for
    // whatever is drawn next.
    text += "Q";
    text += cr;
    return text;
}

} // namespace qv::variable
