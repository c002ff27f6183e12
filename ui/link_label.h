#pragma once
// A label that acts as a link: a mouse press on it opens the text-input
// dialog on the description field it names ("Job", "Plate").
#include <QLabel>

class QLineEdit;

namespace qv {

class link_label : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void pressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// Edits a description in the text-input dialog: the field's text goes in,
// and what the dialog leaves in settings().input_text comes back (the edited
// text after OK, the field's own text after CANCEL).
void edit_description(QLineEdit* field);

} // namespace qv
