#pragma once
// The index-name prompt of photo preparation: one field for the file name of
// the index. Return closes it, and every way of closing stores the typed name
// in settings().index_file_name; there is no cancel.
#include <QDialog>

class QLineEdit;

namespace qv {

// True for the keys that close the prompt: Return and line feed, not the keypad Enter.
bool closes_index_prompt(int key, const QString& text);

class message : public QDialog {
    Q_OBJECT
public:
    explicit message(QWidget* parent = nullptr);

    QLineEdit* text_field() const { return field_; }

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLineEdit* field_ = nullptr;
};

} // namespace qv
