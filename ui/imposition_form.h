#pragma once
// What the ID-card and multiple-up windows have in common, built once at the
// same design places: the sheet, print, gutter, bleed and cut-mark rows with
// the sheet presets, the rotation box, the plate and job description rows and
// the input area with the action button; the hidden preset controls (plate
// popup, rows and columns, margins, Auto Sheet Size, Fit to Page, the plate's
// marks) are built hidden. Each window adds its own controls around them.
#include <QString>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace qv {

class action_button;
class link_label;
class measure;
class size_preset_controls;
class tool_window;

// The design names and texts in which the two windows differ.
struct imposition_form_design {
    const char* sheet_preset_label; // in front of set_names
    const char* sheet_label;        // in front of sh_wd
    const char* print_label;        // in front of prt_wd
    const char* bleed_label;        // in front of bleed
    const char* cut_mark_label;     // in front of bleed_length
    const char* plate_size_label;   // in front of plate_names
    const char* plate_label;        // "Plate", in front of plate_desc
    const char* job_label;          // "Job", in front of job_desc
    const char* hint_label;         // under the descriptions
    const char* hint_text;
    const char* action_caption;
    bool side_lay_checked;          // side_lay's design value
};

struct imposition_form {
    QPushButton* BevelButton1 = nullptr;
    measure* xg = nullptr;
    measure* yg = nullptr;
    QCheckBox* cut_marks = nullptr;
    QCheckBox* inner = nullptr;
    QLineEdit* cut_mark_color = nullptr;
    QLabel* plate_desc_label = nullptr;
    link_label* job_label = nullptr;
    QLineEdit* job_desc = nullptr;
    QLineEdit* job_desc_size = nullptr;
    QLineEdit* pdf_file = nullptr;
    qv::action_button* action_button = nullptr;
    std::vector<QLabel*> unit_labels; // members 0 to 5
};

// Builds the shared controls into the window and hands the preset controls to
// `presets` (whose window it sets).
imposition_form build_imposition_form(tool_window* window, size_preset_controls& presets,
                                      const imposition_form_design& design);

// Binds the shared rules to the controls. With `code_changes_run_rules` (the
// ID-card window) Auto Sheet Size and Fit to Page run their rules on every
// change of their value; without it (the multiple-up window) only on the
// user's clicks. Popups, rows and columns run theirs on every change either way.
void connect_size_rules(QWidget* window, size_preset_controls& presets, QLineEdit* cut_mark_color,
                        QPushButton* BevelButton1, bool code_changes_run_rules);

// The opening steps both windows share: rows, columns, gutters and margins
// empty, the folds "0", the plate's register marks off, the cut-mark colours
// listed and the presets loaded.
void open_imposition_form(size_preset_controls& presets, QLineEdit* xg, QLineEdit* yg, QLineEdit* fold_h,
                          QLineEdit* fold_v);
// The action button at rest: the tool's caption in black, the progress bar at 0 and hidden.
void put_action_button_at_rest(qv::action_button* button, const char* caption);

// A length field at its design place with its design text.
measure* make_length(QWidget* parent, const char* name, int left, int top, const char* text);
// Member `index` of a window's unit labels, at its design place.
QLabel* make_unit_label(QWidget* parent, int index, int left, int top);

} // namespace qv
