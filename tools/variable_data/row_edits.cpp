/*
 * Builds the cells and headings the table shows when rows are added or clicked. shown_kind first
 * sorts a type into text, picture or barcode, and that choice picks the headings, the starting
 * values and what is carried over. copied_row begins with the cells of new_row and then lays the
 * current row or the controls' colours over them, so a default changed in new_row also reaches the
 * cells that copying leaves alone.
 */
#include "tools/variable_data/row_edits.h"

namespace qv::variable {

row_kind shown_kind(std::string_view type)
{
    const row_kind kind = kind_of_type(type);
    return kind == row_kind::unknown ? row_kind::barcode : kind;
}

std::array<std::string_view, column_count> row_headings(row_kind kind, bool from_button)
{
    std::array<std::string_view, column_count> h = {"Type", "X (mm)",  "Y (mm)", "Align", "Angle", "Kern",
                                                    "Leading", "Text", "Font",   "Size",  "Color"};
    if (kind == row_kind::picture) {
        h[col_width] = "Width";
        h[col_height] = "Height";
        h[col_radius] = "Radius";
        h[col_color] = "Outline";
    } else if (kind != row_kind::text) {
        h[col_width] = "Width";
        h[col_height] = "Height";
        if (!from_button)
            h[col_color] = "Bar Code Color";
    }
    return h;
}

bool size_follows_width(std::string_view type)
{
    const symbology code = symbology_of_type(type);
    return code == symbology::ean_13 || code == symbology::upc_a;
}

variable_row new_row(const std::string& type, const row_controls& controls)
{
    const row_kind kind = shown_kind(type);
    variable_row row;
    row[col_type] = type;
    row[col_angle] = "0";
    row[col_font] = controls.font;
    if (kind == row_kind::text) {
        row[col_x] = "10";
        row[col_y] = "10";
        row[col_align] = controls.align;
        row[col_kern] = "0";
        row[col_leading] = "4";
        row[col_size] = "10";
    } else if (kind == row_kind::picture) {
        row[col_x] = "10";
        row[col_y] = "10";
        row[col_align] = controls.picture_align;
        row[col_width] = "30";
        row[col_height] = "30";
        // read_row_settings checks the Font cell whatever the kind, so a picture row needs a
        // number from 1 to 8 too.
        row[col_font] = "1";
        row[col_radius] = "0";
    } else {
        // X and Y are not set for a barcode; prepare_row_state centres a row whose position cells
        // are blank.
        row[col_align] = controls.align;
        row[col_width] = "30";
        row[col_height] = "10";
        // The text passed here must stay equal to the Width cell set above, since the size is
        // derived from it.
        row[col_size] = size_follows_width(type) ? digits_size_text("30") : "10";
    }
    return row;
}

variable_row copied_row(const std::string& type, const variable_row* current, const row_controls& controls)
{
    const row_kind kind = shown_kind(type);
    variable_row row = new_row(type, controls);
    colour_spec colours = controls.colours;
    if (kind == row_kind::text) {
        if (current) {
            // Alignment, font, kern and leading are not copied: they stay as new_row set them.
            for (const int c : {col_x, col_y, col_text, col_size, col_color})
                row[c] = (*current)[c];
        } else {
            row[col_color] = controls.gradient.empty() ? colour_spec_text(colours) : controls.gradient;
        }
    } else if (kind == row_kind::picture) {
        if (current) {
            // This replaces the whole row, the defaults of new_row included, so the type has to be
            // written again afterwards.
            row = *current;
            row[col_type] = type;
            row[col_text].clear();
        } else {
            colours.tcol = "None";
            row[col_color] = colour_spec_text(colours);
        }
    } else {
        colours.tcol = "0 0 0 1";
        colours.scol = "0 0 0 1";
        row[col_color] = colour_spec_text(colours);
    }
    return row;
}

std::string clicked_barcode_colour(std::string_view cell, const std::string& fill, const std::string& stroke)
{
    colour_spec spec = parse_colour_spec(cell);
    // read_colours refuses a gradient on any row that is not text, so the cell has to leave that
    // form.
    spec.gradient = false;
    spec.tcol = fill;
    spec.scol = stroke;
    return colour_spec_text(spec);
}

} // namespace qv::variable
