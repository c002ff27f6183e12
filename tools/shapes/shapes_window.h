#pragma once
// The "Add Shapes" window: the shape kind and its fields, the repeat step,
// colours, opacities and line width, the gradient table, the pages and the
// two drawing options. Its handlers keep the controls consistent; a run
// copies them into a shape_settings record and hands it to the engine. The
// window keeps its lengths in millimetres without changing the unit other
// windows read.
#include <QLineEdit>
#include <string>

#include "tools/shapes/shapes_writer.h"
#include "ui/action_progress.h"
#include "ui/tool_window.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class QTreeWidget;

namespace qv {

class action_button;
class color_picker;
class measure;
class measure_n;
class page_list;
class select_all_field;

namespace shapes {

class shapes_window final : public tool_window {
    Q_OBJECT
public:
    shapes_window();

    // The window properties: the shape kind and the page choice.
    long lbc = line_kind;
    long sindex = odd_pages;

    // The controls, named as in the window's design.
    QRadioButton* line_box(int index) const { return line_box_[index]; }
    QRadioButton* odd_even(int index) const { return odd_even_[index]; }
    QComboBox* circle_menu() const { return circle_menu_; }
    QLabel* Label18() const { return Label18_; }
    QLabel* type_def1() const { return type_def1_; }
    QLabel* type_def2() const { return type_def2_; }
    QLabel* type_def4() const { return type_def4_; }
    QLabel* Label22() const { return Label22_; }
    measure_n* p_x1() const { return p_x1_; }
    measure_n* p_y1() const { return p_y1_; }
    measure_n* p_x2() const { return p_x2_; }
    measure_n* p_y2() const { return p_y2_; }
    measure* p_r() const { return p_r_; }
    QPlainTextEdit* path_box() const { return path_box_; }
    QLineEdit* r_n() const { return r_n_; }
    QLineEdit* r_x() const { return r_x_; }
    QLineEdit* r_y() const { return r_y_; }
    QLabel* rx_label() const { return rx_label_; }
    QLabel* ry_label() const { return ry_label_; }
    color_picker* fill_color_picker() const { return fill_color_picker_; }
    color_picker* stroke_color_picker() const { return stroke_color_picker_; }
    QLineEdit* fill_opacity() const { return fill_opacity_; }
    QLineEdit* stroke_opacity() const { return stroke_opacity_; }
    QSlider* fill_opacity_slider() const { return fill_opacity_slider_; }
    QSlider* stroke_opacity_slider() const { return stroke_opacity_slider_; }
    QLineEdit* fill_col() const { return fill_col_; }
    QLineEdit* stroke_col() const { return stroke_col_; }
    select_all_field* p_t() const { return p_t_; }
    QCheckBox* dash() const { return dash_; }
    QTreeWidget* gradient_box() const { return gradient_box_; }
    QPushButton* PushButton1() const { return PushButton1_; }
    QPushButton* PushButton2() const { return PushButton2_; }
    QPushButton* PushButton3() const { return PushButton3_; }
    QCheckBox* linear() const { return linear_; }
    QCheckBox* Radial() const { return Radial_; }
    QLabel* ang_rad_label() const { return ang_rad_label_; }
    QLineEdit* ang_rad() const { return ang_rad_; }
    QComboBox* ang_menu() const { return ang_menu_; }
    page_list* pg_no() const { return pg_no_; }
    QLabel* pg_label() const { return pg_label_; }
    QCheckBox* back_ground() const { return back_ground_; }
    QCheckBox* clip() const { return clip_; }
    QLineEdit* pdf_file() const { return pdf_file_; }
    qv::action_button* action_button() const { return action_button_; }
    QPushButton* help_button() const { return help_button_; }

    // The open dialog, then the run over the chosen files.
    void action_button_Action();
    // The run over settings().input_files.
    void do_action();
    // What the run reads: the controls as they stand.
    shape_settings current_settings() const;
    // The form reset: Line, empty fields, the usual width, no gradient, all pages.
    void blank();

    // The handlers that keep the controls consistent.
    void line_box_Action(int index);
    void odd_even_Action(int index);
    void fill_color_picker_Change();
    void stroke_color_picker_Change();
    void fill_opacity_TextChange();
    void stroke_opacity_TextChange();
    void fill_opacity_slider_ValueChanged();
    void stroke_opacity_slider_ValueChanged();
    void r_n_TextChange();
    void gradient_box_CellClick(int row, int column);
    void PushButton1_Action();
    void PushButton2_Action();
    void PushButton3_Action();
    void linear_Action();
    void Radial_Action();
    void ang_menu_Change();
    void back_ground_Action();
    void clip_Action();

protected:
    void Event_Open() override;
    void return_to_ready() override;

private:
    void build_controls();
    void connect_handlers();
    // After a stop is added or removed: Linear and Radial follow the table's size.
    void gradient_kind_rule();
    void angle_controls_off();

    QTabWidget* TabPanel1_;
    QPushButton* help_button_;
    QLabel* copyright_label_;

    QFrame* Placard1_;
    QRadioButton* line_box_[6];
    QComboBox* circle_menu_;
    QLabel* Label18_;
    QLabel* Label17_;
    QLabel* Label21_;
    QLabel* type_def1_;
    QLabel* type_def2_;
    QLabel* Label22_;
    QLabel* type_def4_;
    measure_n* p_x1_;
    measure_n* p_y1_;
    measure_n* p_x2_;
    measure_n* p_y2_;
    measure* p_r_;
    QLabel* Label30_;
    QPlainTextEdit* path_box_;

    QLabel* type_def5_;
    QLineEdit* r_n_;
    QLabel* type_def6_;
    QLabel* rx_label_;
    QLabel* ry_label_;
    QLineEdit* r_x_;
    QLineEdit* r_y_;

    QLabel* Label12_;
    color_picker* fill_color_picker_;
    QLabel* Label27_;
    QLineEdit* fill_opacity_;
    QSlider* fill_opacity_slider_;
    QLabel* Label13_;
    color_picker* stroke_color_picker_;
    QLabel* Label29_;
    QLineEdit* stroke_opacity_;
    QSlider* stroke_opacity_slider_;
    QLabel* type_def3_;
    select_all_field* p_t_;
    QLabel* Label23_;
    QCheckBox* dash_;
    QLineEdit* fill_col_;
    QLineEdit* stroke_col_;

    QLabel* Label31_;
    QPushButton* PushButton3_;
    QPushButton* PushButton1_;
    QPushButton* PushButton2_;
    QTreeWidget* gradient_box_;
    QCheckBox* linear_;
    QCheckBox* Radial_;
    QLabel* ang_rad_label_;
    QLineEdit* ang_rad_;
    QComboBox* ang_menu_;

    QRadioButton* odd_even_[4];
    page_list* pg_no_;
    QLabel* pg_label_;
    QCheckBox* back_ground_;
    QCheckBox* clip_;

    QLabel* Label1_;
    QLineEdit* pdf_file_;
    qv::action_button* action_button_;
    QLabel* Label11_;

    // A slider moved by its field does not write its value back into the
    // field the user is typing in.
    bool opacity_from_field_ = false;

    action_progress progress_;
    shapes_writer writer_;
};

} // namespace shapes
} // namespace qv
