/*
 * Turns the text of a Color cell into a colour_spec and back. Parsing looks at the start of the
 * text to pick one of two grammars: a list filled by position, or keyed items in which one key
 * carries a nested list of stops. Writing uses the same separators, so its output can be parsed
 * again. No state is kept between calls.
 */
#include "tools/variable_data/colour_spec.h"

#include "pdf/number_text.h"
#include "pdf/text_utils.h"
#include "pdf/toolkit.h"

namespace qv::variable {
namespace {

// The text before the first separator, and the text between the first and
// the second (to the end when there is no second; "" when there is no first).
std::pair<std::string_view, std::string_view> key_and_value(std::string_view piece, char separator)
{
    const std::size_t first = piece.find(separator);
    if (first == std::string_view::npos)
        return {piece, {}};
    // A second separator cuts the value short: "a@b@c" gives "a" and "b", and "c" is dropped.
    std::string_view rest = piece.substr(first + 1);
    return {piece.substr(0, first), rest.substr(0, rest.find(separator))};
}

} // namespace

bool is_gradient_spec(std::string_view spec)
{
    // The size test comes first so that a short text such as "lin" is judged plain.
    return spec.size() >= 6 && equals_ignoring_case(spec.substr(0, 6), "linear");
}

colour_spec parse_colour_spec(std::string_view spec)
{
    colour_spec out;
    if (!is_gradient_spec(spec)) {
        if (spec.empty())
            return out;
        // The order of these pointers is the field order of the plain form and must match the
        // order colour_spec_text writes.
        std::string* const fields[] = {&out.tcol, &out.scol, &out.swidth, &out.fopa, &out.sopa};
        const auto parts = split_text(std::string(spec), ',');
        // Parts past the fifth are ignored. A part that is present but empty still replaces its
        // default.
        for (std::size_t i = 0; i < parts.size() && i < 5; ++i)
            *fields[i] = parts[i];
        return out;
    }

    out.gradient = true;
    for (const std::string& piece : split_text(std::string(spec), '%')) {
        if (piece.empty())
            continue;
        const auto [key, raw] = key_and_value(piece, '@');
        // Expansion runs on the value after the split, so the key is compared as typed.
        const std::string value = expand_script_variables(std::string(raw));
        if (equals_ignoring_case(key, "linear"))
            out.lin_val = digit_to_bool(value);
        else if (equals_ignoring_case(key, "radial"))
            out.rad_val = digit_to_bool(value);
        else if (equals_ignoring_case(key, "ang_menu"))
            out.angmenu = integer_value(value);
        else if (equals_ignoring_case(key, "ang_rad"))
            out.angrad = value;
        else if (equals_ignoring_case(key, "gradient_box")) {
            // A repeated "gradient_box" replaces the earlier stops instead of adding to them.
            out.gbc.clear();
            out.gbl.clear();
            if (value.empty())
                continue;
            for (const std::string& stop : split_text(value, '$')) {
                // "0 0 0 1*50" gives colour "0 0 0 1" and location "50"; a stop without "*" gets
                // location "". Both lists grow together, which keeps them parallel.
                const auto [colour, location] = key_and_value(stop, '*');
                out.gbc.emplace_back(colour);
                out.gbl.emplace_back(location);
            }
        } else if (equals_ignoring_case(key, "text_col"))
            out.tcol = value;
        else if (equals_ignoring_case(key, "stroke_col"))
            out.scol = value;
        else if (equals_ignoring_case(key, "stroke_width"))
            out.swidth = value;
        else if (equals_ignoring_case(key, "fill_opacity"))
            out.fopa = value;
        else if (equals_ignoring_case(key, "stroke_opacity"))
            out.sopa = value;
    }
    return out;
}

std::string colour_spec_text(const colour_spec& spec)
{
    if (!spec.gradient)
        return spec.tcol + "," + spec.scol + "," + spec.swidth + "," + spec.fopa + "," + spec.sopa;
    std::string stops;
    for (std::size_t i = 0; i < spec.gbc.size(); ++i) {
        if (i > 0)
            stops += '$';
        // A spec built by hand may hold fewer locations than colours; the rest are written as "",
        // so the "*" is there for each stop.
        stops += spec.gbc[i] + "*" + (i < spec.gbl.size() ? spec.gbl[i] : std::string());
    }
    return "linear@" + bool_to_digit(spec.lin_val) + "%radial@" + bool_to_digit(spec.rad_val) +
           "%ang_menu@" + integer_text(spec.angmenu) + "%ang_rad@" + spec.angrad + "%gradient_box@" + stops +
           "%text_col@None%stroke_col@" + spec.scol + "%stroke_width@" + spec.swidth +
           "%fill_opacity@" + spec.fopa + "%stroke_opacity@" + spec.sopa;
}

std::vector<gradient_stop> gradient_stops(const colour_spec& spec)
{
    std::vector<gradient_stop> stops;
    for (std::size_t i = 0; i < spec.gbc.size(); ++i)
        stops.push_back({spec.gbc[i], i < spec.gbl.size() ? spec.gbl[i] : std::string()});
    return stops;
}

} // namespace qv::variable
