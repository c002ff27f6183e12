#pragma once
// The defaults window: the named sheet and plate size presets that the
// imposition tools offer. It edits the four shared preset lists in place and
// writes defaults.txt only when the user saves or clears it. Its unit is its
// own: showing a preset or choosing a unit never changes the shared unit.
#include <array>
#include <string>

#include "app/preset_editing.h"
#include "ui/tool_window.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;

namespace qv {

class color_picker;
class measure;

class defaults_window final : public tool_window {
    Q_OBJECT
public:
    defaults_window();

    // ---- Handlers of the controls.
    void set_names_Change();
    void set_name_TextChange();
    void unit_Change();
    void add_button_Action();
    void save_button_Action();
    void del_button_Action();
    void clear_button_Action();
    void standard_sizes_Change();
    void UpDownArrows1_Up();
    void UpDownArrows1_Down();
    // The one handler of the four plate fields; sender is the field that changed.
    void plate_field_TextChange(QLineEdit* sender);

    // ---- The window's methods.
    // Refills the preset lists and the rows from defaults.txt.
    void read_defaults();
    // Writes defaults.txt from the lists; false (after a message) when it could not.
    bool save_defaults();
    // Stores the edited preset: a new row, or over the stored one of that name and kind.
    void add_setting();
    // Shows the stored preset of that name ("" starts a new preset).
    void load_defaults(const std::string& name);
    // New-preset values in the fields.
    void load_new();
    void load_units();
    void clear_fields();
    void disable_sheet();
    void enable_sheet();

    // The row selected in set_names, -1 when none.
    int selected_row() const;
    // The shared unit when the window opened.
    const std::string& start_unit() const { return start_unit_; }
    const preset_table& presets() const { return table_; }

    // ---- Controls.
    QTabWidget* TabPanel1() const { return tab_panel_; }
    QPushButton* help_button() const { return help_button_; }
    QLabel* Label2() const { return label2_; }
    QComboBox* standard_sizes() const { return standard_sizes_; }
    QLineEdit* set_name() const { return set_name_; }
    QComboBox* unit_popup() const { return unit_; }
    QTreeWidget* set_names() const { return set_names_; }
    QWidget* UpDownArrows1() const { return arrows_; }
    QToolButton* up_arrow() const { return up_arrow_; }
    QToolButton* down_arrow() const { return down_arrow_; }
    QPushButton* del_button() const { return del_button_; }
    QLineEdit* pl_wd() const { return pl_wd_; }
    QLineEdit* pl_ht() const { return pl_ht_; }
    QLineEdit* pl_o() const { return pl_o_; }
    QLineEdit* pl_g() const { return pl_g_; }
    measure* sh_wd() const { return sh_wd_; }
    measure* sh_ht() const { return sh_ht_; }
    measure* prt_wd() const { return prt_wd_; }
    measure* prt_ht() const { return prt_ht_; }
    measure* bleed() const { return bleed_; }
    measure* bleed_length() const { return bleed_length_; }
    measure* bleed_offset() const { return bleed_offset_; }
    color_picker* cut_color_picker() const { return cut_color_picker_; }
    QLineEdit* cut_mark_color() const { return cut_mark_color_; }
    QPushButton* add_button() const { return add_button_; }
    QPushButton* save_button() const { return save_button_; }
    QPushButton* clear_button() const { return clear_button_; }
    QLabel* unit_label(int index) const { return unit_labels_.at(static_cast<std::size_t>(index)); }

protected:
    void Event_Open() override;
    bool Event_CancelClose() override;

private:
    std::array<QLineEdit*, 4> plate_fields() const { return {pl_wd_, pl_ht_, pl_o_, pl_g_}; }
    std::array<measure*, 7> sheet_fields() const
    {
        return {sh_wd_, sh_ht_, prt_wd_, prt_ht_, bleed_, bleed_length_, bleed_offset_};
    }
    std::string selected_row_text() const;
    void select_row(int row);
    void move_selected(bool up);
    void set_sheet_enabled(bool enabled);

    std::string start_unit_;
    preset_table table_;

    QTabWidget* tab_panel_;
    QPushButton* help_button_;
    QLabel* label2_;
    QComboBox* standard_sizes_;
    QLineEdit* set_name_;
    QComboBox* unit_;
    QTreeWidget* set_names_;
    QWidget* arrows_;
    QToolButton* up_arrow_;
    QToolButton* down_arrow_;
    QPushButton* del_button_;
    QLineEdit* pl_wd_;
    QLineEdit* pl_ht_;
    QLineEdit* pl_o_;
    QLineEdit* pl_g_;
    measure* sh_wd_;
    measure* sh_ht_;
    measure* prt_wd_;
    measure* prt_ht_;
    measure* bleed_;
    measure* bleed_length_;
    measure* bleed_offset_;
    color_picker* cut_color_picker_;
    QLineEdit* cut_mark_color_;
    QPushButton* add_button_;
    QPushButton* save_button_;
    QPushButton* clear_button_;
    std::array<QLabel*, 6> unit_labels_{};
};

} // namespace qv
