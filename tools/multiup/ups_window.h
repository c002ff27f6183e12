#pragma once
// The multiple-up window "IMPOSE": every setting of a multiple-up run as a
// control (sheet and print size with the stored presets, gutters, bleed and
// cut marks, the five printing methods, the plate and job descriptions), the
// interlocks that keep the method boxes consistent while the user clicks, and
// the mark font's metrics. A run reads the controls once per input through
// current_settings(); the window never changes the shared unit.
#include <functional>
#include <string>
#include <vector>

#include "pdf/fonts.h"
#include "tools/multiup/ups_settings.h"
#include "ui/size_preset_controls.h"
#include "ui/tool_window.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace qv {

class action_button;
class color_picker;
class link_label;
class measure;

class ups_window final : public tool_window {
    Q_OBJECT
public:
    ups_window();

    // ---- Controls, by their design names.
    QTabWidget* TabPanel1() const { return TabPanel1_; }
    QPushButton* help_button() const { return help_button_; }
    QLabel* copyright_label() const { return copyright_label_; }
    qv::action_button* action_button() const { return action_button_; }
    QLineEdit* pdf_file() const { return pdf_file_; }

    QComboBox* set_names() const { return presets_.set_names; }
    measure* sh_wd() const { return presets_.sh_wd; }
    measure* sh_ht() const { return presets_.sh_ht; }
    QPushButton* BevelButton1() const { return BevelButton1_; }
    measure* prt_wd() const { return presets_.prt_wd; }
    measure* prt_ht() const { return presets_.prt_ht; }
    QCheckBox* auto_() const { return presets_.auto_; }
    QCheckBox* fit_page() const { return presets_.fit_page; }
    QComboBox* unit() const { return unit_; }
    QComboBox* plate_names() const { return presets_.plate_names; }
    QLabel* plate_label() const { return presets_.plate_label; }

    QLineEdit* rows() const { return presets_.rows; }
    QLineEdit* columns() const { return presets_.columns; }
    measure* xg() const { return xg_; }
    measure* yg() const { return yg_; }
    measure* left_margin() const { return presets_.left_margin; }
    measure* top_margin() const { return presets_.top_margin; }
    QCheckBox* centre_page() const { return centre_page_; }
    QCheckBox* equal_margins() const { return equal_margins_; }
    QLabel* cm_label() const { return cm_label_; }
    measure* c_margin() const { return c_margin_; }
    QLabel* cmb_label() const { return cmb_label_; }

    measure* bleed() const { return presets_.bleed; }
    measure* bleed_length() const { return presets_.bleed_length; }
    measure* bleed_offset() const { return presets_.bleed_offset; }
    QCheckBox* cut_marks() const { return cut_marks_; }
    QCheckBox* inner() const { return inner_; }
    qv::color_picker* cut_color_picker() const { return presets_.cut_color_picker; }
    QLineEdit* cut_mark_color() const { return cut_mark_color_; }
    QLineEdit* fold_h() const { return fold_h_; }
    QLineEdit* fold_v() const { return fold_v_; }

    QCheckBox* sheet_centre() const { return sheet_centre_; }
    QCheckBox* sheet_outline() const { return presets_.sheet_outline; }
    QCheckBox* side_lay() const { return presets_.side_lay; }
    QCheckBox* r_mark() const { return presets_.r_mark; }
    QCheckBox* top_strip() const { return top_strip_; }

    QCheckBox* auto_rotate() const { return presets_.auto_rotate; }
    QCheckBox* mixed() const { return mixed_; }
    QCheckBox* back_side() const { return back_side_; }
    QCheckBox* head() const { return head_; }
    QCheckBox* front_back() const { return front_back_; }
    QCheckBox* turn() const { return turn_; }
    QCheckBox* tumble() const { return tumble_; }
    QCheckBox* orientation() const { return orientation_; }
    QCheckBox* fill_blanks() const { return fill_blanks_; }

    QLabel* Label37() const { return Label37_; }
    link_label* Label38() const { return Label38_; }
    QLineEdit* plate_desc() const { return presets_.plate_desc; }
    QLineEdit* plate_desc_size() const { return presets_.plate_desc_size; }
    QLineEdit* job_desc() const { return job_desc_; }
    QLineEdit* job_desc_size() const { return job_desc_size_; }

    QCheckBox* opa() const { return opa_; }
    measure* s_margin() const { return s_margin_; }
    measure* t_margin() const { return t_margin_; }
    measure* w_margin() const { return w_margin_; }

    // The labels showing the unit beside the length fields, indices 0 to 9.
    QLabel* unit_label(int index) const { return unit_labels_.at(static_cast<std::size_t>(index)); }

    // The mark font's metrics, read when the window opens.
    const font_metrics& mark_font() const { return mark_font_; }
    // The plate values (the plate stays "None" here, so they stay 0).
    const size_preset_controls& presets() const { return presets_; }

    // ---- Handlers of the printing methods and centring options (user clicks).
    void mixed_Action();
    void turn_Action();
    void tumble_Action();
    void head_Action();
    void centre_page_Action();
    void equal_margins_Action();
    // "Switch", and the sheet writers' exchange of width and height.
    void do_switch();
    void plate_names_Change();
    // A press on "Job": the job description in the text-input dialog.
    bool Label38_MouseDown();

    // What a run reads: every control's value as the window shows it, hidden
    // controls included, in the window's unit, with the mark font's metrics.
    multiup::ups_settings current_settings() const;
    // Takes back what a run changed: the boxes `mixed` and `back_side` and the
    // latter's enabled flag. When the run unticked `mixed` the window returns
    // to step and repeat as after the user's click.
    void apply_run_changes(const multiup::ups_settings& run);

    // The open dialog, then the run over the chosen files.
    void action_button_Action();
    // The run over settings().input_files: the engine imposes each input with
    // the controls' values, and the window takes back what the run changed.
    void do_action();

protected:
    void Event_Open() override;
    void do_variant() override;
    void return_to_ready() override;

private:
    // Ticking work and turn or work and tumble (the other box passed in).
    void work_and_turn_ticked(QCheckBox* other);
    void work_and_turn_unticked(QCheckBox* other);
    void centring_Action(QCheckBox* box, QCheckBox* other);

    size_preset_controls presets_;
    font_metrics mark_font_;

    QTabWidget* TabPanel1_ = nullptr;
    QPushButton* help_button_ = nullptr;
    QLabel* copyright_label_ = nullptr;
    qv::action_button* action_button_ = nullptr;
    QLineEdit* pdf_file_ = nullptr;
    QPushButton* BevelButton1_ = nullptr;
    QComboBox* unit_ = nullptr;
    measure* xg_ = nullptr;
    measure* yg_ = nullptr;
    QCheckBox* centre_page_ = nullptr;
    QCheckBox* equal_margins_ = nullptr;
    QLabel* cm_label_ = nullptr;
    measure* c_margin_ = nullptr;
    QLabel* cmb_label_ = nullptr;
    QCheckBox* cut_marks_ = nullptr;
    QCheckBox* inner_ = nullptr;
    QLineEdit* cut_mark_color_ = nullptr;
    QLineEdit* fold_h_ = nullptr;
    QLineEdit* fold_v_ = nullptr;
    QCheckBox* sheet_centre_ = nullptr;
    QCheckBox* top_strip_ = nullptr;
    QCheckBox* mixed_ = nullptr;
    QCheckBox* back_side_ = nullptr;
    QCheckBox* head_ = nullptr;
    QCheckBox* front_back_ = nullptr;
    QCheckBox* turn_ = nullptr;
    QCheckBox* tumble_ = nullptr;
    QCheckBox* orientation_ = nullptr;
    QCheckBox* fill_blanks_ = nullptr;
    QLabel* Label37_ = nullptr;
    link_label* Label38_ = nullptr;
    QLineEdit* job_desc_ = nullptr;
    QLineEdit* job_desc_size_ = nullptr;
    QCheckBox* opa_ = nullptr;
    QLabel* opalabel1_ = nullptr;
    QLabel* opalabel2_ = nullptr;
    QLabel* opalabel3_ = nullptr;
    measure* s_margin_ = nullptr;
    measure* t_margin_ = nullptr;
    measure* w_margin_ = nullptr;
    std::vector<QLabel*> unit_labels_;
};

} // namespace qv
