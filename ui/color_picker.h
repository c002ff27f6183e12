#pragma once
// The colour popup: eight named colours, the custom colour of the CMYK colour
// dialog, and "None". Each row answers a CMYK colour text ("0 0 0 1" is
// black), the form in which colours travel from the windows to the writers.
#include <QComboBox>
#include <string>
#include <vector>

class QLineEdit;

namespace qv {

class color_picker : public QComboBox {
    Q_OBJECT
public:
    explicit color_picker(QWidget* parent = nullptr);

    // The row names and the colour text of each row, in row order.
    std::vector<std::string> cname;
    std::vector<std::string> cvalue;

    // Builds the ten rows anew and selects Black. The window calls it again
    // when it opens, once its change handler is connected.
    void open_rows();
    // The colour text of a row. The Custom row (the one before the last) shows
    // the CMYK colour dialog and answers settings().custom_cmyk as it then
    // stands; an index that is no row answers black.
    std::string color_value(int index);
    // Selects the first row of that name (ignoring case); no row when none has it.
    void set_color(const std::string& name);

signals:
    // Every change of the selected row, by the user or by code; choosing the
    // Custom row again counts too, so that the user can set a new custom colour.
    void change(int index);

protected:
    void showPopup() override;

private:
    int index_at_popup_ = -1;
};

// The shared change handler of the cut-mark colour popups: the window's
// hidden cut_mark_color field takes the colour of the selected row.
void cut_color_picker_change(color_picker& popup, QLineEdit& cut_mark_color);

} // namespace qv
