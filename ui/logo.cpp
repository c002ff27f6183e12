/*
 * Supplies the logo picture and builds the two footer pieces, canvas and notice. make_logo_canvas
 * leaves the canvas empty until show_logo picks the picture by the canvas's own pixel ratio.
 */
#include "ui/logo.h"

#include <QLabel>

#include "pdf/settings.h"

namespace qv {

const QPixmap& logo_picture(double scale)
{
    // Function statics, since a QPixmap needs the application object to exist first. The first
    // call loads both pictures, whichever scale it asks for.
    static const QPixmap picture(QStringLiteral(":/images/QivVornSmall.png"));
    static const QPixmap twice = [] {
        QPixmap p(QStringLiteral(":/images/QivVornSmall@2x.png"));
        p.setDevicePixelRatio(2);
        return p;
    }();
    return scale > 1 ? twice : picture;
}

void show_logo(QLabel* canvas)
{
    if (canvas)
        canvas->setPixmap(logo_picture(canvas->devicePixelRatioF()));
}

QLabel* make_logo_canvas(QWidget* parent, int left, int top)
{
    auto* canvas = new QLabel(parent);
    canvas->setObjectName(QStringLiteral("Canvas1"));
    canvas->setGeometry(left, top, 50, 50);
    canvas->setAlignment(Qt::AlignCenter);
    return canvas;
}

QLabel* make_copyright_label(QWidget* parent, int left, int top)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("copyright_label"));
    label->setGeometry(left, top, 141, 20);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setText(QString::fromStdString(settings().copyright_text));
    return label;
}

} // namespace qv
