/*
 * Keeps a flat list of gradient stops in a two-column tree and switches the controls for a linear
 * or a radial gradient. All state lives in the widgets passed in. delete_selected_stop() spreads
 * the locations itself, while add_gradient_stop() leaves that to its caller; neither touches the
 * kind boxes, which change only through gradient_kind_rule().
 */
#include "ui/gradient_stops.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

#include "pdf/number_text.h"

namespace qv {

QTreeWidget* make_gradient_stops(QWidget* parent, const QRect& place)
{
    auto* stops = new QTreeWidget(parent);
    stops->setObjectName(QStringLiteral("gradient_box"));
    stops->setGeometry(place);
    stops->setColumnCount(2);
    stops->setHeaderLabels({QStringLiteral("Color"), QStringLiteral("Loc")});
    stops->setColumnWidth(0, 110);
    stops->setRootIsDecorated(false);
    stops->setSelectionMode(QAbstractItemView::SingleSelection);
    stops->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return stops;
}

void edit_stop_location(QTreeWidget* stops, int row, int column)
{
    // topLevelItem() gives null for a row out of range, so such a call does nothing.
    QTreeWidgetItem* stop = stops->topLevelItem(row);
    if (stop && column == 1)
        stops->editItem(stop, 1);
}

bool gradient_kind_rule(QTreeWidget* stops, QCheckBox* linear, QCheckBox* radial)
{
    if (stops->topLevelItemCount() < 2) {
        linear->setChecked(false);
        radial->setChecked(false);
        linear->setEnabled(false);
        radial->setEnabled(false);
        return false;
    }
    // Both boxes are disabled after the branch above has run, so this ticks Linear when the count
    // rises to two. Later calls find the boxes enabled and keep the user's choice.
    if (!linear->isEnabled() && !radial->isEnabled())
        linear->setChecked(true);
    linear->setEnabled(true);
    radial->setEnabled(true);
    return true;
}

void add_gradient_stop(QTreeWidget* stops, const QString& colour)
{
    auto* stop = new QTreeWidgetItem(stops, {colour, QString()});
    // Tree items are not editable by default. The flag covers the whole row, which is why
    // edit_stop_location() tests the column.
    stop->setFlags(stop->flags() | Qt::ItemIsEditable);
}

void spread_stop_locations(QTreeWidget* stops)
{
    const int n = stops->topLevelItemCount();
    // Four stops give the inner two 1/3 and 2/3, written 0.33 and 0.67. Below three stops the loop
    // does not run, so n - 1 is never a zero divisor.
    for (int i = 1; i <= n - 2; ++i)
        stops->topLevelItem(i)->setText(1, QString::fromStdString(fixed_number_text(static_cast<double>(i) / (n - 1), 2)));
}

bool delete_selected_stop(QTreeWidget* stops)
{
    QTreeWidgetItem* selected = stops->currentItem();
    if (!selected || !selected->isSelected())
        return false;
    // Deleting the item also takes it out of the tree, so the counts below no longer include it.
    delete selected;
    // When an end stop goes, an inner stop becomes the new end. Its old number has to be emptied
    // here, since spread_stop_locations() does not touch the ends.
    for (int i = 0; i < stops->topLevelItemCount(); ++i)
        stops->topLevelItem(i)->setText(1, QString());
    spread_stop_locations(stops);
    const int n = stops->topLevelItemCount();
    if (n > 0)
        stops->setCurrentItem(stops->topLevelItem(n - 1));
    return true;
}

void show_gradient_angle(QLabel* caption, QLineEdit* field, QComboBox* angles)
{
    caption->setText(QStringLiteral("Angle"));
    caption->show();
    field->hide();
    angles->show();
    angles->setCurrentIndex(0);
    // Read after the index is reset, so the field takes the first angle and not an earlier choice.
    field->setText(angles->currentText());
}

void show_gradient_radius(QLabel* caption, QLineEdit* field, QComboBox* angles)
{
    caption->setText(QStringLiteral("Radius"));
    caption->show();
    field->show();
    angles->hide();
    angles->setCurrentIndex(0);
}

} // namespace qv
