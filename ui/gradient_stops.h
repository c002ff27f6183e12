#pragma once
// The stop list of the gradient editors (shapes and variable data): two
// columns, "Color" and "Loc"; the outer stops keep an empty location, the
// inner ones are spread evenly with two decimals.
#include <QString>

class QTreeWidget;

namespace qv {

// Appends a stop of that colour with an empty, editable location.
void add_gradient_stop(QTreeWidget* stops, const QString& colour);
// Gives the inner stops i / (n - 1) as "0.00"; the first and last stay as they are.
void spread_stop_locations(QTreeWidget* stops);
// Removes the selected stop, empties every location and spreads them again,
// then selects the last stop. False, changing nothing, when none is selected.
bool delete_selected_stop(QTreeWidget* stops);

} // namespace qv
