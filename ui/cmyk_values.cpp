/*
 * Runs the dialog's two-way link between four ink fields and their sliders, and turns ink
 * percentages into colour text and back. A changed field moves its slider and repaints the swatch,
 * while a moved slider rewrites its field only when the two disagree, which ends the loop. The
 * field text is the one source for the swatch and for the stored colour. settings().custom_cmyk
 * fills the fields during construction and takes the new colour in ok(), after the question about
 * full black where that applies.
 */
#include "ui/caption_fit.h"
#include "ui/cmyk_values.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <algorithm>
#include <cmath>

#include "pdf/number_text.h"
#include "pdf/toolkit.h"
#include "pdf/settings.h"
#include "pdf/text_utils.h"
#include "ui/select_all_field.h"

namespace qv {
namespace {

double bounded_percent(double percent) { return std::clamp(percent, 0.0, 100.0); }

// Black is added to the ink before scaling, and 2.55 maps 0..100 percent to 0..255. Ink 20 with
// black 20 gives 255 - 102 = 153; ink 80 with black 60 gives 255 - 357, which the clamp lifts to
// 0.
int component(long long ink, long long black)
{
    const double value = 255 - std::round(static_cast<double>(ink + black) * 2.55);
    return static_cast<int>(std::clamp(value, 0.0, 255.0));
}

} // namespace

std::string cmyk_part(double percent)
{
    // Bounding first leaves a single digit, 0 or 1, before the point, so dropping one character
    // below removes just that digit. The comparison is made on the formatted text, so a tiny ink
    // that formats as "0.00" is written "0", not ".00".
    const std::string f = fixed_number_text(bounded_percent(percent) / 100, 2);
    if (f == "1.00" || f == "0.00")
        return f.substr(0, 1);
    return f.substr(1);
}

std::string cmyk_color_text(double cyan, double magenta, double yellow, double black)
{
    return cmyk_part(cyan) + " " + cmyk_part(magenta) + " " + cmyk_part(yellow) + " " + cmyk_part(black);
}

// Out-of-range input is judged as it will be stored: black 120 counts as 100 and cyan -5 as 0.
// Black 99.9 asks nothing, nor does full black alone.
bool cmyk_needs_black_question(double cyan, double magenta, double yellow, double black)
{
    return (bounded_percent(cyan) != 0 || bounded_percent(magenta) != 0 || bounded_percent(yellow) != 0) &&
           bounded_percent(black) == 100;
}

std::string cmyk_field_text(const std::string& color, int index)
{
    // The parts are counted from 1 in field(), hence index + 1. Rounding is needed because a
    // product such as 0.29 * 100 can come out just under 29 in floating point.
    const double percent = std::round(number_value(field(color, index + 1)) * 100);
    return plain_number_text(percent);
}

QColor cmyk_swatch(long long cyan, long long magenta, long long yellow, long long black)
{
    return QColor(component(cyan, black), component(magenta, black), component(yellow, black));
}

cmyk_values::cmyk_values(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("CMYK Color Values"));
    setFixedSize(394, 226);
    setModal(true);

    const char* names[] = {"Cyan", "Magenta", "Yellow", "Black"};
    for (int ink = 0; ink < 4; ++ink) {
        const int top = 20 + 32 * ink;
        auto* label = new QLabel(QString::fromLatin1(names[ink]), this);
        label->setGeometry(11, top, 59, 20);
        auto* field = new select_all_field(this);
        field->setGeometry(ink == 3 ? 82 : 80, top, 50, 22);
        // Set before the signals are connected, so that it does not reach show_color() while
        // color_box_ is still null.
        field->setText(QStringLiteral("0"));
        auto* slider = new QSlider(Qt::Horizontal, this);
        slider->setGeometry(142, top + 2, 100, 23);
        slider->setRange(0, 100);
        slider->setSingleStep(1);
        slider->setPageStep(20);
        slider->setTracking(true);
        fields_[static_cast<std::size_t>(ink)] = field;
        sliders_[static_cast<std::size_t>(ink)] = slider;
        // The lambdas copy ink, since the loop variable is gone by the time a signal arrives.
        connect(field, &QLineEdit::textChanged, this, [this, ink] { field_changed(ink); });
        connect(slider, &QSlider::valueChanged, this, [this, ink](int value) { slider_changed(ink, value); });
    }

    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setGeometry(118, 186, 59, 20);
    // Without this, Cancel would take over the Enter key from OK whenever it has the focus.
    cancel_->setAutoDefault(false);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setGeometry(196, 186, 80, 20);
    ok_->setDefault(true);
    connect(cancel_, &QPushButton::clicked, this, &cmyk_values::cancel);
    connect(ok_, &QPushButton::clicked, this, &cmyk_values::ok);

    color_box_ = new QFrame(this);
    color_box_->setGeometry(254, 20, 120, 120);
    color_box_->setFrameShape(QFrame::Box);
    color_box_->setLineWidth(1);
    // The swatch colour is the palette's Window colour, which the frame paints only when it fills
    // its own background.
    color_box_->setAutoFillBackground(true);
    QPalette box = color_box_->palette();
    box.setColor(QPalette::WindowText, Qt::black);
    box.setColor(QPalette::Window, Qt::white);
    color_box_->setPalette(box);

    auto* note = new QLabel(QStringLiteral("Displayed color is only indicative not accurate"), this);
    note->setGeometry(0, 150, 394, 20);
    note->setAlignment(Qt::AlignCenter);

    // Must follow the creation of color_box_ and the connections: filling the fields moves the
    // sliders and paints the swatch through field_changed().
    open_values();
    // A caption that does not fit at a larger desktop font widens its control.
    fit_captions(this);
}

QColor cmyk_values::swatch_color() const { return color_box_->palette().color(QPalette::Window); }

void cmyk_values::open_values()
{
    // A reference, so an empty setting becomes black in the settings themselves and stays so even
    // if the dialog is cancelled.
    auto& color = settings().custom_cmyk;
    if (color.empty())
        color = "0 0 0 1";
    // Only a field whose text really changes sends a signal. For "0 0 0 1" just the black field
    // does, setting its slider to 100; for "0 0 0 0" none does, and the sliders at 0 and the white
    // swatch are already right.
    for (int ink = 0; ink < 4; ++ink)
        fields_[static_cast<std::size_t>(ink)]->setText(QString::fromStdString(cmyk_field_text(color, ink)));
}

// Keeps the fraction and sets no bounds; cmyk_part() and cmyk_needs_black_question() bound it
// later. A field of 12.5 yields 12.5 here, though its slider stands at 12.
double cmyk_values::percent(int ink) const
{
    return number_value(fields_[static_cast<std::size_t>(ink)]->text().toStdString());
}

long long cmyk_values::whole_percent(int ink) const
{
    // A fraction is cut off, so typing 99.6 leaves the field as typed.
    return std::clamp(integer_value(fields_[static_cast<std::size_t>(ink)]->text().toStdString()), 0L, 100L);
}

void cmyk_values::field_changed(int ink)
{
    // setValue() calls slider_changed() at once if the value differs; that finds field and slider
    // equal and leaves the text alone. Typing 150 puts the slider at 100 and keeps "150" in the
    // field.
    sliders_[static_cast<std::size_t>(ink)]->setValue(static_cast<int>(whole_percent(ink)));
    show_color();
}

void cmyk_values::slider_changed(int ink, int value)
{
    // Only a slider the user moves rewrites its field; one that follows the field leaves the typing alone.
    if (whole_percent(ink) != value)
        fields_[static_cast<std::size_t>(ink)]->setText(QString::fromStdString(plain_number_text(value)));
}

void cmyk_values::show_color()
{
    // Starting from the current palette keeps the black outline colour set in the constructor.
    QPalette box = color_box_->palette();
    box.setColor(QPalette::Window, cmyk_swatch(whole_percent(0), whole_percent(1), whole_percent(2), whole_percent(3)));
    color_box_->setPalette(box);
}

void cmyk_values::cancel() { reject(); }

void cmyk_values::ok()
{
    // Declining the question leaves the dialog open with the fields as typed and the settings
    // unchanged.
    const double c = percent(0), m = percent(1), y = percent(2), k = percent(3);
    if (cmyk_needs_black_question(c, m, y, k) && !ask_yes_no("Black is 100%. Ok to proceed ?"))
        return;
    // Stored before accept(), so that code reading the setting once the dialog has ended finds the
    // new colour.
    settings().custom_cmyk = cmyk_color_text(c, m, y, k);
    accept();
}

} // namespace qv
