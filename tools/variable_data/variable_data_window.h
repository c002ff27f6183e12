#pragma once
// The "Variable Data" window: the row table of items stamped on every page
// (texts, JPEG pictures, barcodes) with the controls that edit the current
// row's font, colours and gradient, the running number, the page choice, the
// data file and the settings files. Handlers keep the controls consistent and
// write each change into the current row; a run reads job() only. Lengths are
// millimetres here, whatever the unit of the other windows.
//
// The window only reads and writes its controls: what its rows, files and
// run do beyond that is in the engine beside it (row_edits.h, data_file.h,
// settings_script.h, variable_writer.h). Its code lies in one file per part:
// variable_data_layout.cpp (controls and handlers' wiring),
// variable_data_rows.cpp (the row table), variable_data_colours.cpp (colours
// and gradient), variable_data_window.cpp (opening, numbering, pages, data
// file, settings files and the run).
#include <QLineEdit>
#include <string>
#include <vector>

#include "pdf/fonts.h"
#include "tools/variable_data/row_edits.h"
#include "tools/variable_data/settings_script.h"
#include "tools/variable_data/variable_job.h"
#include "tools/variable_data/variable_writer.h"
#include "ui/action_progress.h"
#include "ui/tool_window.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QTableWidget;
class QToolButton;
class QTreeWidget;

namespace qv {

class action_button;
class color_picker;
class page_list;
class select_all_field;

namespace variable {

class cell_delegate;

class variable_data_window final : public tool_window {
    Q_OBJECT
public:
    variable_data_window();

    // The window properties: the current row (-1 for none; never a missing
    // row), the guard that keeps code-made control changes out of the rows,
    // and the data file's records and names.
    long crow = -1;
    bool var_add = false;
    std::vector<std::string> fonts;
    std::vector<std::string> filedata;
    std::vector<std::string> head;
    std::string data_name; // the data file's name
    long datacount = 0;
    // The metrics of the font chosen last in font_name.
    const font_metrics* metrics = nullptr;

    // The controls, named as in the window's design.
    QPushButton* PushButton3() const { return PushButton3_; }
    QPushButton* save_settings() const { return save_settings_; }
    QPushButton* load_settings() const { return load_settings_; }
    select_all_field* num_start() const { return num_start_; }
    select_all_field* digits() const { return digits_; }
    QCheckBox* of_pages() const { return of_pages_; }
    select_all_field* prefix_text() const { return prefix_text_; }
    QLineEdit* suffix_text() const { return suffix_text_; }
    QComboBox* variable_type() const { return variable_type_; }
    QPushButton* PushButton4() const { return PushButton4_; }
    QPushButton* PushButton1() const { return PushButton1_; }
    QPushButton* PushButton2() const { return PushButton2_; }
    QToolButton* arrow_up() const { return arrow_up_; }
    QToolButton* arrow_down() const { return arrow_down_; }
    QComboBox* mtext_align() const { return mtext_align_; }
    QComboBox* vtext_align() const { return vtext_align_; }
    QComboBox* field_names() const { return field_names_; }
    QLabel* auto_label() const { return auto_label_; }
    QLabel* qty_label() const { return qty_label_; }
    select_all_field* pg_qty() const { return pg_qty_; }
    QPushButton* data_button() const { return data_button_; }
    QTableWidget* variable_box() const { return variable_box_; }
    QLabel* stroke_label() const { return stroke_label_; }
    color_picker* text_color_picker() const { return text_color_picker_; }
    color_picker* stroke_color_picker() const { return stroke_color_picker_; }
    QLineEdit* stroke_width() const { return stroke_width_; }
    QComboBox* font_name() const { return font_name_; }
    QSlider* fill_opacity_slider() const { return fill_opacity_slider_; }
    QLineEdit* fill_opacity() const { return fill_opacity_; }
    QSlider* stroke_opacity_slider() const { return stroke_opacity_slider_; }
    QLineEdit* stroke_opacity() const { return stroke_opacity_; }
    QLineEdit* text_col() const { return text_col_; }
    QLineEdit* stroke_col() const { return stroke_col_; }
    QPushButton* PushButton7() const { return PushButton7_; }
    QPushButton* gr_add() const { return gr_add_; }
    QPushButton* gr_del() const { return gr_del_; }
    QTreeWidget* gradient_box() const { return gradient_box_; }
    QCheckBox* linear() const { return linear_; }
    QCheckBox* Radial() const { return Radial_; }
    QLabel* ang_rad_label() const { return ang_rad_label_; }
    QLineEdit* ang_rad() const { return ang_rad_; }
    QComboBox* ang_menu() const { return ang_menu_; }
    QRadioButton* odd_even(int index) const { return odd_even_[index]; }
    page_list* pg_no() const { return pg_no_; }
    QLabel* pg_label() const { return pg_label_; }
    QCheckBox* first_page() const { return first_page_; }
    QLineEdit* pdf_file() const { return pdf_file_; }
    qv::action_button* action_button() const { return action_button_; }
    QPushButton* help_button() const { return help_button_; }

    // The cell texts of the row table.
    std::string cell(int row, int column) const;
    void set_cell(int row, int column, const std::string& text);
    int row_count() const;
    // Opens a cell's editor, as a click on an editable cell does; ends the edit
    // in hand first.
    void edit_cell(int row, int column);
    // Ends the cell edit in hand, keeping its text, as leaving the editor does.
    void finish_cell_edit();

    // What a run reads: the rows and controls as they stand.
    variable_job job() const;
    // The open dialog, then the run over the chosen files.
    void action_button_Action();
    // The run over settings().input_files.
    void do_action();

    // Numbering and page choice.
    void num_start_TextChange();
    void odd_even_Action(int index);
    void pg_no_TextChange();

    // Colours, opacities, stroke width.
    void text_color_picker_Change();
    void stroke_color_picker_Change();
    void fill_opacity_TextChange();
    void stroke_opacity_TextChange();
    void fill_opacity_slider_ValueChanged();
    void stroke_opacity_slider_ValueChanged();
    void stroke_width_TextChange();

    // The row table.
    void variable_box_CellClick(int row, int column);
    void variable_box_CellLostFocus(int row, int column);
    // `text` is the editor's text after the change.
    void variable_box_CellTextChange(int row, int column, const std::string& text);
    void variable_box_Change() {}

    // Row buttons.
    void PushButton1_Action();
    void PushButton2_Action();
    void PushButton3_Action();
    void PushButton4_Action();
    void mtext_align_Change() {}
    void vtext_align_Change() {}
    void UpDownArrows1_Up();
    void UpDownArrows1_Down();
    void font_name_Change();

    // The gradient editor.
    void gradient_box_CellClick(int row, int column);
    void gr_add_Action();
    void gr_del_Action();
    void PushButton7_Action();
    void linear_Action();
    void Radial_Action();
    void ang_menu_Change();
    void ang_rad_TextChange();

    // The colour spec of the current row and the controls.
    std::string get_gradient() const;
    void set_color();
    void disp_color(const std::string& spec);
    void clear_gradient();

    // The data file.
    void data_button_Action();
    void field_names_Change();
    void select_datafile();

    // Settings files.
    void save_settings_Action();
    void load_settings_Action();
    // The settings file's text: "variable_data", the settings line, line ends.
    std::string write_script() const;
    // Applies one settings line; controls it does not name keep their values.
    void load_script(const std::string& line);

protected:
    void Event_Open() override;
    void return_to_ready() override;

private:
    // The action button's caption between runs.
    static constexpr const char* idle_caption = "Variable Data";
    // Indexes of odd_even (on screen the buttons stand All, Odd, Even, Selected).
    static constexpr int odd_pages = 0;
    static constexpr int all_pages = 2;
    static constexpr int selected_pages = 3;
    // Where the data button stands with no data file, and with one.
    static constexpr int data_button_left = 495;
    static constexpr int data_button_loaded_left = 725;

    static std::string text_of(const QLineEdit* field);
    static std::string text_of(const QComboBox* popup);
    static void set_text(QLineEdit* field, const std::string& text);

    void build_controls();
    void connect_handlers();
    // The row table's editors report their keystrokes and ends to the window.
    void install_cell_delegate();
    // The heading line of a row kind (text, picture, barcode).
    void set_headings(row_kind kind, bool from_button);
    int append_row(const variable_row& row);
    // What the controls give a new row.
    row_controls new_row_controls() const;
    variable_row row_at(int row) const;
    bool row_exists(long row) const { return row >= 0 && row < row_count(); }
    // Selects a row and shows its font and colours in the controls, guarded.
    void show_row(int row);
    void select_row(int row);
    // The Align cell of a picture row: the first letters of both alignment popups.
    std::string picture_alignment() const;
    // The colour controls in the plain form.
    colour_spec plain_colours() const;
    // Exchanges the current row with the one `step` rows away, when there is one.
    void move_current_row(int step);
    // The colour a picker shows for a colour text: its first row with that text, else Custom.
    void select_picker_color(color_picker* picker, const std::string& colour);
    void gradient_kind_rule(bool after_delete);
    void set_field_names(const std::vector<std::string>& names);
    // What the settings file holds of the rows and controls.
    script_values settings_values() const;

    QPushButton* help_button_;
    QLabel* copyright_label_;

    QLabel* Label21_;
    QPushButton* PushButton3_;
    QPushButton* save_settings_;
    QPushButton* load_settings_;
    QLabel* Label23_;
    select_all_field* num_start_;
    QLabel* Label22_;
    select_all_field* digits_;
    QCheckBox* of_pages_;
    QLabel* Label20_;
    select_all_field* prefix_text_;
    QLabel* Label19_;
    QLineEdit* suffix_text_;

    QLabel* Label34_;
    QComboBox* variable_type_;
    QPushButton* PushButton4_;
    QPushButton* PushButton1_;
    QPushButton* PushButton2_;
    QWidget* UpDownArrows1_;
    QToolButton* arrow_up_;
    QToolButton* arrow_down_;
    QComboBox* mtext_align_;
    QComboBox* vtext_align_;
    QComboBox* field_names_;
    QLabel* auto_label_;
    QLabel* qty_label_;
    select_all_field* pg_qty_;
    QPushButton* data_button_;

    QTableWidget* variable_box_;
    cell_delegate* delegate_;
    QLabel* Label35_;

    QLabel* Label12_;
    color_picker* text_color_picker_;
    QLabel* stroke_label_;
    color_picker* stroke_color_picker_;
    QLineEdit* stroke_width_;
    QLabel* Label14_;
    QComboBox* font_name_;
    QLabel* Label27_;
    QSlider* fill_opacity_slider_;
    QLineEdit* fill_opacity_;
    QSlider* stroke_opacity_slider_;
    QLineEdit* stroke_opacity_;
    QLineEdit* text_col_;
    QLineEdit* stroke_col_;

    QLabel* Label36_;
    QPushButton* PushButton7_;
    QPushButton* gr_add_;
    QPushButton* gr_del_;
    QTreeWidget* gradient_box_;
    QCheckBox* linear_;
    QCheckBox* Radial_;
    QLabel* ang_rad_label_;
    QLineEdit* ang_rad_;
    QComboBox* ang_menu_;

    QRadioButton* odd_even_[4];
    QButtonGroup* odd_even_group_;
    page_list* pg_no_;
    QLabel* pg_label_;
    QCheckBox* first_page_;

    QLabel* Label1_;
    QLineEdit* pdf_file_;
    qv::action_button* action_button_;
    QLabel* Label11_;

    action_progress progress_;
    variable_writer writer_;
};

} // namespace variable
} // namespace qv
