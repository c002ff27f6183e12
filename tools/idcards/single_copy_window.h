#pragma once
// The ID-card window "Impose ID Cards": every setting of an ID-card run as a
// control (sheet and print size with the stored presets, gutters, duplex and
// page order, bleed and marks, the manual layout, the job description), the
// field rules that keep them consistent, and the mark font's metrics. Every
// change a rule or the code makes runs the changed control's rule too.
//
// The window holds its lengths in its own unit: the shared unit when it opens,
// another one after its (hidden) unit popup converted them.
#include <string>
#include <vector>

#include "pdf/fonts.h"
#include "tools/idcards/idcard_settings.h"
#include "ui/size_preset_controls.h"
#include "ui/tool_window.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace qv {

class action_button;
class color_picker;
class link_label;
class measure;

class single_copy_window final : public tool_window {
    Q_OBJECT
public:
    single_copy_window();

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
    QComboBox* plate_names() const { return presets_.plate_names; }
    QLabel* plate_label() const { return presets_.plate_label; }
    QComboBox* unit() const { return unit_; }

    QLineEdit* rows() const { return presets_.rows; }
    QLineEdit* columns() const { return presets_.columns; }
    measure* xg() const { return xg_; }
    measure* yg() const { return yg_; }
    measure* left_margin() const { return presets_.left_margin; }
    measure* top_margin() const { return presets_.top_margin; }
    QCheckBox* centre_page() const { return centre_page_; }
    QCheckBox* equal_margins() const { return equal_margins_; }
    QCheckBox* auto_rotate() const { return presets_.auto_rotate; }
    QLabel* Label36() const { return Label36_; }
    QLineEdit* layout() const { return layout_; }

    QCheckBox* duplex() const { return duplex_; }
    QLabel* dir_label() const { return dir_label_; }
    QRadioButton* hor_ver(int index) const { return hor_ver_.at(static_cast<std::size_t>(index)); }
    QCheckBox* repeat() const { return repeat_; }
    QCheckBox* page_wise() const { return page_wise_; }
    QCheckBox* cut_stack() const { return cut_stack_; }
    QLineEdit* fold_h() const { return fold_h_; }
    QLineEdit* fold_v() const { return fold_v_; }

    measure* bleed() const { return presets_.bleed; }
    measure* bleed_length() const { return presets_.bleed_length; }
    measure* bleed_offset() const { return presets_.bleed_offset; }
    qv::color_picker* cut_color_picker() const { return presets_.cut_color_picker; }
    QLineEdit* cut_mark_color() const { return cut_mark_color_; }
    QCheckBox* cut_marks() const { return cut_marks_; }
    QCheckBox* inner() const { return inner_; }
    QCheckBox* sheet_centre() const { return sheet_centre_; }
    QCheckBox* sheet_outline() const { return presets_.sheet_outline; }
    QCheckBox* side_lay() const { return presets_.side_lay; }
    QCheckBox* r_mark() const { return presets_.r_mark; }
    QCheckBox* top_strip() const { return top_strip_; }
    qv::color_picker* job_color_picker() const { return job_color_picker_; }
    QLineEdit* job_color() const { return job_color_; }
    QCheckBox* opa() const { return opa_; }
    measure* s_margin() const { return s_margin_; }
    measure* t_margin() const { return t_margin_; }
    measure* w_margin() const { return w_margin_; }

    QLineEdit* plate_desc() const { return presets_.plate_desc; }
    QLineEdit* plate_desc_size() const { return presets_.plate_desc_size; }
    link_label* Label40() const { return Label40_; }
    QLineEdit* job_desc() const { return job_desc_; }
    QLineEdit* job_desc_size() const { return job_desc_size_; }

    // The labels showing the unit beside the length fields, indices 0 to 8.
    QLabel* unit_label(int index) const { return unit_labels_.at(static_cast<std::size_t>(index)); }

    // The mark font's metrics, read when the window opens.
    const font_metrics& mark_font() const { return mark_font_; }
    // The presets' controls and the plate values.
    const size_preset_controls& presets() const { return presets_; }

    // ---- The field rules of this window (the shared ones live in presets()).
    void cut_marks_Action();
    void layout_TextChange();
    void duplex_Action();
    void repeat_Action();
    void job_color_picker_Change();
    // A press on "Job": the job description in the text-input dialog.
    bool Label40_MouseDown();
    // The unit popup: converts the lengths and plate values into the chosen
    // unit, which the window then holds.
    void unit_Change();
    void load_units();

    // What a run reads: every control's value as the window shows it, hidden
    // controls included, in the window's unit, with the mark font's metrics.
    idcards::idcard_settings current_settings() const;
    // Takes back the sheet and print sizes that Auto Sheet Size worked out.
    void apply_run_changes(const idcards::idcard_settings& run);

    // The open dialog, then the run over the chosen files.
    void action_button_Action();
    // The run over settings().input_files with the controls' values.
    void do_action();

protected:
    void Event_Open() override;
    void do_variant() override;
    void return_to_ready() override;

private:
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
    QLabel* Label36_ = nullptr;
    QLineEdit* layout_ = nullptr;
    QCheckBox* duplex_ = nullptr;
    QLabel* dir_label_ = nullptr;
    QButtonGroup* hor_ver_group_ = nullptr;
    std::vector<QRadioButton*> hor_ver_;
    QCheckBox* repeat_ = nullptr;
    QCheckBox* page_wise_ = nullptr;
    QCheckBox* cut_stack_ = nullptr;
    QLineEdit* fold_h_ = nullptr;
    QLineEdit* fold_v_ = nullptr;
    QLineEdit* cut_mark_color_ = nullptr;
    QCheckBox* cut_marks_ = nullptr;
    QCheckBox* inner_ = nullptr;
    QCheckBox* sheet_centre_ = nullptr;
    QCheckBox* top_strip_ = nullptr;
    qv::color_picker* job_color_picker_ = nullptr;
    QLineEdit* job_color_ = nullptr;
    QCheckBox* opa_ = nullptr;
    QLabel* opalabel1_ = nullptr;
    QLabel* opalabel2_ = nullptr;
    QLabel* opalabel3_ = nullptr;
    measure* s_margin_ = nullptr;
    measure* t_margin_ = nullptr;
    measure* w_margin_ = nullptr;
    link_label* Label40_ = nullptr;
    QLineEdit* job_desc_ = nullptr;
    QLineEdit* job_desc_size_ = nullptr;
    std::vector<QLabel*> unit_labels_;
};

} // namespace qv
