#include "ui/gradient_stops.h"

#include <QTreeWidget>

#include "pdf/number_text.h"

namespace qv {

void add_gradient_stop(QTreeWidget* stops, const QString& colour)
{
    auto* stop = new QTreeWidgetItem(stops, {colour, QString()});
    stop->setFlags(stop->flags() | Qt::ItemIsEditable);
}

void spread_stop_locations(QTreeWidget* stops)
{
    const int n = stops->topLevelItemCount();
    for (int i = 1; i <= n - 2; ++i)
        stops->topLevelItem(i)->setText(1, QString::fromStdString(fixed_number_text(static_cast<double>(i) / (n - 1), 2)));
}

bool delete_selected_stop(QTreeWidget* stops)
{
    QTreeWidgetItem* selected = stops->currentItem();
    if (!selected || !selected->isSelected())
        return false;
    delete selected;
    for (int i = 0; i < stops->topLevelItemCount(); ++i)
        stops->topLevelItem(i)->setText(1, QString());
    spread_stop_locations(stops);
    const int n = stops->topLevelItemCount();
    if (n > 0)
        stops->setCurrentItem(stops->topLevelItem(n - 1));
    return true;
}

} // namespace qv
