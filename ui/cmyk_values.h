#pragma once
// The CMYK colour dialog: the custom colour of the colour popup as four ink
// percentages, each with a slider, and a swatch that previews it. It starts
// from settings().custom_cmyk and stores the confirmed colour there.
#include <QColor>
#include <QDialog>
#include <array>
#include <string>

class QFrame;
class QPushButton;
class QSlider;

namespace qv {

class select_all_field;

// Ink percentage (bounded to 0..100) as a part of a CMYK colour text: "0",
// "1", or a point and two digits without a leading zero (50 gives ".50").
std::string cmyk_part(double percent);

// The four parts joined by single blanks: 25, 100, 0, 5 give ".25 1 0 .05".
std::string cmyk_color_text(double cyan, double magenta, double yellow, double black);

// Full black under other inks needs the user's consent.
bool cmyk_needs_black_question(double cyan, double magenta, double yellow, double black);

// The percentage that field `index` (0 cyan .. 3 black) of a CMYK colour text
// shows when the dialog opens: ".50" gives "50", a missing field "0".
std::string cmyk_field_text(const std::string& color, int index);

// The screen colour of whole ink percentages; only an indication.
QColor cmyk_swatch(long long cyan, long long magenta, long long yellow, long long black);

class cmyk_values : public QDialog {
    Q_OBJECT
public:
    explicit cmyk_values(QWidget* parent = nullptr);

    select_all_field* cyan() const { return fields_[0]; }
    QSlider* cyan_slider() const { return sliders_[0]; }
    select_all_field* magenta() const { return fields_[1]; }
    QSlider* magenta_slider() const { return sliders_[1]; }
    select_all_field* yellow() const { return fields_[2]; }
    QSlider* yellow_slider() const { return sliders_[2]; }
    select_all_field* black() const { return fields_[3]; }
    QSlider* black_slider() const { return sliders_[3]; }
    QPushButton* cancel_button() const { return cancel_; }
    QPushButton* ok_button() const { return ok_; }
    QColor swatch_color() const;

public slots:
    void cancel();
    void ok();

private:
    void open_values();
    void field_changed(int ink);
    void slider_changed(int ink, int value);
    void show_color();
    double percent(int ink) const;
    long long whole_percent(int ink) const;

    std::array<select_all_field*, 4> fields_{};
    std::array<QSlider*, 4> sliders_{};
    QPushButton* cancel_ = nullptr;
    QPushButton* ok_ = nullptr;
    QFrame* color_box_ = nullptr;
};

} // namespace qv
