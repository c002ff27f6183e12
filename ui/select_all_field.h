#pragma once
// A one-line field that selects its whole text when it gains the focus, so
// that the first key typed replaces the old value.
#include <QLineEdit>

namespace qv {

class select_all_field : public QLineEdit {
    Q_OBJECT
public:
    explicit select_all_field(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
};

} // namespace qv
