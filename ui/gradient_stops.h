#pragma once
// The stop list of the gradient editors (shapes and variable data): two
// columns, "Color" and "Loc"; the outer stops keep an empty location, the
// inner ones are spread evenly with two decimals.
#include <QRect>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QWidget;

namespace qv {

// The stop list at its design place: "Color" 110 wide, then "Loc"; one stop
// selected at a time; a location is edited only through edit_stop_location.
QTreeWidget* make_gradient_stops(QWidget* parent, const QRect& place);
// A click on a stop's location opens it for typing; a click on its colour does not.
void edit_stop_location(QTreeWidget* stops, int row, int column);
// The kind boxes follow the stop count: from two stops on both are enabled
// (Linear ticked when neither was); below two both are unticked and disabled.
// Answers whether there are two stops or more.
bool gradient_kind_rule(QTreeWidget* stops, QCheckBox* linear, QCheckBox* radial);

// Appends a stop of that colour with an empty, editable location.
void add_gradient_stop(QTreeWidget* stops, const QString& colour);
// Gives the inner stops i / (n - 1) as "0.00"; the first and last stay as they are.
void spread_stop_locations(QTreeWidget* stops);
// Removes the selected stop, empties every location and spreads them again,
// then selects the last stop. False, changing nothing, when none is selected.
bool delete_selected_stop(QTreeWidget* stops);

// The controls under the kind boxes as a linear gradient shows them: the
// "Angle" caption and the angle popup at its first item, the field hidden
// but carrying the angle the popup shows.
void show_gradient_angle(QLabel* caption, QLineEdit* field, QComboBox* angles);
// As a radial gradient shows them: the "Radius" caption and the field; the
// popup hidden at its first item. The field's text is the caller's.
void show_gradient_radius(QLabel* caption, QLineEdit* field, QComboBox* angles);

} // namespace qv
