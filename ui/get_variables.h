#pragma once
// The variable-input form: lists each distinct placeholder ("{name}") of
// settings().variable_text once, lets the user give each a value, and on OK
// replaces every placeholder by its value. Cancel and the close button leave
// the text as it was.
#include <QDialog>
#include <QString>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace qv {

// The distinct placeholder names of a text in the order they first appear;
// names that differ only in case are one name, spelled as met first.
QStringList placeholder_names(const QString& text);

// The text with every placeholder replaced by the value of its name (names
// compared ignoring case); values go in literally.
QString replace_placeholders(const QString& text, const QStringList& names, const QStringList& values);

class get_variables : public QDialog {
    Q_OBJECT
public:
    explicit get_variables(QWidget* parent = nullptr);

    QTableWidget* var_list() const { return list_; }
    QPlainTextEdit* text_area() const { return text_; }
    QPushButton* ok_button() const { return ok_; }
    QPushButton* cancel_button() const { return cancel_; }
    // The placeholder name of each row.
    const QStringList& v() const { return v_; }

public slots:
    void cell_click(int row, int column);
    void ok();
    void cancel();

private:
    QString value(int row) const;
    void set_value(int row, const QString& value);

    QTableWidget* list_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QStringList v_;
};

} // namespace qv
