#pragma once
// The controls that the size presets and the sizing rules touch in both
// imposition windows (ID cards and multiple-up), and those rules, written
// once: each window creates its controls of these names, hands them over and
// binds the handlers below to the signal its own design asks for (the ID-card
// window to every change made by code too, the multiple-up window to the
// user's clicks). Nothing is stored here but the plate values.
//
// Lengths are in the unit of the window that holds the controls.
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace qv {

class color_picker;
class measure;

class size_preset_controls {
public:
    // The window the controls lie in; its unit is the unit of every length.
    QWidget* window = nullptr;
    // The multiple-up window offers the stored plates but keeps "None": its
    // plate rule only ever clears the plate and never touches the rotation,
    // and it selects the sheet preset before the plate.
    bool plate_stays_none = false;

    QComboBox* set_names = nullptr;   // "Custom", then the stored sheet presets
    QComboBox* plate_names = nullptr; // "None", then the stored plate presets
    QLabel* plate_label = nullptr;
    measure* sh_wd = nullptr;
    measure* sh_ht = nullptr;
    measure* prt_wd = nullptr;
    measure* prt_ht = nullptr;
    measure* left_margin = nullptr;
    measure* top_margin = nullptr;
    measure* bleed = nullptr;
    measure* bleed_length = nullptr;
    measure* bleed_offset = nullptr;
    QLineEdit* rows = nullptr;
    QLineEdit* columns = nullptr;
    QCheckBox* auto_ = nullptr; // "Auto Sheet Size"
    QCheckBox* fit_page = nullptr;
    QCheckBox* auto_rotate = nullptr;
    color_picker* cut_color_picker = nullptr;
    QLineEdit* plate_desc = nullptr;
    QLineEdit* plate_desc_size = nullptr;
    QCheckBox* r_mark = nullptr;
    QCheckBox* side_lay = nullptr;
    QCheckBox* sheet_outline = nullptr;

    // The chosen plate: width, height, offset and gripper in the window's unit;
    // 0 until a plate preset is loaded, kept when "None" is chosen again.
    double pl_x = 0;
    double pl_y = 0;
    double pl_o = 0;
    double pl_g = 0;

    // Fills both popups ("Custom" and "None" first, then the stored names) and
    // selects "None" and the first stored sheet preset, or "Custom" when there
    // is none; each selection runs the popup's rule once.
    void init_defaults();
    // Loads a sheet preset into the size, margin, bleed and cut-mark fields,
    // each length converted from the preset's unit; "Custom" gives the built-in
    // sizes. Then empties rows and columns and puts the focus in sh_wd with its
    // text selected. A name that is no stored preset loads nothing.
    void load_defaults(const std::string& name);
    // Loads a plate preset into the plate values and the plate label; "None"
    // only empties the label.
    void load_plate(const std::string& name);

    // The shared rules.
    void set_names_Change();
    void plate_names_Change();
    // "Switch": exchanges the sheet's and the print area's width and height as
    // they stand, then selects sh_wd's text and gives it the focus.
    void BevelButton1_Action();
    // rows and columns share one rule.
    void rows_TextChange() { grid_TextChange(); }
    void columns_TextChange() { grid_TextChange(); }
    void auto_Action();
    void fit_page_Action();

    // The window's unit.
    std::string unit() const;

private:
    void grid_TextChange();
    void select_sheet_preset(int row);
};

} // namespace qv
