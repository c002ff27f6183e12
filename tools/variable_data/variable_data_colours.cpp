// The colour, opacity and gradient controls, and the colour spec they write into the current row.
#include "tools/variable_data/variable_data_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QTreeWidget>
#include <algorithm>

#include "pdf/number_text.h"
#include "pdf/toolkit.h"
#include "ui/color_picker.h"
#include "ui/gradient_stops.h"

namespace qv::variable {
namespace {

// The slider's whole number of a typed opacity.
int slider_value(const QLineEdit* field)
{
    // The clamp keeps a huge typed number from changing its value when narrowed to int; the slider
    // then holds it to its own range of 0 to 100.
    return static_cast<int>(std::clamp<long>(integer_value(field->text().toStdString()), -1000, 1000));
}

} // namespace

// ---------------------------------------------------------------------------
// Colours, opacities, stroke width

void variable_data_window::text_color_picker_Change()
{
    // The entry before the last is the Custom row. Unless a row is being loaded, the picked
    // entry's colour replaces the one in text_col_.
    const int index = text_color_picker_->currentIndex();
    // A colour no row carries is shown on the Custom row: the field keeps it.
    if (!(var_add && index == text_color_picker_->count() - 2))
        set_text(text_col_, text_color_picker_->color_value(index));
    // text_col_ has no handler of its own, so the row has to be updated from here; while
    // disp_color is filling the controls the call returns at once.
    set_color();
}

void variable_data_window::stroke_color_picker_Change()
{
    const int index = stroke_color_picker_->currentIndex();
    if (!(var_add && index == stroke_color_picker_->count() - 2))
        set_text(stroke_col_, stroke_color_picker_->color_value(index));
    set_color();
}

void variable_data_window::fill_opacity_TextChange()
{
    // The slider answers through fill_opacity_slider_ValueChanged, which writes its number back
    // into this field. The exchange ends because Qt signals only a real change of value.
    fill_opacity_slider_->setValue(slider_value(fill_opacity_));
    set_color();
}

void variable_data_window::stroke_opacity_TextChange()
{
    stroke_opacity_slider_->setValue(slider_value(stroke_opacity_));
    set_color();
}

void variable_data_window::fill_opacity_slider_ValueChanged()
{
    set_text(fill_opacity_, integer_text(fill_opacity_slider_->value()));
    set_color();
}

void variable_data_window::stroke_opacity_slider_ValueChanged()
{
    set_text(stroke_opacity_, integer_text(stroke_opacity_slider_->value()));
    set_color();
}

void variable_data_window::stroke_width_TextChange() { set_color(); }

// ---------------------------------------------------------------------------
// The colour spec

colour_spec variable_data_window::plain_colours() const
{
    colour_spec c;
    c.tcol = text_of(text_col_);
    c.scol = text_of(stroke_col_);
    c.swidth = text_of(stroke_width_);
    c.fopa = text_of(fill_opacity_);
    c.sopa = text_of(stroke_opacity_);
    return c;
}

std::string variable_data_window::get_gradient() const
{
    // Starts from the plain colours, so the stroke, its width and the opacities are kept beside
    // the gradient. gbc and gbl run in step: entry i of both belongs to stop i.
    colour_spec c = plain_colours();
    c.gradient = true;
    c.lin_val = linear_->isChecked();
    c.rad_val = Radial_->isChecked();
    c.angmenu = ang_menu_->currentIndex();
    c.angrad = text_of(ang_rad_);
    for (int i = 0; i < gradient_box_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* stop = gradient_box_->topLevelItem(i);
        c.gbc.push_back(stop->text(0).toStdString());
        c.gbl.push_back(stop->text(1).toStdString());
    }
    return colour_spec_text(c);
}

void variable_data_window::set_color()
{
    // While var_add is set the controls are being filled from a row, and writing back now would
    // store a half-filled spec.
    if (var_add || !row_exists(crow))
        return;
    const int r = static_cast<int>(crow);
    // One stop makes no gradient, and a row of another kind than text gets the plain colours even
    // while stops are listed.
    const bool gradient = shown_kind(cell(r, col_type)) == row_kind::text && gradient_box_->topLevelItemCount() >= 2;
    set_cell(r, col_color, gradient ? get_gradient() : colour_spec_text(plain_colours()));
}

void variable_data_window::select_picker_color(color_picker* picker, const std::string& colour)
{
    // The match is on the exact text, so the same colour spelt differently lands on the Custom
    // row. Call this with var_add set and the field already filled: the change handler then leaves
    // the field's colour alone.
    const auto found = std::find(picker->cvalue.begin(), picker->cvalue.end(), colour);
    picker->setCurrentIndex(found != picker->cvalue.end() ? static_cast<int>(found - picker->cvalue.begin())
                                                          : picker->count() - 2);
}

void variable_data_window::disp_color(const std::string& spec)
{
    // Held until the end, because the setters below run the same handlers as a user's edits.
    var_add = true;
    clear_gradient();
    const colour_spec c = parse_colour_spec(spec);
    if (c.gradient) {
        linear_->setChecked(c.lin_val);
        Radial_->setChecked(c.rad_val);
        // An index outside the menu leaves it at 0, where clear_gradient has put it.
        if (c.angmenu >= 0 && c.angmenu < ang_menu_->count())
            ang_menu_->setCurrentIndex(static_cast<int>(c.angmenu));
        // Set after the boxes and the menu, for their handlers write into this field:
        // Radial_Action clears it and ang_menu_Change copies the menu's text into it.
        set_text(ang_rad_, c.angrad);
        gradient_box_->clear();
        for (std::size_t i = 0; i < c.gbc.size(); ++i) {
            add_gradient_stop(gradient_box_, QString::fromStdString(c.gbc[i]));
            // A spec with fewer locations than colours leaves the later stops' locations blank.
            gradient_box_->topLevelItem(static_cast<int>(i))
                ->setText(1, QString::fromStdString(i < c.gbl.size() ? c.gbl[i] : ""));
        }
    }
    set_text(text_col_, c.tcol);
    select_picker_color(text_color_picker_, c.tcol);
    set_text(stroke_col_, c.scol);
    select_picker_color(stroke_color_picker_, c.scol);
    set_text(stroke_width_, c.swidth);
    set_text(fill_opacity_, c.fopa);
    set_text(stroke_opacity_, c.sopa);
    var_add = false;
}

void variable_data_window::clear_gradient()
{
    gradient_box_->clear();
    linear_->setChecked(false);
    Radial_->setChecked(false);
    ang_menu_->setCurrentIndex(0);
    // Cleared last, since a menu going back to its first entry makes ang_menu_Change write "0"
    // here.
    ang_rad_->clear();
}

// ---------------------------------------------------------------------------
// The gradient editor

void variable_data_window::gradient_box_CellClick(int row, int column)
{
    edit_stop_location(gradient_box_, row, column);
}

void variable_data_window::gradient_kind_rule(bool after_delete)
{
    // The qv:: is needed, as the member of the same name would otherwise hide the shared function.
    const bool gradient = qv::gradient_kind_rule(gradient_box_, linear_, Radial_);
    // Adding a stop also unlocks the angle controls, or locks them below two stops.
    if (!after_delete) {
        ang_menu_->setEnabled(gradient);
        ang_rad_->setEnabled(gradient);
    }
}

void variable_data_window::gr_add_Action()
{
    // The new stop takes the colour now in text_col_, so the text colour picker also chooses the
    // colours of the stops.
    add_gradient_stop(gradient_box_, text_col_->text());
    gradient_kind_rule(false);
    spread_stop_locations(gradient_box_);
}

void variable_data_window::gr_del_Action()
{
    if (delete_selected_stop(gradient_box_))
        gradient_kind_rule(true);
}

void variable_data_window::PushButton7_Action() { gradient_box_->clear(); }

void variable_data_window::linear_Action()
{
    // Unticking Radial_ runs Radial_Action within this call. linear_ is ticked by then, so neither
    // of its branches applies and the angle stays.
    if (linear_->isChecked()) {
        Radial_->setChecked(false);
        show_gradient_angle(ang_rad_label_, ang_rad_, ang_menu_);
    }
    if (!linear_->isChecked() && !Radial_->isChecked()) {
        ang_rad_->clear();
        ang_menu_->setCurrentIndex(0);
    }
    set_color();
}

void variable_data_window::Radial_Action()
{
    if (Radial_->isChecked()) {
        linear_->setChecked(false);
        show_gradient_radius(ang_rad_label_, ang_rad_, ang_menu_);
        // A blank radius is what write_gradient takes as half the line's width.
        ang_rad_->clear();
    }
    if (!linear_->isChecked() && !Radial_->isChecked()) {
        ang_rad_->clear();
        ang_menu_->hide();
        ang_menu_->setCurrentIndex(0);
    }
    set_color();
}

void variable_data_window::ang_menu_Change()
{
    ang_rad_->setText(ang_menu_->currentText());
    // Needed even when the field already held the same text, as the spec also carries the menu's
    // index.
    set_color();
}

void variable_data_window::ang_rad_TextChange() { set_color(); }

} // namespace qv::variable
